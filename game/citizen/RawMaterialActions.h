#pragma once

#include "citizen/Action.h"
#include "collection/Array.h"
#include "entity/ComponentDescription.h"
#include "object/ExternalPtr.h"

#include <cstdint>

class CitizenComponent;
class StorageComponent;

// The actions that move goods between the world, storages and a citizen's hands. A good is the entity kind of its
// pile; its RawMaterialDescription gives its storage size and yields. A citizen carries goods in the storage of its
// own entity. Each acts in Start; the stored pickup and the consumption fail their task when the goods are not
// there, the drop-off when no storage can take them.
//
// Every good a stored action names must be a raw material: a record naming another kind fails the read.

// A good and a number of its units, as the stored pickup and the consumption list them.
struct GoodAmount
{
    Object::ExternalPtr<ComponentDescription> good;
    int32_t amount = 0;
};

// Puts the product of a work step on the ground as piles: the good's yield (the educated yield for an educated
// citizen) times the yield factor, truncated, in piles of at most pileSize storage units (at least one unit each),
// the first on the tile, the next ones on the nearest free tiles once a tile is taken. Units for which no tile is
// found are lost. With record set, the source is credited with the production and its automatic pickup learns each
// pile's pickup work.
//
// Stored form: the Action block, then one serializer block of version 1: the template (a resource reference), a
// reference to the citizen, i32 tile, float yield factor, bool search tile, i32 pile size, bool record, then (from
// version 1) a reference to the source.
class CreateRawMaterial : public Action
{
    REFLECTED_TYPE(CreateRawMaterial);

public:
    static constexpr int32_t BlockVersion = 1;
    static constexpr int32_t SourceVersion = 1;

    // No template, citizen or source, tile 0, factor 1, pile size 0, no search, record.
    CreateRawMaterial();
    CreateRawMaterial(ComponentDescription* pileTemplate, float yieldFactor, CitizenComponent* citizen,
                      ComponentEntity* source, int32_t pileSize, int32_t tile, bool searchTile);
    ~CreateRawMaterial() override;

    void Persist(IO::Stream& stream) override;
    ActionResult Start(ActionStack& stack) override;
    // The citizen's entity or the source.
    bool References(const ComponentEntity* entity) const override;

    Object::ExternalPtr<ComponentDescription> pileTemplate;
    CitizenComponent* citizen;
    ComponentEntity* source;
    int32_t pileSize;
    int32_t tile;
    float yieldFactor;
    bool searchTile;
    bool record;
};

// Takes a whole pile into the citizen's hands, whatever its room, and destroys the pile. A pile that is gone fails.
//
// Stored form: the Action block, then one serializer block of version 0: references to the citizen and the pile.
class PickupRawMaterial : public Action
{
    REFLECTED_TYPE(PickupRawMaterial);

public:
    static constexpr int32_t BlockVersion = 0;

    PickupRawMaterial();
    PickupRawMaterial(CitizenComponent* citizen, ComponentEntity* pile);
    ~PickupRawMaterial() override;

    void Persist(IO::Stream& stream) override;
    ActionResult Start(ActionStack& stack) override;
    // The pile or the citizen's entity.
    bool References(const ComponentEntity* entity) const override;

    CitizenComponent* citizen;
    ComponentEntity* pile;
};

// Takes goods out of a storage into the citizen's hands, the amounts reserved when the task was planned. An entry's
// amount below 1 means as much as the citizen's room holds. Without partial a storage holding less than an entry's
// amount fails the task; with partial the entry takes what there is and fails only on nothing. Aborted, the
// reservations of the entries not taken yet are released.
//
// Stored form: the Action block, then one serializer block of version 0: references to the citizen and the storage
// entity, i32 entry count, per entry the good (a resource reference) and i32 amount, bool partial.
class PickupStoredRawMaterial : public Action
{
    REFLECTED_TYPE(PickupStoredRawMaterial);

public:
    static constexpr int32_t BlockVersion = 0;

    // No citizen, no storage, no entries, not partial.
    PickupStoredRawMaterial();
    // With a good, one entry: an amount of 0 or less becomes the citizen's room in units of the good, and the
    // amount is clamped to what the storage has available; that amount is reserved.
    PickupStoredRawMaterial(CitizenComponent* citizen, ComponentEntity* storageEntity, ComponentDescription* good,
                            int32_t amount, bool partial);
    ~PickupStoredRawMaterial() override;

    void Persist(IO::Stream& stream) override;
    ActionResult Start(ActionStack& stack) override;
    void Abort() override;
    // The storage entity or the citizen's entity.
    bool References(const ComponentEntity* entity) const override;
    // True: the entries are reserved.
    bool HoldsReservation() const override;

    // Reserves the amount in the storage (when it holds the good) and adds it to the good's entry, or appends one.
    void AddEntry(ComponentDescription* good, int32_t amount);

    CitizenComponent* citizen;
    ComponentEntity* storageEntity;
    Collection::Array<GoodAmount> entries;
    bool partial;

private:
    StorageComponent* GetStorage() const;
    int32_t taken;  // entries taken by Start so far; their reservations are settled
};

// Puts carried goods into the target's storage: one good (or every carried good), the given amount (-1: all
// carried). A storage without room keeps the goods in the citizen's hands, unless find other is set: then the
// nearest storage with room becomes the target and the citizen walks there first; with none the goods go to the
// ground and the task fails. Without a target everything carried goes to the ground. Start answers running, the
// chain finishing at the next update. Aborted, the citizen puts down everything it carries.
//
// Stored form: the Action block, then one serializer block of version 0: references to the citizen and the target,
// the good (a resource reference), bool find other, i32 amount.
class DropOffRawMaterial : public Action
{
    REFLECTED_TYPE(DropOffRawMaterial);

public:
    static constexpr int32_t BlockVersion = 0;
    static constexpr int32_t EverythingCarried = -1;

    // No citizen, target or good, everything, no search.
    DropOffRawMaterial();
    DropOffRawMaterial(CitizenComponent* citizen, ComponentEntity* target, ComponentDescription* good, int32_t amount,
                       bool findOther);
    ~DropOffRawMaterial() override;

    void Persist(IO::Stream& stream) override;
    ActionResult Start(ActionStack& stack) override;
    void Abort() override;
    // The target or the citizen's entity.
    bool References(const ComponentEntity* entity) const override;

    // Puts everything the citizen carries on the ground near it, a pile per good; goods without a free tile are
    // lost.
    static void DropEverything(CitizenComponent* citizen);
    // Puts the amount of the good on the ground near the citizen and out of its hands.
    static void DropOnGround(CitizenComponent* citizen, ComponentDescription* good, int32_t amount);

    CitizenComponent* citizen;
    ComponentEntity* target;
    Object::ExternalPtr<ComponentDescription> good;
    int32_t amount;
    bool findOther;

private:
    bool Deliver(ActionStack& stack, ComponentDescription* delivered);
};

// Takes goods out of a building's storage for good (a workshop's inputs), counting them as used by the town. With
// reserved, the amounts were reserved when the task was planned and are released as they are taken; a storage
// holding less fails the task. Without, goods promised to others are not touched: too few available fails.
//
// Stored form: the Action block, then one serializer block of version 2: a reference to the entity, (from version
// 1) i32 entry count and per entry the good (a resource reference) and i32 amount (a version 0 block holds one good
// and one i32, read and dropped), (from version 2) bool reserved.
class ConsumeRawMaterial : public Action
{
    REFLECTED_TYPE(ConsumeRawMaterial);

public:
    static constexpr int32_t BlockVersion = 2;
    static constexpr int32_t EntriesVersion = 1;
    static constexpr int32_t ReservedVersion = 2;

    // No entity, no entries, not reserved.
    ConsumeRawMaterial();
    // No entries; the task builder adds them.
    explicit ConsumeRawMaterial(ComponentEntity* entity);
    // One entry of one unit of the good.
    ConsumeRawMaterial(ComponentEntity* entity, ComponentDescription* good, bool reserved);
    ~ConsumeRawMaterial() override;

    void Persist(IO::Stream& stream) override;
    ActionResult Start(ActionStack& stack) override;
    void Abort() override;
    bool References(const ComponentEntity* entity) const override;
    // With reserved.
    bool HoldsReservation() const override;

    // Adds the amount to the good's entry or appends one; reserved in the storage only when reserved is set.
    void AddEntry(ComponentDescription* good, int32_t amount);

    ComponentEntity* entity;
    Collection::Array<GoodAmount> entries;
    bool reserved;

private:
    StorageComponent* GetStorage() const;
};
