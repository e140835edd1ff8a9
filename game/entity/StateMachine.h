#pragma once

#include "entity/StateDispatch.h"

#include <cstdint>

// <windows.h> turns SendMessage into a macro: the machine's member keeps its own name in every source that sees this
// header after that one.
#ifdef SendMessage
#undef SendMessage
#endif

namespace System
{
    class Time;
}

// The running state machine of one entity, a member of its StateMachineComponent: one current state for the whole
// entity, found in the chain of its controllers' nodes. When several nodes declare a state, the innermost one (the
// last controller in component order) is asked first and its callbacks may pass the work outward.
//
// Components, tools and citizens request changes and send messages; a change happens at the machine's next
// processing (the entity's next step or tick, or an explicit processing). A state that no node of the chain declares
// never becomes current.
class StateMachine
{
public:
    // The state the root node declares.
    static constexpr int32_t RootState = 0;
    static constexpr int32_t NoState = -1;

    // At the root node, no state entered, the root's state pending.
    explicit StateMachine(StateDispatch<>* root);
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;

    // Applies the pending changes (each one: exit walk, the transition's callback on the current node, enter walk);
    // then, when update is asked for and a state is current, one tick walk (tick) or update walk with the time, and
    // the changes it requested. A pending state that no node declares is dropped (a machine that never entered a
    // state then enters the root's state).
    void Process(const System::Time& time, bool tick, bool update);
    // Asks for a change to the state: accepted when the current state's record in the current node lists a
    // transition to it and some node declares it. Before the first processing the initial state is entered first.
    // The state when accepted (it replaces an earlier accepted request), else a negative number.
    int32_t RequestState(int32_t state);
    // The message to the current node's record of the current state only; its handler's result, false without one.
    bool SendMessage(int32_t message);
    // The pending state when there is one, else the current state.
    int32_t GetState() const { return pendingState >= 0 ? pendingState : currentState; }
    // Processes with a zero time, without update.
    void ApplyPending();

    // The node that declares the state, searched from the innermost node outward, with the state's index there;
    // false when no node of the chain declares it.
    bool Locate(int32_t state, StateDispatch<>*& found, int32_t& index) const;
    bool IsDeclared(int32_t state) const;

    StateDispatch<>* node;      // the node in which the current state was found
    int8_t currentState;        // NoState before the first state is entered
    int8_t stateIndex;          // index of the current state in node's table; -1 before
    int8_t pendingState;        // state to change to at the next processing; NoState when none
    int8_t pendingTransition;   // position of the transition taken in the current record of node; -1 when none

private:
    // The pending changes, until none is left.
    void ApplyChanges();
    // Calls the callback from node outward on each node that declares the current state, until one returns true.
    template <typename Call>
    void WalkOutward(Call call);
};
