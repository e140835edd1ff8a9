/*
 * Builds hand-written point lists, picking descriptions and interaction descriptions, loads the
 * results through the engine's cache and compares their fields and references. The fixture
 * supplies a small glTF model, from which the build makes the picking mesh and the material
 * instance that those descriptions point at. Its files have to be put before a build whose sources
 * name them. A second test feeds in broken sources one at a time and expects each build to stop
 * with a message that gives the file and the line.
 */
#include "tools/BuilderFixture.h"

#include "entity/InteractDescription.h"
#include "entity/PickingDescription.h"
#include "graphics/MaterialInstance.h"
#include "math/Scalar.h"
#include "pathfinding/PointList.h"
#include "picking/PickingMesh.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace
{
    using BuilderFixture::Bytes;

    // One triangle of the paint material, as a modelling tool writes it: the model whose picking mesh the picking
    // descriptions name.
    class InteractionSources : public BuilderFixture::Scratch
    {
    protected:
        // Writes the binary, the glTF that describes it and the source that makes a model of it.
        // The three must agree: byte offsets and lengths link the first two, the material name
        // "paint" the last two.
        void PutTriangle()
        {
            Bytes bin;
            // Appends raw bytes, so the order of the calls is the layout of the file: the
            // positions first, the indices behind them.
            auto add = [&bin](const void* data, size_t size) {
                const uint8_t* from = static_cast<const uint8_t*>(data);
                bin.insert(bin.end(), from, from + size);
            };
            const float positions[9] = {-1.0f, -1.0f, 0.0f, 1.0f, -1.0f, 0.0f, 0.0f, 1.0f, 0.0f};
            add(positions, sizeof(positions));
            // Three indices and a zero as padding. The positions take 9 * 4 = 36 bytes and the
            // indices 3 * 2 = 6; the padding brings the 42 up to 44, a multiple of four. The glTF
            // counts the padding in the buffer's length but not in the index view.
            const uint16_t indices[4] = {0, 1, 2, 0};
            add(indices, sizeof(indices));
            Put(L"Model/Tri.bin", bin);
            // The component types 5126 and 5123 are glTF's numbers for 32-bit floats and unsigned
            // 16-bit integers, matching the arrays above. The index view starts at byte 36, right
            // behind the positions; a change to the arrays must be carried over here.
            Put(L"Model/Tri.gltf",
                "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],"
                "\"nodes\":[{\"name\":\"tri\",\"mesh\":0}],"
                "\"meshes\":[{\"name\":\"tri\",\"primitives\":[{\"attributes\":{\"POSITION\":0},\"indices\":1,"
                "\"material\":0}]}],\"materials\":[{\"name\":\"paint\"}],"
                "\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":3,\"type\":\"VEC3\"},"
                "{\"bufferView\":1,\"componentType\":5123,\"count\":3,\"type\":\"SCALAR\"}],"
                "\"bufferViews\":[{\"buffer\":0,\"byteOffset\":0,\"byteLength\":36},"
                "{\"buffer\":0,\"byteOffset\":36,\"byteLength\":6}],"
                "\"buffers\":[{\"uri\":\"Tri.bin\",\"byteLength\":44}]}");
            // With picking="true" the model also makes the picking mesh, reached as ":triPicking"
            // beside the drawn mesh ":tri". The skin ties the glTF material "paint" to the
            // instance of that name.
            Put(L"Model/Tri.rsc",
                "<Resources><Material id=\"material\"/><MaterialInstance id=\"paint\" material=\":material\"/>\n"
                "<Model id=\"tri\" file=\"Tri.gltf\" picking=\"true\"><Skin><Material name=\"paint\" "
                "instance=\":paint\"/></Skin></Model></Resources>\n");
        }
    };

    // Compares component by component with a small tolerance, for directions that are calculated
    // from angles and need not match to the last bit.
    void ExpectNear(const Math::Vector3& expected, const Math::Vector3& actual)
    {
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_NEAR(expected.AsFloat3()[i], actual.AsFloat3()[i], 1e-5f) << "component " << i;
    }
}

// A kind's point list written by hand, its picking description over a model's picking mesh and its interaction
// description load as the game reads them.
TEST_F(InteractionSources, PointListsPickingAndInteractionDescriptionsAreMadeAsTheGameReadsThem)
{
    PutTriangle();
    // The path point stands between ordinary points to show that the two kinds are sorted into
    // separate lists. "door" has no yaw, the second <Variant> no mesh and the second <ModelSet> no
    // variants, to show what missing parts become.
    Put(L"Kind/Hut.rsc",
        "<Resources>\n"
        "<PointList id=\"points\" meshName=\"hut\" secondText=\"by hand\">\n"
        "  <Point name=\"use\" position=\"1 -2 0.5\" yaw=\"90\"/>\n"
        "  <PathPoint name=\"gate\" position=\"3 3 0\" yaw=\"45\"/>\n"
        "  <Point name=\"door\" position=\"0 -1 0\"/>\n"
        "  <Point name=\"build\" position=\"2 0 0\" yaw=\"-90\"/>\n"
        "</PointList>\n"
        "<PickingDescription id=\"picking\" pickMaterial=\"Model/Tri.rsc:paint\" pickOption=\"true\">\n"
        "  <ModelSet><Variant mesh=\"Model/Tri.rsc:triPicking\"/><Variant/></ModelSet>\n"
        "  <ModelSet/>\n"
        "</PickingDescription>\n"
        "<InteractDescription id=\"interact\" pointList=\":points\"/>\n"
        "<InteractDescription id=\"bare\"/>\n"
        "</Resources>\n");
    BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();

    BuilderFixture::CacheOnOutput cache(Output(L""));
    const Pathfinding::PointList* points = BuilderFixture::LoadBuilt<Pathfinding::PointList>(L"Kind/Hut.rsc:points");
    ASSERT_NE(nullptr, points);
    EXPECT_EQ(System::String(L"hut"), points->GetMeshName());
    ASSERT_EQ(3, points->Points().GetCount());
    EXPECT_EQ(System::String(L"use"), points->Points()[0].name);
    // Exact comparison works here, as 1, -2 and 0.5 have exact floating-point values.
    EXPECT_EQ(Math::Vector3(1.0f, -2.0f, 0.5f), points->Points()[0].position);
    EXPECT_EQ(90.0f, points->Points()[0].value);
    // "door" is the second point although "gate" comes before it in the source: path points take
    // no index in this list.
    EXPECT_EQ(System::String(L"door"), points->Points()[1].name);
    EXPECT_EQ(0.0f, points->Points()[1].value);
    EXPECT_EQ(System::String(L"build"), points->Points()[2].name);
    ASSERT_EQ(1, points->PathPoints().GetCount());
    EXPECT_EQ(System::String(L"gate"), points->PathPoints()[0].name);
    EXPECT_EQ(Math::Vector3(3.0f, 3.0f, 0.0f), points->PathPoints()[0].position);
    EXPECT_EQ(45.0f, points->PathPoints()[0].value);

    const PickingDescription* picking = BuilderFixture::LoadBuilt<PickingDescription>(L"Kind/Hut.rsc:picking");
    ASSERT_NE(nullptr, picking);
    const Picking::PickingMesh* mesh = BuilderFixture::LoadBuilt<Picking::PickingMesh>(L"Model/Tri.rsc:triPicking");
    ASSERT_NE(nullptr, mesh);
    ASSERT_EQ(2, picking->pickingMeshes.GetCount());
    // A <Variant> without a mesh keeps its place as a null reference, and an empty <ModelSet>
    // stays as an empty list. Dropping either would shift the indices of those that follow.
    ASSERT_EQ(2, picking->pickingMeshes[0].GetCount());
    EXPECT_EQ(mesh, picking->pickingMeshes[0][0].Get());
    EXPECT_TRUE(picking->pickingMeshes[0][1].IsNull());
    EXPECT_EQ(0, picking->pickingMeshes[1].GetCount());
    EXPECT_EQ(BuilderFixture::LoadBuilt<Graphics::MaterialInstance>(L"Model/Tri.rsc:paint"),
              picking->pickMaterial.Get());
    EXPECT_TRUE(picking->pickOption);

    const InteractDescription* interact = BuilderFixture::LoadBuilt<InteractDescription>(L"Kind/Hut.rsc:interact");
    ASSERT_NE(nullptr, interact);
    EXPECT_EQ(points, interact->pointList.Get());
    // The description sorts the points of its list by their names: "use" goes to the use points
    // and "build" to the build points. No point is meant for creating, so that list stays empty.
    ASSERT_EQ(1, interact->usePoints.GetCount());
    EXPECT_EQ(Math::Vector3(1.0f, -2.0f, 0.5f), interact->usePoints[0].position);
    // The yaw of 90 degrees is turned into a direction with no pitch.
    ExpectNear(Math::Vector3::FromYawPitch(Math::Scalar(90.0f), Math::Scalar(0.0f)), interact->usePoints[0].direction);
    ASSERT_EQ(1, interact->buildPoints.GetCount());
    EXPECT_EQ(Math::Vector3(2.0f, 0.0f, 0.0f), interact->buildPoints[0].position);
    EXPECT_EQ(0, interact->createPoints.GetCount());
    const InteractDescription* bare = BuilderFixture::LoadBuilt<InteractDescription>(L"Kind/Hut.rsc:bare");
    ASSERT_NE(nullptr, bare);
    EXPECT_TRUE(bare->pointList.IsNull());
    // Without a point list there is nothing to sort, and the description still loads.
    EXPECT_EQ(0, bare->usePoints.GetCount());
}

// Broken sources stop the build at their file and line.
TEST_F(InteractionSources, BadSourcesFailWithTheirFileAndLine)
{
    struct Case
    {
        std::string source;
        std::wstring message;  // the start of the first message
    };
    const Case cases[] = {
        {"<PointList>\n<Point position=\"0 0 0\"/></PointList>", L"src/K.rsc(2): a <Point> needs its \"name\""},
        {"<PointList>\n<Spot name=\"use\"/></PointList>", L"src/K.rsc(2): unknown element <Spot> in <PointList>"},
        {"<PointList>\n<Point name=\"use\" position=\"0 north 0\"/></PointList>", L"src/K.rsc(2): bad value of \"position\""},
        {"<PointList>\n<PathPoint name=\"use\" yaw=\"left\"/></PointList>", L"src/K.rsc(2): bad value of \"yaw\""},
        {"<PickingDescription>\n<Set/></PickingDescription>",
         L"src/K.rsc(2): unknown element <Set> in <PickingDescription>"},
        {"<PickingDescription><ModelSet>\n<Mesh/></ModelSet></PickingDescription>",
         L"src/K.rsc(2): unknown element <Mesh> in <ModelSet>"},
        {"<PickingDescription><ModelSet>\n<Variant mesh=\"Model/Tri.rsc:tri\"/></ModelSet></PickingDescription>",
         L"src/K.rsc(2): the resource \"Model/Tri.rsc:tri\" is a GraphicsMesh, not a PickingMesh"},
        {"<PickingDescription\n pickMaterial=\"Model/Tri.rsc:triPicking\"/>",
         L"src/K.rsc(2): the resource \"Model/Tri.rsc:triPicking\" is a PickingMesh, not a MaterialInstance"},
        {"<InteractDescription\n pointList=\"Model/Tri.rsc:paint\"/>",
         L"src/K.rsc(2): the resource \"Model/Tri.rsc:paint\" is a MaterialInstance, not a PointList"},
        {"<InteractDescription>\n<Point name=\"use\"/></InteractDescription>",
         L"src/K.rsc(2): unknown element <Point> in <InteractDescription>"},
    };
    for (const Case& c : cases)
    {
        ClearFolders();
        // Needed by the cases that point into "Model/Tri.rsc"; the others build it without using
        // it.
        PutTriangle();
        Put(L"K.rsc", c.source);
        BuildRefused(c.message);
    }
}
