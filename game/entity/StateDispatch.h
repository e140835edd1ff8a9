#pragma once

#include "entity/StateTable.h"

#include <cstdint>

class Component;

// One declared state as plain data: which callbacks it has, the states it may change to and the messages it answers,
// in declaration order.
struct StateShape
{
    static constexpr uint32_t HasEnter = 0x1;
    static constexpr uint32_t HasUpdate = 0x2;
    static constexpr uint32_t HasTick = 0x4;
    static constexpr uint32_t HasExit = 0x8;

    int32_t id = 0;
    uint32_t callbacks = 0;
    int32_t transitionCount = 0;
    int32_t targets[StateCapacity::MaxTransitions] = {};
    bool transitionCallbacks[StateCapacity::MaxTransitions] = {};
    int32_t messageCount = 0;
    int32_t messages[StateCapacity::MaxMessages] = {};
};

// A node of an entity's state machine chain: StateDispatch<> is the abstract node, StateDispatch<T> the node of the
// controller class T, which answers from T's StateTable. A node is a member of its owning component; the entity's
// StateMachineComponent links the nodes of its controllers, outward toward its own root node.
//
// An index is the position of a state record in the node's own table; an index outside the table answers as a state
// without callbacks, transitions or messages.
template <typename T = void>
class StateDispatch;

template <>
class StateDispatch<void>
{
public:
    explicit StateDispatch(Component* owner) : outer(nullptr), inner(nullptr), owner(owner) {}
    StateDispatch(const StateDispatch&) = delete;
    StateDispatch& operator=(const StateDispatch&) = delete;

    // Index of the record with the id, or -1.
    virtual int32_t FindState(int32_t id) const = 0;
    // Position of the record's first transition to *target, or -1 with *target set to -1.
    virtual int32_t FindTransition(int32_t index, int32_t* target) const = 0;
    // The record's first handler of the message, called on the owner; false when the record has none.
    virtual bool HandleMessage(StateMachine& machine, int32_t index, int32_t message) = 0;
    // The record's callback called on the owner; false when it has none.
    virtual bool Enter(StateMachine& machine, int32_t index) = 0;
    virtual bool Exit(StateMachine& machine, int32_t index) = 0;
    // The callback of the record's transition at the position, when it has one.
    virtual void Transition(StateMachine& machine, int32_t index, int32_t position) = 0;
    virtual bool Update(StateMachine& machine, const System::Time& time, int32_t index) = 0;
    virtual bool Tick(StateMachine& machine, const System::Time& time, int32_t index) = 0;
    // True once the class's table was declared without refusal.
    virtual bool IsRegistered() const = 0;
    // The declarations of the node's table, for checks of the game's tables.
    virtual int32_t GetStateCount() const = 0;
    virtual StateShape GetStateShape(int32_t index) const = 0;

    StateDispatch* outer;  // toward the root; null for the root
    StateDispatch* inner;  // null for the innermost
    Component* owner;      // the component whose callbacks the node calls

protected:
    // A node is destroyed only with its component.
    ~StateDispatch() = default;
};

template <typename T>
class StateDispatch : public StateDispatch<void>
{
public:
    using Table = StateTable<T>;
    using Record = StateRecord<T>;

    explicit StateDispatch(T* owner) : StateDispatch<void>(owner) {}
    ~StateDispatch() = default;

    int32_t FindState(int32_t id) const override { return Table::FindState(id); }

    int32_t FindTransition(int32_t index, int32_t* target) const override
    {
        if (const Record* record = Table::GetRecord(index))
        {
            for (int32_t i = 0; i < record->transitionCount; ++i)
            {
                if (record->transitions[i].target == *target)
                    return i;
            }
        }
        *target = -1;
        return -1;
    }

    bool HandleMessage(StateMachine& machine, int32_t index, int32_t message) override
    {
        if (const Record* record = Table::GetRecord(index))
        {
            for (int32_t i = 0; i < record->messageCount; ++i)
            {
                if (record->messages[i].message != message)
                    continue;
                typename StateCallbacks<T>::Message handler = record->messages[i].handler;
                return handler != nullptr && (Owner().*handler)(machine, i, message);
            }
        }
        return false;
    }

    bool Enter(StateMachine& machine, int32_t index) override
    {
        const Record* record = Table::GetRecord(index);
        return record != nullptr && record->enter != nullptr && (Owner().*record->enter)(machine);
    }

    bool Exit(StateMachine& machine, int32_t index) override
    {
        const Record* record = Table::GetRecord(index);
        return record != nullptr && record->exit != nullptr && (Owner().*record->exit)(machine);
    }

    void Transition(StateMachine& machine, int32_t index, int32_t position) override
    {
        const Record* record = Table::GetRecord(index);
        if (record == nullptr || position < 0 || position >= record->transitionCount)
            return;
        if (typename StateCallbacks<T>::Transition callback = record->transitions[position].callback)
            (Owner().*callback)(machine, index, position);
    }

    bool Update(StateMachine& machine, const System::Time& time, int32_t index) override
    {
        const Record* record = Table::GetRecord(index);
        return record != nullptr && record->update != nullptr && (Owner().*record->update)(machine, time);
    }

    bool Tick(StateMachine& machine, const System::Time& time, int32_t index) override
    {
        const Record* record = Table::GetRecord(index);
        return record != nullptr && record->tick != nullptr && (Owner().*record->tick)(machine, time);
    }

    bool IsRegistered() const override { return Table::IsRegistered(); }

    int32_t GetStateCount() const override { return Table::GetCount(); }

    StateShape GetStateShape(int32_t index) const override
    {
        StateShape shape;
        const Record* record = Table::GetRecord(index);
        if (record == nullptr)
            return shape;
        shape.id = record->id;
        shape.callbacks = (record->enter != nullptr ? StateShape::HasEnter : 0) |
                          (record->update != nullptr ? StateShape::HasUpdate : 0) |
                          (record->tick != nullptr ? StateShape::HasTick : 0) |
                          (record->exit != nullptr ? StateShape::HasExit : 0);
        shape.transitionCount = record->transitionCount;
        for (int32_t i = 0; i < record->transitionCount; ++i)
        {
            shape.targets[i] = record->transitions[i].target;
            shape.transitionCallbacks[i] = record->transitions[i].callback != nullptr;
        }
        shape.messageCount = record->messageCount;
        for (int32_t i = 0; i < record->messageCount; ++i)
            shape.messages[i] = record->messages[i].message;
        return shape;
    }

private:
    T& Owner() const { return *static_cast<T*>(owner); }
};
