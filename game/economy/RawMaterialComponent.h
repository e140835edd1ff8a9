#pragma once

#include "entity/Component.h"
#include "entity/Description.h"
#include "object/ExternalPtr.h"
#include "system/String.h"
#include "system/Time.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace UI
{
    class SpriteSheet;
    class StringTable;
}

class ComponentDescription;
class EntityManager;
class Profession;
class RawMaterialDescription;

// A pile of a good lying in the world: how many units it holds and how long it has lain. Made, the town learns the
// good; in the world it publishes a Pickup work under its good's job category, keeping the priority its
// WorkComponent remembers, so that laborers carry it to a storage; after a year nobody collected it, it goes.
//
// Stored form: the component's record, then one serializer block of version 2: i32 amount, the age, then (from
// version 2) the profession (a resource reference). A negative amount fails the read.
class RawMaterialComponent : public Component
{
    REFLECTED_TYPE(RawMaterialComponent);

public:
    static constexpr int32_t BlockVersion = 2;
    static constexpr int32_t ProfessionVersion = 2;
    static constexpr uint32_t Flags = FlagInitialize | FlagTick | FlagAddToWorld;
    // How long a pile lies before it goes: one year of game time, in seconds.
    static constexpr float LifeSeconds = 3600.0f;

    // Amount 0, no profession, age 0.
    RawMaterialComponent();
    ~RawMaterialComponent() override;

    void Persist(IO::Stream& stream) override;
    // amount = the description's yield; the running game's town learns the good (the entity's kind).
    void Initialize() override;
    // Registers the pile's Pickup through its WorkComponent (none without one).
    void AddToWorld() override;
    // Ages the pile; once it has lain longer than LifeSeconds its entity is destroyed.
    void Tick(const System::Time& elapsed) override;
    // A new pile of the good (its entity kind) with the amount on the tile, turned by a random number of quarter
    // turns (0 to 2), without a profession, added to the manager's world in the kind's update group. Null when the
    // kind has no RawMaterialComponent or there is no manager.
    static ComponentEntity* LayPile(ComponentDescription* kind, int32_t tile, int32_t amount, EntityManager* manager);
    // The description of the pile's good, null when the component has none.
    const RawMaterialDescription* GetMaterial() const;

    // Puts the pile on the tile of the running game's map: the MapComponent's 1 x 1 rectangle there, its rotation
    // the yaw truncated (raised by 360 until it is not negative), and the model at the ground of the tile's centre
    // turned by the yaw (degrees).
    void PlaceOnTile(int32_t tile, float yaw);

    int32_t amount;
    Object::ExternalPtr<Profession> profession;
    System::Time age;
};

// A good of the town, described by the entity kind of its pile: its texts, how many units a work step yields, the
// storage it takes and its flag bits. Its piles get a RawMaterialComponent.
//
// Body: one serializer block of version 0: icon and string table (resource references), name key, second key,
// i32 yield, educatedYield, storageSize, spare, u32 flags, float carryScale, i32 useCount, bool favourite. Values
// that are not valid are neither written nor read (Serialize fails).
class RawMaterialDescription : public Description
{
    REFLECTED_TYPE(RawMaterialDescription);

public:
    static constexpr int32_t FileVersion = 8;
    // The raw-material description of a good's kind; null for no kind or a kind without one.
    static const RawMaterialDescription* Of(const ComponentDescription* good);

    // The flag bits of goods. A good may carry several; the tests below take them in a fixed order.
    static constexpr uint32_t FoodGroup1 = 0x1;
    static constexpr uint32_t FoodGroup2 = 0x2;
    static constexpr uint32_t FoodGroup3 = 0x4;
    static constexpr uint32_t FoodGroup4 = 0x10;
    static constexpr uint32_t FlagFood = 0x20;
    static constexpr uint32_t FlagFuel = 0x40;
    static constexpr uint32_t FlagFirewood = 0x80;
    static constexpr uint32_t FlagCoal = 0x100;
    static constexpr uint32_t FlagTools = 0x200;
    static constexpr uint32_t FlagWood = 0x400;
    static constexpr uint32_t FlagStone = 0x800;
    static constexpr uint32_t FlagIron = 0x1000;
    static constexpr uint32_t FlagHerbs = 0x2000;
    static constexpr uint32_t FlagClothes = 0x4000;
    // Clothes that keep their wearer warm.
    static constexpr uint32_t FlagWarmClothing = 0x8000;
    static constexpr uint32_t FlagTextile = 0x10000;
    static constexpr uint32_t FlagAlcohol = 0x20000;
    // The job-category mask of a good with none of the carried kinds: no category.
    static constexpr uint32_t NoCategoryMask = 0x1;
    // GetBuildingMaterialFlag of a good that is no building material.
    static constexpr uint32_t NoBuildingMaterial = 1;

    // Whether the values can be used: a storage size of at least 1 and no negative yield or use count.
    bool IsValid() const;
    // The job-category mask of the good's pickup work, by the first of its flags in the order food, fuel, wood,
    // iron, stone, herbs, textile, tools, clothes; NoCategoryMask for none.
    uint32_t GetWorkCategoryMask() const;
    // FlagWood, FlagIron or FlagStone, the first the good has in that order; else NoBuildingMaterial.
    uint32_t GetBuildingMaterialFlag() const;

    // No texts, yields 1, storage size 1, no flags, carried at 0.33, no uses, not a favourite.
    RawMaterialDescription();
    ~RawMaterialDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();
    uint32_t GetComponentType() const override;

    Object::ExternalPtr<UI::SpriteSheet> icon;
    Object::ExternalPtr<UI::StringTable> stringTable;
    System::String nameKey;
    System::String secondKey;
    // Units a work step yields for a worker who is not educated (also a new pile's amount), and for one who is.
    int32_t yield;
    int32_t educatedYield;
    int32_t storageSize;
    int32_t spare;
    uint32_t flags;
    float carryScale;
    int32_t useCount;
    bool favourite;
};
