/*
 * Keeps the tile rectangle an entity covers and mirrors it to two places: occupancy on the tile
 * map and colour on the minimap. SetRect has to come first, since PlaceOnMap ignores an unplaced
 * rectangle; then AddToWorld, if the description asks for it, or the ground-cleared event leads to
 * PlaceOnMap. OnMapFlag records the occupancy alone, so RemoveFromMap undoes that part and
 * RemoveFromWorld wipes the paint separately. The tile map gets the rectangle and rotation again
 * when the footprint is cleared, so both have to stay unchanged while the flag is set.
 */
#include "entity/MapComponent.h"

#include "entity/MapDescription.h"
#include "entity/RunningGame.h"
#include "io/Serializer.h"
#include "world/minimap/Minimap.h"
#include "world/tilemap/TileMap.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(MapComponent, Component);

namespace
{
    constexpr int32_t MapComponentBlockVersion = 0;
    constexpr int32_t MapFullTurn = 360;
}

MapComponent::MapComponent() : x(Unplaced), y(Unplaced), width(Unplaced), height(Unplaced), rotation(0)
{
    ChangeFlags(Flags, ~Flags);
}

MapComponent::~MapComponent() {}

MapDescription* MapComponent::GetMapDescription() const
{
    return Object::ExternalPtr<MapDescription>::Cast(description);
}

void MapComponent::SetRect(int32_t rectX, int32_t rectY, int32_t rectWidth, int32_t rectHeight, int32_t rectRotation)
{
    x = static_cast<int16_t>(rectX);
    y = static_cast<int16_t>(rectY);
    width = static_cast<int16_t>(rectWidth);
    height = static_cast<int16_t>(rectHeight);
    // -90 becomes 270 and -450 goes through -90 to 270, while 450 is stored as 450.
    while (rectRotation < 0)
        rectRotation += MapFullTurn;
    rotation = rectRotation;
}

void MapComponent::GetRect(int32_t& rectX, int32_t& rectY, int32_t& rectWidth, int32_t& rectHeight) const
{
    rectX = x;
    rectY = y;
    rectWidth = width;
    rectHeight = height;
}

void MapComponent::GetRect(int32_t& rectX, int32_t& rectY, int32_t& rectWidth, int32_t& rectHeight,
                           int32_t& rectRotation) const
{
    GetRect(rectX, rectY, rectWidth, rectHeight);
    rectRotation = rotation;
}

void MapComponent::GetPosition(int32_t& rectX, int32_t& rectY) const
{
    rectX = x;
    rectY = y;
}

void MapComponent::GetSize(int32_t& rectWidth, int32_t& rectHeight) const
{
    rectWidth = width;
    rectHeight = height;
}

void MapComponent::GetCenter(int32_t& centerX, int32_t& centerY) const
{
    // At x 10 a width of 3 gives 11, the middle tile; a width of 4 gives 12, the higher of the two
    // middle tiles.
    centerX = x + (width >> 1);
    centerY = y + (height >> 1);
}

int32_t MapComponent::GetCenterTileIndex() const
{
    const TileMap* map = RunningGame::GetTileMap();
    int32_t centerX = 0;
    int32_t centerY = 0;
    GetCenter(centerX, centerY);
    // Rows follow one another in the index: on a map of size 128 the centre (11, 5) gives 5 * 128
    // + 11 = 651.
    return centerY * (map != nullptr ? map->GetSize() : 0) + centerX;
}

Math::Vector3 MapComponent::GetCenterGroundPosition() const
{
    const TileMap* map = RunningGame::GetTileMap();
    int32_t column = 0;
    int32_t row = 0;
    GetCenter(column, row);
    // Turns tile indices into coordinates around the map's middle, one unit to a tile, aimed at
    // the tile's centre. With size 128 half is 63.5, so column 0 becomes -63.5 and column 64
    // becomes 0.5.
    const float half = static_cast<float>(map != nullptr ? map->GetSize() / 2 : 0) - 0.5f;
    const Math::Vector3 centre(static_cast<float>(column) - half, static_cast<float>(row) - half, 0.0f);
    return map != nullptr ? map->GetGroundPosition(centre, false, nullptr) : centre;
}

void MapComponent::PlaceOnMap()
{
    const MapDescription* map = GetMapDescription();
    if (IsOnMap() || !IsPlaced() || map == nullptr)
        return;
    if (map->showOnMinimap)
    {
        if (Minimap* minimap = RunningGame::GetMinimap())
            minimap->FillRect(map->minimapColour, x, y, width, height);
    }
    TileMap* tiles = RunningGame::GetTileMap();
    // The paint is already done here, but OnMapFlag stays clear, so RemoveFromMap will have
    // nothing to undo for such a component.
    if (map->noOccupancy || tiles == nullptr)
        return;
    tiles->SetOccupant(entity, static_cast<int32_t>(map->tileType), x, y, width, height, map->footprint, rotation);
    ChangeFlags(OnMapFlag, 0);
}

void MapComponent::RemoveFromMap()
{
    if (!IsOnMap())
        return;
    const MapDescription* map = GetMapDescription();
    TileMap* tiles = RunningGame::GetTileMap();
    if (tiles != nullptr)
        tiles->ClearOccupant(entity, x, y, width, height, map != nullptr ? map->footprint : System::String(),
                             rotation);
    // Cleared even when there is no tile map, so that PlaceOnMap can work again later.
    ChangeFlags(0, OnMapFlag);
}

void MapComponent::AddToWorld()
{
    const MapDescription* map = GetMapDescription();
    if (map != nullptr && map->occupyOnAdd)
        PlaceOnMap();
}

void MapComponent::RemoveFromWorld()
{
    const MapDescription* map = GetMapDescription();
    // Tests the rectangle rather than OnMapFlag, because a kind without occupancy is painted
    // without the flag being set.
    if (map != nullptr && map->showOnMinimap && IsPlaced())
    {
        if (Minimap* minimap = RunningGame::GetMinimap())
            minimap->FillRect(NoMinimapColour, x, y, width, height);
    }
    RemoveFromMap();
}

void MapComponent::OnEntityEvent(int32_t event)
{
    // A component already on the map is not marked twice, as PlaceOnMap returns while OnMapFlag is
    // set.
    if (event == GroundClearedEvent)
        PlaceOnMap();
}

void MapComponent::Persist(IO::Stream& stream)
{
    Component::Persist(stream);
    IO::Serializer serializer(stream, MapComponentBlockVersion);
    // The rectangle goes through a local copy so that rejected values do not reach the fields;
    // when writing, the copy just carries them out. The rotation has no range check and is read
    // straight into its field.
    int16_t rect[4] = {x, y, width, height};
    for (int16_t& value : rect)
        serializer.Serialize(value);
    serializer.Serialize(rotation);
    if (serializer.GetDirection() != IO::Stream::DirectionRead || serializer.HasFailed())
        return;
    // All four values must be -1 to count as unplaced: {5, 7, 3, 2} is accepted, while {5, 7, 0,
    // 2} and {-1, -1, 3, 2} fail the read.
    const bool unplaced = rect[0] == Unplaced && rect[1] == Unplaced && rect[2] == Unplaced && rect[3] == Unplaced;
    if (!unplaced && (rect[0] < 0 || rect[1] < 0 || rect[2] < 1 || rect[3] < 1))
    {
        serializer.SetFailed();
        return;
    }
    x = rect[0];
    y = rect[1];
    width = rect[2];
    height = rect[3];
}
