/*
 * Keeps the town's wells in step with the building: entering operation adds the component through
 * TownManager, and entering removal or leaving the world takes it out.
 */
#include "economy/WellComponent.h"

#include "economy/OperatingStates.h"
#include "io/Serializer.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(WellComponent, ControllerComponent);
REFLECTED_TYPE_DEFINE(WellDescription, Description);
STATE_TABLE_DEFINE(WellComponent);

WellComponent::WellComponent() : node(this)
{
    ChangeFlags(Flags, ~Flags);
}

WellComponent::~WellComponent() {}

int32_t WellComponent::RegisterStates()
{
    OperatingStates::Declare<WellComponent>(&WellComponent::OnEnterOperating, nullptr,
                                            &WellComponent::OnEnterRemovalOrdered);
    return 1;
}

bool WellComponent::OnEnterOperating(StateMachine&)
{
    OperatingStates::TellTown<Component>(&TownManager::AddWell, this);
    return false;
}

bool WellComponent::OnEnterRemovalOrdered(StateMachine&)
{
    OperatingStates::TellTown<Component>(&TownManager::RemoveWell, this);
    return false;
}

void WellComponent::RemoveFromWorld()
{
    // Covers a well that leaves without passing through state 3; after an ordered removal this is
    // a second RemoveWell for the same component.
    OperatingStates::TellTown<Component>(&TownManager::RemoveWell, this);
}

void WellComponent::Persist(IO::Stream& stream)
{
    ControllerComponent::Persist(stream);
    // Constructing the serializer is what handles the empty block, so the unused variable has to
    // stay.
    IO::Serializer serializer(stream, BlockVersion);
}
