#pragma once

#include "economy/Work.h"
#include "entity/ComponentDescription.h"
#include "object/ExternalPtr.h"

#include <cstdint>

class CitizenComponent;

// The work of laying one road tile: the tile map's road planning registers one per planned tile (without a
// workplace), and cancelling the plan removes it. The road kind is the road type the tile gets; the material is the
// raw material the kind consumes (null for none). Filed under the builder profession, held by one worker.
//
// So far it keeps its worker through the task protocol; the road-building task it queues comes with construction,
// until then it applies to no citizen.
//
// Stored form: the Work block, then one serializer block of version 0: u32 roadKind, i32 roadTile, a reference to
// the worker, the material.
class BuildRoad : public Work
{
    REFLECTED_TYPE(BuildRoad);

public:
    static constexpr uint32_t DefaultRoadKind = 2;
    static constexpr int32_t BlockVersion = 0;
    // The completion value of the road task, which finishes the work.
    static constexpr int32_t RoadTaskValue = 1;

    // No tile, the default kind, no material, no worker.
    BuildRoad();
    // The road tile is also the work's target tile.
    BuildRoad(ComponentEntity* workplace, int32_t tile, uint32_t kind,
              Object::ExternalPtr<ComponentDescription> material);
    ~BuildRoad() override;

    void Persist(IO::Stream& stream) override;
    // AssignNone: the road task comes with construction.
    int32_t AssignTask(CitizenComponent* citizen) override;
    // Forgets the worker; finished when the task was the road task.
    bool OnTaskComplete(CitizenComponent* citizen, ComponentEntity* target, int32_t value) override;
    void OnTaskAbort(CitizenComponent* citizen, ComponentEntity* target, int32_t value) override;
    void AbortWorkers() override;
    bool DropLostWorkers() override;
    // The builder profession of the running game's list, null without one.
    Profession* GetProfession() override;
    bool HasWorkers() override { return worker != nullptr; }

    CitizenComponent* worker;  // the citizen holding the work, null for none
    Object::ExternalPtr<ComponentDescription> material;
    int32_t roadTile;
    uint32_t roadKind;
};
