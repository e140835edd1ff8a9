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
// What stands on the tile goes first: a pile is handed to a citizen through its own pickup work (the road stays
// free), a natural resource not claimed by another task is felled from the neighbour tile toward the citizen (a
// clearing task, completion value 0). Then the road task (completion value RoadTaskValue, which finishes the work)
// lays the road, fetching one unit of the material from the nearest storage first when the citizen carries none.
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
    // The tile types a citizen may stand on to fell a resource on the road tile.
    static constexpr uint32_t StandTypes = 0xe07;
    // The road state the road task asks the tile map for.
    static constexpr uint8_t PlannedState = 255;

    // No tile, the default kind, no material, no worker.
    BuildRoad();
    // The road tile is also the work's target tile.
    BuildRoad(ComponentEntity* workplace, int32_t tile, uint32_t kind,
              Object::ExternalPtr<ComponentDescription> material);
    ~BuildRoad() override;

    void Persist(IO::Stream& stream) override;
    // AssignLater while a worker holds the work, the tile cannot be reached, a claimed or unknown entity stands on
    // it, the felling has no place to stand or the material no source; a citizen whose hands are too full for the
    // material unloads first (AssignQueued when a trip was queued, else AssignLater). A pile's pickup answers for
    // the pile. Otherwise the clearing or road task is queued and the citizen holds the work (AssignQueued).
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

private:
    // The citizen marked as working here and holding the work: AssignQueued.
    int32_t Take(CitizenComponent* citizen);
};
