/*
 * Checks how surfaces and collision meshes are written, read back, copied and refused when their
 * data does not hold together. Descriptions from the fixture are turned into bytes, read into a
 * mesh and saved again, and the saved bytes are compared, which covers the whole content at once.
 * Data with an index out of its array, a count the block cannot fill or a number of surfaces other
 * than the number of lists has to fail and leave the mesh empty. The last test goes through real
 * files and then through mutated versions of one.
 */
#include "collision2d/CollisionMesh.h"
#include "collision2d/Surface.h"
#include "engine/collision2d/CollisionFixture.h"
#include "engine/io/FileSystemFixture.h"
#include "engine/object/ResourceFixture.h"
#include "object/ExternalPtr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace CollisionFixture;
using namespace StoredForm;
using Collision2D::CollisionMesh;
using Collision2D::Surface;
using Math::Vector2;

namespace
{
    // Every edge's vertices and normal and every triangle's vertices lie within the arrays, one surface per list.
    void ExpectSound(const CollisionMesh& mesh)
    {
        // Indices are unsigned 16-bit numbers, so the upper bound is the one to check. A mesh
        // without lists passes at once, which lets the same check follow refused reads too.
        const int32_t vertices = mesh.Vertices().GetCount();
        const int32_t normals = mesh.Normals().GetCount();
        for (int32_t list = 0; list < mesh.GetCollisionListCount(); ++list)
        {
            for (int32_t i = 0; i < mesh.Edges(list).GetCount(); ++i)
            {
                const CollisionMesh::Edge& edge = mesh.Edges(list)[i];
                EXPECT_LT(edge.first, vertices);
                EXPECT_LT(edge.second, vertices);
                EXPECT_LT(edge.normal, normals);
            }
            for (int32_t i = 0; i < mesh.Triangles(list).GetCount(); ++i)
            {
                for (uint16_t corner : mesh.Triangles(list)[i].vertices)
                    EXPECT_LT(corner, vertices);
            }
        }
    }

    void ExpectEmpty(const CollisionMesh& mesh)
    {
        EXPECT_EQ(0, mesh.GetCollisionListCount());
        EXPECT_EQ(0, mesh.Vertices().GetCount());
        EXPECT_EQ(0, mesh.Normals().GetCount());
    }

    // Two lists, the second without edges and without a surface.
    MeshDescription Rich(const std::wstring& stone)
    {
        // The vertices are shared between edges and triangles here, which the Edge and Triangle
        // helpers would not do, since they add new vertices for each shape. The values must stay
        // in step with RichBytes.
        MeshDescription mesh;
        mesh.firstText = L"first";
        mesh.vertices = {Vector2(0.0f, 0.0f), Vector2(4.0f, 0.0f), Vector2(0.0f, 4.0f)};
        mesh.normals = {Vector2(0.0f, -1.0f), Vector2(-1.0f, 0.0f)};
        mesh.List(0).value = 7;
        mesh.List(0).edges = {{0, 1, 0, CollisionMesh::FirstCorner}, {2, 0, 1, CollisionMesh::SecondCorner}};
        mesh.List(0).triangles = {{{0, 1, 2}}};
        mesh.List(1).value = -3;
        mesh.List(1).triangles = {{{2, 1, 0}}};
        // List has already added an empty path for each of the two lists; this replaces the pair
        // and keeps one path per list, which the mesh insists on.
        mesh.surfaces = {stone, L""};
        return mesh;
    }

    // Spelled out by hand and not built with Payload, so it can vouch for the fixture's writer as
    // well as for the mesh. An edge is four 16-bit numbers: 2, 0, 1, 2 is the edge from vertex 2
    // to vertex 0 with normal 1 and the second corner flagged.
    Bytes RichBytes(const std::wstring& stone)
    {
        return Block(Concat({Text(L"first"), I32(0),                          // the second string is empty
                             I32(3), Floats({0, 0, 4, 0, 0, 4}), I32(2), Floats({0, -1, -1, 0}),
                             I32(2),                                           // lists
                             I32(7), I32(2), U16s({0, 1, 0, 1, 2, 0, 1, 2}),   // edges first
                             I32(1), U16s({0, 1, 2}),                          // then triangles
                             I32(-3), I32(0), I32(1), U16s({2, 1, 0}),         // no edges
                             I32(2), Bytes{1}, Text(stone.c_str()), Bytes{0}}));
    }

    // Collision meshes in a scratch data folder, read from their files.
    struct CollisionFiles : FileSystemFixture::ScratchFileSystem
    {
        // The path is expanded first and then turned into its compiled counterpart; saving and
        // loading both use the result.
        System::Filename FileOf(const wchar_t* path) const
        {
            Object::ExternalFactory* cache = Object::ExternalFactory::Get();
            return Object::ExternalFactory::GetCompiledPath(cache->ExpandRelativePath(System::Filename(path), true));
        }
    };
}

TEST(CollisionSurfaceTest, StoresFlagsColourMaskAndReadsThemBack)
{
    EXPECT_STREQ(L"Surface", Surface::_TypeName());
    EXPECT_STREQ(L"Object::External", Surface::_ParentTypeName());
    Surface fresh;
    EXPECT_EQ(1, fresh.GetFileVersion());
    EXPECT_TRUE(fresh.IsDerivedFrom(Object::External::TypeId()));
    EXPECT_EQ(0u, fresh.Mask());
    EXPECT_EQ(0u, fresh.Color());
    EXPECT_FALSE(fresh.IsReportOnly());
    EXPECT_EQ(Block(Concat({U32(0), U32(0), U32(0)})), Saved(fresh));

    // The stored order is flags, colour, mask.
    const Bytes stored = Block(Concat({U32(1), U32(0xFF00FF00u), U32(6)}));
    // Mask 6 sets bits 1 and 2 and the three values differ, so fields stored in another order
    // would not go unnoticed.
    Surface surface;
    ASSERT_TRUE(Read(surface, stored));
    EXPECT_TRUE(surface.IsReportOnly());
    EXPECT_EQ(6u, surface.Mask());
    EXPECT_EQ(0xFF00FF00u, surface.Color());
    EXPECT_EQ(stored, Saved(surface));
    Surface copy(surface);
    EXPECT_EQ(stored, Saved(copy));

    // Only bit 0 makes a surface report-only.
    Surface other;
    ASSERT_TRUE(Read(other, SurfaceData(0xFFFFFFFEu, 0, 1)));
    EXPECT_FALSE(other.IsReportOnly());

    // A block cut short fails the read and leaves nothing of it.
    EXPECT_FALSE(Read(surface, Truncated(stored, 5)));
    // The old values 1, 0xFF00FF00 and 6 must be gone as well: a failed read resets the surface
    // instead of leaving it as it was.
    EXPECT_EQ(0u, surface.Mask());
    EXPECT_EQ(0u, surface.Color());
    EXPECT_FALSE(surface.IsReportOnly());
}

TEST(CollisionMeshTest, TypeRecordAndAnEmptyMesh)
{
    EXPECT_STREQ(L"CollisionMesh", CollisionMesh::_TypeName());
    EXPECT_STREQ(L"Object::External", CollisionMesh::_ParentTypeName());
    CollisionMesh mesh;
    EXPECT_EQ(3, mesh.GetFileVersion());
    EXPECT_TRUE(mesh.IsDerivedFrom(Object::External::TypeId()));
    ExpectEmpty(mesh);
    // These match the stored sizes, four and three 16-bit numbers, so there is no padding between
    // the elements of an array.
    EXPECT_EQ(8u, sizeof(CollisionMesh::Edge));
    EXPECT_EQ(6u, sizeof(CollisionMesh::Triangle));

    // Empty strings are stored as the count 0 and no characters.
    const Bytes empty = Block(Concat({I32(0), I32(0), I32(0), I32(0), I32(0), I32(0)}));
    // Six counts of 0 in a row: the two strings, vertices, normals, lists and surfaces.
    EXPECT_EQ(empty, Saved(mesh));
    ASSERT_TRUE(Read(mesh, empty));
    ExpectEmpty(mesh);
}

TEST_F(CachedSurfaces, CollisionMeshIsStoredFieldByFieldAndReadBackWhole)
{
    // The surface has to be in the cache before the mesh is read, because the mesh stores just a
    // path and finds the object by it.
    const Surface* stone = AddSurface(L"Stone", 6);
    const std::wstring path = PathOf(L"Stone");
    // Settles that the fixture's writer agrees with the bytes spelled out by hand before the mesh
    // comes into it.
    EXPECT_EQ(RichBytes(path), Data(Rich(path)));

    CollisionMesh mesh;
    ASSERT_TRUE(Read(mesh, RichBytes(path)));
    ASSERT_EQ(2, mesh.GetCollisionListCount());
    ASSERT_EQ(3, mesh.Vertices().GetCount());
    EXPECT_EQ(Vector2(4.0f, 0.0f), mesh.Vertices()[1]);
    // Two floats are stored per vector, so the third one in memory has to be zero and not whatever
    // was there before.
    EXPECT_EQ(0.0f, mesh.Vertices()[1].AsFloat2()[2]);
    ASSERT_EQ(2, mesh.Normals().GetCount());
    EXPECT_EQ(Vector2(-1.0f, 0.0f), mesh.Normals()[1]);
    ASSERT_EQ(2, mesh.Edges(0).GetCount());
    EXPECT_EQ(2, mesh.Edges(0)[1].first);
    EXPECT_EQ(0, mesh.Edges(0)[1].second);
    EXPECT_EQ(1, mesh.Edges(0)[1].normal);
    EXPECT_EQ(uint16_t{CollisionMesh::SecondCorner}, mesh.Edges(0)[1].corners);
    ASSERT_EQ(1, mesh.Triangles(0).GetCount());
    EXPECT_EQ(2, mesh.Triangles(0)[0].vertices[2]);
    EXPECT_EQ(0, mesh.Edges(1).GetCount());
    ASSERT_EQ(1, mesh.Triangles(1).GetCount());
    EXPECT_EQ(2, mesh.Triangles(1)[0].vertices[0]);
    EXPECT_EQ(stone, mesh.GetSurface(0).Get());
    EXPECT_TRUE(mesh.GetSurface(1).IsNull());

    // Everything goes back as it came, the strings and the lists' values included, from the mesh and its copies.
    EXPECT_EQ(RichBytes(path), Saved(mesh));
    CollisionMesh copy(mesh);
    EXPECT_EQ(RichBytes(path), Saved(copy));
    EXPECT_EQ(stone, copy.GetSurface(0).Get());
    CollisionMesh assigned;
    assigned = mesh;
    EXPECT_EQ(RichBytes(path), Saved(assigned));

    // A path that names no surface reads as no surface.
    MeshDescription lost = Rich(path);
    lost.surfaces[0] = PathOf(L"Nowhere");
    ASSERT_TRUE(Read(mesh, Data(lost)));
    EXPECT_TRUE(mesh.GetSurface(0).IsNull());
}

TEST(CollisionMeshTest, UnsoundDataIsRefused)
{
    // Three vertices and one normal: the valid vertex indices are 0 to 2 and the sole valid normal
    // index is 0, so 3 and 1 are the first ones out of range.
    const Bytes head = Concat({I32(0), I32(0), I32(3), Floats({0, 0, 4, 0, 0, 4}), I32(1), Floats({0, 1})});
    // One list with value 0, one edge and one triangle, so a case can spoil a single number.
    auto list = [](std::initializer_list<uint16_t> edge, std::initializer_list<uint16_t> triangle) {
        return Concat({I32(0), I32(1), U16s(edge), I32(1), U16s(triangle)});
    };
    const Bytes good = list({0, 1, 0, 3}, {0, 1, 2});
    const Bytes noSurface = Bytes{0};

    // Counts have to be held against the bytes that follow. 4 vertices need 32 bytes where 24 are
    // there; 0x10000000 edges of 8 bytes make 0x80000000, which no longer fits a signed 32-bit
    // size.
    const struct
    {
        const char* what;
        Bytes bytes;
        bool loads;
    } cases[] = {
        {"whole", Block(Concat({head, I32(1), good, I32(1), noSurface})), true},
        {"two lists", Block(Concat({head, I32(2), good, good, I32(2), noSurface, noSurface})), true},
        {"a first vertex at the count", Block(Concat({head, I32(1), list({3, 1, 0, 0}, {0, 1, 2}), I32(1), noSurface})), false},
        {"a second vertex at the count", Block(Concat({head, I32(1), list({0, 3, 0, 0}, {0, 1, 2}), I32(1), noSurface})), false},
        {"a normal at the count", Block(Concat({head, I32(1), list({0, 1, 1, 0}, {0, 1, 2}), I32(1), noSurface})), false},
        {"a triangle corner at the count", Block(Concat({head, I32(1), list({0, 1, 0, 0}, {0, 3, 2}), I32(1), noSurface})), false},
        {"a triangle corner far beyond", Block(Concat({head, I32(1), list({0, 1, 0, 0}, {0, 1, 0xFFFF}), I32(1), noSurface})), false},
        {"fewer surfaces than lists", Block(Concat({head, I32(2), good, good, I32(1), noSurface})), false},
        {"more surfaces than lists", Block(Concat({head, I32(1), good, I32(2), noSurface, noSurface})), false},
        {"surfaces without lists", Block(Concat({head, I32(0), I32(1), noSurface})), false},
        {"more vertices than bytes", Block(Concat({I32(0), I32(0), I32(4), Floats({0, 0, 4, 0, 0, 4})})), false},
        {"a huge vertex count", Block(Concat({I32(0), I32(0), I32(0x7FFFFFFF), Floats({0, 0})})), false},
        {"a negative normal count", Block(Concat({I32(0), I32(0), I32(0), I32(-1)})), false},
        {"more lists than bytes", Block(Concat({head, I32(3), good, I32(1), noSurface})), false},
        {"more edges than bytes", Block(Concat({head, I32(1), I32(0), I32(0x10000000), U16s({0, 1, 0, 0})})), false},
        {"a negative triangle count", Block(Concat({head, I32(1), I32(0), I32(0), I32(-2)})), false},
        {"a huge string", Block(Concat({I32(0x40000000), I32(0)})), false},
        {"cut short", Truncated(Block(Concat({head, I32(1), good, I32(1), noSurface})), 1), false},
        {"no surface count", Block(Concat({head, I32(1), good})), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The first case also serves as the earlier content for the others, so it has to stay
        // sound and stay first.
        CollisionMesh mesh;
        // The mesh held something sound before: a refused read leaves nothing of either.
        ASSERT_TRUE(Read(mesh, cases[0].bytes));
        EXPECT_EQ(c.loads, Read(mesh, c.bytes));
        if (!c.loads)
            ExpectEmpty(mesh);
        ExpectSound(mesh);
    }
}

TEST_F(CollisionFiles, MeshesLoadFromTheirFilesAndMutatedFilesLoadSoundOrNotAtAll)
{
    MeshDescription description;
    description.firstText = L"walls";
    description.secondText = L"x";
    // The helpers add new vertices for each shape, so three edges and two triangles give 12
    // vertices and 3 normals. The first call that names list 1 creates it.
    description.Edge(Vector2(0, 0), Vector2(4, 0), Vector2(0, 1), CollisionMesh::FirstCorner)
        .Edge(Vector2(4, 0), Vector2(4, 4), Vector2(-1, 0), CollisionMesh::SecondCorner)
        .Triangle(Vector2(0, 0), Vector2(4, 0), Vector2(4, 4))
        .Edge(Vector2(0, 0), Vector2(0, 4), Vector2(1, 0), 0, 1)
        .Triangle(Vector2(0, 0), Vector2(4, 4), Vector2(0, 4), 1);
    // List 1 exists by now; before the calls above this would reach past the end of the vector.
    description.lists[1].value = 12;
    CollisionMesh mesh;
    Make(mesh, description);
    const System::Filename file = FileOf(L"Collision\\Walls.col");
    ASSERT_TRUE(mesh.Save(file));

    Object::External* loaded = Object::External::Load(file);
    ASSERT_NE(nullptr, loaded);
    // The cast gives the same object under its own type, not a second one, so deleting loaded ends
    // read as well.
    CollisionMesh* read = Object::ExternalPtr<CollisionMesh>::Cast(loaded);
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(Data(description), Saved(*read));
    delete loaded;

    const int32_t rounds = 160;
    const int32_t accepted = ResourceFixture::LoadMutations<CollisionMesh>(
        file, Saved(mesh).size(), 31, rounds, [](CollisionMesh& mutated) { ExpectSound(mutated); });
    // Some mutations leave a sound mesh (a changed coordinate, flag or text); the rest were refused.
    EXPECT_GT(accepted, 0);
    // Both bounds matter: with no round accepted the soundness check would not have run, and with
    // all 160 accepted nothing would have been refused.
    EXPECT_LT(accepted, rounds);
}
