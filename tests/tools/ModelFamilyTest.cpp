#include "tools/BuilderFixture.h"

#include "entity/FloorComponent.h"
#include "entity/ModelDescription.h"
#include "graphics/AnimationGroup.h"
#include "graphics/EdgeMesh.h"
#include "graphics/GraphicsMesh.h"
#include "io/FileSystem.h"
#include "math/Quaternion.h"
#include "math/Transform.h"
#include "pathfinding/PointList.h"
#include "picking/PickingMesh.h"
#include "plugin/RecordingPlugin.h"
#include "system/Time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
    using BuilderFixture::Bytes;

    // A skinned strip of two bones, as a modelling tool writes it: six vertices in three rows (y = 0, 1, 2), the
    // middle row shared by both bones, four triangles; the node tree "strip" > "bone0" > "bone1", the mesh node and
    // the point "use" at (1, 0, 2) turned 90 degrees about +y; one animation "bend" that turns bone1 about +z from 0
    // to 90 degrees and back over two seconds (LINEAR) and lifts bone0 by 0.5 from 1 s to 2 s (STEP). Its parts are
    // kept apart so that a case can spoil one.
    struct StripFile
    {
        StripFile()
        {
            const float positions[6][3] = {{-0.5f, 0, 0}, {0.5f, 0, 0}, {-0.5f, 1, 0}, {0.5f, 1, 0}, {-0.5f, 2, 0}, {0.5f, 2, 0}};
            for (const auto& p : positions)
                Floats(p, 3);
            const uint8_t joints[6][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 1, 0, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}};
            for (const auto& j : joints)
                bin.insert(bin.end(), j, j + 4);
            const float weights[6][4] = {{1, 0, 0, 0}, {1, 0, 0, 0}, {0.5f, 0.5f, 0, 0}, {0.5f, 0.5f, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}};
            for (const auto& w : weights)
                Floats(w, 4);
            const uint16_t indices[12] = {0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4};
            for (uint16_t index : indices)
                Add(&index, 2);
            const float inverseBinds[2][16] = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
                                               {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1}};
            for (const auto& m : inverseBinds)
                Floats(m, 16);
            const float times[3] = {0, 1, 2};
            Floats(times, 3);
            const float s = std::sqrt(0.5f);
            const float rotations[3][4] = {{0, 0, 0, 1}, {0, 0, s, s}, {0, 0, 0, 1}};
            for (const auto& r : rotations)
                Floats(r, 4);
            const float translations[3][3] = {{0, 0, 0}, {0, 0.5f, 0}, {0, 0, 0}};
            for (const auto& t : translations)
                Floats(t, 3);

            // Views one per accessor: offset, length.
            const int views[8][2] = {{0, 72}, {72, 24}, {96, 96}, {192, 24}, {216, 128}, {344, 12}, {356, 48}, {404, 36}};
            for (const auto& v : views)
                this->views.push_back("{\"buffer\":0,\"byteOffset\":" + std::to_string(v[0]) + ",\"byteLength\":" +
                                      std::to_string(v[1]) + "}");
            accessors = {"{\"bufferView\":0,\"componentType\":5126,\"count\":6,\"type\":\"VEC3\"}",
                         "{\"bufferView\":1,\"componentType\":5121,\"count\":6,\"type\":\"VEC4\"}",
                         "{\"bufferView\":2,\"componentType\":5126,\"count\":6,\"type\":\"VEC4\"}",
                         "{\"bufferView\":3,\"componentType\":5123,\"count\":12,\"type\":\"SCALAR\"}",
                         "{\"bufferView\":4,\"componentType\":5126,\"count\":2,\"type\":\"MAT4\"}",
                         "{\"bufferView\":5,\"componentType\":5126,\"count\":3,\"type\":\"SCALAR\"}",
                         "{\"bufferView\":6,\"componentType\":5126,\"count\":3,\"type\":\"VEC4\"}",
                         "{\"bufferView\":7,\"componentType\":5126,\"count\":3,\"type\":\"VEC3\"}"};
            nodes = {"{\"name\":\"strip\",\"children\":[1,3,4]}",
                     "{\"name\":\"bone0\",\"children\":[2]}",
                     "{\"name\":\"bone1\",\"translation\":[0,1,0]}",
                     "{\"name\":\"mesh\",\"mesh\":0,\"skin\":0}",
                     "{\"name\":\"use\",\"translation\":[1,0,2],\"rotation\":[0,0.70710678,0,0.70710678]}"};
            primitive = "{\"attributes\":{\"POSITION\":0,\"JOINTS_0\":1,\"WEIGHTS_0\":2},\"indices\":3,\"material\":0}";
        }

        void Add(const void* data, size_t bytes)
        {
            const uint8_t* from = static_cast<const uint8_t*>(data);
            bin.insert(bin.end(), from, from + bytes);
        }
        void Floats(const float* values, int count) { Add(values, sizeof(float) * static_cast<size_t>(count)); }
        void SetFloat(size_t offset, float value) { std::memcpy(bin.data() + offset, &value, 4); }

        static std::string Join(const std::vector<std::string>& items)
        {
            std::string text;
            for (size_t i = 0; i < items.size(); ++i)
                text += (i > 0 ? "," : "") + items[i];
            return "[" + text + "]";
        }

        std::string Json() const
        {
            return "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"name\":\"strip\",\"nodes\":[0]}],"
                   "\"nodes\":" + Join(nodes) + ",\"meshes\":[{\"name\":\"strip\",\"primitives\":[" + primitive + "]}],"
                   "\"materials\":[{\"name\":\"paint\"}],"
                   "\"skins\":[{\"joints\":[1,2],\"inverseBindMatrices\":4}],"
                   "\"animations\":[{\"name\":\"bend\"" + (extras.empty() ? std::string() : ",\"extras\":" + extras) +
                   ",\"samplers\":[{\"input\":5,\"output\":6" +
                   (interpolation.empty() ? std::string() : ",\"interpolation\":\"" + interpolation + "\"") + "},"
                   "{\"input\":5,\"output\":7,\"interpolation\":\"STEP\"}],\"channels\":["
                   "{\"sampler\":0,\"target\":{\"node\":2,\"path\":\"rotation\"}},"
                   "{\"sampler\":1,\"target\":{\"node\":1,\"path\":\"translation\"}}]}],"
                   "\"accessors\":" + Join(accessors) + ",\"bufferViews\":" + Join(views) + ","
                   "\"buffers\":[{\"uri\":\"Strip.bin\",\"byteLength\":" + std::to_string(bin.size()) + "}]}";
        }

        Bytes bin;
        std::vector<std::string> views;
        std::vector<std::string> accessors;
        std::vector<std::string> nodes;
        std::string primitive;
        std::string interpolation;  // of the rotation's sampler; empty: glTF's default, LINEAR
        std::string extras;         // the animation's extras object; empty: none
    };

    // The source that makes the strip's mesh, animations (4 keys a second), picking mesh, points and outline.
    const char* const StripSource =
        "<Resources><Material id=\"material\"/><MaterialInstance id=\"paint\" material=\":material\"/>\n"
        "<Model id=\"strip\" file=\"Strip.gltf\" rate=\"4\" animations=\"true\" picking=\"true\" points=\"true\"\n"
        "    edges=\"true\" skinMask=\":paint\" skinEdge=\":paint\">\n"
        "  <Skin><Material name=\"paint\" instance=\":paint\"/></Skin>\n"
        "</Model></Resources>\n";

    class ModelSources : public BuilderFixture::Scratch
    {
    protected:
        void PutStrip(const StripFile& strip, const std::wstring& name = L"Strip")
        {
            const std::string narrow(name.begin(), name.end());
            std::string json = strip.Json();
            json.replace(json.find("Strip.bin"), 9, narrow + ".bin");
            Put(L"Model/" + name + L".gltf", json);
            Put(L"Model/" + name + L".bin", strip.bin);
            std::string source = StripSource;
            if (name != L"Strip")
                source.replace(source.find("Strip.gltf"), 10, narrow + ".gltf");
            Put(L"Model/" + name + L".rsc", source);
        }
    };

    // The rotation about the game's +z (glTF's +y turned by the model's axes) or +y (glTF's +z) by degrees.
    Math::Quaternion TurnAbout(int axis, double degrees)
    {
        const double half = degrees * 3.14159265358979 / 360.0;
        return Math::Quaternion(0.0f, axis == 1 ? static_cast<float>(std::sin(half)) : 0.0f,
                                axis == 2 ? static_cast<float>(std::sin(half)) : 0.0f, static_cast<float>(std::cos(half)));
    }

    void ExpectNear(const Math::Quaternion& expected, const Math::Quaternion& actual, float slack)
    {
        const float* e = reinterpret_cast<const float*>(&expected);
        const float* a = reinterpret_cast<const float*>(&actual);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(e[i], a[i], slack) << "component " << i;
    }
}

// The strip compiles into the mesh the engine reads (nodes in parent order, the skinned list with its nodes and
// weight bytes, the inverse binds), the group whose sampled poses follow glTF's own interpolation, the point and
// the picking mesh, all in the game's axes.
TEST_F(ModelSources, AStripCompilesToWhatTheEngineReads)
{
    PutStrip(StripFile());
    BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();

    BuilderFixture::CacheOnOutput cache(Output(L""));
    const Graphics::GraphicsMesh* mesh = BuilderFixture::LoadBuilt<Graphics::GraphicsMesh>(L"Model/Strip.rsc:strip");
    ASSERT_NE(nullptr, mesh);
    ASSERT_EQ(5, mesh->GetNodes().GetCount());
    const wchar_t* names[5] = {L"strip", L"bone0", L"bone1", L"mesh", L"use"};
    const int32_t parents[5] = {0, 0, 1, 0, 0};
    for (int32_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(i, mesh->GetNodeIndexFromName(names[i]));
        if (i > 0)
        {
            EXPECT_EQ(parents[i], mesh->GetNodes()[i].parent) << i;
        }
    }
    // glTF's +y is the game's +z.
    EXPECT_EQ(Math::Vector3(0.0f, 0.0f, 1.0f), mesh->GetNodes()[2].local.Offset());
    EXPECT_EQ(Math::Vector3(0.0f, 0.0f, -1.0f), mesh->GetNodes()[2].inverseBind.Offset());
    EXPECT_EQ(Math::Vector3(-0.5f, 0.0f, 0.0f), mesh->GetAABB().MinCorner());
    EXPECT_EQ(Math::Vector3(0.5f, 0.0f, 2.0f), mesh->GetAABB().MaxCorner());

    ASSERT_EQ(1, mesh->GetDetailLevelCount());
    const Collection::Array<Graphics::GraphicsMesh::TriangleList>& lists = mesh->GetTriangleLists(0);
    ASSERT_EQ(1, lists.GetCount());
    EXPECT_TRUE(lists[0].IsSkinned());
    EXPECT_EQ(6, lists[0].vertexCount);
    EXPECT_EQ(12, lists[0].indexCount);
    ASSERT_EQ(6 * Graphics::GraphicsMesh::SkinVertexBytes, mesh->GetSkinVertexBuffer(0).GetSize());
    const uint8_t* vertices = Recording::Buffer(&mesh->GetSkinVertexBuffer(0));
    ASSERT_NE(nullptr, vertices);
    // Vertex 2 (x -0.5, y 1 in glTF): x 0.5 and z 1 in 1/512 units, both bones, even weights summing to 255, and
    // the mesh's node count.
    const uint8_t* middle = vertices + 2 * Graphics::GraphicsMesh::SkinVertexBytes;
    int16_t position[4];
    std::memcpy(position, middle, sizeof(position));
    EXPECT_EQ(256, position[0]);
    EXPECT_EQ(0, position[1]);
    EXPECT_EQ(512, position[2]);
    EXPECT_EQ(std::vector<uint8_t>({1, 2, 1, 1}), std::vector<uint8_t>(middle + 20, middle + 24));
    EXPECT_EQ(255, middle[24] + middle[25] + middle[26] + middle[27]);
    EXPECT_LE(std::abs(middle[24] - middle[25]), 1);
    EXPECT_EQ(5, middle[28]);

    const Graphics::AnimationGroup* group =
        BuilderFixture::LoadBuilt<Graphics::AnimationGroup>(L"Model/Strip.rsc:stripAnimations");
    ASSERT_NE(nullptr, group);
    ASSERT_EQ(1, group->GetAnimationCount());
    const Graphics::Animation& bend = group->GetAnimation(0);
    EXPECT_EQ(System::String(L"bend"), bend.GetName());
    EXPECT_EQ(9, bend.GetKeyCount());
    EXPECT_EQ(5, bend.GetNodeCount());
    EXPECT_FALSE(bend.IsLooping());
    // glTF's rotation about +z is the game's about +y; linear between keys at every eighth, on the keys exact.
    struct Sample
    {
        double seconds;
        double degrees;     // bone1 about +y: glTF's LINEAR
        float lift;         // bone0 up: glTF's STEP
        float slack;
    };
    // Between keys the engine blends them: a rotation follows the arc within its slack, a step only on its keys
    // (lift -1: not looked at).
    const Sample samples[] = {{0.0, 0.0, 0.0f, 1e-6f}, {0.5, 45.0, 0.0f, 1e-5f},  {0.75, 67.5, 0.0f, 1e-5f},
                              {1.0, 90.0, 0.5f, 1e-5f}, {1.25, 67.5, 0.5f, 1e-5f}, {0.6, 54.0, 0.0f, 2e-3f},
                              {1.9, 9.0, -1.0f, 2e-3f}, {2.0, 0.0, 0.0f, 1e-5f},  {5.0, 0.0, 0.0f, 1e-5f}};
    for (const Sample& sample : samples)
    {
        SCOPED_TRACE(sample.seconds);
        Math::Transform pose[5];
        bend.GetPoseAtTime(System::Time(static_cast<float>(sample.seconds)), System::Time(), pose, 5);
        ExpectNear(TurnAbout(1, sample.degrees), pose[2].Rotation(), sample.slack);
        EXPECT_EQ(Math::Vector3(0.0f, 0.0f, 1.0f), pose[2].Offset());
        if (sample.lift >= 0.0f)
        {
            EXPECT_EQ(Math::Vector3(0.0f, 0.0f, sample.lift), pose[1].Offset());
        }
        EXPECT_EQ(Math::Vector3(), pose[0].Offset());  // the root stays
    }

    // Without a root speed the root does not move over any step.
    EXPECT_EQ(Math::Vector3(), bend.GetRootPoseAtTime(System::Time(0.5f), System::Time(0.25f)).Offset());

    const Pathfinding::PointList* points = BuilderFixture::LoadBuilt<Pathfinding::PointList>(L"Model/Strip.rsc:stripPoints");
    ASSERT_NE(nullptr, points);
    ASSERT_EQ(1, points->Points().GetCount());
    const Pathfinding::PointList::Point& use = points->Points()[0];
    EXPECT_EQ(System::String(L"use"), use.name);
    EXPECT_EQ(Math::Vector3(-1.0f, 2.0f, 0.0f), use.position);
    EXPECT_NEAR(90.0f, use.value, 1e-3f);

    const Picking::PickingMesh* picking = BuilderFixture::LoadBuilt<Picking::PickingMesh>(L"Model/Strip.rsc:stripPicking");
    ASSERT_NE(nullptr, picking);
    ASSERT_EQ(1, picking->GetSubMeshCount());
    EXPECT_EQ(6, picking->Vertices(0).GetCount());
    EXPECT_EQ(4, picking->TriangleCount(0));
    EXPECT_EQ(Math::Vector3(0.5f, 0.0f, 2.0f), picking->AABB(0).MaxCorner());

    // The outline: the triangles as the mask, the nine edges of the four triangles as quads, both skinned.
    const Graphics::EdgeMesh* edges = BuilderFixture::LoadBuilt<Graphics::EdgeMesh>(L"Model/Strip.rsc:stripEdges");
    ASSERT_NE(nullptr, edges);
    EXPECT_EQ(mesh, edges->GetSourceMesh().Get());
    ASSERT_EQ(1, edges->GetTriangleLists().GetCount());
    ASSERT_EQ(1, edges->GetEdgeLists().GetCount());
    EXPECT_TRUE(edges->GetEdgeLists()[0].IsSkinned());
    EXPECT_EQ(12, edges->GetTriangleLists()[0].indexCount);
    EXPECT_EQ(9 * 4, edges->GetEdgeLists()[0].vertexCount);
    EXPECT_EQ(9 * 6, edges->GetEdgeLists()[0].indexCount);
    EXPECT_EQ(9 * 4 * Graphics::EdgeMesh::SkinEdgeVertexBytes, edges->GetEdgeSkinVertexBuffer().GetSize());
}

// Meshes named "_lod1" make detail level 1 with the distance their extras give; the mesh "pick" is drawn by no level
// and makes the picking mesh (here two triangles of the six vertices, where the levels draw four).
TEST_F(ModelSources, DetailLevelsAndThePickMeshComeFromTheirNames)
{
    StripFile strip;
    strip.nodes = {"{\"name\":\"strip\",\"children\":[1,2,3]}", "{\"name\":\"near\",\"mesh\":0}",
                   "{\"name\":\"far\",\"mesh\":1}", "{\"name\":\"pick\",\"mesh\":2}"};
    std::string json = strip.Json();
    const std::string rigid = "{\"attributes\":{\"POSITION\":0},\"indices\":3,\"material\":0}";
    const std::string meshes =
        "\"meshes\":[{\"name\":\"strip\",\"extras\":{\"distance\":15},\"primitives\":[" + rigid + "]},"
        "{\"name\":\"strip_lod1\",\"extras\":{\"distance\":60},\"primitives\":[" + rigid + "]},"
        "{\"name\":\"pick.001\",\"primitives\":[{\"attributes\":{\"POSITION\":0}}]}],";
    const size_t from = json.find("\"meshes\"");
    json.replace(from, json.find("\"materials\"") - from, meshes);
    json.erase(json.find(",\"skins\""), json.find(",\"accessors\"") - json.find(",\"skins\""));
    Put(L"Model/Strip.gltf", json);
    Put(L"Model/Strip.bin", strip.bin);
    Put(L"Model/Strip.rsc", "<Resources><Material id=\"material\"/><MaterialInstance id=\"paint\" material=\":material\"/>\n"
                            "<Model id=\"strip\" file=\"Strip.gltf\" picking=\"true\"><Skin><Material name=\"paint\" "
                            "instance=\":paint\"/></Skin></Model></Resources>\n");
    BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();

    BuilderFixture::CacheOnOutput cache(Output(L""));
    const Graphics::GraphicsMesh* mesh = BuilderFixture::LoadBuilt<Graphics::GraphicsMesh>(L"Model/Strip.rsc:strip");
    ASSERT_NE(nullptr, mesh);
    ASSERT_EQ(2, mesh->GetDetailLevelCount());
    EXPECT_EQ(15.0f, mesh->GetDetailLevelDistance(0));
    EXPECT_EQ(60.0f, mesh->GetDetailLevelDistance(1));
    for (int32_t level = 0; level < 2; ++level)
    {
        ASSERT_EQ(1, mesh->GetTriangleLists(level).GetCount());
        EXPECT_EQ(level + 1, mesh->GetTriangleLists(level)[0].nodeIndex);
        EXPECT_EQ(12, mesh->GetTriangleLists(level)[0].indexCount);
        EXPECT_EQ(6 * Graphics::GraphicsMesh::RigidVertexBytes, mesh->GetVertexBuffer(level).GetSize());
    }
    const Picking::PickingMesh* picking = BuilderFixture::LoadBuilt<Picking::PickingMesh>(L"Model/Strip.rsc:stripPicking");
    ASSERT_NE(nullptr, picking);
    EXPECT_EQ(2, picking->TriangleCount(0));
}

// A touched buffer file makes again only what its model makes; the other model's files stay.
TEST_F(ModelSources, ATouchedBufferRebuildsItsModelAlone)
{
    PutStrip(StripFile());
    PutStrip(StripFile(), L"Other");
    BuilderFixture::BuildRun first = Build();
    ASSERT_TRUE(first.built) << first.Text();
    EXPECT_EQ(14, first.written);  // per model a material, its instance and five resources

    const System::Filename bin(Source(L"Model/Other.bin").c_str());
    ASSERT_TRUE(IO::FileSystem::SetFileTimeStamp(IO::FileSystem::GetFileTimeStamp(bin) + 10000000ull * 3600, bin));
    BuilderFixture::BuildRun second = Build();
    ASSERT_TRUE(second.built) << second.Text();
    EXPECT_EQ(5, second.written);
    BuilderFixture::BuildRun third = Build();
    EXPECT_EQ(0, third.written);
}

// Files a modelling tool or a person got wrong fail with the file, what is wrong and where in it.
TEST_F(ModelSources, BadFilesFailWithTheirPathAndReason)
{
    struct Case
    {
        const char* name;
        void (*spoil)(StripFile&);
        const wchar_t* message;
    };
    const Case cases[] = {
        {"an accessor past its view", [](StripFile& f) { f.accessors[0] = "{\"bufferView\":0,\"componentType\":5126,\"count\":7,\"type\":\"VEC3\"}"; },
         L"the accessor reaches past the end of its buffer view (/accessors/0)"},
        {"a view past its buffer", [](StripFile& f) { f.views[7] = "{\"buffer\":0,\"byteOffset\":404,\"byteLength\":40}"; },
         L"the view reaches past the end of its buffer (/bufferViews/7)"},
        {"an index past the vertices", [](StripFile& f) { f.bin[192 + 2 * 5] = 6; },
         L"the index 6 is not below the vertex count 6 (/meshes/0/primitives/0/indices)"},
        {"49 nodes", [](StripFile& f) {
             std::string children;
             for (int i = 0; i < 44; ++i)
             {
                 f.nodes.push_back("{\"name\":\"n\"}");
                 children += "," + std::to_string(5 + i);
             }
             f.nodes[0] = "{\"name\":\"strip\",\"children\":[1,3,4" + children + "]}";
         },
         L"the scene has 49 nodes; a model has at most 48 (/scenes/0/nodes)"},
        {"a joint outside the skin", [](StripFile& f) { f.bin[72 + 4 * 4] = 2; },
         L"the joint 2 is outside the skin's 2 joints (/meshes/0/primitives/0/attributes/JOINTS_0)"},
        {"weights not summing to 1", [](StripFile& f) { f.SetFloat(96, 0.99f); },
         L"weights that do not sum to 1 within 1/255 (/meshes/0/primitives/0/attributes/WEIGHTS_0)"},
        {"a cycle", [](StripFile& f) {
             f.nodes[0] = "{\"name\":\"strip\",\"children\":[3,4]}";
             f.nodes[2] = "{\"name\":\"bone1\",\"children\":[1]}";
         },
         L"a cycle in the node tree (/nodes/1/children)"},
        {"a node with two parents", [](StripFile& f) { f.nodes[3] = "{\"name\":\"mesh\",\"mesh\":0,\"skin\":0,\"children\":[2]}"; },
         L"a node with two parents (/nodes/3/children/0)"},
        {"a position that is not a number", [](StripFile& f) { f.SetFloat(4, std::nanf("")); },
         L"a value that is not a finite number (/accessors/0)"},
        {"times not ascending", [](StripFile& f) { f.SetFloat(344 + 4, 2.0f); },
         L"animation times that are not ascending (/accessors/5)"},
        {"a cubic spline", [](StripFile& f) { f.interpolation = "CUBICSPLINE"; },
         L"the interpolation \"CUBICSPLINE\" is not read (LINEAR or STEP) (/animations/0/samplers/0/interpolation)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClearFolders();
        StripFile file;
        c.spoil(file);
        PutStrip(file);
        BuildRefused(std::wstring(L"src/Model/Strip.gltf: ") + c.message);
    }

    ClearFolders();
    Put(L"Model/Strip.gltf", StripFile().Json());
    Put(L"Model/Strip.rsc", StripSource);
    BuildRefused(L"src/Model/Strip.gltf: the buffer file \"Strip.bin\" is missing (/buffers/0/uri)");

    // A file over 64 MB is not read.
    ClearFolders();
    PutStrip(StripFile());
    std::filesystem::resize_file(Source(L"Model/Strip.gltf"), 0x4000001);
    BuildRefused(L"src/Model/Strip.gltf: the file cannot be read or is larger than 64 MB (/)");

    // A rigid list of 65,536 vertices: its 16-bit indices cannot reach them all.
    ClearFolders();
    StripFile big;
    big.bin.assign(65536 * 12, 0);
    big.views = {"{\"buffer\":0,\"byteLength\":786432}"};
    big.accessors = {"{\"bufferView\":0,\"componentType\":5126,\"count\":65536,\"type\":\"VEC3\"}"};
    big.nodes = {"{\"name\":\"strip\",\"mesh\":0}"};
    big.primitive = "{\"attributes\":{\"POSITION\":0},\"material\":0}";
    std::string json = big.Json();
    json.erase(json.find(",\"skins\""), json.find(",\"accessors\"") - json.find(",\"skins\""));
    Put(L"Model/Strip.gltf", json);
    Put(L"Model/Strip.bin", big.bin);
    Put(L"Model/Strip.rsc", "<Resources><Material id=\"material\"/><MaterialInstance id=\"paint\" material=\":material\"/>\n"
                            "<Model id=\"strip\" file=\"Strip.gltf\"><Skin><Material name=\"paint\" instance=\":paint\"/></Skin>"
                            "</Model></Resources>\n");
    BuildRefused(L"src/Model/Strip.gltf: a list of 65536 vertices, over 65,535 (/meshes/0/primitives/0)");
}

// The game's entity descriptions name what a model made: a model description its mesh and animation group, a floor
// its picking mesh; a model's other parts are refused where a picking mesh is asked for.
TEST_F(ModelSources, EntityDescriptionsNameTheModelsParts)
{
    PutStrip(StripFile());
    Put(L"Game/Hut.rsc", "<Resources>\n"
                         "  <ModelDescription id=\"model\">\n"
                         "    <ModelSet animationGroup=\"Model/Strip.rsc:stripAnimations\">\n"
                         "      <Mesh path=\"Model/Strip.rsc:strip\"/></ModelSet>\n"
                         "  </ModelDescription>\n"
                         "  <FloorDescription id=\"floor\" floorMesh=\"Model/Strip.rsc:stripPicking\"/>\n"
                         "</Resources>\n");
    BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();
    {
        BuilderFixture::CacheOnOutput cache(Output(L""));
        const ModelDescription* model = BuilderFixture::LoadBuilt<ModelDescription>(L"Game/Hut.rsc:model");
        const FloorDescription* floor = BuilderFixture::LoadBuilt<FloorDescription>(L"Game/Hut.rsc:floor");
        ASSERT_NE(nullptr, model);
        ASSERT_NE(nullptr, floor);
        ASSERT_EQ(1, model->modelSets.GetCount());
        ASSERT_EQ(1, model->modelSets[0].meshes.GetCount());
        EXPECT_EQ(BuilderFixture::LoadBuilt<Graphics::GraphicsMesh>(L"Model/Strip.rsc:strip"),
                  model->modelSets[0].meshes[0].Get());
        EXPECT_EQ(BuilderFixture::LoadBuilt<Graphics::AnimationGroup>(L"Model/Strip.rsc:stripAnimations"),
                  model->modelSets[0].animationGroup.Get());
        EXPECT_EQ(BuilderFixture::LoadBuilt<Picking::PickingMesh>(L"Model/Strip.rsc:stripPicking"),
                  floor->floorMesh.Get());
    }

    Put(L"Game/Hut.rsc", "<Resources>\n<FloorDescription floorMesh=\"Model/Strip.rsc:stripPoints\"/></Resources>\n");
    BuildRefused(L"src/Game/Hut.rsc(2): the resource \"Model/Strip.rsc:stripPoints\" is a PointList, not a PickingMesh");
}

// An animation's root speed becomes node 0's movement per key: over any step the root goes that far forward (+y) a
// second, whatever else the animation moves.
TEST_F(ModelSources, ARootSpeedMovesTheRootForwardAtItsRate)
{
    StripFile strip;
    strip.extras = "{\"rootSpeed\":2}";
    PutStrip(strip);
    BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();

    BuilderFixture::CacheOnOutput cache(Output(L""));
    const Graphics::AnimationGroup* group =
        BuilderFixture::LoadBuilt<Graphics::AnimationGroup>(L"Model/Strip.rsc:stripAnimations");
    ASSERT_NE(nullptr, group);
    const Graphics::Animation& bend = group->GetAnimation(0);
    for (const float seconds : {0.0f, 0.6f, 1.9f})
    {
        EXPECT_EQ(Math::Vector3(0.0f, 0.5f, 0.0f), bend.GetRootPoseAtTime(System::Time(seconds), System::Time(0.25f)).Offset())
            << seconds;
        EXPECT_EQ(Math::Vector3(0.0f, 2.0f, 0.0f), bend.GetRootPoseAtTime(System::Time(seconds), System::Time(1.0f)).Offset())
            << seconds;
    }
}
