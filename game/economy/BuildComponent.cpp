#include "economy/BuildComponent.h"

#include "entity/StateTable.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(BuildComponent, ControllerComponent);
STATE_TABLE_DEFINE(BuildComponent);

BuildComponent::BuildComponent() : node(this) {}

BuildComponent::~BuildComponent() {}

int32_t BuildComponent::RegisterStates()
{
    using Table = StateTable<BuildComponent>;
    const auto change = &BuildComponent::OnStateChange;
    const auto tick = &BuildComponent::OnStateTick;
    Table::AddState(StatePlanned, change, nullptr, tick);
    Table::AddTransition(StateBuilding);
    Table::AddTransition(StateRemovalOrdered);
    Table::AddState(StateBuilding, change, nullptr, tick, change);
    Table::AddTransition(StateOperating, &BuildComponent::OnFinished);
    Table::AddTransition(StateRemovalOrdered);
    Table::AddState(StateOperating);
    Table::AddTransition(StateRemovalOrdered);
    return 1;
}

bool BuildComponent::OnStateChange(StateMachine&)
{
    return false;
}

bool BuildComponent::OnStateTick(StateMachine&, const System::Time&)
{
    return false;
}

void BuildComponent::OnFinished(StateMachine&, int32_t, int32_t) {}
