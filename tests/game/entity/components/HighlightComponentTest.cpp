// The highlight: the description's stored form, the model outline that follows the model, the outline built on the
// ground from the footprint, composites, and what becomes of an outline when its entity goes.
#include "PresentationFixture.h"
#include "Mutations.h"
#include "plugin/RecordingPlugin.h"

#include "entity/HighlightComponent.h"
#include "entity/MultiObjectComponent.h"
#include "graphics/EdgeMesh.h"
#include "io/MemoryStream.h"
#include "resource-writer/EdgeMeshWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

using namespace EntityFixture;
using PresentationFixture::InScene;
using PresentationFixture::PresentationTest;

namespace
{

    struct HighlightTest : PresentationTest
    {
        void SetUp() override
        {
            PresentationTest::SetUp();
            for (const wchar_t* name : {L"Show\\Outline0.edg", L"Show\\Outline1.edg"})
                ASSERT_TRUE(ResourceWriter::WriteEdgeMesh(FileOf(name), ResourceWriter::EdgeMeshDescription()));
        }

        static Object::ExternalPtr<Graphics::EdgeMesh> Outline(int32_t variant)
        {
            const std::wstring name = L"Show\\Outline" + std::to_wstring(variant) + L".edg";
            return Object::ExternalPtr<Graphics::EdgeMesh>(System::Filename(name.c_str()));
        }

        // Outlines for both variants of the model's one set, and the two footprint materials unless left out.
        HighlightDescription* Highlight(bool materials = true)
        {
            HighlightDescription* highlight = new HighlightDescription();
            highlight->outlineMeshes.SetCount(1);
            highlight->outlineMeshes[0].Add(Outline(0));
            highlight->outlineMeshes[0].Add(Outline(1));
            if (materials)
            {
                highlight->outlineMaterial = MaterialOf(1);
                highlight->outlineMaterial2 = MaterialOf(2);
            }
            Cache(highlight, UniquePath(L"Highlights", L"Highlight"));
            return highlight;
        }

        static HighlightComponent& HighlightOf(ComponentEntity* entity)
        {
            return *entity->GetComponent<HighlightComponent>();
        }

        ModelDescription* Hidden()
        {
            ModelDescription* hidden = new ModelDescription(*model);
            hidden->defaultMeshVariant = -1;
            Cache(hidden, UniquePath(L"Models", L"Hidden"));
            return hidden;
        }
    };

    bool LoadHighlight(HighlightDescription& read, const Bytes& body)
    {
        IO::MemoryStream in;
        in.Open(static_cast<int32_t>(body.size()));
        if (!body.empty())
            std::memcpy(in.GetData(), body.data(), body.size());
        return read.Serialize(in);
    }

    template <typename T>
    std::vector<T> BufferOf(const void* buffer, int32_t count)
    {
        std::vector<T> items(static_cast<size_t>(count));
        const uint8_t* memory = Recording::Buffer(buffer);
        EXPECT_NE(nullptr, memory);
        if (memory != nullptr)
            std::memcpy(items.data(), memory, items.size() * sizeof(T));
        return items;
    }
}

TEST_F(HighlightTest, DescriptionStoresOutlinesPerSetAndVariantAndTwoMaterials)
{
    HighlightDescription* highlight = Highlight();
    highlight->outlineMeshes.SetCount(2);
    EXPECT_EQ(2, highlight->GetFileVersion());
    EXPECT_EQ(HighlightComponent::TypeId(), highlight->GetComponentType());
    IO::MemoryStream stream;
    stream.Create(1 << 12);
    ASSERT_TRUE(highlight->Serialize(stream));
    const Bytes bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    HighlightDescription read;
    ASSERT_TRUE(LoadHighlight(read, bytes));
    ASSERT_EQ(2, read.outlineMeshes.GetCount());
    ASSERT_EQ(2, read.outlineMeshes[0].GetCount());
    EXPECT_EQ(Outline(1).Get(), read.outlineMeshes[0][1].Get());
    EXPECT_EQ(0, read.outlineMeshes[1].GetCount());
    EXPECT_EQ(MaterialOf(1), read.outlineMaterial.Get());
    EXPECT_EQ(MaterialOf(2), read.outlineMaterial2.Get());
    EXPECT_TRUE(read.GetOutline(0, 2).IsNull());
    EXPECT_TRUE(read.GetOutline(1, 0).IsNull());

    // Cut short anywhere, or with counts beyond the bytes left, the body fails; no damaged copy keeps anything but
    // edge meshes and materials.
    Mutations::ForEachTruncation(bytes, [](const Bytes& cut, size_t length) {
        HighlightDescription damaged;
        EXPECT_FALSE(LoadHighlight(damaged, cut)) << length;
    });
    Mutations::Damage damage(8401);
    for (int32_t round = 0; round < 200; ++round)
    {
        HighlightDescription damaged;
        if (!LoadHighlight(damaged, damage.Copy(bytes, round)))
            continue;
        for (int32_t set = 0; set < damaged.outlineMeshes.GetCount(); ++set)
        {
            for (int32_t variant = 0; variant < damaged.outlineMeshes[set].GetCount(); ++variant)
            {
                const Graphics::EdgeMesh* mesh = damaged.outlineMeshes[set][variant].Get();
                EXPECT_TRUE(mesh == nullptr || mesh->IsDerivedFrom(Graphics::EdgeMesh::TypeId())) << round;
            }
        }
    }
}

// The model outline follows the model's instance, updates every step while shown and changes with entity event 0;
// a second SetHighlight of the same state rebuilds nothing.
TEST_F(HighlightTest, ModelOutlineFollowsTheModelAndItsVariant)
{
    ComponentEntity* house = Manage(Make({model, footprint, Highlight()}));
    HighlightComponent& highlight = HighlightOf(house);
    ModelComponent& shown = *house->GetComponent<ModelComponent>();
    EXPECT_EQ(Component::FlagInitialize, highlight.GetFlags());
    EXPECT_FALSE(highlight.IsShown());

    highlight.SetHighlight(true);
    ASSERT_TRUE(highlight.ShowsModelOutline());
    EXPECT_EQ(Outline(0).Get(), highlight.GetOutline().GetMesh().Get());
    EXPECT_EQ(&shown.meshInstance, highlight.GetOutline().GetFollowed());
    EXPECT_TRUE(InScene(scene, &highlight.GetOutline()));
    EXPECT_NE(0u, highlight.GetFlags() & Component::FlagUpdate);
    EXPECT_EQ(shown.meshInstance.GetTransform(), highlight.GetOutline().GetTransform());
    const int32_t objects = PresentationFixture::SceneObjects(scene);
    highlight.SetHighlight(true);
    EXPECT_EQ(objects, PresentationFixture::SceneObjects(scene));

    shown.SetTransform(Math::Vector3(-2.0f, 1.0f, 0.0f), 90.0f);
    manager->Update(step);
    EXPECT_EQ(shown.meshInstance.GetTransform(), highlight.GetOutline().GetTransform());

    // Another variant: another outline (entity event 0).
    shown.SetMeshVariant(1, false);
    EXPECT_EQ(Outline(1).Get(), highlight.GetOutline().GetMesh().Get());
    EXPECT_EQ(objects, PresentationFixture::SceneObjects(scene));
    // No variant shown: the footprint's outline, which does not move.
    shown.SetMeshVariant(-1, false);
    EXPECT_TRUE(highlight.IsShown());
    EXPECT_NE(nullptr, highlight.GetFootprintMesh());
    EXPECT_EQ(nullptr, highlight.GetOutline().GetFollowed());
    EXPECT_EQ(0u, highlight.GetFlags() & Component::FlagUpdate);
    shown.SetMeshVariant(0, false);
    EXPECT_TRUE(highlight.ShowsModelOutline());

    highlight.SetHighlight(false);
    EXPECT_FALSE(highlight.IsShown());
    EXPECT_FALSE(InScene(scene, &highlight.GetOutline()));
    EXPECT_EQ(0u, highlight.GetFlags() & Component::FlagUpdate);
    // A variant the description has no outline for shows none.
    HighlightDescription* single = Highlight();
    single->outlineMeshes[0].SetCount(1);
    ComponentEntity* other = Manage(Make({model, single}));
    other->GetComponent<ModelComponent>()->SetMeshVariant(1, false);
    HighlightOf(other).SetHighlight(true);
    EXPECT_FALSE(HighlightOf(other).IsShown());
}

// Without a shown variant the outline is built on the ground: anchored at the centre tile, every vertex relative to
// it, the border's edges as quads of sides +512 and -512 and the footprint's terrain triangles as the fill, drawn with
// the materials 1, 2, 1, 2. A 2 x 3 footprint: 10 edges, 40 edge vertices, 60 indices, 6 fill vertices a tile.
TEST_F(HighlightTest, FootprintOutlineFollowsTheGroundOfTheFootprint)
{
    ComponentEntity* field = Manage(Make({Hidden(), footprint, Highlight()}));
    HighlightComponent& highlight = HighlightOf(field);
    highlight.SetHighlight(true);
    ASSERT_TRUE(highlight.IsShown());
    const Graphics::EdgeMesh* mesh = highlight.GetFootprintMesh();
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ(mesh, highlight.GetOutline().GetMesh().Get());
    EXPECT_FALSE(highlight.ShowsModelOutline());

    // The centre tile (3, 7): world (-4.5, -0.5), the anchor on the plane z = 0.
    const Math::Vector3 anchor(-4.5f, -0.5f, 0.0f);
    EXPECT_EQ(anchor, highlight.GetOutlineTransform().Offset());
    EXPECT_EQ(anchor, highlight.GetOutline().GetTransform().Offset());
    EXPECT_EQ(MaterialOf(1), mesh->GetMaskMaterial().Get());
    EXPECT_EQ(MaterialOf(2), mesh->GetEdgeMaterial().Get());
    EXPECT_EQ(MaterialOf(1), mesh->GetSkinMaskMaterial().Get());
    EXPECT_EQ(MaterialOf(2), mesh->GetSkinEdgeMaterial().Get());
    ASSERT_EQ(1, mesh->GetTriangleLists().GetCount());
    ASSERT_EQ(1, mesh->GetEdgeLists().GetCount());
    const Graphics::EdgeMesh::TriangleList& fill = mesh->GetTriangleLists()[0];
    const Graphics::EdgeMesh::TriangleList& edges = mesh->GetEdgeLists()[0];
    EXPECT_EQ(36, fill.vertexCount);
    EXPECT_EQ(36, fill.indexCount);
    EXPECT_EQ(40, edges.vertexCount);
    EXPECT_EQ(60, edges.indexCount);
    EXPECT_FALSE(fill.IsSkinned());
    EXPECT_FALSE(edges.IsSkinned());

    // The first edge runs from corner (2, 6) to (3, 6): world (-6, -2) to (-5, -2) on the ground.
    const std::vector<Graphics::EdgeMesh::EdgeVertex> edgeVertices =
        BufferOf<Graphics::EdgeMesh::EdgeVertex>(&mesh->GetEdgeVertexBuffer(), 40);
    const Graphics::EdgeMesh::TriangleVertex p(
        tiles->GetGroundPosition(Math::Vector3(-6.0f, -2.0f, 0.0f), false, nullptr) - anchor);
    const Graphics::EdgeMesh::TriangleVertex q(
        tiles->GetGroundPosition(Math::Vector3(-5.0f, -2.0f, 0.0f), false, nullptr) - anchor);
    EXPECT_NE(p.z, q.z);
    const int16_t expected[4][8] = {{p.x, p.y, p.z, 512, q.x, q.y, q.z, 0},
                                    {p.x, p.y, p.z, -512, q.x, q.y, q.z, 0},
                                    {q.x, q.y, q.z, 512, p.x, p.y, p.z, 0},
                                    {q.x, q.y, q.z, -512, p.x, p.y, p.z, 0}};
    for (int32_t k = 0; k < 4; ++k)
    {
        for (int32_t c = 0; c < 8; ++c)
            EXPECT_EQ(expected[k][c], edgeVertices[static_cast<size_t>(k)].v[c]) << k << " " << c;
    }
    // The last edge: the right side's last row, corner (4, 8) to (4, 9).
    const Graphics::EdgeMesh::TriangleVertex r(
        tiles->GetGroundPosition(Math::Vector3(-4.0f, 0.0f, 0.0f), false, nullptr) - anchor);
    EXPECT_EQ(r.x, edgeVertices[36].v[0]);
    EXPECT_EQ(r.y, edgeVertices[36].v[1]);
    const std::vector<uint16_t> edgeIndices = BufferOf<uint16_t>(&mesh->GetEdgeIndexBuffer(), 60);
    const uint16_t quad[6] = {36, 37, 38, 36, 38, 39};
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(quad[i], edgeIndices[static_cast<size_t>(54 + i)]);

    // The fill: the terrain's triangles of tile (2, 6) first, relative to the anchor.
    const std::vector<Graphics::EdgeMesh::TriangleVertex> fillVertices =
        BufferOf<Graphics::EdgeMesh::TriangleVertex>(&mesh->GetVertexBuffer(), 36);
    Math::Vector3 cell[TerrainCell::TriangleCorners];
    terrain->GetCellTriangles(2, 6, cell);
    for (int32_t k = 0; k < TerrainCell::TriangleCorners; ++k)
    {
        const Graphics::EdgeMesh::TriangleVertex corner(cell[k] - anchor);
        EXPECT_EQ(corner.x, fillVertices[static_cast<size_t>(k)].x);
        EXPECT_EQ(corner.z, fillVertices[static_cast<size_t>(k)].z);
    }
    const std::vector<uint16_t> fillIndices = BufferOf<uint16_t>(&mesh->GetIndexBuffer(), 36);
    for (int32_t i = 0; i < 36; ++i)
        EXPECT_EQ(i, fillIndices[static_cast<size_t>(i)]);
    EXPECT_TRUE(mesh->GetAABB().MinCorner().AsFloat3()[0] <= -1.5f);

    // Without the first material, or without a footprint, nothing is shown.
    ComponentEntity* plain = Manage(Make({Hidden(), footprint, Highlight(false)}));
    HighlightOf(plain).SetHighlight(true);
    EXPECT_FALSE(HighlightOf(plain).IsShown());
    ComponentEntity* bare = Manage(Make({Hidden(), Highlight()}));
    HighlightOf(bare).SetHighlight(true);
    EXPECT_FALSE(HighlightOf(bare).IsShown());
}

// A composite shows its own model outline while a highlighted piece shows a model outline; otherwise it is outlined
// as any entity (its footprint when it shows no model).
TEST_F(HighlightTest, CompositeOutlinesFollowItsPieces)
{
    MultiObjectDescription* composite = new MultiObjectDescription();
    Cache(composite, UniquePath(L"Composites", L"Composite"));
    ComponentEntity* piece = Manage(Make({model, footprint, Highlight()}));
    ComponentEntity* bridge = Manage(Make({model, footprint, composite, Highlight()}));
    bridge->GetComponent<MultiObjectComponent>()->AddChild(piece);
    bridge->GetComponent<ModelComponent>()->SetMeshVariant(-1, false);

    HighlightOf(bridge).SetHighlight(true);
    EXPECT_NE(nullptr, HighlightOf(bridge).GetFootprintMesh());
    HighlightOf(piece).SetHighlight(true);
    HighlightOf(bridge).UpdateOutline();
    // A piece shows a model outline, the composite shows no variant: nothing of its own.
    EXPECT_FALSE(HighlightOf(bridge).IsShown());
    bridge->GetComponent<ModelComponent>()->SetMeshVariant(1, false);
    EXPECT_TRUE(HighlightOf(bridge).ShowsModelOutline());
    EXPECT_EQ(Outline(1).Get(), HighlightOf(bridge).GetOutline().GetMesh().Get());
    HighlightOf(piece).SetHighlight(false);
    bridge->GetComponent<ModelComponent>()->SetMeshVariant(-1, false);
    EXPECT_NE(nullptr, HighlightOf(bridge).GetFootprintMesh());
}

// The highlight is not saved; an entity destroyed while highlighted leaves no outline in the scene.
TEST_F(HighlightTest, NotSavedAndGoneWithItsEntity)
{
    ComponentEntity* house = Manage(Make({model, footprint, Highlight()}));
    HighlightOf(house).SetHighlight(true);
    ComponentEntity* field = Manage(Make({Hidden(), footprint, Highlight()}));
    HighlightOf(field).SetHighlight(true);
    ASSERT_TRUE(InScene(scene, &HighlightOf(house).GetOutline()));
    ASSERT_TRUE(InScene(scene, &HighlightOf(field).GetOutline()));

    const Bytes bytes = SaveEntity(house);
    ComponentEntity* read = nullptr;
    ASSERT_TRUE(LoadEntity(bytes, read));
    read->AfterLoad();
    EXPECT_FALSE(HighlightOf(read).IsHighlighted());
    EXPECT_FALSE(HighlightOf(read).IsShown());
    read->RemoveFromWorld();
    delete read;

    // The house's model leaves the scene with it; the outlines go with their components.
    manager->DestroyEntity(house);
    manager->DestroyEntity(field);
    manager->Update(step);
    EXPECT_EQ(0, PresentationFixture::SceneObjects(scene));
}
