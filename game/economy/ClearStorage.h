#pragma once

#include "collection/Array.h"
#include "economy/Work.h"

#include <cstdint>

class CitizenComponent;
class ComponentEntity;
class Profession;

// Carries everything a building still stores to the town's other storages before the building goes (a house whose
// family moved out, a building being removed): registered with the work mask 1, so that only the laborers' own list
// reaches it. A task takes the first stored good with units not promised, as much as the worker can carry, from the
// building's place nearest the chosen storage to the nearest other storage that takes it, and completes at the
// pickup. The building's owner withdraws the work once its storage is empty. Filed under the laborer profession.
//
// A task's completion value is the amount shifted left by 8 with the storage entry's index in the low bits.
//
// Stored form: the Work block, then one serializer block of version 0: the workers (i32 count and citizen
// references). A count beyond the bytes left or a reference of another class fails the block.
class ClearStorage : public Work
{
    REFLECTED_TYPE(ClearStorage);

public:
    static constexpr int32_t BlockVersion = 0;
    // The work mask it is registered with: no job category.
    static constexpr int32_t WorkMask = 1;
    static constexpr int32_t EntryBits = 8;

    ClearStorage();
    explicit ClearStorage(ComponentEntity* building);
    ~ClearStorage() override;

    void Persist(IO::Stream& stream) override;
    // AssignLater for a building with nothing stored, nothing not promised, no other storage that takes its goods, a
    // building the citizen cannot reach or no place to take the goods from. A citizen whose hands are too full for a
    // single unit unloads first: AssignQueued only when an unloading trip was queued, else AssignLater (lest the
    // same work be offered to it for ever). Otherwise the carrying task is queued (AssignQueued).
    int32_t AssignTask(CitizenComponent* citizen) override;
    // The worker is forgotten; never finishes the work.
    bool OnTaskComplete(CitizenComponent* citizen, ComponentEntity* target, int32_t value) override;
    void OnTaskAbort(CitizenComponent* citizen, ComponentEntity* target, int32_t value) override;
    // The last worker's stack first.
    void AbortWorkers() override;
    // Whether no worker was lost (none forgotten).
    bool DropLostWorkers() override;
    Profession* GetProfession() override;
    bool HasWorkers() override { return workers.GetCount() > 0; }

    static int32_t PackValue(int32_t entry, int32_t amount) { return entry | (amount << EntryBits); }

    Collection::Array<CitizenComponent*> workers;  // non-owning, in order of assignment
};
