/*
 * Takes a pile of goods from being laid on a tile to being collected or expiring, and reads and
 * sorts the description of the good. LayPile builds the entity, has PlaceOnTile set its footprint
 * and model, fills in the amount and only then hands it to the manager. AddToWorld offers the pile
 * as a Pickup under the mask that the description derives from its flags, while Tick adds up its
 * age until the manager is told to destroy it. The description checks its values before writing
 * and after reading, so one that was read successfully has a storage size of at least 1.
 */
#include "economy/RawMaterialComponent.h"

#include "application/Profession.h"
#include "economy/Pickup.h"
#include "economy/TownManager.h"
#include "economy/WorkComponent.h"
#include "entity/EntityManager.h"
#include "entity/ComponentEntity.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "entity/RunningGame.h"
#include "io/Serializer.h"
#include "system/Random.h"
#include "ui/SpriteSheet.h"
#include "ui/StringTable.h"
#include "world/terrain/Terrain.h"
#include "world/tilemap/TileMap.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(RawMaterialComponent, Component);
REFLECTED_TYPE_DEFINE(RawMaterialDescription, Description);

namespace
{
    constexpr int32_t RawMaterialDescriptionBodyVersion = 0;
    constexpr float RawMaterialCarryScale = 0.33f;
    constexpr int32_t FullTurnDegrees = 360;
    constexpr int32_t PileQuarterTurns = 2;
    constexpr float QuarterTurnDegrees = 90.0f;

    // The job-category mask of each flag, in the order the flags are tested.
    struct CategoryOfFlag
    {
        uint32_t flag;
        uint32_t mask;
    };
    // The position of a row is its priority, since the search stops at the first match; moving a
    // row changes the category of goods that carry several flags. The masks are numbered
    // independently of the flag bits. Flags without a row, such as FlagCoal or FlagAlcohol, do not
    // affect the category.
    constexpr CategoryOfFlag CategoriesByFlag[] = {
        {RawMaterialDescription::FlagFood, 0x2},    {RawMaterialDescription::FlagFuel, 0x4},
        {RawMaterialDescription::FlagWood, 0x10},   {RawMaterialDescription::FlagIron, 0x40},
        {RawMaterialDescription::FlagStone, 0x20},  {RawMaterialDescription::FlagHerbs, 0x100},
        {RawMaterialDescription::FlagTextile, 0x200}, {RawMaterialDescription::FlagTools, 0x8},
        {RawMaterialDescription::FlagClothes, 0x80},
    };
    constexpr uint32_t BuildingMaterialFlags[] = {RawMaterialDescription::FlagWood, RawMaterialDescription::FlagIron,
                                                  RawMaterialDescription::FlagStone};
}

RawMaterialComponent::RawMaterialComponent() : amount(0)
{
    ChangeFlags(Flags, 0);
}

RawMaterialComponent::~RawMaterialComponent() {}

const RawMaterialDescription* RawMaterialComponent::GetMaterial() const
{
    return Object::ExternalPtr<RawMaterialDescription>::Cast(description);
}

// Overwrites the amount, so a different amount has to be set after this has run. Without a
// description the amount stays as it was.
void RawMaterialComponent::Initialize()
{
    if (const RawMaterialDescription* good = GetMaterial())
        amount = good->yield;
    TownManager* town = RunningGame::GetTownManager();
    if (town != nullptr && entity != nullptr)
        town->AddRawMaterialTemplate(entity->componentDescription.Get());
}

void RawMaterialComponent::AddToWorld()
{
    WorkComponent* work = entity != nullptr ? entity->GetComponent<WorkComponent>() : nullptr;
    const RawMaterialDescription* good = GetMaterial();
    // Tested before the Pickup is allocated, so that none is made when there is no component or
    // manager to take it.
    if (work == nullptr || RunningGame::GetWorkManager() == nullptr)
        return;
    // A pile without a description gets the same mask as a good whose flags match no category.
    const uint32_t mask = good != nullptr ? good->GetWorkCategoryMask() : RawMaterialDescription::NoCategoryMask;
    work->SetWork(static_cast<int32_t>(mask), true, new Pickup(entity, nullptr));
}

ComponentEntity* RawMaterialComponent::LayPile(ComponentDescription* kind, int32_t tile, int32_t amount,
                                               EntityManager* manager)
{
    if (kind == nullptr || manager == nullptr)
        return nullptr;
    ComponentEntity* pile = new ComponentEntity(kind);
    RawMaterialComponent* material = pile->GetComponent<RawMaterialComponent>();
    // Whether the kind makes piles shows only once its entity is built. The manager does not know
    // the entity yet, so it is deleted directly here.
    if (material == nullptr)
    {
        delete pile;
        return nullptr;
    }
    System::Random* random = RunningGame::GetRandom();
    // The draw gives 0, 1 or 2, so the pile faces 0, 90 or 180 degrees; without a random source it
    // faces 0.
    const int32_t quarters = random != nullptr ? random->RandTol(PileQuarterTurns) : 0;
    // Position, amount and profession are set before AddEntity, so the pile enters the world
    // complete.
    material->PlaceOnTile(tile, static_cast<float>(quarters) * QuarterTurnDegrees);
    material->amount = amount;
    material->profession = nullptr;
    manager->AddEntity(pile, kind->updateGroup);
    // The manager destroys the pile once it expires, so a caller must not count on this pointer
    // for longer than the pile lies.
    return pile;
}

void RawMaterialComponent::Tick(const System::Time& elapsed)
{
    age += elapsed;
    // The comparison is strict: at exactly 3600 seconds the pile still lies, and an age of 3599.9
    // plus a tick of 0.2 ends it. Destroying the entity is the last step, so no member is touched
    // after it.
    if (age > System::Time(LifeSeconds) && entity != nullptr && entity->manager != nullptr)
        entity->manager->DestroyEntity(entity);
}

// Footprint and model are placed independently, so an entity that has just one of them still gets
// that one placed.
void RawMaterialComponent::PlaceOnTile(int32_t tile, float yaw)
{
    const TileMap* map = RunningGame::GetTileMap();
    if (map == nullptr || entity == nullptr)
        return;
    const int32_t size = map->GetSize();
    if (MapComponent* footprint = entity->GetComponent<MapComponent>())
    {
        // The footprint takes whole degrees that are not negative: -90 becomes 270, and -450
        // becomes -90 and then 270. Angles of 360 and more are not reduced. The model below gets
        // the yaw unchanged.
        int32_t rotation = Terrain::Truncate(yaw);
        while (rotation < 0)
            rotation += FullTurnDegrees;
        // Tiles are numbered row by row: on a map of size 100, tile 205 is column 5 of row 2.
        footprint->SetRect(tile % size, tile / size, 1, 1, rotation);
    }
    if (ModelComponent* model = entity->GetComponent<ModelComponent>())
        model->SetTransform(map->GetTileGroundPosition(tile, false, nullptr), yaw);
}

// The same calls read and write, so their order is the stored format. Data older than
// ProfessionVersion has no profession, and the member then keeps its value. The closing check runs
// in both directions, so writing a negative amount fails too.
void RawMaterialComponent::Persist(IO::Stream& stream)
{
    Component::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    serializer.Serialize(amount);
    age.Serialize(serializer);
    if (serializer.GetVersion() >= ProfessionVersion)
        profession.Serialize(serializer);
    // No pile holds a negative amount or has lain a negative time.
    if (amount < 0 || age < System::Time())
        serializer.SetFailed();
}

const RawMaterialDescription* RawMaterialDescription::Of(const ComponentDescription* good)
{
    return good != nullptr ? good->GetDescription<RawMaterialDescription>() : nullptr;
}

// These defaults pass IsValid, so a new description can be written as it is.
RawMaterialDescription::RawMaterialDescription()
    : yield(1),
      educatedYield(1),
      storageSize(1),
      spare(0),
      flags(0),
      carryScale(RawMaterialCarryScale),
      useCount(0),
      favourite(false)
{
}

RawMaterialDescription::~RawMaterialDescription() {}

// A storage size of 0 would let a storage take endless units, because its used capacity is the
// amount times this size. The spare value, the flags and the carry scale are not checked.
bool RawMaterialDescription::IsValid() const
{
    return storageSize >= 1 && yield >= 0 && educatedYield >= 0 && useCount >= 0;
}

// A good with FlagFood and FlagHerbs (0x2020) gets 0x2, because the food row comes first; the
// herbs mask 0x100 is not added to it.
uint32_t RawMaterialDescription::GetWorkCategoryMask() const
{
    for (const CategoryOfFlag& entry : CategoriesByFlag)
    {
        if ((flags & entry.flag) != 0)
            return entry.mask;
    }
    return NoCategoryMask;
}

// A good with iron and stone (0x1800) gives 0x1000. NoBuildingMaterial has the same value as the
// bit FoodGroup1, so compare the result with that constant instead of testing it against a good's
// flags.
uint32_t RawMaterialDescription::GetBuildingMaterialFlag() const
{
    for (uint32_t flag : BuildingMaterialFlags)
    {
        if ((flags & flag) != 0)
            return flag;
    }
    return NoBuildingMaterial;
}

bool RawMaterialDescription::Serialize(IO::Stream& stream)
{
    const bool reading = stream.GetDirection() == IO::Stream::DirectionRead;
    // Refused before the serializer is opened, so this method puts nothing of an invalid
    // description into the stream.
    if (!reading && !IsValid())
        return false;
    IO::Serializer serializer(stream, RawMaterialDescriptionBodyVersion);
    icon.Serialize(serializer);
    stringTable.Serialize(serializer);
    serializer.Serialize(nameKey);
    serializer.Serialize(secondKey);
    serializer.Serialize(yield);
    serializer.Serialize(educatedYield);
    serializer.Serialize(storageSize);
    serializer.Serialize(spare);
    serializer.Serialize(flags);
    serializer.Serialize(carryScale);
    serializer.Serialize(useCount);
    serializer.Serialize(favourite);
    // The members already hold the values read when this check fails, so a failed description must
    // not be used.
    if (reading && !IsValid())
        serializer.SetFailed();
    return !serializer.HasFailed();
}

// The object is rebuilt at its own address with default values, so pointers to it keep their
// target while its texts and references are released.
Object::External* RawMaterialDescription::Reconstruct()
{
    this->~RawMaterialDescription();
    return new (this) RawMaterialDescription();
}

void RawMaterialDescription::Destruct()
{
    this->~RawMaterialDescription();
}

// Runs the constructor on this memory without destroying anything first, so it belongs after
// Destruct or on memory that holds no live object.
Object::External* RawMaterialDescription::Construct()
{
    return new (this) RawMaterialDescription();
}

uint32_t RawMaterialDescription::GetComponentType() const
{
    return RawMaterialComponent::TypeId();
}
