/*
 * Connects one entity's state machine to the component life cycle. Initialize links the
 * controllers' nodes and leaves a state pending, AddToWorld enters it, and Update and Tick then
 * drive the same machine with different walks. Loading restores only the four small numbers, so
 * AfterLoad must relink the chain before the machine can be processed. The description at the end
 * builds and destroys itself in storage it does not allocate or free.
 */
#include "entity/StateMachineComponent.h"

#include "entity/ComponentEntity.h"
#include "entity/ControllerComponent.h"
#include "io/Serializer.h"
#include "system/Time.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(StateMachineComponent, Component);
REFLECTED_TYPE_DEFINE(StateMachineDescription, Description);
STATE_TABLE_DEFINE(StateMachineComponent);

namespace
{
    constexpr int32_t MachineBlockVersion = 0;
    constexpr int32_t DescriptionBodyVersion = 0;
}

// The machine keeps the address of rootNode, a member of the same component, so both share one
// lifetime.
StateMachineComponent::StateMachineComponent() : rootNode(this), machine(&rootNode)
{
    ChangeFlags(Flags, ~Flags);
}

StateMachineComponent::~StateMachineComponent() {}

int32_t StateMachineComponent::RegisterStates()
{
    // Every fallback to RootState relies on this declaration, since the root node belongs to each
    // chain.
    StateTable<StateMachineComponent>::AddState(StateMachine::RootState);
    return 1;
}

StateMachine* StateMachineComponent::MachineOf(ComponentEntity* entity)
{
    StateMachineComponent* states = entity != nullptr ? entity->GetComponent<StateMachineComponent>() : nullptr;
    return states != nullptr ? &states->machine : nullptr;
}

int32_t StateMachineComponent::BuildChain()
{
    rootNode.outer = nullptr;
    rootNode.inner = nullptr;
    // With controllers A then B the links become root, A, B from outer to inner. Each pass resets
    // the node's own links, so building again after a load leaves no old ones behind.
    StateDispatch<>* previous = &rootNode;
    int32_t initial = StateMachine::RootState;
    bool first = true;
    const int32_t count = entity != nullptr ? entity->GetComponents().GetCount() : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        Component* component = entity->GetComponents()[i];
        if (!component->IsDerivedFrom(ControllerComponent::TypeId()))
            continue;
        ControllerComponent* controller = static_cast<ControllerComponent*>(component);
        if (first)
        {
            initial = controller->GetInitialState();
            first = false;
        }
        StateDispatch<>* node = controller->GetStateDispatch();
        node->outer = previous;
        node->inner = nullptr;
        previous->inner = node;
        previous = node;
    }
    // IsDeclared searches from machine.node, so the node must be set, and the chain linked, before
    // the check.
    machine.node = &rootNode;
    return machine.IsDeclared(initial) ? initial : StateMachine::RootState;
}

void StateMachineComponent::Initialize()
{
    machine.pendingState = static_cast<int8_t>(BuildChain());
}

void StateMachineComponent::AddToWorld()
{
    machine.ApplyPending();
}

void StateMachineComponent::Update(const System::Time& step)
{
    machine.Process(step, false, true);
}

void StateMachineComponent::Tick(const System::Time& elapsed)
{
    machine.Process(elapsed, true, true);
}

void StateMachineComponent::AfterLoad()
{
    const int32_t initial = BuildChain();
    if (machine.currentState < 0)
    {
        // No state was entered before the save; the loaded pending state stays and is entered at
        // the next processing.
        machine.stateIndex = -1;
        return;
    }
    StateDispatch<>* found = nullptr;
    int32_t index = -1;
    if (machine.Locate(machine.currentState, found, index))
    {
        // The saved index is replaced by the one just found, as the state may now have another
        // place in its table.
        machine.node = found;
        machine.stateIndex = static_cast<int8_t>(index);
        return;
    }
    // The saved state is not one this entity's controllers declare: the machine starts over.
    machine.currentState = StateMachine::NoState;
    machine.stateIndex = -1;
    // Replaces the loaded pending change too, whose transition position belonged to the dropped
    // state.
    machine.pendingState = static_cast<int8_t>(initial);
    machine.pendingTransition = -1;
}

void StateMachineComponent::Persist(IO::Stream& stream)
{
    Component::Persist(stream);
    IO::Serializer serializer(stream, MachineBlockVersion);
    serializer.Serialize(machine.currentState);
    serializer.Serialize(machine.stateIndex);
    serializer.Serialize(machine.pendingState);
    serializer.Serialize(machine.pendingTransition);
}

StateMachineDescription::~StateMachineDescription() {}

bool StateMachineDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, DescriptionBodyVersion);
    return !serializer.HasFailed();
}

Object::External* StateMachineDescription::Reconstruct()
{
    // Ends the old object and builds a new one at the same address; the storage is kept.
    this->~StateMachineDescription();
    return new (this) StateMachineDescription();
}

void StateMachineDescription::Destruct()
{
    this->~StateMachineDescription();
}

Object::External* StateMachineDescription::Construct()
{
    // Runs no destructor first, so the storage must not hold a live description.
    return new (this) StateMachineDescription();
}

uint32_t StateMachineDescription::GetComponentType() const
{
    return StateMachineComponent::TypeId();
}
