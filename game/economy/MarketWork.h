#pragma once

#include "collection/Array.h"
#include "economy/Work.h"
#include "entity/ComponentDescription.h"
#include "object/ExternalPtr.h"

#include <cstdint>

class CitizenComponent;
class ComponentEntity;
class Profession;
class StorageComponent;
class TownManager;

// The market vendors' job: keeping the market's storage stocked with a spread of the kinds of goods its
// MarketDescription names. Offered a vendor, it weighs each kind by what the market holds and what vendors are
// bringing against the kind's target share of the capacity; a kind holding more than twice its share has the excess
// carried out to the nearest storage with room, down to 1.25 times its share; otherwise the vendor fetches from the
// town storage that best serves the kinds most short of their share (nearer storages weigh more), taking the goods
// the market holds least of first, within its carry room and each kind's shortfall. Filed under the market's work
// place's profession.
//
// The vendors are kept in the order they were given their trips, each with the goods it brings (none for a trip out
// of the market), so that aborting them and storing them go the same way on every machine.
//
// Stored form: the Work block, then one serializer block of version 1: i32 vendor count, per vendor the citizen (a
// reference), i32 item count, per item the good (a resource reference) and i32 amount. A block of version 0 holds
// the vendors alone (i32 count and references), read with nothing brought. Counts beyond the bytes left or a citizen
// reference of another class fail the block.
class MarketWork : public Work
{
    REFLECTED_TYPE(MarketWork);

public:
    static constexpr int32_t BlockVersion = 1;
    static constexpr int32_t BlockVersionLoads = 1;
    // A kind holding more than this many times its share is carried out, down to ReducedShare times it.
    static constexpr float OverstockShare = 2.0f;
    static constexpr float ReducedShare = 1.25f;
    // The completion value of both trips.
    static constexpr int32_t ValueTrip = 0;

    // Goods one vendor brings.
    struct LoadItem
    {
        Object::ExternalPtr<ComponentDescription> good;
        int32_t amount = 0;
    };

    struct Vendor
    {
        CitizenComponent* citizen = nullptr;
        Collection::Array<LoadItem> load;
    };

    MarketWork();
    explicit MarketWork(ComponentEntity* market);
    ~MarketWork() override;

    void Persist(IO::Stream& stream) override;
    // AssignLater with as many vendors as the worker limit; a vendor carrying goods unloads first (AssignQueued when
    // that trip was queued, else AssignLater); AssignLater while the market is filled to its fill limit (or has no
    // capacity); then a trip out of an overstocked kind, else a trip in from the best town storage (AssignQueued);
    // AssignLater when there is nothing to carry.
    int32_t AssignTask(CitizenComponent* vendor) override;
    // The vendor is forgotten; never finishes the work.
    bool OnTaskComplete(CitizenComponent* citizen, ComponentEntity* target, int32_t value) override;
    void OnTaskAbort(CitizenComponent* citizen, ComponentEntity* target, int32_t value) override;
    void AbortWorkers() override;
    // Forgets every vendor whose stack no longer carries this work's CompleteTask; true when none was forgotten.
    bool DropLostWorkers() override;
    // The profession of the market's work place; null without one.
    Profession* GetProfession() override;
    bool HasWorkers() override { return vendors.GetCount() > 0; }

    int32_t FindVendor(const CitizenComponent* citizen) const;

    Collection::Array<Vendor> vendors;

private:
    // One supply kind's standing, in storage units: what the market holds unpromised, what its vendors bring.
    struct KindTally
    {
        uint32_t mask = 0;
        float target = 0.0f;
        int32_t inMarket = 0;
        int32_t inTransit = 0;
        float level = 0.0f;
        float ratio = 0.0f;
        int32_t available = 0;
        int32_t deficit = 0;
    };

    // A good of the chosen storage that may be brought: the kind it serves (an index into the sorted kinds).
    struct Candidate
    {
        ComponentDescription* good = nullptr;
        int32_t size = 0;
        int64_t score = 0;
        int32_t free = 0;
        int32_t kind = 0;
    };

    // Appends the vendor with its load unless it is listed.
    void AddVendor(CitizenComponent* citizen, const Collection::Array<LoadItem>& load);
    void Forget(CitizenComponent* citizen);
    // How much of the good the market holds and vendors bring: the square of each unpromised amount in the market
    // times the unit size (summed in 64 bits, as the square of a large stock overflows 32), plus the units vendors
    // bring; 0 for a good the town does not know.
    int64_t GoodWeight(const StorageComponent& stock, const ComponentDescription* good, int32_t size,
                       const TownManager& town) const;

    // One offer's working records, kept from offer to offer so that their room is reused; not stored.
    Collection::Array<KindTally> kindTallies;
    Collection::Array<Candidate> candidates;
    Collection::Array<LoadItem> plannedLoad;
};
