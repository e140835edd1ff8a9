/*
 * Sends citizens with buckets of water to one burning building. Assignment chains two searches:
 * from the citizen's tile to the nearest water, then from the standing place there to a use point
 * of the building. A citizen joins the worker list once its task is built, and completion or abort
 * takes it out again, which frees a place under the limit.
 */
#include "economy/FireWork.h"

#include "citizen/CitizenComponent.h"
#include "economy/TownManager.h"
#include "entity/ComponentEntity.h"
#include "entity/InteractComponent.h"
#include "entity/ReferenceList.h"
#include "entity/RunningGame.h"
#include "io/Serializer.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(FireWork, Work);

FireWork::FireWork() : workerLimit(0) {}

FireWork::FireWork(ComponentEntity* building, int32_t limit) : Work(building), workerLimit(limit) {}

FireWork::~FireWork() {}

void FireWork::Persist(IO::Stream& stream)
{
    Work::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    SerializeReferenceList(serializer, workers, true);
    serializer.Serialize(workerLimit);
    // The serializer accepts a negative limit as an ordinary integer, so it is checked here and
    // turned into a failure. Both members are reset, leaving a failed load with no workers and no
    // places.
    if (serializer.GetDirection() == IO::Stream::DirectionRead && (serializer.HasFailed() || workerLimit < 0))
    {
        workers.SetCount(0);
        workerLimit = 0;
        serializer.SetFailed();
    }
}

int32_t FireWork::AssignTask(CitizenComponent* citizen)
{
    // A limit of 0, as the default constructor sets it, turns every citizen away, since 0 >= 0
    // holds.
    if (citizen == nullptr || workers.GetCount() >= workerLimit)
        return AssignLater;
    const TownManager* town = RunningGame::GetTownManager();
    const int32_t from = citizen->GetTile();
    Math::Vector3 standing;
    Math::Vector3 water;
    if (town == nullptr || from < 0 || !town->FindNearestWell(from, standing, water))
        return AssignNone;
    const InteractComponent* points = workplace != nullptr ? workplace->GetComponent<InteractComponent>() : nullptr;
    Math::Vector3 firePoint;
    // Searched from the standing place at the water, which FindNearestWell must have filled in
    // first, because the bucket is carried from there.
    if (points == nullptr || !points->FindNearestUsePoint(standing, firePoint))
        return AssignNone;
    CitizenComponent::BuildFireTask(citizen, id, standing, water, firePoint, workplace);
    citizen->SetCurrentWork(id, GetProfession());
    workers.Add(citizen);
    return AssignQueued;
}

bool FireWork::OnTaskComplete(CitizenComponent* citizen, ComponentEntity*, int32_t)
{
    workers.RemoveValue(citizen);
    return false;
}

void FireWork::OnTaskAbort(CitizenComponent* citizen, ComponentEntity*, int32_t)
{
    workers.RemoveValue(citizen);
}

void FireWork::AbortWorkers()
{
    AbortEach(LastFirst(workers), [this](CitizenComponent* worker) { workers.RemoveValue(worker); });
}

bool FireWork::DropLostWorkers()
{
    return RemoveLostWorkers(workers);
}

Profession* FireWork::GetProfession()
{
    return LaborerProfession();
}
