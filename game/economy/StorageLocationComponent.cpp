/*
 * Puts a building on the town's list of places for goods while it operates, and answers which
 * goods it takes and where a citizen stands to hand them over. The two state handlers and
 * RemoveFromWorld pass the entity to the town through OperatingStates::TellTown. Accepts tests a
 * good's flags against GetAcceptedMask, which prefers the description's mask to that of the
 * entity's storage. GetDropPoint asks the running tile map for walking distances and keeps the
 * nearest place.
 */
#include "economy/StorageLocationComponent.h"

#include <climits>

#include "economy/OperatingStates.h"
#include "economy/StorageComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/InteractComponent.h"
#include "entity/MapComponent.h"
#include "entity/RunningGame.h"
#include "io/Serializer.h"
#include "io/Stream.h"
#include "world/tilemap/TileMap.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(StorageLocationComponent, ControllerComponent);
REFLECTED_TYPE_DEFINE(StorageLocationDescription, Description);
STATE_TABLE_DEFINE(StorageLocationComponent);

StorageLocationComponent::StorageLocationComponent() : node(this)
{
    ChangeFlags(Flags, ~Flags);
}

StorageLocationComponent::~StorageLocationComponent() {}

int32_t StorageLocationComponent::RegisterStates()
{
    OperatingStates::Declare<StorageLocationComponent>(&StorageLocationComponent::OnEnterOperating, nullptr,
                                                       &StorageLocationComponent::OnEnterRemovalOrdered);
    return 1;
}

bool StorageLocationComponent::OnEnterOperating(StateMachine&)
{
    OperatingStates::TellTown(&TownManager::AddStorageLocation, entity);
    return false;
}

bool StorageLocationComponent::OnEnterRemovalOrdered(StateMachine&)
{
    OperatingStates::TellTown(&TownManager::RemoveStorageLocation, entity);
    return false;
}

void StorageLocationComponent::RemoveFromWorld()
{
    // Covers an entity that leaves the world without having passed through the removal state, so
    // that the town keeps no pointer to it.
    OperatingStates::TellTown(&TownManager::RemoveStorageLocation, entity);
}

void StorageLocationComponent::Persist(IO::Stream& stream)
{
    ControllerComponent::Persist(stream);
    // Declared for its effect alone: constructing it handles the empty block, so it must stay
    // although nothing is serialized through it.
    IO::Serializer serializer(stream, BlockVersion);
}

uint32_t StorageLocationComponent::GetAcceptedMask() const
{
    const StorageLocationDescription* values = Object::ExternalPtr<StorageLocationDescription>::Cast(description);
    // With a description mask of 0 and a storage mask of 6, the answer is 6, and a good with flag
    // 2 is accepted because 2 & 6 is not 0.
    if (values != nullptr && values->acceptedMask != 0)
        return values->acceptedMask;
    const StorageComponent* storage = entity != nullptr ? entity->GetComponent<StorageComponent>() : nullptr;
    return storage != nullptr ? storage->GetAcceptedMask() : 0;
}

bool StorageLocationComponent::Accepts(const ComponentDescription* good) const
{
    return (StorageComponent::FlagsOf(good) & GetAcceptedMask()) != 0;
}

int32_t StorageLocationComponent::GetDropPoint(int32_t from, Math::Vector3& position) const
{
    ++dropPointQueries;
    TileMap* map = RunningGame::GetTileMap();
    if (map == nullptr || entity == nullptr || from < 0 || from >= map->GetTileCount())
        return Unreachable;
    int32_t best = INT_MAX;
    if (const InteractComponent* interact = entity->GetComponent<InteractComponent>())
    {
        const int32_t points = interact->GetUsePointCount();
        for (int32_t j = 0; j < points; ++j)
        {
            const Math::Vector3 point = interact->GetPoint(InteractDescription::UsePoint, j, nullptr);
            const int32_t distance = map->GetReachableDistance(from, map->GetTileIndex(point));
            if (distance != TileMap::NoRoute && distance < best)
            {
                best = distance;
                position = point;
            }
        }
        // A building with an InteractComponent is answered here even if none of its points can be
        // reached; the search around the footprint is not a second try for it.
        return best != INT_MAX ? best : Unreachable;
    }
    const MapComponent* footprint = entity->GetComponent<MapComponent>();
    if (footprint == nullptr || !footprint->IsPlaced())
        return Unreachable;
    int32_t chosen = -1;
    // The bounds include one tile on either side: a footprint at x 10 with width 3 is searched
    // from column 9 to column 13.
    for (int32_t y = footprint->y - 1; y <= footprint->y + footprint->height; ++y)
    {
        for (int32_t x = footprint->x - 1; x <= footprint->x + footprint->width; ++x)
        {
            if (!map->IsInside(x, y))
                continue;
            const int32_t tile = x + y * map->GetSize();
            if ((TileMap::TypeBit(map->GetTileType(tile)) & TileMap::StandingTypes) == 0)
                continue;
            const int32_t distance = map->GetReachableDistance(tile, from);
            // The strict comparison keeps the first of several equally near tiles, so the scan
            // order decides ties.
            if (distance != TileMap::NoRoute && distance < best)
            {
                best = distance;
                chosen = tile;
            }
        }
    }
    if (chosen < 0)
        return Unreachable;
    position = map->GetTileGroundPosition(chosen, false, nullptr);
    return best;
}

StorageLocationDescription::StorageLocationDescription() : acceptedMask(0) {}

StorageLocationDescription::~StorageLocationDescription() {}

bool StorageLocationDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, BlockVersion);
    serializer.Serialize(acceptedMask);
    return !serializer.HasFailed();
}

uint32_t StorageLocationDescription::GetComponentType() const
{
    return StorageLocationComponent::TypeId();
}
