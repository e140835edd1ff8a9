/*
 * Lets one citizen at a time hold a building's use point for a short stay. AssignTask picks the
 * point, builds the stay task and records the citizen in worker, which serves as the lock on the
 * place. Completion, abort or the loss of the worker clears it, and the next citizen can be
 * assigned.
 */
#include "economy/LocationWork.h"

#include "citizen/CharacterComponent.h"
#include "citizen/CitizenComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/InteractComponent.h"
#include "io/Serializer.h"
#include "object/InternalPtr.h"
#include "system/Time.h"

#include <vector>

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(LocationWork, Work);

LocationWork::LocationWork() : worker(nullptr) {}

LocationWork::LocationWork(ComponentEntity* place) : Work(place), worker(nullptr) {}

LocationWork::~LocationWork() {}

void LocationWork::Persist(IO::Stream& stream)
{
    Work::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    Object::InternalPtr<CitizenComponent> stored(worker);
    stored.Serialize(serializer);
    // A failed read leaves the place free instead of keeping a doubtful reference.
    worker = serializer.HasFailed() ? nullptr : stored.Get();
}

int32_t LocationWork::AssignTask(CitizenComponent* citizen)
{
    if (citizen == nullptr || worker != nullptr)
        return AssignLater;
    // Goods in hand are taken home first; the place waits for the next call.
    if (citizen->IsCarrying() && citizen->StoreCarriedGoods())
        return AssignQueued;
    const InteractComponent* points = workplace != nullptr ? workplace->GetComponent<InteractComponent>() : nullptr;
    const CharacterComponent* character = citizen->GetCharacter();
    Math::Vector3 position;
    if (points == nullptr || character == nullptr || !points->FindNearestUsePoint(character->GetPosition(), position))
        return AssignNone;
    citizen->BuildStayTask(id, position, StayMessage, System::Time(StaySeconds), false);
    // Recorded after the checks have passed, so a citizen turned away above does not block the
    // place.
    worker = citizen;
    return MarkWorker(citizen);
}

bool LocationWork::OnTaskComplete(CitizenComponent*, ComponentEntity*, int32_t)
{
    worker = nullptr;
    return false;
}

void LocationWork::OnTaskAbort(CitizenComponent*, ComponentEntity*, int32_t)
{
    worker = nullptr;
}

void LocationWork::AbortWorkers()
{
    // The list holds its own copy of the pointer, so the callback can clear the member while the
    // abort runs.
    if (worker != nullptr)
        AbortEach(std::vector<CitizenComponent*>{worker}, [this](CitizenComponent*) { worker = nullptr; });
}

bool LocationWork::DropLostWorkers()
{
    // True means nothing was lost, which includes a place nobody holds; false reports that a
    // worker was dropped.
    if (worker == nullptr || HasWorker(worker))
        return true;
    worker = nullptr;
    return false;
}
