#pragma once

#include "collection/Array.h"
#include "economy/PointSlotWork.h"

#include <cstdint>

class CitizenComponent;
class ComponentEntity;

// The work of a fishing dock (its FishingComponent): each worker stands at one of the dock's use points and fishes a
// water tile drawn at random within the dock's radius; its catch is laid on a free create point, from where it is
// picked up like any pile. The catch shrinks with the number of docks sharing the drawn tile and grows with the water
// around the dock. When no water is found the worker waits a moment; after MaxIdleWaits waits in a row the dock sends
// no one until a catch succeeds. While the town's food is at its limit the dock shows StatusStockFull and sends no
// one; while every create point holds a catch, its workers are offered the catches' pickups.
//
// A fishing step's completion value holds the worker slot in bits 0 to 3, the create point in bits 4 to 7 and
// CatchBit; a wait carries the slot alone. A dock uses at most its first MaxPoints use points and MaxPoints create
// points.
//
// Stored form: the Work block, then one serializer block of version 0: the slots (i32 count and citizen references);
// the create-point states (i32 count and i32 each); i32 idle waits. Counts beyond the bytes left or MaxPoints, states
// outside 0 to 2 or a negative count of waits fail the block.
class FishingWork : public PointSlotWork
{
    REFLECTED_TYPE(FishingWork);

public:
    static constexpr int32_t BlockVersion = 0;
    static constexpr int32_t MaxPoints = 16;
    static constexpr int32_t SlotMask = 0xf;
    static constexpr int32_t PointShift = 4;
    static constexpr int32_t CatchBit = 0x8000;
    // Waits given out in a row before the dock rests.
    static constexpr int32_t MaxIdleWaits = 10;
    // Draws within the radius and on the map that may miss the water before the search fails.
    static constexpr int32_t FishingDraws = 10;

    FishingWork();
    // One empty slot per use point and one free state per create point of the dock (at most MaxPoints each).
    explicit FishingWork(ComponentEntity* dock);
    ~FishingWork() override;

    void Persist(IO::Stream& stream) override;
    // AssignNone for a dock without a FishingComponent, its FishingDescription or a RadiusDescription.
    int32_t AssignTask(CitizenComponent* citizen) override;
    // Frees the slot; a catch's create point holds it. Never finishes the work.
    bool OnTaskComplete(CitizenComponent* citizen, ComponentEntity* target, int32_t value) override;
    // As the completion.
    void OnTaskAbort(CitizenComponent* citizen, ComponentEntity* target, int32_t value) override;
    // Each filled slot's worker's stack.
    void AbortWorkers() override;
    Profession* GetProfession() override { return GetWorkplaceProfession(); }

    static int32_t PackCatch(int32_t slot, int32_t point) { return slot | (point << PointShift) | CatchBit; }

    int32_t idleWaits;  // waits given out since the last catch

private:
    // The completion values' layout.
    static const Layout CatchLayout;
};
