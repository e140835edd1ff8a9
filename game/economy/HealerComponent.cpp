/*
 * Keeps the town's list of healers in step with the building's state: entering operating adds this
 * controller, and both removal ordered and leaving the world take it out. The two removal paths
 * can both run for one healer.
 */
#include "economy/HealerComponent.h"

#include "economy/OperatingStates.h"
#include "io/Serializer.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(HealerComponent, ControllerComponent);
REFLECTED_TYPE_DEFINE(HealerDescription, Description);
STATE_TABLE_DEFINE(HealerComponent);

HealerComponent::HealerComponent() : node(this)
{
    ChangeFlags(Flags, ~Flags);
}

HealerComponent::~HealerComponent() {}

int32_t HealerComponent::RegisterStates()
{
    using Table = StateTable<HealerComponent>;
    Table::AddState(OperatingStates::Operating, &HealerComponent::OnEnterOperating);
    // AddTransition names no source state, so the targets belong to the state added just before;
    // keep each loop directly behind its AddState.
    for (int32_t target : OperatingNext)
        Table::AddTransition(target);
    Table::AddState(OperatingStates::RemovalOrdered, &HealerComponent::OnEnterRemovalOrdered);
    for (int32_t target : OperatingStates::Later)
        Table::AddTransition(target);
    return 1;
}

bool HealerComponent::OnEnterOperating(StateMachine&)
{
    OperatingStates::TellTown<Component>(&TownManager::AddHealer, this);
    return false;
}

bool HealerComponent::OnEnterRemovalOrdered(StateMachine&)
{
    OperatingStates::TellTown<Component>(&TownManager::RemoveHealer, this);
    return false;
}

void HealerComponent::RemoveFromWorld()
{
    OperatingStates::TellTown<Component>(&TownManager::RemoveHealer, this);
}

void HealerComponent::Persist(IO::Stream& stream)
{
    ControllerComponent::Persist(stream);
    // Nothing is stored in the block, yet opening it keeps its place and version in the stream.
    IO::Serializer serializer(stream, BlockVersion);
}
