#pragma once

#include "entity/ControllerComponent.h"
#include "entity/FieldlessDescription.h"
#include "entity/StateDispatch.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace Math
{
    class Vector3;
}

class StateMachine;

// The controller of a market stall: while the stall operates its entity is one of the town's market locations,
// where citizens fetch goods from the stall's StorageComponent, and it measures the way to the stall. The market's
// vendors and their work come with the markets.
//
// Stored form: the controller's part, then one empty serializer block of version 0.
class MarketLocationComponent : public ControllerComponent
{
    REFLECTED_TYPE(MarketLocationComponent);

public:
    static constexpr uint32_t Flags = FlagInitialize | FlagRemoveFromWorld;
    static constexpr int32_t BlockVersion = 0;
    static constexpr int32_t InitialState = 2;
    // GetTravelDistance's answer for a stall that cannot be reached.
    static constexpr int32_t Unreachable = -1;

    MarketLocationComponent();
    ~MarketLocationComponent() override;

    void Persist(IO::Stream& stream) override;
    // The entity leaves the town's market locations.
    void RemoveFromWorld() override;
    int32_t GetInitialState() const override { return InitialState; }
    StateDispatch<>* GetStateDispatch() override { return &node; }
    // Operating (2, to 3) registers the entity with the town, removal ordered (3, to 6, 4 and 5) unregisters it;
    // both leave the state to the entity's other controllers as well.
    static int32_t RegisterStates();

    // One of the stall's use points, drawn with the running game's generator, goes to point; the distance from the
    // tile to the point's tile when a walk reaches it (TileMap::GetReachableDistance), else Unreachable.
    // Unreachable, with nothing drawn and point untouched, for a stall without use points, without a running tile map
    // or from a tile off the map.
    int32_t GetTravelDistance(int32_t from, Math::Vector3& point) const;

private:
    bool OnEnterOperating(StateMachine& machine);
    bool OnEnterRemovalOrdered(StateMachine& machine);

    StateDispatch<MarketLocationComponent> node;
};

// The description of a market stall's kind: no values. Its entities get a MarketLocationComponent.
class MarketLocationDescription : public FieldlessDescription<MarketLocationDescription, MarketLocationComponent, 1>
{
    REFLECTED_TYPE(MarketLocationDescription);
};
