/*
 * Tests a mesh resource through its whole life: reading from a file, building in code, copying,
 * saving, refusing bad data and reloading after a video restart. Most tests take the description
 * from TreeMesh, write it with the resource writer, perhaps after changing it, and load it back
 * through the cache or directly. A recording video plug-in stands behind the buffers, so their
 * calls and contents can be compared with what the description held. The tests share one device
 * and one cache, and the interface must be put back to Direct3D 9 after a test that switches it.
 */
#include "MeshFixture.h"
#include "Mutations.h"

#include "engine/engine/MainLoopFixture.h"

#include "graphics/MaterialInstance.h"
#include "object/External.h"
#include "plugin/RecordingPlugin.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace MeshFixture;
using namespace StoredForm;
using VideoResourceFixture::Bool;
using Graphics::GraphicsMesh;
using Graphics::MeshSourceAccess;

namespace
{
    typedef GraphicsMesh::TriangleList MeshList;

    bool SameMeshList(const MeshList& a, const MeshList& b)
    {
        return a.baseVertex == b.baseVertex && a.vertexCount == b.vertexCount && a.startIndex == b.startIndex &&
               a.indexCount == b.indexCount && a.materialIndex == b.materialIndex && a.nodeIndex == b.nodeIndex;
    }

    // Reads the bytes the recording plug-in holds for this buffer, looked up by the buffer's
    // address. A buffer without recorded data gives an empty vector, which equals the bytes of an
    // empty array in the description.
    template <typename Buffer>
    std::vector<uint8_t> MeshBufferContents(const Buffer& buffer)
    {
        const uint8_t* data = Recording::Buffer(&buffer);
        return data != nullptr ? std::vector<uint8_t>(data, data + buffer.GetSize()) : std::vector<uint8_t>();
    }

    // The array's elements as raw memory, so that indices and vertices of different types can be
    // compared with a buffer in one way.
    template <typename T>
    std::vector<uint8_t> MeshPlainBytes(const Collection::Array<T>& values)
    {
        const uint8_t* data = reinterpret_cast<const uint8_t*>(values.GetData());
        return std::vector<uint8_t>(data, data + values.GetCount() * sizeof(T));
    }

    // The mesh's level holds what the renderer block describes.
    void ExpectMeshLevel(const GraphicsMesh& mesh, int32_t level, const ResourceWriter::MeshRendererBlock& block,
                     int32_t maxInstances)
    {
        const Collection::Array<MeshList>& lists = mesh.GetTriangleLists(level);
        // The counts must agree before the loop, which indexes both arrays by the loaded count.
        ASSERT_EQ(block.lists.GetCount(), lists.GetCount());
        for (int32_t i = 0; i < lists.GetCount(); ++i)
            EXPECT_TRUE(SameMeshList(block.lists[i], lists[i])) << "list " << i;
        EXPECT_EQ(MeshPlainBytes(block.indices), MeshBufferContents(mesh.GetIndexBuffer(level)));
        EXPECT_EQ(MeshPlainBytes(block.vertices), MeshBufferContents(mesh.GetVertexBuffer(level)));
        EXPECT_EQ(MeshPlainBytes(block.skinIndices), MeshBufferContents(mesh.GetSkinIndexBuffer(level)));
        EXPECT_EQ(MeshPlainBytes(block.skinVertices), MeshBufferContents(mesh.GetSkinVertexBuffer(level)));
        EXPECT_EQ(maxInstances, mesh.GetMaxInstances(level));
    }

    // A mesh file that holds a block no interface may read: a list count far beyond its bytes.
    Collection::Array<uint8_t> MeshGarbageBlock()
    {
        // The bytes are copied one by one because Block returns a different container from the
        // array that the description's replacement field takes.
        Collection::Array<uint8_t> bytes;
        for (uint8_t byte : Block(Concat({I32(0x7FFFFFF0), Bytes{0xEE, 0xEE}})))
            bytes.Add(byte);
        return bytes;
    }

    class GraphicsMeshTest : public MeshFiles
    {
    protected:
        // The interface goes back before the base class tears down, since UseInterface still works
        // with the cache and the device.
        void TearDown() override
        {
            UseInterface(Video::InterfaceDirect3D9);
            MeshFiles::TearDown();
        }

        // Starts the engine's device again on the interface; none for -1. Cached resources go first: their
        // companions belong to the plug-in being unloaded.
        void UseInterface(int32_t index)
        {
            // A device already running on the wanted interface is left alone, with its cached
            // resources.
            if (Video::Device::Get() != nullptr && Video::Device::Get()->GetInterfaceIndex() == index)
                return;
            // -1 sets every load bit for the Clean that follows, and 0 is put back before anything
            // else is loaded.
            cache->SetLoadBit(-1);
            cache->Clean();
            cache->SetLoadBit(0);
            if (Video::Device::Get() != nullptr)
                device->Shutdown();
            // For -1 the work ends here, with the device shut down and not started again.
            if (index < 0)
                return;
            // The failing interfaces are reset before Startup: the default set for Direct3D 9, and
            // none for another interface, which could otherwise be one of those made to fail.
            Recording::SetFailingInterfaces(index == Video::InterfaceDirect3D9 ? Recording::DefaultFailingInterfaces
                                                                               : 0);
            // Startup takes its interface from the configuration, so the setting is changed for
            // that call and then put back for the tests that follow.
            const int32_t configured = Video::Configuration::Get()->GetInterface();
            Video::Configuration::Get()->SetInterface(index);
            ASSERT_TRUE(device->Startup());
            Video::Configuration::Get()->SetInterface(configured);
            ASSERT_EQ(index, device->GetInterfaceIndex());
        }

        // Loads a mesh of its own for the caller, who must let it go before the device is shut
        // down, because its buffers belong to the running plug-in.
        std::unique_ptr<GraphicsMesh> LoadMesh(const wchar_t* path)
        {
            Object::External* loaded = Object::External::Load(FileOf(path));
            // The type is checked before the cast below. Null passes here, so that the calling
            // test can report a failed load itself.
            EXPECT_TRUE(loaded == nullptr || loaded->Type() == GraphicsMesh::TypeId());
            return std::unique_ptr<GraphicsMesh>(static_cast<GraphicsMesh*>(loaded));
        }

        // Taken once, when the fixture is constructed, so that UseInterface can call Startup on
        // the same device after a Shutdown without asking Get() for it.
        Video::Device* device = Video::Device::Get();
    };
}

// Only the block of the device's interface is read, whatever the other one holds; without a device both are passed
// over. Maximum instances outside 1..52 are clamped.
TEST_F(GraphicsMeshTest, ReadsOnlyTheRendererBlockOfTheCurrentInterface)
{
    ASSERT_NE(nullptr, device);
    const ResourceWriter::GraphicsMeshDescription tree = TreeMesh();
    for (int32_t index = -1; index < Video::Device::InterfaceCount; ++index)
    {
        SCOPED_TRACE(index);
        ResourceWriter::GraphicsMeshDescription damaged = tree;
        for (int32_t other = 0; other < Video::Device::InterfaceCount; ++other)
        {
            // With index -1 no interface matches, so each block of level 0 becomes garbage and the
            // load succeeds only if they are skipped unread.
            if (other != index)
                damaged.levels[0].interfaces[other].replacement = MeshGarbageBlock();
        }
        // Each round has its own file, from Tree0.msh for -1 upwards, so no round reads what
        // another one wrote.
        const std::wstring path = L"Meshes\\Tree" + std::to_wstring(index + 1) + L".msh";
        ASSERT_TRUE(ResourceWriter::WriteGraphicsMesh(FileOf(path.c_str()), damaged));
        UseInterface(index);
        std::unique_ptr<GraphicsMesh> mesh = LoadMesh(path.c_str());
        ASSERT_NE(nullptr, mesh);
        ASSERT_EQ(2, mesh->GetDetailLevelCount());
        if (index < 0)
        {
            for (int32_t level = 0; level < 2; ++level)
            {
                EXPECT_EQ(0, mesh->GetTriangleLists(level).GetCount());
                EXPECT_EQ(0, mesh->GetVertexBuffer(level).GetSize());
                // A level whose renderer block was passed over still reports one instance, the
                // lowest value allowed, with no lists and empty buffers.
                EXPECT_EQ(1, mesh->GetMaxInstances(level));
            }
            continue;
        }
        // Level 0 shows both ends of the clamp, 52 for the first interface and 1 for the other;
        // level 1 holds 4, which lies within the range and is kept.
        ExpectMeshLevel(*mesh, 0, tree.levels[0].interfaces[index], index == 0 ? 52 : 1);
        ExpectMeshLevel(*mesh, 1, tree.levels[1].interfaces[index], 4);
    }
}

// The fields outside the renderer blocks, the skins' material instances and the lookups by name.
TEST_F(GraphicsMeshTest, LoadedMeshAnswersItsAccessors)
{
    ASSERT_TRUE(ResourceWriter::WriteGraphicsMesh(FileOf(L"Meshes\\Tree.msh"), TreeMesh()));
    GraphicsMesh* mesh = Load<GraphicsMesh>(L"Meshes\\Tree.msh");
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ(System::String(L"Tree"), mesh->GetMeshName());
    EXPECT_EQ(System::String(L"Near"), mesh->GetSubMeshName());
    EXPECT_EQ(2.0f, mesh->GetScale());
    EXPECT_EQ(300.0f, mesh->GetMaxDepthDistance());
    EXPECT_EQ(20.0f, mesh->GetDetailLevelDistance(0));
    EXPECT_EQ(100.0f, mesh->GetDetailLevelDistance(1));
    EXPECT_EQ(nullptr, mesh->GetImage(0).Get());
    // The pointers are equal because the mesh and this Load get the same object from the cache.
    EXPECT_EQ(Load<Video::ImageBuffer>(L"Textures\\Tree.img"), mesh->GetImage(1).Get());
    EXPECT_EQ(Math::Vector3(1.0f, 1.0f, 4.0f), mesh->GetAABB().MaxCorner());

    const Graphics::MaterialInstance* bark = Load<Graphics::MaterialInstance>(L"Materials\\Bark.min");
    const Graphics::MaterialInstance* leaf = Load<Graphics::MaterialInstance>(L"Materials\\Leaf.min");
    ASSERT_TRUE(bark != nullptr && leaf != nullptr);
    ASSERT_EQ(2, mesh->GetSkinCount());
    EXPECT_EQ(bark, mesh->GetMaterialList()[0].Get());
    EXPECT_EQ(leaf, mesh->GetMaterialList()[1].Get());
    // The second skin names the same two materials in the opposite order, so a mix-up of the skins
    // would show.
    EXPECT_EQ(leaf, mesh->GetMaterialList(1)[0].Get());
    EXPECT_EQ(bark, mesh->GetMaterialList(1)[1].Get());

    ASSERT_EQ(3, mesh->GetNodes().GetCount());
    EXPECT_EQ(1, mesh->GetNodes()[2].parent);
    EXPECT_EQ(OffsetTransform(2.0f), mesh->GetNodes()[1].local);
    // The inverse bind transform undoes the offset of 2 with one of -2.
    EXPECT_EQ(OffsetTransform(-2.0f), mesh->GetNodes()[1].inverseBind);
    struct Case
    {
        // Names match whole and with their case, so a prefix, a longer name or other capitals find
        // nothing. Null is treated like the empty name and finds node 2, which has no name.
        const wchar_t* name;
        int32_t index;
    } cases[] = {{L"Root", 0}, {L"Branch", 1}, {L"branch", -1}, {L"BRANCH", -1}, {nullptr, 2}, {L"", 2},
                 {L"Bran", -1}, {L"Branches", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(c.index, mesh->GetNodeIndexFromName(c.name)) << (c.name != nullptr ? c.name : L"(null)");
}

// The engine's own writing gives fields 1 to 14: every level's distance, name and image, no renderer blocks.
TEST_F(GraphicsMeshTest, SavingWritesNoRendererBlocks)
{
    ASSERT_TRUE(ResourceWriter::WriteGraphicsMesh(FileOf(L"Meshes\\Tree.msh"), TreeMesh()));
    GraphicsMesh* mesh = Load<GraphicsMesh>(L"Meshes\\Tree.msh");
    ASSERT_NE(nullptr, mesh);
    // A stored node is its name and parent, then two transforms of seven floats each: the local
    // one at x and the inverse bind at -x.
    auto node = [](const wchar_t* name, int32_t parent, float x) {
        return Concat({Text(name), I32(parent), Floats({0.0f, 0.0f, 0.0f, 1.0f, x, 0.0f, 0.0f}),
                       Floats({0.0f, 0.0f, 0.0f, 1.0f, -x, 0.0f, 0.0f})});
    };
    auto material = [](const wchar_t* path) { return Concat({Bool(true), Text(path)}); };
    // Counts stand before the levels, the skins, the materials of each skin and the nodes. The
    // first level has no image, which takes a false flag and no path; the bounds come last, lowest
    // corner first.
    const Bytes expected = Block(Concat({
        Text(L"Tree"), Floats({1.0f, 1.0f, 1.0f, -1.0f, -1.0f, -1.0f}), I32(7), Floats({2.0f, 300.0f}), I32(2),
        Floats({20.0f}), Text(L"Near"), Bool(false),
        Floats({100.0f}), Text(L"Far"), Bool(true), Text(L"Textures\\Tree.img:resource"),
        I32(2), I32(2), material(L"Materials\\Bark.min:resource"), material(L"Materials\\Leaf.min:resource"),
        I32(2), material(L"Materials\\Leaf.min:resource"), material(L"Materials\\Bark.min:resource"),
        I32(3), node(L"Root", -1, 0.0f), node(L"Branch", 0, 2.0f), node(L"", 1, 1.0f),
        Floats({-1.0f, -1.0f, 0.0f, 1.0f, 1.0f, 4.0f})}));
    const Bytes saved = VideoResourceFixture::Saved(*mesh);
    EXPECT_EQ(std::string(expected.begin(), expected.end()), std::string(saved.begin(), saved.end()));
}

// A mesh made in code has no skin until Set gives it one (its first material list is empty until then); Set puts a
// new skin in front and replaces nodes and bounds; AddDetailLevel creates each buffer static, then fills it, and
// stops at the first that fails.
TEST_F(GraphicsMeshTest, BuildersFillTheMeshInOrder)
{
    ASSERT_TRUE(ResourceWriter::WriteMaterialInstance(FileOf(L"Materials\\Moss.min"), {}));
    Object::ExternalPtr<Graphics::MaterialInstance> bark(System::Filename(L"Materials\\Bark.min"));
    Object::ExternalPtr<Graphics::MaterialInstance> moss(System::Filename(L"Materials\\Moss.min"));
    ASSERT_TRUE(bark.IsValid() && moss.IsValid());

    GraphicsMesh mesh;
    ASSERT_EQ(0, mesh.GetSkinCount());
    // Asking for the first material list must work even with no skin there, and gives an empty
    // list.
    EXPECT_EQ(0, mesh.GetMaterialList().GetCount());
    const GraphicsMesh::Node nodes[] = {MakeMeshNode(L"Root", -1, 0.0f), MakeMeshNode(L"Tip", 0, 3.0f)};
    const Volume::Box bounds(Math::Vector3(0.0f, 0.0f, 0.0f), Math::Vector3(1.0f, 2.0f, 3.0f));
    ASSERT_TRUE(MeshSourceAccess::Set(mesh, 1, &bark, 2, nodes, bounds));
    // Passing nodes + 1 with a count of 1 leaves Tip as the only node, which shows that the two
    // earlier nodes were replaced and not added to. Moss becomes skin 0 and bark moves on to skin
    // 1.
    ASSERT_TRUE(MeshSourceAccess::Set(mesh, 1, &moss, 1, nodes + 1, bounds));
    ASSERT_EQ(2, mesh.GetSkinCount());
    EXPECT_EQ(moss, mesh.GetMaterialList(0)[0]);
    EXPECT_EQ(moss, mesh.GetMaterialList()[0]);
    EXPECT_EQ(bark, mesh.GetMaterialList(1)[0]);
    ASSERT_EQ(1, mesh.GetNodes().GetCount());
    EXPECT_EQ(System::String(L"Tip"), mesh.GetNodes()[0].name);
    EXPECT_EQ(bounds.MaxCorner(), mesh.GetAABB().MaxCorner());

    // The level is made here, and AddDetailLevel then fills it by its index.
    MeshSourceAccess::Levels(mesh).SetCount(1);
    const MeshList lists[] = {{0, 2, 0, 3, 0, 0}};
    unsigned short indices[] = {0, 1, 1};
    uint8_t vertices[2 * GraphicsMesh::RigidVertexBytes] = {9, 8, 7};
    unsigned short skinIndices[] = {0};
    uint8_t skinVertices[GraphicsMesh::SkinVertexBytes] = {5};
    // Cleared so that the logs below hold nothing but the calls made by AddDetailLevel.
    Recording::Clear();
    ASSERT_TRUE(MeshSourceAccess::AddDetailLevel(mesh, 0, 1, lists, 3, indices, 2, vertices,
                                                 GraphicsMesh::RigidVertexBytes, 1, skinIndices, 1, skinVertices,
                                                 GraphicsMesh::SkinVertexBytes, 6));
    EXPECT_EQ(6, mesh.GetMaxInstances(0));
    ASSERT_EQ(1, mesh.GetTriangleLists(0).GetCount());
    EXPECT_TRUE(SameMeshList(lists[0], mesh.GetTriangleLists(0)[0]));
    // Three indices of two bytes make 6 bytes. The buffer is created without data and filled by a
    // separate Set.
    EXPECT_EQ(L"IndexBufferData::Create(6, false, null)\nIndexBufferData::Set(6, 0, data)\n",
              Recording::Log(&mesh.GetIndexBuffer(0)));
    // Two rigid vertices of 24 bytes make 48; the one skinned vertex further down takes 32.
    EXPECT_EQ(L"VertexBufferData::Create(48, false, null)\nVertexBufferData::Set(48, 0, data)\n",
              Recording::Log(&mesh.GetVertexBuffer(0)));
    EXPECT_EQ(L"VertexBufferData::Create(32, false, null)\nVertexBufferData::Set(32, 0, data)\n",
              Recording::Log(&mesh.GetSkinVertexBuffer(0)));
    EXPECT_EQ(std::vector<uint8_t>(vertices, vertices + sizeof(vertices)), MeshBufferContents(mesh.GetVertexBuffer(0)));

    // A vertex buffer that cannot be filled: false, and the skin buffers are never touched.
    Recording::Clear();
    // A result of 0 makes each vertex buffer Set fail. The rigid vertices are filled before the
    // skin buffers, so the call ends there.
    Recording::SetResult(L"VertexBufferData::Set", 0);
    EXPECT_FALSE(MeshSourceAccess::AddDetailLevel(mesh, 0, 1, lists, 3, indices, 2, vertices,
                                                  GraphicsMesh::RigidVertexBytes, 1, skinIndices, 1, skinVertices,
                                                  GraphicsMesh::SkinVertexBytes, 6));
    EXPECT_EQ(L"", Recording::Log(&mesh.GetSkinIndexBuffer(0)));
    EXPECT_EQ(L"", Recording::Log(&mesh.GetSkinVertexBuffer(0)));
}

// A copy has every field, and buffers of its own: new companions with the same contents.
TEST_F(GraphicsMeshTest, CopiesOwnTheirBuffers)
{
    ASSERT_TRUE(ResourceWriter::WriteGraphicsMesh(FileOf(L"Meshes\\Tree.msh"), TreeMesh()));
    GraphicsMesh* mesh = Load<GraphicsMesh>(L"Meshes\\Tree.msh");
    ASSERT_NE(nullptr, mesh);
    GraphicsMesh copy(*mesh);
    GraphicsMesh assigned;
    assigned = *mesh;
    // The copy constructor and the assignment are held to the same checks.
    for (GraphicsMesh* made : {&copy, &assigned})
    {
        EXPECT_EQ(mesh->GetPath(), made->GetPath());
        EXPECT_EQ(mesh->GetMeshName(), made->GetMeshName());
        EXPECT_EQ(3, made->GetNodes().GetCount());
        // Material instances are shared between the meshes, unlike the buffers: both point at the
        // same object.
        EXPECT_EQ(mesh->GetMaterialList(1)[0], made->GetMaterialList(1)[0]);
        for (int32_t level = 0; level < 2; ++level)
        {
            // Checked first, because a copy without data would also differ from the original's
            // pointer below.
            EXPECT_NE(nullptr, made->GetVertexBuffer(level).GetData());
            EXPECT_NE(mesh->GetVertexBuffer(level).GetData(), made->GetVertexBuffer(level).GetData());
            EXPECT_NE(mesh->GetSkinIndexBuffer(level).GetData(), made->GetSkinIndexBuffer(level).GetData());
            EXPECT_EQ(MeshBufferContents(mesh->GetVertexBuffer(level)), MeshBufferContents(made->GetVertexBuffer(level)));
            EXPECT_EQ(MeshBufferContents(mesh->GetSkinVertexBuffer(level)), MeshBufferContents(made->GetSkinVertexBuffer(level)));
            EXPECT_EQ(mesh->GetTriangleLists(level).GetCount(), made->GetTriangleLists(level).GetCount());
        }
    }
}

// Data that would have later code read outside an array is refused by the cache; near misses load.
TEST_F(GraphicsMeshTest, UnusableMeshesAreRefused)
{
    typedef ResourceWriter::GraphicsMeshDescription Mesh;
    auto level0 = [](Mesh& mesh) -> ResourceWriter::MeshRendererBlock& { return mesh.levels[0].interfaces[0]; };
    // Each added node hangs on the one before it, so the chain keeps the parent rule and the node
    // count is the only thing under test.
    auto addNodes = [](Mesh& mesh, int32_t total) {
        while (mesh.nodes.GetCount() < total)
            mesh.nodes.Add(MakeMeshNode(L"Extra", mesh.nodes.GetCount() - 1, 1.0f));
    };
    struct Case
    {
        const char* what;
        void (*change)(Mesh&);
        bool loads;
    };
    // The table holds plain function pointers, and only a lambda without captures converts to one.
    // Static locals can be used without a capture, so these copies stand in for the two helpers
    // above.
    static auto level0Of = level0;
    static auto addNodesTo = addNodes;
    // Limits are tried from both sides: 16 and 17 levels, 4096 and 4097 lists, 48 and 49 nodes.
    // For the skinned vertices at the rigid size, 3 * 24 = 72 bytes hold only two whole vertices
    // of 32 bytes.
    const Case cases[] = {
        {"the fixture", [](Mesh&) {}, true},
        {"16 levels", [](Mesh& m) { m.levels.SetCount(16, m.levels[1]); }, true},
        {"17 levels", [](Mesh& m) { m.levels.SetCount(17, m.levels[1]); }, false},
        {"4096 lists", [](Mesh& m) { level0Of(m).lists.SetCount(4096, level0Of(m).lists[0]); }, true},
        {"4097 lists", [](Mesh& m) { level0Of(m).lists.SetCount(4097, level0Of(m).lists[0]); }, false},
        {"no skin", [](Mesh& m) { m.skins.Clear(); }, false},
        {"a parent that is the node itself", [](Mesh& m) { m.nodes[2].parent = 2; }, false},
        {"a parent after the node", [](Mesh& m) { m.nodes[1].parent = 2; }, false},
        {"a negative parent after the root", [](Mesh& m) { m.nodes[2].parent = -1; }, false},
        {"48 nodes with a skinned list", [](Mesh& m) { addNodesTo(m, 48); }, true},
        {"49 nodes with a skinned list", [](Mesh& m) { addNodesTo(m, 49); }, false},
        {"49 nodes, rigid lists only",
         [](Mesh& m) {
             addNodesTo(m, 49);
             // List 1 is the skinned one. Without it the limit of 48 nodes no longer applies, and
             // 49 nodes load.
             level0Of(m).lists.RemoveAt(1);
         },
         true},
        {"a rigid list on the last node", [](Mesh& m) { level0Of(m).lists[0].nodeIndex = 2; }, true},
        {"a rigid list on a node beyond", [](Mesh& m) { level0Of(m).lists[0].nodeIndex = 3; }, false},
        {"a material index beyond the skins", [](Mesh& m) { level0Of(m).lists[0].materialIndex = 2; }, false},
        {"a material index beyond one skin",
         [](Mesh& m) {
             // A list's material index must fit each skin and not just the first, since any skin
             // may be chosen for the same lists.
             m.skins[1].RemoveAt(1);
         },
         false},
        {"a negative material index", [](Mesh& m) { level0Of(m).lists[0].materialIndex = -1; }, false},
        {"vertices beyond the buffer", [](Mesh& m) { level0Of(m).lists[0].baseVertex = 1; }, false},
        {"a negative base vertex", [](Mesh& m) { level0Of(m).lists[0].baseVertex = -1; }, false},
        {"indices beyond the buffer", [](Mesh& m) { level0Of(m).lists[0].indexCount = 7; }, false},
        {"huge index count", [](Mesh& m) { level0Of(m).lists[0].indexCount = 0x7FFFFFFF; }, false},
        {"skinned vertices at the rigid size",
         [](Mesh& m) { level0Of(m).skinVertices.SetCount(3 * GraphicsMesh::RigidVertexBytes); }, false},
        {"skinned list on the rigid buffers only", [](Mesh& m) { level0Of(m).skinIndices.Clear(); }, false},
        {"an empty list on empty buffers",
         [](Mesh& m) {
             // A list with zero counts ends at vertex 0 and index 0, which fits even a buffer of
             // size 0. The node index -1 keeps it a skinned list, so it is checked against the
             // skin buffers cleared here.
             level0Of(m).lists[1] = MeshList{0, 0, 0, 0, 0, -1};
             level0Of(m).skinIndices.Clear();
             level0Of(m).skinVertices.Clear();
         },
         true},
    };
    for (size_t k = 0; k < sizeof(cases) / sizeof(cases[0]); ++k)
    {
        // Each case starts from a fresh mesh, so changes do not add up.
        Mesh mesh = TreeMesh();
        cases[k].change(mesh);
        // A path for each case keeps the cache from answering with the mesh of an earlier one.
        const std::wstring path = L"Bad\\Mesh" + std::to_wstring(k) + L".msh";
        ASSERT_TRUE(ResourceWriter::WriteGraphicsMesh(FileOf(path.c_str()), mesh));
        EXPECT_EQ(cases[k].loads, Load<GraphicsMesh>(path.c_str()) != nullptr) << cases[k].what;
    }
}

namespace
{
    // What a loaded mesh must hold for its users to stay inside its arrays.
    void ExpectUsableMesh(const GraphicsMesh& mesh)
    {
        ASSERT_GE(mesh.GetSkinCount(), 1);
        ASSERT_LE(mesh.GetDetailLevelCount(), int32_t{GraphicsMesh::MaxDetailLevels});
        const int32_t nodes = mesh.GetNodes().GetCount();
        // The check starts at node 1 because the root has no parent. Every later parent must come
        // before its child, so one pass from front to back meets parents first and cannot run in a
        // circle.
        for (int32_t i = 1; i < nodes; ++i)
            ASSERT_TRUE(mesh.GetNodes()[i].parent >= 0 && mesh.GetNodes()[i].parent < i);
        for (int32_t level = 0; level < mesh.GetDetailLevelCount(); ++level)
        {
            ASSERT_LE(mesh.GetTriangleLists(level).GetCount(), int32_t{GraphicsMesh::MaxTriangleLists});
            ASSERT_TRUE(mesh.GetMaxInstances(level) >= 1 && mesh.GetMaxInstances(level) <= 52);
            for (int32_t i = 0; i < mesh.GetTriangleLists(level).GetCount(); ++i)
            {
                const MeshList& list = mesh.GetTriangleLists(level)[i];
                // A negative node index marks a skinned list, which needs the node count within
                // the animated limit; a rigid list must name an existing node instead.
                const bool skinned = list.nodeIndex < 0;
                ASSERT_TRUE(skinned ? nodes <= GraphicsMesh::MaxAnimatedNodes : list.nodeIndex < nodes);
                for (int32_t skin = 0; skin < mesh.GetSkinCount(); ++skin)
                    ASSERT_TRUE(list.materialIndex >= 0 && list.materialIndex < mesh.GetMaterialList(skin).GetCount());
                // Worked out in 64 bits, since damaged counts can be near the 32-bit limit:
                // 0x7FFFFFFF indices of two bytes would overflow and could look small enough.
                const int64_t vertexEnd = (static_cast<int64_t>(list.baseVertex) + list.vertexCount) *
                                          (skinned ? GraphicsMesh::SkinVertexBytes : GraphicsMesh::RigidVertexBytes);
                const int64_t indexEnd = (static_cast<int64_t>(list.startIndex) + list.indexCount) * 2;
                // The end alone does not prove a range good: a base of -1 with a count of 2 ends
                // at 1 yet starts before the buffer.
                ASSERT_TRUE(list.baseVertex >= 0 && list.vertexCount >= 0 && list.startIndex >= 0 &&
                            list.indexCount >= 0);
                ASSERT_LE(vertexEnd, (skinned ? mesh.GetSkinVertexBuffer(level) : mesh.GetVertexBuffer(level)).GetSize());
                ASSERT_LE(indexEnd, (skinned ? mesh.GetSkinIndexBuffer(level) : mesh.GetIndexBuffer(level)).GetSize());
            }
        }
    }
}

// Damaged mesh data, cut short or with bytes changed, is refused or gives a usable mesh; it never crashes.
TEST_F(GraphicsMeshTest, DamagedDataFailsCleanly)
{
    const std::vector<uint8_t> whole = VideoResourceFixture::Written([](IO::Stream& stream) {
        ResourceWriter::WriteGraphicsMeshData(stream, TreeMesh());
    });
    {
        GraphicsMesh mesh;
        // The undamaged bytes must load and pass first, or the refusals below would prove nothing.
        ASSERT_TRUE(ReadResource(mesh, whole));
        ExpectUsableMesh(mesh);
    }
    Mutations::ForEachTruncation(whole, [&](const std::vector<uint8_t>& cut, size_t length) {
        GraphicsMesh mesh;
        // Unlike changed bytes, a cut is never acceptable: each shorter length must be refused.
        EXPECT_FALSE(ReadResource(mesh, cut)) << length;
    });
    // The fixed seed gives the same damage on each run, so a failing round can be repeated by its
    // number.
    Mutations::Damage damage(12345u);
    int32_t loaded = 0;
    for (int32_t round = 0; round < 400; ++round)
    {
        const std::vector<uint8_t> damaged = damage.Copy(whole, round);
        Recording::Clear();
        GraphicsMesh mesh;
        // Refusal is a correct outcome here; a mesh that does load has to pass the full check.
        if (ReadResource(mesh, damaged))
        {
            ++loaded;
            SCOPED_TRACE(round);
            ExpectUsableMesh(mesh);
        }
    }
    // At least one damaged copy must have loaded, or the check inside the loop would never have
    // run.
    EXPECT_GT(loaded, 0);
}

// Replacing the renderer destroys a cached mesh's buffers with it and rebuilds the mesh in the same memory from its
// file, with new buffer companions.
TEST_F(GraphicsMeshTest, VideoRestartReloadsTheMeshInPlace)
{
    const ResourceWriter::GraphicsMeshDescription tree = TreeMesh();
    ASSERT_TRUE(ResourceWriter::WriteGraphicsMesh(FileOf(L"Meshes\\Tree.msh"), tree));
    Engine::MainLoop mainLoop(Engine::Engine::Get());
    MainLoopFixture::ProbeLoop loop(L"Loop");
    // The mesh is loaded under the probe loop's bit, which is needed again at the end to clean it
    // out.
    cache->SetLoadBit(loop.GetLoadBit());
    GraphicsMesh* mesh = Load<GraphicsMesh>(L"Meshes\\Tree.msh");
    cache->SetLoadBit(0);
    ASSERT_NE(nullptr, mesh);
    // These addresses serve to find the buffers' logs. The buffers are gone after OnVideoError_,
    // so the pointers must not be followed from then on.
    const Video::VertexBuffer* vertices = &mesh->GetVertexBuffer(0);
    const Video::IndexBuffer* skinIndices = &mesh->GetSkinIndexBuffer(0);

    Recording::Clear();
    Engine::MainLoop::OnVideoError_();
    EXPECT_EQ(L"VertexBufferData::~VertexBufferData()\n", Recording::Log(vertices));
    EXPECT_EQ(L"IndexBufferData::~IndexBufferData()\n", Recording::Log(skinIndices));

    // Clearing drops the destructor lines, so that a new buffer at an old address starts with an
    // empty log.
    Recording::Clear();
    Engine::MainLoop::OnVideoRestart_();
    // Getting the old pointer back shows that the mesh was rebuilt where it stood, so pointers
    // held by its users stay good.
    EXPECT_EQ(mesh, Load<GraphicsMesh>(L"Meshes\\Tree.msh"));
    EXPECT_EQ(GraphicsMesh::TypeId(), mesh->Type());
    EXPECT_EQ(System::Filename(L"Meshes\\Tree.msh:resource"), mesh->GetPath());
    // The level array is new, and so are its buffers.
    vertices = &mesh->GetVertexBuffer(0);
    skinIndices = &mesh->GetSkinIndexBuffer(0);
    // Position 0 means the log begins with these calls: a new companion is made and then read from
    // the file. Later calls may follow.
    EXPECT_EQ(0u, Recording::Log(vertices).find(L"DeviceData::CreateVertexBufferData()\nVertexBufferData::Serialize(read)"))
        << Recording::Log(vertices);
    EXPECT_EQ(0u, Recording::Log(skinIndices).find(L"DeviceData::CreateIndexBufferData()\nIndexBufferData::Serialize(read)"))
        << Recording::Log(skinIndices);
    // The contents are compared with the description again, so the reload must restore the data as
    // well as the buffers.
    ExpectMeshLevel(*mesh, 0, tree.levels[0].interfaces[0], 52);
    ExpectMeshLevel(*mesh, 1, tree.levels[1].interfaces[0], 4);
    EXPECT_EQ(2, mesh->GetSkinCount());

    // Cleaning under the loop's own bit lets the mesh go while the loop still exists; the bit then
    // returns to 0 for later tests.
    cache->SetLoadBit(loop.GetLoadBit());
    cache->Clean();
    cache->SetLoadBit(0);
}
