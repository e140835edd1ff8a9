#pragma once

#include "collection/Array.h"
#include "collection/Map.h"
#include "economy/AutoPickupWork.h"
#include "object/ExternalPtr.h"

#include <cstdint>
#include <vector>

namespace IO
{
    class Serializer;
}

class CitizenComponent;
class ComponentDescription;
class ComponentEntity;
class OrchardComponent;
class TileMap;

// The common part of an orchard's planting (over Work) and picking (over AutoPickupWork): which citizen holds which
// slot (by its index in the orchard's slots; a task's value is that index) and the hooks that keep it. A finished
// task releases its slot; an aborted or lost one also gives it back as the kind says (ReleaseSlot). Filed under the
// workplace's profession; it never finishes by itself: the orchard clears it.
template <typename Base>
class OrchardSlotWork : public Base
{
public:
    OrchardSlotWork();
    explicit OrchardSlotWork(ComponentEntity* orchard);
    ~OrchardSlotWork() override;

    bool OnTaskComplete(CitizenComponent* citizen, ComponentEntity* target, int32_t value) override;
    void OnTaskAbort(CitizenComponent* citizen, ComponentEntity* target, int32_t value) override;
    // Over a copy of the workers in slot order, each one's slots are given back before its stack is abandoned.
    void AbortWorkers() override;
    bool DropLostWorkers() override;
    Profession* GetProfession() override { return this->GetWorkplaceProfession(); }
    bool HasWorkers() override { return workers.GetCount() > 0; }

    Collection::Map<int32_t, CitizenComponent*> workers;  // slot index -> the citizen holding it; not owned

protected:
    // The slot's byte after its task ended: finished (aborted false) or aborted and lost (aborted true).
    virtual void ReleaseSlot(int32_t slot, bool aborted) = 0;
    // The workplace's OrchardComponent, null without one.
    OrchardComponent* GetOrchard() const;
    // The slots this work may hand out: those of its bytes that the orchard still has.
    static int32_t CountSlots(const OrchardComponent& orchard, const Collection::Array<uint8_t>& bytes);
    // The slot goes to the citizen, which is marked: AssignQueued.
    int32_t TakeSlot(CitizenComponent* citizen, int32_t slot);
    // The stored workers and bytes (see FieldTileLedger::SerializeEntries).
    void SerializeSlots(IO::Serializer& serializer, Collection::Array<uint8_t>& bytes);

private:
    // The slot the citizen holds is released, when it holds it.
    void Release(CitizenComponent* citizen, int32_t slot, bool aborted);
};

extern template class OrchardSlotWork<Work>;
extern template class OrchardSlotWork<AutoPickupWork>;

// The planting of an orchard: each worker plants the chosen tree on the first slot that is neither taken nor handed
// out and has no tree (the empty slots, then the lost ones), standing on a reachable tile beside it; the task tells
// the orchard message 0 with the slot. Nothing is handed out without a tree.
//
// Stored form: the Work block, then one serializer block of version 0: the workers (i32 count, then per entry i32 slot
// index and a citizen reference), i32 taken count and the taken bytes, the tree (resource reference).
class PlantOrchard : public OrchardSlotWork<Work>
{
    REFLECTED_TYPE(PlantOrchard);

public:
    static constexpr int32_t BlockVersion = 0;

    PlantOrchard();
    // The orchard's slots validated; taken sized to them, none taken.
    PlantOrchard(ComponentEntity* orchard, ComponentDescription* tree);
    ~PlantOrchard() override;

    void Persist(IO::Stream& stream) override;
    // AssignNone without an orchard, a map or a citizen tile; AssignLater without a tree, over the worker limit or
    // with no slot to hand out.
    int32_t AssignTask(CitizenComponent* citizen) override;

    Collection::Array<uint8_t> taken;  // 1 while the slot is handed out
    Object::ExternalPtr<ComponentDescription> tree;

protected:
    void ReleaseSlot(int32_t slot, bool aborted) override;
};

// The picking of an orchard: the workplace's own piles are offered first; while the town's food is at its limit the
// orchard shows StatusStockFull and hands out nothing else; otherwise each worker picks the next pending slot whose
// tree is not held by another task, leaving a pile of the fruit's good (only on slots of even index) as large as the
// fruit is ripe; the task tells the orchard message 1 with the slot. A slot without a tree leaves the pending list.
//
// Stored form: the Work block, the AutoPickupWork block, then one serializer block of version 0: the workers as
// PlantOrchard's, i32 pending count and the pending bytes.
class HarvestOrchard : public OrchardSlotWork<AutoPickupWork>
{
    REFLECTED_TYPE(HarvestOrchard);

public:
    static constexpr int32_t BlockVersion = 0;

    HarvestOrchard();
    // Pending exactly the orchard's slots that have a tree.
    explicit HarvestOrchard(ComponentEntity* orchard);
    ~HarvestOrchard() override;

    void Persist(IO::Stream& stream) override;
    int32_t AssignTask(CitizenComponent* citizen) override;

    Collection::Array<uint8_t> pending;  // 1 while the slot's fruit is to pick and not handed out

protected:
    void ReleaseSlot(int32_t slot, bool aborted) override;
};
