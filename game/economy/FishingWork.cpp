/*
 * Decides whether a citizen asking a dock for work fishes, waits, carries goods or gets nothing.
 * AssignTask checks the food limit, a free slot, a free create point, the way to the stand and the
 * water in that order, and changes slots and idle waits only near the end. A task's packed value
 * comes back on completion or abort and tells which slot and point it concerned, so the packing
 * and the layout given to the base class must agree.
 */
#include "economy/FishingWork.h"

#include "citizen/CitizenComponent.h"
#include "citizen/CompleteTask.h"
#include "economy/FishingComponent.h"
#include "economy/GatheringWorks.h"
#include "economy/TownManager.h"
#include "economy/WorkComponent.h"
#include "economy/WorkManager.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/InteractComponent.h"
#include "entity/ReferenceList.h"
#include "entity/RunningGame.h"
#include "io/Serializer.h"
#include "system/Random.h"
#include "world/tilemap/TileMap.h"

#include <algorithm>
#include <vector>

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(FishingWork, Work);

namespace
{
}

// The fields must match PackCatch: slot 3 with point 5 packs to 0x8053. MaxPoints of 16 keeps both
// indices within four bits.
const PointSlotWork::Layout FishingWork::CatchLayout = {MaxPoints, SlotMask, PointShift, CatchBit};

FishingWork::FishingWork() : PointSlotWork(CatchLayout), idleWaits(0) {}

FishingWork::FishingWork(ComponentEntity* dock) : PointSlotWork(dock, CatchLayout), idleWaits(0) {}

FishingWork::~FishingWork() {}

void FishingWork::Persist(IO::Stream& stream)
{
    Work::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    bool valid = false;
    // The idle waits follow the points in the stream, so they are read only when the points went
    // through.
    if (SerializePoints(serializer, valid))
        serializer.Serialize(idleWaits);
    if (!reading)
        return;
    if (!valid || idleWaits < 0)
        serializer.SetFailed();
    // Slots, points and waits are dropped together, so no slot or reservation of a half-read block
    // survives.
    if (serializer.HasFailed())
    {
        slots.Clear();
        createPoints.Clear();
        idleWaits = 0;
    }
}

int32_t FishingWork::AssignTask(CitizenComponent* citizen)
{
    const FishingComponent* fishing = workplace != nullptr ? workplace->GetComponent<FishingComponent>() : nullptr;
    const FishingDescription* values =
        fishing != nullptr ? Object::ExternalPtr<FishingDescription>::Cast(fishing->description) : nullptr;
    const InteractComponent* points = workplace != nullptr ? workplace->GetComponent<InteractComponent>() : nullptr;
    const int32_t radius = GatheringArea::GetRadius(workplace);
    TileMap* map = RunningGame::GetTileMap();
    System::Random* random = RunningGame::GetRandom();
    const TownManager* town = RunningGame::GetTownManager();
    if (citizen == nullptr || values == nullptr || points == nullptr || radius < 0 || map == nullptr ||
        random == nullptr || town == nullptr || targetTile < 0 || targetTile >= map->GetTileCount())
        return AssignNone;

    // 1, 2: the food limit, a free slot.
    const bool full = town->IsClassAtLimit(TownManager::ClassFood);
    // Set on every request that gets this far, with either value, so the status also clears at the
    // first request after the food falls below its limit.
    SetWorkplaceStatus(WorkPlaceComponent::StatusStockFull, full);
    if (full)
        return AssignLater;
    // The lowest empty slot is taken. Its index is also the index of the use point the worker
    // stands at.
    int32_t slot = -1;
    for (int32_t i = 0; i < slots.GetCount() && slot < 0; ++i)
    {
        if (slots[i] == nullptr)
            slot = i;
    }
    if (slot < 0)
        return AssignLater;

    // 3: the points whose catch was taken away are free again.
    int32_t freeCount = 0;
    // A negative result means that no create point is left to lay a new catch on.
    const int32_t point = FreeTakenPoints(*map, *points, freeCount);

    // 5: the catches lying on the points go to the carriers.
    if (point < 0)
        return OfferPointPiles(citizen, *map, *points) ? AssignQueued : AssignLater;

    // 4.1: the slot's place.
    float heading = 0.0f;
    const Math::Vector3 stand = points->GetUsePoint(slot, heading);
    // Neither slot nor point is reserved yet, so turning the citizen away here needs no undoing.
    if (!map->IsReachable(TileMap::WalkableTypes, citizen->GetTile(), map->GetTileIndex(stand)))
        return AssignLater;

    // 4.2: the water; draws off the disc or the map are not counted.
    int32_t water = -1;
    for (int32_t draw = 0; draw < FishingDraws && water < 0; ++draw)
    {
        const int32_t tile = GatheringArea::DrawSpot(*random, *map, targetTile, radius);
        // The tile must also lie under some dock's coverage. This keeps the division by the
        // coverage below from dividing by zero.
        if ((TileMap::TypeBit(map->GetTileType(tile)) & values->waterTypes) != 0 && map->GetFishingCoverage(tile) > 0)
            water = tile;
    }
    if (water >= 0)
    {
        // On a tile shared by two docks, with a water factor of 1.5, the yield factor is 0.5 * 1.5
        // = 0.75.
        const float yieldFactor = (1.0f / static_cast<float>(map->GetFishingCoverage(water))) * fishing->waterFactor;
        CitizenComponent::BuildFishTask(citizen, id, workplace, stand, heading, values->fishCatch.Get(), yieldFactor,
                                        map->GetTileIndex(points->GetCreatePoint(point)), PackCatch(slot, point));
        // Reserved when the task is handed out, so that the next worker is not given the same
        // point while this one is still fishing.
        createPoints[point] = PointReserved;
        idleWaits = 0;
    }
    else if (idleWaits <= MaxIdleWaits)
    {
        // A wait holds a slot but no create point, so its value is the bare slot index without
        // CatchBit.
        CitizenComponent::BuildWaitTask(citizen, id, slot);
        idleWaits += 1;
    }
    else
        return citizen->IsCarrying() && citizen->StoreCarriedGoods() ? AssignQueued : AssignLater;
    // Reached by fishing and waiting citizens alike; one that only stores its carried goods has
    // returned above and holds no slot.
    slots[slot] = citizen;
    return MarkWorker(citizen);
}

bool FishingWork::OnTaskComplete(CitizenComponent*, ComponentEntity*, int32_t value)
{
    ReleaseValue(value);
    return false;
}

void FishingWork::OnTaskAbort(CitizenComponent*, ComponentEntity*, int32_t value)
{
    ReleaseValue(value);
}

void FishingWork::AbortWorkers()
{
    // The callback receives only the worker, so its slot is found by searching them all.
    AbortEach(FilledSlots(), [this](CitizenComponent* worker) {
        for (int32_t i = 0; i < slots.GetCount(); ++i)
        {
            if (slots[i] == worker)
                slots[i] = nullptr;
        }
    });
}
