#pragma once

#include "collection/Array.h"
#include "entity/Description.h"
#include "graphics/AnimationGroup.h"
#include "graphics/GraphicsMesh.h"
#include "object/ExternalPtr.h"

#include <cstdint>

namespace IO
{
    class Serializer;
}

// One alternative model of an entity kind: the animations its meshes play and its mesh variants, indexed by
// variant number (construction stages, growth stages, alternative looks).
struct ModelSet
{
    // The fewest stored bytes of a set: an absent animation group and a mesh count.
    static constexpr uint32_t StoredSize = 5;

    Object::ExternalPtr<Graphics::AnimationGroup> animationGroup;
    Collection::Array<Object::ExternalPtr<Graphics::GraphicsMesh>> meshes;

    // The animation group's reference, then the meshes as an i32 count and a reference each (the array sized to the
    // count before its references are read).
    void Serialize(IO::Serializer& serializer);
};

// The visible model of an entity kind: its model sets, the set and mesh variant a new entity starts with (a negative
// variant shows no mesh), and whether the set is drawn at random instead. Its entities get a ModelComponent.
//
// Body: one serializer block of version 0: the sets as an i32 count and their records, i32 default set, i32 default
// variant, bool random set.
class ModelDescription : public Description
{
    REFLECTED_TYPE(ModelDescription);

public:
    static constexpr int32_t FileVersion = 1;

    // No sets; set 0, variant 0, not random.
    ModelDescription();
    ~ModelDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();
    uint32_t GetComponentType() const override;

    // The set at the index, null outside the sets.
    const ModelSet* GetModelSet(int32_t set) const;
    // The mesh of the variant in the set; null outside the sets or the set's variants.
    Object::ExternalPtr<Graphics::GraphicsMesh> GetMesh(int32_t set, int32_t variant) const;
    // Whether a component may show the set and the variant: a negative variant always (no mesh), a non-negative one
    // only inside the set's variants of a set that exists.
    bool IsValidChoice(int32_t set, int32_t variant) const;

    Collection::Array<ModelSet> modelSets;
    int32_t defaultModelSet;
    int32_t defaultMeshVariant;
    bool randomModelSet;
};
