#pragma once

#include "collection/Array.h"
#include "entity/Description.h"
#include "graphics/MaterialInstance.h"
#include "object/ExternalPtr.h"
#include "picking/PickingMesh.h"

#include <cstdint>

// How the entities of a kind are picked with the mouse: per model set of their ModelDescription, a picking mesh per
// mesh variant (entry v of entry s belongs to set s and variant v). Its entities get a PickingComponent. The pick
// material and option are carried for their readers; the component does not use them.
//
// Body: one serializer block of version 0: the sets as an i32 count, each an i32 variant count and a picking-mesh
// reference per variant (a reference to anything but a picking mesh reads as none), then the pick material's
// reference and bool pickOption. Counts that the bytes left cannot hold fail the read before anything is sized.
class PickingDescription : public Description
{
    REFLECTED_TYPE(PickingDescription);

public:
    static constexpr int32_t FileVersion = 4;

    // No sets, no material, option off.
    PickingDescription();
    ~PickingDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();
    uint32_t GetComponentType() const override;

    // The mesh of the variant in the set; null outside the arrays.
    Object::ExternalPtr<Picking::PickingMesh> GetMesh(int32_t set, int32_t variant) const;

    Collection::Array<Collection::Array<Object::ExternalPtr<Picking::PickingMesh>>> pickingMeshes;
    Object::ExternalPtr<Graphics::MaterialInstance> pickMaterial;
    bool pickOption;
};
