/*
 * Holds the settings by which MapComponent marks the tile map and the minimap, and streams them in
 * one fixed field order shared by reading and writing, so reordering the calls changes the stored
 * form.
 */
#include "entity/MapDescription.h"

#include "entity/MapComponent.h"
#include "io/Serializer.h"

REFLECTED_TYPE_DEFINE(MapDescription, Description);

namespace
{
    constexpr int32_t MapDescriptionBodyVersion = 0;
}

MapDescription::MapDescription()
    : tileType(DefaultTileType), footprint(), occupyOnAdd(false), noOccupancy(false), showOnMinimap(false),
      minimapColour(DefaultMinimapColour)
{
}

MapDescription::~MapDescription() {}

bool MapDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, MapDescriptionBodyVersion);
    serializer.Serialize(tileType);
    serializer.Serialize(footprint);
    serializer.Serialize(occupyOnAdd);
    serializer.Serialize(noOccupancy);
    serializer.Serialize(showOnMinimap);
    serializer.Serialize(minimapColour);
    // Tested in both directions, so a tile type of 12 makes a write report failure too; 11 still
    // passes.
    if (tileType > MaxTileType)
        serializer.SetFailed();
    return !serializer.HasFailed();
}

Object::External* MapDescription::Reconstruct()
{
    // Puts every field back to its default at the same address, so pointers to the object keep
    // their value.
    this->~MapDescription();
    return new (this) MapDescription();
}

void MapDescription::Destruct()
{
    this->~MapDescription();
}

Object::External* MapDescription::Construct()
{
    return new (this) MapDescription();
}

uint32_t MapDescription::GetComponentType() const
{
    return MapComponent::TypeId();
}
