/*
 * Offers a work place's remembered pickup ids to a citizen before the gathering work hands out a
 * task of its own. The ids live in the work place's AutoPickupComponent and the works themselves
 * in the WorkManager, so ids are checked against the manager as the list is walked.
 */
#include "economy/AutoPickupWork.h"

#include "economy/AutoPickupComponent.h"
#include "economy/TownManager.h"
#include "economy/WorkManager.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/RunningGame.h"
#include "io/Serializer.h"

REFLECTED_TYPE_DEFINE_ABSTRACT(AutoPickupWork, Work);

AutoPickupWork::AutoPickupWork() {}

AutoPickupWork::AutoPickupWork(ComponentEntity* place) : Work(place) {}

AutoPickupWork::~AutoPickupWork() {}

void AutoPickupWork::Persist(IO::Stream& stream)
{
    Work::Persist(stream);
    // Constructing the serializer is enough to give this class its own versioned block, though it
    // has no fields.
    IO::Serializer serializer(stream, BlockVersion);
}

void AutoPickupWork::AbortWorkers()
{
    AutoPickupComponent* pickups = workplace != nullptr ? workplace->GetComponent<AutoPickupComponent>() : nullptr;
    if (pickups != nullptr)
        pickups->ClearWorks();
}

int32_t AutoPickupWork::OfferPickups(CitizenComponent* citizen)
{
    AutoPickupComponent* pickups = workplace != nullptr ? workplace->GetComponent<AutoPickupComponent>() : nullptr;
    WorkManager* works = RunningGame::GetWorkManager();
    if (pickups == nullptr || !pickups->enabled || works == nullptr)
        return AssignNone;
    int32_t index = 0;
    while (index < pickups->GetWorkCount())
    {
        const int32_t id = pickups->GetWork(index);
        if (!works->Contains(id))
        {
            // The entry that moves into its place is looked at next.
            pickups->RemoveWorkAt(index);
            continue;
        }
        // A taken id stays in the list; it is dropped by a later walk, once the manager no longer
        // contains it.
        if (works->OfferWork(citizen, id, true))
            return AssignQueued;
        ++index;
    }
    return AssignNone;
}

int32_t AutoPickupWork::OfferPickupsWithinLimits(CitizenComponent* citizen, int32_t workerCount, int32_t resourceClass)
{
    // Pickups come before both limits, so a worker can still carry produce away when the work is
    // over its worker limit or the stock is full.
    if (OfferPickups(citizen) == AssignQueued)
        return AssignQueued;
    if (IsOverWorkerLimit(workerCount))
        return AssignLater;
    const TownManager* town = RunningGame::GetTownManager();
    const bool full = town != nullptr && town->IsClassAtLimit(resourceClass);
    // Set with either value, so that a status shown earlier can also be taken back. The returns
    // above leave it as it was.
    SetWorkplaceStatus(WorkPlaceComponent::StatusStockFull, full);
    return full ? AssignLater : AssignNone;
}
