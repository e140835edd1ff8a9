// The game's own terrain data drawn by the real plug-in: a world generated from the terrain list's generator, its
// ground, rivers and lakes in their materials, the sky's dome and the sun, seen through the game camera.
#include "D3D9ImageBufferData.h"
#include "D3D9ProgramData.h"
#include "Lumivex9Fixture.h"

#include "application/GameCamera.h"
#include "engine/MainLoop.h"
#include "graphics/GraphicsMesh.h"
#include "graphics/MeshInstance.h"
#include "graphics/Renderer.h"
#include "graphics/Scene.h"
#include "graphics/SunLight.h"
#include "math/Vector2.h"
#include "math/Vector3.h"
#include "math/Vector4.h"
#include "object/ExternalFactory.h"
#include "object/ExternalList.h"
#include "system/Time.h"
#include "video/Configuration.h"
#include "video/ImageBuffer.h"
#include "video/PixelProgram.h"
#include "video/Viewport.h"
#include "volume/Frustum.h"
#include "world/environment/Weather.h"
#include "world/environment/WeatherGeometry.h"
#include "world/terrain/Terrain.h"
#include "world/terrain/TerrainGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
    // The renderer's shader detail the game draws with by default, and the lowest the options offer.
    constexpr int32_t ShaderDetail = 2;
    constexpr int32_t LowestShaderDetail = 0;
    constexpr int32_t ShaderDetailCount = 4;
    // A colour no material draws: what shows where nothing was drawn.
    constexpr uint32_t Unpainted = 0xFFFF00FF;

    // The classes of colour the frame is made of, told apart by their channels: the sky is bright and blue, water
    // darker and bluish, ground (grass, earth, rock, river bed) has no blue above its red and green.
    enum class Seen
    {
        Sky,
        Water,
        Ground,
        Other,
    };

    Seen Classify(uint32_t pixel)
    {
        const int32_t r = static_cast<int32_t>((pixel >> 16) & 0xFF);
        const int32_t g = static_cast<int32_t>((pixel >> 8) & 0xFF);
        const int32_t b = static_cast<int32_t>(pixel & 0xFF);
        if (pixel == Unpainted)
            return Seen::Other;
        if (b >= 200 && b > r + 20 && g > r)
            return Seen::Sky;
        if (b < 190 && b > r + 25 && g > r)
            return Seen::Water;
        if (b <= r && b <= g + 8)
            return Seen::Ground;
        return Seen::Other;
    }

    const char* SeenName(Seen seen)
    {
        switch (seen)
        {
        case Seen::Sky: return "sky";
        case Seen::Water: return "water";
        case Seen::Ground: return "ground";
        default: return "other";
        }
    }

    // The texture reads (texld) of a Direct3D 9 pixel shader's token stream: comments are passed over by their
    // length, every other instruction by the length its token carries.
    int32_t CountTextureReads(IDirect3DPixelShader9* shader)
    {
        constexpr DWORD CommentOpcode = 0xFFFE;
        constexpr DWORD EndToken = 0x0000FFFF;
        constexpr DWORD TextureLoadOpcode = 0x42;
        UINT bytes = 0;
        if (shader == nullptr || FAILED(shader->GetFunction(nullptr, &bytes)) || bytes < 8)
            return -1;
        std::vector<DWORD> tokens(bytes / sizeof(DWORD));
        if (FAILED(shader->GetFunction(tokens.data(), &bytes)))
            return -1;
        int32_t reads = 0;
        for (size_t at = 1; at < tokens.size() && tokens[at] != EndToken;)
        {
            const DWORD token = tokens[at];
            if ((token & 0xFFFF) == CommentOpcode)
            {
                at += 1 + ((token >> 16) & 0x7FFF);
                continue;
            }
            reads += (token & 0xFFFF) == TextureLoadOpcode ? 1 : 0;
            at += 1 + ((token >> 24) & 0xF);
        }
        return reads;
    }

    class GeneratedWorldDrawTest : public Lumivex9Test::ShownWindowOverCache
    {
    protected:
        // The frame the renderer draws of the scene through the camera at the shader detail, into targets of the
        // device's size (or the size given) that stand in for the device's own while it draws.
        std::vector<uint32_t> DrawFrame(const Graphics::Scene& scene, const GameCamera& camera, float time,
                                        int32_t targetWidth = 0, int32_t targetHeight = 0,
                                        int32_t shaderDetail = ShaderDetail)
        {
            const int32_t width = targetWidth > 0 ? targetWidth : _device->GetWidth();
            const int32_t height = targetHeight > 0 ? targetHeight : _device->GetHeight();
            return DrawOffscreen(width, height, Unpainted, [&]() {
                _context->SetTime(time);
                Graphics::Renderer renderer;
                renderer.SetShaderDetail(shaderDetail);
                renderer.Draw(*_context, 1.0f, scene, camera.GetCamera());
            });
        }

        // The world the terrain list's first generator makes at its 128-tile size from seed 62: rivers and a lake.
        void BuildWorld(Terrain& terrain)
        {
            Object::ExternalFactory* cache = Object::ExternalFactory::Get();
            const Object::ExternalPtr<Object::ExternalList> list(Object::ExternalPtr<Object::ExternalList>::Cast(
                cache->FindOrLoad(System::Filename(L"Game/Terrain/TerrainList.rsc"))));
            ASSERT_FALSE(list.IsNull());
            // The list's first terrain generator (the materials it names come before it).
            Object::ExternalPtr<TerrainGenerator> generator;
            for (int32_t i = 0; i < list->GetResourceCount() && generator.IsNull(); ++i)
                generator = list->GetResource<TerrainGenerator>(i);
            ASSERT_FALSE(generator.IsNull());
            int32_t sizeIndex = -1;
            for (int32_t i = 0; i < generator->sizes.GetCount(); ++i)
            {
                if (generator->sizes[i].mapSize == 128)
                    sizeIndex = i;
            }
            ASSERT_GE(sizeIndex, 0);
            ASSERT_TRUE(terrain.Build(*generator, sizeIndex, 62));
            terrain.SetDetailId(1);
        }
    };
}

// The terrain list's generator at its 128-tile size makes a world with rivers and a lake; the game camera looking
// down the main river from above its middle sees water under the view's centre, ground beside the river and sky
// above the horizon, each in colours of its own class, and nothing stays undrawn.
TEST_F(GeneratedWorldDrawTest, TheGameCameraSeesGroundWaterAndSkyInTheirOwnColours)
{
    Object::ExternalFactory* cache = Object::ExternalFactory::Get();
    const Object::ExternalPtr<Object::ExternalList> resources(Object::ExternalPtr<Object::ExternalList>::Cast(
        cache->FindOrLoad(System::Filename(L"Game/GameResources.rsc"))));
    ASSERT_FALSE(resources.IsNull());
    const Object::ExternalPtr<Graphics::GraphicsMesh> skyMesh(Object::ExternalPtr<Graphics::GraphicsMesh>::Cast(
        resources->Find(System::Filename(L"Models/Sky/SkyMesh.rsc"), Graphics::GraphicsMesh::TypeId()).Get()));
    ASSERT_FALSE(skyMesh.IsNull());

    Terrain terrain;
    ASSERT_NO_FATAL_FAILURE(BuildWorld(terrain));
    ASSERT_GE(terrain.GetRiverParts().GetCount(), 1);
    ASSERT_GE(terrain.GetLakeParts().GetCount(), 1);
    Graphics::MeshInstance sky;
    sky.SetMesh(skyMesh);
    sky.Update(System::Time());
    sky.SetDetailId(0);
    Graphics::SunLight sun;
    sun.Set(-Math::Vector3(0.5f, 0.33f, 1.33f).Normalize(), Math::Vector4(0.8f, 0.8f, 0.8f, 0.85f),
            Math::Vector4(0.37f, 0.37f, 0.40f, 1.0f));
    sun.SetDetailId(0);
    Graphics::Scene scene;
    scene.AddGlobalObject(&terrain);
    scene.AddGlobalObject(&sun);
    scene.AddGlobalObject(&sky);

    // The main river's point nearest the map's middle, and the way the river runs there.
    const Collection::Array<Math::Vector2>& river = terrain.GetRiverLines()[0];
    ASSERT_GE(river.GetCount(), 8);
    int32_t middle = 2;
    for (int32_t i = 2; i < river.GetCount() - 2; ++i)
    {
        if (river[i].LengthSquared().AsFloat() < river[middle].LengthSquared().AsFloat())
            middle = i;
    }
    const Math::Vector2 along = (river[middle + 2] - river[middle - 2]).Normalize();
    const float ax = along.X().AsFloat();
    const float ay = along.Y().AsFloat();
    const float riverX = river[middle].X().AsFloat();
    const float riverY = river[middle].Y().AsFloat();

    const float width = static_cast<float>(_device->GetWidth());
    const float height = static_cast<float>(_device->GetHeight());
    GameCamera camera(Volume::Frustum(Math::Scalar(2.0f), Math::Scalar(70.0f), Math::Scalar(60.0f),
                                      Math::Scalar(60.0f * height / width)),
                      std::atan2(-ax, ay) * 57.29577951f, -12.0f, 30.0f);
    camera.SetTarget(Math::Vector3(riverX, riverY, -0.75f));
    camera.SetPerspective(40.0f, 2.0f, 512.0f);
    camera.Update();

    const std::vector<uint32_t> pixels = DrawFrame(scene, camera, 3.25f);
    const int32_t w = _device->GetWidth();
    auto seenAt = [&](const Math::Vector3& point, uint32_t& pixel) {
        Math::Vector2 screen;
        if (!camera.WorldToScreen(point, screen))
            return Seen::Other;
        const int32_t x = static_cast<int32_t>(screen.X().AsFloat());
        const int32_t y = static_cast<int32_t>(screen.Y().AsFloat());
        if (x < 0 || y < 0 || x >= w || y >= _device->GetHeight())
            return Seen::Other;
        pixel = pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
        return Classify(pixel);
    };

    // Water on the river under the view's centre.
    uint32_t water = 0;
    EXPECT_EQ(Seen::Water, seenAt(Math::Vector3(riverX, riverY, -0.75f), water)) << std::hex << water;
    // Ground on the first dry vertex beside the river, to either side.
    uint32_t ground = 0;
    bool dryFound = false;
    for (float side = 12.0f; side < 30.0f && !dryFound; side += 1.0f)
    {
        for (float sign : {1.0f, -1.0f})
        {
            const float x = riverX - ay * side * sign;
            const float y = riverY + ax * side * sign;
            const float h = terrain.GetHeight(Math::Vector3(x, y, 0.0f));
            if (!dryFound && h > 0.5f)
            {
                dryFound = true;
                EXPECT_EQ(Seen::Ground, seenAt(Math::Vector3(x, y, h), ground))
                    << std::hex << ground;
            }
        }
    }
    EXPECT_TRUE(dryFound);
    // Sky 5 degrees above the horizontal (the view's top edge lies at 8), in the first direction from straight
    // down the river to 30 degrees aside in which no ground rises into the way: the terrain's own ray test tells,
    // out to beyond its far corners.
    const Math::Vector3 eye = camera.GetTransform().Offset();
    const float skyRise = std::tan(5.0f / 57.29577951f);
    bool clearFound = false;
    for (float aside = 0.0f; aside <= 30.0f && !clearFound; aside += 2.5f)
    {
        for (float sign : {1.0f, -1.0f})
        {
            const float turn = sign * aside / 57.29577951f;
            const float dx = ax * std::cos(turn) - ay * std::sin(turn);
            const float dy = ax * std::sin(turn) + ay * std::cos(turn);
            const Math::Vector3 direction = Math::Vector3(dx, dy, skyRise).Normalize();
            Math::Vector3 hit;
            Math::Scalar distance;
            if (clearFound || terrain.Intersect(eye, direction, Math::Scalar(400.0f), hit, distance))
                continue;
            clearFound = true;
            uint32_t skyPixel = 0;
            EXPECT_EQ(Seen::Sky, seenAt(eye + direction * Math::Scalar(400.0f), skyPixel))
                << std::hex << skyPixel << std::dec << " " << aside * sign;
        }
    }
    EXPECT_TRUE(clearFound);

    // The three are told apart clearly, and every pixel of the frame belongs to one of them.
    int32_t counts[4] = {};
    for (uint32_t pixel : pixels)
        ++counts[static_cast<int32_t>(Classify(pixel))];
    const int32_t total = static_cast<int32_t>(pixels.size());
    for (Seen seen : {Seen::Sky, Seen::Water, Seen::Ground})
        EXPECT_GT(counts[static_cast<int32_t>(seen)], total / 100) << SeenName(seen);
    EXPECT_LT(counts[static_cast<int32_t>(Seen::Other)], total / 100);

    scene.RemoveGlobalObject(&sky);
    scene.RemoveGlobalObject(&sun);
    scene.RemoveGlobalObject(&terrain);
}

// The shipped rain drawn by the real plug-in with its material: a frame with the rain falling around the camera
// differs from the same frame without it (the smallest scene that draws it: the sun and the rain, a small target).
TEST_F(GeneratedWorldDrawTest, AFrameWithRainDiffersFromOneWithout)
{
    Object::ExternalFactory* cache = Object::ExternalFactory::Get();
    const Object::ExternalPtr<Weather> rain(
        Object::ExternalPtr<Weather>::Cast(cache->FindOrLoad(System::Filename(L"Environment/Weather.rsc:rain"))));
    ASSERT_FALSE(rain.IsNull());
    ASSERT_FALSE(rain->material.IsNull());
    ASSERT_TRUE(rain->streaks);

    Graphics::SunLight sun;
    sun.Set(-Math::Vector3(0.5f, 0.33f, 1.33f).Normalize(), Math::Vector4(0.8f, 0.8f, 0.8f, 0.85f),
            Math::Vector4(0.37f, 0.37f, 0.40f, 1.0f));
    sun.SetDetailId(0);
    WeatherGeometry weather;
    weather.SetWeather(rain.Get());
    weather.SetIntensity(1.0f);
    for (int32_t step = 0; step < 3; ++step)
        weather.Update(System::Time(1.0f / 60.0f));
    Graphics::Scene scene;
    scene.AddGlobalObject(&sun);

    constexpr int32_t Width = 160;
    constexpr int32_t Height = 120;
    GameCamera camera(Volume::Frustum(Math::Scalar(2.0f), Math::Scalar(70.0f), Math::Scalar(60.0f),
                                      Math::Scalar(45.0f)),
                      0.0f, -10.0f, 8.0f);
    camera.SetTarget(Math::Vector3(0.0f, 0.0f, 1.0f));
    camera.SetPerspective(40.0f, 0.5f, 512.0f);
    camera.Update();

    // The rain's quads take the dynamic space of the game's own context, more than the fixture's holds.
    Video::Context* fixtureContext = _context;
    _context = new Video::Context(_device, Engine::MainLoop::DynamicVertexBytes, Engine::MainLoop::DynamicIndexBytes, 0,
                                  nullptr, nullptr);
    const std::vector<uint32_t> dry = DrawFrame(scene, camera, 1.0f, Width, Height);
    scene.AddGlobalObject(&weather);
    const std::vector<uint32_t> wet = DrawFrame(scene, camera, 1.0f, Width, Height);
    scene.RemoveGlobalObject(&weather);
    scene.RemoveGlobalObject(&sun);
    delete _context;
    _context = fixtureContext;

    int32_t changed = 0;
    int32_t painted = 0;
    for (size_t i = 0; i < dry.size(); ++i)
    {
        changed += dry[i] != wet[i] ? 1 : 0;
        painted += dry[i] != Unpainted ? 1 : 0;
    }
    EXPECT_EQ(0, painted) << "without the rain nothing is drawn";
    EXPECT_GT(changed, Width * Height / 200) << "the rain's streaks change the frame";
}

// The ground's pixel program reads five textures a pixel at every shader detail but the lowest, where it reads two
// (the colour map and the four patterns' shades in one texture); drawn there, the game camera's view of the ground
// is the one the higher details draw, within the shades' rounding.
TEST_F(GeneratedWorldDrawTest, TheLowestShaderDetailDrawsTheSameGroundWithTwoTextureReads)
{
    const Object::ExternalPtr<Video::PixelProgram> groundPixel(Object::ExternalPtr<Video::PixelProgram>::Cast(
        Object::ExternalFactory::Get()->FindOrLoad(System::Filename(L"Material/Terrain/Terrain.rsc:groundPixel"))));
    ASSERT_FALSE(groundPixel.IsNull());
    const auto* program = static_cast<const Video::D3D9PixelProgramData*>(groundPixel->GetData());
    ASSERT_NE(program, nullptr);
    for (int32_t detail = 0; detail < ShaderDetailCount; ++detail)
        EXPECT_EQ(detail == LowestShaderDetail ? 2 : 5, CountTextureReads(program->GetVariant(detail)))
            << "detail " << detail;

    Terrain terrain;
    ASSERT_NO_FATAL_FAILURE(BuildWorld(terrain));
    Graphics::SunLight sun;
    sun.Set(-Math::Vector3(0.5f, 0.33f, 1.33f).Normalize(), Math::Vector4(0.8f, 0.8f, 0.8f, 0.85f),
            Math::Vector4(0.37f, 0.37f, 0.40f, 1.0f));
    sun.SetDetailId(0);
    Graphics::Scene scene;
    scene.AddGlobalObject(&terrain);
    scene.AddGlobalObject(&sun);
    const float width = static_cast<float>(_device->GetWidth());
    const float height = static_cast<float>(_device->GetHeight());
    GameCamera camera(Volume::Frustum(Math::Scalar(2.0f), Math::Scalar(70.0f), Math::Scalar(60.0f),
                                      Math::Scalar(60.0f * height / width)),
                      30.0f, -40.0f, 25.0f);
    camera.SetTarget(Math::Vector3(0.0f, 0.0f, terrain.GetHeight(Math::Vector3(0.0f, 0.0f, 0.0f))));
    camera.SetPerspective(40.0f, 2.0f, 512.0f);
    camera.Update();
    const std::vector<uint32_t> full = DrawFrame(scene, camera, 1.0f, 0, 0, ShaderDetail);
    const std::vector<uint32_t> lowest = DrawFrame(scene, camera, 1.0f, 0, 0, LowestShaderDetail);
    scene.RemoveGlobalObject(&sun);
    scene.RemoveGlobalObject(&terrain);

    int32_t ground = 0;
    int32_t within = 0;
    int32_t largest = 0;
    for (size_t i = 0; i < full.size(); ++i)
    {
        if (Classify(full[i]) != Seen::Ground)
            continue;
        ++ground;
        int32_t difference = 0;
        for (int32_t shift : {0, 8, 16})
            difference = std::max(difference, std::abs(static_cast<int32_t>((full[i] >> shift) & 0xFF) -
                                                       static_cast<int32_t>((lowest[i] >> shift) & 0xFF)));
        within += difference <= 3 ? 1 : 0;
        largest = std::max(largest, difference);
    }
    EXPECT_GT(ground, static_cast<int32_t>(full.size()) / 2) << "the view is mostly ground";
    EXPECT_GE(within, ground - ground / 100) << "ground pixels within 3 of each channel";
    EXPECT_LE(largest, 12);
}

// The shipped textures of the world (the ground's, the water's, the yards', the weather's) follow the texture
// filter option as they are loaded: the nearest mip level when it asks for bilinear filtering, both neighbouring
// levels blended when it asks for trilinear.
TEST_F(GeneratedWorldDrawTest, TheWorldsTexturesFollowTheTextureFilterOptionTheyAreLoadedWith)
{
    const wchar_t* const images[] = {
        L"Material/Terrain/Textures.rsc:grass",
        L"Material/Terrain/Textures.rsc:earth",
        L"Material/Terrain/Textures.rsc:rock",
        L"Material/Terrain/Textures.rsc:riverBed",
        L"Material/Terrain/Textures.rsc:water",
        L"Material/Terrain/Textures.rsc:yard",
        L"Material/Terrain/Textures.rsc:groundShades",
        L"Environment/Weather.rsc:rainImage",
        L"Environment/Weather.rsc:snowImage",
        L"Environment/Tornado.rsc:dustImage",
    };
    constexpr int32_t MipFilterPair = 5;
    struct Case
    {
        int32_t setting;
        DWORD mip;
    };
    const Case cases[] = {{-1, D3DTEXF_POINT}, {0, D3DTEXF_LINEAR}};
    Video::Configuration* configuration = Video::Configuration::Get();
    const int32_t setting = configuration->GetTextureFilter();
    Object::ExternalFactory* cache = Object::ExternalFactory::Get();
    for (const Case& c : cases)
    {
        configuration->SetTextureFilter(c.setting);
        for (const wchar_t* path : images)
        {
            const Object::ExternalPtr<Video::ImageBuffer> image(
                Object::ExternalPtr<Video::ImageBuffer>::Cast(cache->FindOrLoad(System::Filename(path))));
            ASSERT_FALSE(image.IsNull()) << path;
            const auto* data = static_cast<const Video::D3D9ImageBufferData*>(image->GetData());
            ASSERT_NE(data, nullptr) << path;
            EXPECT_EQ(c.mip, data->GetSamplerPair(MipFilterPair).value) << path << ", setting " << c.setting;
        }
        // Dropped, so that the next setting's images are made afresh.
        cache->SetLoadBit(-1);
        cache->Clean();
        cache->SetLoadBit(0);
    }
    configuration->SetTextureFilter(setting);
}
