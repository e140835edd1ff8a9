/*
 * Draws an outline around a highlighted entity, either a prepared mesh that follows its model or
 * one built over its map rectangle. SetHighlight and the model-changed event both end in
 * UpdateOutline, which first hides what is shown and then chooses afresh, so no outline is
 * adjusted in place. HighlightDescription supplies the prepared meshes and the materials for built
 * ones. Three members carry the state between calls: sceneHandle tells whether the scene holds the
 * outline, footprintMesh is owned here and set only for a built outline, and FlagUpdate is
 * requested only for one that follows a model.
 */
#include "entity/HighlightComponent.h"

#include "entity/ComponentEntity.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "entity/MultiObjectComponent.h"
#include "entity/RunningGame.h"
#include "world/terrain/Terrain.h"
#include "world/tilemap/TileMap.h"

#include "graphics/EdgeMesh.h"
#include "graphics/MaterialInstance.h"
#include "graphics/Scene.h"
#include "io/Serializer.h"
#include "volume/Box.h"

#include <vector>

REFLECTED_TYPE_DEFINE(HighlightDescription, Description);
REFLECTED_TYPE_DEFINE_NO_IN_PLACE(HighlightComponent, Component);

namespace
{
    constexpr int32_t HighlightDescriptionBodyVersion = 0;
    constexpr int32_t HighlightBlockVersion = 0;
    // The fewest stored bytes of a model set: its variant count.
    constexpr uint32_t HighlightSetStoredSize = 4;
    constexpr int32_t EdgeCorners = 4;
    constexpr int32_t EdgeIndices = 6;
}

// ---------------------------------------------------------------------------------------------------------------------
// The description

HighlightDescription::HighlightDescription() {}

HighlightDescription::~HighlightDescription() {}

bool HighlightDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, HighlightDescriptionBodyVersion);
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    int32_t sets = outlineMeshes.GetCount();
    // The count is checked against the smallest stored size of a set before the array is sized by
    // it, so a damaged count fails here and not in a huge allocation.
    if (!serializer.SerializeCount(sets, HighlightSetStoredSize, sizeof(outlineMeshes[0])))
        return false;
    // Emptying first makes every set start out fresh, so nothing held before the read survives in
    // a set that a failed read does not reach.
    if (reading)
    {
        outlineMeshes.Clear();
        outlineMeshes.SetCount(sets);
    }
    for (int32_t set = 0; set < sets && !serializer.HasFailed(); ++set)
        serializer.Serialize(outlineMeshes[set]);
    outlineMaterial.Serialize(serializer);
    outlineMaterial2.Serialize(serializer);
    return !serializer.HasFailed();
}

Object::External* HighlightDescription::Reconstruct()
{
    // The object is rebuilt at its own address, so pointers to it stay valid while its meshes and
    // materials go back to none.
    this->~HighlightDescription();
    return new (this) HighlightDescription();
}

void HighlightDescription::Destruct()
{
    this->~HighlightDescription();
}

Object::External* HighlightDescription::Construct()
{
    return new (this) HighlightDescription();
}

uint32_t HighlightDescription::GetComponentType() const
{
    return HighlightComponent::TypeId();
}

Object::ExternalPtr<Graphics::EdgeMesh> HighlightDescription::GetOutline(int32_t set, int32_t variant) const
{
    // The order of the tests matters: set must be known to be in range before outlineMeshes[set]
    // is asked for its variant count.
    if (set < 0 || set >= outlineMeshes.GetCount() || variant < 0 || variant >= outlineMeshes[set].GetCount())
        return Object::ExternalPtr<Graphics::EdgeMesh>();
    return outlineMeshes[set][variant];
}

// ---------------------------------------------------------------------------------------------------------------------
// The component

HighlightComponent::HighlightComponent() : footprintMesh(nullptr), highlighted(false), sceneHandle(NotInScene) {}

HighlightComponent::~HighlightComponent()
{
    // An entity destroyed while selected (a fire, a tornado, a composite's removal) must leave no outline in the
    // scene drawing from this component. The word is left alone: the entity is deleting its components.
    if (sceneHandle != NotInScene)
    {
        if (Graphics::Scene* scene = RunningGame::GetScene())
            scene->RemoveObject(static_cast<unsigned>(sceneHandle));
    }
    // The scene has let go of the outline by now, so its mesh can be freed. For a prepared outline
    // the pointer is null and the delete does nothing.
    delete footprintMesh;
}

HighlightDescription* HighlightComponent::GetHighlightDescription() const
{
    return Object::ExternalPtr<HighlightDescription>::Cast(description);
}

void HighlightComponent::SetHighlight(bool on)
{
    // A repeated call costs nothing, and it also does not rebuild the outline; after a change of
    // model or footprint UpdateOutline has to be called.
    if (on == highlighted)
        return;
    highlighted = on;
    UpdateOutline();
}

// Takes things down in the reverse order of their use: the scene drops the outline, the outline
// drops its mesh, and only then is footprintMesh freed. Freeing it earlier would leave the outline
// pointing at a deleted mesh. With nothing shown it can be called again without effect.
void HighlightComponent::HideOutline()
{
    if (sceneHandle != NotInScene)
    {
        if (Graphics::Scene* scene = RunningGame::GetScene())
            scene->RemoveObject(static_cast<unsigned>(sceneHandle));
        ChangeFlags(0, FlagUpdate);
    }
    outline.SetMesh(Object::ExternalPtr<Graphics::EdgeMesh>(), nullptr);
    delete footprintMesh;
    footprintMesh = nullptr;
    sceneHandle = NotInScene;
}

// Reads what the pieces show at the moment of the call, so pieces have to be highlighted before
// their composite for it to take them into account. The entity must not be null; UpdateOutline
// tests that before calling.
bool HighlightComponent::PieceShowsModelOutline() const
{
    const MultiObjectComponent* composite = entity->GetComponent<MultiObjectComponent>();
    if (composite == nullptr)
        return false;
    for (int32_t i = 0; i < composite->children.GetCount(); ++i)
    {
        const HighlightComponent* piece = composite->children[i]->GetComponent<HighlightComponent>();
        if (piece != nullptr && piece->highlighted && piece->ShowsModelOutline())
            return true;
    }
    return false;
}

// Expects HideOutline to have run, since a handle still held would be overwritten and its scene
// object could no longer be removed. A null follow marks a built outline, which is placed once by
// outlineTransform. Without a scene nothing is shown, and a built footprintMesh stays owned until
// the next HideOutline or the destructor.
void HighlightComponent::Show(Object::ExternalPtr<Graphics::EdgeMesh> mesh, Graphics::MeshInstance* follow)
{
    Graphics::Scene* scene = RunningGame::GetScene();
    if (scene == nullptr)
        return;
    outline.SetMesh(mesh, follow);
    if (follow == nullptr)
        outline.SetTransform(outlineTransform);
    // A built outline does not ask for FlagUpdate, so it is brought up to date here before the
    // scene gets it.
    outline.Update(System::Time());
    sceneHandle = static_cast<int32_t>(scene->AddObject(&outline));
    // Only a model outline moves.
    if (follow != nullptr)
        ChangeFlags(FlagUpdate, 0);
}

// Chooses between three results. With no model, set and variant are -1: if no piece shows a model
// outline the footprint is built, and if one does, nothing is shown for the composite itself. With
// set 0 and variant 2 the prepared mesh is shown, provided set 0 has at least three variants.
void HighlightComponent::UpdateOutline()
{
    HideOutline();
    const HighlightDescription* source = GetHighlightDescription();
    if (!highlighted || entity == nullptr || source == nullptr)
        return;
    ModelComponent* model = entity->GetComponent<ModelComponent>();
    const int32_t set = model != nullptr ? model->modelSet : -1;
    const int32_t variant = model != nullptr ? model->meshVariant : -1;
    const MultiObjectComponent* composite = entity->GetComponent<MultiObjectComponent>();
    const bool pieceOutlined = composite != nullptr && composite->children.GetCount() > 0 && PieceShowsModelOutline();
    if (!pieceOutlined && (set < 0 || variant < 0))
    {
        // The material is tested first, so no mesh is built that could not be drawn.
        // BuildFootprintMesh sets footprintMesh only when it returns true.
        if (!source->outlineMaterial.IsNull() && BuildFootprintMesh(*source))
            Show(Object::ExternalPtr<Graphics::EdgeMesh>(footprintMesh), nullptr);
        return;
    }
    if (set < 0 || variant < 0)
        return;
    // A set or variant the description has no outline for shows none.
    const Object::ExternalPtr<Graphics::EdgeMesh> mesh = source->GetOutline(set, variant);
    // A mesh is found only for a set of 0 or more, which implies a model, so model needs no test
    // of its own here.
    if (!mesh.IsNull())
        Show(mesh, &model->meshInstance);
}

bool HighlightComponent::BuildFootprintMesh(const HighlightDescription& source)
{
    const MapComponent* map = entity->GetComponent<MapComponent>();
    const TileMap* tiles = RunningGame::GetTileMap();
    const Terrain* terrain = RunningGame::GetTerrain();
    if (map == nullptr || !map->IsPlaced() || tiles == nullptr || terrain == nullptr)
        return false;
    // Tile corners count from the map's edge while world positions have the map's middle as
    // origin. On a map of size 64, half is 32, so corner 0 lies at -32 and corner 32 at 0.
    const int32_t half = tiles->GetSize() / 2;
    const Math::Vector3 centre = map->GetCenterGroundPosition();
    // The anchor has height 0, so vertices are relative to the centre in x and y but keep their
    // full ground height.
    const Math::Vector3 anchor(centre.AsFloat3()[0], centre.AsFloat3()[1], 0.0f);
    outlineTransform = Math::Transform(Math::Quaternion(), anchor);

    auto corner = [&](int32_t cx, int32_t cy) {
        const Math::Vector3 point(static_cast<float>(cx - half), static_cast<float>(cy - half), 0.0f);
        return Graphics::EdgeMesh::TriangleVertex(tiles->GetGroundPosition(point, false, nullptr) - anchor);
    };
    std::vector<Graphics::EdgeMesh::EdgeVertex> edgeVertices;
    std::vector<uint16_t> edgeIndices;
    // Adds one border segment as a quad of four vertices and two triangles. The second pair swaps
    // the end points but keeps the order of the side values. For the second segment k is 4, giving
    // the indices 4, 5, 6 and 4, 6, 7. Past 65535 the cast of k would wrap, but such a list is
    // rejected before a mesh is made from it.
    auto addEdge = [&](int32_t px, int32_t py, int32_t qx, int32_t qy) {
        const Graphics::EdgeMesh::TriangleVertex p = corner(px, py);
        const Graphics::EdgeMesh::TriangleVertex q = corner(qx, qy);
        const uint16_t k = static_cast<uint16_t>(edgeVertices.size());
        edgeVertices.emplace_back(p, q, OutsideSide);
        edgeVertices.emplace_back(p, q, InsideSide);
        edgeVertices.emplace_back(q, p, OutsideSide);
        edgeVertices.emplace_back(q, p, InsideSide);
        for (uint16_t index : {k, static_cast<uint16_t>(k + 1), static_cast<uint16_t>(k + 2), k,
                               static_cast<uint16_t>(k + 2), static_cast<uint16_t>(k + 3)})
            edgeIndices.push_back(index);
    };
    const int32_t x = map->x;
    const int32_t y = map->y;
    const int32_t width = map->width;
    const int32_t height = map->height;
    // One segment per tile side lets the border bend with the ground at each corner. A footprint
    // of 3 by 2 tiles gives 6 segments here and 4 in the next loop, so 40 vertices and 60 indices.
    for (int32_t c = x; c < x + width; ++c)
    {
        addEdge(c, y, c + 1, y);
        addEdge(c, y + height, c + 1, y + height);
    }
    for (int32_t r = y; r < y + height; ++r)
    {
        addEdge(x, r, x, r + 1);
        addEdge(x + width, r, x + width, r + 1);
    }

    // Triangle corners are not shared between tiles or triangles, so the indices simply count up
    // and both lists have the same length.
    std::vector<Graphics::EdgeMesh::TriangleVertex> fillVertices;
    std::vector<uint16_t> fillIndices;
    Volume::Box bounds;
    for (int32_t r = y; r < y + height; ++r)
    {
        for (int32_t c = x; c < x + width; ++c)
        {
            Math::Vector3 cell[TerrainCell::TriangleCorners];
            terrain->GetCellTriangles(c, r, cell);
            for (const Math::Vector3& point : cell)
            {
                const Math::Vector3 relative = point - anchor;
                fillIndices.push_back(static_cast<uint16_t>(fillVertices.size()));
                fillVertices.emplace_back(relative);
                bounds.Extend(relative);
            }
        }
    }
    // The lists' indices are 16 bits: a footprint too large for them gets no outline.
    if (edgeVertices.size() > 0xFFFF || fillVertices.size() > 0xFFFF)
        return false;

    Graphics::EdgeMesh::TriangleList fill{};
    fill.vertexCount = static_cast<int32_t>(fillVertices.size());
    fill.indexCount = static_cast<int32_t>(fillIndices.size());
    Graphics::EdgeMesh::TriangleList edges{};
    edges.vertexCount = static_cast<int32_t>(edgeVertices.size());
    edges.indexCount = static_cast<int32_t>(edgeIndices.size());
    footprintMesh = new Graphics::EdgeMesh();
    footprintMesh->Set(1, &fill, 1, &edges, fill.indexCount, fillIndices.data(), fill.vertexCount,
                       fillVertices.data(), Graphics::EdgeMesh::MaskVertexBytes, 0, nullptr, 0, nullptr,
                       Graphics::EdgeMesh::SkinMaskVertexBytes, edges.indexCount, edgeIndices.data(),
                       edges.vertexCount, edgeVertices.data(), Graphics::EdgeMesh::EdgeVertexBytes, 0, nullptr, 0,
                       nullptr, Graphics::EdgeMesh::SkinEdgeVertexBytes, bounds);
    footprintMesh->SetMaterials(source.outlineMaterial, source.outlineMaterial2, source.outlineMaterial,
                                source.outlineMaterial2);
    return true;
}

void HighlightComponent::Update(const System::Time& step)
{
    if (sceneHandle != NotInScene)
        outline.Update(step);
}

void HighlightComponent::OnEntityEvent(int32_t event)
{
    if (event == ModelChangedEvent)
        UpdateOutline();
}

void HighlightComponent::Persist(IO::Stream& stream)
{
    Component::Persist(stream);
    // Constructing the serializer is what handles the block's version. Without this line the
    // stored form would lose its empty block and whatever follows would be read from the wrong
    // place.
    IO::Serializer serializer(stream, HighlightBlockVersion);
}
