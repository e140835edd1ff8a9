/*
 * Plans the trips of a market's vendors. Each AssignTask call measures the stock by kind, then
 * either sends surplus out to a storage or picks the best source and plans a mixed load to bring
 * in. The vendors list records who is on a trip and what each one brings, and those loads count
 * towards the stock so that two vendors do not fill the same gap. Entries leave the list when a
 * trip completes, is aborted or loses its worker. The tallies, candidates and planned load are
 * working arrays, emptied before each use.
 */
#include "economy/MarketWork.h"

#include "citizen/CitizenComponent.h"
#include "citizen/RawMaterialActions.h"
#include "collection/Sort.h"
#include "economy/ConsumeProduceComponent.h"
#include "economy/MarketComponent.h"
#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/StorageLocationComponent.h"
#include "economy/TownManager.h"
#include "economy/WorkComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/RunningGame.h"
#include "entity/ReferenceList.h"
#include "io/Serializer.h"
#include "math/Vector3.h"
#include "object/InternalPtr.h"
#include "world/tilemap/TileMap.h"

#include <algorithm>
#include <vector>

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(MarketWork, Work);

namespace
{
    // The fewest bytes a stored vendor takes: a null reference's flag and an item count; an item: a null resource's
    // flag and the amount.
    constexpr uint32_t StoredVendorSize = 1 + 4;
    constexpr uint32_t StoredLoadItemSize = 1 + 4;

    // The raw material of a good the market deals in: null for a good that is no raw material, or whose unit storage
    // size is below 1, which the market leaves out.
    const RawMaterialDescription* MarketMaterial(const ComponentDescription* good)
    {
        const RawMaterialDescription* material = RawMaterialDescription::Of(good);
        // The lower bound on the size matters beyond filtering: AssignTask divides room, surplus
        // and shortfall by it.
        return material != nullptr && material->storageSize >= 1 ? material : nullptr;
    }

    // Whether the storage location can serve the market: a town storage that is no workshop's.
    bool MarketSourceStorage(const ComponentEntity* location)
    {
        return location != nullptr && location->GetComponent<ConsumeProduceComponent>() == nullptr &&
               location->GetComponent<StorageComponent>() != nullptr;
    }
}

MarketWork::MarketWork() {}

MarketWork::MarketWork(ComponentEntity* market) : Work(market) {}

MarketWork::~MarketWork() {}

void MarketWork::Persist(IO::Stream& stream)
{
    Work::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    // Older blocks hold just the citizens. They become vendors with empty loads, so whatever they
    // carry is not counted as on its way, and AddVendor already leaves out nulls and repeats.
    if (reading && serializer.GetVersion() < BlockVersionLoads)
    {
        Collection::Array<CitizenComponent*> citizens;
        SerializeReferenceList(serializer, citizens, true);
        vendors.Clear();
        for (int32_t i = 0; i < citizens.GetCount() && !serializer.HasFailed(); ++i)
            AddVendor(citizens[i], Collection::Array<LoadItem>());
        return;
    }
    int32_t count = vendors.GetCount();
    if (!serializer.SerializeCount(count, StoredVendorSize, sizeof(Vendor)))
        return;
    if (reading)
        vendors.SetCount(count);
    for (int32_t i = 0; i < count && !serializer.HasFailed(); ++i)
    {
        Vendor& vendor = vendors[i];
        Object::InternalPtr<CitizenComponent> citizen(vendor.citizen);
        citizen.Serialize(serializer);
        vendor.citizen = citizen.Get();
        int32_t items = vendor.load.GetCount();
        if (!serializer.SerializeCount(items, StoredLoadItemSize, sizeof(LoadItem)))
            return;
        if (reading)
            vendor.load.SetCount(items);
        for (int32_t k = 0; k < items && !serializer.HasFailed(); ++k)
        {
            ComponentDescription::SerializeReference(serializer, vendor.load[k].good);
            serializer.Serialize(vendor.load[k].amount);
        }
    }
    if (!reading || serializer.HasFailed())
        return;
    // A vendor without its citizen, or a citizen met twice, is no one the work can count on.
    for (int32_t i = vendors.GetCount() - 1; i >= 0; --i)
    {
        if (vendors[i].citizen == nullptr || FindVendor(vendors[i].citizen) < i)
            vendors.RemoveAt(i);
    }
}

int32_t MarketWork::FindVendor(const CitizenComponent* citizen) const
{
    for (int32_t i = 0; i < vendors.GetCount(); ++i)
    {
        if (vendors[i].citizen == citizen)
            return i;
    }
    return -1;
}

void MarketWork::AddVendor(CitizenComponent* citizen, const Collection::Array<LoadItem>& load)
{
    // One entry per citizen is the rule Forget relies on, as it removes a single entry. For a
    // citizen already listed, the earlier load stays.
    if (citizen == nullptr || FindVendor(citizen) >= 0)
        return;
    Vendor vendor;
    vendor.citizen = citizen;
    vendor.load = load;
    vendors.Add(vendor);
}

void MarketWork::Forget(CitizenComponent* citizen)
{
    const int32_t at = FindVendor(citizen);
    if (at >= 0)
        vendors.RemoveAt(at);
}

int32_t MarketWork::AssignTask(CitizenComponent* vendor)
{
    TownManager* town = RunningGame::GetTownManager();
    TileMap* map = RunningGame::GetTileMap();
    StorageComponent* stock = workplace != nullptr ? workplace->GetComponent<StorageComponent>() : nullptr;
    const MarketComponent* market = workplace != nullptr ? workplace->GetComponent<MarketComponent>() : nullptr;
    const MarketDescription* values =
        market != nullptr ? Object::ExternalPtr<MarketDescription>::Cast(market->description) : nullptr;
    if (vendor == nullptr || town == nullptr || map == nullptr || stock == nullptr || values == nullptr)
        return AssignLater;
    // Every listed vendor takes a place, including one carrying surplus out. Without a work
    // component no limit applies here.
    if (workComponent != nullptr && vendors.GetCount() >= workComponent->GetWorkerLimit())
        return AssignLater;
    if (vendor->IsCarrying())
        return vendor->StoreCarriedGoods() ? AssignQueued : AssignLater;
    // A market without room is full.
    const int32_t capacity = stock->GetCapacity();
    // The capacity test comes first because the fill share divides by it. Reaching the limit ends
    // the call before either kind of trip is planned.
    if (capacity <= 0 ||
        static_cast<float>(stock->GetUsedCapacity()) / static_cast<float>(capacity) >= values->fillLimit)
        return AssignLater;
    const float C = static_cast<float>(capacity);
    const int32_t from = vendor->GetTile();
    int32_t room = vendor->GetCarryRoom();

    // The tallies: the kinds in the description's order.
    const int32_t kindCount = values->supplyKinds.GetCount();
    Collection::Array<KindTally>& kinds = kindTallies;
    // Emptying the array first makes each tally start anew; otherwise the sums of the previous
    // call would be added to.
    kinds.SetCount(0);
    kinds.SetCount(kindCount, KindTally());
    for (int32_t k = 0; k < kindCount; ++k)
    {
        kinds[k].mask = values->supplyKinds[k].flagMask;
        kinds[k].target = values->supplyKinds[k].targetFraction;
    }
    for (int32_t e = 0; e < stock->GetEntryCount(); ++e)
    {
        const StorageEntry& entry = stock->GetEntry(e);
        const RawMaterialDescription* material = MarketMaterial(entry.good.Get());
        if (material == nullptr)
            continue;
        // Tallies count storage space, not pieces, and leave out reserved goods: 12 held, 2
        // reserved, size 3 gives 30. A good whose flags match several kinds counts in full for
        // each of them.
        const int32_t units = (entry.amount - entry.reserved) * material->storageSize;
        for (int32_t k = 0; k < kindCount; ++k)
            kinds[k].inMarket += (kinds[k].mask & material->flags) != 0 ? units : 0;
    }
    for (int32_t v = 0; v < vendors.GetCount(); ++v)
    {
        const Collection::Array<LoadItem>& load = vendors[v].load;
        for (int32_t i = 0; i < load.GetCount(); ++i)
        {
            const RawMaterialDescription* material = MarketMaterial(load[i].good.Get());
            if (material == nullptr)
                continue;
            // Loads still on their way count in the same measure as the stock, which keeps the
            // next vendor from fetching them again.
            const int32_t units = load[i].amount * material->storageSize;
            for (int32_t k = 0; k < kindCount; ++k)
                kinds[k].inTransit += (kinds[k].mask & material->flags) != 0 ? units : 0;
        }
    }
    for (int32_t k = 0; k < kindCount; ++k)
    {
        KindTally& kind = kinds[k];
        // With capacity 100, target 0.25, 10 in the market and 5 on the way, level is 0.15, ratio
        // 0.6 and deficit 10. The ratio needs a target above 0, which MarketDescription::IsValid
        // demands.
        kind.level = static_cast<float>(kind.inMarket + kind.inTransit) / C;
        kind.ratio = kind.level / kind.target;
        kind.deficit = static_cast<int32_t>(C * kind.target) - kind.inMarket - kind.inTransit;
    }

    // Overstock: a kind beyond twice its share goes out, down to 1.25 times it, to the nearest storage with room.
    for (int32_t k = 0; k < kindCount; ++k)
    {
        const KindTally& kind = kinds[k];
        // Goods on their way are left out here, because a vendor can carry off just what the
        // market already holds.
        if (!(static_cast<float>(kind.inMarket) / C > OverstockShare * kind.target))
            continue;
        // With capacity 100 and target 0.25, surplus starts above 50 and the limit is 31, cut down
        // from 31.25.
        const int32_t limit = static_cast<int32_t>(kind.target * ReducedShare * C);
        for (int32_t e = 0; e < stock->GetEntryCount(); ++e)
        {
            const StorageEntry& entry = stock->GetEntry(e);
            ComponentDescription* good = entry.good.Get();
            const RawMaterialDescription* material = MarketMaterial(good);
            if (material == nullptr || (kind.mask & material->flags) == 0)
                continue;
            const int32_t size = material->storageSize;
            // Rounding down keeps the kind from falling below the limit: with 60 in stock, limit
            // 31 and size 2, at most 14 pieces go, leaving 32. Free pieces and the vendor's room
            // can lower that further.
            const int32_t n = std::min({(kind.inMarket - limit) / size, entry.amount - entry.reserved, room / size});
            if (n <= 0)
                continue;
            Math::Vector3 destinationPosition;
            ComponentEntity* destination =
                town->FindNearestStorage(from, good, n, true, workplace, destinationPosition);
            // No storage takes this amount of this good, so the next entry is tried.
            if (destination == nullptr)
                continue;
            Math::Vector3 pickupPoint;
            // The use point belongs to the market and not to the good, so trying another entry
            // would not help.
            if (!PickWorkplaceUsePoint(pickupPoint))
                return AssignLater;
            CitizenComponent::BuildCarryTask(vendor, id, destination, destinationPosition, workplace, pickupPoint,
                                             good, n, ValueTrip, false, false, false, false);
            // The load is empty because these goods leave the market and must not count as on
            // their way in. The entry still fills a vendor's place.
            AddVendor(vendor, Collection::Array<LoadItem>());
            return MarkWorker(vendor);
        }
    }

    // The kinds most short of their share first.
    if (kindCount >= 2)
    {
        // From here on an index into kinds no longer matches the one in supplyKinds. The mask and
        // target were copied into the tally and move with it.
        Collection::Sort(&kinds[0], kindCount,
                         [](const KindTally& a, const KindTally& b) { return a.ratio < b.ratio; });
    }

    // The source: the town storage whose goods, by the kinds' shortfalls and the vendor's room, weigh most, nearer
    // storages weighing more.
    ComponentEntity* source = nullptr;
    float bestScore = 0.0f;
    for (int32_t s = 0; s < town->GetStorageLocationCount(); ++s)
    {
        ComponentEntity* location = town->GetStorageLocation(s);
        if (!MarketSourceStorage(location))
            continue;
        const int32_t tile = GetEntityTile(location);
        // The distance runs to the vendor's present tile, not to the market.
        const int32_t distance = tile >= 0 ? map->GetReachableDistance(tile, from) : TileMap::NoRoute;
        if (distance == TileMap::NoRoute)
            continue;
        const StorageComponent& held = *location->GetComponent<StorageComponent>();
        // The tallies are shared by all the locations, so the previous storage's goods must be
        // cleared first.
        for (int32_t k = 0; k < kindCount; ++k)
            kinds[k].available = 0;
        for (int32_t e = 0; e < held.GetEntryCount(); ++e)
        {
            const StorageEntry& entry = held.GetEntry(e);
            const RawMaterialDescription* material = MarketMaterial(entry.good.Get());
            if (material == nullptr)
                continue;
            const int32_t units = (entry.amount - entry.reserved) * material->storageSize;
            for (int32_t k = 0; k < kindCount; ++k)
                kinds[k].available += (kinds[k].mask & material->flags) != 0 ? units : 0;
        }
        float score = 0.0f;
        for (int32_t m = 0; m < kindCount; ++m)
        {
            const KindTally& kind = kinds[m];
            // With room 20, a first kind of ratio 0.6 and 30 available adds 0.4 * 20 / 1 = 8, and
            // a second of ratio 0.8 and 10 available adds 0.2 * 10 / 2 = 1. A kind above its share
            // has a ratio over 1 and lowers the score.
            score += (1.0f - kind.ratio) * static_cast<float>(std::min(kind.available, room)) /
                     static_cast<float>(m + 1);
        }
        // A score of 9 at distance 3 becomes 3. Distance 0 skips the division and so weighs the
        // same as distance 1.
        if (distance >= 1)
            score *= 1.0f / static_cast<float>(distance);
        // Starting from 0 rules out storages that offer nothing useful, and the strict comparison
        // leaves a tie with the earlier location.
        if (score > bestScore)
        {
            bestScore = score;
            source = location;
        }
    }
    if (source == nullptr)
        return AssignLater;

    // The candidates: the source's goods of a kind below twice its share, those the market holds least of and
    // vendors bring least of first.
    const StorageComponent& held = *source->GetComponent<StorageComponent>();
    candidates.SetCount(0);
    for (int32_t e = 0; e < held.GetEntryCount(); ++e)
    {
        const StorageEntry& entry = held.GetEntry(e);
        ComponentDescription* good = entry.good.Get();
        const RawMaterialDescription* material = MarketMaterial(good);
        if (material == nullptr)
            continue;
        for (int32_t m = 0; m < kindCount; ++m)
        {
            // The level includes loads on their way, unlike the surplus test above.
            if ((kinds[m].mask & material->flags) == 0 || !(kinds[m].level < OverstockShare * kinds[m].target))
                continue;
            Candidate candidate;
            candidate.good = good;
            candidate.size = material->storageSize;
            candidate.score = GoodWeight(*stock, good, material->storageSize, *town);
            candidate.free = entry.amount - entry.reserved;
            // An index into the sorted kinds, so they must keep their order until the load is
            // planned.
            candidate.kind = m;
            candidates.Add(candidate);
            // A good is entered once, under the neediest kind that accepts it, so its free pieces
            // are not planned twice.
            break;
        }
    }
    if (candidates.GetCount() >= 2)
    {
        Collection::Sort(&candidates[0], candidates.GetCount(),
                         [](const Candidate& a, const Candidate& b) { return a.score < b.score; });
    }

    // The load: within the vendor's room and each kind's shortfall.
    Collection::Array<LoadItem>& load = plannedLoad;
    load.SetCount(0);
    for (int32_t c = 0; c < candidates.GetCount(); ++c)
    {
        const Candidate& candidate = candidates[c];
        KindTally& kind = kinds[candidate.kind];
        // With 10 free, room 20, size 3 and a shortfall of 10, the least of 10, 6 and 3 is taken;
        // room falls to 11 and the shortfall to 1. A kind between its share and twice its share
        // may supply candidates, but has no shortfall left and ends at the test below.
        const int32_t n = std::min({candidate.free, room / candidate.size, kind.deficit / candidate.size});
        if (n <= 0)
            continue;
        LoadItem item;
        item.good = Object::ExternalPtr<ComponentDescription>(candidate.good);
        item.amount = n;
        load.Add(item);
        room -= n * candidate.size;
        kind.deficit -= n * candidate.size;
    }
    if (load.GetCount() == 0)
        return AssignLater;

    const StorageLocationComponent* location = source->GetComponent<StorageLocationComponent>();
    Math::Vector3 sourcePosition;
    Math::Vector3 dropPoint;
    // The source was chosen by its StorageComponent alone, so its StorageLocationComponent has to
    // be checked here. A negative result means there is no drop point to walk to.
    if (location == nullptr || location->GetDropPoint(from, sourcePosition) < 0 || !PickWorkplaceUsePoint(dropPoint))
        return AssignLater;
    // The null good and the amount of -1 name no single good; the mixed load is added entry by
    // entry below.
    PickupStoredRawMaterial* pickup = CitizenComponent::BuildCarryTask(
        vendor, id, workplace, dropPoint, source, sourcePosition, nullptr, -1, ValueTrip, true, false, false, false);
    if (pickup == nullptr)
        return AssignLater;
    for (int32_t i = 0; i < load.GetCount(); ++i)
        pickup->AddEntry(load[i].good.Get(), load[i].amount);
    // Listed once the task exists, so that an early return above neither takes a vendor's place
    // nor counts goods nobody brings.
    AddVendor(vendor, load);
    return MarkWorker(vendor);
}

int64_t MarketWork::GoodWeight(const StorageComponent& stock, const ComponentDescription* good, int32_t size,
                               const TownManager& town) const
{
    int64_t weight = 0;
    for (int32_t e = 0; e < stock.GetEntryCount(); ++e)
    {
        const StorageEntry& entry = stock.GetEntry(e);
        if (entry.good.Get() != good)
            continue;
        const int64_t free = entry.amount - entry.reserved;
        // Squaring makes large stocks weigh far more: 4 free pieces of size 3 give 48, and a
        // vendor bringing 2 more makes 50. The sum is 64 bits wide to leave room for the squares.
        weight += free * free * size;
    }
    for (int32_t v = 0; v < vendors.GetCount(); ++v)
    {
        const Collection::Array<LoadItem>& load = vendors[v].load;
        for (int32_t i = 0; i < load.GetCount(); ++i)
            weight += load[i].good.Get() == good ? load[i].amount : 0;
    }
    // Most goods of a storage are neither in the market nor brought: the town's list is searched only for the rest.
    if (weight == 0)
        return 0;
    for (int32_t i = 0; i < town.GetRawMaterialTemplateCount(); ++i)
    {
        if (town.GetRawMaterialTemplate(i) == good)
            return weight;
    }
    // A good the town does not list weighs the same as one the market lacks, so it sorts to the
    // front of the candidates.
    return 0;
}

bool MarketWork::OnTaskComplete(CitizenComponent* citizen, ComponentEntity*, int32_t)
{
    // From now on the load must count through the market's stock alone; a leftover entry would
    // count it twice and hold the vendor's place.
    Forget(citizen);
    return false;
}

void MarketWork::OnTaskAbort(CitizenComponent* citizen, ComponentEntity*, int32_t)
{
    Forget(citizen);
}

void MarketWork::AbortWorkers()
{
    std::vector<CitizenComponent*> workers;
    // The citizens are copied out first because Forget removes entries from vendors while the
    // aborts run. The vendor added last is aborted first.
    for (int32_t i = vendors.GetCount() - 1; i >= 0; --i)
        workers.push_back(vendors[i].citizen);
    AbortEach(workers, [this](CitizenComponent* worker) { Forget(worker); });
}

bool MarketWork::DropLostWorkers()
{
    const int32_t before = vendors.GetCount();
    for (int32_t i = vendors.GetCount() - 1; i >= 0; --i)
    {
        if (!HasWorker(vendors[i].citizen))
            vendors.RemoveAt(i);
    }
    // True means every vendor is still a worker here; a smaller count tells the caller that some
    // were dropped.
    return vendors.GetCount() == before;
}

Profession* MarketWork::GetProfession()
{
    return GetWorkplaceProfession();
}
