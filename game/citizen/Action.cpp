/*
 * Supplies the neutral defaults of a queued action and the ownership of its chain, so that a kind
 * overrides only what it needs.
 */
#include "citizen/Action.h"

#include "io/Serializer.h"

REFLECTED_TYPE_DEFINE_ABSTRACT(Action, Object::Internal);

Action::Action() : next(nullptr), started(false) {}

Action::~Action()
{
    // Iteratively, so that a long chain does not nest one destructor call per action.
    Action* rest = next;
    next = nullptr;
    while (rest != nullptr)
    {
        Action* following = rest->next;
        // Unlinked before the delete, or the destructor of rest would also delete following, which
        // the loop still uses.
        rest->next = nullptr;
        delete rest;
        rest = following;
    }
}

bool Action::HoldsReservation() const
{
    return false;
}

void Action::Persist(IO::Stream& stream)
{
    IO::Serializer serializer(stream, BlockVersion);
    serializer.Serialize(started);
}

// A kind that returns ActionRunning from Start without overriding this finishes at its first
// update.
ActionResult Action::Update(ActionStack&, const System::Time&)
{
    return ActionDone;
}

void Action::Tick(ActionStack&, const System::Time&) {}

void Action::Stop(ActionStack&) {}

void Action::Abort() {}

bool Action::References(const ComponentEntity*) const
{
    return false;
}

Action* Action::GetLast()
{
    Action* last = this;
    while (last->next != nullptr)
        last = last->next;
    return last;
}
