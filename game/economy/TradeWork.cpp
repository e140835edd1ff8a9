/*
 * Moves raw materials between a trade post and the town's storages, one trip per worker, to bring
 * stock plus goods underway to the ordered amounts. AssignTask measures the imbalance of each
 * material, queues a carry task for the first one it can serve and books the trip in deliveries.
 * That array is the shared state: GetUnderway reads it so that later workers are not sent for the
 * same units, and its length is held against the worker limit. An entry must go when its trip
 * ends, so completion, abort and DropLostWorkers take it out.
 */
#include "economy/TradeWork.h"

#include "citizen/CitizenComponent.h"
#include "economy/StorageComponent.h"
#include "economy/TownManager.h"
#include "economy/TradeComponent.h"
#include "economy/WorkComponent.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/InteractComponent.h"
#include "entity/RunningGame.h"
#include "io/Serializer.h"
#include "object/InternalPtr.h"
#include "world/tilemap/TileMap.h"

#include <algorithm>
#include <vector>

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(TradeWork, Work);

namespace
{
    // The fewest bytes a stored delivery takes: a null reference's flag, the amount, a null resource's flag.
    constexpr uint32_t StoredDeliverySize = 1 + 4 + 1;

    // One material the post holds too much or too little of, and by how many units.
    struct TradeImbalance
    {
        ComponentDescription* material;
        // Positive in both lists: AssignTask negates the difference for a surplus, so -25 is kept
        // as 25.
        int32_t units;
    };

    // Whether a walk from the tile reaches one of the post's use points, where every trip loads or unloads.
    bool ReachesPost(const ComponentEntity& post, int32_t from)
    {
        TileMap* map = RunningGame::GetTileMap();
        const InteractComponent* points = post.GetComponent<InteractComponent>();
        // The tile is checked against the map's range before it is used for a route lookup; a
        // citizen outside that range counts as unable to reach the post.
        if (map == nullptr || points == nullptr || from < 0 || from >= map->GetTileCount())
            return false;
        for (int32_t i = 0; i < points->GetUsePointCount(); ++i)
        {
            const int32_t tile = map->GetTileIndex(points->GetPoint(InteractDescription::UsePoint, i, nullptr));
            if (map->GetReachableDistance(from, tile) != TileMap::NoRoute)
                return true;
        }
        return false;
    }
}

TradeWork::TradeWork() {}

TradeWork::TradeWork(ComponentEntity* tradePost) : Work(tradePost) {}

TradeWork::~TradeWork() {}

void TradeWork::Persist(IO::Stream& stream)
{
    Work::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    int32_t count = deliveries.GetCount();
    // The smallest stored size lets a count the remaining bytes cannot hold fail here, before the
    // array is sized by it.
    if (!serializer.SerializeCount(count, StoredDeliverySize, sizeof(Delivery)))
        return;
    if (reading)
        deliveries.SetCount(count);
    for (int32_t i = 0; i < count && !serializer.HasFailed(); ++i)
    {
        Delivery& delivery = deliveries[i];
        Object::InternalPtr<CitizenComponent> citizen(delivery.citizen);
        citizen.Serialize(serializer);
        delivery.citizen = citizen.Get();
        serializer.Serialize(delivery.amount);
        delivery.material.Serialize(serializer);
    }
    if (!reading || serializer.HasFailed())
        return;
    // A delivery without its worker, or a worker met twice, carries nothing the work can count.
    for (int32_t i = deliveries.GetCount() - 1; i >= 0; --i)
    {
        // FindDelivery gives the first match, so of the citizens A, B, A the entry at 2 finds
        // index 0 and goes, while the first A stays. Walking backwards keeps the indices still to
        // be visited valid after a removal.
        if (deliveries[i].citizen == nullptr || FindDelivery(deliveries[i].citizen) < i)
            deliveries.RemoveAt(i);
    }
}

int32_t TradeWork::FindDelivery(const CitizenComponent* citizen) const
{
    for (int32_t i = 0; i < deliveries.GetCount(); ++i)
    {
        if (deliveries[i].citizen == citizen)
            return i;
    }
    return -1;
}

int32_t TradeWork::GetUnderway(const ComponentDescription* material) const
{
    int32_t underway = 0;
    for (int32_t i = 0; i < deliveries.GetCount(); ++i)
    {
        // Amounts are signed, so 15 units coming in and 10 going out of the same material sum to
        // 5.
        if (deliveries[i].material.Get() == material)
            underway += deliveries[i].amount;
    }
    return underway;
}

void TradeWork::AddDelivery(CitizenComponent* citizen, ComponentDescription* material, int32_t amount)
{
    // Keeps one entry per worker, which Forget relies on: it removes a single entry and must leave
    // none behind.
    if (FindDelivery(citizen) >= 0)
        return;
    Delivery delivery;
    delivery.citizen = citizen;
    delivery.material = Object::ExternalPtr<ComponentDescription>(material);
    delivery.amount = amount;
    deliveries.Add(delivery);
}

void TradeWork::Forget(CitizenComponent* citizen)
{
    const int32_t at = FindDelivery(citizen);
    if (at >= 0)
        deliveries.RemoveAt(at);
}

int32_t TradeWork::AssignTask(CitizenComponent* citizen)
{
    TownManager* town = RunningGame::GetTownManager();
    const TradeComponent* post = workplace != nullptr ? workplace->GetComponent<TradeComponent>() : nullptr;
    StorageComponent* stock = workplace != nullptr ? workplace->GetComponent<StorageComponent>() : nullptr;
    if (citizen == nullptr || town == nullptr || post == nullptr || stock == nullptr)
        return AssignLater;
    // The new trip would add one entry, so a limit of 3 turns the citizen away at 3 deliveries.
    // Without a WorkComponent no limit applies.
    if (workComponent != nullptr && deliveries.GetCount() >= workComponent->GetWorkerLimit())
        return AssignLater;
    // Comes before the reachability test, so a citizen with goods in hand may unload even where it
    // cannot walk to the post. This trip is not booked as a delivery.
    if (citizen->IsCarrying())
        return citizen->StoreCarriedGoods() ? AssignQueued : AssignLater;
    // A post the citizen cannot walk to (across water, say) gives it no trip: each would load, fail on the way and
    // be given again.
    const int32_t from = citizen->GetTile();
    if (!ReachesPost(*workplace, from))
        return AssignLater;

    // Both lists follow the town's template order, so among several surpluses, or several
    // shortages, the earlier material is tried first.
    std::vector<TradeImbalance> surpluses;
    std::vector<TradeImbalance> shortages;
    for (int32_t i = 0; i < town->GetRawMaterialTemplateCount(); ++i)
    {
        ComponentDescription* material = town->GetRawMaterialTemplate(i);
        const int32_t wanted = post->GetOrderAmount(material);
        const int32_t held = stock->GetAvailable(material);
        const int32_t underway = GetUnderway(material);
        // With 100 wanted, 60 held and 15 on their way in, d is 25 and the material is short by
        // 25. Ignoring the 15 would send workers for goods already coming.
        const int32_t d = wanted - underway - held;
        if (d < 0)
            surpluses.push_back(TradeImbalance{material, -d});
        else if (d > 0)
            shortages.push_back(TradeImbalance{material, d});
    }

    const int32_t room = citizen->GetCarryRoom();
    for (const TradeImbalance& surplus : surpluses)
    {
        // At least 1, because the size divides the carry room below.
        const int32_t size = std::max(StorageComponent::StorageSizeOf(surplus.material), 1);
        const int32_t free = stock->GetAvailable(surplus.material);
        // The stock caps the load because a surplus may include goods still on their way: with 10
        // wanted, 5 held and 20 coming in, the surplus is 15 but only 5 can be loaded now. The
        // division rounds down, so room 50 at size 4 allows 12 units.
        const int32_t amount = std::min({surplus.units, room / size, free});
        if (amount <= 0)
            continue;
        Math::Vector3 destinationPosition;
        ComponentEntity* destination =
            town->FindNearestStorage(from, surplus.material, amount, true, workplace, destinationPosition);
        Math::Vector3 pickupPoint;
        // A surplus without a destination is passed over so that the next one gets its turn. The
        // use point is drawn only after a destination is found, so a failed search uses no random
        // number.
        if (destination == nullptr || !PickWorkplaceUsePoint(pickupPoint))
            continue;
        CitizenComponent::BuildCarryTask(citizen, id, destination, destinationPosition, workplace, pickupPoint,
                                         surplus.material, amount, ValueOut, false, true, false, true);
        citizen->SetCurrentWork(id, GetProfession());
        // Negative because the units leave the post: with 10 wanted and 50 held, booking 12 turns
        // the next worker's d from -40 into -28.
        AddDelivery(citizen, surplus.material, -amount);
        return AssignQueued;
    }
    for (const TradeImbalance& shortage : shortages)
    {
        Math::Vector3 sourcePosition;
        // Asking for a single unit lets a storage that covers only part of the shortage serve as
        // the source.
        ComponentEntity* source = town->FindNearestStorage(from, shortage.material, 1, false, workplace, sourcePosition);
        const StorageComponent* held = source != nullptr ? source->GetComponent<StorageComponent>() : nullptr;
        if (held == nullptr || held->GetAvailable(shortage.material) <= 0)
            continue;
        const int32_t size = std::max(StorageComponent::StorageSizeOf(shortage.material), 1);
        // A shortage of 25, a source with 8 and room for 12 give a trip of 8; the rest stays a
        // shortage for a later call.
        const int32_t amount = std::min({held->GetAvailable(shortage.material), shortage.units, room / size});
        Math::Vector3 dropPoint;
        // The post is asked for room with the final amount, after the caps, so a small load can
        // still fit where the whole shortage would not.
        if (amount <= 0 || !stock->CanStore(shortage.material, amount) || !PickWorkplaceUsePoint(dropPoint))
            continue;
        CitizenComponent::BuildCarryTask(citizen, id, workplace, dropPoint, source, sourcePosition, shortage.material,
                                         amount, ValueInto, false, false, false, true);
        citizen->SetCurrentWork(id, GetProfession());
        AddDelivery(citizen, shortage.material, amount);
        return AssignQueued;
    }
    // Also reached when imbalances exist but no storage could take or supply the goods.
    return AssignLater;
}

bool TradeWork::OnTaskComplete(CitizenComponent* citizen, ComponentEntity*, int32_t)
{
    // An entry left behind would go on counting in GetUnderway and take up a place under the
    // worker limit.
    Forget(citizen);
    return false;
}

void TradeWork::OnTaskAbort(CitizenComponent* citizen, ComponentEntity*, int32_t)
{
    Forget(citizen);
}

void TradeWork::AbortWorkers()
{
    // Forget shrinks deliveries while the workers are being aborted, so the citizens are copied
    // out first, the latest trip at the front.
    std::vector<CitizenComponent*> workers;
    for (int32_t i = deliveries.GetCount() - 1; i >= 0; --i)
        workers.push_back(deliveries[i].citizen);
    AbortEach(workers, [this](CitizenComponent* worker) { Forget(worker); });
}

bool TradeWork::DropLostWorkers()
{
    const int32_t before = deliveries.GetCount();
    for (int32_t i = deliveries.GetCount() - 1; i >= 0; --i)
    {
        // The citizen's action stack decides: an entry stays only while a task with this work's id
        // is found there.
        if (!HasWorker(deliveries[i].citizen))
            deliveries.RemoveAt(i);
    }
    return deliveries.GetCount() != before;
}

Profession* TradeWork::GetProfession()
{
    const WorkPlaceComponent* employer = workplace != nullptr ? workplace->GetComponent<WorkPlaceComponent>() : nullptr;
    return employer != nullptr ? employer->GetProfession() : nullptr;
}
