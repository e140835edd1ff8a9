#include "citizen/Action.h"
#include "citizen/ActionStack.h"
#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "object/InternalFactory.h"
#include "object/InternalPtr.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
    // An action that writes what the stack asks of it into a shared log, answers the results it is given, and may
    // run a hook from Start or Update.
    class ProbeLogAction : public Action
    {
        REFLECTED_TYPE(ProbeLogAction);

    public:
        ProbeLogAction() = default;
        ProbeLogAction(std::vector<std::string>* log, std::string name, ActionResult start,
                  ActionResult update = ActionDone)
            : log(log), name(std::move(name)), startResult(start), updateResult(update)
        {
        }

        ActionResult Start(ActionStack& stack) override
        {
            Note("start");
            if (onStart)
                onStart(stack);
            return startResult;
        }
        ActionResult Update(ActionStack& stack, const System::Time&) override
        {
            Note("update");
            if (onUpdate)
                onUpdate(stack);
            return updateResult;
        }
        void Tick(ActionStack&, const System::Time&) override { Note("tick"); }
        void Stop(ActionStack&) override { Note("stop"); }
        void Abort() override { Note("abort"); }
        bool References(const ComponentEntity* entity) const override { return entity != nullptr && entity == named; }

        void Note(const char* what)
        {
            if (log != nullptr)
                log->push_back(name + " " + what);
        }

        std::vector<std::string>* log = nullptr;
        std::string name;
        ActionResult startResult = ActionDone;
        ActionResult updateResult = ActionDone;
        std::function<void(ActionStack&)> onStart;
        std::function<void(ActionStack&)> onUpdate;
        const ComponentEntity* named = nullptr;
    };

    REFLECTED_TYPE_DEFINE(ProbeLogAction, Action);

    class ActionStackTest : public ::testing::Test
    {
    protected:
        ProbeLogAction* Make(const std::string& name, ActionResult start, ActionResult update = ActionDone)
        {
            return new ProbeLogAction(&log, name, start, update);
        }
        // A chain of the actions, in order.
        static Action* Chain(std::initializer_list<Action*> actions)
        {
            Action* head = nullptr;
            Action* last = nullptr;
            for (Action* action : actions)
            {
                if (last != nullptr)
                    last->next = action;
                else
                    head = action;
                last = action;
            }
            return head;
        }
        std::vector<std::string> Take()
        {
            std::vector<std::string> taken;
            taken.swap(log);
            return taken;
        }

        const System::Time step{1.0f / 60.0f};
        std::vector<std::string> log;
    };

    using Log = std::vector<std::string>;
}

TEST_F(ActionStackTest, SlotsGrowBySixteenThenDoubleAndPushesStopTheCoveredChain)
{
    ActionStack stack;
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(0, stack.GetSlotCount());
    EXPECT_EQ(nullptr, stack.Push(nullptr));
    EXPECT_EQ(0, stack.GetSlotCount());

    Action* bottom = Make("a", ActionRunning, ActionRunning);
    EXPECT_EQ(bottom, stack.Push(bottom));
    EXPECT_EQ(ActionStack::FirstSlotCount, stack.GetSlotCount());
    EXPECT_EQ(0, stack.GetTop());
    EXPECT_FALSE(bottom->started);
    stack.Update(step);
    EXPECT_EQ((Log{"a start", "a update"}), Take());
    EXPECT_TRUE(bottom->started);

    // The covered chain's started action is stopped; the pushes that follow stop nothing started.
    for (int32_t i = 1; i < 16; ++i)
        stack.Push(Make("b", ActionRunning));
    EXPECT_EQ((Log{"a stop"}), Take());
    EXPECT_FALSE(bottom->started);
    EXPECT_EQ(16, stack.GetSlotCount());
    stack.Push(Make("c", ActionRunning));
    EXPECT_EQ(32, stack.GetSlotCount());
    EXPECT_EQ(16, stack.GetTop());
    EXPECT_EQ(nullptr, stack.GetChain(17));
    EXPECT_EQ(nullptr, stack.GetChain(-1));
    EXPECT_TRUE(Take().empty());
}

TEST_F(ActionStackTest, FinishedChainsGoInOneUpdateAndTheCompletionRunsOnce)
{
    ActionStack stack;
    ProbeLogAction* completion = Make("done", ActionRunning);
    completion->next = Make("done2", ActionDone);
    completion->next->next = Make("never", ActionDone);
    stack.SetCompletion(completion);
    for (const char* name : {"c", "b", "a"})
        stack.Push(Make(name, ActionDone));
    stack.Update(step);
    // Start only, for the chains finished from Start and for the completion chain, up to its first non-running one.
    EXPECT_EQ((Log{"a start", "a stop", "b start", "b stop", "c start", "c stop", "done start", "done2 start"}),
              Take());
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(nullptr, stack.GetCompletion());
    stack.Push(Make("d", ActionDone));
    stack.Update(step);
    EXPECT_EQ((Log{"d start", "d stop"}), Take());
}

TEST_F(ActionStackTest, AnUncoveredChainStartsAgainAndAChainPushedInStartRunsUnstarted)
{
    ActionStack stack;
    Action* lower = stack.Push(Chain({Make("a1", ActionRunning, ActionRunning), Make("a2", ActionRunning,
                                                                                    ActionRunning)}));
    stack.Update(step);
    EXPECT_EQ((Log{"a1 start", "a2 start", "a1 update", "a2 update"}), Take());

    // b pushes c from Start: c is updated in the same pass without being started, then started next step.
    ProbeLogAction* b = Make("b", ActionRunning, ActionRunning);
    b->onStart = [this, b](ActionStack& s) {
        s.Push(Make("c", ActionDone, ActionRunning));
        b->onStart = nullptr;
    };
    stack.Push(b);
    EXPECT_EQ((Log{"a1 stop", "a2 stop"}), Take());
    stack.Update(step);
    EXPECT_EQ((Log{"b start", "b stop", "c update"}), Take());
    EXPECT_EQ(2, stack.GetTop());
    stack.Update(step);
    // c finishes from Start; b, stopped when c covered it, starts again; its update keeps it running.
    EXPECT_EQ((Log{"c start", "c stop", "b start", "b update"}), Take());
    stack.Push(Make("d", ActionDone));
    stack.Update(step);
    EXPECT_EQ((Log{"b stop", "d start", "d stop", "b start", "b update"}), Take());
    EXPECT_EQ(lower, stack.GetChain(0));
    stack.Tick(step);
    EXPECT_EQ((Log{"b tick"}), Take());
}

TEST_F(ActionStackTest, AFailureAbortsEverySlotAndDropsTheCompletion)
{
    ActionStack stack;
    stack.SetCompletion(Make("done", ActionDone));
    stack.Push(Chain({Make("a1", ActionRunning), Make("a2", ActionRunning)}));
    stack.Push(Make("b", ActionRunning, ActionRunning));
    stack.Update(step);
    Take();
    stack.Push(Make("c", ActionRunning, ActionFailed));
    Take();
    stack.Update(step);
    // No Stop for the failing chain; Abort on every action of every slot, started or not, the completion neither.
    EXPECT_EQ((Log{"c start", "c update", "a1 abort", "a2 abort", "b abort", "c abort"}), Take());
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(nullptr, stack.GetCompletion());
    for (int32_t i = 0; i < stack.GetSlotCount(); ++i)
        EXPECT_EQ(nullptr, stack.GetChain(i)) << i;

    // A failure from Start aborts too.
    stack.Push(Make("d", ActionFailed));
    stack.Update(step);
    EXPECT_EQ((Log{"d start", "d abort"}), Take());
}

TEST_F(ActionStackTest, OnlyChainHeadsAreAskedForReferences)
{
    const ComponentEntity* entity = reinterpret_cast<const ComponentEntity*>(&log);
    ActionStack stack;
    ProbeLogAction* named = Make("named", ActionRunning);
    named->named = entity;
    ProbeLogAction* completion = Make("done", ActionRunning);
    completion->named = entity;
    stack.SetCompletion(completion);
    stack.Push(Chain({Make("head", ActionRunning), named}));
    stack.AbortIfReferencing(entity);
    EXPECT_EQ(0, stack.GetTop());
    EXPECT_TRUE(Take().empty());

    ProbeLogAction* head = Make("head2", ActionRunning);
    head->named = entity;
    stack.Push(head);
    stack.AbortIfReferencing(nullptr);
    EXPECT_EQ(1, stack.GetTop());
    stack.AbortIfReferencing(entity);
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ((Log{"head abort", "named abort", "head2 abort"}), Take());
}

TEST_F(ActionStackTest, DestroyingTheStackNeitherAbortsNorStops)
{
    Object::InternalFactory* registry = Object::InternalFactory::Get();
    const int32_t objects = registry->GetObjectCount();
    {
        ActionStack stack;
        stack.SetCompletion(Make("done", ActionDone));
        stack.Push(Chain({Make("a", ActionRunning, ActionRunning), Make("b", ActionRunning, ActionRunning)}));
        stack.Update(step);
        Take();
    }
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(objects, registry->GetObjectCount());
}

TEST_F(ActionStackTest, ActionsMayAbortOrUpdateTheirOwnStackAndSetACompletionWhileItRuns)
{
    Object::InternalFactory* registry = Object::InternalFactory::Get();
    const int32_t objects = registry->GetObjectCount();
    ActionStack stack;
    // An action that abandons its own stack from Update and answers running: the chain's walk ends there.
    ProbeLogAction* self = Make("self", ActionRunning, ActionRunning);
    self->onUpdate = [](ActionStack& s) { s.AbortAll(); };
    stack.Push(Chain({self, Make("after", ActionRunning, ActionRunning)}));
    stack.Update(step);
    EXPECT_EQ((Log{"self start", "after start", "self update", "self abort", "after abort"}), Take());
    EXPECT_TRUE(stack.IsEmpty());

    // A completion action that sets the next completion: the new one survives, the running one is deleted after.
    ProbeLogAction* first = Make("first", ActionDone);
    first->onStart = [this](ActionStack& s) { s.SetCompletion(Make("second", ActionDone)); };
    stack.SetCompletion(first);
    stack.Push(Make("a", ActionDone));
    stack.Update(step);
    EXPECT_EQ((Log{"a start", "a stop", "first start"}), Take());
    ASSERT_NE(nullptr, stack.GetCompletion());
    stack.RunCompletion();
    EXPECT_EQ((Log{"second start"}), Take());

    // Update entered again from an action's Update finishes the chain below the caller's own.
    ProbeLogAction* outer = Make("outer", ActionRunning, ActionRunning);
    outer->onUpdate = [this, outer](ActionStack& s) {
        outer->onUpdate = nullptr;
        s.Push(Make("inner", ActionDone));
        s.Update(System::Time(0.0f));
    };
    stack.Push(outer);
    stack.Update(step);
    // The inner Update finishes the pushed chain and starts and updates the uncovered one; the outer walk then ends
    // with the result of the action that entered it.
    EXPECT_EQ((Log{"outer start", "outer update", "outer stop", "inner start", "inner stop", "outer start",
                   "outer update"}),
              Take());
    EXPECT_EQ(0, stack.GetTop());
    stack.AbortAll();
    Take();
    EXPECT_EQ(objects, registry->GetObjectCount());
}

TEST_F(ActionStackTest, ASavedStackKeepsTopSlotsHeadsStartedFlagsAndCompletion)
{
    Object::InternalFactory* registry = Object::InternalFactory::Get();
    ActionStack stack;
    stack.SetCompletion(Make("done", ActionDone));
    stack.Push(Chain({Make("a", ActionRunning, ActionRunning), Make("tail", ActionRunning, ActionRunning)}));
    stack.Update(step);
    stack.Push(Make("b", ActionRunning, ActionRunning));
    stack.Update(step);
    Take();

    // The stack, then its chain tails as written by the stack or by the given writer.
    auto write = [&](const std::function<void(IO::Serializer&)>& tails, size_t* blockStart = nullptr) {
        IO::MemoryStream stream;
        EXPECT_TRUE(stream.Create(4096));
        registry->ResetPersistState(stream);
        if (blockStart != nullptr)
            *blockStart = static_cast<size_t>(stream.GetCurrentPos());
        {
            IO::Serializer serializer(stream, 0);
            stack.Persist(serializer);
            tails(serializer);
            EXPECT_FALSE(serializer.HasFailed());
        }
        registry->ClearPersistState();
        return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    };
    size_t blockStart = 0;
    const std::vector<uint8_t> bytes =
        write([&stack](IO::Serializer& serializer) { stack.PersistChainTails(serializer); }, &blockStart);
    auto read = [&](ActionStack& into, std::vector<uint8_t> from) {
        IO::MemoryStream stream;
        stream.Open(from.data(), static_cast<int32_t>(from.size()));
        registry->ResetPersistState(stream);
        bool failed = false;
        {
            IO::Serializer serializer(stream, 0);
            into.Persist(serializer);
            into.PersistChainTails(serializer);
            failed = serializer.HasFailed();
        }
        registry->ClearPersistState();
        return !failed;
    };
    ActionStack restored;
    ASSERT_TRUE(read(restored, bytes));
    EXPECT_EQ(1, restored.GetTop());
    EXPECT_EQ(16, restored.GetSlotCount());
    // A started head continues: the next step updates it without starting it. The covered chain keeps its tail.
    const bool started[] = {false, true};
    const int32_t lengths[] = {2, 1};
    for (int32_t i = 0; i < 2; ++i)
    {
        ASSERT_NE(nullptr, restored.GetChain(i)) << i;
        EXPECT_EQ(started[i], restored.GetChain(i)->started) << i;
        int32_t length = 0;
        for (const Action* action = restored.GetChain(i); action != nullptr; action = action->next)
        {
            EXPECT_EQ(ProbeLogAction::TypeId(), action->Type()) << i;
            EXPECT_TRUE(restored.HoldsAction(action)) << i;
            ++length;
        }
        EXPECT_EQ(lengths[i], length) << i;
    }
    ASSERT_NE(nullptr, restored.GetCompletion());
    EXPECT_EQ(nullptr, restored.GetCompletion()->next);
    EXPECT_EQ(nullptr, restored.GetChain(2));

    // A tail naming an action that stands elsewhere already (the other chain's head, or its own) is refused: no
    // action is owned twice.
    for (int32_t named : {0, 1})
    {
        const std::vector<uint8_t> twice = write([&stack, named](IO::Serializer& serializer) {
            for (int32_t slot = 0; slot <= stack.GetSlotCount(); ++slot)
            {
                int32_t count = slot == 0 ? 1 : 0;
                serializer.Serialize(count);
                if (slot == 0)
                {
                    Object::InternalPtr<Action> other(stack.GetChain(named));
                    other.Serialize(serializer);
                }
            }
        });
        ActionStack refused;
        EXPECT_FALSE(read(refused, twice)) << named;
        EXPECT_FALSE(refused.GetChain(0) != nullptr && refused.GetChain(0)->next == refused.GetChain(named)) << named;
    }

    // A top beyond the slots fails the read and leaves the stack empty.
    std::vector<uint8_t> damaged = bytes;
    // The block's frame (12 bytes) comes first, then the top.
    damaged[blockStart + 12] = 16;
    ActionStack refused;
    EXPECT_FALSE(read(refused, damaged));
    EXPECT_TRUE(refused.IsEmpty());
}

// One pass holds each action in one stack: a second stack whose stored form names the actions of one read before it
// (its heads, its completion, its chain tails) is refused and owns none of them.
TEST_F(ActionStackTest, AStackNamingActionsThatAnotherStackOfThePassHoldsIsRefused)
{
    Object::InternalFactory* registry = Object::InternalFactory::Get();
    ActionStack stack;
    stack.SetCompletion(Make("done", ActionDone));
    stack.Push(Chain({Make("a", ActionRunning, ActionRunning), Make("tail", ActionRunning, ActionRunning)}));
    stack.Push(Make("b", ActionRunning, ActionRunning));

    // The same stack written twice in one pass: the second time every action is a reference to the first's.
    IO::MemoryStream written;
    ASSERT_TRUE(written.Create(4096));
    registry->ResetPersistState(written);
    {
        IO::Serializer serializer(written, 0);
        for (int32_t copy = 0; copy < 2; ++copy)
        {
            stack.Persist(serializer);
            stack.PersistChainTails(serializer);
        }
        ASSERT_FALSE(serializer.HasFailed());
    }
    registry->ClearPersistState();

    IO::MemoryStream stream;
    stream.Open(written.GetData(), static_cast<int32_t>(written.GetCurrentPos()));
    registry->ResetPersistState(stream);
    ActionStack first;
    ActionStack second;
    bool failedFirst = false;
    bool failedSecond = false;
    {
        IO::Serializer serializer(stream, 0);
        first.Persist(serializer);
        first.PersistChainTails(serializer);
        failedFirst = serializer.HasFailed();
        second.Persist(serializer);
        second.PersistChainTails(serializer);
        failedSecond = serializer.HasFailed();
    }
    registry->ClearPersistState();
    EXPECT_FALSE(failedFirst);
    EXPECT_TRUE(failedSecond);
    ASSERT_NE(nullptr, first.GetChain(0));
    ASSERT_NE(nullptr, first.GetChain(0)->next);
    EXPECT_NE(nullptr, first.GetCompletion());
    EXPECT_TRUE(second.IsEmpty());
    EXPECT_TRUE(first.EveryAction([&second](const Action* action, bool) { return !second.HoldsAction(action); }));
}
