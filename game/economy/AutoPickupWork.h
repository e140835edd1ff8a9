#pragma once

#include "economy/Work.h"

#include <cstdint>

// The base of the gathering works whose work places can carry their own produce to storage: while the work place's
// automatic pickup is on, its workers are first offered the pickup works of the piles they left (the ids its
// AutoPickupComponent remembers).
//
// Stored form: the Work block, then an empty serializer block of version 0.
class AutoPickupWork : public Work
{
    REFLECTED_TYPE(AutoPickupWork);

public:
    static constexpr int32_t BlockVersion = 0;

    AutoPickupWork();
    explicit AutoPickupWork(ComponentEntity* workplace);
    ~AutoPickupWork() override;

    void Persist(IO::Stream& stream) override;
    // Empties the work place's list of remembered pickups (the pickups stay registered).
    void AbortWorkers() override;

    // Offers the remembered pickups in order, allowing a take-over: AssignQueued at the first taken, else
    // AssignNone (also while automatic pickup is off). Ids the work manager no longer holds leave the list.
    int32_t OfferPickups(CitizenComponent* citizen);
    // The opening of a trip the herders and pickers share: the remembered pickups (AssignQueued at the first taken),
    // then AssignLater over the worker limit for workerCount workers, then the town's limit of the resource class
    // (TownManager::ClassFood) shown as the work place's stock-full status, AssignLater at the limit. AssignNone when
    // the citizen may be given a task of the work's own.
    int32_t OfferPickupsWithinLimits(CitizenComponent* citizen, int32_t workerCount, int32_t resourceClass);
};
