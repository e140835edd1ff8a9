/*
 * Keeps the worker slots and create points of a building in step with the tasks citizens carry. A
 * task's value packs a slot and perhaps a create point; ReleaseValue unpacks it when the task
 * ends, and DropLostWorkers does the same for the tasks still running. A point whose step has
 * ended goes to holding, not straight to free. FreeTakenPoints then looks at the map and frees it
 * once no pile lies there, so it should run before a point is chosen.
 */
#include "economy/PointSlotWork.h"

#include "citizen/CompleteTask.h"
#include "economy/RawMaterialComponent.h"
#include "economy/WorkComponent.h"
#include "economy/WorkManager.h"
#include "entity/ComponentEntity.h"
#include "entity/InteractComponent.h"
#include "entity/ReferenceList.h"
#include "entity/RunningGame.h"
#include "io/Serializer.h"
#include "world/tilemap/TileMap.h"

#include <algorithm>

namespace
{
    // A stored create-point state's bytes.
    constexpr uint32_t StoredPointBytes = 4;

    // A building that is null or has no InteractComponent counts as having no points, which leaves
    // the work with empty arrays.
    int32_t CountPoints(const ComponentEntity* building, int32_t kind, int32_t maxPoints)
    {
        const InteractComponent* points = building != nullptr ? building->GetComponent<InteractComponent>() : nullptr;
        return points != nullptr ? std::min(points->GetPointCount(kind), maxPoints) : 0;
    }
}

PointSlotWork::PointSlotWork(const Layout& pointLayout) : layout(pointLayout) {}

PointSlotWork::PointSlotWork(ComponentEntity* building, const Layout& pointLayout)
    : Work(building), layout(pointLayout)
{
    // The count is capped by the layout, since slot and point numbers must fit the bits a
    // completion value has for them.
    slots.SetCount(CountPoints(building, InteractDescription::UsePoint, layout.maxPoints));
    for (int32_t i = 0; i < slots.GetCount(); ++i)
        slots[i] = nullptr;
    createPoints.SetCount(CountPoints(building, InteractDescription::CreatePoint, layout.maxPoints));
    for (int32_t i = 0; i < createPoints.GetCount(); ++i)
        createPoints[i] = PointFree;
}

PointSlotWork::~PointSlotWork() {}

bool PointSlotWork::SerializePoints(IO::Serializer& serializer, bool& valid)
{
    // Set before anything is read, so a caller that gets false back also finds valid false.
    valid = false;
    SerializeReferenceList(serializer, slots, false);
    int32_t count = createPoints.GetCount();
    if (!serializer.SerializeCount(count, StoredPointBytes, sizeof(int32_t)))
        return false;
    if (serializer.GetDirection() == IO::Stream::DirectionRead)
        createPoints.SetCount(count);
    for (int32_t i = 0; i < count && !serializer.HasFailed(); ++i)
        serializer.Serialize(createPoints[i]);
    // Limits are judged after both lists are through, and reported by valid instead of failing the
    // serializer; what to do about them is left to the caller.
    valid = slots.GetCount() <= layout.maxPoints && count <= layout.maxPoints;
    for (int32_t i = 0; i < count; ++i)
        valid = valid && createPoints[i] >= PointFree && createPoints[i] <= PointHolding;
    return true;
}

std::vector<CitizenComponent*> PointSlotWork::FilledSlots() const
{
    std::vector<CitizenComponent*> filled;
    for (int32_t i = 0; i < slots.GetCount(); ++i)
    {
        if (slots[i] != nullptr)
            filled.push_back(slots[i]);
    }
    return filled;
}

// Slot and point share one mask. With a mask of 15, a shift of 4 and a point bit of 256, the value
// 306 names slot 2 and point 3, as 306 = 256 + 3 * 16 + 2. Numbers beyond the arrays are ignored.
void PointSlotWork::ReleaseValue(int32_t value)
{
    const int32_t slot = value & layout.slotMask;
    if (slot < slots.GetCount())
        slots[slot] = nullptr;
    // Without the point bit these bits say nothing, so the number is used only together with the
    // test below.
    const int32_t point = (value >> layout.pointShift) & layout.slotMask;
    if ((value & layout.pointBit) != 0 && point < createPoints.GetCount())
        createPoints[point] = PointHolding;
}

// Reserved points are left alone even when their tile is bare, because a product is still on its
// way. For the states reserved, holding without a pile, and free, the result is point 1 and a
// count of 2.
int32_t PointSlotWork::FreeTakenPoints(const TileMap& map, const InteractComponent& points, int32_t& freeCount)
{
    int32_t freePoint = -1;
    freeCount = 0;
    for (int32_t i = 0; i < createPoints.GetCount(); ++i)
    {
        // Only a pile holds a point: a point whose tile something else took (a sapling planted there) had its
        // product laid beside it, and waiting for that tile to clear would hold the building up for years.
        const ComponentEntity* occupant = map.GetOccupant(map.GetTileIndex(points.GetCreatePoint(i)));
        if (createPoints[i] == PointHolding &&
            (occupant == nullptr || occupant->GetComponent<RawMaterialComponent>() == nullptr))
            createPoints[i] = PointFree;
        if (createPoints[i] == PointFree)
        {
            ++freeCount;
            if (freePoint < 0)
                freePoint = i;
        }
    }
    return freePoint;
}

bool PointSlotWork::OfferPointPiles(CitizenComponent* citizen, const TileMap& map, const InteractComponent& points)
{
    WorkManager* works = RunningGame::GetWorkManager();
    for (int32_t i = 0; i < createPoints.GetCount() && works != nullptr; ++i)
    {
        ComponentEntity* pile = map.GetOccupant(map.GetTileIndex(points.GetCreatePoint(i)));
        // The building itself may occupy the tile of a create point; skipping it keeps the citizen
        // from being offered the building's own work as a pile.
        const WorkComponent* pileWork =
            pile != nullptr && pile != workplace ? pile->GetComponent<WorkComponent>() : nullptr;
        // The work must still be registered before it is offered. The first one accepted ends the
        // search, so the citizen gets at most one offer that sticks.
        if (pileWork != nullptr && works->Contains(pileWork->workId) &&
            works->OfferWork(citizen, pileWork->workId, true))
            return true;
    }
    return false;
}

// Works in two passes: lost workers leave their slots, then the running tasks are read to see
// which reservations still have an owner. If slot 0 is lost and slot 2 still has a step for point
// 0, point 0 stays reserved and any other reserved point becomes holding.
bool PointSlotWork::DropLostWorkers()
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
    // The reserved points of the remaining steps stay; the others were the lost workers'.
    std::vector<bool> kept(static_cast<size_t>(createPoints.GetCount()), false);
    for (int32_t i = 0; i < slots.GetCount(); ++i)
    {
        Action* found = nullptr;
        if (slots[i] == nullptr || !HasWorker(slots[i], &found))
            continue;
        // The cast is unchecked and relies on HasWorker handing back this work's CompleteTask.
        const int32_t value = static_cast<CompleteTask*>(found)->value;
        const int32_t point = (value >> layout.pointShift) & layout.slotMask;
        if ((value & layout.pointBit) != 0 && point < createPoints.GetCount())
            kept[static_cast<size_t>(point)] = true;
    }
    for (int32_t i = 0; i < createPoints.GetCount(); ++i)
    {
        // Holding is the cautious choice, as the lost worker may already have laid its product.
        // FreeTakenPoints frees the point later if no pile is there.
        if (createPoints[i] == PointReserved && !kept[static_cast<size_t>(i)])
            createPoints[i] = PointHolding;
    }
    return false;
}
