/*
 * Holds the loadable description of an entity kind's visible model and answers lookups by set
 * index and mesh variant. Serialize runs the same statements for reading and writing, so their
 * order is the stored layout. GetMesh and IsValidChoice both go through GetModelSet, which is
 * where a set index is checked.
 */
#include "entity/ModelDescription.h"

#include "entity/ModelComponent.h"
#include "io/Serializer.h"

REFLECTED_TYPE_DEFINE(ModelDescription, Description);

namespace
{
    constexpr int32_t ModelDescriptionBodyVersion = 0;
}

void ModelSet::Serialize(IO::Serializer& serializer)
{
    animationGroup.Serialize(serializer);
    serializer.Serialize(meshes);
}

ModelDescription::ModelDescription() : defaultModelSet(0), defaultMeshVariant(0), randomModelSet(false) {}

ModelDescription::~ModelDescription() {}

bool ModelDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, ModelDescriptionBodyVersion);
    // Only a read empties the sets; a write needs them as they are.
    if (serializer.GetDirection() == IO::Stream::DirectionRead)
        modelSets.Clear();
    serializer.Serialize(modelSets);
    serializer.Serialize(defaultModelSet);
    serializer.Serialize(defaultMeshVariant);
    serializer.Serialize(randomModelSet);
    return !serializer.HasFailed();
}

Object::External* ModelDescription::Reconstruct()
{
    // The object is rebuilt at the same address, with every field back at its constructor value.
    this->~ModelDescription();
    return new (this) ModelDescription();
}

void ModelDescription::Destruct()
{
    this->~ModelDescription();
}

Object::External* ModelDescription::Construct()
{
    return new (this) ModelDescription();
}

uint32_t ModelDescription::GetComponentType() const
{
    return ModelComponent::TypeId();
}

const ModelSet* ModelDescription::GetModelSet(int32_t set) const
{
    return set >= 0 && set < modelSets.GetCount() ? &modelSets[set] : nullptr;
}

Object::ExternalPtr<Graphics::GraphicsMesh> ModelDescription::GetMesh(int32_t set, int32_t variant) const
{
    const ModelSet* found = GetModelSet(set);
    // With three meshes, variant 2 gives the last one and variant 3 gives null.
    if (found == nullptr || variant < 0 || variant >= found->meshes.GetCount())
        return Object::ExternalPtr<Graphics::GraphicsMesh>();
    return found->meshes[variant];
}

bool ModelDescription::IsValidChoice(int32_t set, int32_t variant) const
{
    // This test comes before the set lookup, so variant -1 is valid even with a set index that
    // does not exist.
    if (variant < 0)
        return true;
    const ModelSet* found = GetModelSet(set);
    return found != nullptr && variant < found->meshes.GetCount();
}
