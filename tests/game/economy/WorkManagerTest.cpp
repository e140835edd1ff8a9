#include "application/Profession.h"
#include "citizen/CharacterComponent.h"
#include "citizen/CitizenComponent.h"
#include "citizen/CompleteTask.h"
#include "economy/TownManager.h"
#include "economy/WorkManager.h"
#include "entity/RunningGame.h"
#include "game/economy/ProbeWork.h"
#include "game/entity/EntityFixture.h"
#include "io/MemoryStream.h"
#include "object/InternalFactory.h"

#include <gtest/gtest.h>

using namespace EntityFixture;

namespace
{
    class WorkManagerOfferTest : public EntityTest
    {
    protected:
        void SetUp() override
        {
            EntityTest::SetUp();
            RunningGame::SetWorkManager(&works);
            RunningGame::SetTownManager(&town);
            // No shortage: every class at its limit.
            for (int32_t k = 0; k < TownManager::ResourceClassCount; ++k)
                town.GetResourceClass(k).count = town.GetResourceClass(k).limit;
            kind = Kind(L"Citizen", {Describe("Person", CitizenComponent::TypeId()),
                                     Describe("Walker", CharacterComponent::TypeId())});
            open.worksWithoutWorkplace = true;
        }
        void TearDown() override
        {
            works.Clear();
            RunningGame::SetWorkManager(nullptr);
            RunningGame::SetTownManager(nullptr);
            EntityTest::TearDown();
        }
        CitizenComponent* MakeCitizen(Profession* profession)
        {
            CitizenComponent* citizen = Build(kind)->GetComponent<CitizenComponent>();
            citizen->Profession = profession;
            return citizen;
        }
        ProbeWork* Register(int32_t mask, int32_t answer, Profession* profession, bool usePriority = false,
                            int32_t priority = 0)
        {
            ProbeWork* work = new ProbeWork(static_cast<ComponentEntity*>(nullptr), answer);
            work->profession = profession;
            works.AddWork(work, mask, usePriority, priority);
            return work;
        }

        WorkManager works;
        TownManager town;
        Profession open;    // works without a workplace
        Profession closed;  // only at its workplace
        ComponentDescription* kind = nullptr;
    };
}

TEST_F(WorkManagerOfferTest, PrioritiesAreTakenLoweredAndPrioritized)
{
    ProbeWork* five = Register(1, 0, nullptr, true, 5);
    ProbeWork* four = Register(1, 0, nullptr, true, 5);
    ProbeWork* three = Register(1, 0, nullptr, true, 5);
    EXPECT_EQ(5, five->priority);
    EXPECT_EQ(4, four->priority);
    EXPECT_EQ(3, three->priority);
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3}), (std::vector<int32_t>{five->id, four->id, three->id}));

    works.RemoveWork(four->id);
    works.RemoveWork(three->id);
    ProbeWork* low = Register(1, 0, nullptr, true, -2);
    ProbeWork* high = Register(1, 0, nullptr, true, 7);
    works.RemoveWork(five->id);
    // {-2, 7} in use: -3, also for the holder of -2.
    works.Prioritize(low->id);
    EXPECT_EQ(-3, low->priority);
    works.Prioritize(high->id);
    EXPECT_EQ(-4, high->priority);
    EXPECT_EQ(2, works.GetPriorityCount());
    works.Prioritize(999);
}

TEST_F(WorkManagerOfferTest, CandidatesGoByKeyThenIdAndAWorkThatAnsweredLaterWaitsForTheNextPass)
{
    CitizenComponent* citizen = MakeCitizen(&open);
    CitizenComponent* other = MakeCitizen(&open);
    ProbeWork* later = Register(1, Work::AssignLater, &open, true, 1);
    ProbeWork* none = Register(1, Work::AssignNone, &open, true, 1);  // takes 0
    ProbeWork* tie = Register(1, Work::AssignNone, &open, true, 0);   // takes -1
    ProbeWork* queued = Register(1, Work::AssignQueued, &open, true, 3);
    EXPECT_EQ(0, none->priority);
    EXPECT_EQ(-1, tie->priority);

    const Collection::Map<int32_t, Work*>* list = works.GetProfessionList(&open);
    ASSERT_NE(nullptr, list);
    EXPECT_TRUE(works.FindWorkForCitizen(citizen, *list, &open, false));
    // By priority: -1, 0, 1, then 3, which queues.
    EXPECT_EQ(1u, tie->offered.size());
    EXPECT_EQ(1u, none->offered.size());
    EXPECT_EQ(1u, later->offered.size());
    EXPECT_EQ(1u, queued->offered.size());
    EXPECT_EQ(works.passCounter, later->passMark);

    // Not again in this pass, to anyone; again after the counter moved on.
    EXPECT_TRUE(works.FindWorkForCitizen(other, *list, &open, false));
    EXPECT_EQ(1u, later->offered.size());
    EXPECT_FALSE(works.OfferWork(other, later->id, true));
    ++works.passCounter;
    later->takeOver = true;
    EXPECT_TRUE(works.OfferWork(other, later->id, true));
    EXPECT_EQ(1u, later->tookOver.size());
    EXPECT_FALSE(works.OfferWork(other, 999, true));

    // A profession that needs its workplace finds nothing without one.
    CitizenComponent* bound = MakeCitizen(&closed);
    Register(1, Work::AssignQueued, &closed);
    EXPECT_FALSE(works.FindWorkForCitizen(bound, *works.GetProfessionList(&closed), &closed, false));
}

TEST_F(WorkManagerOfferTest, CategoriesAndProfessionListsFileWorksByMaskAndMove)
{
    ProbeWork* both = Register((1 << 4) | (1 << 13) | 1, 0, &open);
    ProbeWork* fire = Register(1 << 14, 0, &closed);
    EXPECT_EQ(1, works.GetCategory(4).GetCount());
    EXPECT_EQ(1, works.GetCategory(13).GetCount());
    EXPECT_EQ(1, works.GetCategory(14).GetCount());
    EXPECT_EQ(0, works.GetCategory(1).GetCount());
    works.ChangeProfession(both->id, &closed, &open);
    EXPECT_EQ(1, works.GetProfessionList(&open)->GetCount());
    works.ChangeProfession(both->id, &open, &closed);
    EXPECT_EQ(0, works.GetProfessionList(&open)->GetCount());
    EXPECT_EQ(2, works.GetProfessionList(&closed)->GetCount());
    works.RemoveWork(fire->id);
    EXPECT_EQ(0, works.GetCategory(14).GetCount());
    EXPECT_EQ(1, works.GetProfessionList(&closed)->GetCount());
}

TEST_F(WorkManagerOfferTest, WithoutShortageFireOrBuilderALaborerDrawsNothing)
{
    CitizenComponent* citizen = MakeCitizen(&open);
    ProbeWork* food = Register(1 << 1, Work::AssignQueued, &open);
    EXPECT_FALSE(works.ChooseLaborerWork(citizen));
    EXPECT_TRUE(food->offered.empty());

    // Food low: the one list {1}, drawn without a generator as the first.
    town.GetResourceClass(TownManager::ClassFood).count = 500;
    EXPECT_TRUE(town.IsClassLow(TownManager::ClassFood));
    EXPECT_FALSE(town.IsClassLow(TownManager::ClassWood));
    EXPECT_FALSE(town.IsClassLow(-1));
    EXPECT_TRUE(works.ChooseLaborerWork(citizen));
    EXPECT_EQ(1u, food->offered.size());
}

TEST_F(WorkManagerOfferTest, TheBlockKeepsWorksCategoriesListsAndCounters)
{
    Object::InternalFactory* registry = Object::InternalFactory::Get();
    CitizenComponent* citizen = MakeCitizen(&open);
    ProbeWork* first = Register((1 << 2) | 1, 0, nullptr, true, 9);
    ProbeWork* second = Register(1 << 14, 0, nullptr);
    first->targetTile = 12;
    // A worker whose stack lost the work is dropped before writing.
    first->workers.push_back(citizen);
    works.passCounter = 41;

    std::vector<uint8_t> bytes;
    {
        IO::MemoryStream stream;
        ASSERT_TRUE(stream.Create(4096));
        registry->ResetPersistState(stream);
        works.Persist(stream, nullptr);
        registry->ClearPersistState();
        bytes.assign(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }
    EXPECT_TRUE(first->workers.empty());
    const int32_t firstId = first->id;
    const int32_t secondId = second->id;
    works.Clear();

    WorkManager restored;
    {
        IO::MemoryStream stream;
        stream.Open(bytes.data(), static_cast<int32_t>(bytes.size()));
        registry->ResetPersistState(stream);
        restored.Persist(stream, nullptr);
        registry->ClearPersistState();
    }
    ASSERT_EQ(2, restored.GetWorkCount());
    ProbeWork* back = static_cast<ProbeWork*>(restored.GetWork(firstId));
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(9, back->priority);
    EXPECT_EQ(12, back->targetTile);
    EXPECT_EQ(WorkManager::BlockVersion, back->loadedVersion);
    EXPECT_EQ(1, restored.GetCategory(2).GetCount());
    EXPECT_EQ(1, restored.GetCategory(14).GetCount());
    EXPECT_EQ(secondId, restored.GetCategory(14).GetFirst()->key);
    EXPECT_EQ(41, restored.passCounter);
    // The index is rebuilt from the works' own priorities, and new ids follow the old ones.
    EXPECT_EQ(2, restored.GetPriorityCount());
    ProbeWork* next = new ProbeWork(static_cast<ComponentEntity*>(nullptr));
    EXPECT_EQ(secondId + 1, restored.AddWork(next, 1, true, 9));
    EXPECT_EQ(8, next->priority);
}

TEST(WorkManagerBlockTest, TheEmptyBlockOfEarlierGamesReadsAsAnEmptyManager)
{
    // A block of version 0 with nothing in it, then a number that follows it.
    std::vector<uint8_t> bytes = {0xAA, 0xAA, 0xAA, 0xAA, 4, 0, 0, 0, 0, 0, 0, 0, 0xBB, 0xBB, 0xBB, 0xBB, 42, 0, 0, 0};
    IO::MemoryStream stream;
    stream.Open(bytes.data(), static_cast<int32_t>(bytes.size()));
    WorkManager works;
    works.Persist(stream, nullptr);
    EXPECT_EQ(0, works.GetWorkCount());
    EXPECT_EQ(1, works.passCounter);
    int32_t next = 0;
    EXPECT_TRUE(stream.Read(4, &next));
    EXPECT_EQ(42, next);
}
