/*
 * Gives citizens of hunting lodges, herbalists and foresters their tasks by trying random tiles
 * around the workplace. Each AssignTask runs a similar course: FindArea gathers the map,
 * generator, town and radius, pickups are offered, the stock and worker limits are looked at, then
 * spots are drawn and tested. Once a task is built, TakeWorker enters the citizen in the workers
 * list, and the completion and abort hooks take it out; the worker limit is tested against that
 * list's length. Herbalists and foresters end a fruitless search in GiveUp, whose failure count is
 * kept in the work and stored with it.
 */
#include "economy/GatheringWorks.h"

#include "citizen/CitizenComponent.h"
#include "economy/ForesterComponent.h"
#include "economy/HerbalistComponent.h"
#include "economy/HuntComponent.h"
#include "economy/RawMaterialComponent.h"
#include "economy/TownManager.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/ReferenceList.h"
#include "entity/RunningGame.h"
#include "interface/tools/ToolDescriptions.h"
#include "io/Serializer.h"
#include "math/Trigonometry.h"
#include "system/Random.h"
#include "system/Time.h"
#include "world/nature/GrowthComponent.h"
#include "world/nature/NaturalResourceComponent.h"
#include "world/tilemap/TileMap.h"

#include <algorithm>
#include <cmath>
#include <vector>

// The three name AutoPickupWork as their base although GatheringWork stands between, because
// GatheringWork declares no reflected type.
REFLECTED_TYPE_DEFINE_NO_IN_PLACE(HuntWork, AutoPickupWork);
REFLECTED_TYPE_DEFINE_NO_IN_PLACE(HerbalistWork, AutoPickupWork);
REFLECTED_TYPE_DEFINE_NO_IN_PLACE(ForesterWork, AutoPickupWork);

namespace
{
    // The first tile type that is not walked through and the last.
    constexpr int32_t FirstBlockedType = 5;
    constexpr int32_t LastBlockedType = 8;

    // The grown state of a natural resource.
    constexpr float FullyGrown = 1.0f;

    // The natural resource on the spot that is grown and not claimed by another gatherer, else null.
    NaturalResourceComponent* GrownResourceAt(const TileMap& map, int32_t spot)
    {
        ComponentEntity* occupant = map.GetOccupant(spot);
        NaturalResourceComponent* natural =
            occupant != nullptr ? occupant->GetComponent<NaturalResourceComponent>() : nullptr;
        // An amount of 0.99 is still growing and is refused. The IsHeld test keeps a second
        // gatherer from being sent to a resource that is already claimed.
        return natural != nullptr && natural->amount >= FullyGrown && !natural->IsHeld() ? natural : nullptr;
    }

    // The tile beside the spot where a gatherer from the citizen's tile stands, when the citizen can reach it; -1
    // otherwise.
    int32_t GatheringStand(TileMap& map, int32_t spot, int32_t citizenTile)
    {
        const int32_t stand = map.FindNeighbourToward(spot, citizenTile, TileMap::StandingTypes);
        // The sign is tested first, as a negative stand is no tile to ask a route for. Callers
        // skip the spot on -1 and draw another.
        return stand >= 0 && map.IsReachable(TileMap::WalkableTypes, stand, citizenTile) ? stand : -1;
    }

    Math::Vector3 TileGround(const TileMap& map, int32_t tile)
    {
        return map.GetTileGroundPosition(tile, false, nullptr);
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// SpotDraw

SpotDraw::SpotDraw(const TileMap& map, int32_t centre, int32_t radius)
    : size(map.GetSize()), r(std::min(std::max(radius, 0), 2 * map.GetSize())), cx(centre % size), cy(centre / size),
      span(2u * static_cast<uint32_t>(r) + 1u), inverse(UINT64_MAX / span + 1u)
{
}

// ---------------------------------------------------------------------------------------------------------------------
// GatheringArea

int32_t GatheringArea::GetRadius(const ComponentEntity* entity)
{
    const ComponentDescription* kind = entity != nullptr ? entity->componentDescription.Get() : nullptr;
    // Each step passes null on, so an entity that is missing, has no description or has no radius
    // ends at -1, which FindArea refuses.
    const RadiusDescription* radius = kind != nullptr ? kind->GetDescription<RadiusDescription>() : nullptr;
    return radius != nullptr ? radius->radius : -1;
}

int32_t GatheringArea::DrawSpot(System::Random& random, const TileMap& map, int32_t centre, int32_t radius)
{
    // A single draw builds a SpotDraw and drops it; loops keep one to spare the division in its
    // constructor. With radius 0 the span is 1 and the inverse wraps round to 0, so both offsets
    // reduce to 0 and the first draw gives the centre.
    return SpotDraw(map, centre, radius).Next(random);
}

bool GatheringArea::IsNearEnough(TileMap& map, int32_t buildingTile, int32_t spot, int32_t radius)
{
    const int32_t type = map.GetTileType(spot);
    if (type >= FirstBlockedType && type <= LastBlockedType)
        return false;
    // The bound is on travel, while the draw measures a straight line, so a drawn spot can still
    // fail when the way round to it is long. With radius 10 a distance of 20 passes and 21 does
    // not.
    return map.GetTravelDistance(buildingTile, spot) <= ReachInRadii * radius;
}

int32_t GatheringArea::SearchCount(int32_t radius)
{
    // Squaring as double keeps a large radius from overflowing 32 bits. The count grows with the
    // radius and not with the area: 1 for radius 1, 5 for radius 3. Radius 0 gives 0, so the
    // search loops are skipped and the callers go straight to GiveUp.
    const double r = static_cast<double>(radius);
    return static_cast<int32_t>(std::sqrt(r * r * Math::Trigonometry::Pi));
}

// ---------------------------------------------------------------------------------------------------------------------
// GatheringWork

GatheringWork::GatheringWork() {}

GatheringWork::GatheringWork(ComponentEntity* place) : AutoPickupWork(place) {}

GatheringWork::~GatheringWork() {}

void GatheringWork::PersistGathering(IO::Stream& stream, int32_t* failedSearches)
{
    // This one method both reads and writes, so the order of its calls is the stored layout.
    // HuntWork passes null and its block ends after the workers.
    AutoPickupWork::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    SerializeReferenceList(serializer, workers, true);
    if (failedSearches == nullptr)
        return;
    serializer.Serialize(*failedSearches);
    // The works here only set the count to 0 or raise it by one, so a negative value can come only
    // from stored data.
    if (serializer.GetDirection() == IO::Stream::DirectionRead && *failedSearches < 0)
        serializer.SetFailed();
}

bool GatheringWork::FindArea(const CitizenComponent* citizen, Area& area) const
{
    area.map = RunningGame::GetTileMap();
    area.random = RunningGame::GetRandom();
    area.town = RunningGame::GetTownManager();
    // GetRadius takes a null workplace and answers -1, which the test below refuses, so the
    // workplace needs no test of its own. The target tile must be on the map because it is the
    // centre of the draws: from a centre further off the map than the radius, SpotDraw::Next would
    // never find a spot and never return.
    area.radius = GatheringArea::GetRadius(workplace);
    return citizen != nullptr && area.map != nullptr && area.random != nullptr && area.town != nullptr &&
           area.radius >= 0 && targetTile >= 0 && targetTile < area.map->GetTileCount();
}

bool GatheringWork::OnTaskComplete(CitizenComponent* citizen, ComponentEntity*, int32_t)
{
    // Forgetting the citizen frees its place under the worker limit. OnTaskAbort does the same, so
    // the place is freed whichever way the task ends.
    workers.RemoveValue(citizen);
    return false;
}

void GatheringWork::OnTaskAbort(CitizenComponent* citizen, ComponentEntity*, int32_t)
{
    workers.RemoveValue(citizen);
}

void GatheringWork::AbortWorkers()
{
    AbortEach(LastFirst(workers), [this](CitizenComponent* worker) { workers.RemoveValue(worker); });
}

bool GatheringWork::DropLostWorkers()
{
    return !RemoveLostWorkers(workers);
}

int32_t GatheringWork::TakeWorker(CitizenComponent* citizen)
{
    // Callers build the task first and return this answer as their own. Waiting citizens are
    // entered too, so a wait also takes up a place under the worker limit.
    workers.Add(citizen);
    return MarkWorker(citizen);
}

int32_t GatheringWork::UnloadOr(CitizenComponent* citizen, int32_t otherwise)
{
    // Empty hands, or goods for which no trip could be arranged, give the other answer. An
    // unloading trip does not enter the citizen in the workers list.
    return citizen->IsCarrying() && citizen->StoreCarriedGoods() ? AssignQueued : otherwise;
}

int32_t GatheringWork::GiveUp(CitizenComponent* citizen, int32_t& failedSearches, int32_t searchCount)
{
    // The count is compared before it is raised. With radius 10 the search count is 17, so
    // failures 0 to 17 each queue a wait, 18 in all, and the next fruitless search ends here. The
    // count then stays at 18 until a search succeeds and sets it back to 0.
    if (failedSearches > searchCount)
        return UnloadOr(citizen, AssignNone);
    CitizenComponent::BuildWaitTask(citizen, id, 0);
    failedSearches += 1;
    return TakeWorker(citizen);
}

// ---------------------------------------------------------------------------------------------------------------------
// HuntWork

HuntWork::HuntWork() {}

HuntWork::HuntWork(ComponentEntity* lodge) : GatheringWork(lodge) {}

HuntWork::~HuntWork() {}

void HuntWork::Persist(IO::Stream& stream)
{
    PersistGathering(stream, nullptr);
}

int32_t HuntWork::AssignTask(CitizenComponent* citizen)
{
    HuntComponent* hunting = workplace != nullptr ? workplace->GetComponent<HuntComponent>() : nullptr;
    Area area;
    if (hunting == nullptr || !FindArea(citizen, area))
        return AssignNone;
    TileMap* map = area.map;
    const int32_t radius = area.radius;
    if (OfferPickups(citizen) == AssignQueued)
        return AssignQueued;
    // Unloading stands before the stock test, so a hunter with goods in hand is still sent to
    // store them while food is at its limit. AssignNone serves here only as the sign that no trip
    // was queued.
    if (UnloadOr(citizen, AssignNone) == AssignQueued)
        return AssignQueued;
    const bool full = area.town->IsClassAtLimit(TownManager::ClassFood);
    // The status is set before any return that depends on it, so the same call also clears it once
    // the stock has fallen below the limit.
    SetWorkplaceStatus(WorkPlaceComponent::StatusStockFull, full);
    if (full || IsOverWorkerLimit(workers.GetCount()))
        return AssignLater;

    // One spot is drawn per task and not a series. A bad spot still yields a hunting task, the
    // waiting one, so hunters need no failure count and do not use GiveUp.
    const int32_t spot = GatheringArea::DrawSpot(*area.random, *map, targetTile, radius);
    const int32_t buildingTile = GetEntityTile(workplace);
    const int32_t citizenTile = citizen->GetTile();
    // The tiles are tested for being negative before the distance and route tests use them. The
    // spot must be empty because the hunter walks onto the spot itself.
    if (buildingTile >= 0 && citizenTile >= 0 && GatheringArea::IsNearEnough(*map, buildingTile, spot, radius) &&
        map->GetOccupant(spot) == nullptr && map->IsReachable(TileMap::WalkableTypes, spot, citizenTile))
        CitizenComponent::BuildHuntTask(citizen, id, hunting, TileGround(*map, spot), System::Time(), true);
    else
        CitizenComponent::BuildHuntTask(citizen, id, hunting, Math::Vector3(), System::Time(HuntWaitSeconds), false);
    return TakeWorker(citizen);
}

// ---------------------------------------------------------------------------------------------------------------------
// HerbalistWork

HerbalistWork::HerbalistWork() : failedSearches(0) {}

HerbalistWork::HerbalistWork(ComponentEntity* herbalist) : GatheringWork(herbalist), failedSearches(0) {}

HerbalistWork::~HerbalistWork() {}

void HerbalistWork::Persist(IO::Stream& stream)
{
    PersistGathering(stream, &failedSearches);
}

int32_t HerbalistWork::AssignTask(CitizenComponent* citizen)
{
    const ComponentDescription* kind = workplace != nullptr ? workplace->componentDescription.Get() : nullptr;
    const HerbalistDescription* plants = kind != nullptr ? kind->GetDescription<HerbalistDescription>() : nullptr;
    Area area;
    if (plants == nullptr || !FindArea(citizen, area))
        return AssignNone;
    TileMap* map = area.map;
    const int32_t radius = area.radius;
    if (OfferPickups(citizen) == AssignQueued)
        return AssignQueued;
    const bool full = area.town->IsClassAtLimit(static_cast<int32_t>(plants->limitClass));
    SetWorkplaceStatus(WorkPlaceComponent::StatusStockFull, full);
    if (full || IsOverWorkerLimit(workers.GetCount()))
        return AssignLater;

    const int32_t searchCount = GatheringArea::SearchCount(radius);
    const int32_t buildingTile = GetEntityTile(workplace);
    const int32_t citizenTile = citizen->GetTile();
    const SpotDraw spots(*map, targetTile, radius);
    // The building and citizen tiles are tested in the loop condition, so a missing one means no
    // spot is tried and the answer comes from GiveUp.
    for (int32_t i = 0; i < searchCount && buildingTile >= 0 && citizenTile >= 0; ++i)
    {
        const int32_t spot = spots.Next(*area.random);
        if (!GatheringArea::IsNearEnough(*map, buildingTile, spot, radius))
            continue;
        NaturalResourceComponent* plant = GrownResourceAt(*map, spot);
        if (plant == nullptr || !plants->IsPlant(plant->entity->componentDescription.Get()))
            continue;
        // The plant occupies its own tile, so the citizen is sent to a neighbouring one. A grown
        // plant with no reachable side is passed over and the search goes on.
        const int32_t stand = GatheringStand(*map, spot, citizenTile);
        if (stand < 0)
            continue;
        CitizenComponent::BuildGatherResourceTask(citizen, id, plant, TileGround(*map, stand), true);
        // Any success starts the count afresh, which makes it a count of failures in a row shared
        // by all workers of this building.
        failedSearches = 0;
        return TakeWorker(citizen);
    }
    return GiveUp(citizen, failedSearches, searchCount);
}

// ---------------------------------------------------------------------------------------------------------------------
// ForesterWork

ForesterWork::ForesterWork() : failedSearches(0) {}

ForesterWork::ForesterWork(ComponentEntity* forester) : GatheringWork(forester), failedSearches(0) {}

ForesterWork::~ForesterWork() {}

void ForesterWork::Persist(IO::Stream& stream)
{
    PersistGathering(stream, &failedSearches);
}

int32_t ForesterWork::AssignTask(CitizenComponent* citizen)
{
    const ForesterComponent* forester = workplace != nullptr ? workplace->GetComponent<ForesterComponent>() : nullptr;
    Area area;
    if (forester == nullptr || !FindArea(citizen, area))
        return AssignNone;
    TileMap* map = area.map;
    const int32_t radius = area.radius;
    if (OfferPickups(citizen) == AssignQueued)
        return AssignQueued;
    const bool full = area.town->IsClassAtLimit(TownManager::ClassWood);
    // Unlike the other two works, a full stock does not return here: it only bars felling further
    // down, so planting goes on.
    SetWorkplaceStatus(WorkPlaceComponent::StatusStockFull, full);
    if (IsOverWorkerLimit(workers.GetCount()))
        return AssignLater;

    // A missing description, tree or GrowthDescription leaves growth null. That rules out planting
    // alone; felling needs none of them.
    const ForesterDescription* values = Object::ExternalPtr<ForesterDescription>::Cast(forester->description);
    ComponentDescription* tree = values != nullptr ? values->tree.Get() : nullptr;
    const GrowthDescription* growth = tree != nullptr ? tree->GetDescription<GrowthDescription>() : nullptr;
    const int32_t searchCount = GatheringArea::SearchCount(radius);
    const int32_t buildingTile = GetEntityTile(workplace);
    const int32_t citizenTile = citizen->GetTile();
    const int32_t size = map->GetSize();
    map->UpdateRegions();
    // A travel distance below the map's size is a route's, so a spot near enough within such a reach is reachable.
    const bool nearIsReachable = GatheringArea::ReachInRadii * radius < size;
    const SpotDraw spots(*map, targetTile, radius);
    for (int32_t i = 0; i < searchCount && buildingTile >= 0 && citizenTile >= 0; ++i)
    {
        const int32_t spot = spots.Next(*area.random);
        // The route test runs only when the reach is not below the map's size. On a map of size
        // 64, radius 10 gives a reach of 20 and skips it, while radius 40 gives 80 and needs it.
        if (!GatheringArea::IsNearEnough(*map, buildingTile, spot, radius) ||
            (!nearIsReachable && !map->IsReachable(TileMap::WalkableTypes, spot, buildingTile)))
            continue;
        // With planting on, an empty spot is settled in this branch: it is planted or given up, as
        // there is nothing on it to fell. Occupied spots go on to the felling tests.
        if (forester->plant && map->GetOccupant(spot) == nullptr)
        {
            Math::Vector3 normal(0.0f, 0.0f, 1.0f);
            const Math::Vector3 ground = map->GetTileGroundPosition(spot, false, &normal);
            const float height = ground.AsFloat3()[2];
            // The null test of growth comes first because the last condition calls it. For a
            // normal of length 1, an upward part of 0.97 allows a slope of about 14 degrees.
            // CanSpreadTo takes column and row: with size 100, spot 1234 is column 34, row 12.
            if (growth != nullptr && map->IsReachable(TileMap::WalkableTypes, spot, citizenTile) &&
                map->GetTileType(spot) == PlantingType && map->GetBlocking(spot) == nullptr && !map->HasRoad(spot) &&
                !map->IsOpenTile(spot) && normal.AsFloat3()[2] >= PlantingNormalZ &&
                height >= -PlantingHeightRange && height <= PlantingHeightRange &&
                growth->CanSpreadTo(spot % size, spot / size))
            {
                CitizenComponent::BuildPlantTask(citizen, id, tree, ground, spot, 0, nullptr, 0, 0);
                failedSearches = 0;
                return TakeWorker(citizen);
            }
            continue;
        }
        if (!forester->cut || full)
            continue;
        NaturalResourceComponent* resource = GrownResourceAt(*map, spot);
        const NaturalResourceDescription* resourceKind =
            resource != nullptr ? resource->GetResourceDescription() : nullptr;
        const ComponentDescription* good = resourceKind != nullptr ? resourceKind->dropTemplate.Get() : nullptr;
        const RawMaterialDescription* material =
            good != nullptr ? good->GetDescription<RawMaterialDescription>() : nullptr;
        // A resource with no drop, or whose drop has no RawMaterialDescription, leaves material
        // null and may be felled. Only a material carrying one of the kept flags is spared.
        if (resource == nullptr || (material != nullptr && (material->flags & KeptGoodFlags) != 0))
            continue;
        const int32_t stand = GatheringStand(*map, spot, citizenTile);
        if (stand < 0)
            continue;
        CitizenComponent::BuildGatherResourceTask(citizen, id, resource, TileGround(*map, stand), true);
        failedSearches = 0;
        return TakeWorker(citizen);
    }
    // Reached when every drawn spot failed, also when both options are off or the only work left
    // is felling with a full stock.
    return GiveUp(citizen, failedSearches, searchCount);
}
