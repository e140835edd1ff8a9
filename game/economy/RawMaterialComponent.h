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

class Profession;

// A pile of a good lying in the world: how many units it holds. So far a pile is made, placed on its tile and
// counted: its pickup work, its ageing and the town's list of goods come with the storage of goods.
//
// Stored form: the component's record, then one serializer block of version 2: i32 amount, the age, then (from
// version 2) the profession (a resource reference).
class RawMaterialComponent : public Component
{
    REFLECTED_TYPE(RawMaterialComponent);

public:
    static constexpr int32_t BlockVersion = 2;
    static constexpr int32_t ProfessionVersion = 2;

    // Amount 0, no profession, age 0; the word FlagInitialize.
    RawMaterialComponent();
    ~RawMaterialComponent() override;

    void Persist(IO::Stream& stream) override;
    // amount = the description's yield.
    void Initialize() override;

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
// i32 yield, educatedYield, storageSize, spare, u32 flags, float carryScale, i32 useCount, bool favourite.
class RawMaterialDescription : public Description
{
    REFLECTED_TYPE(RawMaterialDescription);

public:
    static constexpr int32_t FileVersion = 8;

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
