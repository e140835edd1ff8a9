#pragma once

#include "collection/Array.h"
#include "collection/Map.h"
#include "economy/Work.h"
#include "object/ExternalPtr.h"

#include <cstdint>
#include <functional>

class CitizenComponent;
class ComponentDescription;
class ComponentEntity;

// Clears a footprint for the entity that needs it (a building's clearing, an orchard clearing its trees): laborers
// fell or remove the natural resources standing on it, reset its road tiles to plain ground and are handed the
// pickups of the piles lying on it. Each resource and each tile has at most one worker; together they stay within
// the worker limit of the entity's WorkComponent. The work never finishes by itself: its owner withdraws it when the
// footprint is clear. Filed under the laborer profession.
//
// Resource workers are kept in the order they were given a task, so that aborting them goes the same way on every
// machine; tile workers by tile.
//
// Stored form: the Work block, then one serializer block of version 1: the resource workers (i32 count, then per
// entry references to the resource's entity and to the citizen), the resource filter (a resource reference, null
// allowed), bool clearResources; from version 1 the tile workers (i32 count, then per entry i32 tile and a reference
// to the citizen), bool clearGround, pickUpPiles. Counts beyond the bytes left or references of another class fail
// the block; a version 0 block has no tile workers, clears no ground and picks up piles.
class ClearArea : public Work
{
    REFLECTED_TYPE(ClearArea);

public:
    static constexpr int32_t BlockVersion = 1;
    static constexpr int32_t TileWorkersVersion = 1;

    struct ResourceWorker
    {
        ComponentEntity* resource;
        CitizenComponent* citizen;
    };

    // No workplace, no filter, clears resources and piles, not the ground.
    ClearArea();
    ClearArea(ComponentEntity* workplace, ComponentDescription* filter, bool clearResources, bool clearGround,
              bool pickUpPiles);
    ~ClearArea() override;

    void Persist(IO::Stream& stream) override;
    // AssignLater at the worker limit, while the work place is closed, or when no footprint entry gives a task. The
    // footprint's entries (its occupants and, with clearGround, its road tiles) are taken nearest the citizen first:
    // an unclaimed natural resource (of the filter's kind) felled from the neighbour toward the citizen, a road tile
    // reset to plain ground, a pile's own pickup offered (once per simulation step); AssignQueued when a task was
    // queued.
    int32_t AssignTask(CitizenComponent* citizen) override;
    // The task's resource (target) or tile (value) is free again; never finishes the work.
    bool OnTaskComplete(CitizenComponent* citizen, ComponentEntity* target, int32_t value) override;
    void OnTaskAbort(CitizenComponent* citizen, ComponentEntity* target, int32_t value) override;
    // The resource workers in order, then the tile workers.
    void AbortWorkers() override;
    // The lost workers of either kind are forgotten at once, so that their resource or tile is free again (and the
    // owner's removal of the work never waits for them); whether any was.
    bool DropLostWorkers() override;
    Profession* GetProfession() override;
    bool HasWorkers() override { return resourceWorkers.GetCount() > 0 || tileWorkers.GetCount() > 0; }

    // The worker removing the resource, null for none.
    CitizenComponent* GetResourceWorker(const ComponentEntity* resource) const;

    Collection::Array<ResourceWorker> resourceWorkers;    // non-owning, in order of assignment
    Collection::Map<int32_t, CitizenComponent*> tileWorkers;  // tile -> the citizen resetting it
    Object::ExternalPtr<ComponentDescription> resourceFilter;
    bool clearResources;
    bool clearGround;
    bool pickUpPiles;

private:
    int32_t GetWorkerCount() const { return resourceWorkers.GetCount() + tileWorkers.GetCount(); }
    // The task's resource (target) and, when the citizen is its worker, the tile (value) are free again.
    bool Forget(CitizenComponent* citizen, ComponentEntity* target, int32_t value);
    // Takes out every entry whose citizen is gone; whether one was.
    bool RemoveWorkersIf(const std::function<bool(CitizenComponent*)>& gone);
    bool IsWorkplaceOpen() const;
    bool TryResource(CitizenComponent* citizen, int32_t from, int32_t tile, ComponentEntity* occupant);
    bool TryGround(CitizenComponent* citizen, int32_t from, int32_t tile);
    bool TryPile(CitizenComponent* citizen, ComponentEntity* occupant);
};
