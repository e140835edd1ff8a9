/*
 * Lists a stall's entity with the town while it operates and measures walks to it. The state
 * callbacks and RemoveFromWorld pass the entity, not this controller, because the town's list
 * holds entities. GetTravelDistance works apart from that listing and does not check whether the
 * stall is registered.
 */
#include "economy/MarketLocationComponent.h"

#include "economy/OperatingStates.h"
#include "entity/ComponentEntity.h"
#include "entity/InteractComponent.h"
#include "io/Serializer.h"
#include "system/Random.h"
#include "world/tilemap/TileMap.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(MarketLocationComponent, ControllerComponent);
REFLECTED_TYPE_DEFINE(MarketLocationDescription, Description);
STATE_TABLE_DEFINE(MarketLocationComponent);

MarketLocationComponent::MarketLocationComponent() : node(this)
{
    ChangeFlags(Flags, ~Flags);
}

MarketLocationComponent::~MarketLocationComponent() {}

int32_t MarketLocationComponent::RegisterStates()
{
    OperatingStates::Declare<MarketLocationComponent>(&MarketLocationComponent::OnEnterOperating, nullptr,
                                                      &MarketLocationComponent::OnEnterRemovalOrdered);
    return 1;
}

bool MarketLocationComponent::OnEnterOperating(StateMachine&)
{
    OperatingStates::TellTown(&TownManager::AddMarketLocation, entity);
    return false;
}

bool MarketLocationComponent::OnEnterRemovalOrdered(StateMachine&)
{
    OperatingStates::TellTown(&TownManager::RemoveMarketLocation, entity);
    return false;
}

void MarketLocationComponent::RemoveFromWorld()
{
    OperatingStates::TellTown(&TownManager::RemoveMarketLocation, entity);
}

void MarketLocationComponent::Persist(IO::Stream& stream)
{
    ControllerComponent::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
}

int32_t MarketLocationComponent::GetTravelDistance(int32_t from, Math::Vector3& point) const
{
    TileMap* map = RunningGame::GetTileMap();
    const InteractComponent* interact = entity != nullptr ? entity->GetComponent<InteractComponent>() : nullptr;
    const int32_t points = interact != nullptr ? interact->GetUsePointCount() : 0;
    // Tile indices run from 0 to the tile count less 1: on a map of 100 tiles, 99 is accepted and
    // 100 is not.
    if (map == nullptr || points == 0 || from < 0 || from >= map->GetTileCount())
        return Unreachable;
    System::Random* random = RunningGame::GetRandom();
    // Without a generator the first use point is taken. With one, repeated calls from the same
    // tile may give different points and distances.
    const int32_t index = random != nullptr ? static_cast<int32_t>(random->Rand(static_cast<uint32_t>(points))) : 0;
    point = interact->GetPoint(InteractDescription::UsePoint, index, nullptr);
    // The drawn point is the one measured; no other is tried if it has no route. By now point has
    // been written, so callers must look at the result before using it.
    const int32_t distance = map->GetReachableDistance(from, map->GetTileIndex(point));
    return distance != TileMap::NoRoute ? distance : Unreachable;
}
