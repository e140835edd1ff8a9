/*
 * Hands out one task at a time to citizens who ask a pasture for work. AssignTask settles the
 * pickups that come first, then compares the herd with the pasture's stored capacity and passes
 * control to Tend or Butcher. Both look for a stand tile through PastureStand before they build a
 * task, so a citizen who cannot get there is given none. A butchering task ties up one animal, and
 * OnTaskAbort frees it again when the task is given up.
 */
#include "economy/PastureWork.h"

#include "citizen/CitizenComponent.h"
#include "economy/PastureComponent.h"
#include "economy/RawMaterialComponent.h"
#include "economy/TownManager.h"
#include "economy/WorkComponent.h"
#include "economy/WorkManager.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/MapComponent.h"
#include "entity/RunningGame.h"
#include "system/Random.h"
#include "world/animals/AnimalComponent.h"
#include "world/animals/LivestockComponent.h"
#include "world/tilemap/TileMap.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(PastureWork, AutoPickupWork);

namespace
{
    Math::Vector3 PastureGround(const TileMap& map, int32_t tile)
    {
        return map.GetTileGroundPosition(tile, false, nullptr);
    }

    // The tile beside the tile, toward the citizen, that the citizen can reach; -1 for none.
    int32_t PastureStand(TileMap& map, int32_t tile, int32_t citizenTile)
    {
        // The index test comes first, so the reachability check never sees a negative tile.
        const int32_t stand = map.FindNeighbourToward(tile, citizenTile, TileMap::WalkableTypes);
        return stand >= 0 && map.IsReachable(TileMap::WalkableTypes, citizenTile, stand) ? stand : -1;
    }
}

PastureWork::PastureWork() {}

PastureWork::PastureWork(ComponentEntity* pasture) : GatheringWork(pasture) {}

PastureWork::~PastureWork() {}

void PastureWork::Persist(IO::Stream& stream)
{
    PersistGathering(stream, nullptr);
}

int32_t PastureWork::AssignTask(CitizenComponent* citizen)
{
    PastureComponent* pasture = workplace != nullptr ? workplace->GetComponent<PastureComponent>() : nullptr;
    TileMap* map = RunningGame::GetTileMap();
    const TownManager* town = RunningGame::GetTownManager();
    const int32_t citizenTile = citizen != nullptr ? citizen->GetTile() : -1;
    if (pasture == nullptr || map == nullptr || town == nullptr || citizenTile < 0)
        return AssignNone;
    // An answer other than AssignNone is final and is passed on unchanged; the herd is looked at
    // only after AssignNone.
    if (const int32_t opening = OfferPickupsWithinLimits(citizen, workers.GetCount(), TownManager::ClassFood);
        opening != AssignNone)
        return opening;
    // An exactly full pasture is still tended: with a capacity of 8, the eighth animal leads to
    // Tend and the ninth to Butcher.
    if (pasture->GetAnimalCount() <= pasture->capacity)
        return Tend(citizen, *pasture, *map, citizenTile);
    return Butcher(citizen, *pasture, *map, citizenTile);
}

int32_t PastureWork::Tend(CitizenComponent* citizen, PastureComponent& pasture, TileMap& map, int32_t citizenTile)
{
    WorkManager* works = RunningGame::GetWorkManager();
    // Without a work manager the gates are skipped and the herder goes straight to tending.
    for (int32_t i = 0; i < pasture.GetGateCount() && works != nullptr; ++i)
    {
        const int32_t gate = pasture.GetGateTile(i);
        const ComponentEntity* occupant = gate >= 0 ? map.GetOccupant(gate) : nullptr;
        const WorkComponent* pickup = occupant != nullptr && occupant->GetComponent<RawMaterialComponent>() != nullptr
                                          ? occupant->GetComponent<WorkComponent>()
                                          : nullptr;
        // A refused offer moves on to the next gate. An accepted one belongs to the pile's own
        // work, so the citizen is not passed to TakeWorker here.
        if (pickup != nullptr && works->OfferWork(citizen, pickup->workId, true))
            return AssignQueued;
    }
    System::Random* random = RunningGame::GetRandom();
    const MapComponent* footprint = workplace->GetComponent<MapComponent>();
    if (random == nullptr || footprint == nullptr || !footprint->IsPlaced())
        return AssignNone;
    const int32_t row = footprint->y + static_cast<int32_t>(random->Rand(static_cast<uint32_t>(footprint->height)));
    const int32_t column = footprint->x + static_cast<int32_t>(random->Rand(static_cast<uint32_t>(footprint->width)));
    // The check must come before the tile index is formed, since a column past the edge would
    // wrap: on a map of size 100, row 3 and column 102 give 402, which is row 4, column 2.
    if (!map.IsInside(column, row))
        return AssignNone;
    const int32_t tile = row * map.GetSize() + column;
    const int32_t stand = PastureStand(map, tile, citizenTile);
    if (stand < 0)
        return AssignNone;
    CitizenComponent::BuildTendTask(citizen, id, workplace, PastureGround(map, stand), PastureGround(map, tile),
                                    PastureComponent::TypeId(), PastureComponent::MessageTended, 0);
    return TakeWorker(citizen);
}

int32_t PastureWork::Butcher(CitizenComponent* citizen, PastureComponent& pasture, TileMap& map, int32_t citizenTile)
{
    const int32_t chosen = pasture.ChooseSlaughterAnimal();
    LivestockComponent* kept = chosen >= 0 ? pasture.GetAnimal(chosen) : nullptr;
    AnimalComponent* animal = kept != nullptr && kept->entity != nullptr ? kept->entity->GetComponent<AnimalComponent>()
                                                                         : nullptr;
    // Failures from here on answer AssignLater, where Tend answers AssignNone.
    if (animal == nullptr || animal->IsHeld())
        return AssignLater;
    const int32_t animalTile = animal->GetTile();
    const int32_t stand = animalTile >= 0 ? PastureStand(map, animalTile, citizenTile) : -1;
    if (stand < 0)
        return AssignLater;
    CitizenComponent::BuildButcherTask(citizen, id, PastureGround(map, stand), animalTile, animal,
                                       animal->GetAnimalDescription(), true);
    return MarkWorker(citizen);
}

void PastureWork::OnTaskAbort(CitizenComponent* citizen, ComponentEntity* target, int32_t value)
{
    GatheringWork::OnTaskAbort(citizen, target, value);
    // A target without an AnimalComponent is left alone. If the flag stayed set,
    // ChooseSlaughterAnimal would go on passing the animal over.
    if (AnimalComponent* animal = target != nullptr ? target->GetComponent<AnimalComponent>() : nullptr)
        animal->ChangeFlags(0, AnimalComponent::HeldFlag);
}
