/*
 * Checks the state tables that controller classes declare for their state machines. The first test
 * walks the list of registered types, creates an object of each controller class and of the
 * machine, turns the live table into text and compares it with a hand-written row. The second
 * reads the tables of small probe types, which overstep a limit, declare things out of order or
 * fill a table exactly, and expects refusals to leave the class unregistered. The third calls a
 * machine's root node directly with declared and undeclared indices. The tests share no mutable
 * state of their own, so they can run in any order.
 */
#include "entity/ControllerComponent.h"
#include "entity/StateMachine.h"
#include "entity/StateMachineComponent.h"
#include "entity/StateTable.h"
#include "object/BaseTypeInfo.h"
#include "object/Factory.h"
#include "system/Time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cwchar>
#include <iostream>
#include <string>

namespace
{
    // Fills the initial field of the machine's row, which is not compared: the machine's branch of
    // the first test checks the states text alone.
    constexpr int32_t NoInitialState = -1;

    // The declarations of every controller class of the game and of the machine's root: the initial state, then
    // each state in declaration order as "id (callbacks) to targets; messages ids", a star marking a transition
    // with a callback.
    struct Declarations
    {
        // Compared whole and case-sensitively with the name in the type information, so renaming a
        // class means changing its row too.
        const wchar_t* name;
        int32_t initial;
        // Must match the output of Describe character for character, including the separators and
        // the declaration order of states, targets and messages.
        const char* states;
    };

    // A controller class that can be created needs a row here, or has to derive from the shared
    // parent named below, otherwise the first test fails. The reverse is tolerated: a row whose
    // type the factory does not know is only printed. The order of the rows does not matter, since
    // names are unique and Find scans them all.
    const Declarations GameDeclarations[] = {
        {L"AttendanceComponent", 2, "2 (enter, tick) to 3; 3 (enter) to 6, 4, 5"},
        {L"BoatComponent", 0,
         "0 (enter, update, exit) to 1, 4; messages 1; 1 (enter, update) to 2, 4; messages 1; 2 (enter) to 3, 4; "
         "messages 0, 1; 3 (enter, update) to 4; 4 (enter, update)"},
        {L"CemeteryComponent", 2, "2 (enter) to 3; 3 (enter) to 6, 4, 5"},
        {L"HappinessComponent", 2, "2 (enter, tick) to 3; 13 (enter, tick) to 3; 3 (enter) to 6, 4, 5"},
        {L"HealerComponent", 2, "2 (enter) to 3, 13; 3 (enter) to 6, 4, 5"},
        {L"ImmigrationComponent", 2,
         "2 (enter, tick) to 3, 15; 15 (enter, tick) to 3, 16, 2; 16 (enter, tick) to 3*, 17; messages 6; "
         "17 (enter, tick) to 3*, 2; messages 7, 8"},
        {L"MarketLocationComponent", 2, "2 (enter) to 3; 3 (enter) to 6, 4, 5"},
        {L"NomadComponent", 0, "0 (enter, tick) to 1; messages 1; 1 (enter, tick) to 2; messages 0, 1; 2 (enter, tick)"},
        {L"OrchardComponent", 2,
         "2 (enter, tick) to 3, 9; messages 3; 9 (enter, tick) to 3, 10, 20; messages 5; 10 (enter, tick, exit) to 3, "
         "12, 11, 20; messages 5, 4; 12 (enter, tick, exit) to 3, 10, 11, 20; messages 5, 4; 11 (enter, tick) to 3, "
         "10, 20; messages 5; 20 (enter, tick, exit) to 3, 9"},
        {L"TradeComponent", 2,
         "2 (enter, tick) to 3*, 18; 18 (enter) to 3*, 19, 2; messages 9, 11; 19 (enter, tick, exit) to 3*, 2; "
         "messages 10"},
        {L"WellComponent", 2, "2 (enter) to 3; 3 (enter) to 6, 4, 5"},
        {L"AbsorbResourceComponent", 0, "0 (tick)"},
        {L"BuildComponent", 1, "1 (enter, tick) to 8, 3; 8 (enter, tick, exit) to 2*, 3; 2 (no callbacks) to 3"},
        {L"ClearAreaComponent", 0,
         "0 (enter, tick, exit) to 1, 3; 21 (enter, tick, exit) to 1, 3; 1 (enter) to 2, 3; 2 (enter) to 3"},
        {L"ClearResourceComponent", 2, "2 (enter) to 3"},
        {L"CropFieldComponent", 2,
         "2 (enter, tick) to 3, 9; messages 3; 9 (enter, tick) to 3, 10, 21; 10 (enter, tick, exit) to 3, 21, 11; "
         "messages 4; 11 (enter, tick) to 3, 21"},
        {L"DestroyComponent", 4,
         "3 (enter) to 4, 6; 6 (enter, tick, exit) to 7; messages 2; 7 (no callbacks) to 0, 8, 5; messages 0, 1; "
         "4 (enter, tick) to 5, 2; messages 0; 5 (enter, tick) to 0, 2, 8; messages 0"},
        {L"MultiObjectComponent", 2, "2 (enter) to 3"},
        {L"PastureComponent", 2, "2 (enter, tick) to 3; 3 (enter) to 6, 4, 5"},
        {L"ResidenceComponent", 2, "2 (enter, tick) to 3; 3 (enter) to 6, 4, 5"},
        {L"ResourceProduceComponent", 2,
         "2 (enter) to 13*, 14, 3; 13 (enter, tick) to 14, 3*; messages 0; 14 (enter) to 13, 3; messages 0"},
        {L"StateMachineComponent", NoInitialState, "0 (no callbacks)"},
        {L"StorageLocationComponent", 2, "2 (enter) to 3; 3 (enter) to 6, 4, 5"},
        {L"WorkPlaceComponent", 0, "0 (enter) to 1, 3; 2 (enter) to 3; 3 (enter) to 6, 4, 5"},
    };

    // Classes that answer from their parent's table.
    const wchar_t* const SharedTableParent = L"ResourceProduceComponent";

    // Builds the text from the node's public shapes, so it shows what the dispatch really holds. A
    // state 13 with enter and tick callbacks, targets 14 and 3, a callback on the second
    // transition and a handler for message 0 gives "13 (enter, tick) to 14, 3*; messages 0". A
    // node without states gives an empty string.
    std::string Describe(const StateDispatch<>& node)
    {
        std::string text;
        for (int32_t i = 0; i < node.GetStateCount(); ++i)
        {
            const StateShape shape = node.GetStateShape(i);
            if (i > 0)
                text += "; ";
            text += std::to_string(shape.id) + " (";
            std::string callbacks;
            // The order of this array fixes the order of the words in the text: update comes
            // before tick whatever the values of the bits, and the rows above rely on it.
            const std::pair<uint32_t, const char*> names[] = {{StateShape::HasEnter, "enter"},
                                                              {StateShape::HasUpdate, "update"},
                                                              {StateShape::HasTick, "tick"},
                                                              {StateShape::HasExit, "exit"}};
            for (const auto& [bit, name] : names)
            {
                if ((shape.callbacks & bit) != 0)
                    callbacks += (callbacks.empty() ? "" : ", ") + std::string(name);
            }
            text += (callbacks.empty() ? "no callbacks" : callbacks) + ")";
            // A state without transitions adds nothing here, not even " to ", and the same holds
            // for messages below.
            for (int32_t t = 0; t < shape.transitionCount; ++t)
            {
                text += (t == 0 ? " to " : ", ") + std::to_string(shape.targets[t]);
                text += shape.transitionCallbacks[t] ? "*" : "";
            }
            for (int32_t m = 0; m < shape.messageCount; ++m)
                text += (m == 0 ? "; messages " : ", ") + std::to_string(shape.messages[m]);
        }
        return text;
    }

    // Returns a pointer into the static array, which the caller must not delete, or null when no
    // row has exactly this name.
    const Declarations* Find(const wchar_t* name)
    {
        for (const Declarations& declarations : GameDeclarations)
        {
            if (std::wcscmp(declarations.name, name) == 0)
                return &declarations;
        }
        return nullptr;
    }

    // Converts each wide character to a char by itself, which suits the plain ASCII class names
    // used here but would garble others. The text must not be null.
    std::string Narrow(const wchar_t* text)
    {
        return std::string(text, text + std::wcslen(text));
    }

    // Declarations that go beyond what a table holds, or are out of order.
    struct ProbeSeventeenStates
    {
        static int32_t RegisterStates()
        {
            // Declares ids 0 to 16. The first sixteen fill the table, so id 16 is the one refused.
            for (int32_t id = 0; id < 17; ++id)
                StateTable<ProbeSeventeenStates>::AddState(id);
            // Belongs to the refused state, not to the last accepted one.
            StateTable<ProbeSeventeenStates>::AddTransition(1);
            return 1;
        }
    };

    struct ProbeNineTransitions
    {
        static int32_t RegisterStates()
        {
            StateTable<ProbeNineTransitions>::AddState(1);
            // Targets 0 to 8: the one at index 7 is the last to fit, and target 8 is refused.
            for (int32_t target = 0; target < 9; ++target)
                StateTable<ProbeNineTransitions>::AddTransition(target);
            return 1;
        }
    };

    struct ProbeFiveMessages
    {
        static int32_t RegisterStates()
        {
            StateTable<ProbeFiveMessages>::AddState(1);
            // The null handler is not what gets this refused, as the full table below registers
            // with null handlers too. The fifth message is.
            for (int32_t message = 0; message < 5; ++message)
                StateTable<ProbeFiveMessages>::AddMessageHandler(message, nullptr);
            return 1;
        }
    };

    struct ProbeStateBeyondIds
    {
        static int32_t RegisterStates()
        {
            // The lowest id out of range; the full table uses MaxStateId itself as a target and is
            // accepted.
            StateTable<ProbeStateBeyondIds>::AddState(StateCapacity::MaxStateId + 1);
            return 1;
        }
    };

    struct ProbeTransitionToNoState
    {
        static int32_t RegisterStates()
        {
            StateTable<ProbeTransitionToNoState>::AddState(1);
            // -1 is also what FindTransition reports for no target, so it cannot be a real one.
            StateTable<ProbeTransitionToNoState>::AddTransition(-1);
            return 1;
        }
    };

    struct ProbeTransitionFirst
    {
        static int32_t RegisterStates()
        {
            // No state exists yet for this transition to belong to. It must not be kept and
            // attached to the state added next, which the test checks by a transition count of 0.
            StateTable<ProbeTransitionFirst>::AddTransition(1);
            StateTable<ProbeTransitionFirst>::AddState(1);
            return 1;
        }
    };

    struct ProbeDeclarationFailing
    {
        static int32_t RegisterStates()
        {
            StateTable<ProbeDeclarationFailing>::AddState(1);
            // The one state is valid; the zero result alone has to keep the class unregistered,
            // where the other probes return 1.
            return 0;
        }
    };

    // Every capacity used to the full.
    struct ProbeFullTable
    {
        static int32_t RegisterStates()
        {
            for (int32_t id = 0; id < StateCapacity::MaxStates; ++id)
            {
                StateTable<ProbeFullTable>::AddState(id);
                // Targets run downward from the highest id allowed, so they differ within a state
                // and the upper limit itself is covered.
                for (int32_t t = 0; t < StateCapacity::MaxTransitions; ++t)
                    StateTable<ProbeFullTable>::AddTransition(StateCapacity::MaxStateId - t);
                for (int32_t m = 0; m < StateCapacity::MaxMessages; ++m)
                    StateTable<ProbeFullTable>::AddMessageHandler(m, nullptr);
            }
            return 1;
        }
    };

    // The tests never call RegisterStates themselves but only read the resulting tables, so a new
    // probe needs its line here as well.
    STATE_TABLE_DEFINE(ProbeSeventeenStates);
    STATE_TABLE_DEFINE(ProbeNineTransitions);
    STATE_TABLE_DEFINE(ProbeFiveMessages);
    STATE_TABLE_DEFINE(ProbeStateBeyondIds);
    STATE_TABLE_DEFINE(ProbeTransitionToNoState);
    STATE_TABLE_DEFINE(ProbeTransitionFirst);
    STATE_TABLE_DEFINE(ProbeDeclarationFailing);
    STATE_TABLE_DEFINE(ProbeFullTable);
}

TEST(StateTableTest, EveryControllerClassDeclaresItsStatesAndIsRegistered)
{
    const Object::Factory& factory = *Object::Factory::Get();
    const uint32_t controller = ControllerComponent::TypeId();
    const uint32_t sharedParent = Object::Factory::GetTypeIdFromName(SharedTableParent);
    int32_t checked = 0;
    for (const Object::BaseTypeInfo* info = Object::BaseTypeInfo::_firstTypeInfo; info; info = info->next)
    {
        const bool machine = info->id == StateMachineComponent::TypeId();
        // The machine is let in by its id, whether or not it derives from the controller class.
        // Types whose names begin with "Probe" are left out, because they have no row to compare
        // with.
        if (std::wcsncmp(info->name, L"Probe", 5) == 0 || (!machine && !factory.IsDerivedFrom(info->id, controller)))
            continue;
        const std::string name = Narrow(info->name);
        SCOPED_TRACE(name);
        // The test owns the created object, so the branch that leaves the iteration early below
        // has to delete it too.
        Object::Base* object = factory.CreateObject(info->id);
        if (object == nullptr)
            continue;  // abstract: checked through its subclasses
        const Declarations* expected = Find(info->name);
        // A class's own row wins; only a class without one is held to its parent's declarations,
        // initial state included.
        if (expected == nullptr && factory.IsDerivedFrom(info->id, sharedParent))
            expected = Find(SharedTableParent);
        if (expected == nullptr)
        {
            // A non-fatal failure, so that one unlisted class does not hide the results of those
            // after it.
            ADD_FAILURE() << "no declarations listed for the controller class";
            delete object;
            continue;
        }
        ++checked;
        if (machine)
        {
            StateMachineComponent* component = static_cast<StateMachineComponent*>(object);
            EXPECT_TRUE(component->rootNode.IsRegistered());
            EXPECT_EQ(expected->states, Describe(component->rootNode));
        }
        else
        {
            ControllerComponent* component = static_cast<ControllerComponent*>(object);
            StateDispatch<>* node = component->GetStateDispatch();
            // Fatal, unlike the checks around it, because the next lines dereference the node.
            ASSERT_NE(nullptr, node);
            // The node must point back to this very component, not just to one of the same class.
            EXPECT_EQ(component, node->owner);
            EXPECT_TRUE(node->IsRegistered());
            EXPECT_EQ(expected->states, Describe(*node));
            EXPECT_EQ(expected->initial, component->GetInitialState());
        }
        delete object;
    }
    // Without this, an empty type list or a filter that rejects everything would let the test pass
    // having compared nothing.
    EXPECT_GE(checked, 1);
    std::string notBuilt;
    for (const Declarations& declarations : GameDeclarations)
    {
        // Reported but not failed, so rows may be listed ahead of their classes.
        if (!factory.IsTypeValid(Object::Factory::GetTypeIdFromName(declarations.name)))
            notBuilt += " " + Narrow(declarations.name);
    }
    std::cout << checked << " classes with states checked; not built yet:" << notBuilt << "\n";
}

TEST(StateTableTest, DeclarationsBeyondTheCapacitiesAreRefusedAndLeaveTheClassUnregistered)
{
    EXPECT_FALSE(StateTable<ProbeSeventeenStates>::IsRegistered());
    // Fatal because record 15 is dereferenced below and exists only if the table was filled.
    ASSERT_EQ(StateCapacity::MaxStates, StateTable<ProbeSeventeenStates>::GetCount());
    EXPECT_EQ(-1, StateTable<ProbeSeventeenStates>::FindState(16));
    EXPECT_EQ(0, StateTable<ProbeSeventeenStates>::GetRecord(15)->transitionCount);

    EXPECT_FALSE(StateTable<ProbeNineTransitions>::IsRegistered());
    EXPECT_EQ(StateCapacity::MaxTransitions, StateTable<ProbeNineTransitions>::GetRecord(0)->transitionCount);
    EXPECT_EQ(7, StateTable<ProbeNineTransitions>::GetRecord(0)->transitions[7].target);

    EXPECT_FALSE(StateTable<ProbeFiveMessages>::IsRegistered());
    EXPECT_EQ(StateCapacity::MaxMessages, StateTable<ProbeFiveMessages>::GetRecord(0)->messageCount);

    EXPECT_FALSE(StateTable<ProbeStateBeyondIds>::IsRegistered());
    EXPECT_EQ(0, StateTable<ProbeStateBeyondIds>::GetCount());
    EXPECT_FALSE(StateTable<ProbeTransitionToNoState>::IsRegistered());
    // The state before the bad transition stays in the table: a refusal drops the offending entry
    // and the registration, not what was accepted earlier.
    EXPECT_EQ(0, StateTable<ProbeTransitionToNoState>::GetRecord(0)->transitionCount);
    EXPECT_FALSE(StateTable<ProbeTransitionFirst>::IsRegistered());
    EXPECT_EQ(0, StateTable<ProbeTransitionFirst>::GetRecord(0)->transitionCount);
    EXPECT_FALSE(StateTable<ProbeDeclarationFailing>::IsRegistered());

    EXPECT_TRUE(StateTable<ProbeFullTable>::IsRegistered());
    EXPECT_EQ(StateCapacity::MaxStates, StateTable<ProbeFullTable>::GetCount());
    const StateRecord<ProbeFullTable>* last = StateTable<ProbeFullTable>::GetRecord(StateCapacity::MaxStates - 1);
    EXPECT_EQ(StateCapacity::MaxTransitions, last->transitionCount);
    EXPECT_EQ(StateCapacity::MaxMessages, last->messageCount);
    // The valid indices end at MaxStates - 1, so the first index past the end and the one before
    // the start both give null.
    EXPECT_EQ(nullptr, StateTable<ProbeFullTable>::GetRecord(StateCapacity::MaxStates));
    EXPECT_EQ(nullptr, StateTable<ProbeFullTable>::GetRecord(-1));
}

TEST(StateTableTest, ANodeAnswersFromItsTableAndNothingForWhatItDoesNotDeclare)
{
    StateMachineComponent component;
    StateDispatch<>& root = component.rootNode;
    StateMachine& machine = component.machine;
    const System::Time time(0.5f);
    // The root declares the single state 0, as in its row above, so id 0 is found at index 0 and
    // id 1 nowhere.
    EXPECT_EQ(0, root.FindState(0));
    EXPECT_EQ(-1, root.FindState(1));
    // Starts at a value other than -1, so that reading -1 back proves the call wrote it.
    int32_t target = 3;
    EXPECT_EQ(-1, root.FindTransition(0, &target));
    EXPECT_EQ(-1, target);
    // A state without callbacks answers false, so that the walks go on outward; so does an index beyond the table.
    for (int32_t index : {0, 1, -1})
    {
        // Index 0 is the declared state without callbacks, 1 lies just past the table and -1 is
        // the "not found" result of FindState, which may thus be passed straight on.
        SCOPED_TRACE(index);
        EXPECT_FALSE(root.Enter(machine, index));
        EXPECT_FALSE(root.Exit(machine, index));
        EXPECT_FALSE(root.Update(machine, time, index));
        EXPECT_FALSE(root.Tick(machine, time, index));
        EXPECT_FALSE(root.HandleMessage(machine, index, 0));
        // Returns nothing to compare; the check is that the call comes back without touching a
        // missing record.
        root.Transition(machine, index, 0);
        target = 0;
        EXPECT_EQ(-1, root.FindTransition(index, &target));
    }
    // An index past the table yields a shape with the default id instead of another state's.
    EXPECT_EQ(StateShape().id, root.GetStateShape(1).id);
}
