/*
 * Writes small edge mesh sources into a scratch folder, runs the data builder on them and checks
 * the outcome. The first test loads the built mesh through a cache opened on the output folder, so
 * the builder's writing and the engine's reading are checked against each other. The second test
 * gives the builder sources it must refuse and expects a message with the file and line. In both,
 * the sources have to be in place before the build runs.
 */
#include "tools/BuilderFixture.h"

#include "graphics/EdgeMesh.h"
#include "graphics/GraphicsMesh.h"
#include "graphics/MaterialInstance.h"
#include "plugin/RecordingPlugin.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    class EdgeMeshSources : public BuilderFixture::Scratch
    {
    protected:
        void PutOutlineLooks()
        {
            // Both instances share one material and differ only by id, so a mesh that mixes up its
            // mask and edge slots can still be told apart. A reference that starts with the colon
            // names a resource in the same file.
            Put(L"Look/Outline.rsc", "<Resources><Material id=\"material\"/>\n"
                                     "<MaterialInstance id=\"mask\" material=\":material\"/>\n"
                                     "<MaterialInstance id=\"edge\" material=\":material\"/></Resources>");
        }
    };

    // count bytes as hex pairs, all of the value.
    std::string EdgeMeshHex(int count, const char* pair = "07")
    {
        std::string text;
        // 24 gives 24 pairs, each followed by a space; zero gives an empty text.
        for (int k = 0; k < count; ++k)
            text += std::string(pair) + " ";
        return text;
    }
}

// An edge mesh source reaches the engine's edge mesh: materials, lists of both kinds and the eight buffers.
TEST_F(EdgeMeshSources, EdgeMeshesAreMadeAsTheEngineReadsThem)
{
    PutOutlineLooks();
    // The four vertex buffers have different sizes (24, 48, 32 and 64 bytes), so swapped buffers
    // show up in the size checks below.
    Put(L"Model/Outline.rsc",
        "<EdgeMesh mask=\"Look/Outline.rsc:mask\" skinMask=\"Look/Outline.rsc:mask\" edge=\"Look/Outline.rsc:edge\"\n"
        "    skinEdge=\"Look/Outline.rsc:edge\" boundsMin=\"-1 -1 0\" boundsMax=\"1 1 4\" indices=\"0 1 2\"\n"
        "    vertices=\"" + EdgeMeshHex(24) + "\" skinVertices=\"" + EdgeMeshHex(48) + "\" skinIndices=\"2 1 0\"\n"
        "    edgeVertices=\"" + EdgeMeshHex(32) + "\" edgeIndices=\"0 1\"\n"
        "    edgeSkinVertices=\"" + EdgeMeshHex(64) + "\" edgeSkinIndices=\"1 0\">\n"
        "  <Mask vertexCount=\"3\" indexCount=\"3\" node=\"0\"/>\n"
        "  <Mask vertexCount=\"3\" indexCount=\"3\"/>\n"
        "  <Edge vertexCount=\"2\" indexCount=\"2\" node=\"1\"/>\n"
        "  <Edge vertexCount=\"2\" indexCount=\"2\"/>\n"
        "</EdgeMesh>\n");
    BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();

    BuilderFixture::CacheOnOutput cache(Output(L""));
    const Graphics::EdgeMesh* mesh = BuilderFixture::LoadBuilt<Graphics::EdgeMesh>(L"Model/Outline.rsc");
    ASSERT_NE(nullptr, mesh);
    const Graphics::MaterialInstance* edge =
        BuilderFixture::LoadBuilt<Graphics::MaterialInstance>(L"Look/Outline.rsc:edge");
    ASSERT_NE(nullptr, edge);
    // Compares pointers: the mesh must refer to the very instance that loading by name returns.
    EXPECT_EQ(edge, mesh->GetSkinEdgeMaterial().Get());
    EXPECT_NE(edge, mesh->GetMaskMaterial().Get());
    ASSERT_EQ(2, mesh->GetTriangleLists().GetCount());
    // The second mask has no node attribute, which reads back as -1 and marks a skinned list.
    EXPECT_EQ(-1, mesh->GetTriangleLists()[1].nodeIndex);
    ASSERT_EQ(2, mesh->GetEdgeLists().GetCount());
    EXPECT_EQ(1, mesh->GetEdgeLists()[0].nodeIndex);
    EXPECT_EQ(24, mesh->GetVertexBuffer().GetSize());
    EXPECT_EQ(48, mesh->GetSkinVertexBuffer().GetSize());
    EXPECT_EQ(32, mesh->GetEdgeVertexBuffer().GetSize());
    EXPECT_EQ(64, mesh->GetEdgeSkinVertexBuffer().GetSize());
    // Two indices in 4 bytes: each is stored as 16 bits.
    EXPECT_EQ(4, mesh->GetEdgeSkinIndexBuffer().GetSize());
    const uint8_t* skinIndices = Recording::Buffer(&mesh->GetSkinIndexBuffer());
    ASSERT_NE(nullptr, skinIndices);
    // The skin indices start with 2 and the plain ones with 0, so this first byte also shows that
    // the two were not swapped.
    EXPECT_EQ(2, skinIndices[0]);
    EXPECT_EQ(Math::Vector3(1.0f, 1.0f, 4.0f), mesh->GetAABB().MaxCorner());
}

// A list outside the buffers of its kind, or vertices of the wrong size, fail where the source says it.
TEST_F(EdgeMeshSources, UnusableEdgeMeshSourcesFail)
{
    const std::string buffers = "<EdgeMesh vertices=\"" + EdgeMeshHex(24) + "\" indices=\"0 1 2\" edgeVertices=\"" +
                                EdgeMeshHex(32) + "\" edgeIndices=\"0 1\">\n";
    const struct
    {
        std::string source;
        const wchar_t* message;
    } cases[] = {
        {buffers + "<Mask vertexCount=\"4\" node=\"0\"/></EdgeMesh>", L"src/A.rsc(2): the list's vertices lie outside"},
        {buffers + "<Mask indexCount=\"4\" node=\"0\"/></EdgeMesh>", L"src/A.rsc(2): the list's indices lie outside"},
        // Skinned lists draw from the skin buffers, which are empty here.
        {buffers + "<Mask vertexCount=\"1\"/></EdgeMesh>", L"src/A.rsc(2): the list's vertices lie outside"},
        {buffers + "<Edge vertexCount=\"3\" node=\"0\"/></EdgeMesh>", L"src/A.rsc(2): the list's vertices lie outside"},
        {"<EdgeMesh\nedgeVertices=\"00 01\"/>", L"src/A.rsc(2): bad value of \"edgeVertices\" on <EdgeMesh>"},
    };
    for (const auto& c : cases)
    {
        // Empty folders keep the files of one case from affecting the next.
        ClearFolders();
        Put(L"A.rsc", c.source);
        BuildRefused(c.message);
    }
}
