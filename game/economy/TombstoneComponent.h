#pragma once

#include "entity/Component.h"
#include "entity/Description.h"
#include "object/InPlaceResource.h"
#include "system/Time.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

class TombstoneDescription;

// A tombstone on a cemetery's plot: an entity of its own that stands for its lifetime, drawn as it is made, and then
// destroys itself, which frees the plot. It outlives its cemetery.
//
// Stored form: the component's record, then one serializer block of version 1: the time left. A loaded time of 0 or
// less removes the tombstone at its next tick.
class TombstoneComponent : public Component
{
    REFLECTED_TYPE(TombstoneComponent);

public:
    static constexpr uint32_t Flags = FlagInitialize | FlagTick;
    static constexpr int32_t BlockVersion = 1;
    static constexpr float MonthSeconds = 300.0f;

    // No time left; the word Flags.
    TombstoneComponent();
    ~TombstoneComponent() override;

    void Persist(IO::Stream& stream) override;
    // The lifetime: (base + random x RandFloat of the game's generator) months.
    void Initialize() override;
    // The time left shortened; at 0 or less the tombstone's entity is destroyed.
    void Tick(const System::Time& elapsed) override;

    // The footprint becomes the tile (1 x 1) at the rotation (raised by 360 until not negative); the model stands on
    // the ground at the tile's centre, turned by the rotation.
    void Place(int32_t tile, int32_t rotation);

    TombstoneDescription* GetTombstoneDescription() const;

    System::Time timeLeft;
};

// How long a kind's tombstones stand, in months: the base and the random part added to it. Its entities get a
// TombstoneComponent.
//
// Body: one serializer block of version 0: float lifetimeBase, float lifetimeRandom. Values that are no finite
// number are refused.
class TombstoneDescription : public Object::InPlaceResource<TombstoneDescription, Description>
{
    REFLECTED_TYPE(TombstoneDescription);

public:
    static constexpr int32_t FileVersion = 1;
    static constexpr int32_t BlockVersion = 0;

    // 360 months and up to 24 more.
    TombstoneDescription();
    ~TombstoneDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    uint32_t GetComponentType() const override;

    float lifetimeBase;
    float lifetimeRandom;
};
