/*
 * Hands out the labour of crop fields and orchards to citizens: tending, sowing and reaping.
 * Sowing and reaping share a ledger with a pending flag per field record and a map from record to
 * the citizen holding it. AssignTask picks records, builds the citizen's task with their packed
 * indices and then books them; the completion or abort callback unpacks the same number to release
 * them. An aborted record becomes pending again, a completed one does not. Tending keeps no
 * ledger, just a worker list, so several citizens may tend the same tile.
 */
#include "economy/FieldWorks.h"

#include "citizen/CitizenComponent.h"
#include "economy/CropFieldComponent.h"
#include "economy/OrchardComponent.h"
#include "economy/TownManager.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/ReferenceList.h"
#include "entity/RunningGame.h"
#include "io/Serializer.h"
#include "object/InternalPtr.h"
#include "system/Random.h"
#include "world/nature/NaturalResourceComponent.h"
#include "world/tilemap/TileMap.h"

#include <algorithm>

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(TendArea, Work);
REFLECTED_TYPE_DEFINE_NO_IN_PLACE(PlantArea, Work);
REFLECTED_TYPE_DEFINE_NO_IN_PLACE(HarvestArea, AutoPickupWork);

namespace
{
    // Pack and HandOut take any negative partner as no second tile.
    constexpr int32_t NoPartner = -1;
}

// ---------------------------------------------------------------------------------------------------------------------
// PlantingGround

bool PlantingGround::IsOnMap(const TileMap& map, int32_t tile)
{
    return tile >= 0 && tile < map.GetTileCount();
}

// The ground point of a tile; callers check the index with IsOnMap or take it from a map search
// first.
Math::Vector3 PlantingGround::At(const TileMap& map, int32_t tile)
{
    return map.GetTileGroundPosition(tile, false, nullptr);
}

// Picks the neighbour of the tile that lies toward the citizen and accepts it only if the citizen
// can walk there. The answer is -1 for a tile off the map, for no fitting neighbour and for an
// unreachable one, so callers need a single test. The citizen's own tile is not checked here; the
// callers do that.
int32_t PlantingGround::FindStand(TileMap& map, int32_t tile, int32_t citizenTile)
{
    if (!IsOnMap(map, tile))
        return -1;
    const int32_t stand = map.FindNeighbourToward(tile, citizenTile, StandTypes);
    return stand >= 0 && map.IsReachable(TileMap::WalkableTypes, citizenTile, stand) ? stand : -1;
}

// ---------------------------------------------------------------------------------------------------------------------
// FieldTileLedger

void FieldTileLedger::Reset(int32_t count)
{
    // Every record starts pending and unheld. A negative count gives an empty ledger, in which no
    // record is free.
    workers.Clear();
    pending.Clear();
    pending.SetCount(std::max(count, 0), uint8_t(1));
}

bool FieldTileLedger::IsFree(int32_t element) const
{
    // The range test must come first, as it guards the array read. The holder is asked for as well
    // as the flag because loading accepts a record that is both pending and held; such a record
    // must not go to a second citizen.
    return element >= 0 && element < pending.GetCount() && pending[element] != 0 && !IsHandedOut(element);
}

int32_t FieldTileLedger::CountCitizens() const
{
    return static_cast<int32_t>(Citizens().size());
}

// Lists each holder once, in the order first met: a citizen holding records 4 and 5 has two
// entries in the map but one in the result. The result is a separate vector, so the map can be
// changed while walking it.
std::vector<CitizenComponent*> FieldTileLedger::HoldersOf(const Collection::Map<int32_t, CitizenComponent*>& workers)
{
    std::vector<CitizenComponent*> met;
    for (auto entry = workers.GetFirst(); entry.IsValid(); entry.Next())
    {
        if (std::find(met.begin(), met.end(), entry->value) == met.end())
            met.push_back(entry->value);
    }
    return met;
}

// Puts two record indices into the one integer a task carries, the first in the low bits and the
// partner above it. A missing partner is stored as the record count, an index no record has: with
// 40 records, first 6 and no partner, the upper part is 40. Both values have to fit IndexMask, or
// they are cut off.
int32_t FieldTileLedger::Pack(int32_t first, int32_t partner) const
{
    const int32_t second = partner >= 0 ? partner : pending.GetCount();
    return static_cast<int32_t>((static_cast<uint32_t>(second & IndexMask) << IndexBits) |
                                static_cast<uint32_t>(first & IndexMask));
}

bool FieldTileLedger::Unpack(int32_t argument, int32_t& first, int32_t& second) const
{
    const uint32_t packed = static_cast<uint32_t>(argument);
    first = static_cast<int32_t>(packed & IndexMask);
    second = static_cast<int32_t>(packed >> IndexBits);
    // Undoes the marker for a missing partner: with 40 records an upper part of 40 becomes -1,
    // while 7 stays 7. The ledger must therefore have the same record count as when the number was
    // packed.
    if (second >= pending.GetCount())
        second = -1;
    // False when the first index lies outside the ledger, for example after it was emptied; the
    // indices must not be used then.
    return first < pending.GetCount();
}

void FieldTileLedger::HandOut(CitizenComponent* citizen, int32_t first, int32_t partner)
{
    for (int32_t element : {first, partner})
    {
        if (element < 0 || element >= pending.GetCount())
            continue;
        // Writing through the returned entry makes this citizen the holder whatever the entry held
        // before. Clearing the flag keeps the record from being offered again once the holder is
        // gone, unless Release or Forget sets it.
        workers.Insert(element, citizen)->value = citizen;
        pending[element] = 0;
    }
}

// Ends a citizen's hold on the one or two records packed in the argument. With makePending the
// work was not done and the records are offered again; without it they stay finished.
void FieldTileLedger::Release(CitizenComponent* citizen, int32_t argument, bool makePending)
{
    int32_t first = 0;
    int32_t second = 0;
    if (!Unpack(argument, first, second))
        return;
    for (int32_t element : {first, second})
    {
        if (element < 0)
            continue;
        auto entry = workers.Find(element);
        // A record that has since passed to another citizen, or is held by nobody, is left alone,
        // so a late callback cannot take away someone else's tile.
        if (!entry.IsValid() || entry->value != citizen)
            continue;
        workers.Remove(entry.GetNode());
        if (makePending)
            pending[element] = 1;
    }
}

void FieldTileLedger::Forget(CitizenComponent* citizen)
{
    // The keys are gathered first because removing entries while walking the map would disturb the
    // walk. Unlike Release this needs no task argument, and it always makes the records pending
    // again.
    std::vector<int32_t> held;
    for (auto entry = workers.GetFirst(); entry.IsValid(); entry.Next())
    {
        if (entry->value == citizen)
            held.push_back(entry->key);
    }
    for (int32_t element : held)
    {
        workers.RemoveKey(element);
        pending[element] = 1;
    }
}

void FieldTileLedger::Serialize(IO::Serializer& serializer)
{
    SerializeEntries(serializer, workers, pending, CropFieldComponent::MaxTiles);
}

// One path for reading and writing, in the order worker count, record and citizen pairs, pending
// count, pending flags. Any change to that order changes the stored form. On reading, the worker
// map is replaced only after everything has been read.
void FieldTileLedger::SerializeEntries(IO::Serializer& serializer, Collection::Map<int32_t, CitizenComponent*>& workers,
                                       Collection::Array<uint8_t>& pending, int32_t maxCount)
{
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    int32_t count = workers.GetCount();
    if (!serializer.SerializeCount(count, StoredWorkerSize, sizeof(int32_t) + sizeof(CitizenComponent*)))
        return;
    std::vector<std::pair<int32_t, CitizenComponent*>> entries;
    for (auto entry = workers.GetFirst(); entry.IsValid(); entry.Next())
        entries.emplace_back(entry->key, entry->value);
    // When writing, the size already matches. When reading, this makes room for the stored number
    // of pairs, and the loop below overwrites whatever was there.
    entries.resize(static_cast<size_t>(count));
    for (auto& [element, citizen] : entries)
    {
        if (serializer.HasFailed())
            break;
        serializer.Serialize(element);
        Object::InternalPtr<CitizenComponent> stored(citizen);
        stored.Serialize(serializer);
        citizen = stored.Get();
    }
    int32_t pendingCount = pending.GetCount();
    if (!serializer.SerializeCount(pendingCount, 1, 1))
        return;
    if (reading)
        pending.SetCount(pendingCount, uint8_t(0));
    for (int32_t i = 0; i < pendingCount && !serializer.HasFailed(); ++i)
        serializer.Serialize(pending[i]);
    if (!reading || serializer.HasFailed())
        return;
    // Loaded data has to fit together: no more flags than maxCount, each flag 0 or 1, each
    // worker's record within the flags. With 40 flags, a worker on record 40 fails the whole
    // block, and both containers are emptied rather than left half filled. An entry whose citizen
    // is null is dropped without failing.
    bool sound = pendingCount <= maxCount;
    for (int32_t i = 0; i < pendingCount; ++i)
        sound = sound && pending[i] <= 1;
    workers.Clear();
    for (const auto& [element, citizen] : entries)
    {
        sound = sound && element >= 0 && element < pendingCount;
        if (sound && citizen != nullptr)
            workers.Insert(element, citizen);
    }
    if (!sound)
    {
        serializer.SetFailed();
        workers.Clear();
        pending.Clear();
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// TendArea

TendArea::TendArea() : kind(KindCropField) {}

TendArea::TendArea(ComponentEntity* place, int32_t tendKind) : Work(place), kind(tendKind) {}

TendArea::~TendArea() {}

void TendArea::Persist(IO::Stream& stream)
{
    Work::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    SerializeReferenceList(serializer, workers, true);
    serializer.Serialize(kind);
    // The kind chooses between field and orchard in AssignTask, so a stored value that is neither
    // fails the load.
    if (serializer.GetDirection() == IO::Stream::DirectionRead && kind != KindCropField && kind != KindOrchard)
        serializer.SetFailed();
}

// Sends the citizen to one tile drawn at random from the field's or orchard's records. There is no
// second draw: if that tile is off the map or cannot be reached, the answer is AssignNone. A full
// work or an empty place answers AssignLater.
int32_t TendArea::AssignTask(CitizenComponent* citizen)
{
    TileMap* map = RunningGame::GetTileMap();
    System::Random* random = RunningGame::GetRandom();
    CropFieldComponent* field = workplace != nullptr ? workplace->GetComponent<CropFieldComponent>() : nullptr;
    OrchardComponent* orchard = workplace != nullptr ? workplace->GetComponent<OrchardComponent>() : nullptr;
    const bool onField = kind == KindCropField;
    if (citizen == nullptr || map == nullptr || random == nullptr || (onField ? field == nullptr : orchard == nullptr))
        return AssignNone;
    if (IsOverWorkerLimit(workers.GetCount()))
        return AssignLater;
    const int32_t count = onField ? field->tiles.GetCount() : orchard->slots.GetCount();
    // An empty place is turned away before the draw, which needs at least one record to choose
    // from.
    if (count == 0)
        return AssignLater;
    const int32_t index = static_cast<int32_t>(random->Rand(static_cast<uint32_t>(count)));
    const int32_t tile = onField ? field->tiles[index].tile : orchard->slots[index].tile;
    const int32_t citizenTile = citizen->GetTile();
    if (!PlantingGround::IsOnMap(*map, tile) || citizenTile < 0)
        return AssignNone;
    const int32_t stand = map->FindNeighbourToward(tile, citizenTile, TileMap::WalkableTypes);
    if (stand < 0 || !map->IsReachable(TileMap::WalkableTypes, citizenTile, stand))
        return AssignNone;
    // The type and message tell which component the finished task reports to, and index is the
    // record tended, so it refers to tiles or slots depending on the kind.
    CitizenComponent::BuildTendTask(citizen, id, workplace, PlantingGround::At(*map, stand),
                                    PlantingGround::At(*map, tile),
                                    onField ? CropFieldComponent::TypeId() : OrchardComponent::TypeId(),
                                    onField ? CropFieldComponent::MessageTended : OrchardComponent::MessageTended,
                                    index);
    workers.Add(citizen);
    return MarkWorker(citizen);
}

bool TendArea::OnTaskComplete(CitizenComponent* citizen, ComponentEntity*, int32_t)
{
    workers.RemoveValue(citizen);
    return false;
}

void TendArea::OnTaskAbort(CitizenComponent* citizen, ComponentEntity*, int32_t)
{
    workers.RemoveValue(citizen);
}

void TendArea::AbortWorkers()
{
    // The callback takes each aborted worker off the list, so the list does not keep citizens
    // whose task has ended.
    AbortEach(LastFirst(workers), [this](CitizenComponent* worker) { workers.RemoveValue(worker); });
}

bool TendArea::DropLostWorkers()
{
    // True means that nobody was lost, the reverse of what RemoveLostWorkers reports.
    return !RemoveLostWorkers(workers);
}

// ---------------------------------------------------------------------------------------------------------------------
// FieldTileWork

template <typename Base>
FieldTileWork<Base>::FieldTileWork()
{
}

template <typename Base>
FieldTileWork<Base>::FieldTileWork(ComponentEntity* place) : Base(place)
{
    // The base constructor has to set the workplace first, since GetField looks the field up
    // through it. The ledger gets one flag per field record at this moment; without a field it
    // stays empty.
    const CropFieldComponent* field = GetField();
    tiles.Reset(field != nullptr ? field->tiles.GetCount() : 0);
}

template <typename Base>
FieldTileWork<Base>::~FieldTileWork()
{
}

template <typename Base>
bool FieldTileWork<Base>::OnTaskComplete(CitizenComponent* citizen, ComponentEntity*, int32_t value)
{
    // The records are released but not made pending, so finished tiles are not handed out twice.
    tiles.Release(citizen, value, false);
    return false;
}

template <typename Base>
void FieldTileWork<Base>::OnTaskAbort(CitizenComponent* citizen, ComponentEntity*, int32_t value)
{
    tiles.Release(citizen, value, true);
}

template <typename Base>
void FieldTileWork<Base>::AbortWorkers()
{
    // Forgetting a worker returns its tiles to pending, so the work can give them to others.
    Base::AbortEach(tiles.Citizens(), [this](CitizenComponent* worker) { tiles.Forget(worker); });
}

template <typename Base>
bool FieldTileWork<Base>::DropLostWorkers()
{
    bool none = true;
    for (CitizenComponent* citizen : tiles.Citizens())
    {
        // A citizen who no longer has this work cannot finish its tiles, so they become pending
        // again. The result is true when no such citizen was found.
        if (this->HasWorker(citizen))
            continue;
        tiles.Forget(citizen);
        none = false;
    }
    return none;
}

template <typename Base>
CropFieldComponent* FieldTileWork<Base>::GetField() const
{
    return this->workplace != nullptr ? this->workplace->template GetComponent<CropFieldComponent>() : nullptr;
}

template <typename Base>
int32_t FieldTileWork<Base>::CountRecords(const CropFieldComponent& field) const
{
    // The ledger is sized once, while the field's records are read anew. Scanning up to the
    // smaller count keeps both arrays in range: 40 flags and 36 records give 36.
    return std::min(tiles.pending.GetCount(), field.tiles.GetCount());
}

// Books the tiles after the task has been built; they must be the same two indices that were
// packed into it, or the release would miss them.
template <typename Base>
int32_t FieldTileWork<Base>::TakeTiles(CitizenComponent* citizen, int32_t first, int32_t partner)
{
    tiles.HandOut(citizen, first, partner);
    return this->MarkWorker(citizen);
}

// The member templates are defined in this source file, so each base in use needs its
// instantiation here; a work with another base needs one more line.
template class FieldTileWork<Work>;
template class FieldTileWork<AutoPickupWork>;

// ---------------------------------------------------------------------------------------------------------------------
// PlantArea

PlantArea::PlantArea() {}

PlantArea::PlantArea(ComponentEntity* field, ComponentDescription* plant)
    : FieldTileWork<Work>(field), crop(plant)
{
}

PlantArea::~PlantArea() {}

void PlantArea::Persist(IO::Stream& stream)
{
    Work::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    tiles.Serialize(serializer);
    ComponentDescription::SerializeReference(serializer, crop);
}

// Gives the first free record that can be reached, together with the next record if that is free
// too. With 3 done and 4 and 5 free, the task covers 4 and 5. The standing place is sought for the
// first tile alone.
int32_t PlantArea::AssignTask(CitizenComponent* citizen)
{
    CropFieldComponent* field = GetField();
    TileMap* map = RunningGame::GetTileMap();
    const int32_t citizenTile = citizen != nullptr ? citizen->GetTile() : -1;
    if (field == nullptr || map == nullptr || citizenTile < 0)
        return AssignNone;
    if (IsOverWorkerLimit(tiles.CountCitizens()))
        return AssignLater;
    const int32_t count = CountRecords(*field);
    bool anyPending = false;
    for (int32_t k = 0; k < count; ++k)
    {
        if (!tiles.IsFree(k))
            continue;
        // Set before the reachability test, so a tile this citizen cannot reach still counts as
        // unsown and holds back the end of planting.
        anyPending = true;
        const int32_t partner = k + 1 < count && tiles.IsFree(k + 1) ? k + 1 : NoPartner;
        const int32_t tile = field->tiles[k].tile;
        const int32_t stand = PlantingGround::FindStand(*map, tile, citizenTile);
        if (stand < 0)
            continue;
        const int32_t sown[] = {tile, partner >= 0 ? field->tiles[partner].tile : -1};
        const int32_t elements[] = {k, partner};
        CitizenComponent::BuildSowTask(citizen, id, crop.Get(), PlantingGround::At(*map, stand), partner >= 0 ? 2 : 1,
                                       sown, tiles.Pack(k, partner), workplace, CropFieldComponent::TypeId(),
                                       elements);
        return TakeTiles(citizen, k, partner);
    }
    // Planting ends only when no record is free and none is held. The second test matters because
    // held records are not free: while the last tile is still being sown nothing looks pending,
    // yet an abort would bring it back.
    if (!anyPending && tiles.workers.GetCount() == 0)
        field->FinishPlanting();
    return AssignLater;
}

// ---------------------------------------------------------------------------------------------------------------------
// HarvestArea

HarvestArea::HarvestArea() {}

HarvestArea::HarvestArea(ComponentEntity* field) : FieldTileWork<AutoPickupWork>(field) {}

HarvestArea::~HarvestArea() {}

void HarvestArea::Persist(IO::Stream& stream)
{
    AutoPickupWork::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    tiles.Serialize(serializer);
}

int32_t HarvestArea::AssignTask(CitizenComponent* citizen)
{
    CropFieldComponent* field = GetField();
    TileMap* map = RunningGame::GetTileMap();
    const TownManager* town = RunningGame::GetTownManager();
    const int32_t citizenTile = citizen != nullptr ? citizen->GetTile() : -1;
    if (field == nullptr || map == nullptr || town == nullptr || citizenTile < 0)
        return AssignNone;
    // Pickups come before the food limit and the worker limit, so goods are still carried off when
    // reaping has to stop.
    if (OfferPickups(citizen) == AssignQueued)
        return AssignQueued;
    const bool full = town->IsClassAtLimit(TownManager::ClassFood);
    // Set on every pass that gets this far, so the status also goes away once food is below its
    // limit.
    SetWorkplaceStatus(WorkPlaceComponent::StatusStockFull, full);
    if (full || IsOverWorkerLimit(tiles.CountCitizens()))
        return AssignLater;
    // The crop growing on a record's tile, null for none (or another occupant).
    auto cropAt = [&](int32_t element) -> NaturalResourceComponent* {
        const int32_t tile = field->tiles[element].tile;
        ComponentEntity* occupant = PlantingGround::IsOnMap(*map, tile) ? map->GetOccupant(tile) : nullptr;
        return occupant != nullptr ? occupant->GetComponent<NaturalResourceComponent>() : nullptr;
    };
    const int32_t count = CountRecords(*field);
    for (int32_t k = 0; k < count; ++k)
    {
        if (!tiles.IsFree(k))
            continue;
        int32_t partner = k + 1 < count && tiles.IsFree(k + 1) ? k + 1 : NoPartner;
        const int32_t tile = field->tiles[k].tile;
        if (!PlantingGround::IsOnMap(*map, tile) || map->GetOccupant(tile) == nullptr)
        {
            // Nothing stands on this tile, so there is nothing to reap; clearing the flag spares
            // later scans. A tile with an occupant that is no crop, or with a held crop, keeps its
            // flag and is looked at again.
            tiles.pending[k] = 0;
            continue;
        }
        NaturalResourceComponent* second = partner >= 0 ? cropAt(partner) : nullptr;
        // The partner is optional: if its crop is missing or held, the task shrinks to one tile
        // and the partner's record stays pending for a later turn.
        if (second == nullptr || second->IsHeld())
            partner = NoPartner;
        const int32_t stand = PlantingGround::FindStand(*map, tile, citizenTile);
        NaturalResourceComponent* first = cropAt(k);
        if (stand < 0 || first == nullptr || first->IsHeld())
            continue;
        // The second pointer may still name a held crop here, so the count passed with the array
        // decides how many entries are valid.
        NaturalResourceComponent* const crops[] = {first, second};
        CitizenComponent::BuildReapTask(citizen, id, partner >= 0 ? 2 : 1, crops, PlantingGround::At(*map, stand),
                                        tiles.Pack(k, partner));
        return TakeTiles(citizen, k, partner);
    }
    return AssignLater;
}
