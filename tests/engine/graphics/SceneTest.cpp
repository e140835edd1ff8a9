#include "graphics/Geometry.h"
#include "graphics/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

using Graphics::Geometry;
using Graphics::Scene;
using Math::Quaternion;
using Math::Scalar;
using Math::Transform;
using Math::Transform3;
using Math::Vector3;
using Volume::Box;
using Volume::Frustum;

namespace
{
    class Thing : public Geometry
    {
    public:
        explicit Thing(const Box& bounds, uint32_t materialTypes = 1)
        {
            _materialTypeFlags = materialTypes;
            SetBounds(bounds);
        }
        void Update(const System::Time&) override {}
        void Draw(Video::Context&, const Graphics::Camera&, Object::ExternalPtr<Graphics::MaterialInstance>, float, int,
                  int, int) const override {}
        void AddDrawItems(const Graphics::Scene&, Graphics::Renderer&) const override {}
    };

    Box Around(float x, float y, float half, float z0 = 0.0f, float z1 = 1.0f)
    {
        return Box(Vector3(x - half, y - half, z0), Vector3(x + half, y + half, z1));
    }

    // A world-space box seen from above: an orthographic view looking down -z from the top.
    Frustum TopDown(float x0, float x1, float y0, float y1, float z0, float z1)
    {
        const Frustum local(true, Scalar(0.0f), Scalar(z1 - z0), Scalar(x0), Scalar(x1), Scalar(y1), Scalar(y0));
        const Transform3 cameraToWorld(Vector3(1, 0, 0), Vector3(0, 0, -1), Vector3(0, 1, 0), Vector3(0, 0, z1));
        return local * cameraToWorld;
    }

    std::vector<const Geometry*> Collect(const Scene& scene, const Frustum& cull, uint32_t mask = 0xFFFF,
                                         int detailId = 64, bool shadow = false, const Frustum* view = nullptr)
    {
        Collection::Array<const Geometry*> visible;
        scene.CollectVisible(cull, view != nullptr ? *view : cull, shadow, mask, detailId, visible);
        return std::vector<const Geometry*>(visible.GetData(), visible.GetData() + visible.GetCount());
    }

    int32_t CellOf(const Scene& scene, unsigned id) { return scene.GetObjectRecord(id).cell; }
}

TEST(SceneTest, LevelsCellsAndMortonOrder)
{
    const Scene scene;
    const int32_t offsets[] = {0, 1, 5, 21, 85, 341, 1365, 5461};
    for (int level = 0; level < Scene::LevelCount; ++level)
        EXPECT_EQ(offsets[level], scene.GetLevelOffset(level));

    // The level is the exponent of 2048 / (half extent + 0.001), clamped to 0 .. 7.
    const struct { float halfExtent; int32_t level; } levels[] = {
        {0.0f, 7}, {15.999f, 7}, {16.0f, 6}, {31.9f, 6}, {1000.0f, 1}, {1023.999f, 1}, {1024.5f, 0}, {3000.0f, 0}, {1e9f, 0},
        {-1e8f, 7}};
    for (const auto& c : levels)
        EXPECT_EQ(c.level, scene.GetLevel(c.halfExtent)) << c.halfExtent;

    // The column goes to the even bits, the row to the odd bits.
    EXPECT_EQ(1u, Scene::Morton(1, 0));
    EXPECT_EQ(2u, Scene::Morton(0, 1));
    EXPECT_EQ(27u, Scene::Morton(5, 3));
    EXPECT_EQ(16383u, Scene::Morton(127, 127));

    // Children of c are 4c+1 (x low, y low), 4c+2 (x high), 4c+3 (y high), 4c+4 (both high).
    EXPECT_EQ(1, scene.GetCell(1, Vector3(-10, -10, 0)));
    EXPECT_EQ(2, scene.GetCell(1, Vector3(10, -10, 0)));
    EXPECT_EQ(3, scene.GetCell(1, Vector3(-10, 10, 0)));
    EXPECT_EQ(4, scene.GetCell(1, Vector3(10, 10, 0)));
    EXPECT_EQ(17, scene.GetCell(2, Vector3(256, 256, 0)));
    EXPECT_EQ(20, scene.GetCell(2, Vector3(768, 768, 0)));

    // Points beyond the world go to the nearest edge cell.
    EXPECT_EQ(5461, scene.GetCell(7, Vector3(-1024, -1024, 0)));
    EXPECT_EQ(5461 + static_cast<int32_t>(Scene::Morton(127, 0)), scene.GetCell(7, Vector3(5000, -5000, 0)));
    EXPECT_EQ(5461 + 16383, scene.GetCell(7, Vector3(1024, 1024, 0)));
}

TEST(SceneTest, ObjectsAreLinkedIntoCellsAndCounted)
{
    Scene scene;
    Thing small(Around(100, 100, 15.999f)), wide(Around(-500, 300, 1000.0f)), huge(Around(0, 0, 5000.0f)), empty{Box()};
    const unsigned a = scene.AddObject(&small);
    EXPECT_EQ(0u, small.GetDirtyFlags() & Geometry::CurrentStepFlags);  // cleaned before it was placed
    const int32_t cell = scene.GetCell(7, Vector3(100, 100, 0));
    EXPECT_EQ(cell, CellOf(scene, a));
    EXPECT_EQ(static_cast<int32_t>(a), scene.GetCellHead(cell));
    for (int32_t c = cell;; c = (c - 1) / 4)
    {
        EXPECT_EQ(1, scene.GetSubtreeCount(c)) << c;
        if (c == 0)
            break;
    }

    EXPECT_EQ(scene.GetCell(1, Vector3(-500, 300, 0)), CellOf(scene, scene.AddObject(&wide)));
    EXPECT_EQ(0, CellOf(scene, scene.AddObject(&huge)));
    // An inverted box goes to the deepest level at its centre.
    EXPECT_EQ(scene.GetCell(7, Vector3()), CellOf(scene, scene.AddObject(&empty)));
    EXPECT_EQ(4, scene.GetSubtreeCount(0));

    for (unsigned id = 0; id < 4; ++id)
        scene.RemoveObject(id);
    for (int32_t c = 0; c < Scene::CellCount; ++c)
        ASSERT_TRUE(scene.GetSubtreeCount(c) == 0 && scene.GetCellHead(c) == -1) << c;
}

TEST(SceneTest, CellListsAndFreeIds)
{
    Scene scene;
    Thing t0(Around(5, 5, 1)), t1(Around(6, 6, 1)), t2(Around(7, 7, 1)), t3(Around(-300, 8, 1));
    scene.AddObject(&t0);
    scene.AddObject(&t1);
    scene.AddObject(&t2);
    const int32_t cell = CellOf(scene, 0);
    // Linked in order: a circular list from the head.
    EXPECT_EQ(0, scene.GetCellHead(cell));
    EXPECT_EQ(1, scene.GetObjectRecord(0).next);
    EXPECT_EQ(2, scene.GetObjectRecord(1).next);
    EXPECT_EQ(0, scene.GetObjectRecord(2).next);
    EXPECT_EQ(2, scene.GetObjectRecord(0).previous);

    scene.RemoveObject(1);
    EXPECT_EQ(2, scene.GetObjectRecord(0).next);
    EXPECT_EQ(0, scene.GetObjectRecord(2).previous);
    scene.RemoveObject(0);
    EXPECT_EQ(2, scene.GetCellHead(cell));
    EXPECT_EQ(2, scene.GetObjectRecord(2).next);
    EXPECT_EQ(2, scene.GetObjectRecord(2).previous);
    EXPECT_EQ(1, scene.GetSubtreeCount(cell));
    EXPECT_EQ(nullptr, scene.GetObjectRecord(0).geometry);

    // A second removal of a free id is ignored, so no slot is handed out twice. Freed ids come back last in,
    // first out.
    scene.RemoveObject(0);
    EXPECT_EQ(0u, scene.AddObject(&t3));
    EXPECT_EQ(1u, scene.AddObject(&t0));
    EXPECT_EQ(3u, scene.AddObject(&t1));
    EXPECT_EQ(4, scene.GetSubtreeCount(0));
}

TEST(SceneTest, CleanReindexesMovedObjectsAndCleansGlobals)
{
    Scene scene;
    Thing mover(Around(0, 0, 1)), fader(Around(50, 50, 1)), sky(Around(0, 0, 2000));
    const unsigned m = scene.AddObject(&mover);
    const unsigned f = scene.AddObject(&fader);
    scene.AddGlobalObject(&sky);
    const int32_t before = CellOf(scene, m);

    mover.SetTransform(Transform(Quaternion(), Vector3(200, -40, 0)));
    fader.SetOpacity(0.5f);
    scene.Clean();
    EXPECT_EQ(scene.GetCell(7, Vector3(200, -40, 0)), CellOf(scene, m));
    EXPECT_EQ(0, scene.GetSubtreeCount(before));
    EXPECT_EQ(1, scene.GetSubtreeCount(CellOf(scene, m)));
    EXPECT_EQ(scene.GetCell(7, Vector3(50, 50, 0)), CellOf(scene, f));
    EXPECT_EQ(0x38u, sky.GetDirtyFlags());
    scene.Clean();
    EXPECT_EQ(0u, mover.GetDirtyFlags());
    EXPECT_EQ(0u, sky.GetDirtyFlags());

    scene.AddGlobalObject(&sky);
    scene.RemoveGlobalObject(&sky);
    EXPECT_EQ(1, scene.GetGlobalObjects().GetCount());
    scene.RemoveGlobalObject(&mover);
    EXPECT_EQ(1, scene.GetGlobalObjects().GetCount());

    // Copies share the geometries but not the index.
    Scene copy(scene);
    copy.RemoveObject(m);
    EXPECT_EQ(2, scene.GetSubtreeCount(0));
    EXPECT_EQ(1, copy.GetSubtreeCount(0));
}

TEST(SceneTest, WalkVisitsNodesBeforeChildrenAndHighChildrenFirst)
{
    Scene scene;
    // Half extents 1500, 600 and 300 go to levels 0, 1 and 2.
    Thing root(Around(0, 0, 1500)), high(Around(512, 512, 600)), deep(Around(300, 300, 300)),
        deep2(Around(310, 310, 300)), low(Around(-512, -512, 600)), unlit(Around(512, 512, 600), 2),
        detailed(Around(-512, -512, 600));
    detailed.SetDetailId(5);
    for (Thing* thing : {&low, &deep, &root, &high, &unlit, &detailed, &deep2})
        scene.AddObject(thing);
    EXPECT_EQ(0, CellOf(scene, 2));
    EXPECT_EQ(4, CellOf(scene, 3));
    EXPECT_EQ(17, CellOf(scene, 1));
    EXPECT_EQ(1, CellOf(scene, 0));

    const Frustum everything = TopDown(-1024, 1024, -1024, 1024, -3, 8);
    const std::vector<const Geometry*> expected = {&root, &high, &deep, &deep2, &low};
    EXPECT_EQ(expected, Collect(scene, everything, 1, 4));
    EXPECT_EQ((std::vector<const Geometry*>{&root, &high, &unlit, &deep, &deep2, &low, &detailed}),
              Collect(scene, everything, 3, 5));
    EXPECT_EQ((std::vector<const Geometry*>{&unlit}), Collect(scene, everything, 2, 64));
}

TEST(SceneTest, LooseBoxesHoldTheirObjectsOnTheGroundButNotHighUp)
{
    Scene scene;
    // Half extent 20 puts it at level 6 (cells 32 wide): its cell spans x 256 .. 288, its box reaches x 307.
    Thing overhang(Box(Vector3(267, 400, 0), Vector3(307, 440, 2)));
    Thing high(Around(-100, -100, 1, 20, 21)), ground(Around(-100, -100, 1, 4, 6));
    scene.AddObject(&overhang);
    scene.AddObject(&high);
    scene.AddObject(&ground);
    EXPECT_EQ(scene.GetCell(6, Vector3(287, 420, 0)), CellOf(scene, 0));

    // Only the part beyond the cell's square plus half a side is in view: still found.
    EXPECT_EQ((std::vector<const Geometry*>{&overhang}), Collect(scene, TopDown(305, 400, 300, 500, -3, 8)));

    // The height range of the loose boxes is fixed at -3 .. 8: things above it are lost with their cell.
    EXPECT_TRUE(Collect(scene, TopDown(-110, -90, -110, -90, 15, 25)).empty());
    EXPECT_EQ((std::vector<const Geometry*>{&ground}), Collect(scene, TopDown(-110, -90, -110, -90, 5, 5.5f)));
}

TEST(SceneTest, ShadowGroupsTakeCastersWhoseShadowReachesTheView)
{
    Scene scene;
    // The light looks along +x over the whole world.
    const Frustum lightLocal(true, Scalar(-2000.0f), Scalar(2000.0f), Scalar(-2000.0f), Scalar(2000.0f), Scalar(100.0f),
                             Scalar(-100.0f));
    const Transform3 lightToWorld(Vector3(0, -1, 0), Vector3(1, 0, 0), Vector3(0, 0, 1), Vector3());
    const Frustum light = lightLocal * lightToWorld;

    // Centred at x 1 (cell x 0 .. 16): the shadow box reaches x 1 + 1.73 + 11.
    Thing caster(Around(1, 8, 1, 0, 2));
    // Centred just inside the cell's edge at x 16, with a shadow reaching x 32.67, beyond the loose box (x 32).
    Thing edgeCaster(Box(Vector3(14.99f, 60, -3), Vector3(16.99f, 62, 8)));
    scene.AddObject(&caster);
    scene.AddObject(&edgeCaster);

    const Frustum nearView = TopDown(10, 20, 0, 16, -3, 8);
    EXPECT_EQ((std::vector<const Geometry*>{&caster}), Collect(scene, light, 1, 64, true, &nearView));
    const Frustum farView = TopDown(14, 20, 0, 16, -3, 8);
    EXPECT_TRUE(Collect(scene, light, 1, 64, true, &farView).empty());

    // The node of the edge caster lies outside this view: its casters are dropped with it.
    const Frustum beyond = TopDown(32.1f, 40, 50, 70, -3, 8);
    EXPECT_TRUE(Collect(scene, light, 1, 64, true, &beyond).empty());
    // Without the shadow test the light alone sees both.
    EXPECT_EQ(2u, Collect(scene, light, 1, 64, false, &beyond).size());
}

TEST(SceneTest, CullingThousandsOfObjectsMatchesTestingEveryBox)
{
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> position(-1023.0f, 1023.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<std::unique_ptr<Thing>> things;
    Scene scene;
    std::vector<unsigned> ids;
    for (int i = 0; i < 6000; ++i)
    {
        // Mostly small things, some houses, a few large ones; all within the height range.
        const float r = unit(random);
        const float half = r < 0.8f ? 0.2f + 3.0f * unit(random) : r < 0.97f ? 5.0f + 20.0f * unit(random) : 30.0f + 300.0f * unit(random);
        const float x = position(random), y = position(random);
        const float z0 = -3.0f + 3.0f * unit(random);
        const float z1 = z0 + 0.1f + (8.0f - z0 - 0.1f) * unit(random);
        things.push_back(std::make_unique<Thing>(Box(Vector3(x - half, y - half * unit(random), z0), Vector3(x + half * unit(random), y + half, z1)),
                                                 1u << (i % 3)));
        things.back()->SetDetailId(i % 4);
        ids.push_back(scene.AddObject(things.back().get()));
    }

    auto check = [&](const Frustum& frustum, uint32_t mask, int detailId) {
        std::vector<const Geometry*> expected;
        for (const auto& thing : things)
        {
            if ((thing->GetMaterialTypeFlags() & mask) != 0 && detailId >= thing->GetDetailId() &&
                frustum.Contains(thing->AABB(), Frustum::AllPlanes) != Frustum::Outside)
                expected.push_back(thing.get());
        }
        std::vector<const Geometry*> actual = Collect(scene, frustum, mask, detailId);
        std::sort(expected.begin(), expected.end());
        std::sort(actual.begin(), actual.end());
        EXPECT_EQ(expected, actual);
        return expected.size();
    };

    size_t seen = 0;
    for (int view = 0; view < 12; ++view)
    {
        // Perspective views from above at varied heights and headings, and a few orthographic ones.
        const Vector3 eye(position(random), position(random), 20.0f + 300.0f * unit(random));
        const Vector3 target(eye.AsFloat3()[0] + 200.0f * (unit(random) - 0.5f), eye.AsFloat3()[1] + 200.0f, 0.0f);
        const Transform3 cameraToWorld = Transform3::FromLookAt(eye, target);
        const Frustum local = view % 4 == 3
                                  ? Frustum(true, Scalar(1.0f), Scalar(800.0f), Scalar(-150.0f), Scalar(150.0f),
                                            Scalar(100.0f), Scalar(-100.0f))
                                  : Frustum(Scalar(1.0f), Scalar(600.0f), Scalar(70.0f), Scalar(50.0f));
        seen += check(local * cameraToWorld, view % 2 == 0 ? 7u : 5u, view % 5);

        // Move a tenth of the objects and check again after the step's clean.
        for (size_t i = view; i < things.size(); i += 10)
            things[i]->SetTransform(Transform(Quaternion(), Vector3(position(random) * 0.05f, position(random) * 0.05f, 0.0f)));
        scene.Clean();
        seen += check(local * cameraToWorld, 7u, 64);
    }
    EXPECT_GT(seen, 1000u);  // the views do see things
}
