#pragma once

#include "collection/Array.h"
#include "economy/Work.h"

#include <cstdint>

class BuildComponent;
class CitizenComponent;
class ComponentEntity;

// The works of a construction site (its BuildComponent registers them through its WorkComponent under the
// construction category, keeping the priority the player gave the site) and of a building taken down.
//
// Workers are kept in the order they were given a task, so that aborting them goes the same way on every machine.

// Brings the raw materials a site needs from the town's storages to its "build" points. Per material of the site's
// BuildDescription it counts what is at the site (delivered) and what workers carry there (in transit); a task
// carries as much of the first short material with a source as the worker can carry and the source holds. A
// delivery's completion value is the material index with the amount shifted left by 8. The site unregisters the
// work when everything is there. Filed under the laborer profession.
//
// Stored form: the Work block, then one serializer block of version 0: the delivered amounts and the amounts in
// transit (each i32 count and i32 values), the workers (i32 count and citizen references). Counts beyond the bytes
// left or references of another class fail the block; arrays not sized as the site's materials are resized after
// loading (added entries 0).
class GatherRawMaterials : public Work
{
    REFLECTED_TYPE(GatherRawMaterials);

public:
    static constexpr int32_t BlockVersion = 0;
    // The completion value of a delivery: the material index in the low bits, the amount above them.
    static constexpr int32_t MaterialBits = 8;
    static constexpr int32_t MaterialMask = (1 << MaterialBits) - 1;

    GatherRawMaterials();
    // Delivered: what the site's storage holds of each material, not reserved; nothing in transit.
    explicit GatherRawMaterials(ComponentEntity* site);
    ~GatherRawMaterials() override;

    void Persist(IO::Stream& stream) override;
    // AssignLater while the site is closed, needs nothing, or no short material has a source or a build point to
    // bring it to; a citizen with no room unloads first (AssignQueued when a trip was queued, else AssignLater);
    // otherwise the delivery is queued (AssignQueued).
    int32_t AssignTask(CitizenComponent* citizen) override;
    // The delivery counts as at the site (a value of a material outside the site's or of a negative amount counts
    // nowhere); never finishes the work.
    bool OnTaskComplete(CitizenComponent* citizen, ComponentEntity* target, int32_t value) override;
    void OnTaskAbort(CitizenComponent* citizen, ComponentEntity* target, int32_t value) override;
    void AbortWorkers() override;
    // A lost worker's load is unknown: the others are aborted and nothing counts as in transit.
    bool DropLostWorkers() override;
    Profession* GetProfession() override;
    bool HasWorkers() override { return workers.GetCount() > 0; }
    // Moves the work from the builders' list to the laborers' (older saves filed it there) and sizes the counts as
    // the site's materials.
    void AfterLoad(int32_t managerVersion) override;

    static int32_t PackValue(int32_t material, int32_t amount) { return material | (amount << MaterialBits); }

    Collection::Array<int32_t> delivered;
    Collection::Array<int32_t> inTransit;
    Collection::Array<CitizenComponent*> workers;  // non-owning, in order of assignment

private:
    BuildComponent* GetSite() const;
    // Whether a completion value's material and amount are a delivery to this site's counts.
    bool IsDelivery(int32_t material, int32_t amount) const;
    void SizeToSite();
    void Forget(CitizenComponent* citizen);
};

// Sends builders to the "build" points of a site, one builder per point: each work step of a task sends the site's
// BuildComponent (dismantling: its DestroyComponent) the step message. The spot cursor takes the points in turn. A
// task's completion value is its spot's index. Filed under the builder profession.
//
// Stored form: the Work block, then one serializer block of version 0: bool dismantle, the workers (i32 count and
// citizen references), the spot flags (i32 count and bools), i32 spotCursor. Counts beyond the bytes left or
// references of another class fail the block; flags not sized as the site's build points are resized after loading,
// and a cursor outside them starts over at 0.
class BuildStructure : public Work
{
    REFLECTED_TYPE(BuildStructure);

public:
    static constexpr int32_t BlockVersion = 0;

    BuildStructure();
    // One free spot per build point of the site; the cursor at 0.
    BuildStructure(ComponentEntity* site, bool dismantle);
    ~BuildStructure() override;

    void Persist(IO::Stream& stream) override;
    // AssignLater while the site is closed, every point is taken, the work place's staff is full without the
    // citizen, or no free spot can be reached; otherwise the step is queued at the first reachable free spot from
    // the cursor (AssignQueued).
    int32_t AssignTask(CitizenComponent* citizen) override;
    // The spot is free again; never finishes the work.
    bool OnTaskComplete(CitizenComponent* citizen, ComponentEntity* target, int32_t value) override;
    void OnTaskAbort(CitizenComponent* citizen, ComponentEntity* target, int32_t value) override;
    void AbortWorkers() override;
    // The lost workers are forgotten and the flags rebuilt from the others' tasks; nobody is aborted.
    bool DropLostWorkers() override;
    Profession* GetProfession() override;
    bool HasWorkers() override { return workers.GetCount() > 0; }
    // Sizes the flags as the site's build points.
    void AfterLoad(int32_t managerVersion) override;

    bool dismantle;
    int32_t spotCursor;
    Collection::Array<bool> spots;
    Collection::Array<CitizenComponent*> workers;  // non-owning, in order of assignment

private:
    int32_t CountBuildPoints() const;
    void Forget(CitizenComponent* citizen, int32_t spot);
};
