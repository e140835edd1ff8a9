/*
 * Hands an orchard's slots to citizens one at a time, for planting or for picking. Two records are
 * shared by both works: a map from slot index to the citizen holding it, and one byte per slot.
 * AssignTask takes the first slot that both records leave free, builds the task, sets the byte and
 * enters the citizen in the map. A finished, aborted or lost task takes the entry out of the map
 * and then calls ReleaseSlot, where planting and picking differ.
 */
#include "economy/OrchardWorks.h"

#include "citizen/CitizenComponent.h"
#include "economy/FieldWorks.h"
#include "economy/OrchardComponent.h"
#include "economy/TownManager.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/RunningGame.h"
#include "io/Serializer.h"
#include "world/nature/FruitComponent.h"
#include "world/nature/NaturalResourceComponent.h"
#include "world/tilemap/TileMap.h"

#include <algorithm>
#include <limits>

// The parent given for HarvestOrchard is AutoPickupWork, because the template between them
// declares no reflected type of its own.
REFLECTED_TYPE_DEFINE_NO_IN_PLACE(PlantOrchard, Work);
REFLECTED_TYPE_DEFINE_NO_IN_PLACE(HarvestOrchard, AutoPickupWork);

namespace
{
    // The slots whose picking leaves a pile: every other one.
    constexpr int32_t OrchardPileSpacing = 2;
}

// ---------------------------------------------------------------------------------------------------------------------
// OrchardSlotWork

template <typename Base>
OrchardSlotWork<Base>::OrchardSlotWork()
{
}

template <typename Base>
OrchardSlotWork<Base>::OrchardSlotWork(ComponentEntity* orchard) : Base(orchard)
{
}

template <typename Base>
OrchardSlotWork<Base>::~OrchardSlotWork()
{
}

template <typename Base>
bool OrchardSlotWork<Base>::OnTaskComplete(CitizenComponent* citizen, ComponentEntity*, int32_t value)
{
    // The value is the slot index k that AssignTask put into the task, so it leads straight to the
    // map entry.
    Release(citizen, value, false);
    return false;
}

template <typename Base>
void OrchardSlotWork<Base>::OnTaskAbort(CitizenComponent* citizen, ComponentEntity*, int32_t value)
{
    Release(citizen, value, true);
}

template <typename Base>
void OrchardSlotWork<Base>::Release(CitizenComponent* citizen, int32_t slot, bool aborted)
{
    // A report counts only while the map still names this citizen for the slot. If slot 5 has
    // since gone to another citizen, a late report from the former holder changes neither the
    // entry nor the byte.
    auto entry = workers.Find(slot);
    if (!entry.IsValid() || entry->value != citizen)
        return;
    workers.Remove(entry.GetNode());
    ReleaseSlot(slot, aborted);
}

template <typename Base>
void OrchardSlotWork<Base>::AbortWorkers()
{
    Base::AbortEach(FieldTileLedger::HoldersOf(workers), [this](CitizenComponent* worker) {
        // The keys are gathered first because Release removes entries from the very map being
        // walked.
        std::vector<int32_t> slots;
        for (auto entry = workers.GetFirst(); entry.IsValid(); entry.Next())
        {
            if (entry->value == worker)
                slots.push_back(entry->key);
        }
        for (int32_t slot : slots)
            Release(worker, slot, true);
    });
}

template <typename Base>
bool OrchardSlotWork<Base>::DropLostWorkers()
{
    // Two passes again: removing an entry during the walk would disturb the iterator. A lost
    // worker's slot is treated like an aborted one.
    std::vector<int32_t> lost;
    for (auto entry = workers.GetFirst(); entry.IsValid(); entry.Next())
    {
        if (!this->HasWorker(entry->value))
            lost.push_back(entry->key);
    }
    for (int32_t slot : lost)
    {
        workers.RemoveKey(slot);
        ReleaseSlot(slot, true);
    }
    // True only when every held slot still had its worker.
    return lost.empty();
}

template <typename Base>
OrchardComponent* OrchardSlotWork<Base>::GetOrchard() const
{
    return this->workplace != nullptr ? this->workplace->template GetComponent<OrchardComponent>() : nullptr;
}

template <typename Base>
int32_t OrchardSlotWork<Base>::CountSlots(const OrchardComponent& orchard, const Collection::Array<uint8_t>& bytes)
{
    // The bytes are sized once, at construction or on loading, while the orchard's slots can
    // change. With 12 bytes and 9 slots the result is 9, which keeps an index inside both arrays.
    return std::min(bytes.GetCount(), orchard.slots.GetCount());
}

template <typename Base>
int32_t OrchardSlotWork<Base>::TakeSlot(CitizenComponent* citizen, int32_t slot)
{
    // The assignment makes this citizen the holder even if the key was already in the map.
    workers.Insert(slot, citizen)->value = citizen;
    return this->MarkWorker(citizen);
}

template <typename Base>
void OrchardSlotWork<Base>::SerializeSlots(IO::Serializer& serializer, Collection::Array<uint8_t>& bytes)
{
    FieldTileLedger::SerializeEntries(serializer, workers, bytes, std::numeric_limits<int32_t>::max());
}

// The member definitions are in this source file and the header declares these two instances
// extern, so a further base class needs its own line here.
template class OrchardSlotWork<Work>;
template class OrchardSlotWork<AutoPickupWork>;

// ---------------------------------------------------------------------------------------------------------------------
// PlantOrchard

PlantOrchard::PlantOrchard() {}

PlantOrchard::PlantOrchard(ComponentEntity* orchard, ComponentDescription* plant)
    : OrchardSlotWork<Work>(orchard), tree(plant)
{
    OrchardComponent* values = GetOrchard();
    if (values == nullptr)
        return;
    // Validation comes first so that trees already gone read as null from the start.
    values->ValidateSlots();
    taken.SetCount(values->slots.GetCount(), uint8_t(0));
}

PlantOrchard::~PlantOrchard() {}

void PlantOrchard::Persist(IO::Stream& stream)
{
    Work::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    SerializeSlots(serializer, taken);
    ComponentDescription::SerializeReference(serializer, tree);
}

void PlantOrchard::ReleaseSlot(int32_t slot, bool)
{
    // Finished and aborted tasks both clear the byte. A planted slot is kept from being handed out
    // again by its treeEntity, which the orchard sets on message 0; a slot that got no tree is
    // simply offered again.
    if (slot >= 0 && slot < taken.GetCount())
        taken[slot] = 0;
}

int32_t PlantOrchard::AssignTask(CitizenComponent* citizen)
{
    OrchardComponent* orchard = GetOrchard();
    TileMap* map = RunningGame::GetTileMap();
    const int32_t citizenTile = citizen != nullptr ? citizen->GetTile() : -1;
    if (orchard == nullptr || map == nullptr || citizenTile < 0)
        return AssignNone;
    // Repeated on each call, so a tree lost while this work runs makes its slot plantable again.
    orchard->ValidateSlots();
    if (tree.Get() == nullptr || IsOverWorkerLimit(workers.GetCount()))
        return AssignLater;
    const int32_t count = CountSlots(*orchard, taken);
    for (int32_t k = 0; k < count; ++k)
    {
        const OrchardComponent::OrchardSlot& slot = orchard->slots[k];
        if (taken[k] != 0 || workers.Find(k).IsValid() || slot.treeEntity != nullptr)
            continue;
        // The stand is searched from this citizen's tile. A slot it can't reach is passed over
        // without being marked, so another citizen may still get it.
        const int32_t stand = PlantingGround::FindStand(*map, slot.tile, citizenTile);
        if (stand < 0)
            continue;
        // The index k goes in twice: for the message to the orchard and as the task's value, which
        // comes back in OnTaskComplete or OnTaskAbort.
        CitizenComponent::BuildPlantTask(citizen, id, tree.Get(), PlantingGround::At(*map, stand), slot.tile, k,
                                         workplace, OrchardComponent::TypeId(), k);
        taken[k] = 1;
        return TakeSlot(citizen, k);
    }
    return AssignLater;
}

// ---------------------------------------------------------------------------------------------------------------------
// HarvestOrchard

HarvestOrchard::HarvestOrchard() {}

HarvestOrchard::HarvestOrchard(ComponentEntity* orchard) : OrchardSlotWork<AutoPickupWork>(orchard)
{
    // Without an orchard component pending stays empty and AssignTask answers AssignNone.
    const OrchardComponent* values = GetOrchard();
    if (values == nullptr)
        return;
    pending.SetCount(values->slots.GetCount(), uint8_t(0));
    for (int32_t k = 0; k < values->slots.GetCount(); ++k)
        pending[k] = values->slots[k].treeEntity != nullptr ? 1 : 0;
}

HarvestOrchard::~HarvestOrchard() {}

void HarvestOrchard::Persist(IO::Stream& stream)
{
    AutoPickupWork::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    SerializeSlots(serializer, pending);
}

void HarvestOrchard::ReleaseSlot(int32_t slot, bool aborted)
{
    // A finished slot keeps the 0 it got when handed out, so it is picked once per work. Only an
    // aborted or lost one returns to the pending slots.
    if (aborted && slot >= 0 && slot < pending.GetCount())
        pending[slot] = 1;
}

int32_t HarvestOrchard::AssignTask(CitizenComponent* citizen)
{
    OrchardComponent* orchard = GetOrchard();
    TileMap* map = RunningGame::GetTileMap();
    const TownManager* town = RunningGame::GetTownManager();
    const int32_t citizenTile = citizen != nullptr ? citizen->GetTile() : -1;
    if (orchard == nullptr || map == nullptr || town == nullptr || citizenTile < 0)
        return AssignNone;
    // Only AssignNone lets the picking below go on; any other answer is passed back as it stands.
    if (const int32_t opening = OfferPickupsWithinLimits(citizen, workers.GetCount(), TownManager::ClassFood);
        opening != AssignNone)
        return opening;
    const int32_t count = CountSlots(*orchard, pending);
    for (int32_t k = 0; k < count; ++k)
    {
        if (pending[k] == 0 || workers.Find(k).IsValid())
            continue;
        const int32_t tile = orchard->slots[k].tile;
        // The tree is looked up on the map here, not through the slot's stored pointers, as the
        // slots aren't validated in this method.
        ComponentEntity* occupant = PlantingGround::IsOnMap(*map, tile) ? map->GetOccupant(tile) : nullptr;
        const NaturalResourceComponent* resource =
            occupant != nullptr ? occupant->GetComponent<NaturalResourceComponent>() : nullptr;
        if (resource == nullptr)
        {
            // Nothing is left to pick, so the slot is struck off for good. An unreachable or held
            // tree below is only skipped and stays pending for a later call.
            pending[k] = 0;
            continue;
        }
        const int32_t stand = PlantingGround::FindStand(*map, tile, citizenTile);
        if (stand < 0 || resource->IsHeld())
            continue;
        const FruitComponent* fruit = occupant->GetComponent<FruitComponent>();
        const FruitDescription* kind = fruit != nullptr ? fruit->GetFruitDescription() : nullptr;
        ComponentDescription* good = kind != nullptr ? kind->fruitTemplate.Get() : nullptr;
        // A tree whose fruit names no good is picked all the same, leaving nothing.
        CitizenComponent::BuildPickFruitTask(citizen, id, workplace, PlantingGround::At(*map, stand), good,
                                             good != nullptr && k % OrchardPileSpacing == 0,
                                             fruit != nullptr ? fruit->ripeness : 0.0f, stand, k);
        // Cleared at handing out; ReleaseSlot sets it back to 1 if the task is aborted.
        pending[k] = 0;
        return TakeSlot(citizen, k);
    }
    // Also the answer when nothing is pending any more, as ending the work is left to the orchard.
    return AssignLater;
}
