#pragma once

#include "collection/Array.h"
#include "collection/Map.h"
#include "economy/AutoPickupWork.h"
#include "math/Vector3.h"
#include "object/ExternalPtr.h"

#include <cstdint>
#include <vector>

namespace IO
{
    class Serializer;
}

class CitizenComponent;
class ComponentDescription;
class ComponentEntity;
class CropFieldComponent;
class TileMap;

// Where the citizens of a crop field's and an orchard's Works stand to work a tile.
namespace PlantingGround
{
    // The tiles a farmer or an orchard keeper stands on: the walkable types but the heavy footprint.
    constexpr uint32_t StandTypes = 0xe0f;

    bool IsOnMap(const TileMap& map, int32_t tile);
    // The ground position of the tile.
    Math::Vector3 At(const TileMap& map, int32_t tile);
    // The tile beside the tile, on the map, where the citizen stands to work it, when the citizen can reach it;
    // else -1.
    int32_t FindStand(TileMap& map, int32_t tile, int32_t citizenTile);
}

// The tiles of a crop field that a planting or harvesting Work hands out: which citizen holds which tile record
// (by its index in the field's records) and which records are still to do. A task holds one record or two; its
// argument packs the first index in the low 16 bits and the second in the high 16 bits, the pending count (or more)
// there naming no second record.
class FieldTileLedger
{
public:
    static constexpr int32_t IndexBits = 16;
    static constexpr int32_t IndexMask = 0xFFFF;
    // The fewest bytes of a stored worker entry: the index and an absent reference.
    static constexpr uint32_t StoredWorkerSize = 4 + 1;

    // Every one of the count records pending, none handed out.
    void Reset(int32_t count);
    bool IsHandedOut(int32_t element) const { return workers.Find(element).IsValid(); }
    // Pending and not handed out.
    bool IsFree(int32_t element) const;
    // The number of different citizens holding records.
    int32_t CountCitizens() const;
    // The argument of a task of the first record and the partner (-1 for none).
    int32_t Pack(int32_t first, int32_t partner) const;
    // The records of a task's argument, second -1 for none; false when the first names no record.
    bool Unpack(int32_t argument, int32_t& first, int32_t& second) const;
    // The records go to the citizen and are no longer pending.
    void HandOut(CitizenComponent* citizen, int32_t first, int32_t partner);
    // The records of the argument that the citizen holds are released, and with makePending to do again.
    void Release(CitizenComponent* citizen, int32_t argument, bool makePending);
    // Every record the citizen holds is released and to do again.
    void Forget(CitizenComponent* citizen);
    // The citizens holding records, each once, in the order of their first record.
    std::vector<CitizenComponent*> Citizens() const { return HoldersOf(workers); }
    // The citizens of a map of record indices to citizens, each once, in the order of their first record.
    static std::vector<CitizenComponent*> HoldersOf(const Collection::Map<int32_t, CitizenComponent*>& workers);
    // The workers, the pending count and the pending bytes. Counts are bounded by the bytes left and the pending
    // count by the indices a task can name; a worker's index outside the records, a pending byte other than 0 or 1
    // or a reference of another class fails the block, and entries without a citizen are dropped.
    void Serialize(IO::Serializer& serializer);
    // The same stored form for any map of record indices to citizens and one byte of 0 or 1 per record, the byte
    // count at most maxCount (the orchard's Works keep theirs so).
    static void SerializeEntries(IO::Serializer& serializer, Collection::Map<int32_t, CitizenComponent*>& workers,
                                 Collection::Array<uint8_t>& bytes, int32_t maxCount);

    Collection::Map<int32_t, CitizenComponent*> workers;  // record index -> the citizen holding it; not owned
    Collection::Array<uint8_t> pending;                   // 1 while the record is to do and not handed out
};

// The tending of a crop field's records (kind 0, message 1 to its CropFieldComponent) or an orchard's slots (kind 1,
// message 2 to its OrchardComponent): each worker walks to a tile beside a record drawn at random, whatever its
// state, and tends it. Workers are kept in the order they were given a task, so that they are aborted the same way on
// every machine. Filed under the workplace's profession; it never finishes by itself.
//
// Stored form: the Work block, then one serializer block of version 0: the workers (i32 count and citizen
// references), i32 kind (0 or 1).
class TendArea : public Work
{
    REFLECTED_TYPE(TendArea);

public:
    static constexpr int32_t BlockVersion = 0;

    enum Kind : int32_t
    {
        KindCropField = 0,
        KindOrchard = 1,
    };

    TendArea();
    TendArea(ComponentEntity* workplace, int32_t kind);
    ~TendArea() override;

    void Persist(IO::Stream& stream) override;
    // Over the worker limit, or for a field or orchard without records: AssignLater. No stand tile beside the drawn
    // record that the citizen can reach: AssignNone.
    int32_t AssignTask(CitizenComponent* citizen) override;
    bool OnTaskComplete(CitizenComponent* citizen, ComponentEntity* target, int32_t value) override;
    void OnTaskAbort(CitizenComponent* citizen, ComponentEntity* target, int32_t value) override;
    void AbortWorkers() override;
    bool DropLostWorkers() override;
    Profession* GetProfession() override { return GetWorkplaceProfession(); }
    bool HasWorkers() override { return workers.GetCount() > 0; }

    Collection::Array<CitizenComponent*> workers;  // not owned
    int32_t kind;
};

// The common part of planting (over Work) and harvesting (over AutoPickupWork): the ledger of the field's records
// and the hooks that keep it. A finished task releases its records; an aborted or lost one makes them pending again.
// Filed under the workplace's profession; it never finishes by itself: the field clears it.
template <typename Base>
class FieldTileWork : public Base
{
public:
    FieldTileWork();
    explicit FieldTileWork(ComponentEntity* workplace);
    ~FieldTileWork() override;

    bool OnTaskComplete(CitizenComponent* citizen, ComponentEntity* target, int32_t value) override;
    void OnTaskAbort(CitizenComponent* citizen, ComponentEntity* target, int32_t value) override;
    // Over a snapshot of the workers, each is forgotten (its records pending again) before its stack is abandoned.
    void AbortWorkers() override;
    bool DropLostWorkers() override;
    Profession* GetProfession() override { return this->GetWorkplaceProfession(); }
    bool HasWorkers() override { return tiles.workers.GetCount() > 0; }

    FieldTileLedger tiles;

protected:
    // The workplace's CropFieldComponent, null without one.
    CropFieldComponent* GetField() const;
    // The records this work may hand out: those of the ledger that the field still has.
    int32_t CountRecords(const CropFieldComponent& field) const;
    // Hands out the records to the citizen and marks it: AssignQueued.
    int32_t TakeTiles(CitizenComponent* citizen, int32_t first, int32_t partner);
};

extern template class FieldTileWork<Work>;
extern template class FieldTileWork<AutoPickupWork>;

// The planting of a crop field: each worker sows the next pending record and, when it is free too, the record after
// it in record order (so a row's last tile pairs with the next row's first). When nothing is pending and nobody works
// any more, the field's planting is finished (CropFieldComponent::FinishPlanting).
//
// Stored form: the Work block, then one serializer block of version 0: the workers (i32 count, then per entry i32 record index and a citizen reference),
// i32 pending count and the pending bytes, the crop (resource reference).
class PlantArea : public FieldTileWork<Work>
{
    REFLECTED_TYPE(PlantArea);

public:
    static constexpr int32_t BlockVersion = 0;

    PlantArea();
    // Pending sized to the field's records, every one pending.
    PlantArea(ComponentEntity* field, ComponentDescription* crop);
    ~PlantArea() override;

    void Persist(IO::Stream& stream) override;
    // AssignNone without a field, map or citizen tile; AssignLater over the worker limit or with nothing handed out.
    int32_t AssignTask(CitizenComponent* citizen) override;

    Object::ExternalPtr<ComponentDescription> crop;
};

// The harvesting of a crop field: the workplace's own piles are offered first; while the town's food is at its limit
// the field shows StatusStockFull and hands out nothing else; otherwise each worker reaps the next pending record
// with a crop and, when it is free and grows one too, the record after it. A record whose crop is gone leaves the
// pending list.
//
// Stored form: the Work block, the AutoPickupWork block, then one serializer block of version 0: the workers and the
// pending records as PlantArea's.
class HarvestArea : public FieldTileWork<AutoPickupWork>
{
    REFLECTED_TYPE(HarvestArea);

public:
    static constexpr int32_t BlockVersion = 0;

    HarvestArea();
    // Pending sized to the field's records, every one pending.
    explicit HarvestArea(ComponentEntity* field);
    ~HarvestArea() override;

    void Persist(IO::Stream& stream) override;
    int32_t AssignTask(CitizenComponent* citizen) override;
};
