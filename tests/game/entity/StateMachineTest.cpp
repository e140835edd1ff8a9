/*
 * Tests how a state machine moves between the states that an entity's controllers declare, and
 * which callbacks it runs on the way. The probe controllers register small state tables, and their
 * callbacks append an entry to one global log, then run the reaction a test stored under that
 * entry, which may request another state or end the walk. A test builds an entity, adds it to the
 * world, requests states, updates or sends messages, and compares the drained log with the
 * expected order. Log and reactions are shared by all tests here, so the test class clears them
 * before and after each one.
 */
#include "EntityFixture.h"

#include "entity/ControllerComponent.h"
#include "entity/StateMachine.h"
#include "entity/StateMachineComponent.h"
#include "io/MemoryStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace EntityFixture;

namespace StateFixture
{
    using Log = std::vector<std::string>;

    // What the controllers' callbacks did, as "Node.Callback.state" ("Node.Transition.from>to",
    // "Node.Message.id").
    Log callbackLog;
    // What a callback does after it logged, by its log entry: its result ("handled"), possibly after requests.
    std::map<std::string, std::function<bool(StateMachine&)>> reactions;

    // Drains the log: each call returns only what was logged since the last one, so an expectation
    // never sees the entries of an earlier step.
    Log TakeLog()
    {
        Log taken = callbackLog;
        callbackLog.clear();
        return taken;
    }

    // The callbacks of the tests' controllers, which log and react.
    class ProbeController : public ControllerComponent
    {
        REFLECTED_TYPE(ProbeController);

    public:
        // Only the pointer is kept, so the name has to outlive the controller; the derived probes
        // pass string literals.
        explicit ProbeController(const char* name = "?") : name(name) {}

        // The state in the entry is read from the machine at the moment of the call. The expected
        // logs rely on it: for a change from 1 to 2 they hold "Outer.Exit.1" and "Outer.Enter.2",
        // so the current state switches between the exits and the enters.
        bool OnEnter(StateMachine& machine) { return Note("Enter", machine.currentState, machine); }
        bool OnExit(StateMachine& machine) { return Note("Exit", machine.currentState, machine); }
        bool OnUpdate(StateMachine& machine, const System::Time& time)
        {
            // Stored before logging, so a test can check afterwards which time was handed in.
            // OnTick writes the same field, so it has to be read before the other callback runs.
            lastTime = time;
            return Note("Update", machine.currentState, machine);
        }
        bool OnTick(StateMachine& machine, const System::Time& time)
        {
            lastTime = time;
            return Note("Tick", machine.currentState, machine);
        }
        void OnTransition(StateMachine& machine, int32_t index, int32_t position)
        {
            // Here the current state is still the old one and the pending state is the target,
            // which gives "2>3". The -1 is never printed because the text is not empty. The result
            // is dropped, so a reaction to a transition can act but cannot end anything.
            Note("Transition", -1, machine,
                 std::to_string(machine.currentState) + ">" + std::to_string(machine.pendingState));
        }
        bool OnMessage(StateMachine& machine, int32_t position, int32_t message)
        {
            // Logs the message id and not the state: "Inner.Message.21" stands for message 21,
            // whatever state the machine is in.
            return Note("Message", message, machine);
        }

        System::Time lastTime;

    private:
        // Builds the entry, logs it, then looks up a reaction under exactly that text. Without a
        // reaction it returns false, which means not handled, so the walk goes on to the next
        // node.
        bool Note(const char* callback, int32_t number, StateMachine& machine, const std::string& what = "")
        {
            std::string entry =
                std::string(name) + "." + callback + "." + (what.empty() ? std::to_string(number) : what);
            // Logged before the reaction runs, so the entries of anything the reaction sets off
            // come after this one.
            callbackLog.push_back(entry);
            auto reaction = reactions.find(entry);
            return reaction != reactions.end() && reaction->second(machine);
        }

        const char* name;
    };

    // Initial state 1. Declares 1 (all four) to 2, 3*, 4; messages 10. 2 (enter, update, exit) to 1*, 3; messages
    // 20. 3 (enter, update, exit) to 1. 4 (enter).
    class ProbeOuterController : public ProbeController
    {
        REFLECTED_TYPE(ProbeOuterController);

    public:
        // The dispatch node is a member and gets its owner here; the machine links such nodes into
        // its chain, so the node lives exactly as long as its controller.
        ProbeOuterController() : ProbeController("Outer"), node(this) {}
        int32_t GetInitialState() const override { return 1; }
        StateDispatch<>* GetStateDispatch() override { return &node; }
        static int32_t RegisterStates();

        StateDispatch<ProbeOuterController> node;
    };

    // Initial state 2 (not asked: it comes second). Declares 2 (enter, update, exit) to 3*, 1, 4; messages 21.
    // 3 (enter, exit) to 2, 5 (which no node declares). 6 (enter).
    class ProbeInnerController : public ProbeController
    {
        REFLECTED_TYPE(ProbeInnerController);

    public:
        ProbeInnerController() : ProbeController("Inner"), node(this) {}
        // With the outer controller in front, this value is not used: the machine starts in 1, not
        // 2.
        int32_t GetInitialState() const override { return 2; }
        StateDispatch<>* GetStateDispatch() override { return &node; }
        static int32_t RegisterStates();

        StateDispatch<ProbeInnerController> node;
    };

    // Initial state 9, which it does not declare. Declares 7 (enter).
    class ProbeStrayController : public ProbeController
    {
        REFLECTED_TYPE(ProbeStrayController);

    public:
        ProbeStrayController() : ProbeController("Stray"), node(this) {}
        // No probe table declares 9, so a machine whose first controller is this one has no
        // initial state to enter.
        int32_t GetInitialState() const override { return 9; }
        StateDispatch<>* GetStateDispatch() override { return &node; }
        static int32_t RegisterStates();

        StateDispatch<ProbeStrayController> node;
    };

    REFLECTED_TYPE_DEFINE_ABSTRACT(ProbeController, ControllerComponent);
    REFLECTED_TYPE_DEFINE_NO_IN_PLACE(ProbeOuterController, ProbeController);
    REFLECTED_TYPE_DEFINE_NO_IN_PLACE(ProbeInnerController, ProbeController);
    REFLECTED_TYPE_DEFINE_NO_IN_PLACE(ProbeStrayController, ProbeController);
    STATE_TABLE_DEFINE(ProbeOuterController);
    STATE_TABLE_DEFINE(ProbeInnerController);
    STATE_TABLE_DEFINE(ProbeStrayController);

    int32_t ProbeOuterController::RegisterStates()
    {
        using Table = StateTable<ProbeOuterController>;
        // The callbacks are given in the order enter, update, tick, exit; a null or omitted one is
        // skipped when the machine reaches this record. State 1 is added first and therefore has
        // index 0 in this table.
        Table::AddState(1, &ProbeController::OnEnter, &ProbeController::OnUpdate, &ProbeController::OnTick,
                        &ProbeController::OnExit);
        // A transition names no source state, so it belongs to the state added last, here 1.
        // Moving this line below another AddState would change which state may go to 2.
        Table::AddTransition(2);
        // Of the three ways out of state 1 only this one has a callback, so "Outer.Transition.1>3"
        // is logged but nothing for 1 to 2 or 1 to 4.
        Table::AddTransition(3, &ProbeController::OnTransition);
        Table::AddTransition(4);
        Table::AddMessageHandler(10, &ProbeController::OnMessage);
        Table::AddState(2, &ProbeController::OnEnter, &ProbeController::OnUpdate, nullptr, &ProbeController::OnExit);
        // Runs only when the outer node is current. While the inner node is in the chain, it is
        // the current one in state 2, so its own record decides and this callback stays silent.
        Table::AddTransition(1, &ProbeController::OnTransition);
        Table::AddTransition(3);
        Table::AddMessageHandler(20, &ProbeController::OnMessage);
        Table::AddState(3, &ProbeController::OnEnter, &ProbeController::OnUpdate, nullptr, &ProbeController::OnExit);
        Table::AddTransition(1);
        Table::AddState(4, &ProbeController::OnEnter);
        return 1;
    }

    int32_t ProbeInnerController::RegisterStates()
    {
        using Table = StateTable<ProbeInnerController>;
        Table::AddState(2, &ProbeController::OnEnter, &ProbeController::OnUpdate, nullptr, &ProbeController::OnExit);
        // The first transition of the record, hence index 0; the save and load test expects that
        // number as the pending transition.
        Table::AddTransition(3, &ProbeController::OnTransition);
        Table::AddTransition(1);
        Table::AddTransition(4);
        Table::AddMessageHandler(21, &ProbeController::OnMessage);
        // No update callback, so an update in state 3 logs only "Outer.Update.3".
        Table::AddState(3, &ProbeController::OnEnter, nullptr, nullptr, &ProbeController::OnExit);
        Table::AddTransition(2);
        Table::AddTransition(5);
        Table::AddState(6, &ProbeController::OnEnter);
        return 1;
    }

    int32_t ProbeStrayController::RegisterStates()
    {
        StateTable<ProbeStrayController>::AddState(7, &ProbeController::OnEnter);
        return 1;
    }

    // Builds entities with a state machine and a choice of probe controllers, and keeps the global
    // log and reactions from leaking between tests.
    struct MachineTest : EntityTest
    {
        void SetUp() override
        {
            EntityTest::SetUp();
            callbackLog.clear();
            // A reaction left by an earlier test would fire as soon as the same entry is logged
            // again, since the map outlives the test object.
            reactions.clear();
            machineDescription = new StateMachineDescription();
            Cache(machineDescription, UniquePath(L"Machines", L"Machine"));
        }

        void TearDown() override
        {
            // Cleared before the base class tears down, so no reaction of the test can run during
            // that.
            reactions.clear();
            callbackLog.clear();
            EntityTest::TearDown();
        }

        // An entity of the state machine and the controllers, in that order, not yet in the world.
        ComponentEntity* Make(const std::vector<uint32_t>& controllers)
        {
            // The machine's description goes first, so the entity's component 0 is the machine and
            // the controllers follow from 1 in the given order. The tests index GetComponents() by
            // that.
            std::vector<Description*> descriptions = {machineDescription};
            for (uint32_t type : controllers)
                descriptions.push_back(Describe("Controller", type));
            ComponentDescription* kind = new ComponentDescription();
            for (Description* description : descriptions)
                kind->descriptions.Add(Object::ExternalPtr<Description>(description));
            Cache(kind, UniquePath(L"Kinds", L"Behaving"));
            return Build(kind);
        }

        // Make, then the initial state entered, the log emptied.
        ComponentEntity* Start(const std::vector<uint32_t>& controllers)
        {
            ComponentEntity* entity = Make(controllers);
            entity->AddToWorld();
            // Drops the entry of the initial state, such as "Outer.Enter.1", so the tests start
            // from an empty log.
            callbackLog.clear();
            return entity;
        }

        // An entity of the outer and the inner controller, started.
        ComponentEntity* StartPair() { return Start({ProbeOuterController::TypeId(), ProbeInnerController::TypeId()}); }

        // Dereferences the component without a check, so the entity must have been built with the
        // machine's description, as Make does.
        static StateMachineComponent& MachineOf(ComponentEntity* entity)
        {
            return *entity->GetComponent<StateMachineComponent>();
        }

        // The state requested and applied; the log of the processing.
        Log Change(ComponentEntity* entity, int32_t state)
        {
            StateMachine& machine = MachineOf(entity).machine;
            // An accepted request returns the state itself, a refused one a negative number.
            EXPECT_EQ(state, machine.RequestState(state));
            machine.ApplyPending();
            // Holds only if no reaction requests a further state during the processing; a test
            // with such a reaction has to call RequestState and ApplyPending itself.
            EXPECT_EQ(state, machine.currentState);
            return TakeLog();
        }

        StateMachineDescription* machineDescription = nullptr;
    };
}

using namespace StateFixture;

TEST_F(MachineTest, TheMachineChainsItsControllersAndEntersTheFirstOnesInitialStateInTheWorld)
{
    ComponentEntity* entity = Make({ProbeOuterController::TypeId(), ProbeInnerController::TypeId()});
    StateMachineComponent& component = MachineOf(entity);
    EXPECT_EQ(StateMachineComponent::Flags, component.GetFlags());
    EXPECT_EQ(0xCDu, component.GetFlags());
    EXPECT_EQ(StateMachineComponent::TypeId(), machineDescription->GetComponentType());

    StateDispatch<>* outer = static_cast<ProbeController*>(entity->GetComponents()[1])->GetStateDispatch();
    StateDispatch<>* inner = static_cast<ProbeController*>(entity->GetComponents()[2])->GetStateDispatch();
    // The chain runs from the component's root node to the first controller and on to the second,
    // linked both ways, with null at both ends.
    EXPECT_EQ(nullptr, component.rootNode.outer);
    EXPECT_EQ(outer, component.rootNode.inner);
    EXPECT_EQ(&component.rootNode, outer->outer);
    EXPECT_EQ(inner, outer->inner);
    EXPECT_EQ(outer, inner->outer);
    EXPECT_EQ(nullptr, inner->inner);
    EXPECT_EQ(&component, component.rootNode.owner);
    EXPECT_EQ(entity->GetComponents()[2], inner->owner);

    // Initialised: the first controller's initial state is pending, nothing entered.
    StateMachine& machine = component.machine;
    EXPECT_EQ(1, machine.pendingState);
    EXPECT_EQ(StateMachine::NoState, machine.currentState);
    // GetState reports the pending state while there is one, so it already gives 1 although no
    // state is current yet.
    EXPECT_EQ(1, machine.GetState());
    EXPECT_TRUE(callbackLog.empty());

    entity->AddToWorld();
    EXPECT_EQ((Log{"Outer.Enter.1"}), TakeLog());
    EXPECT_EQ(1, machine.currentState);
    EXPECT_EQ(outer, machine.node);
    // State 1 is the first record of the outer table, so its index is 0.
    EXPECT_EQ(0, machine.stateIndex);
    EXPECT_EQ(StateMachine::NoState, machine.pendingState);

    // Steps update the current state with the step length, group visits tick it with the elapsed time.
    const System::Time step(0.25f);
    entity->Update(step);
    EXPECT_EQ((Log{"Outer.Update.1"}), TakeLog());
    EXPECT_EQ(step, static_cast<ProbeController*>(entity->GetComponents()[1])->lastTime);
    entity->Tick(System::Time(2.0f));
    // Only the outer record of 1 has a tick callback.
    EXPECT_EQ((Log{"Outer.Tick.1"}), TakeLog());
    EXPECT_EQ(System::Time(2.0f), static_cast<ProbeController*>(entity->GetComponents()[1])->lastTime);
}

TEST_F(MachineTest, AChangeExitsInnermostFirstRunsTheCurrentNodesTransitionAndEntersInnermostFirst)
{
    ComponentEntity* entity = StartPair();
    StateMachine& machine = MachineOf(entity).machine;
    StateDispatch<>* outer = static_cast<ProbeController*>(entity->GetComponents()[1])->GetStateDispatch();
    StateDispatch<>* inner = static_cast<ProbeController*>(entity->GetComponents()[2])->GetStateDispatch();

    // The cases build on each other: each change starts from the state the previous case left, the
    // first from state 1.
    struct Case
    {
        int32_t state;
        Log log;
        StateDispatch<>* node;  // the new current node
    };
    const Case cases[] = {
        // Declared by both: the inner one becomes current.
        {2, {"Outer.Exit.1", "Inner.Enter.2", "Outer.Enter.2"}, inner},
        // Only the inner record's transition callback runs, though the outer record of 2 lists 3 too.
        {3, {"Inner.Exit.2", "Outer.Exit.2", "Inner.Transition.2>3", "Inner.Enter.3", "Outer.Enter.3"}, inner},
        {2, {"Inner.Exit.3", "Outer.Exit.3", "Inner.Enter.2", "Outer.Enter.2"}, inner},
        // A transition of the inner node to a state only the outer one declares.
        {1, {"Inner.Exit.2", "Outer.Exit.2", "Outer.Enter.1"}, outer},
        {3, {"Outer.Exit.1", "Outer.Transition.1>3", "Inner.Enter.3", "Outer.Enter.3"}, inner},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.state);
        EXPECT_EQ(c.log, Change(entity, c.state));
        EXPECT_EQ(c.node, machine.node);
        // The index counts within the current node's own table: state 2 has index 1 in the outer
        // table but 0 in the inner one.
        EXPECT_EQ(c.node->FindState(c.state), machine.stateIndex);
    }

    // A callback that handles the call ends the walk.
    reactions["Inner.Exit.3"] = [](StateMachine&) { return true; };
    // The machine is in 3 after the last case. With both inner callbacks returning true,
    // "Outer.Exit.3" and "Outer.Enter.2" are missing from the log, yet the state still changes.
    reactions["Inner.Enter.2"] = [](StateMachine&) { return true; };
    EXPECT_EQ((Log{"Inner.Exit.3", "Inner.Enter.2"}), Change(entity, 2));
}

TEST_F(MachineTest, RequestsAreAppliedAtTheNextProcessingTheLatestWinning)
{
    ComponentEntity* entity = StartPair();
    StateMachine& machine = MachineOf(entity).machine;

    // Requested from an enter callback: applied in the same processing, before it returns.
    reactions["Inner.Enter.2"] = [](StateMachine& m) { return m.RequestState(3) == 3; };
    // A request only marks the state as pending: GetState gives 2 while the current state stays 1
    // until the processing.
    EXPECT_EQ(2, machine.RequestState(2));
    EXPECT_EQ(2, machine.GetState());
    EXPECT_EQ(1, machine.currentState);
    machine.ApplyPending();
    // The reaction returns true, so the enter walk of 2 stops before "Outer.Enter.2". The change
    // to 3 then follows within the same call, with its full exits and enters.
    EXPECT_EQ((Log{"Outer.Exit.1", "Inner.Enter.2", "Inner.Exit.2", "Outer.Exit.2", "Inner.Transition.2>3",
                   "Inner.Enter.3", "Outer.Enter.3"}),
              TakeLog());
    EXPECT_EQ(3, machine.currentState);
    // Otherwise the next entry into 2 would go straight on to 3 and Change would fail its check.
    reactions.clear();

    // Requested from an update callback: applied after the update walk; the new state is updated next time.
    reactions["Outer.Update.2"] = [](StateMachine& m) { return m.RequestState(1) == 1; };
    Change(entity, 2);
    entity->Update(System::Time(0.1f));
    // No "Outer.Transition.2>1" appears although the outer record has that callback: the inner
    // node is current in 2, and its transition to 1 has none.
    EXPECT_EQ((Log{"Inner.Update.2", "Outer.Update.2", "Inner.Exit.2", "Outer.Exit.2", "Outer.Enter.1"}), TakeLog());
    entity->Update(System::Time(0.1f));
    EXPECT_EQ((Log{"Outer.Update.1"}), TakeLog());
    reactions.clear();

    // Two requests before a processing: the later accepted one wins; a refused one changes nothing.
    EXPECT_EQ(2, machine.RequestState(2));
    // Replaces the pending 2, which is never entered. Both requests are checked against the record
    // of state 1, still the current one, and it lists 2 and 4.
    EXPECT_EQ(4, machine.RequestState(4));
    // Only the inner controller declares 6 and no record lists it, so the request is refused and 4
    // stays pending.
    EXPECT_GT(0, machine.RequestState(6));
    EXPECT_EQ(4, machine.GetState());
    machine.ApplyPending();
    EXPECT_EQ((Log{"Outer.Exit.1", "Outer.Enter.4"}), TakeLog());
    EXPECT_EQ(4, machine.currentState);
}

TEST_F(MachineTest, ARequestBeforeTheFirstProcessingEntersTheInitialStateFirst)
{
    ComponentEntity* entity = Make({ProbeOuterController::TypeId(), ProbeInnerController::TypeId()});
    StateMachine& machine = MachineOf(entity).machine;
    // The initial state 1 is still pending here, so the request first enters it and only then
    // checks 3 against the transitions of 1. That is why "Outer.Enter.1" is logged before
    // ApplyPending.
    EXPECT_EQ(3, machine.RequestState(3));
    EXPECT_EQ((Log{"Outer.Enter.1"}), TakeLog());
    machine.ApplyPending();
    EXPECT_EQ((Log{"Outer.Exit.1", "Outer.Transition.1>3", "Inner.Enter.3", "Outer.Enter.3"}), TakeLog());
}

TEST_F(MachineTest, OnlyTransitionsOfTheCurrentRecordToDeclaredStatesAreAccepted)
{
    ComponentEntity* entity = StartPair();
    StateMachine& machine = MachineOf(entity).machine;
    // State 3 makes the inner node current, and its record lists only 2 and 5.
    Change(entity, 3);
    struct Case
    {
        const char* what;
        int32_t state;
    };
    const Case cases[] = {
        {"the outer record of the state lists it, the current one does not", 1},
        {"listed, but declared by no node", 5},
        {"declared, not listed", 6},
        {"the current state itself", 3},
        {"no state", -1},
        {"beyond the state ids", 1000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_GT(0, machine.RequestState(c.state));
        EXPECT_EQ(3, machine.GetState());
        EXPECT_EQ(StateMachine::NoState, machine.pendingState);
        // A refusal leaves no trace in either pending field, so the processing after the loop has
        // nothing to do.
        EXPECT_EQ(-1, machine.pendingTransition);
    }
    machine.ApplyPending();
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(MachineTest, MessagesGoToTheCurrentNodesRecordOnly)
{
    ComponentEntity* entity = StartPair();
    StateMachine& machine = MachineOf(entity).machine;
    reactions["Outer.Message.10"] = [](StateMachine&) { return true; };
    EXPECT_TRUE(machine.SendMessage(10));
    // In state 1 the outer node is current and handles only 10, so 21 reaches no handler and logs
    // nothing.
    EXPECT_FALSE(machine.SendMessage(21));
    EXPECT_EQ((Log{"Outer.Message.10"}), TakeLog());

    // In state 2 the inner node is current: the outer record's handler of 20 is not asked.
    Change(entity, 2);
    EXPECT_FALSE(machine.SendMessage(20));
    // This one does reach the inner handler, as the log shows; the result is false because no
    // reaction is set for it yet.
    EXPECT_FALSE(machine.SendMessage(21));
    EXPECT_EQ((Log{"Inner.Message.21"}), TakeLog());

    // A handler's request is applied when the sender processes the machine.
    reactions["Inner.Message.21"] = [](StateMachine& m) { return m.RequestState(3) == 3; };
    EXPECT_TRUE(machine.SendMessage(21));
    EXPECT_EQ(3, machine.GetState());
    // The pending change is applied ahead of the update walk, so even an empty time step brings
    // the machine to 3.
    entity->Update(System::Time());
    EXPECT_EQ(3, machine.currentState);
}

TEST_F(MachineTest, WithoutAControllerOrADeclaredInitialStateTheMachineSitsInTheRootState)
{
    struct Case
    {
        const char* what;
        std::vector<uint32_t> controllers;
    };
    const Case cases[] = {
        {"no controller", {}},
        {"a first controller whose initial state no node declares",
         {ProbeStrayController::TypeId(), ProbeOuterController::TypeId()}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ComponentEntity* entity = Make(c.controllers);
        StateMachine& machine = MachineOf(entity).machine;
        // In the second case the outer controller declares an initial state of its own, but only
        // the first controller is asked, so the machine falls back to the root state.
        EXPECT_EQ(StateMachine::RootState, machine.pendingState);
        entity->AddToWorld();
        EXPECT_EQ(StateMachine::RootState, machine.currentState);
        EXPECT_EQ(&MachineOf(entity).rootNode, machine.node);
        // Even states that a controller in the chain declares, such as 1 and 7, are refused: the
        // root state offers no transition to them.
        for (int32_t state : {0, 1, 2, 7, 9})
            EXPECT_GT(0, machine.RequestState(state)) << state;
        entity->Update(System::Time(0.1f));
        entity->Tick(System::Time(0.1f));
        EXPECT_FALSE(machine.SendMessage(10));
        EXPECT_EQ(StateMachine::RootState, machine.GetState());
        EXPECT_TRUE(TakeLog().empty());
    }

    // A pending state no node declares (as a damaged save may hold) is dropped: nothing exits toward it.
    ComponentEntity* entity = StartPair();
    StateMachine& machine = MachineOf(entity).machine;
    // Written directly into the field, since RequestState would refuse 9.
    machine.pendingState = 9;
    machine.ApplyPending();
    EXPECT_EQ(1, machine.currentState);
    EXPECT_EQ(StateMachine::NoState, machine.pendingState);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(MachineTest, ALoadedMachineFindsItsNodeAgainAndRunsAChangePendingAtSaving)
{
    ComponentEntity* saved = StartPair();
    Change(saved, 2);
    EXPECT_EQ(3, MachineOf(saved).machine.RequestState(3));
    // Saved between request and processing, so the change from 2 to 3 has to survive in the file.
    const Bytes bytes = SaveEntity(saved);

    ComponentEntity* loaded = nullptr;
    ASSERT_TRUE(LoadEntity(bytes, loaded));
    entities.push_back(loaded);
    StateMachineComponent& component = MachineOf(loaded);
    // Before AfterLoad only the plain numbers are back. Index 0 is state 2 in the inner table, and
    // pending transition 0 is the first one of that record, the one to 3.
    EXPECT_EQ(2, component.machine.currentState);
    EXPECT_EQ(0, component.machine.stateIndex);
    EXPECT_EQ(3, component.machine.pendingState);
    EXPECT_EQ(0, component.machine.pendingTransition);

    // Links the chain again and finds the current node from the saved state. It runs no callbacks:
    // state 2 was already entered before saving.
    loaded->AfterLoad();
    StateDispatch<>* inner = static_cast<ProbeController*>(loaded->GetComponents()[2])->GetStateDispatch();
    EXPECT_EQ(inner, component.machine.node);
    EXPECT_EQ(inner, component.rootNode.inner->inner);
    EXPECT_TRUE(TakeLog().empty());
    loaded->Update(System::Time());
    // The pending change runs first, with its transition callback, and the same update then
    // reaches the new state. The inner record of 3 has no update callback, so only the outer one
    // is logged.
    EXPECT_EQ((Log{"Inner.Exit.2", "Outer.Exit.2", "Inner.Transition.2>3", "Inner.Enter.3", "Outer.Enter.3",
                   "Outer.Update.3"}),
              TakeLog());
}

TEST_F(MachineTest, ALoadedMachineDoesNotTrustItsSavedIndexOrAnUndeclaredState)
{
    struct Case
    {
        const char* what;
        int8_t current;
        // The inner table has three records, for 2, 3 and 6, so 12 lies outside it, and 0 belongs
        // to state 2 and not to 3.
        int8_t index;
        int8_t pending;
        int32_t state;  // after the next processing
        Log log;
    };
    const Case cases[] = {
        {"an index beyond the table", 2, 12, -1, 2, {"Inner.Update.2", "Outer.Update.2"}},
        {"the index of another state", 3, 0, -1, 3, {"Outer.Update.3"}},
        // Starts over in the initial state: nothing exits the undeclared one.
        {"a current state no node declares", 9, 0, 2, 1, {"Outer.Enter.1", "Outer.Update.1"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ComponentEntity* entity = StartPair();
        StateMachine& machine = MachineOf(entity).machine;
        // As read from a damaged save, before the after-load pass.
        machine.currentState = c.current;
        // The index is only a shortcut to the record of the current state, so after loading it has
        // to be checked against the state id.
        machine.stateIndex = c.index;
        machine.pendingState = c.pending;
        machine.pendingTransition = c.pending >= 0 ? 0 : -1;
        // The node is a pointer and not part of the saved numbers, so AfterLoad has to find it
        // with nothing to start from.
        machine.node = nullptr;
        entity->AfterLoad();
        // For the undeclared state 9 this is already 1: the pending 2 is given up together with
        // the state it was requested from.
        EXPECT_EQ(c.state, machine.GetState());
        entity->Update(System::Time(0.1f));
        EXPECT_EQ(c.log, TakeLog());
        EXPECT_EQ(c.state, machine.currentState);
        // The index is corrected along with the node: for state 3, saved with 0, it becomes 1, its
        // place in the inner table.
        EXPECT_EQ(machine.node->FindState(c.state), machine.stateIndex);
    }
}

TEST_F(MachineTest, TheMachineAndItsControllersSaveTheirOwnBlocks)
{
    // After the component's block (no entity, no description): the machine's four numbers, one byte each; a
    // controller's empty block; the machine description's body, one empty block.
    auto written = [](const std::function<void(IO::Stream&)>& persist) {
        IO::MemoryStream stream;
        stream.Create(256);
        persist(stream);
        // Takes only the bytes up to the write position, not the whole buffer of 256.
        return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    };
    const std::vector<uint8_t> componentBlock = {0xAA, 0xAA, 0xAA, 0xAA, 10, 0, 0, 0, 0, 0, 0, 0, 0,
                                                 0xCD, 0, 0, 0, 0, 0xBB, 0xBB, 0xBB, 0xBB};
    const std::vector<uint8_t> empty = {0xAA, 0xAA, 0xAA, 0xAA, 4, 0, 0, 0, 0, 0, 0, 0, 0xBB, 0xBB, 0xBB, 0xBB};

    StateMachineComponent machine;
    machine.machine.currentState = 2;
    machine.machine.stateIndex = 1;
    machine.machine.pendingState = 3;
    machine.machine.pendingTransition = -1;
    std::vector<uint8_t> expected = componentBlock;
    // The machine's numbers stand in the order current state, state index, pending state, pending
    // transition: 2, 1, 3 and -1, which as a signed byte is 0xFF.
    expected.insert(expected.end(), {0xAA, 0xAA, 0xAA, 0xAA, 8, 0, 0, 0, 0, 0, 0, 0, 2, 1, 3, 0xFF, 0xBB, 0xBB, 0xBB,
                                     0xBB});
    EXPECT_EQ(expected, written([&machine](IO::Stream& stream) { machine.Persist(stream); }));

    ProbeOuterController controller;
    // Gives the controller the same flags as the machine component, so one expected component
    // block serves both.
    controller.ChangeFlags(0xCD, ~0xCDu);
    expected = componentBlock;
    expected.insert(expected.end(), empty.begin(), empty.end());
    EXPECT_EQ(expected, written([&controller](IO::Stream& stream) { controller.Persist(stream); }));

    EXPECT_EQ(empty, written([this](IO::Stream& stream) { EXPECT_TRUE(machineDescription->Serialize(stream)); }));
    EXPECT_EQ(1, machineDescription->GetFileVersion());

    // Read back, the numbers return as they were.
    std::vector<uint8_t> bytes = written([&machine](IO::Stream& stream) { machine.Persist(stream); });
    StateMachineComponent read;
    IO::MemoryStream reading;
    reading.Open(bytes.data(), static_cast<int32_t>(bytes.size()));
    read.Persist(reading);
    EXPECT_EQ(2, read.machine.currentState);
    EXPECT_EQ(1, read.machine.stateIndex);
    EXPECT_EQ(3, read.machine.pendingState);
    // Shows that the byte is read back as signed: 0xFF has to become -1 again, not 255, or the
    // machine would seem to have a transition pending.
    EXPECT_EQ(-1, read.machine.pendingTransition);
}
