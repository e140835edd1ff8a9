// The shipped menu scene's houses and trees drawn by the real plug-in with their own material (the painted model
// vertex decoded by Models.vsh, placed by transform 0 and scaled by the instance's visual scale), seen through the
// scene's camera over the sky's dome.
#include "Lumivex9Fixture.h"

#include "application/GameCamera.h"
#include "application/MenuScene.h"
#include "graphics/MeshInstance.h"
#include "graphics/Renderer.h"
#include "graphics/Scene.h"
#include "graphics/SunLight.h"
#include "math/Vector2.h"
#include "math/Vector3.h"
#include "math/Vector4.h"
#include "object/ExternalFactory.h"
#include "system/Time.h"
#include "video/ImageBuffer.h"
#include "video/Viewport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
    // A colour nothing draws, and the renderer's shader detail the game draws with by default.
    constexpr uint32_t MenuModelsUnpainted = 0xFFFF00FF;
    constexpr int32_t MenuModelsShaderDetail = 2;
    // How far above its foot a model's middle is seen: the houses are 2 units high, the trees 2.4 to 2.9.
    constexpr float MenuModelsMiddleHeight = 1.0f;

    // The colours of the models' faces (data/Game/MenuScene/Models.rsc, 0xRRGGBB): cream and timber walls, red and
    // slate roofs, doors, trunks, leaves and needles.
    constexpr uint32_t MenuModelsFaceColors[] = {0xE8DCBC, 0x9E3E2C, 0x5C3C26, 0xD6B284,
                                                 0x565C6E, 0x68482C, 0x46803A, 0x286040};
    // The models' light scales a face's colour by 0.55 (shade) to 1.1 (full sun), a little more in blue than in red
    // and green; a drawn pixel is such a colour within a few steps a channel.
    constexpr float MenuModelsLeastLight = 0.4f;
    constexpr float MenuModelsMostLight = 1.3f;
    constexpr float MenuModelsChannelSlack = 16.0f;

    // Whether the pixel shows one of the faces' colours in some light.
    bool MenuModelsPainted(uint32_t pixel)
    {
        const float p[3] = {static_cast<float>((pixel >> 16) & 0xFF), static_cast<float>((pixel >> 8) & 0xFF),
                            static_cast<float>(pixel & 0xFF)};
        for (uint32_t face : MenuModelsFaceColors)
        {
            const float c[3] = {static_cast<float>((face >> 16) & 0xFF), static_cast<float>((face >> 8) & 0xFF),
                                static_cast<float>(face & 0xFF)};
            const float light = (p[0] * c[0] + p[1] * c[1] + p[2] * c[2]) / (c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
            bool close = light >= MenuModelsLeastLight && light <= MenuModelsMostLight;
            for (int32_t k = 0; k < 3 && close; ++k)
                close = std::fabs(p[k] - light * c[k]) <= MenuModelsChannelSlack;
            if (close)
                return true;
        }
        return false;
    }

    class MenuSceneModelsDrawTest : public Lumivex9Test::ShownWindowOverCache
    {
    };
}

// Every model of the scene shows at the point the camera projects its middle to, in the colours of its faces; the
// sky shows above the village. A model placed, scaled or projected wrongly leaves the sky or the clear colour there.
TEST_F(MenuSceneModelsDrawTest, TheVillageShowsWhereTheCameraSeesItsModels)
{
    Object::ExternalFactory* cache = Object::ExternalFactory::Get();
    const Object::ExternalPtr<MenuScene> scene(
        Object::ExternalPtr<MenuScene>::Cast(cache->FindOrLoad(System::Filename(L"Game/MenuScene/Scene0.rsc"))));
    ASSERT_FALSE(scene.IsNull());
    ASSERT_FALSE(scene->skyMesh.IsNull());

    Graphics::Scene graphics;
    Graphics::MeshInstance sky;
    sky.SetMesh(scene->skyMesh);
    sky.Update(System::Time());
    sky.SetDetailId(0);
    Graphics::SunLight sun;
    sun.Set(Math::Vector3::FromYawPitch(Math::Scalar(scene->lighting.sunYaw), Math::Scalar(-scene->lighting.sunPitch)),
            Math::Vector4(0.9f, 0.86f, 0.75f, 1.0f), Math::Vector4(0.36f, 0.37f, 0.43f, 1.0f));
    sun.SetDetailId(0);
    graphics.AddGlobalObject(&sun);
    graphics.AddGlobalObject(&sky);
    std::vector<std::unique_ptr<Graphics::MeshInstance>> models;
    std::vector<unsigned> handles;
    for (int32_t i = 0; i < scene->models.GetCount(); ++i)
    {
        models.push_back(std::make_unique<Graphics::MeshInstance>());
        scene->SetupModel(i, *models.back());
        handles.push_back(graphics.AddObject(models.back().get()));
    }

    GameCamera camera;
    camera.SetYaw(scene->camera.GetYaw());
    camera.SetPitch(scene->camera.GetPitch());
    camera.SetDistance(scene->camera.GetDistance());
    camera.SetTarget(scene->camera.GetTarget());
    camera.SetPerspective(40.0f, 2.0f, 512.0f);
    camera.Update();

    const int32_t width = _device->GetWidth();
    const int32_t height = _device->GetHeight();
    Video::ImageBuffer color;
    Video::ImageBuffer depth;
    ASSERT_TRUE(color.Create(Video::ImageBuffer::ImageType2D, Video::ImageBuffer::UsageColorTarget,
                             Video::ImageBuffer::FormatA8R8G8B8, 0, width, height, Video::ImageBuffer::FilterNearest,
                             Video::ImageBuffer::AddressClamp, Video::ImageBuffer::AddressClamp,
                             Video::ImageBuffer::AddressClamp, nullptr));
    ASSERT_TRUE(depth.Create(Video::ImageBuffer::ImageType2D, Video::ImageBuffer::UsageDepthTarget,
                             Video::ImageBuffer::FormatD24S8, 0, width, height, Video::ImageBuffer::FilterNearest,
                             Video::ImageBuffer::AddressClamp, Video::ImageBuffer::AddressClamp,
                             Video::ImageBuffer::AddressClamp, nullptr));
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    Video::ImageBuffer* deviceColor = _context->GetDefaultColorBuffer();
    Video::ImageBuffer* deviceDepth = _context->GetDefaultDepthBuffer();
    _context->SetDefaultRenderTarget(&color, &depth);
    ASSERT_TRUE(_context->BeginCommands());
    _context->SetRenderTarget(&color, &depth);
    const Video::Viewport whole(0, 0, width, height);
    _context->SetViewport(whole);
    _context->SetScissor(whole);
    _context->Clear(Video::ClearColor | Video::ClearDepth | Video::ClearStencil, MenuModelsUnpainted, 1.0f, 0);
    Graphics::Renderer renderer;
    renderer.SetShaderDetail(MenuModelsShaderDetail);
    renderer.Draw(*_context, 1.0f, graphics, camera.GetCamera());
    _context->EndCommands();
    EXPECT_TRUE(color.CopyFromTexture(pixels.data(), width, height));
    _context->Finish();
    _context->SetDefaultRenderTarget(deviceColor, deviceDepth);
    _context->SetRenderTarget(deviceColor, deviceDepth);

    int32_t seen = 0;
    for (int32_t i = 0; i < scene->models.GetCount(); ++i)
    {
        const MenuSceneModel& model = scene->models[i];
        Math::Vector2 screen;
        if (!camera.WorldToScreen(Math::Vector3(model.x, model.y, model.z + MenuModelsMiddleHeight), screen))
            continue;
        const int32_t x = static_cast<int32_t>(screen.X().AsFloat());
        const int32_t y = static_cast<int32_t>(screen.Y().AsFloat());
        if (x < 0 || y < 0 || x >= width || y >= height)
            continue;
        ++seen;
        const uint32_t pixel = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
        EXPECT_TRUE(MenuModelsPainted(pixel)) << "model " << i << " at " << x << ", " << y << ": " << std::hex << pixel;
    }
    // The village lies in the view; the sky shows at the top middle.
    EXPECT_GE(seen, scene->models.GetCount() / 2);
    const uint32_t top = pixels[static_cast<size_t>(width) / 2];
    EXPECT_FALSE(MenuModelsPainted(top)) << std::hex << top;
    EXPECT_NE(MenuModelsUnpainted, top);

    for (unsigned handle : handles)
        graphics.RemoveObject(handle);
    graphics.RemoveGlobalObject(&sky);
    graphics.RemoveGlobalObject(&sun);
}
