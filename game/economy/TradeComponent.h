#pragma once

#include "entity/ControllerComponent.h"

#include <cstdint>

namespace System
{
    class Time;
}

class StateMachine;

// The trade post's controller. So far only its presence counts: an animal may keep its home on a tile that a trade
// post's entity blocks. Traders, offers and their states come with trade.
//
// Stored form: the controller's part.
class TradeComponent : public ControllerComponent
{
    REFLECTED_TYPE(TradeComponent);

public:
    // The state a trade post starts in.
    static constexpr int32_t InitialState = 2;

    TradeComponent();
    ~TradeComponent() override;

    int32_t GetInitialState() const override { return InitialState; }
    StateDispatch<>* GetStateDispatch() override { return &node; }
    // The trade post's states: 2 (enter, tick) to 3 (with a callback) and 18; 18 (enter) to 3 (with a callback), 19
    // and 2, answering messages 9 and 11; 19 (enter, tick, exit) to 3 (with a callback) and 2, answering message 10.
    // Their work comes with trade: so far each callback leaves the state and the messages to the entity's other
    // controllers.
    static int32_t RegisterStates();

private:
    bool OnStateChange(StateMachine& machine);
    bool OnStateTick(StateMachine& machine, const System::Time& elapsed);
    void OnLeave(StateMachine& machine, int32_t index, int32_t position);
    bool OnMessage(StateMachine& machine, int32_t position, int32_t message);

    StateDispatch<TradeComponent> node;
};
