#include "citizen/ActionStack.h"
#include "citizen/CharacterComponent.h"
#include "citizen/CitizenComponent.h"
#include "citizen/CompleteTask.h"
#include "economy/AutoPickupComponent.h"
#include "economy/AutoPickupWork.h"
#include "economy/WorkManager.h"
#include "entity/RunningGame.h"
#include "game/economy/ProbeWork.h"
#include "game/entity/EntityFixture.h"

#include <gtest/gtest.h>

using namespace EntityFixture;

namespace
{
    // A citizen with a character, and a work manager published as the running game's.
    class WorkProtocolTest : public EntityTest
    {
    protected:
        void SetUp() override
        {
            EntityTest::SetUp();
            RunningGame::SetWorkManager(&works);
            kind = Kind(L"Citizen", {Describe("Person", CitizenComponent::TypeId()),
                                     Describe("Walker", CharacterComponent::TypeId())});
        }
        void TearDown() override
        {
            works.Clear();
            RunningGame::SetWorkManager(nullptr);
            EntityTest::TearDown();
        }

        CitizenComponent* MakeCitizen()
        {
            CitizenComponent* citizen = Build(kind)->GetComponent<CitizenComponent>();
            EXPECT_NE(nullptr, citizen->Character.Get());
            return citizen;
        }
        ProbeWork* Register(int32_t answer = Work::AssignNone)
        {
            ProbeWork* work = new ProbeWork(static_cast<ComponentEntity*>(nullptr), answer);
            works.AddWork(work, 1, false, 0);
            return work;
        }
        // The citizen takes the work: its CompleteTask with the value goes on the stack as a chain of its own.
        static CompleteTask* Queue(CitizenComponent* citizen, int32_t workId, int32_t value)
        {
            CompleteTask* task = new CompleteTask(workId, citizen, nullptr, value);
            citizen->Character->actions.Push(task);
            return task;
        }

        const System::Time step{1.0f / 60.0f};
        WorkManager works;
        ComponentDescription* kind = nullptr;
    };
}

TEST_F(WorkProtocolTest, ACompletedTaskReportsToItsWorkByIdResolvedAtStart)
{
    CitizenComponent* citizen = MakeCitizen();
    ProbeWork* kept = Register();
    ProbeWork* finished = Register();
    finished->finishOnComplete = true;
    ActionStack& stack = citizen->Character->actions;

    // The current work is read when the action starts, not when it is made.
    citizen->SetCurrentWork(kept->id, nullptr);
    CompleteTask* current = new CompleteTask();
    EXPECT_EQ(CompleteTask::CurrentWork, current->workId);
    current->citizen = citizen;
    current->value = 7;
    stack.Push(current);
    citizen->SetCurrentWork(finished->id, nullptr);
    Queue(citizen, kept->id, 3);
    stack.Update(step);
    // The finished work answered true and is gone.
    EXPECT_EQ((std::vector<int32_t>{3}), kept->completed);
    EXPECT_EQ(nullptr, works.GetWork(finished->id));
    EXPECT_EQ(kept, works.GetWork(kept->id));
    EXPECT_TRUE(stack.IsEmpty());

    // A negative or unknown id does nothing, whether it starts or is abandoned.
    Queue(citizen, -4, 1);
    Queue(citizen, 999, 2);
    stack.Update(step);
    Queue(citizen, -4, 1);
    Queue(citizen, 999, 2);
    stack.AbortAll();
    EXPECT_EQ((std::vector<int32_t>{3}), kept->completed);
    EXPECT_TRUE(kept->aborted.empty());
}

TEST_F(WorkProtocolTest, AnAbandonedTaskReportsItsAbortOnceAndWorkersAreFoundAtChainHeads)
{
    CitizenComponent* citizen = MakeCitizen();
    CitizenComponent* other = MakeCitizen();
    ProbeWork* work = Register();
    ActionStack& stack = citizen->Character->actions;
    EXPECT_FALSE(work->HasWorker(nullptr));
    EXPECT_FALSE(work->HasWorker(citizen));

    // At the bottom of the stack, and on top.
    CompleteTask* bottom = Queue(citizen, work->id, 1);
    Action* found = nullptr;
    EXPECT_TRUE(work->HasWorker(citizen, &found));
    EXPECT_EQ(bottom, found);
    ProbeWork* second = Register();
    CompleteTask* top = Queue(citizen, second->id, 2);
    EXPECT_TRUE(second->HasWorker(citizen, &found));
    EXPECT_EQ(top, found);
    EXPECT_FALSE(work->HasWorker(other));

    // Behind a head the action does not count.
    Action* behind = new CompleteTask(work->id, other, nullptr, 5);
    CompleteTask* head = Queue(other, second->id, 6);
    head->next = behind;
    EXPECT_FALSE(work->HasWorker(other));

    stack.AbortAll();
    EXPECT_EQ((std::vector<int32_t>{1}), work->aborted);
    EXPECT_EQ((std::vector<int32_t>{2}), second->aborted);
    EXPECT_TRUE(work->completed.empty());
}

TEST_F(WorkProtocolTest, AbortingWorkersForgetsEachOverASnapshot)
{
    CitizenComponent* first = MakeCitizen();
    CitizenComponent* second = MakeCitizen();
    CitizenComponent* lost = MakeCitizen();
    ProbeWork* work = Register();
    work->AbortWorkers();
    for (CitizenComponent* citizen : {first, second})
    {
        Queue(citizen, work->id, 1);
        work->workers.push_back(citizen);
    }
    // A worker whose stack no longer carries the work is dropped, not aborted.
    work->workers.push_back(lost);
    EXPECT_TRUE(work->DropLostWorkers());
    EXPECT_EQ(2u, work->workers.size());
    EXPECT_TRUE(work->HasWorkers());
    work->AbortWorkers();
    EXPECT_FALSE(work->HasWorkers());
    EXPECT_TRUE(first->Character->actions.IsEmpty());
    EXPECT_TRUE(second->Character->actions.IsEmpty());
    EXPECT_EQ((std::vector<int32_t>{1, 1}), work->aborted);

    // Removing a work drops its lost workers, aborts the others, and a stack that later finishes reports nowhere.
    Queue(first, work->id, 4);
    work->workers.push_back(first);
    works.RemoveWork(work->id);
    EXPECT_TRUE(first->Character->actions.IsEmpty());
}

TEST_F(WorkProtocolTest, WorksAndTheirTaskCopiesKeepTheirFields)
{
    CitizenComponent* citizen = MakeCitizen();
    ProbeWork* work = Register();
    work->targetTile = 77;
    Object::Internal* copy = work->Clone();
    ASSERT_NE(nullptr, copy);
    ProbeWork* restored = static_cast<ProbeWork*>(copy);
    EXPECT_EQ(work->id, restored->id);
    EXPECT_EQ(work->priority, restored->priority);
    EXPECT_EQ(77, restored->targetTile);
    EXPECT_EQ(0, restored->passMark);
    delete restored;

    CompleteTask named(work->id, citizen, citizen->entity, 9);
    EXPECT_TRUE(named.References(citizen->entity));
    EXPECT_FALSE(named.References(nullptr));
    // Copied without a citizen: the copy goes through no persistence pass that could resolve it.
    CompleteTask task(work->id, nullptr, nullptr, 9);
    task.started = true;
    Object::Internal* taskCopy = task.Clone();
    ASSERT_NE(nullptr, taskCopy);
    CompleteTask* readTask = static_cast<CompleteTask*>(taskCopy);
    EXPECT_EQ(work->id, readTask->workId);
    EXPECT_EQ(9, readTask->value);
    EXPECT_TRUE(readTask->started);
    delete readTask;
}

namespace
{
    // A gathering work of no kind of the game's, offering its pickups before anything else.
    class ProbeGatherWork : public AutoPickupWork
    {
    public:
        using AutoPickupWork::AutoPickupWork;
        int32_t AssignTask(CitizenComponent* citizen) override { return OfferPickups(citizen); }
        bool OnTaskComplete(CitizenComponent*, ComponentEntity*, int32_t) override { return false; }
        void OnTaskAbort(CitizenComponent*, ComponentEntity*, int32_t) override {}
        bool DropLostWorkers() override { return false; }
        Profession* GetProfession() override { return nullptr; }
        bool HasWorkers() override { return false; }
    };
}

TEST_F(WorkProtocolTest, PickupsAreOfferedInOrderAndStaleOnesLeaveTheList)
{
    CitizenComponent* citizen = MakeCitizen();
    ComponentEntity* place = Build(Kind(L"Lodge", {Describe("Pickups", AutoPickupComponent::TypeId())}));
    AutoPickupComponent* pickups = place->GetComponent<AutoPickupComponent>();
    ASSERT_NE(nullptr, pickups);
    ProbeGatherWork gather(place);

    ProbeWork* busy = Register(Work::AssignLater);
    ProbeWork* taken = Register(Work::AssignQueued);
    const int32_t stale = Register()->id;
    works.RemoveWork(stale);
    for (int32_t id : {stale, stale + 100, busy->id, taken->id, stale})
        pickups->AddWork(id);
    EXPECT_EQ(Work::AssignQueued, gather.AssignTask(citizen));
    // Both stale ids at the front went; the busy one was offered (taking over allowed) and stays; the walk stopped at
    // the taken one.
    ASSERT_EQ(3, pickups->GetWorkCount());
    EXPECT_EQ(busy->id, pickups->GetWork(0));
    EXPECT_EQ(1u, busy->tookOver.size());
    EXPECT_EQ(1u, taken->offered.size());

    pickups->enabled = false;
    EXPECT_EQ(Work::AssignNone, gather.AssignTask(citizen));
    pickups->enabled = true;
    gather.AbortWorkers();
    EXPECT_EQ(0, pickups->GetWorkCount());
    EXPECT_TRUE(works.Contains(taken->id));
}
