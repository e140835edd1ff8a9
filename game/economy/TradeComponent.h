#pragma once

#include "entity/ControllerComponent.h"

#include <cstdint>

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
    static int32_t RegisterStates();

private:
    StateDispatch<TradeComponent> node;
};
