/*
 * Keeps the stock of a building as one entry per good, with the amount held and the part of it
 * reserved, under a capacity and a mask of accepted goods. Capacity is measured in units times the
 * storage size of the good, and the used part is added up anew on each request. Changing the stock
 * checks neither limit, so CanStore has to be asked before AddAmount wherever they matter. A
 * reservation lowers what GetAvailable reports but moves no goods; taking goods out and releasing
 * their reservation are two separate calls. The description supplies the limits and the first
 * contents.
 */
#include "economy/StorageComponent.h"

#include "economy/RawMaterialComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/MapComponent.h"
#include "io/Serializer.h"
#include "io/Stream.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(StorageComponent, Component);
REFLECTED_TYPE_DEFINE(StorageDescription, Description);

namespace
{
    constexpr int32_t StorageDescriptionBodyVersion = 0;
    // The fewest bytes an entry takes in a block: two i32 and an absent resource reference (a saved storage), and
    // one i32 with one (a description).
    constexpr uint32_t StoredEntryBytes = 2 * sizeof(int32_t) + 1;
    // This comes to 5 bytes, against 9 for an entry of a saved storage, which also holds the
    // reservation.
    constexpr uint32_t StoredInitialGoodBytes = sizeof(int32_t) + 1;

}

StorageComponent::StorageComponent() : capacity(0), acceptedMask(0)
{
    ChangeFlags(Flags, 0);
}

StorageComponent::~StorageComponent() {}

// A good without a raw-material description still takes one unit of room per piece, so it is never
// free to store.
int32_t StorageComponent::StorageSizeOf(const ComponentDescription* good)
{
    const RawMaterialDescription* material = RawMaterialDescription::Of(good);
    return material != nullptr ? material->storageSize : 1;
}

// No flags means that Accepts is false for such a good, whatever the mask.
uint32_t StorageComponent::FlagsOf(const ComponentDescription* good)
{
    const RawMaterialDescription* material = RawMaterialDescription::Of(good);
    return material != nullptr ? material->flags : 0;
}

// Goods are compared by the address of their kind. AddAmount and Persist keep each good to a
// single entry, so the first match is the only one. The index holds only until an entry is
// removed.
int32_t StorageComponent::FindEntry(const ComponentDescription* good) const
{
    for (int32_t i = 0; i < entries.GetCount(); ++i)
    {
        if (entries[i].good.Get() == good)
            return i;
    }
    return NoEntry;
}

int32_t StorageComponent::GetAmount(const ComponentDescription* good) const
{
    const int32_t index = FindEntry(good);
    return index != NoEntry ? entries[index].amount : 0;
}

int32_t StorageComponent::GetAvailable(const ComponentDescription* good) const
{
    const int32_t index = FindEntry(good);
    return index != NoEntry ? entries[index].amount - entries[index].reserved : 0;
}

int32_t StorageComponent::GetReserved(const ComponentDescription* good) const
{
    const int32_t index = FindEntry(good);
    return index != NoEntry ? entries[index].reserved : 0;
}

// Reserved units count in full, since they still lie in the storage: 10 units of size 2 and 5 of
// size 1 use 25.
int32_t StorageComponent::GetUsedCapacity() const
{
    int32_t used = 0;
    for (int32_t i = 0; i < entries.GetCount(); ++i)
        used += entries[i].amount * StorageSizeOf(entries[i].good.Get());
    return used;
}

// One shared bit is enough: a good with flags 0x420 fits a mask of 0x400. A mask of 0 accepts
// nothing.
bool StorageComponent::Accepts(const ComponentDescription* good) const
{
    return (FlagsOf(good) & acceptedMask) != 0;
}

// With a capacity of 30 and 25 used, two more units of size 2 fit (29) but three do not (31).
bool StorageComponent::CanStore(const ComponentDescription* good, int32_t n) const
{
    return Accepts(good) && capacity >= GetUsedCapacity() + n * StorageSizeOf(good);
}

void StorageComponent::AddAmount(const ComponentDescription* good, int32_t n)
{
    const int32_t index = FindEntry(good);
    if (index != NoEntry)
    {
        entries[index].amount += n;
        return;
    }
    StorageEntry entry;
    // The entry's reference takes a pointer that is not const; the good itself is not changed
    // here.
    entry.good = const_cast<ComponentDescription*>(good);
    entry.amount = n;
    entries.Add(entry);
}

// The reservation stays as it is: from 10 held and 4 reserved, removing 4 leaves 6 held and 2
// available until the 4 are released.
void StorageComponent::RemoveAmount(const ComponentDescription* good, int32_t n)
{
    const int32_t index = FindEntry(good);
    if (index == NoEntry)
        return;
    entries[index].amount -= n;
    // Removing the last unit drops the whole entry and any reservation in it. Asking for more than
    // is held, such as 5 of 3, empties the good without reporting the difference.
    if (entries[index].amount <= 0)
        entries.RemoveAt(index);
}

// A good that is not in stock gets no entry and no reservation, and the caller is not told.
void StorageComponent::Reserve(const ComponentDescription* good, int32_t n)
{
    const int32_t index = FindEntry(good);
    if (index != NoEntry)
        entries[index].reserved += n;
}

void StorageComponent::Release(const ComponentDescription* good, int32_t n)
{
    const int32_t index = FindEntry(good);
    if (index == NoEntry)
        return;
    entries[index].reserved -= n;
    // Held at 0, because the entry may have been dropped and added anew since the reservation was
    // made, and a negative value would raise the available amount.
    if (entries[index].reserved < 0)
        entries[index].reserved = 0;
}

void StorageComponent::Reset(uint32_t mask, int32_t units)
{
    Clear();
    acceptedMask = mask;
    capacity = units;
}

// A capacity of 50 on a 3 by 4 footprint gives 600 when scaled by area. Without scaling, or
// without a footprint, the area counts as 1.
void StorageComponent::InitCapacity(const StorageDescription& values)
{
    int32_t area = 1;
    if (values.scaleByArea && entity != nullptr)
    {
        if (const MapComponent* footprint = entity->GetComponent<MapComponent>())
            area = footprint->width * footprint->height;
    }
    Reset(values.acceptedMask, area * values.capacity);
}

void StorageComponent::AddToWorld()
{
    const StorageDescription* values = Object::ExternalPtr<StorageDescription>::Cast(description);
    if (values == nullptr || !values->setUpOnEntry)
        return;
    // Must come before the contents are added, because Reset empties the storage.
    InitCapacity(*values);
    // The contents go in without asking CanStore, so they may exceed the capacity or lie outside
    // the mask. A good listed twice ends up as one entry with the sum.
    for (int32_t i = 0; i < values->initialContents.GetCount(); ++i)
        AddAmount(values->initialContents[i].good.Get(), values->initialContents[i].amount);
}

void StorageComponent::Persist(IO::Stream& stream)
{
    Component::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    int32_t count = entries.GetCount();
    // A count that fails leaves the present entries untouched.
    if (!serializer.SerializeCount(count, StoredEntryBytes, sizeof(StorageEntry)))
        return;
    if (reading)
    {
        entries.Clear();
        entries.Reserve(count);
    }
    for (int32_t i = 0; i < count && !serializer.HasFailed(); ++i)
    {
        StorageEntry read;
        // Reading fills a local entry that joins the list only after the checks below; writing
        // works on the list's own entry.
        StorageEntry& entry = reading ? read : entries[i];
        serializer.Serialize(entry.amount);
        serializer.Serialize(entry.reserved);
        entry.good.Serialize(serializer);
        if (!reading)
            continue;
        // No storage holds a good twice, one that is no raw material, a negative stock or a negative reservation.
        if (RawMaterialDescription::Of(entry.good.Get()) == nullptr || FindEntry(entry.good.Get()) != NoEntry || entry.amount < 0 ||
            entry.reserved < 0)
            serializer.SetFailed();
        else
            entries.Add(entry);
    }
    serializer.Serialize(capacity);
    serializer.Serialize(acceptedMask);
    // The mask is read from the stream in every version to keep the layout, then replaced for
    // older data by the description's. Without a description the value read stays.
    if (reading && serializer.GetVersion() < MaskVersion)
    {
        if (const StorageDescription* values = Object::ExternalPtr<StorageDescription>::Cast(description))
            acceptedMask = values->acceptedMask;
    }
}

StorageDescription::StorageDescription() : scaleByArea(false), setUpOnEntry(false), capacity(0), acceptedMask(0) {}

StorageDescription::~StorageDescription() {}

// Each good must resolve to a kind with a raw-material description, so this is asked after
// reading, when the references have been serialized.
bool StorageDescription::IsValid() const
{
    if (capacity < 0)
        return false;
    for (int32_t i = 0; i < initialContents.GetCount(); ++i)
    {
        if (RawMaterialDescription::Of(initialContents[i].good.Get()) == nullptr)
            return false;
    }
    return true;
}

// Asks less than IsValid: a reference has to be set, but the kind behind it is not examined.
bool StorageDescription::CanWrite() const
{
    if (capacity < 0)
        return false;
    for (int32_t i = 0; i < initialContents.GetCount(); ++i)
    {
        if (initialContents[i].good.IsNull())
            return false;
    }
    return true;
}

bool StorageDescription::Serialize(IO::Stream& stream)
{
    const bool reading = stream.GetDirection() == IO::Stream::DirectionRead;
    if (!reading && !CanWrite())
        return false;
    IO::Serializer serializer(stream, StorageDescriptionBodyVersion);
    serializer.Serialize(acceptedMask);
    serializer.Serialize(scaleByArea);
    serializer.Serialize(setUpOnEntry);
    serializer.Serialize(capacity);
    int32_t count = initialContents.GetCount();
    if (!serializer.SerializeCount(count, StoredInitialGoodBytes, sizeof(InitialGood)))
        return false;
    // The list gets its full length first, so that the loop can read into existing elements.
    if (reading)
        initialContents.SetCount(count);
    for (int32_t i = 0; i < count; ++i)
    {
        serializer.Serialize(initialContents[i].amount);
        initialContents[i].good.Serialize(serializer);
    }
    if (reading && !IsValid())
        serializer.SetFailed();
    return !serializer.HasFailed();
}

// The destructor releases the list of initial contents before the constructor starts an empty one
// in the same memory.
Object::External* StorageDescription::Reconstruct()
{
    this->~StorageDescription();
    return new (this) StorageDescription();
}

void StorageDescription::Destruct()
{
    this->~StorageDescription();
}

// Expects memory without a live object; a list still held there would be overwritten without being
// released.
Object::External* StorageDescription::Construct()
{
    return new (this) StorageDescription();
}

uint32_t StorageDescription::GetComponentType() const
{
    return StorageComponent::TypeId();
}
