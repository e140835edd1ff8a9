/*
 * Checks the stored form of picking meshes and the rules a mesh must meet to be loaded. A
 * description goes through the writer to bytes, Read turns them into a mesh, and Saved writes them
 * out again; RichBytes spells out the same bytes by hand, so writer and mesh are each held against
 * a fixed layout. ExpectSound states what holds for any mesh that loads, and is applied both to
 * chosen bad data and to randomly changed files. The file tests also cover loading through the
 * cache and the engine's own save.
 */
#include "engine/io/FileSystemFixture.h"
#include "engine/object/ResourceFixture.h"
#include "engine/picking/PickingFixture.h"
#include "object/ExternalFactory.h"
#include "object/ExternalPtr.h"
#include "picking/PickingMesh.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace PickingFixture;
using namespace StoredForm;
using Math::Quaternion;
using Math::Vector3;
using Picking::PickingMesh;

namespace
{
    // Low byte first: 258, which is 0x0102, becomes 2, 1.
    Bytes U16s(std::initializer_list<uint16_t> values)
    {
        Bytes out;
        for (uint16_t value : values)
        {
            out.push_back(static_cast<uint8_t>(value));
            out.push_back(static_cast<uint8_t>(value >> 8));
        }
        return out;
    }

    // Two sub-meshes with every field set, and the bytes they are stored as.
    Description Rich()
    {
        Description mesh;
        mesh.firstText = System::String(L"first");
        mesh.secondText = System::String(L"second");
        mesh.flag = true;
        SubMeshDescription root;
        root.name = System::String(L"root");
        root.parent = 7;  // the root's parent is not looked at
        root.rotation = Quaternion(0.0f, 0.0f, 0.6f, 0.8f);
        root.offset = Vector3(1.0f, 2.0f, 3.0f);
        root.bounds = Volume::Box(Vector3(-1.0f, -2.0f, -3.0f), Vector3(4.0f, 5.0f, 6.0f));
        root.vertices = Vectors({Vector3(0.0f, 0.0f, 0.0f), Vector3(1.0f, 0.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f)});
        // Two normals against three vertices, so that mixing up the two counts or the two sets of
        // indices shows in the result.
        root.normals = Vectors({Vector3(0.0f, 0.0f, 1.0f), Vector3(0.0f, 1.0f, 0.0f)});
        root.triangles.Add(Triangle{{0, 1, 2}, {1, 0, 1}});
        root.indexPairs.Add(PickingMesh::IndexPair{1, 2});
        root.indexPairs.Add(PickingMesh::IndexPair{3, 4});
        mesh.subMeshes.Add(root);
        SubMeshDescription child;
        // Set explicitly because a sub-mesh starts with parent -1, which is accepted only for the
        // first one.
        child.parent = 0;
        mesh.subMeshes.Add(child);
        return mesh;
    }

    // The texts, a one-byte flag and the sub-mesh count come first. Each sub-mesh then has its
    // name, parent, rotation, offset and the two corners of its box, followed by four arrays, each
    // behind its own count: vertices, normals, triangles, index pairs. Vectors take three floats,
    // and a triangle stores its three vertex indices before its three normal indices.
    Bytes RichBytes()
    {
        return Block(Concat({Text(L"first"), Text(L"second"), Bytes{1}, I32(2),
                             // root
                             Text(L"root"), I32(7), Floats({0.0f, 0.0f, 0.6f, 0.8f}), Floats({1.0f, 2.0f, 3.0f}),
                             Floats({-1.0f, -2.0f, -3.0f}), Floats({4.0f, 5.0f, 6.0f}),
                             I32(3), Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}), I32(2), Floats({0, 0, 1, 0, 1, 0}),
                             I32(1), U16s({0, 1, 2, 1, 0, 1}), I32(2), U16s({1, 2, 3, 4}),
                             // child: no name, identity, no offset, the empty box, no arrays
                             I32(0), I32(0), Floats({0, 0, 0, 1}), Floats({0, 0, 0}), Floats({1e8f, 1e8f, 1e8f}),
                             Floats({-1e8f, -1e8f, -1e8f}), I32(0), I32(0), I32(0), I32(0)}));
    }

    // Every sub-mesh after the first hangs from an earlier one, and every index lies within its arrays.
    void ExpectSound(const PickingMesh& mesh)
    {
        // Corners are 16-bit indices reaching from 0 to 65,535, so an array of more than 65,536
        // entries would have some that no triangle can name. Normals are held to the same limit as
        // vertices.
        const int32_t limit = PickingMesh::MaxVertexCount;
        for (int32_t node = 0; node < mesh.GetSubMeshCount(); ++node)
        {
            // The first sub-mesh is left out because its parent is kept as stored without being
            // checked. For the others, a parent below the node's own index rules out cycles and
            // means that a walk in index order meets each parent before its children.
            if (node > 0)
            {
                EXPECT_GE(mesh.GetNode(node).parent, 0);
                EXPECT_LT(mesh.GetNode(node).parent, node);
            }
            EXPECT_LE(mesh.Vertices(node).GetCount(), limit);
            EXPECT_LE(mesh.Normals(node).GetCount(), limit);
            for (int32_t k = 0; k < mesh.TriangleCount(node); ++k)
            {
                for (int corner = 0; corner < 3; ++corner)
                {
                    // Only the upper bound needs checking, as the indices are unsigned.
                    EXPECT_LT(mesh.Triangles(node)[k].vertices[corner], mesh.Vertices(node).GetCount());
                    EXPECT_LT(mesh.Triangles(node)[k].normals[corner], mesh.Normals(node).GetCount());
                }
            }
        }
    }

    bool Aligned16(const void* pointer) { return reinterpret_cast<uintptr_t>(pointer) % 16 == 0; }

    // Picking meshes in a scratch data folder, loaded through the engine's resource cache; the cache is left empty.
    struct PickingFiles : FileSystemFixture::ScratchResourceFiles
    {
        // Gives null for a file the cache refuses, which the tests rely on for the damaged one.
        PickingMesh* Load(const wchar_t* path)
        {
            return Object::ExternalPtr<PickingMesh>::Cast(cache->FindOrLoad(System::Filename(path)));
        }
    };
}

TEST(PickingMeshTest, TypeRecordAndDefaults)
{
    EXPECT_STREQ(L"PickingMesh", PickingMesh::_TypeName());
    EXPECT_STREQ(L"Object::External", PickingMesh::_ParentTypeName());
    PickingMesh mesh;
    EXPECT_EQ(9, mesh.GetFileVersion());
    EXPECT_TRUE(mesh.IsDerivedFrom(Object::External::TypeId()));
    EXPECT_EQ(0, mesh.GetSubMeshCount());

    const PickingMesh::SubMesh node;
    EXPECT_EQ(-1, node.parent);
    EXPECT_EQ(Quaternion(0.0f, 0.0f, 0.0f, 1.0f), node.rotation);
    EXPECT_EQ(Vector3(), node.offset);
    // The empty box is inside out, with its minimum at 1e8 and its maximum at -1e8, so taking the
    // smaller and larger values against a first vertex puts both corners on that vertex. By
    // default this fills all four lanes, while a box that was read has 0 in the fourth.
    for (int lane = 0; lane < 4; ++lane)
    {
        EXPECT_EQ(1e8f, node.bounds.MinCorner().AsFloat3()[lane]);
        EXPECT_EQ(-1e8f, node.bounds.MaxCorner().AsFloat3()[lane]);
    }
    // Six 16-bit indices and two 16-bit values, without padding: the same sizes they take in the
    // stored form.
    EXPECT_EQ(12u, sizeof(PickingMesh::Triangle));
    EXPECT_EQ(4u, sizeof(PickingMesh::IndexPair));
}

TEST(PickingMeshTest, StoredFieldByFieldAndReadBackWhole)
{
    // The writer is checked against the handmade bytes first. The mesh is then read from those
    // bytes and not from the writer's output, so an error in one cannot hide an error in the
    // other.
    EXPECT_EQ(RichBytes(), Data(Rich()));

    PickingMesh mesh;
    ASSERT_TRUE(Read(mesh, RichBytes()));
    ASSERT_EQ(2, mesh.GetSubMeshCount());
    const PickingMesh::SubMesh& root = mesh.GetNode(0);
    EXPECT_EQ(System::String(L"root"), root.name);
    // The root's parent plays no part in the checks but is still kept, as it has to be written
    // back.
    EXPECT_EQ(7, root.parent);
    EXPECT_EQ(Quaternion(0.0f, 0.0f, 0.6f, 0.8f), root.rotation);
    EXPECT_EQ(Vector3(1.0f, 2.0f, 3.0f), root.offset);
    EXPECT_EQ(Volume::Box(Vector3(-1.0f, -2.0f, -3.0f), Vector3(4.0f, 5.0f, 6.0f)), mesh.AABB(0));
    ASSERT_EQ(3, mesh.Vertices(0).GetCount());
    EXPECT_EQ(Vector3(1.0f, 0.0f, 0.0f), mesh.Vertices(0)[1]);
    ASSERT_EQ(2, mesh.Normals(0).GetCount());
    EXPECT_EQ(Vector3(0.0f, 1.0f, 0.0f), mesh.Normals(0)[1]);
    ASSERT_EQ(1, mesh.TriangleCount(0));
    EXPECT_EQ(mesh.Triangles(0).GetCount(), mesh.TriangleCount(0));
    // The stored indices are 0, 1, 2, 1, 0, 1. Read as vertex and normal in turn, they would give
    // 0 for the last vertex instead of 2, so this and the next line fix the grouping.
    EXPECT_EQ(2, mesh.Triangles(0)[0].vertices[2]);
    EXPECT_EQ(0, mesh.Triangles(0)[0].normals[1]);
    EXPECT_EQ(2, root.indexPairs.GetCount());
    EXPECT_EQ(3, root.indexPairs[1].first);

    const PickingMesh::SubMesh& child = mesh.GetNode(1);
    EXPECT_TRUE(child.name.IsEmpty());
    EXPECT_EQ(0, child.parent);
    EXPECT_EQ(Quaternion(), child.rotation);
    EXPECT_EQ(0, mesh.TriangleCount(1));

    // Everything goes back as it came, the strings and the flag included, from the mesh and from a copy of it.
    EXPECT_EQ(RichBytes(), Saved(mesh));
    PickingMesh copy(mesh);
    EXPECT_EQ(RichBytes(), Saved(copy));
    PickingMesh assigned;
    assigned = mesh;
    EXPECT_EQ(RichBytes(), Saved(assigned));
}

TEST(PickingMeshTest, AMeshWithoutSubMeshes)
{
    // The first text is set although there are no sub-meshes, so it must be kept even then.
    const Bytes bytes = Block(Concat({Text(L"a"), I32(0), Bytes{0}, I32(0)}));
    PickingMesh empty;
    EXPECT_EQ(Block(Concat({I32(0), I32(0), Bytes{0}, I32(0)})), Saved(empty));

    PickingMesh mesh;
    ASSERT_TRUE(Read(mesh, RichBytes()));
    // Reads over a filled mesh. The new data has no second text and a cleared flag, so the
    // comparison of the saved bytes also shows that the earlier L"second" and the set flag are
    // gone.
    ASSERT_TRUE(Read(mesh, bytes));
    EXPECT_EQ(0, mesh.GetSubMeshCount());
    EXPECT_EQ(bytes, Saved(mesh));
}

TEST(PickingMeshTest, VectorsReadTheirFourthLaneAsZeroIntoAlignedArrays)
{
    PickingMesh mesh;
    ASSERT_TRUE(Read(mesh, RichBytes()));
    // The second sub-mesh matters here too: its box is the empty one, whose fourth lane would be
    // 1e8 or -1e8 if the default were left in place instead of being set by the read.
    for (int32_t node = 0; node < 2; ++node)
    {
        const PickingMesh::SubMesh& subMesh = mesh.GetNode(node);
        EXPECT_TRUE(Aligned16(&subMesh));
        EXPECT_EQ(0.0f, subMesh.offset.AsFloat3()[3]);
        EXPECT_EQ(0.0f, subMesh.bounds.MinCorner().AsFloat3()[3]);
        EXPECT_EQ(0.0f, subMesh.bounds.MaxCorner().AsFloat3()[3]);
    }
    EXPECT_TRUE(Aligned16(mesh.Vertices(0).GetData()));
    EXPECT_TRUE(Aligned16(mesh.Normals(0).GetData()));
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(0.0f, mesh.Vertices(0)[i].AsFloat3()[3]);
    EXPECT_EQ(0.0f, mesh.Normals(0)[1].AsFloat3()[3]);
}

TEST(PickingMeshTest, UnsoundDataIsRefused)
{
    // Two empty texts and a cleared flag. Each case adds the sub-mesh count itself, so that it can
    // disagree with what follows.
    const Bytes head = Concat({I32(0), I32(0), Bytes{0}});
    // Gives the fields of a sub-mesh up to its box and no arrays; the caller has to append the
    // four counted arrays, or leave some out to damage the data.
    auto node = [](int32_t parent) {
        return Concat({I32(0), I32(parent), Floats({0, 0, 0, 1}), Floats({0, 0, 0}), Floats({-1, -1, -1}),
                       Floats({1, 1, 1})});
    };
    const Bytes vertices = Concat({I32(3), Floats({0, 0, 0, 1, 0, 0, 0, 1, 0})});
    const Bytes normals = Concat({I32(1), Floats({0, 0, 1})});
    const Bytes triangle = Concat({I32(1), U16s({0, 1, 2, 0, 0, 0})});
    const Bytes noPairs = I32(0);
    // A sound root with three vertices, one normal and one triangle. The bad cases change one
    // thing about it or put something wrong behind it.
    const Bytes whole = Concat({node(-1), vertices, normals, triangle, noPairs});
    auto leaf = [&](int32_t parent) { return Concat({node(parent), I32(0), I32(0), I32(0), I32(0)}); };
    // Built through the writer, which puts out counts above the limit without objecting, so the
    // refusal has to come from the reader. 65,537 vertices at 12 bytes are 786,444 bytes, well
    // within the 4 MB buffer of Data.
    auto many = [](int32_t count) {
        Description mesh;
        SubMeshDescription root;
        root.vertices.SetCount(count, Vector3());
        root.normals.Add(Vector3());
        mesh.subMeshes.Add(root);
        return Data(mesh);
    };

    // The index cases sit exactly on the edge: vertex 3 of 3 and normal 1 of 1 are the first
    // values out of range. The parent cases cover -1, the node itself and a later node, and the
    // last two rows lie on either side of the vertex limit.
    const struct { const char* what; Bytes bytes; bool loads; } cases[] = {
        {"whole", Block(Concat({head, I32(1), whole})), true},
        {"the root's parent is not looked at", Block(Concat({head, I32(1), node(99), I32(0), I32(0), I32(0), I32(0)})), true},
        {"parents before their children", Block(Concat({head, I32(3), whole, leaf(0), leaf(1)})), true},
        {"a second root", Block(Concat({head, I32(2), whole, leaf(-1)})), false},
        {"its own parent", Block(Concat({head, I32(2), whole, leaf(1)})), false},
        {"a later parent", Block(Concat({head, I32(3), whole, leaf(2), leaf(0)})), false},
        {"a vertex index at the count", Block(Concat({head, I32(1), node(-1), vertices, normals,
                                                      I32(1), U16s({0, 1, 3, 0, 0, 0}), noPairs})), false},
        {"a normal index at the count", Block(Concat({head, I32(1), node(-1), vertices, normals,
                                                      I32(1), U16s({0, 1, 2, 0, 1, 0}), noPairs})), false},
        {"more sub-meshes than bytes", Block(Concat({head, I32(2), whole})), false},
        {"a huge sub-mesh count", Block(Concat({head, I32(0x7FFFFFFF), whole})), false},
        {"a negative sub-mesh count", Block(Concat({head, I32(-1), whole})), false},
        {"a huge vertex count", Block(Concat({head, I32(1), node(-1), I32(0x10000000), Floats({0, 0, 0})})), false},
        {"a negative normal count", Block(Concat({head, I32(1), node(-1), vertices, I32(-3)})), false},
        {"more triangles than bytes", Block(Concat({head, I32(1), node(-1), vertices, normals, I32(2),
                                                    U16s({0, 1, 2, 0, 0, 0}), noPairs})), false},
        {"more index pairs than bytes", Block(Concat({head, I32(1), node(-1), vertices, normals, triangle, I32(1)})),
         false},
        {"cut short", Truncated(Block(Concat({head, I32(1), whole})), 1), false},
        {"65,536 vertices", many(65536), true},
        {"65,537 vertices", many(65537), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        PickingMesh mesh;
        EXPECT_EQ(c.loads, Read(mesh, c.bytes));
        if (!c.loads)
        {
            // Nothing may remain of a refused mesh, not even sub-meshes that were sound, such as
            // the whole root that stands before a second root. ExpectSound alone would not show
            // this, since it has nothing to check in an empty mesh and passes.
            EXPECT_EQ(0, mesh.GetSubMeshCount());
        }
        ExpectSound(mesh);
    }

    // 65,537 normals as well.
    Description mesh;
    SubMeshDescription root;
    // There are no triangles and no vertices, so the number of normals is the only reason to
    // refuse this mesh.
    root.normals.SetCount(65537, Vector3());
    mesh.subMeshes.Add(root);
    PickingMesh refused;
    EXPECT_FALSE(Read(refused, Data(mesh)));
}

TEST_F(PickingFiles, LoadsThroughTheCacheAndSavesWhatItLoaded)
{
    // This file comes from the writer, while the copy further down comes from the mesh's own Save;
    // both have to load to the same stored form.
    ASSERT_TRUE(ResourceWriter::WritePickingMesh(FileOf(L"Picking\\House.pkm"), Rich()));
    PickingMesh* mesh = Load(L"Picking\\House.pkm");
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ(RichBytes(), Saved(*mesh));

    // The engine's own file of the mesh reads back the same.
    ASSERT_TRUE(mesh->Save(FileOf(L"Picking\\Copy.pkm")));
    PickingMesh* copy = Load(L"Picking\\Copy.pkm");
    ASSERT_NE(nullptr, copy);
    // Makes sure that the comparison below is of a second mesh and not of the first one handed out
    // again.
    EXPECT_NE(mesh, copy);
    EXPECT_EQ(RichBytes(), Saved(*copy));

    // A damaged file is refused by the cache.
    Description bad = Rich();
    // Makes the second sub-mesh its own parent. The writer still writes the file, so it is the
    // load that has to fail.
    bad.subMeshes[1].parent = 1;
    ASSERT_TRUE(ResourceWriter::WritePickingMesh(FileOf(L"Picking\\Bad.pkm"), bad));
    EXPECT_EQ(nullptr, Load(L"Picking\\Bad.pkm"));
}

TEST_F(PickingFiles, MutatedFilesLoadSoundOrNotAtAll)
{
    Description description = Rich();
    // In Rich the child has no arrays, which would give the mutations few counts and indices to
    // hit. It gets two vertices, one normal and a triangle that stays within them.
    description.subMeshes[1].vertices = Vectors({Vector3(1, 1, 1), Vector3(2, 2, 2)});
    description.subMeshes[1].normals = Vectors({Vector3(0, 0, 1)});
    description.subMeshes[1].triangles.Add(Triangle{{0, 1, 1}, {0, 0, 0}});
    description.subMeshes.Add(description.subMeshes[1]);
    // The parents now form a chain, 2 under 1 under 0, so a changed parent can point at an
    // earlier, the same or a later sub-mesh.
    description.subMeshes[2].parent = 1;
    PickingMesh mesh;
    // Passes the description through the reader first, so the file that gets mutated is saved from
    // a mesh that was accepted.
    Make(mesh, description);
    const System::Filename file = FileOf(L"Picking\\Fuzz.pkm");
    ASSERT_TRUE(mesh.Save(file));
    // ExpectSound is handed over to be run on meshes that load: a mutation may change the
    // contents, but not break the order of parents or the ranges of indices.
    const int32_t loaded = ResourceFixture::LoadMutations<PickingMesh>(
        file, Saved(mesh).size(), 25, 160, [](PickingMesh& read) { ExpectSound(read); });
    // Some mutations leave a sound mesh (a changed float, a changed name); the rest were refused.
    EXPECT_GT(loaded, 0);
    EXPECT_LT(loaded, 160);
}
