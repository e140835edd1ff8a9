#pragma once

#include "collection/Array.h"
#include "entity/Component.h"
#include "entity/ComponentDescription.h"
#include "entity/Description.h"
#include "object/ExternalPtr.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

class StorageDescription;

// One good held by a storage: the good (the entity kind of its pile), the units held and the units promised to
// pending tasks.
struct StorageEntry
{
    Object::ExternalPtr<ComponentDescription> good;
    int32_t amount = 0;
    int32_t reserved = 0;
};

// The goods an entity holds: a storage building's stock, a construction site's materials, a home's food and fuel, a
// workshop's inputs and outputs, what a citizen carries. The capacity counts storage units (a good's storageSize
// per unit); only goods whose flags share a bit with the accepted mask are accepted. Amounts can be reserved for
// pending pickups and consumptions; what is not reserved is available. At most one entry per good, in the order
// the goods first arrived; an entry whose amount falls to 0 or below goes.
//
// AddAmount tests neither room nor acceptance: callers that care ask CanStore first.
//
// Stored form: the component's record, then one serializer block of version 1: i32 entry count, per entry i32
// amount, i32 reserved and the good (a resource reference), then i32 capacity, u32 acceptedMask. A block of version
// 0 takes the mask from the description. A good twice, a good without a RawMaterialDescription or a count the block
// cannot hold fails the read.
class StorageComponent : public Component
{
    REFLECTED_TYPE(StorageComponent);

public:
    static constexpr int32_t BlockVersion = 1;
    static constexpr int32_t MaskVersion = 1;
    static constexpr uint32_t Flags = FlagInitialize | FlagAddToWorld;
    static constexpr int32_t NoEntry = -1;

    // No entries, capacity 0, mask 0.
    StorageComponent();
    ~StorageComponent() override;

    void Persist(IO::Stream& stream) override;
    // With a description that sets up on entry: InitCapacity, then the initial contents in order.
    void AddToWorld() override;

    int32_t FindEntry(const ComponentDescription* good) const;
    // 0 without an entry.
    int32_t GetAmount(const ComponentDescription* good) const;
    // amount - reserved; 0 without an entry.
    int32_t GetAvailable(const ComponentDescription* good) const;
    int32_t GetReserved(const ComponentDescription* good) const;
    // The sum of amount x storage size over the entries.
    int32_t GetUsedCapacity() const;
    bool IsEmpty() const { return GetUsedCapacity() == 0; }
    // Whether the good's flags share a bit with the accepted mask.
    bool Accepts(const ComponentDescription* good) const;
    // Accepts and the room for n more units.
    bool CanStore(const ComponentDescription* good, int32_t n) const;
    // amount += n; a good without an entry is appended.
    void AddAmount(const ComponentDescription* good, int32_t n);
    // amount -= n; the entry goes when that leaves 0 or less, keeping the others' order. Nothing without an entry.
    void RemoveAmount(const ComponentDescription* good, int32_t n);
    // reserved += n; nothing without an entry (none is made).
    void Reserve(const ComponentDescription* good, int32_t n);
    // reserved -= n, not below 0; nothing without an entry.
    void Release(const ComponentDescription* good, int32_t n);

    int32_t GetCapacity() const { return capacity; }
    void SetCapacity(int32_t units) { capacity = units; }
    uint32_t GetAcceptedMask() const { return acceptedMask; }
    void SetAcceptedMask(uint32_t mask) { acceptedMask = mask; }
    // Removes every entry.
    void Clear() { entries.Clear(); }
    // Clear, then the mask and the capacity.
    void Reset(uint32_t mask, int32_t units);
    // Clear; the description's mask, and its capacity, times the footprint's area with scaleByArea.
    void InitCapacity(const StorageDescription& values);

    int32_t GetEntryCount() const { return entries.GetCount(); }
    const StorageEntry& GetEntry(int32_t index) const { return entries[index]; }

    // The storage units one unit of the good takes: its RawMaterialDescription's storageSize, 1 without one.
    static int32_t StorageSizeOf(const ComponentDescription* good);
    // The good's flag bits, 0 without a RawMaterialDescription.
    static uint32_t FlagsOf(const ComponentDescription* good);

private:
    Collection::Array<StorageEntry> entries;
    int32_t capacity;
    uint32_t acceptedMask;
};

// How a storage is set up: its capacity (per footprint tile with scaleByArea), the goods it accepts, and the goods
// it starts with when it is set up on entering the world. Its entities get a StorageComponent.
//
// Body: one serializer block of version 0: u32 acceptedMask, bool scaleByArea, bool setUpOnEntry, i32 capacity,
// i32 count of initial contents, per entry i32 amount and the good (a resource reference). A negative capacity or a
// missing initial good is not written; a description whose capacity is negative or whose initial good is no raw
// material is not read (Serialize fails). The raw material is tested on reading, when the goods' kinds are loaded:
// a kind being made alongside (the data builder's) has no descriptions yet.
class StorageDescription : public Description
{
    REFLECTED_TYPE(StorageDescription);

public:
    static constexpr int32_t FileVersion = 2;

    struct InitialGood
    {
        Object::ExternalPtr<ComponentDescription> good;
        int32_t amount = 0;
    };

    // Whether the values can be used: no negative capacity, and every initial good a raw material.
    bool IsValid() const;
    // Whether the values can be written: no negative capacity and no missing initial good.
    bool CanWrite() const;

    // Capacity 0, mask 0, no initial contents, neither scaled nor set up on entry.
    StorageDescription();
    ~StorageDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();
    uint32_t GetComponentType() const override;

    bool scaleByArea;
    bool setUpOnEntry;
    int32_t capacity;
    uint32_t acceptedMask;
    Collection::Array<InitialGood> initialContents;
};
