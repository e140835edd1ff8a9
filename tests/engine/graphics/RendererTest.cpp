#include "MaterialFixture.h"

#include "engine/video/VideoTestAccess.h"
#include "graphics/Camera.h"
#include "graphics/Geometry.h"
#include "graphics/Light.h"
#include "graphics/Renderer.h"
#include "graphics/Scene.h"
#include "plugin/RecordingPlugin.h"
#include "system/Time.h"
#include "video/Context.h"
#include "video/Device.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace MaterialFixture;
using Graphics::MaterialInstance;
using Graphics::Renderer;

namespace
{
    // What the probes did, in order.
    std::vector<std::string> journal;

    void Note(const std::string& line) { journal.push_back(line); }

    // One draw item a probe geometry adds.
    struct PlannedItem
    {
        const MaterialInstance* instance;
        uint16_t sortKey = 0;
        uint16_t subIndex = 0;
        float depth = 0.0f;
        float alpha = 1.0f;
        int32_t batchLimit = 1;
        const void* data = nullptr;
        uint32_t extra = 0;
    };

    // A drawable that adds the items it is given and notes each draw as "<name> p<pass> x<instances>". Its
    // instance transform carries its id and the sub index in the translation row.
    class ProbeGeometry : public Graphics::Geometry
    {
    public:
        ProbeGeometry(const char* name, uint32_t materialTypeMask, float id = 0.0f) : name(name), id(id)
        {
            _materialTypeFlags = materialTypeMask;
            _detailId = 0;
        }

        void Update(const System::Time&) override {}
        void AddDrawItems(const Graphics::Scene&, Renderer& renderer) const override
        {
            for (const PlannedItem& item : items)
                renderer.AddDrawItem(this, item.instance, item.sortKey, item.subIndex, item.depth, item.alpha,
                                     item.batchLimit, item.data, item.extra);
        }
        void Draw(Video::Context&, const Graphics::Camera&, Object::ExternalPtr<MaterialInstance>, float, int,
                  int pass, int instanceCount) const override
        {
            Note(name + " p" + std::to_string(pass) + " x" + std::to_string(instanceCount));
        }
        Math::Matrix GetInstanceTransform(int subIndex, float) const override
        {
            Math::Matrix transform = Math::Matrix::Identity();
            return Math::Matrix(transform.Row0(), transform.Row1(), transform.Row2(),
                                Math::Vector4(id, static_cast<float>(subIndex), 0.0f, 1.0f));
        }
        int SetSharedInstanceData(Video::Context&, int, float) const override { return firstSlot; }

        std::string name;
        float id;
        int firstSlot = 0;
        std::vector<PlannedItem> items;
    };

    // A light that notes its shadow map and its draws and draws the lists it is asked to. With a shadow group it
    // opens one (shader 1, mask 1) filled from the scene.
    class ProbeLight : public Graphics::Light
    {
    public:
        explicit ProbeLight(const char* name, bool shadow = false) : name(name), shadow(shadow) {}

        // Update and the geometry Draw are the light base's: they do nothing.
        using Graphics::Light::Draw;
        void AddDrawItems(const Graphics::Scene& scene, Renderer& renderer) const override
        {
            renderer.AddLight(this);
            if (!shadow)
                return;
            int32_t previous = renderer.BeginDrawGroup(nullptr, nullptr, renderer.GetCamera(0),
                                                       renderer.GetCamera(0), 1, Renderer::ShadowMapMask);
            scene.AddDrawItems(renderer);
            renderer.EndDrawGroup(previous);
        }
        void DrawShadowMap(Video::Context& context, Renderer& renderer, int32_t shadowDrawGroup,
                           int32_t pass) const override
        {
            Note(name + " shadow g" + std::to_string(shadowDrawGroup) + " p" + std::to_string(pass));
            if (shadow)
                renderer.DrawItemList(context, shadowDrawGroup, 0, pass);
        }
        void Draw(Video::Context& context, Renderer& renderer, int32_t drawGroup, int32_t, int32_t list,
                  int32_t pass) const override
        {
            Note(name + " g" + std::to_string(drawGroup) + " list" + std::to_string(list));
            renderer.DrawItemList(context, drawGroup, list, pass);
        }

        std::string name;
        bool shadow;
    };

    // A rendered image that adds a mirrored view (shader 2, reflection mask) once per frame.
    class ProbeReflection : public Object::InPlaceResource<ProbeReflection, Graphics::GeneratedImageBuffer>
    {
        REFLECTED_TYPE(ProbeReflection);

    public:
        void Generate(Video::Context&, int32_t) const override {}
        void Render(Renderer& renderer, const Graphics::Scene& scene, const Graphics::Camera& camera,
                    int32_t frameIndex) const override
        {
            if (!BeginGeneration(frameIndex))
                return;
            renderer.AddScene(&scene, this, nullptr, camera, 0, detailId, 2, Renderer::ReflectionMask);
            EndGeneration(frameIndex);
        }

        int32_t detailId = 0;
    };

    REFLECTED_TYPE_DEFINE(ProbeReflection, Graphics::GeneratedImageBuffer);

    struct RendererTest : Resources
    {
        std::unique_ptr<Video::Context> context;
        Renderer renderer;
        Graphics::Scene scene;
        Graphics::Camera camera;
        // Types 0, 1 and 2 with passes 0 to 2 valid and pass 3 without a layout; type 15 with pass 0.
        const Graphics::Material* materials[3] = {};
        const Graphics::Material* typeFifteen = nullptr;
        std::vector<std::unique_ptr<MaterialInstance>> instances;

        void SetUp() override
        {
            Resources::SetUp();
            journal.clear();
            context.reset(new Video::Context(Video::Device::Get()));
            WriteLayout(L"Shaders\\Mesh.vl");
            WritePixelProgram(L"Shaders\\Plain.pp", {}, {});
            for (uint32_t type = 0; type < 3; ++type)
            {
                std::wstring path = L"Materials\\Type" + std::to_wstring(type) + L".mat";
                materials[type] = LoadMaterial(
                    path.c_str(), MaterialOf(type, {Pass(L"Shaders\\Mesh.vl", L"Shaders\\Plain.pp"),
                                                  Pass(L"Shaders\\Mesh.vl", L"Shaders\\Plain.pp"),
                                                  Pass(L"Shaders\\Mesh.vl", L"Shaders\\Plain.pp"),
                                                  Pass(L"", L"Shaders\\Plain.pp")}));
                ASSERT_NE(nullptr, materials[type]);
            }
            typeFifteen = LoadMaterial(L"Materials\\Type15.mat", MaterialOf(15, {Pass(L"Shaders\\Mesh.vl", L"")}));
            ASSERT_NE(nullptr, typeFifteen);
        }

        void TearDown() override
        {
            instances.clear();
            context.reset();
            Resources::TearDown();
        }

        const MaterialInstance* Instance(const Graphics::Material* material,
                                         Video::ImageBuffer* texture = nullptr)
        {
            instances.emplace_back(new MaterialInstance());
            MaterialInstance* instance = instances.back().get();
            instance->SetMaterial(material);
            if (texture != nullptr)
                instance->AddTexture(L"image", texture);
            instance->BuildParameters();
            return instance;
        }

        // One draw group (main-view mask, the given shader) filled by the geometries, then list 0 drawn.
        void DrawList(const std::vector<const ProbeGeometry*>& geometries, int32_t shader = 0, int32_t pass = 0,
                      int32_t list = 0)
        {
            renderer.Reset();
            int32_t previous =
                renderer.BeginDrawGroup(nullptr, nullptr, camera, camera, shader, Renderer::MainViewMask);
            for (const ProbeGeometry* geometry : geometries)
                geometry->AddDrawItems(scene, renderer);
            renderer.EndDrawGroup(previous);
            renderer.DrawItemList(*context, 0, list, pass);
        }

        // The id in the translation row of context transform slot.
        float TransformId(int32_t slot) const { return context->_transforms[slot].Row3().AsFloat4()[0]; }
    };

    std::vector<std::string> Lines(std::initializer_list<const char*> lines)
    {
        return std::vector<std::string>(lines.begin(), lines.end());
    }
}

TEST_F(RendererTest, ItemsDrawInKeyOrderWithTranslucentOnesAfterEveryOpaqueKey)
{
    const MaterialInstance* instance = Instance(materials[0]);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ProbeGeometry nearOne("near", 1), farOne("far", 1), noDepth("no depth", 1), late("late", 1), faded("faded", 1),
        noAlpha("no alpha", 1), glass("glass", 1);
    nearOne.items = {{instance, 5, 0, 1.0f}};
    farOne.items = {{instance, 5, 0, 9.0f}};           // larger depth: before "near"
    noDepth.items = {{instance, 5, 1, nan}};           // a NaN depth is equal to any: the sub index puts it last
    late.items = {{instance, 0x7FFF}};                 // the largest opaque key
    faded.items = {{instance, 0, 0, 2.0f, 0.5f}};      // alpha 0.5: key 0x8000
    noAlpha.items = {{instance, 0, 0, 1.0f, nan}};     // a NaN alpha is not 1 either: key 0x8000, nearer than "faded"
    glass.items = {{instance, 3, 0, 9.0f, 0.25f}};     // key 0x8003: after both whatever its depth
    DrawList({&faded, &glass, &late, &noDepth, &nearOne, &noAlpha, &farOne});
    EXPECT_EQ(Lines({"far p0 x1", "near p0 x1", "no depth p0 x1", "late p0 x1", "faded p0 x1", "no alpha p0 x1",
                     "glass p0 x1"}),
              journal);
}

TEST_F(RendererTest, ItemsThatTheGroupDoesNotTakeAreDropped)
{
    ProbeGeometry taken("taken", 0xFFFF), otherType("type1", 0xFFFF), noPass("nopass", 0xFFFF),
        fifteen("type15", 0xFFFF);
    taken.items = {{Instance(materials[0])}};
    otherType.items = {{Instance(materials[1])}};
    noPass.items = {{Instance(materials[0])}};
    fifteen.items = {{Instance(typeFifteen)}};

    // Shader 3: pass 3 has no layout, so nothing is taken.
    DrawList({&taken, &noPass}, 3, 0);
    EXPECT_TRUE(journal.empty());

    // A mask without type 1, and type 15 (a light's bit in the mask, but no list): only list 0 items.
    renderer.Reset();
    int32_t previous = renderer.BeginDrawGroup(nullptr, nullptr, camera, camera, 0, 0x8001);
    taken.AddDrawItems(scene, renderer);
    otherType.AddDrawItems(scene, renderer);
    fifteen.AddDrawItems(scene, renderer);
    renderer.EndDrawGroup(previous);
    for (int32_t list = 0; list < Renderer::ListCount; ++list)
        renderer.DrawItemList(*context, 0, list, 0);
    EXPECT_EQ(Lines({"taken p0 x1"}), journal);

    // A negative shader takes nothing; a negative pass draws nothing.
    journal.clear();
    DrawList({&taken}, -1, 0);
    DrawList({&taken}, 0, -1);
    EXPECT_TRUE(journal.empty());
    // Items drawn with a pass their material lacks are skipped.
    DrawList({&taken}, 0, 3);
    EXPECT_TRUE(journal.empty());
}

TEST_F(RendererTest, MatchingItemsDrawAsInstancedBatchesUpToTheLimitAndTheContextsTransforms)
{
    const MaterialInstance* instance = Instance(materials[0]);
    std::vector<std::unique_ptr<ProbeGeometry>> houses;
    std::vector<const ProbeGeometry*> geometries;
    for (int32_t i = 0; i < 60; ++i)
    {
        houses.emplace_back(new ProbeGeometry("house", 1, static_cast<float>(i)));
        houses.back()->items = {{instance, 0, 0, 0.0f, 1.0f, 52}};
        geometries.push_back(houses.back().get());
    }
    // Items equal up to the geometry draw in geometry-address order.
    std::vector<const ProbeGeometry*> sorted = geometries;
    std::sort(sorted.begin(), sorted.end());

    DrawList(geometries);
    EXPECT_EQ(Lines({"house p0 x52", "house p0 x8"}), journal);
    // Each item's own transform at its slot: the second batch rewrote slots 0 to 7.
    EXPECT_EQ(sorted[52]->id, TransformId(0));
    EXPECT_EQ(sorted[59]->id, TransformId(7));
    EXPECT_EQ(sorted[8]->id, TransformId(8));
    EXPECT_EQ(sorted[51]->id, TransformId(51));

    // Shared data taking the first ten slots: a limit of 52 is held to the 42 slots left.
    journal.clear();
    for (auto& house : houses)
        house->firstSlot = 10;
    DrawList(geometries);
    EXPECT_EQ(Lines({"house p0 x42", "house p0 x18"}), journal);
    EXPECT_EQ(sorted[42]->id, TransformId(10));
    EXPECT_EQ(sorted[59]->id, TransformId(27));
    EXPECT_EQ(sorted[18]->id, TransformId(28));
    EXPECT_EQ(sorted[41]->id, TransformId(51));
}

TEST_F(RendererTest, ADifferentSubIndexDataOrExtraEndsABatchAndALimitOfOneDrawsAlone)
{
    const MaterialInstance* instance = Instance(materials[0]);
    ProbeGeometry first("pair", 1), second("pair", 1), sub("sub", 1), extra("extra", 1), data("data", 1),
        single("single", 1);
    int32_t marker = 0;
    first.items = {{instance, 0, 0, 0.0f, 1.0f, 52}};
    second.items = first.items;
    sub.items = {{instance, 0, 1, 0.0f, 1.0f, 52}};
    extra.items = {{instance, 0, 0, 0.0f, 1.0f, 52, nullptr, 3}};
    data.items = {{instance, 0, 0, 0.0f, 1.0f, 52, &marker}};
    single.items = {{instance, 0, 2, 0.0f, 1.0f, 1}};
    DrawList({&single, &data, &extra, &sub, &second, &first});
    EXPECT_EQ(Lines({"pair p0 x2", "data p0 x1", "extra p0 x1", "sub p0 x1", "single p0 x1"}), journal);
}

// The main view collects the lights (one opening a shadow group), the items of each type and, through a rendered
// image, a reflection group, which is collected after the main one (global objects only: its detail id is 0) and
// drawn before it. Every group draws its shadow maps first, then list by list through each light in turn.
TEST_F(RendererTest, AFrameDrawsEachListThroughEveryLightWithReflectionsFirst)
{
    camera = Graphics::Camera(Volume::Frustum(true, 0.0f, 100.0f, -50.0f, 50.0f, 50.0f, -50.0f),
                              Math::Transform3(Math::Vector3(1.0f, 0.0f, 0.0f), Math::Vector3(0.0f, 1.0f, 0.0f),
                                               Math::Vector3(0.0f, 0.0f, 1.0f), Math::Vector3(0.0f, -50.0f, 0.0f)),
                              false);
    auto* mirror = AddImage<ProbeReflection>(L"Textures\\Water.ref", Video::ImageBuffer::UsageRendered);
    ProbeLight sun("sun", true), lamp("lamp");
    sun.SetDetailId(0);
    lamp.SetDetailId(0);
    const MaterialInstance* stoneLook = Instance(materials[0]);
    ProbeGeometry stone("stone", 1), glass("glass", 2), water("water", 4), tree("tree", 1);
    stone.items = {{stoneLook}};
    glass.items = {{Instance(materials[1])}};
    water.items = {{Instance(materials[2], mirror)}};
    tree.items = {{stoneLook, 1}};
    tree.SetBounds(Volume::Box(Math::Vector3(-1.0f, -1.0f, -1.0f), Math::Vector3(1.0f, 1.0f, 1.0f)));
    EXPECT_EQ(0x8000u, sun.GetMaterialTypeFlags());
    scene.AddGlobalObject(&sun);
    scene.AddGlobalObject(&lamp);
    scene.AddGlobalObject(&stone);
    scene.AddGlobalObject(&glass);
    scene.AddGlobalObject(&water);
    scene.AddObject(&tree);
    Video::VideoTestAccess::FrameIndex(*context) = 3;

    Recording::Clear();
    renderer.Draw(*context, 0.25f, scene, camera);

    EXPECT_EQ(Lines({// the reflection: draw group 2, its sun's shadow group 3
                     "sun shadow g3 p1", "stone p1 x1", "lamp shadow g4 p1",
                     "sun g2 list0", "stone p2 x1", "lamp g2 list0", "stone p2 x1",
                     "sun g2 list1", "lamp g2 list1", "sun g2 list2", "lamp g2 list2",
                     // the main view: draw group 0, its sun's shadow group 1
                     "sun shadow g1 p1", "stone p1 x1", "tree p1 x1", "lamp shadow g2 p1",
                     "sun g0 list0", "stone p0 x1", "tree p0 x1", "lamp g0 list0", "stone p0 x1", "tree p0 x1",
                     "sun g0 list1", "glass p0 x1", "lamp g0 list1", "glass p0 x1",
                     "sun g0 list2", "water p0 x1", "lamp g0 list2", "water p0 x1"}),
              journal);
    EXPECT_EQ(0.25f, renderer.GetAlphaT());
    EXPECT_EQ(3, renderer.GetFrameIndex());
    EXPECT_EQ(2, renderer.GetSceneGroup(1).shader);
    EXPECT_EQ(2, renderer.GetSceneGroup(1).drawGroup);
    // The reflection's target gives the viewport; the main view's default buffers are none here.
    EXPECT_EQ(Video::Viewport(0, 0, 4, 4), context->GetViewport());
    // Each scene group clears depth and stencil, never colour.
    std::wstring log = Recording::Log(context.get());
    const std::wstring clear = L"ContextData::Clear(0x00000006, 0x00000000, 1, 0)\n";
    size_t first = log.find(clear);
    ASSERT_NE(std::wstring::npos, first);
    EXPECT_NE(std::wstring::npos, log.find(clear, first + 1));
    EXPECT_EQ(std::wstring::npos, log.find(L"ContextData::Clear(0x00000001"));

    // The next frame starts afresh; without lights nothing is drawn at all.
    journal.clear();
    scene.RemoveGlobalObject(&sun);
    scene.RemoveGlobalObject(&lamp);
    Video::VideoTestAccess::FrameIndex(*context) = 4;
    renderer.Draw(*context, 0.5f, scene, camera);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(1, renderer.GetSceneGroup(1).drawGroup);
}
