#pragma once

#include "entity/Component.h"
#include "math/Vector3.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

class MapDescription;

// An entity's footprint on the tile map: the rectangle it covers in tiles (already rotated) and its rotation. Placed,
// it occupies the rectangle's tiles with the description's footprint (TileMap::SetOccupant, which destroys any other
// entity standing there) and paints the rectangle on the minimap's overlay when the description asks for it. The
// placement tools set the rectangle before the entity enters the world; a rectangle of -1 values is not placed and
// never reaches the map or the minimap.
//
// OnMapFlag is set while the footprint marks the tiles; a state bit, saved with the word, so that a restored
// component is not placed twice (the tiles themselves are saved by the tile map).
//
// Stored form: the component's record, then one serializer block of version 0: i16 x, y, width, height, i32
// rotation. A rectangle that is neither all -1 nor at x, y of at least 0 with a width and height of at least 1 fails
// the read.
class MapComponent : public Component
{
    REFLECTED_TYPE(MapComponent);

public:
    static constexpr uint32_t Flags = FlagAddToWorld | FlagRemoveFromWorld;
    static constexpr uint32_t OnMapFlag = 0x100000;
    static constexpr int16_t Unplaced = -1;
    // The entity event that puts the footprint on the map: the ground under it has been cleared.
    static constexpr int32_t GroundClearedEvent = 1;
    // The overlay's colour where nothing is painted.
    static constexpr uint32_t NoMinimapColour = 0;

    // Not placed (every field -1), rotation 0; the word Flags.
    MapComponent();
    ~MapComponent() override;

    void Persist(IO::Stream& stream) override;
    // PlaceOnMap when the description occupies on add.
    void AddToWorld() override;
    // The minimap's overlay cleared under the rectangle when the description shows it (placed or not), then
    // RemoveFromMap.
    void RemoveFromWorld() override;
    // PlaceOnMap on GroundClearedEvent; other events are ignored.
    void OnEntityEvent(int32_t event) override;

    // Stores the rectangle and the rotation; 360 is added to a negative rotation until it is not (360 and more
    // stay as they are).
    void SetRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t rotation);
    void GetRect(int32_t& rectX, int32_t& rectY, int32_t& rectWidth, int32_t& rectHeight) const;
    void GetRect(int32_t& rectX, int32_t& rectY, int32_t& rectWidth, int32_t& rectHeight,
                 int32_t& rectRotation) const;
    void GetPosition(int32_t& rectX, int32_t& rectY) const;
    void GetSize(int32_t& rectWidth, int32_t& rectHeight) const;
    int32_t GetRotation() const { return rotation; }
    int32_t GetArea() const { return width * height; }
    // (x + width / 2, y + height / 2), the halves rounded down.
    void GetCenter(int32_t& centerX, int32_t& centerY) const;
    // The tile of GetCenter on the running game's tile map (its size 0 without one).
    int32_t GetCenterTileIndex() const;
    // The centre of the footprint's centre tile on the ground of the running game's tile map (the terrain, or a
    // walkable mesh above it); at height 0 without a tile map.
    Math::Vector3 GetCenterGroundPosition() const;
    // Whether a rectangle has been set: a width and a height of at least 1.
    bool IsPlaced() const { return width >= 1 && height >= 1; }
    bool IsOnMap() const { return (GetFlags() & OnMapFlag) != 0; }

    // Nothing while on the map or not placed. The rectangle painted on the minimap when the description shows it
    // (on every call); unless the description says no occupancy, the footprint put on the tile map and OnMapFlag set.
    void PlaceOnMap();
    // Nothing while off the map; otherwise the footprint taken off the tile map and OnMapFlag cleared.
    void RemoveFromMap();

    // The component's description when it is a MapDescription, else null.
    MapDescription* GetMapDescription() const;

    int16_t x;
    int16_t y;
    int16_t width;
    int16_t height;
    int32_t rotation;
};
