/*
 * Tests edge meshes, which hold triangle masks and edge lines in rigid and skinned form, and the
 * instances that draw them. OutlineDescription supplies one small mesh that goes either through a
 * compiled file and the loader or straight through Set, and both routes must give the same stored
 * bytes. Damaged variants of it must be refused or load with all lists inside their buffers. The
 * instance tests then let an edge mesh follow a mesh instance, or none, and read the draws,
 * strides and constants from a recording device context.
 */
#include "MeshInstanceFixture.h"

#include "engine/object/ResourceFixture.h"
#include "engine/video/VideoResourceFixture.h"
#include "engine/video/VideoTestAccess.h"
#include "graphics/EdgeMesh.h"
#include "graphics/EdgeMeshInstance.h"
#include "graphics/MeshInstance.h"
#include "io/MemoryStream.h"
#include "resource-writer/EdgeMeshWriter.h"
#include "system/Time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using Graphics::EdgeMesh;
using Graphics::MaterialInstance;
using Graphics::EdgeMeshInstance;
using ResourceWriter::EdgeMeshDescription;
using Graphics::MeshInstance;
using MeshFixture::OffsetTransform;
using MeshInstanceFixture::MeshInstanceDraws;
using MeshInstanceFixture::MeshInstanceList;

namespace
{
    // The first number of a pair is a draw's index count, the second its instance count.
    typedef std::vector<std::pair<int, int>> EdgeMeshDraws;

    Collection::Array<uint8_t> EdgeMeshBytes(int32_t count, uint8_t first)
    {
        return MeshFixture::MeshPatternBytes(count, first);
    }

    Collection::Array<uint16_t> EdgeMeshIndexRun(int32_t count)
    {
        Collection::Array<uint16_t> indices;
        for (int32_t i = 0; i < count; ++i)
            indices.Add(static_cast<uint16_t>(i));
        return indices;
    }

    // Masks: rigid at node 1 over 3 indices, skinned over 6. Edges: rigid at node 2 over 2 indices, skinned over
    // 4, rigid at node 5 over 8 (a node a three-node instance lacks). Every buffer holds what its lists use.
    ResourceWriter::EdgeMeshDescription OutlineDescription()
    {
        // In each list the second value is the vertex count, the fourth the index count and the
        // last the node, with -1 marking a skinned list. The buffers have no slack: the rigid edge
        // lists of 2 and 8 indices share a buffer of exactly 8, so raising a count or a start by
        // one already reaches past the end. The byte patterns start at 1, 2, 3 and 4 to tell the
        // vertex buffers apart.
        ResourceWriter::EdgeMeshDescription mesh;
        mesh.triangleLists.Add(MeshInstanceList{0, 3, 0, 3, 0, 1});
        mesh.triangleLists.Add(MeshInstanceList{0, 3, 0, 6, 0, -1});
        mesh.edgeLists.Add(MeshInstanceList{0, 2, 0, 2, 0, 2});
        mesh.edgeLists.Add(MeshInstanceList{0, 2, 0, 4, 0, -1});
        mesh.edgeLists.Add(MeshInstanceList{0, 2, 0, 8, 0, 5});
        mesh.indices = EdgeMeshIndexRun(3);
        mesh.vertices = EdgeMeshBytes(3 * EdgeMesh::MaskVertexBytes, 1);
        mesh.skinIndices = EdgeMeshIndexRun(6);
        mesh.skinVertices = EdgeMeshBytes(3 * EdgeMesh::SkinMaskVertexBytes, 2);
        mesh.edgeIndices = EdgeMeshIndexRun(8);
        mesh.edgeVertices = EdgeMeshBytes(2 * EdgeMesh::EdgeVertexBytes, 3);
        mesh.edgeSkinIndices = EdgeMeshIndexRun(4);
        mesh.edgeSkinVertices = EdgeMeshBytes(2 * EdgeMesh::SkinEdgeVertexBytes, 4);
        mesh.bounds = Volume::Box(Math::Vector3(-2.0f, -1.0f, 0.0f), Math::Vector3(2.0f, 1.0f, 5.0f));
        return mesh;
    }

    // The description's contents through Set.
    bool SetOutline(EdgeMesh& mesh, ResourceWriter::EdgeMeshDescription d)
    {
        // Vertices are held as bytes, so their length is divided by the stride to get the vertex
        // count that Set takes; index arrays pass their element count as it is.
        return mesh.Set(d.triangleLists.GetCount(), d.triangleLists.GetData(), d.edgeLists.GetCount(),
                        d.edgeLists.GetData(), d.indices.GetCount(), d.indices.GetData(),
                        d.vertices.GetCount() / EdgeMesh::MaskVertexBytes, d.vertices.GetData(),
                        EdgeMesh::MaskVertexBytes, d.skinIndices.GetCount(), d.skinIndices.GetData(),
                        d.skinVertices.GetCount() / EdgeMesh::SkinMaskVertexBytes, d.skinVertices.GetData(),
                        EdgeMesh::SkinMaskVertexBytes, d.edgeIndices.GetCount(), d.edgeIndices.GetData(),
                        d.edgeVertices.GetCount() / EdgeMesh::EdgeVertexBytes, d.edgeVertices.GetData(),
                        EdgeMesh::EdgeVertexBytes, d.edgeSkinIndices.GetCount(), d.edgeSkinIndices.GetData(),
                        d.edgeSkinVertices.GetCount() / EdgeMesh::SkinEdgeVertexBytes, d.edgeSkinVertices.GetData(),
                        EdgeMesh::SkinEdgeVertexBytes, d.bounds);
    }

    // Whether every list of the mesh lies within its buffers.
    bool EdgeMeshListsInside(const EdgeMesh& mesh)
    {
        // Checks one kind of list, choosing the rigid or the skinned buffers and stride for each
        // list by its own flag.
        auto inside = [](const Collection::Array<EdgeMesh::TriangleList>& lists, const Video::VertexBuffer& vertices,
                         const Video::IndexBuffer& indices, int32_t stride, const Video::VertexBuffer& skinVertices,
                         const Video::IndexBuffer& skinIndices, int32_t skinStride) {
            for (int32_t i = 0; i < lists.GetCount(); ++i)
            {
                const EdgeMesh::TriangleList& list = lists[i];
                const bool skinned = list.IsSkinned();
                // The sum is made in 64 bits, since a damaged file can hold values near the 32-bit
                // limit that would wrap round and seem to fit.
                const int64_t vertexEnd =
                    (int64_t(list.baseVertex) + list.vertexCount) * (skinned ? skinStride : stride);
                const int64_t indexEnd = (int64_t(list.startIndex) + list.indexCount) * 2;
                // Negative values need their own test: a negative count lowers the computed end,
                // which would then pass the comparison with the buffer size.
                if (list.baseVertex < 0 || list.vertexCount < 0 || list.startIndex < 0 || list.indexCount < 0 ||
                    vertexEnd > (skinned ? skinVertices : vertices).GetSize() ||
                    indexEnd > (skinned ? skinIndices : indices).GetSize())
                    return false;
            }
            return true;
        };
        return inside(mesh.GetTriangleLists(), mesh.GetVertexBuffer(), mesh.GetIndexBuffer(), EdgeMesh::MaskVertexBytes,
                      mesh.GetSkinVertexBuffer(), mesh.GetSkinIndexBuffer(), EdgeMesh::SkinMaskVertexBytes) &&
               inside(mesh.GetEdgeLists(), mesh.GetEdgeVertexBuffer(), mesh.GetEdgeIndexBuffer(),
                      EdgeMesh::EdgeVertexBytes, mesh.GetEdgeSkinVertexBuffer(), mesh.GetEdgeSkinIndexBuffer(),
                      EdgeMesh::SkinEdgeVertexBytes) &&
               mesh.GetTriangleLists().GetCount() <= EdgeMesh::MaxLists &&
               mesh.GetEdgeLists().GetCount() <= EdgeMesh::MaxLists;
    }

    EdgeMesh::TriangleVertex EdgeMeshPoint(int16_t x, int16_t y, int16_t z)
    {
        // Sets the stored units directly, without the scaling that the constructor from a Vector3
        // applies.
        EdgeMesh::TriangleVertex vertex;
        vertex.x = x;
        vertex.y = y;
        vertex.z = z;
        vertex.w = 0;
        return vertex;
    }

    struct EdgeMeshTest : MeshInstanceFixture::Drawing
    {
        // The compiled file of the description, loaded through the cache; null when refused.
        EdgeMesh* LoadOutline(const ResourceWriter::EdgeMeshDescription& description)
        {
            // The path is the same on every call, so each description overwrites the file of the
            // one before. The caller deletes the mesh it gets back.
            const System::Filename file = CompiledFile(L"Models\\Outline.edg");
            EXPECT_TRUE(ResourceWriter::WriteEdgeMesh(file, description));
            Object::External* loaded = Object::External::Load(file);
            return loaded != nullptr ? Object::ExternalPtr<EdgeMesh>::Cast(loaded) : nullptr;
        }
    };
}

TEST(EdgeMeshVertexTest, PositionsQuantiseTowardZeroAndEdgesOrderEndByEnd)
{
    // One unit is 512 steps and the fraction is cut off: 0.0019 * 512 is about 0.97 and becomes 0.
    // Below, -0.0039 * 512 is about -1.997 and becomes -1, where rounding to nearest or downward
    // would give -2.
    const EdgeMesh::TriangleVertex quantised(Math::Vector3(1.0f, -0.5f, 0.0019f));
    EXPECT_EQ(512, quantised.x);
    EXPECT_EQ(-256, quantised.y);
    EXPECT_EQ(0, quantised.z);
    EXPECT_EQ(0, quantised.w);
    EXPECT_EQ(-1, EdgeMesh::TriangleVertex(Math::Vector3(-0.0039f, 0.0f, 0.0f)).x);

    // Coordinates compare as signed numbers, x before y before z, so -1 comes before 1 whatever
    // the other two hold.
    EXPECT_TRUE(EdgeMeshPoint(-1, 9, 9) < EdgeMeshPoint(1, 0, 0));
    EXPECT_TRUE(EdgeMeshPoint(0, 0, 1) < EdgeMeshPoint(0, 1, 0));
    EXPECT_FALSE(EdgeMeshPoint(0, 1, 0) < EdgeMeshPoint(0, 1, 0));

    // The edge keeps only the low 16 bits of the index, 0x2345 out of 0x12345, in the fourth slot
    // of the first point; the last slot stays 0.
    const EdgeMesh::EdgeVertex edge(EdgeMeshPoint(1, 2, 3), EdgeMeshPoint(4, 5, 6), 0x12345);
    const int16_t expected[8] = {1, 2, 3, 0x2345, 4, 5, 6, 0};
    EXPECT_TRUE(std::equal(expected, expected + 8, edge.v));

    // The first difference of (a0, b0, a1, b1, a2, b2, index, 0) decides.
    const struct
    {
        // The two ends are compared in turn, component by component. In the second pair a0 and b0
        // tie at 0, so a1 decides with 0 against 5, although b1 is 9 against 0. The fourth pair
        // has equal points and falls through to the index.
        EdgeMesh::EdgeVertex smaller, larger;
    } cases[] = {
        {{EdgeMeshPoint(1, 9, 9), EdgeMeshPoint(0, 9, 9), 9}, {EdgeMeshPoint(1, 0, 0), EdgeMeshPoint(1, 0, 0), 0}},
        {{EdgeMeshPoint(0, 0, 9), EdgeMeshPoint(0, 9, 0), 9}, {EdgeMeshPoint(0, 5, 0), EdgeMeshPoint(0, 0, 0), 0}},
        {{EdgeMeshPoint(0, 0, 0), EdgeMeshPoint(0, 0, 9), 9}, {EdgeMeshPoint(0, 0, 1), EdgeMeshPoint(0, 0, 0), 0}},
        {{EdgeMeshPoint(1, 1, 1), EdgeMeshPoint(2, 2, 2), 1}, {EdgeMeshPoint(1, 1, 1), EdgeMeshPoint(2, 2, 2), 2}},
        {{EdgeMeshPoint(-5, 0, 0), EdgeMeshPoint(0, 0, 0), 0}, {EdgeMeshPoint(5, 0, 0), EdgeMeshPoint(0, 0, 0), 0}},
    };
    for (const auto& c : cases)
    {
        EXPECT_TRUE(c.smaller < c.larger);
        EXPECT_FALSE(c.larger < c.smaller);
    }
    EdgeMesh::EdgeVertex copy = cases[0].larger;
    // An edge and its copy must not come before each other in either direction, as sorting needs.
    EXPECT_FALSE(copy < cases[0].larger || cases[0].larger < copy);
}

// The writer's file loads with every list and buffer, and the engine writes the same bytes back, from the loaded
// mesh and from one filled with Set.
TEST_F(EdgeMeshTest, TheFileFormatGoesBothWays)
{
    const ResourceWriter::EdgeMeshDescription description = OutlineDescription();
    EdgeMesh* loaded = LoadOutline(description);
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(2, loaded->GetTriangleLists().GetCount());
    ASSERT_EQ(3, loaded->GetEdgeLists().GetCount());
    EXPECT_EQ(5, loaded->GetEdgeLists()[2].nodeIndex);
    EXPECT_EQ(2 * EdgeMesh::SkinEdgeVertexBytes, loaded->GetEdgeSkinVertexBuffer().GetSize());
    // The skinned mask vertices were filled with a pattern starting at 2, so this first byte shows
    // that the data reached the right buffer and not one of the other three.
    const uint8_t* skinVertices = Recording::Buffer(&loaded->GetSkinVertexBuffer());
    ASSERT_NE(nullptr, skinVertices);
    EXPECT_EQ(2, skinVertices[0]);
    EXPECT_EQ(5.0f, loaded->GetAABB().MaxCorner().AsFloat3()[2]);

    // The writer's bytes are the reference for both meshes, so a mistake shared by the engine's
    // own load and save code would still show.
    const StoredForm::Bytes written = VideoResourceFixture::Written(
        [&](IO::Stream& stream) { ResourceWriter::WriteEdgeMeshData(stream, description); });
    EXPECT_EQ(written, VideoResourceFixture::Saved(*loaded));
    EdgeMesh made;
    ASSERT_TRUE(SetOutline(made, description));
    EXPECT_EQ(written, VideoResourceFixture::Saved(made));
    delete loaded;
}

// Set fills the buffers in stored order and stops at the first that cannot be made.
TEST_F(EdgeMeshTest, SetStopsAtTheFirstBufferThatFails)
{
    // Only the creation of vertex buffers is made to fail. The rigid index buffer comes before the
    // first of them and is still made, with 3 indices of 2 bytes each.
    Recording::SetResult(L"VertexBufferData::Create", 0);
    EdgeMesh mesh;
    EXPECT_FALSE(SetOutline(mesh, OutlineDescription()));
    // The lists are stored before the buffers are filled, so they remain even though Set reports
    // failure.
    EXPECT_EQ(3, mesh.GetEdgeLists().GetCount());
    EXPECT_EQ(6, mesh.GetIndexBuffer().GetSize());    // made before
    EXPECT_EQ(0, mesh.GetSkinIndexBuffer().GetSize());  // never reached
    Recording::Reset();

    const Object::ExternalPtr<MaterialInstance> mask = Instance(0), edge = Instance(1), skinMask = Instance(2),
                                                skinEdge = Instance(1);
    // The order is mask, edge, skinned mask, skinned edge. All four parameters take the same type,
    // so the compiler would not notice a swap; the getters below do.
    mesh.SetMaterials(mask, edge, skinMask, skinEdge);
    EXPECT_EQ(mask.Get(), mesh.GetMaskMaterial().Get());
    EXPECT_EQ(edge.Get(), mesh.GetEdgeMaterial().Get());
    EXPECT_EQ(skinMask.Get(), mesh.GetSkinMaskMaterial().Get());
    EXPECT_EQ(skinEdge.Get(), mesh.GetSkinEdgeMaterial().Get());
}

// Lists outside their buffers and too many lists of a kind are refused; damaged copies load sound or not at all.
TEST_F(EdgeMeshTest, DamagedFilesAreRefused)
{
    const struct
    {
        const char* what;
        // Each function spoils one value of an otherwise sound description, mostly by a single
        // step. A start index of 1 with 6 indices ends at 7 in a buffer of 6, and a base vertex of
        // 1 with 2 vertices ends at 3 in a buffer of 2.
        void (*damage)(EdgeMeshDescription&);
    } cases[] = {
        {"rigid mask past its vertices", [](EdgeMeshDescription& d) { d.triangleLists[0].vertexCount = 4; }},
        {"skinned mask past its indices", [](EdgeMeshDescription& d) { d.triangleLists[1].startIndex = 1; }},
        {"rigid edge past its indices", [](EdgeMeshDescription& d) { d.edgeLists[2].indexCount = 9; }},
        {"skinned edge past its vertices", [](EdgeMeshDescription& d) { d.edgeLists[1].baseVertex = 1; }},
        {"negative count", [](EdgeMeshDescription& d) { d.edgeLists[0].vertexCount = -1; }},
        {"too many edge lists",
         [](EdgeMeshDescription& d) { d.edgeLists.SetCount(EdgeMesh::MaxLists + 1, d.edgeLists[0]); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ResourceWriter::EdgeMeshDescription description = OutlineDescription();
        c.damage(description);
        EdgeMesh* loaded = LoadOutline(description);
        EXPECT_EQ(nullptr, loaded);
        // Deleting null does nothing; this matters only when a damaged file was loaded after all
        // and the expectation above has failed.
        delete loaded;
    }

    const ResourceWriter::EdgeMeshDescription description = OutlineDescription();
    // The loop above left its last damaged description under this name, so the sound file has to
    // be written again before copies of it are altered.
    ASSERT_TRUE(ResourceWriter::WriteEdgeMesh(CompiledFile(L"Models\\Outline.edg"), description));
    const StoredForm::Bytes stored = VideoResourceFixture::Written(
        [&](IO::Stream& stream) { ResourceWriter::WriteEdgeMeshData(stream, description); });
    const int32_t loaded = ResourceFixture::LoadMutations<EdgeMesh>(
        CompiledFile(L"Models\\Outline.edg"), stored.size(), 34, 120,
        [](EdgeMesh& read) { EXPECT_TRUE(EdgeMeshListsInside(read)); });
    // At least one copy must load, or the check on the lists would never have run, and at least
    // one must be refused.
    EXPECT_GT(loaded, 0);
    EXPECT_LT(loaded, 120);
}

// An edge mesh instance on a mesh instance: it takes the followed transform only when it differs, adds the four
// materials' types, draws its masks before its edges one by one, each kind from its own buffers and stride, and
// leaves out a rigid list whose node the followed instance lacks.
TEST_F(EdgeMeshTest, InstancesFollowAndDrawMasksBeforeEdges)
{
    MakeMesh({{MeshInstanceList{0, 3, 0, 3, 0, 1}}}, {10.0f}, 52);
    MeshInstance model;
    model.SetMesh(&mesh);
    EdgeMesh outline;
    ASSERT_TRUE(SetOutline(outline, OutlineDescription()));
    // Every material of type 0, so that all items share one renderer list.
    outline.SetMaterials(Instance(0), Instance(0), Instance(0), Instance(0));
    EdgeMeshInstance edges;
    edges.SetMesh(&outline, &model);
    // Each material type sets the bit of its number, so four materials of type 0 give just 0x1.
    // The types 0, 1, 2 and 0 in the next test give 0x7.
    EXPECT_EQ(0x1u, edges.GetMaterialTypeFlags());
    EXPECT_EQ(5.0f, edges.LocalAABB().MaxCorner().AsFloat3()[2]);

    edges.Clean();
    edges.Clean();
    edges.Update(System::Time(int64_t(16667)));
    EXPECT_EQ(0u, edges.GetDirtyFlags() & Graphics::Geometry::CurrentStepFlags);  // the same transform
    // Only the followed model is moved; the edge instance picks up the new transform in its own
    // Update and then reports both its transform and its bounds as changed.
    model.SetTransform(OffsetTransform(3.0f));
    edges.Update(System::Time(int64_t(16667)));
    EXPECT_EQ(3.0f, MeshInstanceFixture::MeshInstanceX(edges.GetTransform()));
    EXPECT_EQ(Graphics::Geometry::TransformChanged | Graphics::Geometry::BoundsChanged,
              edges.GetDirtyFlags() & Graphics::Geometry::CurrentStepFlags);

    // Two of them: nothing batches. Masks (3 and 6 indices) before edges (2 and 4); the edge at node 5 is left out.
    EdgeMeshInstance second(edges);
    // Four of the five lists can be drawn, which makes 8 draws for the two instances.
    EdgeMeshDraws draws = DrawFrom(0.0f, {&edges, &second});
    ASSERT_EQ(8u, draws.size());
    std::vector<int> masks, lines;
    for (size_t i = 0; i < draws.size(); ++i)
    {
        EXPECT_EQ(1, draws[i].second);
        (i < 4 ? masks : lines).push_back(draws[i].first);
    }
    std::sort(masks.begin(), masks.end());
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ((std::vector<int>{3, 3, 6, 6}), masks);
    EXPECT_EQ((std::vector<int>{2, 2, 4, 4}), lines);

    // Each kind's stride, and the device width in the inverse scale.
    const struct
    {
        // A sub index is the position of a list within its kind, with EdgeListFlag added for edge
        // lists. Position 0 is rigid and position 1 skinned in both kinds.
        int subIndex;
        int32_t stride;
    } kinds[] = {{0, 8}, {1, 16}, {EdgeMeshInstance::EdgeListFlag, 16}, {EdgeMeshInstance::EdgeListFlag | 1, 32}};
    for (const auto& kind : kinds)
    {
        // The mask material serves for all four kinds here, because only the stride bound by the
        // draw is looked at.
        edges.Draw(*context, Graphics::Camera(), outline.GetMaskMaterial(), 1.0f, kind.subIndex, 0, 1);
        EXPECT_EQ(kind.stride, Video::VideoTestAccess::BoundStreamStride(*context, 0)) << kind.subIndex;
    }
    const float* inverse = Video::VideoTestAccess::InstanceConstants(*context)[0].AsFloat4();
    EXPECT_EQ(1.0f / static_cast<float>(Video::Device::Get()->GetWidth()), inverse[3]);
    // The inverse scale undoes the 512 steps per unit of the stored positions.
    EXPECT_EQ(1.0f / 512.0f, inverse[0]);
}

// Without a followed instance the transform stays, rigid lists draw at the instance's own transform with scale
// (1, 1, 1, 0), and skinned lists are not drawn.
TEST_F(EdgeMeshTest, InstancesWithoutAFollowedOneDrawOnlyRigidLists)
{
    EdgeMesh outline;
    ASSERT_TRUE(SetOutline(outline, OutlineDescription()));
    outline.SetMaterials(Instance(0), Instance(1), Instance(2), Instance(0));
    EdgeMeshInstance edges;
    edges.SetMesh(&outline, nullptr);
    EXPECT_EQ(0x7u, edges.GetMaterialTypeFlags());
    edges.SetTransform(OffsetTransform(7.0f));
    edges.Update(System::Time(int64_t(16667)));
    // With no instance to follow, Update must leave the transform set by hand alone.
    EXPECT_EQ(7.0f, MeshInstanceFixture::MeshInstanceX(edges.GetTransform()));

    // Empties the log so that it holds only the draws made below.
    Recording::Clear();
    edges.Draw(*context, Graphics::Camera(), outline.GetSkinMaskMaterial(), 1.0f, 1, 0, 1);
    edges.Draw(*context, Graphics::Camera(), outline.GetSkinEdgeMaterial(), 1.0f, EdgeMeshInstance::EdgeListFlag | 1,
               0, 1);
    EXPECT_TRUE(MeshInstanceDraws(Recording::Log(context.get())).empty());
    // This is the edge list at node 5, which the previous test leaves out because the followed
    // instance has no such node. With nothing followed the node does not matter, and all 8 indices
    // are drawn.
    edges.Draw(*context, Graphics::Camera(), outline.GetEdgeMaterial(), 1.0f, EdgeMeshInstance::EdgeListFlag | 2, 0,
               1);
    EXPECT_EQ((EdgeMeshDraws{{8, 1}}), MeshInstanceDraws(Recording::Log(context.get())));
    // The translation sits in the first three values of Row3, while the fourth values of the rows
    // carry the scale: 1 in Row0 and 0 in Row3.
    const Math::Matrix& slot = context->_transforms[0];
    EXPECT_EQ(7.0f, slot.Row3().AsFloat4()[0]);
    EXPECT_EQ(1.0f, slot.Row0().AsFloat4()[3]);
    EXPECT_EQ(0.0f, slot.Row3().AsFloat4()[3]);
    EXPECT_EQ(7.0f, edges.GetInstanceTransform(EdgeMeshInstance::EdgeListFlag | 2, 1.0f).Row3().AsFloat4()[0]);
}
