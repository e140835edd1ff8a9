#include "economy/TradeComponent.h"

#include "entity/StateTable.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(TradeComponent, ControllerComponent);
STATE_TABLE_DEFINE(TradeComponent);

TradeComponent::TradeComponent() : node(this) {}

TradeComponent::~TradeComponent() {}

int32_t TradeComponent::RegisterStates()
{
    StateTable<TradeComponent>::AddState(InitialState);
    return 1;
}
