#pragma once

#include "citizen/Action.h"

#include <cstdint>

// Ends the road work on one tile at once: at Start the tile map finishes the tile's road with the road state and
// tile type, or, with the tile type CancelType, cancels the planned road.
//
// Stored form: the Action block, then one serializer block of version 0: i32 tile, u8 road state, i32 tile type.
class CompleteRoad : public Action
{
    REFLECTED_TYPE(CompleteRoad);

public:
    static constexpr int32_t BlockVersion = 0;
    // The tile type that cancels the plan instead of finishing the road.
    static constexpr int32_t CancelType = 2;

    // Tile 0, type 0, state 0.
    CompleteRoad();
    CompleteRoad(int32_t tileType, int32_t tile, uint8_t roadState);
    ~CompleteRoad() override;

    void Persist(IO::Stream& stream) override;
    ActionResult Start(ActionStack& stack) override;

    int32_t tile;
    int32_t tileType;
    uint8_t roadState;
};
