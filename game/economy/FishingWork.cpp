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
    // A stored create-point state's bytes.
    constexpr uint32_t FishingStoredPointBytes = 4;

    int32_t CountDockPoints(const ComponentEntity* dock, int32_t kind)
    {
        const InteractComponent* points = dock != nullptr ? dock->GetComponent<InteractComponent>() : nullptr;
        return points != nullptr ? std::min(points->GetPointCount(kind), FishingWork::MaxPoints) : 0;
    }
}

FishingWork::FishingWork() : idleWaits(0) {}

FishingWork::FishingWork(ComponentEntity* dock) : Work(dock), idleWaits(0)
{
    slots.SetCount(CountDockPoints(dock, InteractDescription::UsePoint));
    for (int32_t i = 0; i < slots.GetCount(); ++i)
        slots[i] = nullptr;
    createPoints.SetCount(CountDockPoints(dock, InteractDescription::CreatePoint));
    for (int32_t i = 0; i < createPoints.GetCount(); ++i)
        createPoints[i] = PointFree;
}

FishingWork::~FishingWork() {}

void FishingWork::Persist(IO::Stream& stream)
{
    Work::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    SerializeReferenceList(serializer, slots, false);
    int32_t count = createPoints.GetCount();
    if (serializer.SerializeCount(count, FishingStoredPointBytes, sizeof(int32_t)))
    {
        if (reading)
            createPoints.SetCount(count);
        for (int32_t i = 0; i < count && !serializer.HasFailed(); ++i)
            serializer.Serialize(createPoints[i]);
        serializer.Serialize(idleWaits);
    }
    if (!reading)
        return;
    bool valid = slots.GetCount() <= MaxPoints && createPoints.GetCount() <= MaxPoints && idleWaits >= 0;
    for (int32_t i = 0; i < createPoints.GetCount(); ++i)
        valid = valid && createPoints[i] >= PointFree && createPoints[i] <= PointHolding;
    if (!valid)
        serializer.SetFailed();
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
    SetWorkplaceStatus(WorkPlaceComponent::StatusStockFull, full);
    if (full)
        return AssignLater;
    int32_t slot = -1;
    for (int32_t i = 0; i < slots.GetCount() && slot < 0; ++i)
    {
        if (slots[i] == nullptr)
            slot = i;
    }
    if (slot < 0)
        return AssignLater;

    // 3: the points whose catch was taken away are free again.
    int32_t point = -1;
    for (int32_t i = 0; i < createPoints.GetCount(); ++i)
    {
        const int32_t tile = map->GetTileIndex(points->GetCreatePoint(i));
        if (createPoints[i] == PointHolding && map->GetOccupant(tile) == nullptr)
            createPoints[i] = PointFree;
        if (createPoints[i] == PointFree && point < 0)
            point = i;
    }

    if (point < 0)
    {
        // 5: the catches lying on the points go to the carriers.
        WorkManager* works = RunningGame::GetWorkManager();
        for (int32_t i = 0; i < createPoints.GetCount() && works != nullptr; ++i)
        {
            ComponentEntity* pile = map->GetOccupant(map->GetTileIndex(points->GetCreatePoint(i)));
            const WorkComponent* pileWork =
                pile != nullptr && pile != workplace ? pile->GetComponent<WorkComponent>() : nullptr;
            if (pileWork != nullptr && works->Contains(pileWork->workId) &&
                works->OfferWork(citizen, pileWork->workId, true))
                return AssignQueued;
        }
        return AssignLater;
    }

    // 4.1: the slot's place.
    float heading = 0.0f;
    const Math::Vector3 stand = points->GetUsePoint(slot, heading);
    if (!map->IsReachable(TileMap::WalkableTypes, citizen->GetTile(), map->GetTileIndex(stand)))
        return AssignLater;

    // 4.2: the water; draws off the disc or the map are not counted.
    int32_t water = -1;
    for (int32_t draw = 0; draw < FishingDraws && water < 0; ++draw)
    {
        const int32_t tile = GatheringArea::DrawSpot(*random, *map, targetTile, radius);
        if ((TileMap::TypeBit(map->GetTileType(tile)) & values->waterTypes) != 0 && map->GetFishingCoverage(tile) > 0)
            water = tile;
    }
    if (water >= 0)
    {
        const float yieldFactor = (1.0f / static_cast<float>(map->GetFishingCoverage(water))) * fishing->waterFactor;
        CitizenComponent::BuildFishTask(citizen, id, workplace, stand, heading, values->fishCatch.Get(), yieldFactor,
                                        map->GetTileIndex(points->GetCreatePoint(point)), PackCatch(slot, point));
        createPoints[point] = PointReserved;
        idleWaits = 0;
    }
    else if (idleWaits <= MaxIdleWaits)
    {
        CitizenComponent::BuildWaitTask(citizen, id, slot);
        idleWaits += 1;
    }
    else
        return citizen->IsCarrying() && citizen->StoreCarriedGoods() ? AssignQueued : AssignLater;
    slots[slot] = citizen;
    return MarkWorker(citizen);
}

void FishingWork::Release(int32_t value)
{
    const int32_t slot = value & SlotMask;
    if (slot < slots.GetCount())
        slots[slot] = nullptr;
    const int32_t point = (value >> PointShift) & SlotMask;
    if ((value & CatchBit) != 0 && point < createPoints.GetCount())
        createPoints[point] = PointHolding;
}

bool FishingWork::OnTaskComplete(CitizenComponent*, ComponentEntity*, int32_t value)
{
    Release(value);
    return false;
}

void FishingWork::OnTaskAbort(CitizenComponent*, ComponentEntity*, int32_t value)
{
    Release(value);
}

void FishingWork::AbortWorkers()
{
    std::vector<CitizenComponent*> filled;
    for (int32_t i = 0; i < slots.GetCount(); ++i)
    {
        if (slots[i] != nullptr)
            filled.push_back(slots[i]);
    }
    AbortEach(filled, [this](CitizenComponent* worker) {
        for (int32_t i = 0; i < slots.GetCount(); ++i)
        {
            if (slots[i] == worker)
                slots[i] = nullptr;
        }
    });
}

bool FishingWork::DropLostWorkers()
{
    bool emptied = false;
    for (int32_t i = 0; i < slots.GetCount(); ++i)
    {
        if (slots[i] != nullptr && !HasWorker(slots[i]))
        {
            slots[i] = nullptr;
            emptied = true;
        }
    }
    if (!emptied)
        return true;
    // The reserved points of the remaining catches stay; the others were the lost workers'.
    std::vector<bool> kept(static_cast<size_t>(createPoints.GetCount()), false);
    for (int32_t i = 0; i < slots.GetCount(); ++i)
    {
        Action* found = nullptr;
        if (slots[i] == nullptr || !HasWorker(slots[i], &found))
            continue;
        const int32_t value = static_cast<CompleteTask*>(found)->value;
        const int32_t point = (value >> PointShift) & SlotMask;
        if ((value & CatchBit) != 0 && point < createPoints.GetCount())
            kept[static_cast<size_t>(point)] = true;
    }
    for (int32_t i = 0; i < createPoints.GetCount(); ++i)
    {
        if (createPoints[i] == PointReserved && !kept[static_cast<size_t>(i)])
            createPoints[i] = PointHolding;
    }
    return false;
}
