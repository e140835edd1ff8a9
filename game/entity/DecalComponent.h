#pragma once

#include "collection/Array.h"
#include "entity/Component.h"
#include "entity/Description.h"
#include "graphics/MaterialInstance.h"
#include "object/ExternalPtr.h"

#include <cstdint>

namespace IO
{
    class Serializer;
    class Stream;
}

class DecalDescription;

// The part of a decal material's texture one model set shows: a rectangle of texture coordinates.
struct DecalMapping
{
    static constexpr uint32_t StoredSize = 4 * 4;

    float uMin = 0.0f;
    float vMin = 0.0f;
    float uMax = 1.0f;
    float vMax = 1.0f;

    // uMin, vMin, uMax, vMax.
    void Serialize(IO::Serializer& serializer);
};

// Ground painted under an entity's footprint: a terrain decal over the MapComponent's rectangle, turned with it, of
// the material chosen by index from the description's list and the texture part of the model's current set. Its
// opacity starts at the description's and becomes full once the ground under the site has been cleared (entity
// event 1); the decal follows the ground when the heights under the footprint are rewritten (entity event 5).
//
// The terrain does not save decals: a restored component adds its decal again in AfterLoad.
//
// Stored form: the component's record, then one serializer block of version 1: float opacity, i32 material index.
// A block of version 0 holds the opacity alone (material 0). An opacity that is not finite fails the block.
class DecalComponent : public Component
{
    REFLECTED_TYPE(DecalComponent);

public:
    static constexpr uint32_t Flags = FlagInitialize | FlagCarried | FlagAddToWorld | FlagRemoveFromWorld;
    static constexpr int32_t BlockVersion = 1;
    static constexpr int32_t MaterialVersion = 1;
    static constexpr int32_t NoDecal = -1;
    // The entity events the decal answers: the site cleared, the ground under the footprint rewritten.
    static constexpr int32_t GroundClearedEvent = 1;
    static constexpr int32_t HeightsChangedEvent = 5;
    static constexpr float FullOpacity = 1.0f;

    // Material 0, no decal, full opacity; the word Flags.
    DecalComponent();
    ~DecalComponent() override;

    void Persist(IO::Stream& stream) override;
    // The description's initial opacity.
    void Initialize() override;
    // The decal over the footprint (see the class); none without a placed footprint, a terrain or the material.
    void AddToWorld() override;
    // The decal taken off the terrain.
    void RemoveFromWorld() override;
    // The decal again from the loaded values.
    void AfterLoad() override;
    // GroundClearedEvent: a decal not at full opacity is made again at full. HeightsChangedEvent: a decal is made
    // again over the new heights. Without a decal, and for other events, nothing changes.
    void OnEntityEvent(int32_t event) override;

    // Nothing for the same opacity or without a decal; otherwise the decal is made again with the new opacity.
    void SetOpacity(float newOpacity);
    // Nothing for the same index; otherwise the index changes and a decal is made again with its material.
    void SetMaterial(int32_t index);

    // The alpha byte of the opacity: truncated opacity x 255, within 0 to 255.
    static uint8_t AlphaOf(float opacity);

    // The component's description when it is a DecalDescription, else null.
    DecalDescription* GetDecalDescription() const;
    bool HasDecal() const { return decalSlot != NoDecal; }

    int32_t materialIndex;
    int32_t decalSlot;
    float opacity;

private:
    // RemoveFromWorld, then AddToWorld.
    void Rebuild();
};

// The ground an entity kind paints under its footprint: the selectable materials, the texture part shown for each
// model set, the texture's scale, the opacity a new entity starts with, and how the terrain lays it (per tile with
// edge pieces, on top of the other decals). Its entities get a DecalComponent.
//
// Body: one serializer block of version 0: float initialOpacity, the materials (i32 count and references kept only
// when they name material instances), float mappingScale, the mappings (i32 count, four floats each), bool autotile,
// bool topLayer. An initial opacity, scale or mapping that is not finite is refused.
class DecalDescription : public Description
{
    REFLECTED_TYPE(DecalDescription);

public:
    static constexpr int32_t FileVersion = 4;

    // Full opacity, no materials, no mappings, scale 1, stretched, not on top.
    DecalDescription();
    ~DecalDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();
    uint32_t GetComponentType() const override;

    // What a stored description must hold (see the body).
    bool IsValid() const;
    // The mapping of the model set, the whole texture for a set without one.
    DecalMapping GetMapping(int32_t modelSet) const;
    // The material of the index, null outside the list.
    Object::ExternalPtr<Graphics::MaterialInstance> GetMaterial(int32_t index) const;

    float initialOpacity;
    bool autotile;
    bool topLayer;
    Collection::Array<Object::ExternalPtr<Graphics::MaterialInstance>> materials;
    Collection::Array<DecalMapping> mappings;
    float mappingScale;
};
