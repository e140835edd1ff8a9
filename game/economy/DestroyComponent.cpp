#include "economy/DestroyComponent.h"

#include "entity/ComponentDescription.h"
#include "entity/StateTable.h"
#include "io/Serializer.h"


REFLECTED_TYPE_DEFINE_NO_IN_PLACE(DestroyComponent, ControllerComponent);
REFLECTED_TYPE_DEFINE(DestroyDescription, Description);
STATE_TABLE_DEFINE(DestroyComponent);

namespace
{
    constexpr int32_t DestroyDescriptionBodyVersion = 0;
}

DestroyComponent::DestroyComponent() : state(StateOperating), damaged(false), damageTimer(), node(this) {}

DestroyComponent::~DestroyComponent() {}

int32_t DestroyComponent::RegisterStates()
{
    using Table = StateTable<DestroyComponent>;
    const auto change = &DestroyComponent::OnStateChange;
    const auto tick = &DestroyComponent::OnStateTick;
    const auto message = &DestroyComponent::OnStateMessage;
    Table::AddState(StateRemovalOrdered, change);
    Table::AddTransition(StateEmptying);
    Table::AddTransition(StateDamaged);
    Table::AddState(StateDamaged, change, nullptr, tick, change);
    Table::AddTransition(StateRuin);
    Table::AddMessageHandler(MessageRepair, message);
    Table::AddState(StateRuin);
    for (int32_t target : {StateClearing, StateBuilding, StateDismantling})
        Table::AddTransition(target);
    Table::AddMessageHandler(MessageRemove, message);
    Table::AddMessageHandler(MessageDestroy, message);
    Table::AddState(StateEmptying, change, nullptr, tick);
    Table::AddTransition(StateDismantling);
    Table::AddTransition(StateOperating);
    Table::AddMessageHandler(MessageRemove, message);
    Table::AddState(StateDismantling, change, nullptr, tick);
    for (int32_t target : {StateClearing, StateOperating, StateBuilding})
        Table::AddTransition(target);
    Table::AddMessageHandler(MessageRemove, message);
    return 1;
}

bool DestroyComponent::OnStateChange(StateMachine&)
{
    return false;
}

bool DestroyComponent::OnStateTick(StateMachine&, const System::Time&)
{
    return false;
}

bool DestroyComponent::OnStateMessage(StateMachine&, int32_t, int32_t)
{
    return false;
}

void DestroyComponent::Persist(IO::Stream& stream)
{
    ControllerComponent::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    serializer.Serialize(state);
    serializer.Serialize(damaged);
    serializer.Serialize(damageTimer);
    if (serializer.GetDirection() != IO::Stream::DirectionRead)
        return;
    const bool knownState = state == StateOperating || (state >= StateRemovalOrdered && state <= StateRuin);
    if (!knownState)
    {
        state = StateOperating;
        damageTimer = System::Time();
        serializer.SetFailed();
    }
}

bool DestroyComponent::IsBeingRemoved() const
{
    return state == StateRemovalOrdered || state == StateEmptying || state == StateDismantling;
}

bool DestroyComponent::BeginDamage(const System::Time& duration)
{
    if (IsDamaged() || IsBeingRemoved())
        return false;
    damaged = true;
    damageTimer = duration;
    state = StateDamaged;
    return true;
}

void DestroyComponent::SetRuined()
{
    if (state == StateDamaged)
        state = StateRuin;
}

DestroyDescription::DestroyDescription() : target(), damagedMaterialSet(1), ruinDecalVariant(1), lowestDamageStage(0)
{
}

DestroyDescription::~DestroyDescription() {}

bool DestroyDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, DestroyDescriptionBodyVersion);
    target.Serialize(serializer);
    serializer.Serialize(damagedMaterialSet);
    serializer.Serialize(ruinDecalVariant);
    serializer.Serialize(lowestDamageStage);
    return !serializer.HasFailed();
}

Object::External* DestroyDescription::Reconstruct()
{
    this->~DestroyDescription();
    return new (this) DestroyDescription();
}

void DestroyDescription::Destruct() { this->~DestroyDescription(); }

Object::External* DestroyDescription::Construct() { return new (this) DestroyDescription(); }

uint32_t DestroyDescription::GetComponentType() const { return DestroyComponent::TypeId(); }
