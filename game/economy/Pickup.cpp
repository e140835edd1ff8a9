/*
 * Turns a pile of goods into a carrying job held by one citizen at a time. AssignTask checks the
 * citizen's room, a storage and a path, then gathers the open piles nearby and queues those that
 * fit as one trip, marking each Pickup taken in it. The callbacks, the aborts and the check for
 * lost workers change state and worker together: Taken goes with a worker, Open and Done with
 * none. TakeOver builds on this by freeing the pile first and then running AssignTask again for
 * the new citizen.
 */
#include "economy/Pickup.h"

#include "application/Profession.h"
#include "citizen/CitizenComponent.h"
#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/TownManager.h"
#include "economy/WorkComponent.h"
#include "economy/WorkManager.h"
#include "entity/ComponentEntity.h"
#include "entity/RunningGame.h"
#include "io/Serializer.h"
#include "math/Vector3.h"
#include "object/InternalPtr.h"
#include "world/tilemap/TileMap.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(Pickup, Work);

Pickup::Pickup() : state(Open), worker(nullptr) {}

Pickup::Pickup(ComponentEntity* pile, Profession* filed) : Work(pile), state(Open), worker(nullptr), filedProfession(filed)
{
}

Pickup::~Pickup() {}

void Pickup::Persist(IO::Stream& stream)
{
    Work::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    serializer.Serialize(state);
    // The worker is a raw pointer, so it passes through a temporary InternalPtr that can be stored
    // as a reference; the result is copied back for the reading case.
    Object::InternalPtr<CitizenComponent> storedWorker(worker);
    storedWorker.Serialize(serializer);
    worker = storedWorker.Get();
    // Blocks older than this version hold no filed profession. Reading one leaves the pointer as
    // the constructor set it, and AfterLoad passes that on as the old filing.
    if (serializer.GetVersion() >= FiledProfessionVersion)
        filedProfession.Serialize(serializer);
    // The range is checked on reading, since a stored number outside Open to Done would match none
    // of the state tests below.
    if (serializer.GetDirection() == IO::Stream::DirectionRead && (state < Open || state > Done))
        serializer.SetFailed();
}

namespace
{
    // One pile of a batch: its tile, where the citizen stands to take it, how far the citizen walks to it, its work
    // and what it needs of the citizen's room.
    struct BatchPile
    {
        int32_t tile;
        int32_t access;
        int32_t distance;
        Pickup* work;
        ComponentEntity* pile;
        int32_t need;
    };

    // The storage units the whole pile takes.
    int32_t StorageNeed(const RawMaterialComponent& material)
    {
        // A good of size 2 in a pile of 10 needs 20 units. The whole amount counts, because a pile
        // is never split between trips here.
        return StorageComponent::StorageSizeOf(material.entity->componentDescription.Get()) * material.amount;
    }

    // The neighbour of the pile's tile where a citizen coming from the tile stands, when it can walk there; -1 for
    // none.
    int32_t FindAccessTile(TileMap& map, int32_t pileTile, int32_t from)
    {
        const int32_t access = map.FindNeighbourToward(pileTile, from, TileMap::StandingTypes);
        return access >= 0 && map.IsReachable(TileMap::WalkableTypes, from, access) ? access : -1;
    }
}

int32_t Pickup::AssignTask(CitizenComponent* citizen)
{
    if (state != Open)
        return AssignLater;
    RawMaterialComponent* material = workplace != nullptr ? workplace->GetComponent<RawMaterialComponent>() : nullptr;
    TownManager* town = RunningGame::GetTownManager();
    TileMap* map = RunningGame::GetTileMap();
    if (citizen == nullptr || material == nullptr || town == nullptr || map == nullptr || targetTile < 0 ||
        targetTile >= map->GetTileCount())
        return AssignLater;
    // Unloading first; only a trip actually queued counts as a task, or the citizen would be given this work again
    // and again.
    if (citizen->GetCarryRoom() < StorageNeed(*material))
        return citizen->StoreCarriedGoods() ? AssignQueued : AssignLater;
    const int32_t from = citizen->GetTile();
    ComponentDescription* good = workplace->componentDescription.Get();
    // The room is asked for the full amount, so a pile that no storage can take whole stays Open
    // for a later attempt.
    if (from < 0 || !town->CanStoreAnywhere(good, material->amount))
        return AssignLater;
    const int32_t access = FindAccessTile(*map, targetTile, from);
    if (access < 0)
        return AssignLater;
    Math::Vector3 drop;
    // The search starts from the access tile, not from the citizen, so the storage is near where
    // the load is picked up.
    ComponentEntity* destination = town->FindNearestStorage(access, good, material->amount, true, nullptr, drop);
    const StorageComponent* store = destination != nullptr ? destination->GetComponent<StorageComponent>() : nullptr;
    if (store == nullptr)
        return AssignLater;

    std::vector<BatchPile> batch;
    // This pile enters the batch by hand because the loop below skips the centre tile. It gets no
    // precedence in the sorting that follows.
    batch.push_back({targetTile, access, map->GetTravelDistance(from, targetTile), this, workplace,
                     StorageNeed(*material)});
    const int32_t size = map->GetSize();
    const int32_t cx = map->GetTileX(targetTile);
    const int32_t cy = map->GetTileY(targetTile);
    for (int32_t dy = -BatchReach; dy <= BatchReach; ++dy)
    {
        for (int32_t dx = -BatchReach; dx <= BatchReach; ++dx)
        {
            // The bounds test must come before the index is computed. On a map of size 100, column
            // -3 of row 10 would give 997, which is a real tile at the far end of row 9.
            if ((dx == 0 && dy == 0) || !map->IsInside(cx + dx, cy + dy))
                continue;
            const int32_t tile = (cy + dy) * size + cx + dx;
            ComponentEntity* other = map->GetEntityAt(tile);
            const RawMaterialComponent* pile = other != nullptr ? other->GetComponent<RawMaterialComponent>() : nullptr;
            // One unit is enough here: the test sorts out goods this storage does not take, and
            // does not promise room for the whole pile.
            if (pile == nullptr || !store->CanStore(other->componentDescription.Get(), 1))
                continue;
            const WorkComponent* work = other->GetComponent<WorkComponent>();
            Pickup* open = work != nullptr ? Object::InternalPtr<Pickup>::Cast(work->GetWork()) : nullptr;
            // Piles held by another citizen or already carried off are passed over, so two trips
            // never share a pile.
            if (open == nullptr || open == this || open->worker != nullptr || open->state != Open)
                continue;
            const int32_t otherAccess = FindAccessTile(*map, tile, from);
            if (otherAccess < 0)
                continue;
            batch.push_back({tile, otherAccess, map->GetTravelDistance(from, tile), open, other, StorageNeed(*pile)});
        }
    }
    std::stable_sort(batch.begin(), batch.end(), [](const BatchPile& a, const BatchPile& b) {
        // Tiles in the batch are distinct, so the tile index settles every tie and the order does
        // not depend on how the piles were found.
        return a.distance != b.distance ? a.distance < b.distance : a.tile < b.tile;
    });

    int32_t room = citizen->GetCarryRoom();
    bool first = true;
    for (const BatchPile& entry : batch)
    {
        // A pile that does not fit is skipped without ending the search. With room 50 and needs of
        // 30, 40 and 20 in that order, the first and third are taken and the room ends at 0.
        if (entry.need > room)
            continue;
        room -= entry.need;
        // The flag is true for the first task alone. Passing it again would abandon the pickups
        // just queued.
        CitizenComponent::BuildPickupTask(citizen, entry.work->id, entry.pile,
                                          map->GetTileGroundPosition(entry.access, false, nullptr), entry.tile,
                                          first);
        first = false;
        entry.work->state = Taken;
        entry.work->worker = citizen;
    }
    // The citizen's current work is the Pickup it was offered, even though the batch may hold
    // tasks of several others.
    citizen->SetCurrentWork(id, GetProfession());
    return first ? AssignNone : AssignQueued;
}

// Refuses at once when the pile is open, has no worker, or both citizens share a profession.
// Otherwise the pile must be Open again before AssignTask runs, since that method turns away any
// other state. AssignQueued also covers a trip to unload, after which the pile is still Open.
bool Pickup::TakeOver(CitizenComponent* citizen)
{
    CitizenComponent* former = worker;
    if (state == Open || former == nullptr || citizen == nullptr ||
        former->Profession.Get() == citizen->Profession.Get())
        return false;
    AbortStackOf(former);
    // A worker whose stack did not report back is let go all the same.
    worker = nullptr;
    state = Open;
    if (AssignTask(citizen) == AssignQueued)
        return true;
    // The former worker has already lost its stack, so it is offered the pile again; the result
    // does not change the answer.
    AssignTask(former);
    return false;
}

bool Pickup::OnTaskComplete(CitizenComponent*, ComponentEntity*, int32_t)
{
    worker = nullptr;
    state = Done;
    return false;
}

void Pickup::OnTaskAbort(CitizenComponent*, ComponentEntity*, int32_t)
{
    worker = nullptr;
    state = Open;
}

void Pickup::AbortWorkers()
{
    if (state != Taken || worker == nullptr)
        return;
    // The list holds its own copy of the pointer, so clearing worker in the callback does not
    // disturb the walk over it.
    AbortEach(std::initializer_list<CitizenComponent*>{worker}, [this](CitizenComponent*) {
        worker = nullptr;
        state = Open;
    });
}

bool Pickup::DropLostWorkers()
{
    if (worker == nullptr || HasWorker(worker))
        return false;
    worker = nullptr;
    state = Open;
    return true;
}

Profession* Pickup::GetProfession()
{
    return LaborerProfession();
}

// Moves the registration from the stored profession to the current one. The work manager is given
// both, as it has to find the old filing; filedProfession itself is left as it was.
void Pickup::AfterLoad(int32_t)
{
    WorkManager* works = RunningGame::GetWorkManager();
    if (works != nullptr)
        works->ChangeProfession(id, filedProfession.Get(), GetProfession());
}
