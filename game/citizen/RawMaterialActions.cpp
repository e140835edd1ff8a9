/*
 * Carries out the steps by which goods go from a work step to the ground, into a citizen's hands,
 * into a storage and finally out of the game through consumption. Planning comes first: AddEntry
 * lists goods and reserves them in a storage, and Start later takes them, while Abort gives back
 * what is still reserved or puts carried goods down. Start looks up storages, the map and the town
 * afresh, so a missing one is handled when the action runs. Persist uses the same calls for
 * reading and writing, which makes the order of those calls the stored format.
 */
#include "citizen/RawMaterialActions.h"

#include "citizen/ActionStack.h"
#include "citizen/CharacterComponent.h"
#include "citizen/CitizenComponent.h"
#include "citizen/MoveTo.h"
#include "economy/AutoPickupComponent.h"
#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/TownManager.h"
#include "economy/WorkComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/RunningGame.h"
#include "io/Serializer.h"
#include "object/InternalPtr.h"
#include "world/tilemap/TileMap.h"

#include <algorithm>
#include <limits>

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(CreateRawMaterial, Action);
REFLECTED_TYPE_DEFINE_NO_IN_PLACE(PickupRawMaterial, Action);
REFLECTED_TYPE_DEFINE_NO_IN_PLACE(PickupStoredRawMaterial, Action);
REFLECTED_TYPE_DEFINE_NO_IN_PLACE(DropOffRawMaterial, Action);
REFLECTED_TYPE_DEFINE_NO_IN_PLACE(ConsumeRawMaterial, Action);

namespace
{
    // Piles go to tiles a citizen can walk to; a drop near a citizen takes any tile.
    constexpr uint32_t WalkableTileMask = 0xe1f;
    // Valid tile indices start at 0, so the range checks before a pile is laid catch this value
    // without a separate test.
    constexpr int32_t NoTile = -1;
    constexpr int32_t WalkAnimation = 1;
    constexpr int32_t ArrivalAnimation = 0;
    constexpr int32_t DefaultPathProfile = 0;
    // The fewest bytes a stored entry takes: an absent resource reference and an i32.
    constexpr uint32_t StoredGoodAmountBytes = 1 + sizeof(int32_t);


    // Never returns less than 1, because callers divide pile sizes and carrying room by the
    // result. A kind without a raw material description, or one with a size of 0, therefore counts
    // as one storage unit per piece.
    int32_t StorageSizeOf(const ComponentDescription* good)
    {
        const RawMaterialDescription* material = RawMaterialDescription::Of(good);
        return material != nullptr && material->storageSize >= 1 ? material->storageSize : 1;
    }

    // One reference of a stored action, typed: a reference to an object of another class fails the read.
    template <typename T>
    void SerializeReference(IO::Serializer& serializer, T*& object)
    {
        // The typed pointer is a temporary on both paths: writing hands the same object back, and
        // reading replaces the raw pointer with whatever the reference resolved to.
        Object::InternalPtr<T> stored(object);
        stored.Serialize(serializer);
        object = stored.Get();
    }

    // A good as a stored action names it: read, it must be a raw material (or absent, where allowed).
    void SerializeGood(IO::Serializer& serializer, Object::ExternalPtr<ComponentDescription>& good, bool mayBeNull)
    {
        good.Serialize(serializer);
        // Only goods coming in are checked; writing leaves the serializer's state alone.
        if (serializer.GetDirection() != IO::Stream::DirectionRead)
            return;
        // An absent good fails unless the caller allows it, and a present one fails when it has no
        // raw material description. Code that runs after a successful read can rely on this.
        if (good.IsNull() ? !mayBeNull : RawMaterialDescription::Of(good.Get()) == nullptr)
            serializer.SetFailed();
    }

    void SerializeEntries(IO::Serializer& serializer, Collection::Array<GoodAmount>& entries)
    {
        int32_t count = entries.GetCount();
        // The count is checked before the array is sized. With 5 bytes as the least per entry, a
        // count of 3 stands for at least 15 bytes of data.
        if (!serializer.SerializeCount(count, StoredGoodAmountBytes, sizeof(GoodAmount)))
            return;
        if (serializer.GetDirection() == IO::Stream::DirectionRead)
            entries.SetCount(count);
        // Stops at the first failure, so the remaining entries keep their defaults: no good and an
        // amount of 0.
        for (int32_t i = 0; i < count && !serializer.HasFailed(); ++i)
        {
            SerializeGood(serializer, entries[i].good, false);
            serializer.Serialize(entries[i].amount);
        }
    }

    // Adds the amount to the good's entry, or appends one.
    void AddToEntries(Collection::Array<GoodAmount>& entries, ComponentDescription* good, int32_t amount)
    {
        // Keeps one entry per good, so that Start compares the whole amount with the stock at
        // once: 3 units followed by 2 more become one entry of 5. Entries read from a stream do
        // not pass through here and are not merged.
        for (int32_t i = 0; i < entries.GetCount(); ++i)
        {
            if (entries[i].good.Get() == good)
            {
                entries[i].amount += amount;
                return;
            }
        }
        GoodAmount entry;
        entry.good = good;
        entry.amount = amount;
        entries.Add(entry);
    }

    // A null entity gives a null storage, so callers need a single check for both cases.
    StorageComponent* StorageOf(ComponentEntity* entity)
    {
        return entity != nullptr ? entity->GetComponent<StorageComponent>() : nullptr;
    }

    bool IsEntityOf(const CitizenComponent* citizen, const ComponentEntity* entity)
    {
        return citizen != nullptr && citizen->entity == entity;
    }

    // The tile under the citizen's model; -1 without a map of tiles (also while a saved map is being read) or a
    // character.
    int32_t TileOfCitizen(const CitizenComponent* citizen)
    {
        const TileMap* map = RunningGame::GetTileMap();
        const CharacterComponent* character = citizen != nullptr ? citizen->GetCharacter() : nullptr;
        if (map == nullptr || map->GetSize() <= 0 || character == nullptr)
            return NoTile;
        return map->GetTileIndex(character->GetPosition());
    }
}

// CreateRawMaterial

CreateRawMaterial::CreateRawMaterial()
    : citizen(nullptr), source(nullptr), pileSize(0), tile(0), yieldFactor(1.0f), searchTile(false), record(true)
{
}

// There is no parameter for record: it starts true, and a caller that wants no credit given clears
// the field afterwards.
CreateRawMaterial::CreateRawMaterial(ComponentDescription* kind, float factor, CitizenComponent* worker,
                                     ComponentEntity* credited, int32_t size, int32_t at, bool search)
    : pileTemplate(kind),
      citizen(worker),
      source(credited),
      pileSize(size),
      tile(at),
      yieldFactor(factor),
      searchTile(search),
      record(true)
{
}

CreateRawMaterial::~CreateRawMaterial() {}

// Works out the number of units, then lays them pile by pile until none are left or no tile is
// found. It answers done in either case, so lost units do not fail the task.
ActionResult CreateRawMaterial::Start(ActionStack&)
{
    ComponentDescription* kind = pileTemplate.Get();
    const RawMaterialDescription* good = RawMaterialDescription::Of(kind);
    TileMap* map = RunningGame::GetTileMap();
    if (good == nullptr || map == nullptr)
        return ActionDone;
    // The educated yield needs a citizen; work without one uses the plain yield. A yield of 5 with
    // a factor of 0.5 gives 2.5, which is cut to 2 units below.
    const int32_t perUnit = citizen != nullptr && citizen->IsEducated() ? good->educatedYield : good->yield;
    // A yield beyond the units an int counts is laid as that many: the piles stop where the map has no tile left.
    const float units = static_cast<float>(perUnit) * yieldFactor;
    // Converting a float outside the int range is undefined in C++, so the limit is tested while
    // the value is still a float.
    int32_t left = units >= static_cast<float>(std::numeric_limits<int32_t>::max())
                       ? std::numeric_limits<int32_t>::max()
                       : static_cast<int32_t>(units);
    if (left <= 0)
        return ActionDone;
    // A pile smaller than one unit of the good still holds one, so that every pile takes some.
    const int32_t perPile = std::max(1, pileSize / StorageSizeOf(kind));
    // The citizen's entity manager is preferred and the source's is the fallback. With neither,
    // LayPile receives null.
    EntityManager* manager = citizen != nullptr && citizen->entity != nullptr ? citizen->entity->manager : nullptr;
    if (manager == nullptr && source != nullptr)
        manager = source->manager;
    // The map is square, so valid tile indices run from 0 to size * size - 1.
    const int32_t tiles = map->GetSize() * map->GetSize();
    TownManager* town = RunningGame::GetTownManager();
    AutoPickupComponent* collector = record && source != nullptr ? source->GetComponent<AutoPickupComponent>() : nullptr;
    // With 7 units and 3 per pile this lays piles of 3, 3 and 1.
    while (left > 0)
    {
        // Once switched on, the search stays on for all later piles. The given tile is used as it
        // is only while it lies on the map and is unoccupied.
        if (!searchTile && (tile < 0 || tile >= tiles || map->GetOccupant(tile) != nullptr))
            searchTile = true;
        // Each search starts from the tile of the previous pile, since the result overwrites tile.
        // A tile outside the map gives no starting point, so the search is skipped and the range
        // check below ends the loop.
        if (searchTile && tile >= 0 && tile < tiles)
            tile = map->FindDropTile(tile, true, WalkableTileMask);
        const int32_t count = std::min(perPile, left);
        left -= count;
        if (tile < 0 || tile >= tiles)
        {
            // Nowhere to put them: these units, and the rest, are lost.
            tile = NoTile;
            break;
        }
        // Counted only once a tile is known, so lost units never appear as produced. The call is
        // made without record too; the flag is passed on for the town to act on.
        if (town != nullptr)
            town->AddProduced(source, record, kind, count);
        ComponentEntity* laid = RawMaterialComponent::LayPile(kind, tile, count, manager);
        // The collector is told of a pile only if one was laid and it has a work component to take
        // the id from.
        const WorkComponent* work = laid != nullptr ? laid->GetComponent<WorkComponent>() : nullptr;
        if (collector != nullptr && work != nullptr)
            collector->AddWork(work->workId);
    }
    return ActionDone;
}

bool CreateRawMaterial::References(const ComponentEntity* entity) const
{
    // The null test comes first because a missing source would otherwise compare equal to a null
    // entity.
    return entity != nullptr && (source == entity || IsEntityOf(citizen, entity));
}

void CreateRawMaterial::Persist(IO::Stream& stream)
{
    Action::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    SerializeGood(serializer, pileTemplate, true);
    SerializeReference(serializer, citizen);
    serializer.Serialize(tile);
    serializer.Serialize(yieldFactor);
    serializer.Serialize(searchTile);
    serializer.Serialize(pileSize);
    serializer.Serialize(record);
    // A version 0 block has no source and leaves the field as it was, which is null after the
    // default constructor.
    if (serializer.GetVersion() >= SourceVersion)
        SerializeReference(serializer, source);
    // No work step makes a negative factor, an infinite one or one that is not a number.
    if (serializer.GetDirection() == IO::Stream::DirectionRead &&
        !(yieldFactor >= 0.0f && yieldFactor <= std::numeric_limits<float>::max()))
        serializer.SetFailed();
}

// PickupRawMaterial

PickupRawMaterial::PickupRawMaterial() : citizen(nullptr), pile(nullptr) {}

PickupRawMaterial::PickupRawMaterial(CitizenComponent* worker, ComponentEntity* taken) : citizen(worker), pile(taken) {}

PickupRawMaterial::~PickupRawMaterial() {}

ActionResult PickupRawMaterial::Start(ActionStack&)
{
    RawMaterialComponent* material = pile != nullptr ? pile->GetComponent<RawMaterialComponent>() : nullptr;
    // A pile can be marked removed while its pointer is still held here, so its component alone
    // does not prove that the goods are still there.
    if (material == nullptr || pile->IsRemoved() || citizen == nullptr)
        return ActionFailed;
    citizen->AddCarried(pile->componentDescription.Get(), material->amount);
    // Emptied before it is destroyed, so the units are never in the pile and in the citizen's
    // hands during the removal.
    material->amount = 0;
    if (pile->manager != nullptr)
        pile->manager->DestroyEntity(pile);
    return ActionDone;
}

bool PickupRawMaterial::References(const ComponentEntity* entity) const
{
    return entity != nullptr && (pile == entity || IsEntityOf(citizen, entity));
}

void PickupRawMaterial::Persist(IO::Stream& stream)
{
    Action::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    SerializeReference(serializer, citizen);
    SerializeReference(serializer, pile);
}

// PickupStoredRawMaterial

PickupStoredRawMaterial::PickupStoredRawMaterial() : citizen(nullptr), storageEntity(nullptr), partial(false), taken(0)
{
}

PickupStoredRawMaterial::PickupStoredRawMaterial(CitizenComponent* worker, ComponentEntity* storage,
                                                 ComponentDescription* good, int32_t amount, bool takePartial)
    : citizen(worker), storageEntity(storage), partial(takePartial), taken(0)
{
    // Without a good the action starts with an empty list, to be filled through AddEntry.
    if (good == nullptr)
        return;
    // Room is counted in storage units and amounts in pieces of the good: a room of 10 and a
    // storage size of 4 give 2 pieces.
    if (amount <= 0)
        amount = (citizen != nullptr ? citizen->GetCarryRoom() : 0) / StorageSizeOf(good);
    const StorageComponent* held = GetStorage();
    // Goods reserved by others are left out here. Asking for 5 when 3 are available reserves 3.
    const int32_t available = held != nullptr ? held->GetAvailable(good) : 0;
    amount = std::min(amount, available);
    AddEntry(good, amount);
}

PickupStoredRawMaterial::~PickupStoredRawMaterial() {}

StorageComponent* PickupStoredRawMaterial::GetStorage() const
{
    return StorageOf(storageEntity);
}

// Reserves at once rather than in Start, so that tasks planned in between see the goods as
// promised. Without a storage the entry is still listed, and Start then fails.
void PickupStoredRawMaterial::AddEntry(ComponentDescription* good, int32_t amount)
{
    if (StorageComponent* held = GetStorage())
        held->Reserve(good, amount);
    AddToEntries(entries, good, amount);
}

ActionResult PickupStoredRawMaterial::Start(ActionStack&)
{
    StorageComponent* held = GetStorage();
    if (held == nullptr || citizen == nullptr)
        return ActionFailed;
    // The loop counter is a member so that Abort knows where Start stopped. If the third of three
    // entries fails, taken is 2 and Abort releases only that one; after a full run it equals the
    // count and nothing is released. An empty list counts as done.
    for (taken = 0; taken < entries.GetCount(); ++taken)
    {
        ComponentDescription* good = entries[taken].good.Get();
        int32_t wanted = entries[taken].amount;
        // The room is read at this moment, after earlier entries have already gone into the
        // citizen's hands.
        if (wanted < 1)
            wanted = citizen->GetCarryRoom() / StorageSizeOf(good);
        const int32_t stored = held->GetAmount(good);
        int32_t take = wanted;
        // Entries handled before this one are not put back: the citizen keeps them when the task
        // fails.
        if (!partial && stored < wanted)
            return ActionFailed;
        if (partial)
        {
            // With 3 stored and 5 wanted the citizen takes 3; with none stored the entry fails.
            take = std::min(stored, wanted);
            if (take <= 0)
                return ActionFailed;
        }
        held->Release(good, take);
        held->RemoveAmount(good, take);
        citizen->AddCarried(good, take);
    }
    return ActionDone;
}

void PickupStoredRawMaterial::Abort()
{
    // The entries taken settled their reservations as they took the goods.
    StorageComponent* held = GetStorage();
    if (held == nullptr)
        return;
    for (int32_t i = taken; i < entries.GetCount(); ++i)
        held->Release(entries[i].good.Get(), entries[i].amount);
}

bool PickupStoredRawMaterial::References(const ComponentEntity* entity) const
{
    return entity != nullptr && (storageEntity == entity || IsEntityOf(citizen, entity));
}

bool PickupStoredRawMaterial::HoldsReservation() const
{
    return true;
}

void PickupStoredRawMaterial::Persist(IO::Stream& stream)
{
    Action::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    SerializeReference(serializer, citizen);
    SerializeReference(serializer, storageEntity);
    // Reading fills the list directly, not through AddEntry, so no Reserve call is made for the
    // entries here.
    SerializeEntries(serializer, entries);
    serializer.Serialize(partial);
}

// DropOffRawMaterial

DropOffRawMaterial::DropOffRawMaterial()
    : citizen(nullptr), target(nullptr), amount(EverythingCarried), findOther(false)
{
}

DropOffRawMaterial::DropOffRawMaterial(CitizenComponent* worker, ComponentEntity* storage, ComponentDescription* only,
                                       int32_t units, bool searchOther)
    : citizen(worker), target(storage), good(only), amount(units), findOther(searchOther)
{
}

DropOffRawMaterial::~DropOffRawMaterial() {}

void DropOffRawMaterial::DropOnGround(CitizenComponent* citizen, ComponentDescription* dropped, int32_t units)
{
    if (citizen == nullptr || units <= 0)
        return;
    TileMap* map = RunningGame::GetTileMap();
    const int32_t from = TileOfCitizen(citizen);
    // A citizen without a known tile gives NoTile, and no pile is laid.
    const int32_t tile = map != nullptr && from >= 0 ? map->FindDropTile(from, false, 0) : NoTile;
    if (tile >= 0 && citizen->entity != nullptr)
        RawMaterialComponent::LayPile(dropped, tile, units, citizen->entity->manager);
    // Runs whether or not a pile was laid. DropEverything depends on this: goods left in hand
    // would keep its loop from ending.
    citizen->RemoveCarried(dropped, units);
}

void DropOffRawMaterial::DropEverything(CitizenComponent* citizen)
{
    StorageComponent* carried = citizen != nullptr ? citizen->GetCarriedGoods() : nullptr;
    if (carried == nullptr)
        return;
    // Each drop removes the entry (its whole amount goes), so the loop ends.
    while (carried->GetEntryCount() > 0)
    {
        // Taken by value, because the drop below changes the storage the entry comes from.
        const StorageEntry entry = carried->GetEntry(0);
        // DropOnGround returns early for amounts of 0 or less, so such an entry is removed
        // directly; otherwise it would stay first in the list and the loop would never end.
        if (entry.amount > 0)
            DropOnGround(citizen, entry.good.Get(), entry.amount);
        else
            carried->RemoveAmount(entry.good.Get(), entry.amount);
    }
}

// Returns false only when the goods ended up on the ground. True covers three outcomes: stored,
// kept in hand, or a walk to another storage begun.
bool DropOffRawMaterial::Deliver(ActionStack& stack, ComponentDescription* delivered)
{
    const int32_t carried = citizen->GetCarriedAmountOf(delivered);
    // Any negative amount means all that is carried, and a larger one is cut down: with 7 carried,
    // -1 and 10 both give 7, while 3 stays 3.
    const int32_t units = amount < 0 || amount > carried ? carried : amount;
    StorageComponent* storage = StorageOf(target);
    // The storage is asked for the whole amount; this method does not split a delivery to fill the
    // remaining room.
    if (units > 0 && storage != nullptr && storage->CanStore(delivered, units))
    {
        storage->AddAmount(delivered, units);
        citizen->RemoveCarried(delivered, units);
        return true;
    }
    if (!findOther)
        return true;  // the goods stay carried
    const TownManager* town = RunningGame::GetTownManager();
    Math::Vector3 drop;
    ComponentEntity* other =
        town != nullptr ? town->FindNearestStorage(TileOfCitizen(citizen), delivered, units, true, nullptr, drop)
                        : nullptr;
    CharacterComponent* character = citizen->GetCharacter();
    // Without a character nobody can walk to the storage found, so this case ends like finding
    // none.
    if (other == nullptr || character == nullptr)
    {
        DropOnGround(citizen, delivered, units);
        return false;
    }
    // Set before the walk starts, so that References already matches the new storage while the
    // citizen is on the way. The goods in question are still in hand at this point.
    target = other;
    stack.Push(new MoveTo(character, WalkAnimation, ArrivalAnimation, drop, WalkableTileMask, DefaultPathProfile));
    return true;
}

ActionResult DropOffRawMaterial::Start(ActionStack& stack)
{
    if (citizen == nullptr)
        return ActionFailed;
    // Drops all carried goods, even when the action names a single one.
    if (target == nullptr)
    {
        DropEverything(citizen);
        return ActionRunning;
    }
    if (good.IsValid())
        return Deliver(stack, good.Get()) ? ActionRunning : ActionFailed;
    const StorageComponent* carried = citizen->GetCarriedGoods();
    if (carried == nullptr)
        return ActionRunning;
    // Deliver removes goods from the storage being listed, so the loop runs over a copy; walking
    // the live list could skip entries.
    Collection::Array<StorageEntry> copy;
    for (int32_t i = 0; i < carried->GetEntryCount(); ++i)
        copy.Add(carried->GetEntry(i));
    bool delivered = true;
    for (int32_t i = 0; i < copy.GetCount(); ++i)
    {
        // A good that could not be stored does not stop the others; the failure is reported after
        // the loop. The amount limit applies to each good separately, so a limit of 3 with two
        // goods carried delivers up to 3 of each.
        if (copy[i].amount > 0 && !Deliver(stack, copy[i].good.Get()))
            delivered = false;
    }
    return delivered ? ActionRunning : ActionFailed;
}

void DropOffRawMaterial::Abort()
{
    // Puts down other goods the citizen holds as well, not just the one this action was to
    // deliver.
    DropEverything(citizen);
}

bool DropOffRawMaterial::References(const ComponentEntity* entity) const
{
    return entity != nullptr && (target == entity || IsEntityOf(citizen, entity));
}

void DropOffRawMaterial::Persist(IO::Stream& stream)
{
    Action::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    SerializeReference(serializer, citizen);
    SerializeReference(serializer, target);
    // Absence is allowed because it has a meaning here: deliver every carried good.
    SerializeGood(serializer, good, true);
    serializer.Serialize(findOther);
    serializer.Serialize(amount);
}

// ConsumeRawMaterial

ConsumeRawMaterial::ConsumeRawMaterial() : entity(nullptr), reserved(false) {}

ConsumeRawMaterial::ConsumeRawMaterial(ComponentEntity* building) : entity(building), reserved(false) {}

ConsumeRawMaterial::ConsumeRawMaterial(ComponentEntity* building, ComponentDescription* good, bool isReserved)
    : entity(building), reserved(isReserved)
{
    // The member initializers have already set reserved, so this call reserves the unit when asked
    // to.
    AddEntry(good, 1);
}

ConsumeRawMaterial::~ConsumeRawMaterial() {}

StorageComponent* ConsumeRawMaterial::GetStorage() const
{
    return StorageOf(entity);
}

void ConsumeRawMaterial::AddEntry(ComponentDescription* good, int32_t amount)
{
    StorageComponent* held = GetStorage();
    // The flag counts at the moment of the call. A task builder that wants reservations must set
    // reserved before adding entries, since setting it later reserves nothing for those already
    // listed, yet Start and Abort would release them.
    if (reserved && held != nullptr)
        held->Reserve(good, amount);
    AddToEntries(entries, good, amount);
}

ActionResult ConsumeRawMaterial::Start(ActionStack&)
{
    StorageComponent* held = GetStorage();
    // An empty list fails here, unlike in the stored pickup, where it counts as done.
    if (entries.GetCount() == 0 || held == nullptr)
        return ActionFailed;
    TownManager* town = RunningGame::GetTownManager();
    for (int32_t i = 0; i < entries.GetCount(); ++i)
    {
        ComponentDescription* good = entries[i].good.Get();
        const int32_t units = entries[i].amount;
        // Reserved goods must still be there; others must not be promised to anyone else.
        const int32_t there = reserved ? held->GetAmount(good) : held->GetAvailable(good);
        if (there < units)
            return ActionFailed;
        if (reserved)
            held->Release(good, units);
        held->RemoveAmount(good, units);
        // Counted per entry after the goods have left the storage, so an entry that fails adds
        // nothing to the town's figures.
        if (town != nullptr)
            town->AddUsed(good, units);
    }
    return ActionDone;
}

void ConsumeRawMaterial::Abort()
{
    StorageComponent* held = GetStorage();
    // Without reserved, AddEntry set nothing aside, and releasing here would touch other tasks'
    // reservations.
    if (!reserved || held == nullptr)
        return;
    for (int32_t i = 0; i < entries.GetCount(); ++i)
        held->Release(entries[i].good.Get(), entries[i].amount);
}

bool ConsumeRawMaterial::References(const ComponentEntity* other) const
{
    return other != nullptr && entity == other;
}

bool ConsumeRawMaterial::HoldsReservation() const
{
    return reserved;
}

void ConsumeRawMaterial::Persist(IO::Stream& stream)
{
    Action::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    SerializeReference(serializer, entity);
    // The version decides the layout after the entity: version 0 has one good and a number,
    // version 1 a list of entries, and version 2 the list followed by the flag.
    if (serializer.GetVersion() >= EntriesVersion)
    {
        SerializeEntries(serializer, entries);
    }
    else
    {
        // The old values must still be read so that the stream moves past them. The good skips the
        // raw material check because it is thrown away. The list ends up empty, so Start fails
        // such an action.
        Object::ExternalPtr<ComponentDescription> dropped;
        int32_t droppedAmount = 0;
        dropped.Serialize(serializer);
        serializer.Serialize(droppedAmount);
        entries.Clear();
    }
    // Older blocks leave the flag as constructed, which is false after the default constructor.
    if (serializer.GetVersion() >= ReservedVersion)
        serializer.Serialize(reserved);
}
