#pragma once

#include "object/Internal.h"
#include "system/Time.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

class ActionStack;
class ComponentEntity;

// What an action answers from Start and Update.
enum ActionResult : int32_t
{
    ActionDone = 0,
    ActionRunning = 1,
    ActionFailed = 2,
};

// One thing a walking character does (walk to a point, work on the spot, carry goods, report a task done), queued on
// its ActionStack in chains: each action owns the next one of its chain, so deleting a chain's head deletes the whole
// chain. The stack sets started just before it calls Start and clears it when it calls Stop.
//
// Every kind registers a type record so that a saved game recreates it by type id; its default constructor sets null
// references and neutral numbers.
//
// Stored form: one serializer block of version 0 with the bool started, then the kind's own block. The link to the
// next action is not part of it: the owner's stack stores its chains (ActionStack::PersistChainTails). A started
// action read back continues with Update.
class Action : public Object::Internal
{
    REFLECTED_TYPE(Action);

public:
    static constexpr int32_t BlockVersion = 0;

    Action();
    // Deletes the rest of the chain too.
    ~Action() override;
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

    void Persist(IO::Stream& stream) override;

    virtual ActionResult Start(ActionStack& stack) = 0;
    // Done, unless a kind keeps running.
    virtual ActionResult Update(ActionStack& stack, const System::Time& step);
    // The owner's periodic tick, while started on the top chain. Nothing here.
    virtual void Tick(ActionStack& stack, const System::Time& elapsed);
    // The action is covered or finished after it started. Nothing here.
    virtual void Stop(ActionStack& stack);
    // The stack is abandoned: undo what the action holds (reservations), started or not. Nothing here.
    virtual void Abort();
    // Whether the action names the entity, so that the stack can be cleared before that entity goes. False here.
    virtual bool References(const ComponentEntity* entity) const;
    // Whether the action holds goods a storage promised it (a reservation), which it gives back when aborted: the
    // stack must abandon it before that storage goes, so it stands only where AbortIfReferencing asks, leading a
    // chain. False here.
    virtual bool HoldsReservation() const;

    // The last action of the chain that starts here.
    Action* GetLast();

    Action* next;  // owned; null at the end of the chain
    bool started;
};
