// The town's searches: where citizens, their AI and the works find storages, supplies, food, cemeteries, warm
// houses, healers, leisure and water, and the helpers they share with the town's users.
#include "economy/TownManager.h"

#include <climits>
#include <cstdint>

#include "citizen/CharacterComponent.h"
#include "citizen/CitizenComponent.h"
#include "citizen/ResidenceComponent.h"
#include "economy/CemeteryComponent.h"
#include "economy/HappinessComponent.h"
#include "economy/HealerComponent.h"
#include "economy/MarketLocationComponent.h"
#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/StorageLocationComponent.h"
#include "economy/WellComponent.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/InteractComponent.h"
#include "entity/MapComponent.h"
#include "entity/RunningGame.h"
#include "interface/ToolDescriptions.h"
#include "math/Vector3.h"
#include "system/Random.h"
#include "world/tilemap/TileMap.h"

namespace
{
    // The best distance before any candidate.
    constexpr int32_t NoCandidateYet = INT_MAX;

    // The running game's tile map when the tile lies on it; the searches find nothing otherwise.
    TileMap* SearchMap(int32_t from)
    {
        TileMap* map = RunningGame::GetTileMap();
        return map != nullptr && from >= 0 && from < map->GetTileCount() ? map : nullptr;
    }

    bool IsWalkReachable(TileMap& map, int32_t from, int32_t to)
    {
        return map.IsReachable(TileMap::WalkableTypes, from, to);
    }

    // The tile under the entity's first use point, whose world position goes to point; -1 without one.
    int32_t FirstUsePointTile(const TileMap& map, const ComponentEntity* entity, Math::Vector3& point)
    {
        const InteractComponent* interact = entity != nullptr ? entity->GetComponent<InteractComponent>() : nullptr;
        if (interact == nullptr || interact->GetUsePointCount() == 0)
            return -1;
        point = interact->GetPoint(InteractDescription::UsePoint, 0, nullptr);
        return map.GetTileIndex(point);
    }

    // A listed component when it is of the class T and belongs to an entity (a damaged save may list others).
    template <typename T>
    T* Listed(Component* component)
    {
        return component != nullptr && component->entity != nullptr && component->IsDerivedFrom(T::TypeId())
                   ? static_cast<T*>(component)
                   : nullptr;
    }

    // The radius of the stall's kind, -1 without a RadiusDescription.
    int32_t StallRadius(const ComponentEntity* stall)
    {
        const ComponentDescription* kind = stall->componentDescription.Get();
        const RadiusDescription* radius = kind != nullptr ? kind->GetDescription<RadiusDescription>() : nullptr;
        return radius != nullptr ? radius->radius : -1;
    }

    // What a supply search has found so far: the best distance, the place, the good and where to stand.
    struct SupplyChoice
    {
        int32_t best = NoCandidateYet;
        ComponentEntity* place = nullptr;
        ComponentDescription* good = nullptr;
        Math::Vector3 position;
    };

    // The market stalls holding goods of the kind, by their distance to a use point; a stall whose tile is not
    // nearer than the best so far is not asked. With a home tile (not -1), whether some stall holding the goods
    // covers it is the answer.
    bool SupplyFromStalls(const TownManager& town, TileMap& map, int32_t from, int32_t home, int32_t kind,
                          SupplyChoice& choice)
    {
        bool covered = false;
        for (int32_t i = 0; i < town.GetMarketLocationCount(); ++i)
        {
            ComponentEntity* stall = town.GetMarketLocation(i);
            const MarketLocationComponent* market = stall->GetComponent<MarketLocationComponent>();
            if (market == nullptr)
                continue;
            const int32_t tile = GetEntityTile(stall);
            if (tile < 0 || map.GetTravelDistance(tile, from) >= choice.best)
                continue;
            ComponentDescription* good = PickStoredResource(stall, kind);
            if (good == nullptr)
                continue;
            if (home >= 0 && !covered)
                covered = StallRadius(stall) >= map.GetTravelDistance(tile, home);
            Math::Vector3 point;
            const int32_t distance = market->GetTravelDistance(from, point);
            if (distance >= 0 && distance < choice.best)
            {
                choice.best = distance;
                choice.place = stall;
                choice.good = good;
                choice.position = point;
            }
        }
        return covered;
    }

    // The storage locations holding goods of the kind that they accept, by their drop-point distance; a location
    // whose tile is not nearer than the best so far is not asked.
    void SupplyFromStorages(const TownManager& town, TileMap& map, int32_t from, int32_t kind, SupplyChoice& choice)
    {
        for (int32_t i = 0; i < town.GetStorageLocationCount(); ++i)
        {
            ComponentEntity* storage = town.GetStorageLocation(i);
            const StorageLocationComponent* location = storage->GetComponent<StorageLocationComponent>();
            if (location == nullptr)
                continue;
            const int32_t tile = GetEntityTile(storage);
            if (tile < 0 || map.GetTravelDistance(tile, from) >= choice.best)
                continue;
            ComponentDescription* good = PickStoredResource(storage, kind);
            if (good == nullptr || !location->Accepts(good))
                continue;
            Math::Vector3 point;
            const int32_t distance = location->GetDropPoint(from, point);
            if (distance >= 0 && distance < choice.best)
            {
                choice.best = distance;
                choice.place = storage;
                choice.good = good;
                choice.position = point;
            }
        }
    }

    // Whether the storage has room for the amount (store), or holds at least the amount not promised.
    bool ServesAmount(const StorageComponent& storage, const ComponentDescription* good, int32_t amount, bool store)
    {
        return store ? storage.CanStore(good, amount) : storage.GetAvailable(good) >= amount;
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// The town's searches

ComponentEntity* TownManager::FindNearestStorage(int32_t from, const ComponentDescription* good, int32_t amount,
                                                 bool store, const ComponentEntity* excluded,
                                                 Math::Vector3& position) const
{
    position = Math::Vector3();
    TileMap* map = SearchMap(from);
    if (map == nullptr)
        return nullptr;
    int32_t best = NoCandidateYet;
    ComponentEntity* result = nullptr;
    // Storage locations take only the goods they accept; a drop point is asked only of a candidate nearer than the
    // best so far, and the candidate's own tile distance is what is kept.
    for (int32_t i = 0; i < storageLocations.GetCount(); ++i)
    {
        ComponentEntity* candidate = storageLocations[i];
        const StorageLocationComponent* location = candidate->GetComponent<StorageLocationComponent>();
        const StorageComponent* storage = candidate->GetComponent<StorageComponent>();
        if (candidate == excluded || location == nullptr || storage == nullptr || !location->Accepts(good) ||
            !ServesAmount(*storage, good, amount, store))
            continue;
        const int32_t tile = GetEntityTile(candidate);
        if (tile < 0)
            continue;
        const int32_t distance = map->GetTravelDistance(tile, from);
        if (distance >= best)
            continue;
        Math::Vector3 drop;
        const int32_t dropDistance = location->GetDropPoint(from, drop);
        if (dropDistance >= 0 && dropDistance < best)
        {
            best = distance;
            result = candidate;
            position = drop;
        }
    }
    for (int32_t i = 0; i < marketLocations.GetCount(); ++i)
    {
        ComponentEntity* candidate = marketLocations[i];
        const MarketLocationComponent* market = candidate->GetComponent<MarketLocationComponent>();
        const StorageComponent* storage = candidate->GetComponent<StorageComponent>();
        if (candidate == excluded || market == nullptr || storage == nullptr ||
            !ServesAmount(*storage, good, amount, store))
            continue;
        const int32_t tile = GetEntityTile(candidate);
        if (tile < 0)
            continue;
        const int32_t distance = map->GetTravelDistance(tile, from);
        if (distance >= best)
            continue;
        Math::Vector3 drop;
        const int32_t dropDistance = market->GetTravelDistance(from, drop);
        if (dropDistance >= 0 && dropDistance < best)
        {
            best = distance;
            result = candidate;
            position = drop;
        }
    }
    return result;
}

ComponentEntity* TownManager::FindNearestSupply(int32_t from, int32_t home, int32_t kind, ComponentDescription*& good,
                                                Math::Vector3& position) const
{
    TileMap* map = SearchMap(from);
    if (map == nullptr)
        return nullptr;
    SupplyChoice choice;
    const bool covered = SupplyFromStalls(*this, *map, from, home >= 0 && home < map->GetTileCount() ? home : -1,
                                          kind, choice);
    // A stall serving the home keeps the citizen at the market, whichever stall was nearest.
    if (!covered || choice.place == nullptr)
        SupplyFromStorages(*this, *map, from, kind, choice);
    if (choice.place != nullptr)
    {
        good = choice.good;
        position = choice.position;
    }
    return choice.place;
}

ComponentEntity* TownManager::FindNearestFood(int32_t from, const ComponentEntity* home, ComponentDescription*& good,
                                              Math::Vector3& position) const
{
    TileMap* map = SearchMap(from);
    if (map == nullptr)
        return nullptr;
    SupplyChoice choice;
    Math::Vector3 homePosition;
    const int32_t homeTile = home != nullptr ? GetEntityTile(home, &homePosition) : -1;
    if (homeTile >= 0 && IsWalkReachable(*map, from, homeTile))
    {
        const int32_t distance = map->GetTravelDistance(homeTile, from);
        if (PickStoredResource(home, SupplyFood) != nullptr)
        {
            choice.best = distance;
            choice.place = const_cast<ComponentEntity*>(home);
            choice.position = homePosition;
        }
    }
    ComponentEntity* const homeChoice = choice.place;
    SupplyFromStalls(*this, *map, from, -1, SupplyFood, choice);
    SupplyFromStorages(*this, *map, from, SupplyFood, choice);
    // Food left in the houses nobody lives in.
    for (int32_t i = 0; i < residences.GetCount(); ++i)
    {
        ComponentEntity* house = residences[i];
        const ResidenceComponent* residence = house->GetComponent<ResidenceComponent>();
        Math::Vector3 point;
        const int32_t tile = residence != nullptr && residence->GetOccupiedSlots() == 0
                                 ? FirstUsePointTile(*map, house, point)
                                 : -1;
        if (tile < 0)
            continue;
        const int32_t distance = map->GetTravelDistance(tile, from);
        if (distance >= choice.best || !IsWalkReachable(*map, from, tile))
            continue;
        ComponentDescription* food = PickStoredResource(house, SupplyFood);
        if (food != nullptr && distance >= 0)
        {
            choice.best = distance;
            choice.place = house;
            choice.good = food;
            choice.position = point;
        }
    }
    if (choice.place == nullptr)
        return nullptr;
    // Eating at home names no good: the citizen takes from its own larder.
    if (choice.place != homeChoice)
        good = choice.good;
    position = choice.position;
    return choice.place;
}

CemeteryComponent* TownManager::FindNearestCemetery(int32_t from) const
{
    TileMap* map = SearchMap(from);
    if (map == nullptr)
        return nullptr;
    int32_t best = NoCandidateYet;
    CemeteryComponent* result = nullptr;
    for (int32_t i = 0; i < cemeteries.GetCount(); ++i)
    {
        CemeteryComponent* cemetery = Listed<CemeteryComponent>(cemeteries[i]);
        Math::Vector3 point;
        const int32_t tile = cemetery != nullptr ? FirstUsePointTile(*map, cemetery->entity, point) : -1;
        if (tile < 0)
            continue;
        const int32_t distance = map->GetTravelDistance(from, tile);
        if (distance < best && IsWalkReachable(*map, from, tile) && cemetery->FindFreePlot() >= 0)
        {
            best = distance;
            result = cemetery;
        }
    }
    return result;
}

ComponentEntity* TownManager::FindNearestWarmResidence(int32_t from, Math::Vector3& position) const
{
    TileMap* map = SearchMap(from);
    if (map == nullptr)
        return nullptr;
    int32_t best = NoCandidateYet;
    ComponentEntity* result = nullptr;
    for (int32_t i = 0; i < residences.GetCount(); ++i)
    {
        ComponentEntity* house = residences[i];
        const ResidenceComponent* residence = house->GetComponent<ResidenceComponent>();
        Math::Vector3 point;
        const int32_t tile = residence != nullptr ? FirstUsePointTile(*map, house, point) : -1;
        if (tile < 0)
            continue;
        const int32_t distance = map->GetTravelDistance(tile, from);
        if (distance < best && IsWalkReachable(*map, from, tile) && residence->IsWarm() && distance >= 0)
        {
            best = distance;
            result = house;
            position = point;
        }
    }
    return result;
}

ComponentEntity* TownManager::FindNearestHealer(int32_t from, Math::Vector3& position) const
{
    TileMap* map = SearchMap(from);
    if (map == nullptr)
        return nullptr;
    int32_t best = HealerRange;
    ComponentEntity* result = nullptr;
    for (int32_t i = 0; i < healers.GetCount(); ++i)
    {
        const HealerComponent* healer = Listed<HealerComponent>(healers[i]);
        const WorkPlaceComponent* workplace =
            healer != nullptr ? healer->entity->GetComponent<WorkPlaceComponent>() : nullptr;
        if (workplace == nullptr || workplace->GetWorkerCount() == 0)
            continue;
        Math::Vector3 point;
        const int32_t tile = FirstUsePointTile(*map, healer->entity, point);
        if (tile < 0 || !IsWalkReachable(*map, from, tile))
            continue;
        const int32_t distance = map->GetTravelDistance(from, tile);
        if (distance < best)
        {
            best = distance;
            result = healer->entity;
            position = point;
        }
    }
    return result;
}

ComponentEntity* TownManager::PickHappinessSource(int32_t from, int32_t distance) const
{
    TileMap* map = SearchMap(from);
    if (map == nullptr)
        return nullptr;
    const int64_t range = 2 * static_cast<int64_t>(distance);
    Collection::Array<ComponentEntity*> candidates;
    for (int32_t i = 0; i < happinessBuildings.GetCount(); ++i)
    {
        const HappinessComponent* building = Listed<HappinessComponent>(happinessBuildings[i]);
        Math::Vector3 point;
        const int32_t tile = building != nullptr ? FirstUsePointTile(*map, building->entity, point) : -1;
        if (tile >= 0 && map->GetTravelDistance(from, tile) < range && IsWalkReachable(*map, from, tile) &&
            building->IsAvailable())
            candidates.Add(building->entity);
    }
    if (candidates.GetCount() == 0)
        return nullptr;
    System::Random* random = RunningGame::GetRandom();
    const uint32_t count = static_cast<uint32_t>(candidates.GetCount());
    return candidates[random != nullptr ? static_cast<int32_t>(random->Rand(count)) : 0];
}

bool TownManager::FindNearestWell(int32_t from, Math::Vector3& standing, Math::Vector3& water) const
{
    TileMap* map = SearchMap(from);
    if (map == nullptr)
        return false;
    int32_t best = -1;
    System::Random* random = RunningGame::GetRandom();
    for (int32_t i = 0; i < wells.GetCount(); ++i)
    {
        const WellComponent* well = Listed<WellComponent>(wells[i]);
        const InteractComponent* interact = well != nullptr ? well->entity->GetComponent<InteractComponent>() : nullptr;
        const int32_t points = interact != nullptr ? interact->GetUsePointCount() : 0;
        if (points == 0)
            continue;
        const int32_t index = random != nullptr ? static_cast<int32_t>(random->Rand(static_cast<uint32_t>(points))) : 0;
        const Math::Vector3 point = interact->GetPoint(InteractDescription::UsePoint, index, nullptr);
        if (!map->IsReachable(TileMap::StandingTypes, from, map->GetTileIndex(point)))
            continue;
        const int32_t wellTile = GetEntityTile(well->entity);
        if (wellTile < 0)
            continue;
        const int32_t distance = map->GetTravelDistance(from, wellTile);
        if (best < 0 || distance < best)
        {
            best = distance;
            standing = point;
            water = map->GetTileGroundPosition(wellTile, false, nullptr);
        }
    }
    const int32_t tiles = map->GetTileCount();
    for (int32_t i = 0; i < shoreTiles.GetCount(); ++i)
    {
        const ShoreTile& shore = shoreTiles[i];
        if (shore.land < 0 || shore.land >= tiles || shore.water < 0 || shore.water >= tiles ||
            (TileMap::TypeBit(map->GetTileType(shore.land)) & TileMap::StandingTypes) == 0 ||
            !map->IsReachable(TileMap::StandingTypes, from, shore.land))
            continue;
        const int32_t distance = map->GetTravelDistance(from, shore.land);
        if (best < 0 || distance < best)
        {
            best = distance;
            standing = map->GetTileGroundPosition(shore.land, false, nullptr);
            water = map->GetTileGroundPosition(shore.water, false, nullptr);
        }
    }
    return best > 0;
}

bool TownManager::CanStoreAnywhere(const ComponentDescription* good, int32_t amount) const
{
    for (int32_t i = 0; i < storageLocations.GetCount(); ++i)
    {
        const StorageLocationComponent* location = storageLocations[i]->GetComponent<StorageLocationComponent>();
        const StorageComponent* storage = storageLocations[i]->GetComponent<StorageComponent>();
        if (location != nullptr && storage != nullptr && location->Accepts(good) && storage->CanStore(good, amount))
            return true;
    }
    return false;
}

void TownManager::AbortTasksReferencing(ComponentEntity* entity)
{
    for (int32_t i = 0; i < citizens.GetCount(); ++i)
    {
        if (CharacterComponent* character = citizens[i]->GetCharacter())
            character->actions.AbortIfReferencing(entity);
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// Helpers of the town's users

int32_t GetEntityTile(const ComponentEntity* entity, Math::Vector3* position)
{
    const TileMap* map = RunningGame::GetTileMap();
    if (entity == nullptr || map == nullptr)
        return -1;
    int32_t tile = -1;
    const InteractComponent* interact = entity->GetComponent<InteractComponent>();
    const int32_t points = interact != nullptr ? interact->GetUsePointCount() : 0;
    const MapComponent* footprint = entity->GetComponent<MapComponent>();
    if (points > 0)
    {
        System::Random* random = RunningGame::GetRandom();
        const int32_t index =
            points > 1 && random != nullptr ? static_cast<int32_t>(random->Rand(static_cast<uint32_t>(points))) : 0;
        tile = map->GetTileIndex(interact->GetPoint(InteractDescription::UsePoint, index, nullptr));
    }
    else if (footprint != nullptr)
        tile = footprint->GetCenterTileIndex();
    if (tile >= 0 && position != nullptr)
        *position = map->GetTileGroundPosition(tile, false, nullptr);
    return tile;
}

ComponentDescription* PickStoredResource(const ComponentEntity* entity, int32_t kind)
{
    static constexpr uint32_t KindFlags[SupplyKindCount] = {
        RawMaterialDescription::FlagFood, RawMaterialDescription::FlagFuel, RawMaterialDescription::FlagTools,
        RawMaterialDescription::FlagHerbs, RawMaterialDescription::FlagClothes};
    const StorageComponent* storage = entity != nullptr ? entity->GetComponent<StorageComponent>() : nullptr;
    if (storage == nullptr || kind < 0 || kind >= SupplyKindCount)
        return nullptr;
    int32_t kept = 0;
    int32_t favourite = -1;
    for (int32_t i = 0; i < storage->GetEntryCount(); ++i)
    {
        const StorageEntry& entry = storage->GetEntry(i);
        if ((StorageComponent::FlagsOf(entry.good.Get()) & KindFlags[kind]) == 0 || entry.amount - entry.reserved <= 0)
            continue;
        const RawMaterialDescription* good =
            entry.good.IsValid() ? entry.good->GetDescription<RawMaterialDescription>() : nullptr;
        if (good != nullptr && good->favourite)
            favourite = i;
        ++kept;
    }
    if (kept == 0)
        return nullptr;
    if (favourite >= 0)
        return storage->GetEntry(favourite).good.Get();
    System::Random* random = RunningGame::GetRandom();
    int32_t pick = random != nullptr ? static_cast<int32_t>(random->Rand(static_cast<uint32_t>(kept))) : 0;
    for (int32_t i = 0; i < storage->GetEntryCount(); ++i)
    {
        const StorageEntry& entry = storage->GetEntry(i);
        if ((StorageComponent::FlagsOf(entry.good.Get()) & KindFlags[kind]) == 0 || entry.amount - entry.reserved <= 0)
            continue;
        if (pick-- == 0)
            return entry.good.Get();
    }
    return nullptr;
}
