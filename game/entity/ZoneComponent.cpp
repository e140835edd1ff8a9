/*
 * Ties an entity's presence in the world to two shared records, the tile map's blocking and the
 * town's list of buildings. AddToWorld makes both entries and RemoveFromWorld takes both back, so
 * the two calls have to come in pairs. Persist stores no fields of its own, but reading an old
 * block makes the town entry. Each step is skipped when the map or the town it needs is absent.
 */
#include "entity/ZoneComponent.h"

#include "economy/TownManager.h"
#include "entity/ComponentEntity.h"
#include "entity/MapComponent.h"
#include "entity/MapDescription.h"
#include "entity/RunningGame.h"
#include "io/Serializer.h"
#include "world/tilemap/TileMap.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(ZoneComponent, Component);
REFLECTED_TYPE_DEFINE(ZoneDescription, Description);

namespace
{
    constexpr int32_t ZoneDescriptionBodyVersion = 0;
}

ZoneComponent::ZoneComponent()
{
    ChangeFlags(Flags, ~Flags);
}

ZoneComponent::~ZoneComponent() {}

void ZoneComponent::SetBlocking(bool blocking)
{
    const MapComponent* map = entity != nullptr ? entity->GetComponent<MapComponent>() : nullptr;
    TileMap* tiles = RunningGame::GetTileMap();
    if (map == nullptr || tiles == nullptr)
        return;
    const MapDescription* footprint = map->GetMapDescription();
    // Blocking and unblocking differ only in the first argument, the entity or null. The
    // rectangle, footprint and rotation are read afresh at each call, so they must be the same at
    // removal as they were at adding, or other tiles would be cleared than were blocked.
    tiles->SetBlocking(blocking ? entity : nullptr, map->x, map->y, map->width, map->height,
                       footprint != nullptr ? footprint->footprint : System::String(), map->rotation);
}

void ZoneComponent::AddToWorld()
{
    SetBlocking(true);
    if (TownManager* town = RunningGame::GetTownManager())
        town->AddBuilding(entity);
}

void ZoneComponent::RemoveFromWorld()
{
    SetBlocking(false);
    if (TownManager* town = RunningGame::GetTownManager())
        town->RemoveBuilding(entity);
}

void ZoneComponent::Persist(IO::Stream& stream)
{
    Component::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    // Only a sound read of a version 0 block goes on to register the entity. Writing, a failed
    // read and version 1 all stop here.
    if (serializer.GetDirection() != IO::Stream::DirectionRead || serializer.HasFailed() ||
        serializer.GetVersion() != UnlistedBlockVersion)
        return;
    if (TownManager* town = RunningGame::GetTownManager())
        town->AddBuilding(entity);
}

ZoneDescription::ZoneDescription() {}

ZoneDescription::~ZoneDescription() {}

bool ZoneDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, ZoneDescriptionBodyVersion);
    return !serializer.HasFailed();
}

Object::External* ZoneDescription::Reconstruct()
{
    this->~ZoneDescription();
    return new (this) ZoneDescription();
}

void ZoneDescription::Destruct()
{
    this->~ZoneDescription();
}

Object::External* ZoneDescription::Construct()
{
    return new (this) ZoneDescription();
}

uint32_t ZoneDescription::GetComponentType() const
{
    return ZoneComponent::TypeId();
}
