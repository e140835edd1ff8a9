/*
 * Hands out the work of clearing a footprint one citizen at a time and remembers who holds which
 * part. AssignTask gathers the footprint's entries, sorts them by distance and passes them to
 * TryResource, TryGround and TryPile until one queues a task. The first two record a claim in
 * resourceWorkers or tileWorkers, and that claim keeps a second citizen off the same target.
 * Completion and abort release claims through Forget, while lost or aborted workers are taken out
 * through RemoveWorkersIf. Persist stores both claim lists together with the switches that choose
 * what is cleared.
 */
#include "economy/ClearArea.h"

#include "citizen/CitizenComponent.h"
#include "economy/RawMaterialComponent.h"
#include "economy/WorkComponent.h"
#include "economy/WorkManager.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/RunningGame.h"
#include "io/Serializer.h"
#include "object/InternalPtr.h"
#include "world/nature/NaturalResourceComponent.h"
#include "world/tilemap/TileMap.h"

#include <algorithm>
#include <functional>
#include <vector>

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(ClearArea, Work);

namespace
{
    // The fewest bytes a stored resource worker and tile worker take: two null references' presence flags; a tile
    // and one.
    constexpr uint32_t StoredResourceWorkerSize = 2;
    constexpr uint32_t StoredTileWorkerSize = 5;

    // A footprint entry with its squared tile distance from the citizen.
    struct NearEntry
    {
        int32_t distance;
        TileEntityEntry entry;
    };
}

ClearArea::ClearArea() : clearResources(true), clearGround(false), pickUpPiles(true) {}

ClearArea::ClearArea(ComponentEntity* place, ComponentDescription* filter, bool resources, bool ground, bool piles)
    : Work(place), resourceFilter(filter), clearResources(resources), clearGround(ground), pickUpPiles(piles)
{
}

ClearArea::~ClearArea() {}

void ClearArea::Persist(IO::Stream& stream)
{
    Work::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;

    int32_t count = resourceWorkers.GetCount();
    // The minimum entry size bounds the count before anything is allocated: 10 entries need at
    // least 20 bytes left in the stream.
    if (!serializer.SerializeCount(count, StoredResourceWorkerSize, sizeof(ResourceWorker)))
        return;
    // The slots must exist before the loop assigns to them. If the loop stops early on a failure,
    // the slots it did not reach are discarded with the rest at the end.
    if (reading)
        resourceWorkers.SetCount(count);
    for (int32_t i = 0; i < count && !serializer.HasFailed(); ++i)
    {
        // The list holds plain pointers, so each one passes through a temporary reference that can
        // be serialized. The same two calls serve both directions, and on writing the entry simply
        // gets its own pointers back.
        Object::InternalPtr<ComponentEntity> resource(reading ? nullptr : resourceWorkers[i].resource);
        Object::InternalPtr<CitizenComponent> citizen(reading ? nullptr : resourceWorkers[i].citizen);
        resource.Serialize(serializer);
        citizen.Serialize(serializer);
        resourceWorkers[i] = ResourceWorker{resource.Get(), citizen.Get()};
    }
    resourceFilter.Serialize(serializer);
    serializer.Serialize(clearResources);
    if (serializer.GetVersion() < TileWorkersVersion)
    {
        if (reading)
        {
            // Set explicitly, because the object being read into may have held other values.
            tileWorkers.Clear();
            clearGround = false;
            pickUpPiles = true;
        }
    }
    else
    {
        count = tileWorkers.GetCount();
        if (!serializer.SerializeCount(count, StoredTileWorkerSize, sizeof(int32_t) + sizeof(CitizenComponent*)))
        {
            // Nothing of a failed block is kept.
            if (reading)
                resourceWorkers.SetCount(0);
            return;
        }
        if (reading)
        {
            tileWorkers.Clear();
            for (int32_t i = 0; i < count && !serializer.HasFailed(); ++i)
            {
                int32_t tile = 0;
                Object::InternalPtr<CitizenComponent> citizen;
                serializer.Serialize(tile);
                citizen.Serialize(serializer);
                // A tile whose citizen is a null reference is never inserted, so unlike the
                // resource workers this map needs no sweep afterwards.
                if (!serializer.HasFailed() && citizen.Get() != nullptr)
                    tileWorkers.Insert(tile, citizen.Get());
            }
        }
        else
        {
            for (auto entry = tileWorkers.GetFirst(); entry.IsValid(); entry.Next())
            {
                int32_t tile = entry->key;
                Object::InternalPtr<CitizenComponent> citizen(entry->value);
                serializer.Serialize(tile);
                citizen.Serialize(serializer);
            }
        }
        serializer.Serialize(clearGround);
        serializer.Serialize(pickUpPiles);
    }
    if (!reading)
        return;
    // Entries that lost their resource or citizen (null references) name nobody to wait for.
    for (int32_t i = resourceWorkers.GetCount() - 1; i >= 0; --i)
    {
        // Going from the back means a removal shifts only entries already checked, and the order
        // of assignment of the rest is kept.
        if (resourceWorkers[i].resource == nullptr || resourceWorkers[i].citizen == nullptr)
            resourceWorkers.RemoveAt(i);
    }
    if (serializer.HasFailed())
    {
        // A failure in any later field also voids the claims read before it, so no half-read list
        // survives.
        resourceWorkers.SetCount(0);
        tileWorkers.Clear();
    }
}

// A workplace entity without a WorkPlaceComponent counts as open; only an inactive employer closes
// it. The workplace must not be null, which AssignTask checks first.
bool ClearArea::IsWorkplaceOpen() const
{
    const WorkPlaceComponent* employer = workplace->GetComponent<WorkPlaceComponent>();
    return employer == nullptr || employer->IsActive();
}

// The first match is enough, since TryResource refuses a resource that already has a worker.
CitizenComponent* ClearArea::GetResourceWorker(const ComponentEntity* resource) const
{
    for (int32_t i = 0; i < resourceWorkers.GetCount(); ++i)
    {
        if (resourceWorkers[i].resource == resource)
            return resourceWorkers[i].citizen;
    }
    return nullptr;
}

// Cheap refusals come first, then one sorted list serves three passes. The passes rank kinds above
// distance: a resource at the far end is tried before a road tile next to the citizen, and piles
// come last.
int32_t ClearArea::AssignTask(CitizenComponent* citizen)
{
    TileMap* map = RunningGame::GetTileMap();
    if (citizen == nullptr || workplace == nullptr || map == nullptr)
        return AssignLater;
    // Resource and tile claims count together: with a limit of 3, two fellers and one ground
    // worker leave no room. Without a WorkComponent there is no limit.
    if (workComponent != nullptr && GetWorkerCount() >= workComponent->GetWorkerLimit())
        return AssignLater;
    if (!IsWorkplaceOpen())
        return AssignLater;
    const int32_t from = citizen->GetTile();
    if (from < 0)
        return AssignLater;
    Collection::Array<TileEntityEntry> collected;
    // With clearGround the list also holds road tiles, which are the entries with a null entity.
    // The passes below tell ground from occupants by that.
    map->CollectAroundEntity(workplace, collected, clearGround);
    if (collected.GetCount() == 0)
        return AssignLater;

    // Nearest the citizen first; equal distances keep the footprint's row order.
    const int32_t size = map->GetSize();
    std::vector<NearEntry> entries;
    entries.reserve(static_cast<size_t>(collected.GetCount()));
    for (int32_t i = 0; i < collected.GetCount(); ++i)
    {
        // A tile index is row times map size plus column. On a map of size 100, tile 305 is column
        // 5, row 3 and tile 203 is column 3, row 2, so dx is 2, dy is 1 and the squared distance
        // is 5.
        const int32_t dx = collected[i].tile % size - from % size;
        const int32_t dy = collected[i].tile / size - from / size;
        entries.push_back(NearEntry{dx * dx + dy * dy, collected[i]});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const NearEntry& a, const NearEntry& b) { return a.distance < b.distance; });

    if (clearResources)
    {
        for (const NearEntry& candidate : entries)
        {
            const TileEntityEntry& entry = candidate.entry;
            if (entry.entity != nullptr && TryResource(citizen, from, entry.tile, entry.entity))
                return AssignQueued;
        }
    }
    if (clearGround)
    {
        for (const NearEntry& candidate : entries)
        {
            if (candidate.entry.entity == nullptr && TryGround(citizen, from, candidate.entry.tile))
                return AssignQueued;
        }
    }
    if (pickUpPiles)
    {
        for (const NearEntry& candidate : entries)
        {
            if (candidate.entry.entity != nullptr && TryPile(citizen, candidate.entry.entity))
                return AssignQueued;
        }
    }
    return AssignLater;
}

// The claim is recorded only after every check has passed, so a false return leaves the citizen
// and the lists untouched and the caller can try the next entry.
bool ClearArea::TryResource(CitizenComponent* citizen, int32_t from, int32_t tile, ComponentEntity* occupant)
{
    // The workplace stands on its own footprint and so can turn up among the entries; it must not
    // be cleared away.
    if (occupant == workplace || occupant->IsRemoved() || GetResourceWorker(occupant) != nullptr)
        return false;
    // An empty filter accepts every kind of resource.
    if (resourceFilter.Get() != nullptr && occupant->componentDescription.Get() != resourceFilter.Get())
        return false;
    NaturalResourceComponent* resource = occupant->GetComponent<NaturalResourceComponent>();
    if (resource == nullptr || resource->IsHeld())
        return false;
    TileMap* map = RunningGame::GetTileMap();
    // The citizen works from a neighbouring tile, not from the resource's own. A negative result
    // means no tile to stand on, and must be ruled out before it is used as an index for the reach
    // test.
    const int32_t stand = map->FindNeighbourToward(tile, from, TileMap::StandingTypes);
    if (stand < 0 || !map->IsReachable(TileMap::WalkableTypes, from, stand))
        return false;
    CitizenComponent::BuildGatherResourceTask(citizen, id, resource, map->GetTileGroundPosition(stand, false, nullptr),
                                              false);
    citizen->SetCurrentWork(id, GetProfession());
    resourceWorkers.Add(ResourceWorker{occupant, citizen});
    return true;
}

// Here the citizen walks onto the tile itself, so the tile rather than a neighbour has to be
// reachable. The map entry keyed by the tile is the claim.
bool ClearArea::TryGround(CitizenComponent* citizen, int32_t from, int32_t tile)
{
    TileMap* map = RunningGame::GetTileMap();
    if (tileWorkers.Find(tile).IsValid() || !map->IsReachable(TileMap::WalkableTypes, from, tile))
        return false;
    // Reset to plain ground: no material fetched, the tile as the completion value.
    CitizenComponent::BuildRoadTask(citizen, id, map->GetTileGroundPosition(tile, false, nullptr), tile,
                                    TileMap::FlatGround, 0, tile, nullptr, false, Math::Vector3(), nullptr);
    citizen->SetCurrentWork(id, GetProfession());
    tileWorkers.Insert(tile, citizen);
    return true;
}

// The pile has a work of its own, and the citizen is offered that one through the manager. No
// claim is recorded here, so a pickup does not count towards the worker limit, and neither Forget
// nor AbortWorkers touches it.
bool ClearArea::TryPile(CitizenComponent* citizen, ComponentEntity* occupant)
{
    if (occupant->GetComponent<RawMaterialComponent>() == nullptr)
        return false;
    const WorkComponent* pileWork = occupant->GetComponent<WorkComponent>();
    WorkManager* works = RunningGame::GetWorkManager();
    return pileWork != nullptr && works != nullptr && works->OfferWork(citizen, pileWork->workId, false);
}

// Releases the claims a finished or aborted task held. The resource is matched by target alone,
// the tile by both its key and its citizen; a null target skips the resource list.
bool ClearArea::Forget(CitizenComponent* citizen, ComponentEntity* target, int32_t value)
{
    bool forgot = false;
    if (target != nullptr)
    {
        for (int32_t i = resourceWorkers.GetCount() - 1; i >= 0; --i)
        {
            if (resourceWorkers[i].resource == target)
            {
                resourceWorkers.RemoveAt(i);
                forgot = true;
            }
        }
    }
    // Only the tile's own worker frees it: a resource task's value of 0 leaves another's tile 0 alone.
    auto tile = tileWorkers.Find(value);
    if (tile.IsValid() && tile->value == citizen)
    {
        tileWorkers.Remove(tile.GetNode());
        forgot = true;
    }
    return forgot;
}

bool ClearArea::OnTaskComplete(CitizenComponent* citizen, ComponentEntity* target, int32_t value)
{
    Forget(citizen, target, value);
    // False keeps the work going after each task; the next AssignTask looks at the footprint
    // afresh and finds what is left.
    return false;
}

void ClearArea::OnTaskAbort(CitizenComponent* citizen, ComponentEntity* target, int32_t value)
{
    Forget(citizen, target, value);
}

// Applies one test to both lists. The result is true when at least one claim of either kind was
// dropped.
bool ClearArea::RemoveWorkersIf(const std::function<bool(CitizenComponent*)>& gone)
{
    bool removed = false;
    for (int32_t i = resourceWorkers.GetCount() - 1; i >= 0; --i)
    {
        if (gone(resourceWorkers[i].citizen))
        {
            resourceWorkers.RemoveAt(i);
            removed = true;
        }
    }
    // The keys are collected first and removed afterwards, because removing an entry during the
    // walk would pull the node from under the iterator.
    std::vector<int32_t> tiles;
    for (auto entry = tileWorkers.GetFirst(); entry.IsValid(); entry.Next())
    {
        if (gone(entry->value))
            tiles.push_back(entry->key);
    }
    for (int32_t tile : tiles)
        tileWorkers.RemoveKey(tile);
    return removed || !tiles.empty();
}

void ClearArea::AbortWorkers()
{
    // The citizens are copied out before any is aborted, since the callback below removes entries
    // from the very lists being read.
    std::vector<CitizenComponent*> order;
    for (int32_t i = 0; i < resourceWorkers.GetCount(); ++i)
        order.push_back(resourceWorkers[i].citizen);
    for (auto entry = tileWorkers.GetFirst(); entry.IsValid(); entry.Next())
        order.push_back(entry->value);
    AbortEach(order, [this](CitizenComponent* worker) {
        // Drops whatever claims the worker has in either list.
        RemoveWorkersIf([worker](CitizenComponent* citizen) { return citizen == worker; });
    });
}

bool ClearArea::DropLostWorkers()
{
    // A worker is lost when HasWorker no longer recognises it. Its claim would otherwise block the
    // resource or tile and keep HasWorkers true.
    return RemoveWorkersIf([this](CitizenComponent* citizen) { return !HasWorker(citizen); });
}

Profession* ClearArea::GetProfession()
{
    return LaborerProfession();
}
