#include "economy/BuildRoad.h"

#include "application/Profession.h"
#include "entity/RunningGame.h"
#include "io/Serializer.h"
#include "object/InternalPtr.h"
#include "citizen/CitizenComponent.h"

#include <initializer_list>

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(BuildRoad, Work);

BuildRoad::BuildRoad() : worker(nullptr), material(), roadTile(NoTile), roadKind(DefaultRoadKind) {}

BuildRoad::BuildRoad(ComponentEntity* place, int32_t tile, uint32_t kind,
                     Object::ExternalPtr<ComponentDescription> consumed)
    : Work(place), worker(nullptr), material(consumed), roadTile(tile), roadKind(kind)
{
    targetTile = tile;
}

BuildRoad::~BuildRoad() {}

void BuildRoad::Persist(IO::Stream& stream)
{
    Work::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    serializer.Serialize(roadKind);
    serializer.Serialize(roadTile);
    Object::InternalPtr<CitizenComponent> storedWorker(worker);
    storedWorker.Serialize(serializer);
    worker = storedWorker.Get();
    material.Serialize(serializer);
}

int32_t BuildRoad::AssignTask(CitizenComponent*)
{
    return AssignNone;
}

bool BuildRoad::OnTaskComplete(CitizenComponent*, ComponentEntity*, int32_t value)
{
    // The road task completes the work; a clearing task on the tile does not.
    worker = nullptr;
    return value == RoadTaskValue;
}

void BuildRoad::OnTaskAbort(CitizenComponent*, ComponentEntity*, int32_t)
{
    worker = nullptr;
}

void BuildRoad::AbortWorkers()
{
    if (worker == nullptr)
        return;
    AbortEach(std::initializer_list<CitizenComponent*>{worker}, [this](CitizenComponent*) { worker = nullptr; });
}

bool BuildRoad::DropLostWorkers()
{
    if (worker == nullptr || HasWorker(worker))
        return false;
    worker = nullptr;
    return true;
}

Profession* BuildRoad::GetProfession()
{
    const ProfessionList* professions = RunningGame::GetProfessions();
    return professions != nullptr ? professions->builder.Get() : nullptr;
}
