#pragma once

#include "collection/Array.h"
#include "entity/Component.h"
#include "entity/Description.h"
#include "object/ExternalPtr.h"
#include "system/Time.h"

#include <cstdint>

namespace IO
{
    class Serializer;
    class Stream;
}

class ComponentDescription;
class GrowthDescription;
class SpawnDescription;

// A kind of growing resource a spawner seeds around itself while its own amount lies in [minAmount, maxAmount].
struct SpawnEntry
{
    // The fewest stored bytes of an entry: an absent template and two floats.
    static constexpr uint32_t StoredSize = 9;

    Object::ExternalPtr<ComponentDescription> kind;
    float minAmount = 0.0f;
    float maxAmount = 0.0f;

    // The template's reference, minAmount, maxAmount.
    void Serialize(IO::Serializer& serializer);
    // The growth of the template; null without a template or without a growth.
    const GrowthDescription* GetGrowth() const;
};

// Lets a natural resource seed other kinds of growing resources around itself while its amount lies in an entry's
// range (undergrowth around trees of some age): one attempt per growing time of the entry's kind.
//
// Stored form: the component's record, then one serializer block of version 0: the timers as an i32 count and each
// timer. A read spawner whose description has another number of entries keeps as many timers as it has entries (new
// ones at 0).
class SpawnComponent : public Component
{
    REFLECTED_TYPE(SpawnComponent);

public:
    static constexpr uint32_t Flags = FlagInitialize | FlagTick;
    static constexpr int32_t BlockVersion = 0;

    // No timers; the word Flags.
    SpawnComponent();
    ~SpawnComponent() override;

    void Persist(IO::Stream& stream) override;
    // A timer per entry of the description.
    void Initialize() override;
    // The timers of the entries whose range holds the amount run; each whole growing time of an entry's kind gives
    // one attempt.
    void Tick(const System::Time& elapsed) override;

    // One attempt for the entry: a plant of its kind seeded around this entity (GrowthComponent::Seed) and put into
    // the world in this entity's update group; with randomGrowth it starts at a random growth.
    void SpawnOne(int32_t entry, bool randomGrowth);
    // The map generator's first batch: for each entry whose range holds the amount, int(amount / lifespan) + 1
    // attempts with random growth (one for a kind without lifespan).
    void SpawnInitial();

    // The component's description when it is a SpawnDescription, else null.
    SpawnDescription* GetSpawnDescription() const;

    Collection::Array<System::Time> timers;

private:
    // The entity's natural resource amount; false without a natural resource.
    bool GetAmount(float& amount) const;
    // The timers resized to the description's entries.
    void MatchEntries();
};

// The kinds a spawner seeds, each with the range of the spawner's amount in which it does. Its entities get a
// SpawnComponent.
//
// Body: one serializer block of version 0: the entries as an i32 count and their records. References of another
// class are dropped; a template without a growth is refused.
class SpawnDescription : public Description
{
    REFLECTED_TYPE(SpawnDescription);

public:
    static constexpr int32_t FileVersion = 2;

    SpawnDescription();
    ~SpawnDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();
    uint32_t GetComponentType() const override;

    // Whether every entry's template, when there is one, has a growth.
    bool IsValid() const;

    Collection::Array<SpawnEntry> entries;
};
