#pragma once

#include <cstdint>

namespace System
{
    class Time;
}

class StateMachine;

// How much one controller class may declare. A state id is also kept in the machine's 8-bit fields.
struct StateCapacity
{
    static constexpr int32_t MaxStates = 16;
    static constexpr int32_t MaxTransitions = 8;
    static constexpr int32_t MaxMessages = 4;
    static constexpr int32_t MaxStateId = 127;
};

// The callbacks of a state of the controller class T, called on the owning component with the entity's machine.
// Every boolean result means "handled": the machine's walks stop at the first callback that returns true.
template <typename T>
struct StateCallbacks
{
    // Enter and exit.
    using Change = bool (T::*)(StateMachine& machine);
    // Update (time: the step length) and tick (time: the time since the entity's previous group visit).
    using Timed = bool (T::*)(StateMachine& machine, const System::Time& time);
    // Run while the machine takes the transition at position of the state record at index.
    using Transition = void (T::*)(StateMachine& machine, int32_t index, int32_t position);
    // Answers the message; position is the handler's place in the record. The result goes back to the sender.
    using Message = bool (T::*)(StateMachine& machine, int32_t position, int32_t message);
};

template <typename T>
struct TransitionEntry
{
    int32_t target = 0;
    typename StateCallbacks<T>::Transition callback = nullptr;
};

template <typename T>
struct MessageEntry
{
    int32_t message = 0;
    typename StateCallbacks<T>::Message handler = nullptr;
};

// One declared state: its callbacks (null for absent ones), the states it may change to and the messages it
// answers, each in declaration order.
template <typename T>
struct StateRecord
{
    int32_t id = 0;
    typename StateCallbacks<T>::Change enter = nullptr;
    typename StateCallbacks<T>::Timed update = nullptr;
    typename StateCallbacks<T>::Timed tick = nullptr;
    typename StateCallbacks<T>::Change exit = nullptr;
    TransitionEntry<T> transitions[StateCapacity::MaxTransitions];
    int32_t transitionCount = 0;
    MessageEntry<T> messages[StateCapacity::MaxMessages];
    int32_t messageCount = 0;
};

// The states of the controller class T, declared once for the whole program by T's static RegisterStates (see
// STATE_TABLE_DEFINE) and read only afterwards. The storage is constant-initialised, so the order in which the
// classes' tables are declared during static initialisation does not matter.
//
// RegisterStates calls AddState for each state, each followed by that state's AddTransition and AddMessageHandler
// calls, and returns 1. A declaration beyond the capacities, a state id outside 0 to MaxStateId (or a transition to
// one), or a transition or handler before any state is refused, and the class's table then counts as not
// registered; what was accepted stays.
template <typename T>
class StateTable
{
public:
    using Record = StateRecord<T>;
    using Callbacks = StateCallbacks<T>;

    static void AddState(int32_t id, typename Callbacks::Change enter = nullptr,
                         typename Callbacks::Timed update = nullptr, typename Callbacks::Timed tick = nullptr,
                         typename Callbacks::Change exit = nullptr)
    {
        accepting = count < StateCapacity::MaxStates && IsStateId(id);
        if (!accepting)
        {
            refused = true;
            return;
        }
        Record& record = states[count++];
        record = Record();
        record.id = id;
        record.enter = enter;
        record.update = update;
        record.tick = tick;
        record.exit = exit;
    }

    // Appends to the most recently added state.
    static void AddTransition(int32_t target, typename Callbacks::Transition callback = nullptr)
    {
        Record* record = accepting ? &states[count - 1] : nullptr;
        if (record == nullptr || record->transitionCount >= StateCapacity::MaxTransitions || !IsStateId(target))
        {
            refused = true;
            return;
        }
        record->transitions[record->transitionCount++] = TransitionEntry<T>{target, callback};
    }

    // Appends to the most recently added state.
    static void AddMessageHandler(int32_t message, typename Callbacks::Message handler)
    {
        Record* record = accepting ? &states[count - 1] : nullptr;
        if (record == nullptr || record->messageCount >= StateCapacity::MaxMessages)
        {
            refused = true;
            return;
        }
        record->messages[record->messageCount++] = MessageEntry<T>{message, handler};
    }

    static int32_t GetCount() { return count; }
    // The record at the index, or null outside 0 to GetCount() - 1.
    static const Record* GetRecord(int32_t index)
    {
        return index >= 0 && index < count ? &states[index] : nullptr;
    }
    // Position of the first record with the id, or -1.
    static int32_t FindState(int32_t id)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            if (states[i].id == id)
                return i;
        }
        return -1;
    }
    // True once the declarations ran and none was refused.
    static bool IsRegistered() { return registered != 0; }

    // Static initialisation: runs the declaration function into an empty table and keeps its result.
    static void Declare(int32_t (*declaration)())
    {
        Empty();
        refused = false;
        accepting = false;
        int32_t result = declaration();
        registered = result != 0 && !refused ? 1 : 0;
    }

    // Program exit: every record emptied, no states.
    static void Empty()
    {
        for (Record& record : states)
            record = Record();
        count = 0;
        accepting = false;
    }

private:
    static bool IsStateId(int32_t id) { return id >= 0 && id <= StateCapacity::MaxStateId; }

    static inline Record states[StateCapacity::MaxStates];
    static inline int32_t count = 0;
    static inline int32_t registered = 0;
    // A declaration was refused since Declare began.
    static inline bool refused = false;
    // The most recent AddState was accepted: its transitions and handlers go to it.
    static inline bool accepting = false;
};

// Declares T's states at static initialisation and empties its table at program exit.
template <typename T>
class StateTableRegistration
{
public:
    StateTableRegistration() { StateTable<T>::Declare(&T::RegisterStates); }
    ~StateTableRegistration() { StateTable<T>::Empty(); }
    StateTableRegistration(const StateTableRegistration&) = delete;
    StateTableRegistration& operator=(const StateTableRegistration&) = delete;
};

// In the source file of the class, in the class's namespace, beside REFLECTED_TYPE_DEFINE: the class's states are
// declared by its public static int32_t RegisterStates().
#define STATE_TABLE_DEFINE(Class) static const StateTableRegistration<Class> Class##StateTableRegistration
