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
#include "interface/tools/ToolDescriptions.h"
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
        // The range test lets the searches hand the start tile to the map's distance functions
        // without checking it again. A start of -1, or one equal to the tile count, counts as
        // having no map.
        TileMap* map = RunningGame::GetTileMap();
        return map != nullptr && from >= 0 && from < map->GetTileCount() ? map : nullptr;
    }

    // The tile under the entity's first use point, whose world position goes to point; -1 without one.
    int32_t FirstUsePointTile(const TileMap& map, const ComponentEntity* entity, Math::Vector3& point)
    {
        // A missing entity, a missing InteractComponent and an empty list of use points all give
        // -1, so callers need a single test. In these cases point is left as the caller made it.
        const InteractComponent* interact = entity != nullptr ? entity->GetComponent<InteractComponent>() : nullptr;
        if (interact == nullptr || interact->GetUsePointCount() == 0)
            return -1;
        point = interact->GetPoint(InteractDescription::UsePoint, 0, nullptr);
        // The tile index is passed on as the map gives it, so callers test the result for a
        // negative value before they measure any distance.
        return map.GetTileIndex(point);
    }

    // A listed component when it is of the class T and belongs to an entity (a damaged save may list others).
    template <typename T>
    T* Listed(Component* component)
    {
        // The class test has to come before the static_cast, which checks nothing at run time. The
        // entity test lets callers read component->entity without a further null check.
        return component != nullptr && component->entity != nullptr && component->IsDerivedFrom(T::TypeId())
                   ? static_cast<T*>(component)
                   : nullptr;
    }

    // The radius of the stall's kind, -1 without a RadiusDescription.
    int32_t StallRadius(const ComponentEntity* stall)
    {
        const ComponentDescription* kind = stall->componentDescription.Get();
        const RadiusDescription* radius = kind != nullptr ? kind->GetDescription<RadiusDescription>() : nullptr;
        // Travel distances are not negative, so a stall with radius -1 covers no home in the
        // comparison made by SupplyFromStalls.
        return radius != nullptr ? radius->radius : -1;
    }

    // What a supply search has found so far: the best distance, the place, the good and where to stand.
    struct SupplyChoice
    {
        int32_t best = NoCandidateYet;
        ComponentEntity* place = nullptr;
        ComponentDescription* good = nullptr;
        Math::Vector3 position;

        void Take(int32_t distance, ComponentEntity* nearer, ComponentDescription* held, const Math::Vector3& point)
        {
            // The four fields change together, so the place, its good and the standing point
            // describe the same candidate. Lowering best also tightens the filter of a
            // VisitNearerPlaces loop that holds a reference to it.
            best = distance;
            place = nearer;
            good = held;
            position = point;
        }
    };

    // In list order, the places that carry the component T, that admit(place, component) lets in and whose tile is
    // nearer to the start tile than the best distance so far, which is read again for each place (a visit may lower
    // it): visit(place, component, the place's tile, its distance). A place's tile may be drawn with the game's
    // generator, so it is taken only for a place let in.
    template <typename T, typename Admit, typename Visit>
    void VisitNearerPlaces(const Collection::Array<ComponentEntity*>& places, TileMap& map, int32_t from,
                           const int32_t& best, Admit admit, Visit visit)
    {
        for (int32_t i = 0; i < places.GetCount(); ++i)
        {
            ComponentEntity* place = places[i];
            const T* component = place->GetComponent<T>();
            // The component test and admit come before GetEntityTile, which may draw a random use
            // point. Taking the tile earlier would use up random numbers for rejected places and
            // change the results of later draws.
            const int32_t tile = component != nullptr && admit(place, *component) ? GetEntityTile(place) : -1;
            if (tile < 0)
                continue;
            // This distance is only a first filter: GetTravelDistance gives a finite estimate even
            // where no route exists. The visit therefore has to test for itself whether the place
            // can be reached.
            const int32_t distance = map.GetTravelDistance(tile, from);
            // The comparison is strict, so a later place at an equal distance is not visited and
            // the earlier one in the list stands.
            if (distance < best)
                visit(place, *component, tile, distance);
        }
    }

    // Lets every place in.
    constexpr auto EveryPlace = [](const ComponentEntity*, const auto&) { return true; };

    // The market stalls holding goods of the kind, by their distance to a use point; a stall whose tile is not
    // nearer than the best so far is not asked. With a home tile (not -1), whether some stall holding the goods
    // covers it is the answer.
    bool SupplyFromStalls(const Collection::Array<ComponentEntity*>& stalls, TileMap& map, int32_t from,
                          int32_t home, int32_t kind, SupplyChoice& choice)
    {
        bool covered = false;
        // choice.best is passed by reference and lowered by Take inside the visit, so each stall
        // chosen raises the bar for the stalls after it.
        VisitNearerPlaces<MarketLocationComponent>(
            stalls, map, from, choice.best, EveryPlace,
            [&](ComponentEntity* stall, const MarketLocationComponent& market, int32_t tile, int32_t) {
                // The good is picked before the distance to the use point is known, so a stall
                // that loses afterwards may still have used a random draw.
                ComponentDescription* good = PickStoredResource(stall, kind);
                if (good == nullptr)
                    return;
                // Coverage is noted before the stall competes, so the covering stall need not be
                // the one chosen. With a radius of 30, a home 25 away is covered and one 31 away
                // is not. Once a stall covers the home, the test is not repeated.
                if (home >= 0 && !covered)
                    covered = StallRadius(stall) >= map.GetTravelDistance(tile, home);
                Math::Vector3 point;
                const int32_t distance = market.GetTravelDistance(from, point);
                // A negative distance marks a use point that cannot be reached. It must be refused
                // explicitly, since it would otherwise be smaller than any best.
                if (distance >= 0 && distance < choice.best)
                    choice.Take(distance, stall, good, point);
            });
        return covered;
    }

    // The storage locations holding goods of the kind that they accept, by their drop-point distance; a location
    // whose tile is not nearer than the best so far is not asked.
    void SupplyFromStorages(const Collection::Array<ComponentEntity*>& storages, TileMap& map, int32_t from,
                            int32_t kind, SupplyChoice& choice)
    {
        // The search goes on from the choice it is given, so a storage location has to be strictly
        // nearer than whatever was found before.
        VisitNearerPlaces<StorageLocationComponent>(
            storages, map, from, choice.best, EveryPlace,
            [&](ComponentEntity* storage, const StorageLocationComponent& location, int32_t, int32_t) {
                // One good is picked first, and the location is then asked whether it accepts that
                // good. The drop point is worked out only when it does.
                ComponentDescription* good = PickStoredResource(storage, kind);
                if (good == nullptr || !location.Accepts(good))
                    return;
                Math::Vector3 point;
                const int32_t distance = location.GetDropPoint(from, point);
                if (distance >= 0 && distance < choice.best)
                    choice.Take(distance, storage, good, point);
            });
    }

    // Whether the storage has room for the amount (store), or holds at least the amount not promised.
    bool ServesAmount(const StorageComponent& storage, const ComponentDescription* good, int32_t amount, bool store)
    {
        // Storing and fetching need different tests: one asks for free room, the other for units
        // that are not reserved. With 10 units held and 4 promised, a request for 6 is served and
        // one for 7 is not.
        return store ? storage.CanStore(good, amount) : storage.GetAvailable(good) >= amount;
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// The town's searches

ComponentEntity* TownManager::FindNearestStorage(int32_t from, const ComponentDescription* good, int32_t amount,
                                                 bool store, const ComponentEntity* excluded,
                                                 Math::Vector3& position) const
{
    // The output is reset before the first return, so a caller that gets null finds a default
    // vector here. The other searches leave their position untouched when they find nothing.
    position = Math::Vector3();
    TileMap* map = SearchMap(from);
    if (map == nullptr)
        return nullptr;
    int32_t best = NoCandidateYet;
    ComponentEntity* result = nullptr;
    // A candidate other than the excluded one that serves the amount; storage locations take only the goods they
    // accept, market stalls any.
    auto serves = [&](const ComponentEntity* candidate) {
        // The excluded entity is compared by address. A location or stall without a
        // StorageComponent is refused here, before its tile is taken.
        const StorageComponent* storage = candidate->GetComponent<StorageComponent>();
        return candidate != excluded && storage != nullptr && ServesAmount(*storage, good, amount, store);
    };
    // A candidate nearer than the best so far is asked for its drop point: the drop distance is compared with the
    // best, and the candidate's own tile distance is what is kept.
    auto consider = [&](ComponentEntity* candidate, int32_t distance, int32_t dropDistance, const Math::Vector3& drop) {
        // Two distances are in play. Say best is 50 and a candidate has tile distance 40 and drop
        // distance 45: 45 is below 50, so it wins and best becomes 40. A next candidate with tile
        // distance 38 but drop distance 41 passes the visitor's filter and is refused here, as 41
        // is not below 40.
        if (dropDistance >= 0 && dropDistance < best)
        {
            best = distance;
            result = candidate;
            position = drop;
        }
    };
    // The lambdas capture best by reference and the visitor reads the same variable, so what
    // consider stores takes effect for the next location.
    VisitNearerPlaces<StorageLocationComponent>(
        storageLocations, *map, from, best,
        [&](const ComponentEntity* candidate, const StorageLocationComponent& location) {
            return location.Accepts(good) && serves(candidate);
        },
        [&](ComponentEntity* candidate, const StorageLocationComponent& location, int32_t, int32_t distance) {
            Math::Vector3 drop;
            const int32_t dropDistance = location.GetDropPoint(from, drop);
            consider(candidate, distance, dropDistance, drop);
        });
    // The stalls are searched with the best left by the storage locations, so a stall at an equal
    // distance does not replace a location already found.
    VisitNearerPlaces<MarketLocationComponent>(
        marketLocations, *map, from, best,
        [&](const ComponentEntity* candidate, const MarketLocationComponent&) { return serves(candidate); },
        [&](ComponentEntity* candidate, const MarketLocationComponent& market, int32_t, int32_t distance) {
            Math::Vector3 drop;
            const int32_t dropDistance = market.GetTravelDistance(from, drop);
            consider(candidate, distance, dropDistance, drop);
        });
    return result;
}

ComponentEntity* TownManager::FindNearestSupply(int32_t from, int32_t home, int32_t kind, ComponentDescription*& good,
                                                Math::Vector3& position) const
{
    TileMap* map = SearchMap(from);
    if (map == nullptr)
        return nullptr;
    SupplyChoice choice;
    // A home off the map is treated like no home. This keeps an invalid index out of the distance
    // call that decides coverage.
    const int32_t homeTile = home >= 0 && home < map->GetTileCount() ? home : -1;
    // The answer can be true while no stall was chosen, when the covering stall's use point cannot
    // be reached. That is why the condition below also looks at choice.place, and the storage
    // locations are then still searched.
    const bool covered = SupplyFromStalls(marketLocations, *map, from, homeTile, kind, choice);
    // A stall serving the home keeps the citizen at the market, whichever stall was nearest.
    if (!covered || choice.place == nullptr)
        SupplyFromStorages(storageLocations, *map, from, kind, choice);
    // Both outputs are written only on success, so a caller's earlier good and position survive a
    // failed search.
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
    // For a home with several use points the tile is a random one of them, and homePosition is the
    // ground at the centre of that same tile, so distance and position belong together.
    const int32_t homeTile = home != nullptr ? GetEntityTile(home, &homePosition) : -1;
    const int32_t homeDistance = homeTile >= 0 ? map->GetReachableDistance(homeTile, from) : TileMap::NoRoute;
    // The distance is tested before the larder, so PickStoredResource draws nothing for a home
    // that cannot be reached. Its result serves only as a yes or no, and the choice is stored with
    // a null good.
    if (homeDistance != TileMap::NoRoute && PickStoredResource(home, SupplyFood) != nullptr)
        choice.Take(homeDistance, const_cast<ComponentEntity*>(home), nullptr, homePosition);
    // The home is remembered here because later steps may replace choice.place. It stays null when
    // the home did not qualify.
    ComponentEntity* const homeChoice = choice.place;
    // With -1 as the home no stall can cover it, so the returned flag is always false and is
    // ignored. The storage locations are searched in every case.
    SupplyFromStalls(marketLocations, *map, from, -1, SupplyFood, choice);
    SupplyFromStorages(storageLocations, *map, from, SupplyFood, choice);
    // Food left in the houses nobody lives in.
    for (int32_t i = 0; i < residences.GetCount(); ++i)
    {
        ComponentEntity* house = residences[i];
        const ResidenceComponent* residence = house->GetComponent<ResidenceComponent>();
        Math::Vector3 point;
        // A house with an occupied slot gets tile -1 and drops out through the same test as a
        // house without a use point.
        const int32_t tile = residence != nullptr && residence->GetOccupiedSlots() == 0
                                 ? FirstUsePointTile(*map, house, point)
                                 : -1;
        if (tile < 0)
            continue;
        const int32_t distance = map->GetReachableDistance(tile, from);
        // The distance is settled before the house's store is looked at, so houses that cannot win
        // cost no random draw.
        if (distance == TileMap::NoRoute || distance >= choice.best)
            continue;
        ComponentDescription* food = PickStoredResource(house, SupplyFood);
        if (food != nullptr)
            choice.Take(distance, house, food, point);
    }
    // This return must come before the comparison with homeChoice: when nothing was found both may
    // be null and would look like a choice of the home.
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
        const int32_t distance = map->GetReachableDistance(from, tile);
        // The order of the conditions matters. FindFreePlot draws random numbers, so it comes last
        // and runs only for a cemetery that would win. A negative result means no free plot, and
        // the best found so far stands.
        if (distance != TileMap::NoRoute && distance < best && cemetery->FindFreePlot() >= 0)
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
        const int32_t distance = map->GetReachableDistance(tile, from);
        // The position is written only together with a new result, so it belongs to the house
        // returned. With no warm house in reach, the caller's value stays as it was.
        if (distance != TileMap::NoRoute && distance < best && residence->IsWarm())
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
    // The search starts from the range limit instead of INT_MAX, so one comparison handles both
    // range and nearness. It is strict: a distance of 65534 qualifies, 65535 does not.
    int32_t best = HealerRange;
    ComponentEntity* result = nullptr;
    for (int32_t i = 0; i < healers.GetCount(); ++i)
    {
        const HealerComponent* healer = Listed<HealerComponent>(healers[i]);
        const WorkPlaceComponent* workplace =
            healer != nullptr ? healer->entity->GetComponent<WorkPlaceComponent>() : nullptr;
        // The worker test comes before any distance is measured, so a nearer healer without
        // workers does not hide a staffed one farther away.
        if (workplace == nullptr || workplace->GetWorkerCount() == 0)
            continue;
        Math::Vector3 point;
        const int32_t tile = FirstUsePointTile(*map, healer->entity, point);
        // A missing use point is turned into NoRoute, so it is refused by the same test as an
        // unreachable healer.
        const int32_t distance = tile >= 0 ? map->GetReachableDistance(from, tile) : TileMap::NoRoute;
        if (distance != TileMap::NoRoute && distance < best)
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
    // The doubling is done in 64 bits because a large distance would overflow 32: 1,500,000,000
    // doubled is 3,000,000,000, above INT_MAX. A distance of 0 gives a range of 0 and so no
    // candidates.
    const int64_t range = 2 * static_cast<int64_t>(distance);
    Collection::Array<ComponentEntity*> candidates;
    for (int32_t i = 0; i < happinessBuildings.GetCount(); ++i)
    {
        const HappinessComponent* building = Listed<HappinessComponent>(happinessBuildings[i]);
        Math::Vector3 point;
        const int32_t tile = building != nullptr ? FirstUsePointTile(*map, building->entity, point) : -1;
        const int32_t reach = tile >= 0 ? map->GetReachableDistance(from, tile) : TileMap::NoRoute;
        // All buildings in range are gathered and none is preferred for being nearer. A building
        // registered twice is added twice and is twice as likely to be drawn.
        if (reach != TileMap::NoRoute && reach < range && building->IsAvailable())
            candidates.Add(building->entity);
    }
    // The early return keeps the draw from being asked for a number below 0 and the index from
    // reaching into an empty array.
    if (candidates.GetCount() == 0)
        return nullptr;
    System::Random* random = RunningGame::GetRandom();
    const uint32_t count = static_cast<uint32_t>(candidates.GetCount());
    // Without a generator the first candidate in registry order is returned.
    return candidates[random != nullptr ? static_cast<int32_t>(random->Rand(count)) : 0];
}

bool TownManager::FindNearestWell(int32_t from, Math::Vector3& standing, Math::Vector3& water) const
{
    TileMap* map = SearchMap(from);
    if (map == nullptr)
        return false;
    // Here -1 means that nothing has been found, so each comparison first asks whether best is
    // negative. The return value relies on this too.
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
        // Reachability is tested at the point drawn for this well. If that one has no route the
        // well is passed over, and its other points are not tried.
        if (map->GetReachableDistance(from, map->GetTileIndex(point)) == TileMap::NoRoute)
            continue;
        // This is a separate choice of tile: for a well with several use points GetEntityTile
        // draws again. The distance and the water position come from this tile, the standing
        // position from the point above.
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
        // The range tests must come first in this condition, because the tile type is looked up
        // with the land index. A pair with either tile off the map is skipped.
        if (shore.land < 0 || shore.land >= tiles || shore.water < 0 || shore.water >= tiles ||
            (TileMap::TypeBit(map->GetTileType(shore.land)) & TileMap::StandingTypes) == 0)
            continue;
        const int32_t distance = map->GetReachableDistance(from, shore.land);
        // The shore tiles compete with the best well, and a shore tile at the same distance as
        // that well loses to it.
        if (distance != TileMap::NoRoute && (best < 0 || distance < best))
        {
            best = distance;
            standing = map->GetTileGroundPosition(shore.land, false, nullptr);
            water = map->GetTileGroundPosition(shore.water, false, nullptr);
        }
    }
    // Both no find (-1) and a best distance of 0 give false. In the second case standing and water
    // have already been written, so callers must go by the return value.
    return best > 0;
}

bool TownManager::CanStoreAnywhere(const ComponentDescription* good, int32_t amount) const
{
    for (int32_t i = 0; i < storageLocations.GetCount(); ++i)
    {
        const StorageLocationComponent* location = storageLocations[i]->GetComponent<StorageLocationComponent>();
        const StorageComponent* storage = storageLocations[i]->GetComponent<StorageComponent>();
        // The whole amount has to fit into one storage. With room for 60 in each of two locations,
        // an amount of 100 gives false. No distance is looked at, so the location found may be out
        // of a citizen's reach.
        if (location != nullptr && storage != nullptr && location->Accepts(good) && storage->CanStore(good, amount))
            return true;
    }
    return false;
}

void TownManager::AbortTasksReferencing(ComponentEntity* entity)
{
    // The loop does not stop at the first match, since several citizens can have work queued for
    // the same entity. It has to run while the entity is still valid.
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
    // Use points take precedence over the footprint. If the chosen use point lies off the map, the
    // footprint is not tried as a substitute.
    if (points > 0)
    {
        System::Random* random = RunningGame::GetRandom();
        // A single use point costs no random draw. With several, two calls for the same entity can
        // return different tiles, so a caller that needs one consistent tile must keep the result.
        const int32_t index =
            points > 1 && random != nullptr ? static_cast<int32_t>(random->Rand(static_cast<uint32_t>(points))) : 0;
        tile = map->GetTileIndex(interact->GetPoint(InteractDescription::UsePoint, index, nullptr));
    }
    else if (footprint != nullptr)
        tile = footprint->GetCenterTileIndex();
    // The position is left unchanged when no tile was found, so callers have to check the returned
    // tile before using it.
    if (tile >= 0 && position != nullptr)
        *position = map->GetTileGroundPosition(tile, false, nullptr);
    return tile;
}

ComponentDescription* PickStoredResource(const ComponentEntity* entity, int32_t kind)
{
    // The table is indexed by SupplyKind, so its order must match the enum, and a new kind needs
    // its flag added here at the same place.
    static constexpr uint32_t KindFlags[SupplyKindCount] = {
        RawMaterialDescription::FlagFood, RawMaterialDescription::FlagFuel, RawMaterialDescription::FlagTools,
        RawMaterialDescription::FlagHerbs, RawMaterialDescription::FlagClothes};
    const StorageComponent* storage = entity != nullptr ? entity->GetComponent<StorageComponent>() : nullptr;
    // The kind is checked before it is used as an index into KindFlags.
    if (storage == nullptr || kind < 0 || kind >= SupplyKindCount)
        return nullptr;
    int32_t kept = 0;
    int32_t favourite = -1;
    for (int32_t i = 0; i < storage->GetEntryCount(); ++i)
    {
        const StorageEntry& entry = storage->GetEntry(i);
        // Units already promised do not count: an entry with 10 units of which 10 are reserved is
        // skipped as if it were empty.
        if ((StorageComponent::FlagsOf(entry.good.Get()) & KindFlags[kind]) == 0 || entry.amount - entry.reserved <= 0)
            continue;
        const RawMaterialDescription* good =
            entry.good.IsValid() ? entry.good->GetDescription<RawMaterialDescription>() : nullptr;
        // A later favourite overwrites an earlier one, which makes the last one win. Favourites
        // are counted in kept as well, so kept is 0 only when no entry qualifies.
        if (good != nullptr && good->favourite)
            favourite = i;
        ++kept;
    }
    if (kept == 0)
        return nullptr;
    // This returns before the generator is used, so a stored favourite leaves the random sequence
    // untouched.
    if (favourite >= 0)
        return storage->GetEntry(favourite).good.Get();
    System::Random* random = RunningGame::GetRandom();
    int32_t pick = random != nullptr ? static_cast<int32_t>(random->Rand(static_cast<uint32_t>(kept))) : 0;
    for (int32_t i = 0; i < storage->GetEntryCount(); ++i)
    {
        const StorageEntry& entry = storage->GetEntry(i);
        // This condition must stay the same as in the counting loop. If the two differed, pick
        // could run past the matching entries or some of them could never be drawn.
        if ((StorageComponent::FlagsOf(entry.good.Get()) & KindFlags[kind]) == 0 || entry.amount - entry.reserved <= 0)
            continue;
        // pick counts down over the matching entries. With kept at 3 and a draw of 2, the first
        // match lowers it to 1, the second to 0, and the third finds 0 and is returned.
        if (pick-- == 0)
            return entry.good.Get();
    }
    return nullptr;
}
