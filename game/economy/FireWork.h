#pragma once

#include "economy/Work.h"

#include <cstdint>

// The fighting of one burning building's fire: registered by its FireComponent in the fire category, which laborers
// near a fire search, and withdrawn when the fire ends. Filed under the laborer profession; accepts up to the worker
// limit at once.
//
// So far it offers no task: the firefighting task, which throws water at the fire through the citizens' message
// action, comes with the building life cycle's works; until then it applies to no citizen.
//
// Stored form: the Work block, then one serializer block of version 0: i32 workerLimit.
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
    // AssignNone: the firefighting task comes with the building life cycle.
    int32_t AssignTask(CitizenComponent* citizen) override;
    // Never finishes the work: the fire withdraws it when it ends.
    bool OnTaskComplete(CitizenComponent* citizen, ComponentEntity* target, int32_t value) override;
    void OnTaskAbort(CitizenComponent* citizen, ComponentEntity* target, int32_t value) override;
    void AbortWorkers() override {}
    bool DropLostWorkers() override { return false; }
    // The laborer profession of the running game's list, null without one.
    Profession* GetProfession() override;
    bool HasWorkers() override { return false; }

    int32_t workerLimit;
};
