#pragma once

#include "entity/Component.h"
#include "entity/Description.h"
#include "object/ExternalPtr.h"
#include "system/Time.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

class ComponentDescription;
class ComponentEntity;
class ModelComponent;
class NaturalResourceDescription;
class Profession;

// A tree, a stone, a herb or the like standing on one map tile: how much of it there is (1 = fully grown), its
// animations, and the pile of raw material it leaves when it is taken away. Its entity also has a MapComponent and a
// ModelComponent; a living resource has a GrowthComponent too.
//
// The word's own bits: HeldFlag while a gatherer has claimed the resource (growth then stops its death rules),
// MarkedFlag once it is to be removed. FlagUpdate is on only while an animation plays.
//
// Stored form: the component's record, then one serializer block of version 0: float amount, bool useSecondYield,
// bool dropsMaterial. A read amount that is not finite fails the block.
class NaturalResourceComponent : public Component
{
    REFLECTED_TYPE(NaturalResourceComponent);

public:
    static constexpr uint32_t HeldFlag = 0x100000;
    static constexpr uint32_t MarkedFlag = 0x200000;
    static constexpr int32_t BlockVersion = 0;
    // The animation a resource marked for removal plays (its fall).
    static constexpr int32_t RemovalAnimation = 2;

    // Amount 1, the better yield not earned, drops material; the word FlagInitialize.
    NaturalResourceComponent();
    ~NaturalResourceComponent() override;

    void Persist(IO::Stream& stream) override;
    // While the model's instance animates, nothing; then FlagUpdate off and, when marked, Remove.
    void Update(const System::Time& step) override;

    // Puts the resource on the tile of the running game's map: the ground at the tile's centre moved by up to the
    // scatter radius on x and on y, then a yaw of up to 180 degrees either way, three draws of the game's generator
    // in this order; the MapComponent's 1 x 1 rectangle there and the model at that point turned by the yaw. True.
    bool PlaceOnTile(int32_t tile);
    // An animated resource plays the animation of its model and keeps FlagUpdate on until it ends; one that is not
    // animated but marked is removed at once.
    void Animate(int32_t animation);
    // MarkedFlag on, then Animate(RemovalAnimation).
    void MarkForRemoval();
    // Destroys the entity; with dropsMaterial and a drop template, a pile of int(count x min(amount, 1)) units (the
    // template good's yield, its educated yield with useSecondYield) is left on the tile unless that is 0 or less:
    // its work takes the priority of the first work registered at the tile, the town counts it as produced by the
    // remover (countProduced), and a remover with automatic pickup remembers its pickup work when countProduced.
    void Remove(ComponentEntity* remover, bool countProduced);

    bool IsHeld() const { return (GetFlags() & HeldFlag) != 0; }
    bool IsMarkedForRemoval() const { return (GetFlags() & MarkedFlag) != 0; }

    // The component's description when it is a NaturalResourceDescription, else null.
    NaturalResourceDescription* GetResourceDescription() const;

    float amount;
    bool useSecondYield;
    bool dropsMaterial;
};

// The kind of a natural resource: the pile it leaves, how the map generator scatters it, whether it is animated,
// and what its gathering takes. Its entities get a NaturalResourceComponent.
//
// Body: one serializer block of version 0: dropTemplate; noisePersistence, noiseOctaves, noiseScale,
// noiseThreshold, density (floats); noiseModelSets; modelNoisePersistence, modelNoiseOctaves, modelNoiseScale,
// modelNoiseThreshold (floats); i32 randomModelSetChance; minHeight, maxHeight, minFlatness (floats); animated;
// gatherTime, fellTime; u32 gatherKind; requiredProfession; float scatterRadius. References of another class are
// dropped.
class NaturalResourceDescription : public Description
{
    REFLECTED_TYPE(NaturalResourceDescription);

public:
    static constexpr int32_t FileVersion = 4;
    // The gathering animation kind that selects the default work animation.
    static constexpr int32_t DefaultGatherKind = 11;

    NaturalResourceDescription();
    ~NaturalResourceDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();
    uint32_t GetComponentType() const override;

    Object::ExternalPtr<ComponentDescription> dropTemplate;
    float noisePersistence;
    float noiseOctaves;
    float noiseScale;
    float noiseThreshold;
    float density;
    float minHeight;
    float maxHeight;
    float minFlatness;
    bool noiseModelSets;
    float modelNoisePersistence;
    float modelNoiseOctaves;
    float modelNoiseScale;
    float modelNoiseThreshold;
    int32_t randomModelSetChance;
    float scatterRadius;
    bool animated;
    System::Time gatherTime;
    System::Time fellTime;
    Object::ExternalPtr<Profession> requiredProfession;
    int32_t gatherKind;
};
