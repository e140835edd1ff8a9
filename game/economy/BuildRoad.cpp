/*
 * Answers each offer of a citizen with at most one next step towards a laid road tile: clear the
 * tile, unload the citizen, or fetch and lay. The work keeps no record of its progress; AssignTask
 * reads the tile and the citizen's load afresh each time. The worker field is the lock: Take sets
 * it, and completion, abort or the loss of the citizen clears it so that the next offer is
 * considered.
 */
#include "economy/BuildRoad.h"

#include "citizen/CitizenComponent.h"
#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/TownManager.h"
#include "economy/WorkComponent.h"
#include "economy/WorkManager.h"
#include "entity/ComponentEntity.h"
#include "entity/RunningGame.h"
#include "io/Serializer.h"
#include "object/InternalPtr.h"
#include "world/nature/NaturalResourceComponent.h"
#include "world/tilemap/TileMap.h"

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
    // The field is a raw pointer, so the reference travels through a temporary InternalPtr. When
    // writing, Get hands back the same citizen; when reading, the restored one.
    Object::InternalPtr<CitizenComponent> storedWorker(worker);
    storedWorker.Serialize(serializer);
    worker = storedWorker.Get();
    material.Serialize(serializer);
}

// For a tile with a free tree and a citizen without the material, the first offer queues the
// felling. Its completion clears the worker but leaves the work open, and a later offer finds the
// tile empty and queues the road task with its fetch.
int32_t BuildRoad::AssignTask(CitizenComponent* citizen)
{
    TileMap* map = RunningGame::GetTileMap();
    if (worker != nullptr || citizen == nullptr || map == nullptr || roadTile < 0 || roadTile >= map->GetTileCount())
        return AssignLater;
    const int32_t from = citizen->GetTile();
    if (!map->IsReachable(TileMap::WalkableTypes, from, roadTile))
        return AssignLater;

    if (ComponentEntity* occupant = map->GetOccupant(roadTile))
    {
        if (occupant->GetComponent<RawMaterialComponent>() != nullptr)
        {
            // The pile's own pickup takes it away; the road waits for the next offer.
            const WorkComponent* pileWork = occupant->GetComponent<WorkComponent>();
            WorkManager* works = RunningGame::GetWorkManager();
            // AssignQueued reports that the citizen is busy, although worker stays null because
            // the trip belongs to the pile's work.
            const bool taken = pileWork != nullptr && works != nullptr && works->OfferWork(citizen, pileWork->workId, false);
            return taken ? AssignQueued : AssignLater;
        }
        NaturalResourceComponent* resource = occupant->GetComponent<NaturalResourceComponent>();
        // Any occupant that is neither a pile nor a natural resource, such as a building, ends
        // here too.
        if (resource == nullptr || resource->IsHeld())
            return AssignLater;
        const int32_t stand = map->FindNeighbourToward(roadTile, from, StandTypes);
        // Tested separately, because a path to the road tile does not prove one to the neighbour
        // picked for standing.
        if (stand < 0 || !map->IsReachable(TileMap::WalkableTypes, from, stand))
            return AssignLater;
        CitizenComponent::BuildGatherResourceTask(citizen, id, resource, map->GetTileGroundPosition(stand, false, nullptr),
                                                  false);
        return Take(citizen);
    }

    ComponentDescription* good = material.Get();
    const Math::Vector3 position = map->GetTileGroundPosition(roadTile, false, nullptr);
    // A road kind without a material skips the fetch and goes straight to laying.
    if (good != nullptr && citizen->GetCarriedAmountOf(good) < 1)
    {
        const TownManager* town = RunningGame::GetTownManager();
        Math::Vector3 sourcePosition;
        ComponentEntity* source =
            town != nullptr ? town->FindNearestStorage(from, good, 1, false, nullptr, sourcePosition) : nullptr;
        if (source == nullptr)
            return AssignLater;
        // Asked after a source was found, so nobody is sent to unload for a material that cannot
        // be had. The unloading trip does not take the work, and another citizen may get it
        // meanwhile.
        if (citizen->GetCarryRoom() < StorageComponent::StorageSizeOf(good))
            return citizen->StoreCarriedGoods() ? AssignQueued : AssignLater;
        CitizenComponent::BuildRoadTask(citizen, id, position, roadTile, static_cast<int32_t>(roadKind), PlannedState,
                                        RoadTaskValue, good, true, sourcePosition, source);
        return Take(citizen);
    }
    // Without a fetch the source position and the source entity are mere placeholders.
    CitizenComponent::BuildRoadTask(citizen, id, position, roadTile, static_cast<int32_t>(roadKind), PlannedState,
                                    RoadTaskValue, good, false, Math::Vector3(), nullptr);
    return Take(citizen);
}

// Marks both ends, the citizen's current work and this work's worker. Called after a task has been
// queued, so a refused offer leaves both unchanged.
int32_t BuildRoad::Take(CitizenComponent* citizen)
{
    citizen->SetCurrentWork(id, GetProfession());
    worker = citizen;
    return AssignQueued;
}

bool BuildRoad::OnTaskComplete(CitizenComponent*, ComponentEntity*, int32_t value)
{
    // The road task completes the work; a clearing task on the tile does not.
    worker = nullptr;
    return value == RoadTaskValue;
}

// The work itself stays open; with the worker cleared, AssignTask accepts the next citizen.
void BuildRoad::OnTaskAbort(CitizenComponent*, ComponentEntity*, int32_t)
{
    worker = nullptr;
}

void BuildRoad::AbortWorkers()
{
    if (worker == nullptr)
        return;
    // The list holds its own copy of the pointer, so the callback can clear the field while the
    // list is being walked.
    AbortEach(std::initializer_list<CitizenComponent*>{worker}, [this](CitizenComponent*) { worker = nullptr; });
}

// True means that a worker was forgotten just now; no worker, or one that HasWorker still
// confirms, gives false.
bool BuildRoad::DropLostWorkers()
{
    if (worker == nullptr || HasWorker(worker))
        return false;
    worker = nullptr;
    return true;
}

Profession* BuildRoad::GetProfession()
{
    return BuilderProfession();
}
