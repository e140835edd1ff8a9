/*
 * Drives mesh and animation group sources through the builder and back. The first two tests write
 * a source as text, build it, open a cache on the output, and compare what the engine's own
 * classes load with the values written in the source. The cache has to be set up after a
 * successful build and before anything is loaded. The last test goes the other way: it feeds in
 * small broken sources one by one and expects each to be refused with a message that gives the
 * file, the line and the reason.
 */
#include "tools/BuilderFixture.h"

#include "graphics/AnimationGroup.h"
#include "graphics/GraphicsMesh.h"
#include "graphics/MaterialInstance.h"
#include "plugin/RecordingPlugin.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    // The members are protected because TEST_F turns each test into a class derived from this
    // fixture, and the test bodies call them directly.
    class MeshSources : public BuilderFixture::Scratch
    {
    protected:
        // Writes the two material instances that the mesh sources refer to as path, colon, id.
        // There are two so that the order of materials within a skin can be checked; with one,
        // swapped entries would look the same.
        void PutLooks()
        {
            Put(L"Look/Tree.rsc", "<Resources><Material id=\"material\"/>\n"
                                  "<MaterialInstance id=\"bark\" material=\":material\"/>\n"
                                  "<MaterialInstance id=\"leaf\" material=\":material\"/></Resources>");
        }
    };

    // n vertices of size bytes each, byte k of the run holding first + k, as hex pairs.
    std::string MeshHex(int count, int first)
    {
        // The count is in bytes: a vertex takes 24, so 96 makes four vertices and 48 makes two.
        static const char digits[] = "0123456789ABCDEF";
        std::string text;
        for (int k = 0; k < count; ++k)
        {
            // The mask wraps the value at 256 so that it always fits two digits; 255 is followed
            // by 0.
            const int value = (first + k) & 0xFF;
            // The high half of the byte comes first: 31 becomes "1F".
            text += digits[value >> 4];
            text += digits[value & 15];
            text += ' ';
        }
        return text;
    }
}

// A mesh source reaches the engine's mesh: fields, nodes, skins, and each level's lists and buffers.
TEST_F(MeshSources, MeshesAreMadeAsTheEngineReadsThem)
{
    // The looks must be in place before the build, as both skins name them.
    PutLooks();
    // Attributes are left out on purpose to test defaults: Branch has no parent, the second list
    // has no node, and Far has neither lists nor an instance count. Tip names parent 0 because the
    // default would make it a child of Branch. The first list uses the six plain indices over four
    // vertices, the second the three skin indices. The two vertex runs start at different bytes, 1
    // and 101, so that one buffer cannot pass for the other.
    Put(L"Model/Tree.rsc",
        "<GraphicsMesh name=\"Tree\" scale=\"2\" maxDepthDistance=\"300\" boundsMin=\"-1 -1 0\" boundsMax=\"1 1 4\">\n"
        "  <Node name=\"Root\" parent=\"-1\"/>\n"
        "  <Node name=\"Branch\" translation=\"0 0 2\" inverseTranslation=\"0 0 -2\"/>\n"
        "  <Node name=\"Tip\" parent=\"0\" rotation=\"0 0 1 0\"/>\n"
        "  <Skin><Material instance=\"Look/Tree.rsc:bark\"/><Material instance=\"Look/Tree.rsc:leaf\"/></Skin>\n"
        "  <Skin><Material instance=\"Look/Tree.rsc:leaf\"/><Material instance=\"Look/Tree.rsc:bark\"/></Skin>\n"
        "  <Level name=\"Near\" distance=\"20\" maxInstances=\"8\" indices=\"0 1 2, 0 2 3\" skinIndices=\"2 1 0\"\n"
        "      vertices=\"" + MeshHex(96, 1) + "\" skinVertices=\"" + MeshHex(96, 101) + "\">\n"
        "    <List vertexCount=\"4\" indexCount=\"6\" node=\"1\"/>\n"
        "    <List vertexCount=\"3\" indexCount=\"3\" material=\"1\"/>\n"
        "  </Level>\n"
        "  <Level name=\"Far\" distance=\"100\"/>\n"
        "</GraphicsMesh>\n");
    BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();

    BuilderFixture::CacheOnOutput cache(Output(L""));
    const Graphics::GraphicsMesh* mesh = BuilderFixture::LoadBuilt<Graphics::GraphicsMesh>(L"Model/Tree.rsc");
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ(System::String(L"Tree"), mesh->GetMeshName());
    EXPECT_EQ(2.0f, mesh->GetScale());
    EXPECT_EQ(300.0f, mesh->GetMaxDepthDistance());
    EXPECT_EQ(Math::Vector3(1.0f, 1.0f, 4.0f), mesh->GetAABB().MaxCorner());
    ASSERT_EQ(3, mesh->GetNodes().GetCount());
    EXPECT_EQ(0, mesh->GetNodes()[1].parent);  // the previous node when not given
    EXPECT_EQ(Math::Vector3(0.0f, 0.0f, 2.0f), mesh->GetNodes()[1].local.Offset());
    EXPECT_EQ(Math::Vector3(0.0f, 0.0f, -2.0f), mesh->GetNodes()[1].inverseBind.Offset());
    EXPECT_EQ(Math::Quaternion(0.0f, 0.0f, 1.0f, 0.0f), mesh->GetNodes()[2].local.Rotation());
    EXPECT_EQ(2, mesh->GetNodeIndexFromName(L"Tip"));

    // Materials are compared by address, which works because the mesh and this load go through the
    // same cache. Bark is entry 0 of the first skin and entry 1 of the second, so a mix-up of
    // skins or entries shows.
    const Graphics::MaterialInstance* bark = BuilderFixture::LoadBuilt<Graphics::MaterialInstance>(L"Look/Tree.rsc:bark");
    ASSERT_NE(nullptr, bark);
    ASSERT_EQ(2, mesh->GetSkinCount());
    EXPECT_EQ(bark, mesh->GetMaterialList(0)[0].Get());
    EXPECT_EQ(bark, mesh->GetMaterialList(1)[1].Get());

    ASSERT_EQ(2, mesh->GetDetailLevelCount());
    EXPECT_EQ(System::String(L"Near"), mesh->GetSubMeshName());
    EXPECT_EQ(100.0f, mesh->GetDetailLevelDistance(1));
    EXPECT_EQ(8, mesh->GetMaxInstances(0));
    EXPECT_EQ(1, mesh->GetMaxInstances(1));
    const Collection::Array<Graphics::GraphicsMesh::TriangleList>& lists = mesh->GetTriangleLists(0);
    ASSERT_EQ(2, lists.GetCount());
    EXPECT_EQ(1, lists[0].nodeIndex);
    EXPECT_EQ(6, lists[0].indexCount);
    EXPECT_EQ(-1, lists[1].nodeIndex);  // skinned when no node is given
    EXPECT_EQ(1, lists[1].materialIndex);
    const uint8_t* vertices = Recording::Buffer(&mesh->GetVertexBuffer(0));
    ASSERT_NE(nullptr, vertices);
    EXPECT_EQ(96, mesh->GetVertexBuffer(0).GetSize());
    EXPECT_EQ(1, vertices[0]);
    EXPECT_EQ(96, vertices[95]);
    const uint8_t* indices = Recording::Buffer(&mesh->GetIndexBuffer(0));
    ASSERT_NE(nullptr, indices);
    // Each index is stored as 16 bits with the low byte first, so the six indices fill 12 bytes
    // and index 1 reads as 1, 0.
    EXPECT_EQ(std::vector<uint8_t>({0, 0, 1, 0, 2, 0, 0, 0, 2, 0, 3, 0}), std::vector<uint8_t>(indices, indices + 12));
    // Three skin indices of two bytes each.
    EXPECT_EQ(6, mesh->GetSkinIndexBuffer(0).GetSize());
    EXPECT_EQ(0, mesh->GetTriangleLists(1).GetCount());
}

// An animation group source reaches the engine's group: animations with their keys, and the blend table.
TEST_F(MeshSources, AnimationGroupsAreMadeAsTheEngineReadsThem)
{
    // Walk has four keys for two nodes, which makes two keys per node. They are stored pose by
    // pose: nodes 0 and 1 of the first pose (0 and 1), then nodes 0 and 1 of the second (10 and
    // 11).
    Put(L"Model/Tree.rsc",
        "<AnimationGroup defaultBlendTime=\"0.2\">\n"
        "  <Animation name=\"Walk\" meshName=\"Tree\" startFrame=\"0\" endFrame=\"40\" rate=\"2\" looping=\"true\"\n"
        "      loopPoint=\"10\" instanced=\"true\" instanceCount=\"3\" nodeCount=\"2\">\n"
        "    <Key translation=\"0 0 0\"/><Key translation=\"1 0 0\"/>\n"
        "    <Key translation=\"10 0 0\"/><Key translation=\"11 0 0\"/>\n"
        "  </Animation>\n"
        "  <Animation name=\"Fall\" startFrame=\"0\" endFrame=\"20\" rate=\"4\">\n"
        "    <Key rotation=\"0 0 1 0\"/><Key/><Key/>\n"
        "  </Animation>\n"
        "  <Blend from=\"Walk\" to=\"Fall\" seconds=\"0.25\"/>\n"
        "</AnimationGroup>\n");
    BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();

    BuilderFixture::CacheOnOutput cache(Output(L""));
    const Graphics::AnimationGroup* group = BuilderFixture::LoadBuilt<Graphics::AnimationGroup>(L"Model/Tree.rsc");
    ASSERT_NE(nullptr, group);
    ASSERT_EQ(2, group->GetAnimationCount());
    const Graphics::Animation& walk = group->GetAnimation(0);
    EXPECT_EQ(System::String(L"Walk"), walk.GetName());
    EXPECT_TRUE(walk.IsLooping());
    EXPECT_TRUE(walk.IsInstanced());
    EXPECT_EQ(3, walk.GetInstanceCount());
    EXPECT_EQ(2, walk.GetKeyCount());
    EXPECT_EQ(2, walk.GetNodeCount());
    // A second is 1000000 ticks, so this animation lasts one second.
    EXPECT_EQ(1000000, walk.GetLength().AsTicks());
    Math::Transform pose[2];
    // Halfway through, the pose is exactly the second one, so node 1 sits at 11. Had the keys been
    // read node by node, node 1 would have ended up with other values.
    walk.GetPoseAtTime(System::Time(static_cast<int64_t>(500000)), System::Time(), pose, 2);
    EXPECT_EQ(Math::Vector3(11.0f, 0.0f, 0.0f), pose[1].Offset());
    const Graphics::Animation& fall = group->GetAnimation(1);
    EXPECT_EQ(3, fall.GetKeyCount());
    EXPECT_EQ(1, fall.GetNodeCount());
    // The table entry holds for one direction only: Walk to Fall takes the 0.25 seconds given,
    // while Fall to Walk and Fall to itself use the group's default of 0.2.
    EXPECT_EQ(250000, group->GetBlendTime(0, 1).AsTicks());
    EXPECT_EQ(200000, group->GetBlendTime(1, 0).AsTicks());
    EXPECT_EQ(200000, group->GetBlendTime(1, 1).AsTicks());
}

// What the engine would refuse fails where the source says it.
TEST_F(MeshSources, UnusableSourcesFail)
{
    const std::string skin = "<Skin><Material instance=\"Look/Tree.rsc:bark\"/></Skin>";
    // Two vertices and three indices, with index 1 repeated because there is no vertex 2. The
    // element is left open so that each case can add its own list and close it. A list of three
    // vertices or four indices is then just one too many.
    const std::string level = "<Level vertices=\"" + MeshHex(48, 0) + "\" indices=\"0 1 1\">";
    // Line breaks in the sources are part of the test: they put the faulty element on the line
    // that the message must name. Most cases miss a limit by one, such as node 1 in a mesh with
    // one node, index 65536 where 16 bits end at 65535, or a loop point equal to the end frame.
    const struct
    {
        std::string source;
        const wchar_t* message;
    } cases[] = {
        {"<GraphicsMesh>\n<Node/></GraphicsMesh>", L"src/A.rsc(1): a mesh needs at least one <Skin>"},
        {"<GraphicsMesh>" + skin + "<Node/>\n<Node parent=\"1\"/></GraphicsMesh>",
         L"src/A.rsc(2): bad value of \"parent\" on <Node>"},
        {"<GraphicsMesh>" + skin + "<Node/>\n" + level + "\n<List vertexCount=\"3\" node=\"0\"/></Level></GraphicsMesh>",
         L"src/A.rsc(3): the list's vertices lie outside"},
        {"<GraphicsMesh>" + skin + "<Node/>\n" + level + "\n<List vertexCount=\"2\" indexCount=\"4\" node=\"0\"/></Level></GraphicsMesh>",
         L"src/A.rsc(3): the list's indices lie outside"},
        {"<GraphicsMesh>" + skin + "<Node/>\n" + level + "\n<List node=\"1\"/></Level></GraphicsMesh>",
         L"src/A.rsc(3): the list's node does not exist"},
        {"<GraphicsMesh>" + skin + "<Node/>\n" + level + "\n<List material=\"1\" node=\"0\"/></Level></GraphicsMesh>",
         L"src/A.rsc(3): the material index is not an entry of every skin"},
        {"<GraphicsMesh>" + skin + "\n<Level vertices=\"00 01\"/></GraphicsMesh>",
         L"src/A.rsc(2): bad value of \"vertices\" on <Level>: a vertex takes 24 bytes"},
        {"<GraphicsMesh>" + skin + "\n<Level indices=\"1 65536\"/></GraphicsMesh>",
         L"src/A.rsc(2): bad value of \"indices\" on <Level>"},
        {"<AnimationGroup>\n<Animation endFrame=\"10\" nodeCount=\"2\"><Key/></Animation></AnimationGroup>",
         L"src/A.rsc(2): the keys are not a whole number"},
        {"<AnimationGroup>\n<Animation endFrame=\"10\"/></AnimationGroup>", L"src/A.rsc(2): the engine cannot sample"},
        {"<AnimationGroup>\n<Animation><Key/></Animation></AnimationGroup>", L"src/A.rsc(2): the engine cannot sample"},
        {"<AnimationGroup>\n<Animation endFrame=\"10\" looping=\"true\" loopPoint=\"10\"><Key/></Animation></AnimationGroup>",
         L"src/A.rsc(2): the engine cannot sample"},
        {"<AnimationGroup>\n<Animation endFrame=\"10\" rate=\"0\"><Key/></Animation></AnimationGroup>",
         L"src/A.rsc(2): the engine cannot sample"},
        {"<AnimationGroup>\n<Animation nodeCount=\"49\"/></AnimationGroup>",
         L"src/A.rsc(2): bad value of \"nodeCount\" on <Animation>"},
        {"<AnimationGroup><Animation name=\"A\" endFrame=\"1\"><Key/></Animation>\n<Blend from=\"A\" to=\"B\"/></AnimationGroup>",
         L"src/A.rsc(2): the group has no animation \"B\""},
    };
    for (const auto& c : cases)
    {
        // Each case starts from cleared folders, so the looks are written again every time.
        // Without them, a mesh case could fail over its missing material instead of the fault it
        // is meant to show.
        ClearFolders();
        PutLooks();
        Put(L"A.rsc", c.source);
        BuildRefused(c.message);
    }
}
