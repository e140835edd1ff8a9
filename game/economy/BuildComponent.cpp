#include "economy/BuildComponent.h"

#include "entity/StateTable.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(BuildComponent, ControllerComponent);
STATE_TABLE_DEFINE(BuildComponent);

BuildComponent::BuildComponent() : node(this) {}

BuildComponent::~BuildComponent() {}

int32_t BuildComponent::RegisterStates()
{
    return 1;
}
