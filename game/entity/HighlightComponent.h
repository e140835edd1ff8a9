#pragma once

#include "collection/Array.h"
#include "entity/Component.h"
#include "entity/Description.h"
#include "graphics/EdgeMeshInstance.h"
#include "math/Transform.h"
#include "object/ExternalPtr.h"

#include <cstdint>

namespace Graphics
{
    class EdgeMesh;
    class MaterialInstance;
}

namespace IO
{
    class Stream;
}

// The selection outline of an entity kind: a prepared edge mesh per model set and mesh variant (parallel to the
// model description's sets), and the two materials of outlines built from the footprint, which are built only when
// the first is present.
//
// Body: one serializer block of version 0: the sets as an i32 count, each an i32 count of edge-mesh references
// (a reference to anything else reads as none), then outlineMaterial and outlineMaterial2.
class HighlightDescription : public Description
{
    REFLECTED_TYPE(HighlightDescription);

public:
    static constexpr int32_t FileVersion = 2;

    HighlightDescription();
    ~HighlightDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();
    uint32_t GetComponentType() const override;

    // The prepared outline of the set and variant; none outside the arrays.
    Object::ExternalPtr<Graphics::EdgeMesh> GetOutline(int32_t set, int32_t variant) const;

    Collection::Array<Collection::Array<Object::ExternalPtr<Graphics::EdgeMesh>>> outlineMeshes;
    Object::ExternalPtr<Graphics::MaterialInstance> outlineMaterial;
    Object::ExternalPtr<Graphics::MaterialInstance> outlineMaterial2;
};

// The outline of a selected entity in the running game's scene. An entity whose model shows a mesh gets the
// prepared outline of its set and variant, following the model's mesh instance (FlagUpdate set while it is shown,
// and built again with entity event 0); one without a shown model (a field, a site) and with a footprint gets an
// outline built on the ground: the footprint's border following the terrain and walkable meshes, filled with the
// terrain's triangles of every footprint tile. A composite uses its model outline while a highlighted piece shows a
// model outline, else as any other entity.
//
// The highlight is not stored (one empty serializer block of version 0): a loaded entity is not highlighted. The
// outline leaves the scene when the component is destroyed, highlighted or not.
class HighlightComponent : public Component
{
    REFLECTED_TYPE(HighlightComponent);

public:
    static constexpr int32_t NotInScene = -1;
    // The side values of the two halves of a footprint border's quads.
    static constexpr int16_t OutsideSide = 512;
    static constexpr int16_t InsideSide = -512;
    static constexpr int32_t ModelChangedEvent = 0;

    HighlightComponent();
    ~HighlightComponent() override;

    void Persist(IO::Stream& stream) override;
    // Follows the model's animation while a model outline is shown.
    void Update(const System::Time& step) override;
    // Event 0 (the model changed) fits the outline again.
    void OnEntityEvent(int32_t event) override;

    // Nothing when the state is the same; else kept and the outline fitted to it.
    void SetHighlight(bool on);
    bool IsHighlighted() const { return highlighted; }
    // Takes the shown outline out of the scene and, while highlighted, shows the fitting one.
    void UpdateOutline();

    bool IsShown() const { return sceneHandle != NotInScene; }
    // Whether the shown outline is a prepared model outline (not one built from the footprint).
    bool ShowsModelOutline() const { return IsShown() && footprintMesh == nullptr; }
    const Graphics::EdgeMeshInstance& GetOutline() const { return outline; }
    const Graphics::EdgeMesh* GetFootprintMesh() const { return footprintMesh; }
    const Math::Transform& GetOutlineTransform() const { return outlineTransform; }

    HighlightDescription* GetHighlightDescription() const;

private:
    void HideOutline();
    // Whether a piece of the composite shows a model outline.
    bool PieceShowsModelOutline() const;
    // footprintMesh and outlineTransform made from the footprint; false when the entity has none placed.
    bool BuildFootprintMesh(const HighlightDescription& source);
    void Show(Object::ExternalPtr<Graphics::EdgeMesh> mesh, Graphics::MeshInstance* follow);

    Graphics::EdgeMeshInstance outline;
    Graphics::EdgeMesh* footprintMesh;
    Math::Transform outlineTransform;
    bool highlighted;
    int32_t sceneHandle;
};
