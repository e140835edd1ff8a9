#include "economy/TradeComponent.h"

#include "entity/StateTable.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(TradeComponent, ControllerComponent);
STATE_TABLE_DEFINE(TradeComponent);

TradeComponent::TradeComponent() : node(this) {}

TradeComponent::~TradeComponent() {}

namespace
{
    // The trade post's states and the messages they answer.
    constexpr int32_t TradeClosed = 3;
    constexpr int32_t TradeArriving = 18;
    constexpr int32_t TradeDocked = 19;
    constexpr int32_t TradeArrivingMessages[] = {9, 11};
    constexpr int32_t TradeDockedMessage = 10;
}

int32_t TradeComponent::RegisterStates()
{
    using Table = StateTable<TradeComponent>;
    Table::AddState(InitialState, &TradeComponent::OnStateChange, nullptr, &TradeComponent::OnStateTick);
    Table::AddTransition(TradeClosed, &TradeComponent::OnLeave);
    Table::AddTransition(TradeArriving);
    Table::AddState(TradeArriving, &TradeComponent::OnStateChange);
    Table::AddTransition(TradeClosed, &TradeComponent::OnLeave);
    Table::AddTransition(TradeDocked);
    Table::AddTransition(InitialState);
    for (int32_t message : TradeArrivingMessages)
        Table::AddMessageHandler(message, &TradeComponent::OnMessage);
    Table::AddState(TradeDocked, &TradeComponent::OnStateChange, nullptr, &TradeComponent::OnStateTick,
                    &TradeComponent::OnStateChange);
    Table::AddTransition(TradeClosed, &TradeComponent::OnLeave);
    Table::AddTransition(InitialState);
    Table::AddMessageHandler(TradeDockedMessage, &TradeComponent::OnMessage);
    return 1;
}

bool TradeComponent::OnStateChange(StateMachine&)
{
    return false;
}

bool TradeComponent::OnStateTick(StateMachine&, const System::Time&)
{
    return false;
}

void TradeComponent::OnLeave(StateMachine&, int32_t, int32_t) {}

bool TradeComponent::OnMessage(StateMachine&, int32_t, int32_t)
{
    return false;
}
