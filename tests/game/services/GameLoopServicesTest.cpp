// The engine's video, interface and spatial services as the game loop and the game's drawables use them: the
// context's time, fog, flag word and dynamic drawing, the scene's object lists, the user interface's pause, fade and
// cursor answers, and the picking scene's entries.
#include "engine/video/VideoTestAccess.h"

#include "graphics/Geometry.h"
#include "graphics/Scene.h"
#include "math/Transform.h"
#include "math/Vector3.h"
#include "math/Vector4.h"
#include "picking/PickingMesh.h"
#include "picking/Scene.h"
#include "system/Time.h"
#include "ui/UserInterface.h"
#include "video/Context.h"
#include "video/Device.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace
{
    // The global shader constants the game sets: time, fog and fog colour.
    constexpr int32_t GameLoopServicesTime = 10;
    constexpr int32_t GameLoopServicesFog = 11;
    constexpr int32_t GameLoopServicesFogColor = 12;

    std::unique_ptr<Video::Context> GameLoopServicesContext()
    {
        return std::unique_ptr<Video::Context>(
            new Video::Context(Video::Device::Get(), 0x10000, 0x10000, 0, nullptr, nullptr));
    }

    // A drawable that draws nothing.
    class GameLoopServicesShape : public Graphics::Geometry
    {
    public:
        void Update(const System::Time&) override {}
        void Draw(Video::Context&, const Graphics::Camera&, Object::ExternalPtr<Graphics::MaterialInstance>, float, int,
                  int, int) const override
        {
        }
        void AddDrawItems(const Graphics::Scene&, Graphics::Renderer&) const override {}
    };
}

TEST(GameLoopServices, TheContextKeepsTimeAndFogUntilAResetAndTheFlagWordThroughIt)
{
    std::unique_ptr<Video::Context> context = GameLoopServicesContext();
    context->SetTime(2.5f);
    context->SetFog(10.0f, 20.0f, Math::Vector4(1.0f, 0.5f, 0.25f, 1.0f));
    context->SetFlags(context->GetFlags() | 0x8400u);
    context->SetPassVector(1, Math::Vector4(0.0f, 0.0f, 1.0f, 0.0f));
    const Math::Vector4* globals = Video::VideoTestAccess::GlobalConstants(*context);
    EXPECT_FLOAT_EQ(2.5f, globals[GameLoopServicesTime].X().AsFloat());
    EXPECT_FLOAT_EQ(-10.0f, globals[GameLoopServicesFog].X().AsFloat());
    EXPECT_FLOAT_EQ(0.1f, globals[GameLoopServicesFog].Y().AsFloat());
    EXPECT_FLOAT_EQ(0.5f, globals[GameLoopServicesFogColor].Y().AsFloat());

    // A reset (as the minimap's pass ends with) clears the constants but not the flag word or the pass vectors.
    context->Reset();
    EXPECT_FLOAT_EQ(0.0f, globals[GameLoopServicesTime].X().AsFloat());
    EXPECT_FLOAT_EQ(0.0f, globals[GameLoopServicesFog].X().AsFloat());
    EXPECT_EQ(0x8400u, context->GetFlags() & 0x8400u);
    EXPECT_FLOAT_EQ(1.0f, context->GetPassVector(1).Z().AsFloat());
}

TEST(GameLoopServices, DynamicDrawingFitsTheContextsSpaceOrRefuses)
{
    std::unique_ptr<Video::Context> context = GameLoopServicesContext();
    constexpr int32_t Stride = 16;
    const float vertices[4][4] = {};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    ASSERT_TRUE(context->BeginIndexedVertices(4, Stride, 6));
    context->AddVertices(4, vertices);
    context->AddIndices(6, indices);
    context->EndIndexedVertices(Video::PrimitiveTriangleList);
    // More vertices than the dynamic space holds: nothing can be drawn.
    EXPECT_FALSE(context->BeginIndexedVertices(0x10000, Stride, 6));

    // Instances of a larger mesh fit no more often than those of a smaller one, and at least one of each fits.
    const int32_t small = context->GetMaxDynamicInstances(4, Stride, 6);
    const int32_t large = context->GetMaxDynamicInstances(64, Stride, 96);
    EXPECT_GE(small, large);
    EXPECT_GE(large, 1);
}

TEST(GameLoopServices, TheSceneKeepsGlobalObjectsInOrderAndObjectsByHandle)
{
    Graphics::Scene scene;
    GameLoopServicesShape terrain, sun, sky, house;
    for (Graphics::Geometry* object : {static_cast<Graphics::Geometry*>(&terrain), static_cast<Graphics::Geometry*>(&sun),
                                       static_cast<Graphics::Geometry*>(&sky)})
        scene.AddGlobalObject(object);
    scene.RemoveGlobalObject(&sun);
    scene.AddGlobalObject(&sun);
    std::vector<const Graphics::Geometry*> order;
    for (auto it = scene.GetGlobalObjects().GetFirst(); it.IsValid(); it.Next())
        order.push_back(*it);
    EXPECT_EQ((std::vector<const Graphics::Geometry*>{&terrain, &sky, &sun}), order);

    const unsigned first = scene.AddObject(&house);
    const unsigned second = scene.AddObject(&terrain);
    EXPECT_NE(first, second);
    scene.RemoveObject(first);
    scene.RemoveObject(first);  // no longer there: ignored
    scene.RemoveObject(second);
    scene.Clean();
    for (Graphics::Geometry* object : {static_cast<Graphics::Geometry*>(&terrain), static_cast<Graphics::Geometry*>(&sun),
                                       static_cast<Graphics::Geometry*>(&sky)})
        scene.RemoveGlobalObject(object);
    EXPECT_EQ(0, scene.GetGlobalObjects().GetCount());
}

TEST(GameLoopServices, AnInterfaceWithoutDialogsNeitherPausesNorTakesTheMouse)
{
    UI::UserInterface ui;
    EXPECT_EQ(0, ui.Update(System::Time(static_cast<int64_t>(16667))));
    EXPECT_FALSE(ui.PausesGame());
    EXPECT_FALSE(ui.WasMouseCaptured());
    EXPECT_FALSE(ui.IsFading());

    // An immediate fade sets the level and leaves the direction; a gradual one fades until it arrives.
    ui.SetFullscreenFade(true, 0xFF000000u, true);
    EXPECT_FLOAT_EQ(1.0f, ui.GetFadeLevel());
    EXPECT_FALSE(ui.IsFading());
    ui.SetFullscreenFade(false, 0xFF000000u, false);
    EXPECT_TRUE(ui.IsFading());
    ui.UpdateFade(System::Time(0.25f));
    EXPECT_FLOAT_EQ(0.0f, ui.GetFadeLevel());
    EXPECT_FALSE(ui.IsFading());
}

TEST(GameLoopServices, APickingSceneKeepsItsEntriesUserDataAndAnEmptyMeshIsNeverHit)
{
    Picking::Scene scene;
    int first = 0;
    int second = 0;
    const unsigned handle = scene.AddMesh(Object::ExternalPtr<Picking::PickingMesh>(), Math::Transform::Identity(),
                                          &first, 3, 0, nullptr);
    EXPECT_EQ(&first, scene.GetUserData(handle));
    EXPECT_EQ(3, scene.GetUserValue(handle));
    scene.SetMeshUserData(handle, &second, 4, 0, nullptr);
    EXPECT_EQ(&second, scene.GetUserData(handle));

    Math::Vector3 hit(7.0f, 7.0f, 7.0f);
    Math::Vector3 normal;
    EXPECT_LT(scene.Intersect(Math::Vector3(0.0f, 0.0f, 10.0f), Math::Vector3(0.0f, 0.0f, -1.0f), Math::Scalar(20.0f),
                              hit, normal),
              0);
    EXPECT_FLOAT_EQ(7.0f, hit.X().AsFloat());
    scene.RemoveMesh(handle);
}
