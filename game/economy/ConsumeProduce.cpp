/*
 * Hands each worker of a workshop its next task and keeps the books on worker slots, create
 * points, steps and products. AssignTask tries the possible jobs in a fixed order: stop at a
 * limit, clear out foreign goods, fetch inputs, offer finished products, then do a production
 * step. Every queued task carries a value naming its slot, and that value comes back through
 * OnTaskComplete or OnTaskAbort, where Release undoes what was reserved. Steps are counted when
 * they end, but a product is counted as soon as its step is given out, so an abort has to take it
 * back.
 */
#include "economy/ConsumeProduce.h"

#include "citizen/CitizenComponent.h"
#include "citizen/CompleteTask.h"
#include "economy/ConsumeProduceComponent.h"
#include "economy/StorageComponent.h"
#include "economy/StorageLocationComponent.h"
#include "economy/TownManager.h"
#include "economy/WorkComponent.h"
#include "economy/WorkManager.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/InteractComponent.h"
#include "entity/ReferenceList.h"
#include "entity/RunningGame.h"
#include "entity/StatusIconComponent.h"
#include "io/Serializer.h"
#include "system/Random.h"
#include "world/tilemap/TileMap.h"

#include <algorithm>
#include <vector>

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(ConsumeProduce, Work);

namespace
{
    // A stored create-point state's bytes.
    // The amount of an input trip: as much as the hands hold.
    constexpr int32_t AsMuchAsFits = -1;

    // Tells whether a product step is still under way: AssignTask sets a point to PointReserved
    // only for a step that makes a product.
    bool AnyProductBeingMade(const Collection::Array<int32_t>& createPoints)
    {
        for (int32_t i = 0; i < createPoints.GetCount(); ++i)
        {
            if (createPoints[i] == ConsumeProduce::PointReserved)
                return true;
        }
        return false;
    }
}

const PointSlotWork::Layout ConsumeProduce::StepLayout = {MaxPoints, SlotMask, PointShift, ProductBit};

ConsumeProduce::ConsumeProduce() : PointSlotWork(StepLayout), waitingForSpace(false), stepsDone(0), messageId(0) {}

ConsumeProduce::ConsumeProduce(ComponentEntity* workshop, Object::Type type, int32_t id)
    : PointSlotWork(workshop, StepLayout), waitingForSpace(false), stepsDone(0), messageType(type), messageId(id)
{
}

ConsumeProduce::~ConsumeProduce() {}

void ConsumeProduce::Persist(IO::Stream& stream)
{
    // The base Work block must come first, because a stream is read back in exactly the order it
    // was written.
    Work::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    bool valid = false;
    if (!SerializePoints(serializer, valid))
        return;
    serializer.Serialize(waitingForSpace);
    serializer.Serialize(stepsDone);
    messageType.Serialize(serializer);
    serializer.Serialize(messageId);
    // The failure is raised only after every field has been read, so the values are still taken
    // from the stream in their written order.
    if (reading && (!valid || stepsDone < 0))
        serializer.SetFailed();
    // A failed block may have been read halfway; emptying both arrays keeps partly restored
    // workers and point states out of later assignments.
    if (reading && serializer.HasFailed())
    {
        slots.Clear();
        createPoints.Clear();
    }
}

ConsumeProduceComponent* ConsumeProduce::GetProducer() const
{
    return workplace != nullptr ? workplace->GetComponent<ConsumeProduceComponent>() : nullptr;
}

ConsumeProduceDescription* ConsumeProduce::GetProducerDescription() const
{
    const ConsumeProduceComponent* producer = GetProducer();
    return producer != nullptr ? producer->GetConsumeProduceDescription() : nullptr;
}

Profession* ConsumeProduce::GetProfession()
{
    const WorkPlaceComponent* place = workplace != nullptr ? workplace->GetComponent<WorkPlaceComponent>() : nullptr;
    return place != nullptr ? place->GetProfession() : nullptr;
}

// Does nothing when the workplace is gone or has no icons, so callers need no check of their own.
void ConsumeProduce::SetStatus(int32_t bit, bool on) const
{
    if (StatusIconComponent* icons = workplace != nullptr ? workplace->GetComponent<StatusIconComponent>() : nullptr)
        icons->SetStatus(bit, on);
}

// A fixed choice looks at its own product alone, while a random choice counts as limited as soon
// as one of the products is. With stocks of 40 of 50 and 30 of 30, a random workshop is at its
// limit, but one fixed on the first product is not. An index outside the product list gives false
// here and is turned away separately by AssignTask.
bool ConsumeProduce::IsLimitReached(const ConsumeProduceComponent& producer, const ConsumeProduceDescription& values,
                                    int32_t product) const
{
    const TownManager* town = RunningGame::GetTownManager();
    if (town == nullptr)
        return false;
    auto atLimit = [town](const ConsumeProduceDescription::Product& made) {
        const int32_t resourceClass = static_cast<int32_t>(made.outputClass);
        return town->GetClassCount(resourceClass) >= town->GetClassLimit(resourceClass);
    };
    if (!producer.IsRandomChoice())
        return product >= 0 && product < values.products.GetCount() && atLimit(values.products[product]);
    for (int32_t i = 0; i < values.products.GetCount(); ++i)
    {
        if (atLimit(values.products[i]))
            return true;
    }
    return false;
}

// Used when the worker's hands are in the way of the next trip. The worker empties them first and
// is given the real job on a later request.
int32_t ConsumeProduce::Unload(CitizenComponent* citizen)
{
    return citizen->StoreCarriedGoods() ? AssignQueued : AssignLater;
}

// Called after the task has been built. Filling the slot keeps other workers off this use point
// until the task's value comes back to Release.
int32_t ConsumeProduce::TakeSlot(CitizenComponent* citizen, int32_t slot)
{
    citizen->SetCurrentWork(id, GetProfession());
    slots[slot] = citizen;
    return AssignQueued;
}

// Works through the numbered stages below and returns at the first one that yields a task or rules
// out all later ones. AssignQueued means a task was given to the citizen; AssignLater means there
// is nothing to do for now. Slots, points and counters change only on the way to a queued task,
// apart from waitingForSpace and the points freed in stage 7.
int32_t ConsumeProduce::AssignTask(CitizenComponent* citizen)
{
    ConsumeProduceComponent* producer = GetProducer();
    ConsumeProduceDescription* values = GetProducerDescription();
    const InteractComponent* points = workplace != nullptr ? workplace->GetComponent<InteractComponent>() : nullptr;
    StorageComponent* storage = workplace != nullptr ? workplace->GetComponent<StorageComponent>() : nullptr;
    TownManager* town = RunningGame::GetTownManager();
    TileMap* map = RunningGame::GetTileMap();
    if (citizen == nullptr || producer == nullptr || values == nullptr || points == nullptr || storage == nullptr ||
        town == nullptr || map == nullptr || map->GetTileCount() == 0)
        return AssignLater;

    // 1, 2: the stock limit and the maximum.
    const int32_t product = producer->ChooseProduct();
    const bool limitReached = IsLimitReached(*producer, *values, product);
    // Set on each request that gets this far, so the icon also goes out again once the stock falls
    // below the limit.
    SetStatus(WorkPlaceComponent::StatusStockFull, limitReached);
    if (limitReached || !producer->CanProduceMore() || product < 0 || product >= values->products.GetCount())
    {
        // The last product still being made would be aborted with the Work: the workshop stops once it lies there.
        if (!producer->CanProduceMore() && !AnyProductBeingMade(createPoints))
            producer->StopProducing();
        // The workshop is held up by a limit here, not by its inputs, so an icon left from an
        // earlier request is cleared.
        SetStatus(WorkPlaceComponent::StatusInputsMissing, false);
        return AssignLater;
    }
    const ConsumeProduceDescription::Product& made = values->products[product];

    // 3: a free slot, from a random one on.
    const int32_t slotCount = slots.GetCount();
    System::Random* random = RunningGame::GetRandom();
    // The search wraps around from a random start, so each slot is looked at once. With 4 slots
    // and a start of 3 the order is 3, 0, 1, 2.
    const int32_t first = random != nullptr ? static_cast<int32_t>(random->Rand(static_cast<uint32_t>(slotCount))) : 0;
    int32_t slot = -1;
    for (int32_t i = 0; i < slotCount && slot < 0; ++i)
    {
        const int32_t candidate = (first + i) % slotCount;
        if (slots[candidate] == nullptr)
            slot = candidate;
    }
    if (slot < 0)
        return AssignLater;

    // 4, 5: goods that do not belong here go first.
    const int32_t from = citizen->GetTile();
    const int32_t workshopTile = GetEntityTile(workplace);
    // A good belongs if it is the output or an input of the product chosen for this request; goods
    // used only by other products count as foreign.
    auto belongs = [&made](const ComponentDescription* good) {
        if (good == made.output.Get())
            return true;
        for (int32_t i = 0; i < made.inputs.GetCount(); ++i)
        {
            if (made.inputs[i].material.Get() == good)
                return true;
        }
        return false;
    };
    for (int32_t i = 0; i < storage->GetEntryCount(); ++i)
    {
        const StorageEntry& entry = storage->GetEntry(i);
        ComponentDescription* good = entry.good.Get();
        if (belongs(good))
            continue;
        // Reserved units are already promised to someone else, so only the rest may be carried
        // away.
        int32_t amount = entry.amount - entry.reserved;
        if (amount <= 0)
            continue;
        // The lower bound of 1 keeps the division below from dividing by zero. With room for 10
        // and a size of 3, at most 3 units go on one trip.
        const int32_t size = std::max(StorageComponent::StorageSizeOf(good), 1);
        amount = std::min(amount, citizen->GetCarryRoom() / size);
        // Some units are waiting but not even one fits into the hands, so the worker must unload
        // first.
        if (amount <= 0)
            return Unload(citizen);
        Math::Vector3 destinationPosition;
        ComponentEntity* destination =
            town->FindNearestStorage(targetTile, good, amount, true, workplace, destinationPosition);
        // No storage takes this good at the moment, which must not block the other foreign goods
        // or production itself.
        if (destination == nullptr)
            continue;
        if (!map->IsReachable(TileMap::WalkableTypes, from, workshopTile))
            return AssignLater;
        Math::Vector3 pickupPoint;
        // A workshop with a storage location picks the drop point by the destination's tile;
        // otherwise the goods are picked up at use point 0.
        if (const StorageLocationComponent* location = workplace->GetComponent<StorageLocationComponent>())
        {
            if (location->GetDropPoint(map->GetTileIndex(destinationPosition), pickupPoint) ==
                StorageLocationComponent::Unreachable)
                continue;
        }
        else
        {
            float heading = 0.0f;
            pickupPoint = points->GetUsePoint(0, heading);
        }
        // The value is the bare slot number without StepBit, so finishing this trip frees the slot
        // but counts no step.
        CitizenComponent::BuildCarryTask(citizen, id, destination, destinationPosition, workplace, pickupPoint, good,
                                         amount, slot, false, true, false, false);
        return TakeSlot(citizen, slot);
    }

    // 6: the inputs.
    float slotHeading = 0.0f;
    const Math::Vector3 slotPoint = points->GetUsePoint(slot, slotHeading);
    bool inputsComplete = true;
    for (int32_t i = 0; i < made.inputs.GetCount(); ++i)
    {
        ComponentDescription* good = made.inputs[i].material.Get();
        // An input is missing when less than the amount for one product is available, even if some
        // of it is there.
        if (storage->GetAvailable(good) >= made.inputs[i].amount)
            continue;
        // Cleared before a source is looked for, so that an input found nowhere still holds back
        // production in stage 9.
        inputsComplete = false;
        Math::Vector3 sourcePosition;
        // Asking for a single unit lets a nearly empty storage serve as a source too; the trip
        // then takes as much as fits.
        ComponentEntity* source = town->FindNearestStorage(from, good, 1, false, workplace, sourcePosition);
        StorageComponent* held = source != nullptr ? source->GetComponent<StorageComponent>() : nullptr;
        if (held == nullptr || held->GetAvailable(good) <= 0)
            continue;
        const int32_t size = std::max(StorageComponent::StorageSizeOf(good), 1);
        // A fetch needs empty hands as well as room for one unit; a worker still carrying
        // something is sent to unload instead.
        if (citizen->GetCarryRoom() >= size && !citizen->IsCarrying())
        {
            CitizenComponent::BuildCarryTask(citizen, id, workplace, slotPoint, source, sourcePosition, good,
                                             AsMuchAsFits, slot, true, false, false, false);
            return TakeSlot(citizen, slot);
        }
        return Unload(citizen);
    }

    // 7: the create points whose product was taken away are free again.
    int32_t freeCount = 0;
    const int32_t freePoint = FreeTakenPoints(*map, *points, freeCount);
    // The two tests form a latch: it closes when no point is free and opens only when all are.
    // With 4 points, production stops at 0 free, stays stopped at 1, 2 and 3, and resumes at 4.
    // Between the two ends the flag keeps its value, which is why it is a stored member.
    if (freeCount == createPoints.GetCount())
        waitingForSpace = false;
    if (freeCount == 0)
        waitingForSpace = true;

    // Offering the piles comes only when production cannot go on. If just the inputs are missing
    // and no pile was offered, control falls through so that the icon below is set.
    if (freePoint < 0 || waitingForSpace || !inputsComplete)
    {
        // 8: the products lying on the points go to the carriers.
        if (OfferPointPiles(citizen, *map, *points))
            return AssignQueued;
        // Production waits until every point is free again.
        if (freePoint < 0 || waitingForSpace)
            return AssignLater;
    }

    // 9: a production step.
    SetStatus(WorkPlaceComponent::StatusInputsMissing, !inputsComplete);
    if (!inputsComplete)
        return AssignLater;
    if (!map->IsReachable(TileMap::WalkableTypes, from, map->GetTileIndex(slotPoint)))
        return AssignLater;
    // The product comes with the step after the required ones, and that step itself counts towards
    // the next product. With 4 steps per product and a single worker, steps 5, 9 and 13 make
    // products.
    const bool makesProduct = stepsDone >= values->stepsPerProduct;
    if (makesProduct)
    {
        // Taken off now rather than at completion, so that a second worker asking meanwhile cannot
        // start another product on the same steps. Subtracting instead of zeroing keeps surplus
        // steps.
        stepsDone -= values->stepsPerProduct;
        producer->productsMade += 1;
    }
    // Slot 3, point 2 and a product give 0x200 + 0x10000 + 0x8000 + 3 = 0x18203.
    const int32_t value = PackStep(slot, freePoint, makesProduct);
    CitizenComponent::BuildProduceTask(citizen, id, workplace, slotPoint, slotHeading,
                                       workplace->componentDescription.Get(), made.output.Get(), makesProduct,
                                       messageType, messageId, map->GetTileIndex(points->GetCreatePoint(freePoint)),
                                       System::Time(values->stepDuration), value);
    // A plain step names the point in its value but leaves it free, so several workers can share
    // it; only a product step claims it, before anyone else can ask.
    if (makesProduct)
        createPoints[freePoint] = PointReserved;
    return TakeSlot(citizen, slot);
}

// Shared by completion and abort. Carrying trips lack StepBit, so only finished production steps
// raise the count.
void ConsumeProduce::Release(int32_t value, bool counted)
{
    ReleaseValue(value);
    if (counted && (value & StepBit) != 0)
        stepsDone += 1;
}

bool ConsumeProduce::OnTaskComplete(CitizenComponent*, ComponentEntity*, int32_t value)
{
    Release(value, true);
    return false;
}

void ConsumeProduce::OnTaskAbort(CitizenComponent*, ComponentEntity*, int32_t value)
{
    Release(value, false);
    // Everything below undoes what AssignTask did for a product step; other tasks have nothing
    // more to give back.
    if ((value & ProductBit) == 0)
        return;
    // The product was counted when the step was given out: its steps and its count go back.
    if (const ConsumeProduceDescription* values = GetProducerDescription())
        stepsDone += values->stepsPerProduct;
    // The lower bound keeps the count from going negative, a state that the producer's Persist
    // refuses to load.
    if (ConsumeProduceComponent* producer = GetProducer())
        producer->productsMade = std::max(producer->productsMade - 1, 0);
}

// Each aborted production or carrying task should find its value again in OnTaskAbort, so the
// slots are not cleared here.
void ConsumeProduce::AbortWorkers()
{
    for (CitizenComponent* worker : FilledSlots())
        AbortStackOf(worker);
}
