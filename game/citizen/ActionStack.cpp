/*
 * Runs a character's queued actions as a stack of linked chains, of which the top one is worked
 * on. Update starts that chain if its head is not started, updates it, and on ActionDone removes
 * it and goes on with the one below in the same step; ActionFailed empties the stack through
 * AbortAll. Actions may change the stack while it walks them, so two counters track open calls:
 * Release parks a chain while an action call is open, and Leave deletes parked chains once both
 * counters are zero. Persist must run before PersistChainTails, which links further actions behind
 * the heads.
 */
#include "citizen/ActionStack.h"

#include "io/Serializer.h"
#include "io/Stream.h"
#include "object/InternalFactory.h"
#include "object/InternalPtr.h"

// Holds a counter up for the length of a scope, so that early returns and breaks lower it again
// too. Copying is deleted because a copy would lower the counter a second time.
class ActionStack::Call
{
public:
    explicit Call(int32_t& counter) : counter(counter) { ++counter; }
    ~Call() { --counter; }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

private:
    int32_t& counter;
};

namespace
{
    void DeleteChain(Action* head)
    {
        delete head;
    }
}

ActionStack::ActionStack() : completion(nullptr), top(Empty), calls(0), actionCalls(0) {}

// Deletes directly instead of through Release, so the counters are not asked: the stack must not
// be destroyed while one of its own actions is being called.
ActionStack::~ActionStack()
{
    for (int32_t i = 0; i < chains.GetCount(); ++i)
        DeleteChain(chains[i]);
    chains.Clear();
    DeleteChain(completion);
    completion = nullptr;
    for (int32_t i = 0; i < released.GetCount(); ++i)
        DeleteChain(released[i]);
    released.Clear();
}

Action* ActionStack::GetChain(int32_t slot) const
{
    return slot >= 0 && slot < chains.GetCount() ? chains[slot] : nullptr;
}

bool ActionStack::HoldsHead(const Action* action) const
{
    // Empty slots hold null, so without this check a null action would count as held.
    if (action == nullptr)
        return false;
    for (int32_t i = 0; i < chains.GetCount(); ++i)
    {
        if (chains[i] == action)
            return true;
    }
    return completion == action;
}

bool ActionStack::HoldsAction(const Action* action) const
{
    // The test answers false at the first match, which ends the walk early; the negation turns
    // that into "held".
    return action != nullptr && !EveryAction([action](const Action* held, bool) { return held != action; });
}

// Tells a walk whether its chain is still in its slot. Comparing the pointer is enough: a chain
// released during an action call is not deleted yet, so no new chain can have its address.
bool ActionStack::Holds(int32_t slot, const Action* head) const
{
    return slot >= 0 && slot < chains.GetCount() && chains[slot] == head;
}

void ActionStack::Release(Action* head)
{
    if (head == nullptr)
        return;
    // Only an open action call delays the deletion. An open stack call alone does not, as no walk
    // is then standing on the chain.
    if (actionCalls > 0)
        released.Add(head);
    else
        DeleteChain(head);
}

// Called after the caller's own Call scope has closed, otherwise its count would still be up and
// nothing would be deleted. In a nested call the outer counts make it return at once, and the
// outermost call does the work.
void ActionStack::Leave()
{
    if (calls > 0 || actionCalls > 0)
        return;
    // Deleting a chain calls no action, so nothing is added to the list meanwhile.
    for (int32_t i = 0; i < released.GetCount(); ++i)
        DeleteChain(released[i]);
    released.SetCount(0);
}

Action* ActionStack::Push(Action* head)
{
    if (head == nullptr)
        return nullptr;
    {
        Call call(calls);
        Action* const none = nullptr;
        // The first push makes 16 slots. With top at 15 the next push finds 15 + 1 == 16 and
        // doubles the array to 32; the new slots are filled with null because null marks an empty
        // slot.
        if (chains.GetCount() == 0)
            chains.SetCount(FirstSlotCount, none);
        else if (top + 1 == chains.GetCount())
            chains.SetCount(chains.GetCount() * 2, none);
        // The covered chain is stopped while top still names it, before the new chain takes the
        // slot above.
        if (top != Empty)
            StopChain(chains[top]);
        ++top;
        chains[top] = head;
    }
    Leave();
    return head;
}

// Stops the started actions only, so those behind an action that ended the start walk get no Stop.
// With the head's flag cleared, Update starts the chain from its first action again when it is
// uncovered.
void ActionStack::StopChain(Action* head)
{
    Call call(actionCalls);
    for (Action* action = head; action != nullptr; action = action->next)
    {
        if (!action->started)
            continue;
        // Cleared before the call, so that a Stop reaching this chain again does not stop the
        // action twice.
        action->started = false;
        action->Stop(*this);
    }
}

ActionResult ActionStack::StartChain(int32_t slot, Action* head)
{
    Call call(actionCalls);
    for (Action* action = head; action != nullptr; action = action->next)
    {
        // Set before the call, so that a chain pushed from within Start finds this action started
        // and stops it.
        action->started = true;
        const ActionResult result = action->Start(*this);
        // An action that abandoned its own stack ends the walk of the chain it belonged to.
        if (result != ActionRunning || !Holds(slot, head))
            return result;
    }
    return ActionRunning;
}

ActionResult ActionStack::UpdateChain(int32_t slot, Action* head, const System::Time& step)
{
    Call call(actionCalls);
    for (Action* action = head; action != nullptr; action = action->next)
    {
        const ActionResult result = action->Update(*this, step);
        if (result != ActionRunning || !Holds(slot, head))
            return result;
    }
    return ActionRunning;
}

void ActionStack::Update(const System::Time& step)
{
    {
        Call call(calls);
        bool ended = false;
        while (top != Empty && !ended)
        {
            Action* head = chains[top];
            if (head == nullptr)
            {
                // An empty slot on top is skipped within the same step.
                --top;
                continue;
            }
            ActionResult result = ActionRunning;
            // The head's flag stands for the whole chain. A freshly started chain is also updated
            // in this step.
            if (!head->started)
                result = StartChain(top, head);
            if (top != Empty)
            {
                // The chain on top now: one that an action pushed from Start runs here without being started.
                if (result == ActionRunning)
                {
                    result = UpdateChain(top, chains[top], step);
                    // A chain that is still running uses up the step. After ActionDone the loop
                    // goes on, so the chain below gets the same full step.
                    ended = result == ActionRunning;
                }
                // An action may have emptied the stack and still answer ActionDone; there is no
                // slot to clear then.
                if (result == ActionDone && top != Empty)
                {
                    Action* finished = chains[top];
                    // The slot is emptied and top lowered before the Stop calls, so an action that
                    // pushes from Stop puts its chain into the freed slot instead of covering the
                    // finished one.
                    chains[top] = nullptr;
                    --top;
                    StopChain(finished);
                    Release(finished);
                }
            }
            if (result == ActionFailed)
                AbortAll();
        }
        // After an abort the completion chain is already null, so this runs nothing unless an
        // action has set a new one since.
        if (top == Empty)
            RunCompletion();
    }
    Leave();
}

void ActionStack::Tick(const System::Time& elapsed)
{
    {
        Call call(calls);
        if (top != Empty && chains[top] != nullptr)
        {
            Call actionCall(actionCalls);
            const int32_t slot = top;
            Action* head = chains[slot];
            // The chain is checked before each action, so an abort ends the walk. A push leaves
            // the chain in its slot but clears the started flags, and the remaining actions are
            // passed over.
            for (Action* action = head; action != nullptr && Holds(slot, head); action = action->next)
            {
                if (action->started)
                    action->Tick(*this, elapsed);
            }
        }
    }
    Leave();
}

void ActionStack::AbortAll()
{
    {
        Call call(calls);
        // The slot is emptied before its actions hear of it, so that an abort reaching this stack again does not
        // abort them twice; an abort that pushes a chain extends the walk.
        for (int32_t i = 0; i < chains.GetCount(); ++i)
        {
            Action* head = chains[i];
            if (head == nullptr)
                continue;
            chains[i] = nullptr;
            {
                Call actionCall(actionCalls);
                for (Action* action = head; action != nullptr; action = action->next)
                    action->Abort();
            }
            Release(head);
        }
        // Top keeps its value until the walk is over: a chain pushed from an Abort lands above the
        // old top, where the walk still reaches it.
        top = Empty;
        Action* dropped = completion;
        completion = nullptr;
        Release(dropped);
    }
    Leave();
}

void ActionStack::AbortIfReferencing(const ComponentEntity* entity)
{
    {
        Call call(calls);
        // Keeps the chains alive after AbortAll until References and the loop are done with them;
        // the Leave below deletes them.
        Call actionCall(actionCalls);
        for (int32_t i = 0; i < chains.GetCount(); ++i)
        {
            if (chains[i] != nullptr && chains[i]->References(entity))
            {
                AbortAll();
                break;
            }
        }
    }
    Leave();
}

void ActionStack::SetCompletion(Action* head)
{
    {
        Call call(calls);
        Action* old = completion;
        completion = head;
        // Setting the same chain again must not release it, since it is still in use.
        if (old != head)
            Release(old);
    }
    Leave();
}

void ActionStack::RunCompletion()
{
    {
        Call call(calls);
        Action* head = completion;
        completion = nullptr;
        {
            Call actionCall(actionCalls);
            for (Action* action = head; action != nullptr; action = action->next)
            {
                action->started = true;
                // ActionDone and ActionFailed both just end the walk here. The chain is neither
                // updated nor stopped, and a failure does not abort the stack.
                if (action->Start(*this) != ActionRunning)
                    break;
            }
        }
        Release(head);
    }
    Leave();
}

// Empties the stack for a read, without telling the actions by Abort or Stop.
void ActionStack::ReleaseAll()
{
    for (int32_t i = 0; i < chains.GetCount(); ++i)
    {
        Release(chains[i]);
        chains[i] = nullptr;
    }
    Release(completion);
    completion = nullptr;
    top = Empty;
}

void ActionStack::Persist(IO::Serializer& serializer)
{
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    if (reading)
        ReleaseAll();
    int32_t storedTop = top;
    serializer.Serialize(storedTop);
    int32_t count = chains.GetCount();
    // A reference takes at least its presence byte.
    if (!serializer.SerializeCount(count, 1, sizeof(Action*)))
        return;
    if (reading)
    {
        Action* const none = nullptr;
        // Shrinking to zero first makes the second call fill all slots with null, whatever the
        // array held before.
        chains.SetCount(0);
        chains.SetCount(count, none);
    }
    Object::InternalFactory* registry = Object::InternalFactory::Get();
    auto persistHead = [&](Action*& head) {
        Object::InternalPtr<Action> pointer(head);
        pointer.Serialize(serializer);
        if (!reading)
            return;
        head = pointer.Get();
        // An action named in two places (here or in another owner's) would be owned twice.
        if (head != nullptr && (registry == nullptr || !registry->ClaimReadObject(head)))
        {
            // The pointer is dropped so that this stack does not delete an action that it failed
            // to claim.
            head = nullptr;
            serializer.SetFailed();
        }
    };
    for (int32_t i = 0; i < count; ++i)
        persistHead(chains[i]);
    persistHead(completion);
    if (!reading)
        return;
    if (storedTop < Empty || storedTop >= count)
        serializer.SetFailed();
    // With 16 slots a stored top of -1 to 15 is accepted. After a failure the heads already read
    // stay in their slots, still owned, but top says empty.
    top = serializer.HasFailed() ? Empty : storedTop;
}

void ActionStack::PersistChainTails(IO::Serializer& serializer)
{
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    Object::InternalFactory* registry = Object::InternalFactory::Get();
    // One turn more than there are slots: the last one handles the completion chain.
    for (int32_t i = 0; i <= chains.GetCount() && !serializer.HasFailed(); ++i)
    {
        Action* head = i < chains.GetCount() ? chains[i] : completion;
        int32_t count = 0;
        // For a chain A, B, C this counts 2, and the loop below stores B and C. When reading, the
        // count found here is replaced by the stored one.
        for (const Action* action = head != nullptr ? head->next : nullptr; action != nullptr; action = action->next)
            ++count;
        // A reference takes at least its presence byte.
        if (!serializer.SerializeCount(count, 1, sizeof(Action*)) || (reading && head == nullptr && count > 0))
        {
            serializer.SetFailed();
            return;
        }
        Action* last = head;
        for (int32_t k = 0; k < count; ++k)
        {
            Object::InternalPtr<Action> pointer(reading ? static_cast<Action*>(nullptr) : last->next);
            pointer.Serialize(serializer);
            if (!reading)
            {
                last = last->next;
                continue;
            }
            // An action may stand in one place of one stack only: it is claimed like the heads.
            Action* action = pointer.Get();
            // A successor already set means that the action stands in a chain; linking it here
            // would join two chains or close a ring.
            if (action == nullptr || action->next != nullptr || registry == nullptr ||
                !registry->ClaimReadObject(action))
            {
                serializer.SetFailed();
                return;
            }
            last->next = action;
            last = action;
        }
    }
}
