/*
 * An accepted request records a pending state and the position of its transition; ApplyChanges
 * turns them into exit, transition and enter calls. node and stateIndex describe where
 * currentState was found and change together. Process applies changes before and after the update
 * walk, so a change requested during that walk takes effect in the same call.
 */
#include "entity/StateMachine.h"

#include "system/Time.h"

StateMachine::StateMachine(StateDispatch<>* root)
    : node(root), currentState(NoState), stateIndex(-1), pendingState(RootState), pendingTransition(-1)
{
}

template <typename Call>
void StateMachine::WalkOutward(Call call)
{
    // stateIndex counts in node's table only, so each outer node looks up currentState itself; one
    // that does not declare it gives -1 and is passed over.
    StateDispatch<>* at = node;
    int32_t index = stateIndex;
    while (at != nullptr)
    {
        if (index >= 0 && call(at, index))
            return;
        at = at->outer;
        if (at != nullptr)
            index = at->FindState(currentState);
    }
}

bool StateMachine::Locate(int32_t state, StateDispatch<>*& found, int32_t& index) const
{
    // node may sit anywhere in the chain, so the search starts by moving to the inner end.
    StateDispatch<>* at = node;
    while (at != nullptr && at->inner != nullptr)
        at = at->inner;
    for (; at != nullptr; at = at->outer)
    {
        int32_t position = at->FindState(state);
        if (position >= 0)
        {
            found = at;
            index = position;
            return true;
        }
    }
    return false;
}

bool StateMachine::IsDeclared(int32_t state) const
{
    StateDispatch<>* found = nullptr;
    int32_t index = -1;
    return Locate(state, found, index);
}

void StateMachine::ApplyChanges()
{
    while (pendingState >= 0)
    {
        if (!IsDeclared(pendingState))
        {
            // Never current, and nothing is exited toward it.
            bool neverRan = currentState < 0 && pendingState != RootState;
            // Before any state was entered, an undeclared 5 becomes RootState and the loop tries
            // again; in state 2 it becomes NoState and state 2 stays. An undeclared RootState also
            // gives NoState, which ends the loop.
            pendingState = static_cast<int8_t>(neverRan ? RootState : NoState);
            pendingTransition = -1;
            continue;
        }
        if (currentState >= 0)
            WalkOutward([this](StateDispatch<>* at, int32_t index) { return at->Exit(*this, index); });
        // Must run before node and stateIndex change: the position counts within the old state's
        // record.
        if (pendingTransition >= 0)
            node->Transition(*this, stateIndex, pendingTransition);

        // An exit or transition callback may have asked for another declared state: the latest request is taken.
        currentState = pendingState;
        StateDispatch<>* found = node;
        int32_t index = -1;
        Locate(currentState, found, index);
        node = found;
        stateIndex = static_cast<int8_t>(index);
        // Cleared before the enter walk, so a request made by an enter callback survives for the
        // next pass.
        pendingState = NoState;
        pendingTransition = -1;

        WalkOutward([this](StateDispatch<>* at, int32_t index) { return at->Enter(*this, index); });
    }
}

void StateMachine::Process(const System::Time& time, bool tick, bool update)
{
    ApplyChanges();
    if (!update || currentState < 0)
        return;
    if (tick)
        WalkOutward([this, &time](StateDispatch<>* at, int32_t index) { return at->Tick(*this, time, index); });
    else
        WalkOutward([this, &time](StateDispatch<>* at, int32_t index) { return at->Update(*this, time, index); });
    ApplyChanges();
}

int32_t StateMachine::RequestState(int32_t state)
{
    if (stateIndex < 0)
        ApplyPending();
    if (stateIndex < 0 || node == nullptr)
        return NoState;
    // FindTransition overwrites its argument with -1 on failure, hence the copy.
    int32_t target = state;
    int32_t position = node->FindTransition(stateIndex, &target);
    if (position < 0 || !IsDeclared(state))
        return NoState;
    pendingTransition = static_cast<int8_t>(position);
    pendingState = static_cast<int8_t>(state);
    return state;
}

bool StateMachine::SendMessage(int32_t message)
{
    if (stateIndex < 0 || node == nullptr)
        return false;
    return node->HandleMessage(*this, stateIndex, message);
}

void StateMachine::ApplyPending()
{
    Process(System::Time(), false, false);
}
