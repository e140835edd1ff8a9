#pragma once

#include "entity/Description.h"
#include "system/Color.h"
#include "system/String.h"

#include <cstdint>

// The footprint of an entity kind on the tile map: the tile type its '#' cells take, the footprint text (see TileMap:
// rows of equal width, each followed by one separator; empty: every cell a '#' cell), when it is put on the map (as
// the entity enters the world, or when the ground under it has been cleared), whether it marks the tiles at all, and
// whether and in which colour it shows on the minimap's overlay. Its entities get a MapComponent.
//
// Body: one serializer block of version 0: u32 tile type, the footprint, bool occupy on add, bool no occupancy, bool
// show on minimap, the minimap colour. A tile type above MaxTileType fails the read.
class MapDescription : public Description
{
    REFLECTED_TYPE(MapDescription);

public:
    static constexpr int32_t FileVersion = 1;
    static constexpr uint32_t DefaultTileType = 2;
    static constexpr uint32_t MaxTileType = 11;
    static constexpr uint32_t DefaultMinimapColour = 0xff000000;

    // Tile type 2, no footprint text, placed on event 1, occupying, not on the minimap, opaque black.
    MapDescription();
    ~MapDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();
    uint32_t GetComponentType() const override;

    uint32_t tileType;
    System::String footprint;
    bool occupyOnAdd;
    bool noOccupancy;
    bool showOnMinimap;
    System::Color minimapColour;
};
