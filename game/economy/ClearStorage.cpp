/*
 * Empties a building one carrying trip at a time. AssignTask reads the storage's entries afresh on
 * each call, sizes a load, finds another storage for it and a pickup place, then queues the task
 * and enters the citizen in the worker list. The completion and abort callbacks take the citizen
 * off that list again. The work keeps no tally of its own of goods under way, so the entry's
 * reserved amount is what holds back units already promised.
 */
#include "economy/ClearStorage.h"

#include "citizen/CitizenComponent.h"
#include "economy/StorageComponent.h"
#include "economy/StorageLocationComponent.h"
#include "economy/TownManager.h"
#include "entity/ComponentEntity.h"
#include "entity/InteractComponent.h"
#include "entity/ReferenceList.h"
#include "entity/RunningGame.h"
#include "io/Serializer.h"
#include "world/tilemap/TileMap.h"

#include <algorithm>

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(ClearStorage, Work);

namespace
{
    // Where a worker takes the goods out of the building for the destination: a storage location's place nearest
    // the destination, else the building's first use point. False when there is none.
    bool FindPickupPoint(const ComponentEntity* building, const TileMap& map, const Math::Vector3& destination,
                         Math::Vector3& point)
    {
        // A storage location decides alone: when it reports the destination unreachable the result
        // is false, and the use points are not tried as a fallback.
        if (const StorageLocationComponent* location = building->GetComponent<StorageLocationComponent>())
            return location->GetDropPoint(map.GetTileIndex(destination), point) != StorageLocationComponent::Unreachable;
        const InteractComponent* points = building->GetComponent<InteractComponent>();
        if (points == nullptr || points->GetUsePointCount() < 1)
            return false;
        float heading = 0.0f;
        point = points->GetUsePoint(0, heading);
        return true;
    }
}

ClearStorage::ClearStorage() {}

ClearStorage::ClearStorage(ComponentEntity* building) : Work(building) {}

ClearStorage::~ClearStorage() {}

void ClearStorage::Persist(IO::Stream& stream)
{
    Work::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    SerializeReferenceList(serializer, workers, true);
}

int32_t ClearStorage::AssignTask(CitizenComponent* citizen)
{
    StorageComponent* storage = workplace != nullptr ? workplace->GetComponent<StorageComponent>() : nullptr;
    TownManager* town = RunningGame::GetTownManager();
    TileMap* map = RunningGame::GetTileMap();
    if (citizen == nullptr || storage == nullptr || storage->GetEntryCount() == 0 || town == nullptr ||
        map == nullptr)
        return AssignLater;
    const int32_t from = citizen->GetTile();
    for (int32_t i = 0; i < storage->GetEntryCount(); ++i)
    {
        const StorageEntry& entry = storage->GetEntry(i);
        ComponentDescription* good = entry.good.Get();
        // Promised units stay out of the load: with 12 stored and 9 reserved, 3 are left to carry.
        // An entry with none left is passed over for the next.
        int32_t amount = entry.amount - entry.reserved;
        if (amount <= 0)
            continue;
        // The size is raised to at least 1 because it divides the room below. With size 4 and room
        // 10, a load of 5 needs 20, so it shrinks to 10 / 4 = 2 units.
        const int32_t size = std::max(StorageComponent::StorageSizeOf(good), 1);
        const int32_t room = citizen->GetCarryRoom();
        if (room < amount * size)
            amount = room / size;
        if (amount <= 0)
            return citizen->StoreCarriedGoods() ? AssignQueued : AssignLater;

        Math::Vector3 destinationPosition;
        ComponentEntity* destination =
            town->FindNearestStorage(targetTile, good, amount, true, workplace, destinationPosition);
        // A good that no other storage takes must not block the rest, so the scan goes on. The
        // failures below concern the building itself and end the attempt.
        if (destination == nullptr)
            continue;
        if (!map->IsReachable(TileMap::WalkableTypes, from, GetEntityTile(workplace)))
            return AssignLater;
        Math::Vector3 pickupPoint;
        if (!FindPickupPoint(workplace, *map, destinationPosition, pickupPoint))
            return AssignLater;

        // Entry 2 with 5 units packs to 2 + 5 * 256 = 1282. The index has to stay below 256, or it
        // would run into the amount's bits.
        CitizenComponent::BuildCarryTask(citizen, id, destination, destinationPosition, workplace, pickupPoint, good,
                                         amount, PackValue(i, amount), false, true, false, false);
        citizen->SetCurrentWork(id, GetProfession());
        workers.Add(citizen);
        return AssignQueued;
    }
    return AssignLater;
}

bool ClearStorage::OnTaskComplete(CitizenComponent* citizen, ComponentEntity*, int32_t)
{
    workers.RemoveValue(citizen);
    return false;
}

void ClearStorage::OnTaskAbort(CitizenComponent* citizen, ComponentEntity*, int32_t)
{
    workers.RemoveValue(citizen);
}

void ClearStorage::AbortWorkers()
{
    AbortEach(LastFirst(workers), [this](CitizenComponent* worker) { workers.RemoveValue(worker); });
}

bool ClearStorage::DropLostWorkers()
{
    return !RemoveLostWorkers(workers);
}

Profession* ClearStorage::GetProfession()
{
    return LaborerProfession();
}
