/*
 * Reads and writes a table of picking meshes indexed by model set, then variant, and answers
 * lookups in it for PickingComponent::AddMesh. One routine serves both stream directions, resizing
 * the table only when reading.
 */
#include "entity/PickingDescription.h"

#include "entity/PickingComponent.h"
#include "io/Serializer.h"

REFLECTED_TYPE_DEFINE(PickingDescription, Description);

namespace
{
    constexpr int32_t PickingBodyVersion = 0;
    // The fewest stored bytes of a model set: its variant count.
    constexpr uint32_t PickingSetStoredSize = 4;
}

PickingDescription::PickingDescription() : pickOption(false) {}

PickingDescription::~PickingDescription() {}

bool PickingDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, PickingBodyVersion);
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    int32_t sets = pickingMeshes.GetCount();
    // When writing, the count is the table's own; when reading, the stored one replaces it and is
    // checked before the table is resized.
    if (!serializer.SerializeCount(sets, PickingSetStoredSize, sizeof(pickingMeshes[0])))
        return false;
    if (reading)
    {
        pickingMeshes.Clear();
        pickingMeshes.SetCount(sets);
    }
    // The failure test on each round stops at the first bad set instead of reading on.
    for (int32_t set = 0; set < sets && !serializer.HasFailed(); ++set)
        serializer.Serialize(pickingMeshes[set]);
    pickMaterial.Serialize(serializer);
    serializer.Serialize(pickOption);
    return !serializer.HasFailed();
}

Object::External* PickingDescription::Reconstruct()
{
    this->~PickingDescription();
    return new (this) PickingDescription();
}

void PickingDescription::Destruct()
{
    this->~PickingDescription();
}

Object::External* PickingDescription::Construct()
{
    return new (this) PickingDescription();
}

uint32_t PickingDescription::GetComponentType() const
{
    return PickingComponent::TypeId();
}

Object::ExternalPtr<Picking::PickingMesh> PickingDescription::GetMesh(int32_t set, int32_t variant) const
{
    // The set is checked before it indexes the table: with two sets, set 2 returns here without
    // touching pickingMeshes[2].
    if (set < 0 || set >= pickingMeshes.GetCount() || variant < 0 || variant >= pickingMeshes[set].GetCount())
        return Object::ExternalPtr<Picking::PickingMesh>();
    return pickingMeshes[set][variant];
}
