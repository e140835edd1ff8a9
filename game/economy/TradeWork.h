#pragma once

#include "collection/Array.h"
#include "economy/Work.h"
#include "entity/ComponentDescription.h"
#include "math/Vector3.h"
#include "object/ExternalPtr.h"

#include <cstdint>

class CitizenComponent;
class ComponentEntity;
class Profession;

// The trade post workers' job: keeping the post's stock of each raw material the town knows at the amount the
// player ordered (TradeComponent::GetOrderAmount). For each material it compares the post's unreserved stock with
// the order, counting what its workers carry in or out; a worker takes a surplus out to the nearest storage with
// room, or brings a shortage in from the nearest storage holding the material, always with the cart. Every surplus
// is served before any shortage. Filed under the post's work place's profession.
//
// The deliveries are kept in the order the workers were given their trips, one per worker, so that aborting them
// and storing them go the same way on every machine.
//
// Stored form: the Work block, then one serializer block of version 0: i32 delivery count, per delivery the citizen
// (a reference), i32 amount and the material (a resource reference). A count beyond the bytes left or a citizen
// reference of another class fails the block.
class TradeWork : public Work
{
    REFLECTED_TYPE(TradeWork);

public:
    static constexpr int32_t BlockVersion = 0;
    // The completion values of the two trips.
    static constexpr int32_t ValueInto = 0;
    static constexpr int32_t ValueOut = 1;

    // One worker's trip: the material and the units, positive into the post, negative out of it.
    struct Delivery
    {
        CitizenComponent* citizen = nullptr;
        Object::ExternalPtr<ComponentDescription> material;
        int32_t amount = 0;
    };

    TradeWork();
    explicit TradeWork(ComponentEntity* tradePost);
    ~TradeWork() override;

    void Persist(IO::Stream& stream) override;
    // AssignLater with as many deliveries as the worker limit; a citizen carrying goods unloads first (AssignQueued
    // when that trip was queued, else AssignLater); AssignLater when no walk from the citizen's tile reaches a use
    // point of the post (TileMap::GetReachableDistance); then the first surplus that can go to a storage, else the
    // first shortage a storage can fill (AssignQueued); AssignLater when there is nothing to do.
    int32_t AssignTask(CitizenComponent* citizen) override;
    // The citizen's delivery is forgotten; never finishes the work.
    bool OnTaskComplete(CitizenComponent* citizen, ComponentEntity* target, int32_t value) override;
    void OnTaskAbort(CitizenComponent* citizen, ComponentEntity* target, int32_t value) override;
    void AbortWorkers() override;
    bool DropLostWorkers() override;
    // The profession of the post's work place; null without one.
    Profession* GetProfession() override;
    bool HasWorkers() override { return deliveries.GetCount() > 0; }

    // The sum of the delivery amounts of the material.
    int32_t GetUnderway(const ComponentDescription* material) const;
    int32_t FindDelivery(const CitizenComponent* citizen) const;

    Collection::Array<Delivery> deliveries;

private:
    // Appends the citizen's delivery unless it has one.
    void AddDelivery(CitizenComponent* citizen, ComponentDescription* material, int32_t amount);
    void Forget(CitizenComponent* citizen);
};
