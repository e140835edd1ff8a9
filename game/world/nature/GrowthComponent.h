#pragma once

#include "entity/Component.h"
#include "entity/Description.h"
#include "system/Time.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

class ComponentDescription;
class ComponentEntity;
class GrowthDescription;
class ModelComponent;
class NaturalResourceComponent;

// The life of a plant: its natural resource's amount grows over the description's months (faster or slower with
// the temperature), frost and age kill it, a mature plant seeds new ones on free flat tiles nearby, and a plant that
// dies or leaves the world changes the fertility of its tile, which remembers the plant's kind. The model is scaled
// with the amount, eased towards it frame by frame.
//
// Growth runs in the entity's group ticks; FlagUpdateFrame is on from a tick that leaves the shown scale off its
// target until the scale has settled.
//
// Stored form: the component's record, then one serializer block of version 0: the natural resource and the model
// (persisted-object references), float displayedScale, float deathAmount, the spread timer. References that are not
// components of this entity, and scales or amounts that are not finite, fail the block.
class GrowthComponent : public Component
{
    REFLECTED_TYPE(GrowthComponent);

public:
    // A bit of the word kept as stored games have it; nothing reads it.
    static constexpr uint32_t SpareFlag = 0x40;
    static constexpr uint32_t Flags = FlagInitialize | FlagAddToWorld | FlagRemoveFromWorld | FlagTick | SpareFlag;
    static constexpr int32_t BlockVersion = 0;
    // The death amount of a plant without lifespan.
    static constexpr float NoDeathAmount = -1.0f;
    // With animatedScale, width and depth reach full size over this first part of the amount.
    static constexpr float WidthRampAmount = 0.15f;
    // Each frame the shown scale keeps EaseKeep of itself and takes EaseIn of its target, until it is within
    // SettleDistance of it.
    static constexpr float EaseKeep = 0.99f;
    static constexpr float EaseIn = 0.00999999f;
    static constexpr float SettleDistance = 0.001f;
    // The temperature (degrees Fahrenheit) above which a plant outside its range only stops growing, and how fast
    // one at or below it loses its amount, as a factor of growing.
    static constexpr float FrostTemperature = 32.0f;
    static constexpr float FrostFactor = -10.0f;
    // Game seconds in a month.
    static constexpr float MonthSeconds = 300.0f;
    // Where a seedling may stand: flat ground only, steep by at most this normal, at most this far from height 0.
    static constexpr float SeedlingNormalZ = 0.98f;
    static constexpr float SeedlingHeightRange = 1000.0f;

    // No resource or model, scale 1, death amount 1, timer 0; the word Flags.
    GrowthComponent();
    ~GrowthComponent() override;

    void Persist(IO::Stream& stream) override;
    // The entity's natural resource and model; the death amount drawn from the lifespan (NoDeathAmount without).
    void Initialize() override;
    void AddToWorld() override {}
    // A plant with an amount left changes its tile's fertility by min(amount, 1) x the description's same-kind
    // factor (when the tile remembers this kind) or its fertility factor; the tile then remembers the kind.
    void RemoveFromWorld() override;
    // Growth, frost, spreading and age over the elapsed time.
    void Tick(const System::Time& elapsed) override;
    // Eases the shown scale towards max(minScale, min(amount, 1)); FlagUpdateFrame off once it has settled.
    void UpdateFrame() override;
    // The description read again and the saved scale shown (not eased: a loaded game goes on as the saved one).
    void AfterLoad() override;

    // The amount becomes fraction x the death amount (x 1 for a plant without lifespan), the model's scale follows it
    // at once, the spread timer is drawn anew; FlagUpdateFrame off.
    void SetGrowth(float fraction);
    // A Tick of that fraction of the growing time.
    void AdvanceGrowth(float fraction);
    // The fertility of the plant's tile changed by the factor (TileMap::AdjustFertility).
    void ChangeFertility(float factor);

    const GrowthDescription* GetGrowthDescription() const { return growth; }

    // What the running game decides for growing things: whether it runs the tutorial (nothing spreads, spawns or
    // dies of age then), and its temperature (false without a running environment).
    static bool RunsTutorial();
    static bool GetTemperature(float& temperature);
    // One seeding attempt of a plant of the growth around the parent's tile: the chance of one in spreadChance, a
    // tile up to spreadRadius away on each axis (two draws), which must be on the map and take a seedling; then an
    // entity of the kind placed there with growth 0. The new entity is not yet in the world (null when the attempt
    // failed).
    static ComponentEntity* Seed(const ComponentEntity& parent, const GrowthDescription& seedling,
                                 ComponentDescription* kind);

    NaturalResourceComponent* resource;
    ModelComponent* model;
    System::Time spreadTimer;
    float displayedScale;
    float deathAmount;

private:
    // One attempt to seed a new plant on a tile nearby.
    void TrySpread();
    // The plant dies: its tile's fertility changes by the factor and remembers the kind, nothing is left of it, and
    // it is marked for removal; its growth stops.
    void Die(float fertilityFactor);
    // What the shown scale eases towards: max(minScale, min(amount, 1)); the resource must be there.
    float ScaleTarget() const;
    // The model's scale for a shown amount.
    void ApplyScale(float shown);
    // The tile of the entity's footprint on the running game's map; -1 without either.
    int32_t GetTile() const;

    const GrowthDescription* growth;
};

// The growth of a kind of plant: its lifespan, growing time and temperature range, the fertility factors of its
// tile, how it spreads, and how its model is scaled. Its entities get a GrowthComponent.
//
// Body: one serializer block of version 0: lifespan, lifespanVariation, monthsToGrow (floats);
// temperatureSensitive; idealTemperature, temperatureRange (floats); unusedFlag; sameKindFertility, fertility
// (floats); spreads; i32 spreadRadius, spreadInterval, spreadChance; float spreadMinAmount; i32 maxNeighbours,
// maxSameNeighbours; float minScale; animatedScale. A growth that would never finish a step is refused: a growing
// time not above 0, a temperature range not above 0 on a temperature-sensitive kind, a spread interval or chance not
// above 0 on a spreading kind.
class GrowthDescription : public Description
{
    REFLECTED_TYPE(GrowthDescription);

public:
    static constexpr int32_t FileVersion = 3;
    static constexpr int32_t DefaultMaxNeighbours = 3;

    GrowthDescription();
    ~GrowthDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();
    uint32_t GetComponentType() const override;

    // Whether the values can be run (see the body).
    bool IsValid() const;
    // Whether a plant of this kind may take root at (x, y) of the running game's map: of its eight neighbours on the
    // map, at most maxNeighbours have an occupant and at most maxSameNeighbours a plant of this very growth.
    bool CanSpreadTo(int32_t x, int32_t y) const;
    // Whether a seedling of this kind may take root on the map tile (x, y): flat ground without a blocking entity or
    // an open claim, level enough and within the height range, and CanSpreadTo. The occupant is left to the kind's
    // footprint type: an occupied tile is not flat ground.
    bool CanTakeSeedling(int32_t x, int32_t y) const;
    // The growth factor at the temperature: 1 - q^2 within the range (q the distance from the ideal over the range),
    // else 0 above frost and the frost factor at or below it.
    static float TemperatureFactor(float temperature, float ideal, float range);

    float lifespan;
    float lifespanVariation;
    float monthsToGrow;
    bool temperatureSensitive;
    float idealTemperature;
    float temperatureRange;
    bool unusedFlag;
    float sameKindFertility;
    float fertility;
    bool spreads;
    int32_t spreadChance;
    int32_t spreadRadius;
    int32_t spreadInterval;
    float spreadMinAmount;
    int32_t maxNeighbours;
    int32_t maxSameNeighbours;
    float minScale;
    bool animatedScale;
};
