#pragma once

#include "citizen/Action.h"
#include "collection/Array.h"
#include "system/Time.h"

#include <cstdint>

namespace IO
{
    class Serializer;
}

class ComponentEntity;

// The chains of actions a character works through, owned by its CharacterComponent. Slot i holds the head of chain
// i, bottom to top; the top chain runs. A chain pushed on top covers the one below, whose started actions are
// stopped and which starts again from its first action when it is uncovered. A finished chain is removed and the one
// below continues in the same step; a failed action (ActionFailed) abandons the whole stack, every queued action
// getting Abort. The completion chain runs once (Start only) when the stack empties by finishing its work, and is
// dropped unrun when it is abandoned.
//
// Actions may call back into their own stack (push, abort, set a completion, even update it): chains finished or
// abandoned while an action of this stack is being called are deleted when the outermost stack call returns, and
// the completion chain is taken off the stack before it runs, so that one set while it runs is kept.
//
// Stored form (inside the owner's block): i32 top, i32 slot count, a reference per slot to its chain head (null for
// an empty slot), a reference to the completion chain's head; where the owner's block has them, the chains' tails
// follow (PersistChainTails).
class ActionStack
{
public:
    static constexpr int32_t Empty = -1;
    static constexpr int32_t FirstSlotCount = 16;

    // No slots, no completion chain, empty.
    ActionStack();
    // Deletes every chain and the completion chain without Abort or Stop.
    ~ActionStack();
    ActionStack(const ActionStack&) = delete;
    ActionStack& operator=(const ActionStack&) = delete;

    // Puts the chain on top, not started; the first push makes FirstSlotCount slots, a full array doubles. The
    // started actions of the covered chain are stopped. A null chain is not pushed. Returns the head.
    Action* Push(Action* head);
    // One simulation step; see the source for the order. Runs the completion chain when the stack ends empty.
    void Update(const System::Time& step);
    // The owner's periodic tick to the started actions of the top chain.
    void Tick(const System::Time& elapsed);
    // Abandons everything: Abort on every action of every slot (above top too), then the completion chain is dropped
    // unrun. No Stop.
    void AbortAll();
    // AbortAll when a chain head names the entity; the actions behind the heads and the completion chain are not
    // asked.
    void AbortIfReferencing(const ComponentEntity* entity);
    // Replaces the completion chain (null clears it); the old one is deleted unrun.
    void SetCompletion(Action* head);
    // Starts the completion chain's actions in order up to the first that does not answer ActionRunning, then
    // deletes it.
    void RunCompletion();
    // Writes or reads the stack. A slot count the bytes left cannot hold, a top outside Empty .. count - 1, a
    // reference that is not an Action or an action that another place of the save holds already (this stack's or
    // another owner's: each action read is claimed, Object::InternalFactory::ClaimReadObject) fails the serializer;
    // the stack then keeps what it read, empty.
    void Persist(IO::Serializer& serializer);
    // Writes or reads, after Persist, the actions behind each chain head (the slots in order, then the completion
    // chain): i32 count and a reference per action, in chain order. A count the bytes left cannot hold, actions behind
    // an empty slot, a null reference or an action that stands in a chain or another place of the save already
    // (claimed, as the heads are) fails the serializer; the chains keep what was linked before.
    void PersistChainTails(IO::Serializer& serializer);

    bool IsEmpty() const { return top == Empty; }
    int32_t GetTop() const { return top; }
    int32_t GetSlotCount() const { return chains.GetCount(); }
    // The head of the slot's chain, null for an empty slot or one outside the array.
    Action* GetChain(int32_t slot) const;
    Action* GetCompletion() const { return completion; }
    // Whether the action is a chain head or the completion chain's head of this stack.
    bool HoldsHead(const Action* action) const;
    // Whether the action stands anywhere in one of the chains or the completion chain.
    bool HoldsAction(const Action* action) const;
    // Whether the test answers true for every action of the chains, slot by slot from each head, then of the
    // completion chain; it is given the action and whether the action leads a chain in a slot (where
    // AbortIfReferencing asks it).
    template <typename Test>
    bool EveryAction(Test test) const
    {
        for (int32_t i = 0; i <= chains.GetCount(); ++i)
        {
            const Action* head = i < chains.GetCount() ? chains[i] : completion;
            for (const Action* action = head; action != nullptr; action = action->next)
            {
                if (!test(action, action == head && i < chains.GetCount()))
                    return false;
            }
        }
        return true;
    }

private:
    // Counts an action call in progress, so that chains removed meanwhile are kept until the outermost stack call
    // returns.
    class Call;

    ActionResult StartChain(int32_t slot, Action* head);
    ActionResult UpdateChain(int32_t slot, Action* head, const System::Time& step);
    void StopChain(Action* head);
    bool Holds(int32_t slot, const Action* head) const;
    // Deletes the chain now, or when the outermost call returns while an action is being called.
    void Release(Action* head);
    void ReleaseAll();
    void Leave();

    Collection::Array<Action*> chains;  // owned
    Action* completion;                 // owned
    int32_t top;
    int32_t calls;                      // stack calls in progress
    int32_t actionCalls;                // action calls in progress
    Collection::Array<Action*> released;  // chains to delete when the outermost call returns
};
