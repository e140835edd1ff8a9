#pragma once

#include "collection/Array.h"
#include "economy/Work.h"

#include <cstdint>

// The fighting of one burning building's fire: registered by its FireComponent in the fire category, which laborers
// near a fire search, given the top priority, and withdrawn when the fire ends. Each task carries one bucket of water
// from the nearest reachable well or shore to the building's use point nearest that water and throws it at the fire.
// Filed under the laborer profession; accepts up to the worker limit at once.
//
// Workers are kept in the order they were given a task, so that aborting them goes the same way on every machine.
//
// Stored form: the Work block, then one serializer block of version 0: the workers (i32 count and citizen
// references), i32 workerLimit. A count beyond the bytes left, a reference of another class or a negative limit
// fails the block.
class FireWork : public Work
{
    REFLECTED_TYPE(FireWork);

public:
    static constexpr int32_t BlockVersion = 0;
    // The job category of fire fighting and its bit in a work mask.
    static constexpr int32_t JobCategory = 14;
    static constexpr int32_t CategoryMask = 1 << JobCategory;

    // No building, no worker limit.
    FireWork();
    FireWork(ComponentEntity* building, int32_t workerLimit);
    ~FireWork() override;

    void Persist(IO::Stream& stream) override;
    // AssignLater at the worker limit; AssignNone when no water is reachable from the citizen or the building has no
    // use point it can reach; otherwise the bucket's trip is queued (AssignQueued).
    int32_t AssignTask(CitizenComponent* citizen) override;
    // The worker is forgotten; never finishes the work: the fire withdraws it when it ends.
    bool OnTaskComplete(CitizenComponent* citizen, ComponentEntity* target, int32_t value) override;
    void OnTaskAbort(CitizenComponent* citizen, ComponentEntity* target, int32_t value) override;
    // The workers from the last to the first.
    void AbortWorkers() override;
    bool DropLostWorkers() override;
    // The laborer profession of the running game's list, null without one.
    Profession* GetProfession() override;
    bool HasWorkers() override { return workers.GetCount() > 0; }

    int32_t workerLimit;
    Collection::Array<CitizenComponent*> workers;  // non-owning, in order of assignment
};
