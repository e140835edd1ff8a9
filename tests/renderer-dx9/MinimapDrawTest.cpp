#include "Lumivex9Fixture.h"

#include "graphics/Material.h"
#include "graphics/MaterialInstance.h"
#include "graphics/SunLight.h"
#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "math/Vector3.h"
#include "object/ExternalFactory.h"
#include "object/ExternalPtr.h"
#include "video/PixelProgram.h"
#include "video/RenderState.h"
#include "video/VertexLayout.h"
#include "video/VertexProgram.h"
#include "world/minimap/Minimap.h"
#include "world/terrain/Terrain.h"
#include "world/terrain/TerrainGenerator.h"
#include "world/terrain/WaterSurfaces.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

using Lumivex9Test::Assemble;

namespace
{
    constexpr uint32_t MinimapGroundPaint = 0xFF00FF00;
    constexpr uint32_t MinimapWaterPaint = 0xFF0000FF;
    // The heights below which the tile map types a tile as deep water and as shallow water, from the ground at the
    // tile's centre. A pixel samples a corner of its tile: tiles within this much of the shallow water's top count as
    // banks too.
    constexpr float MinimapDeepWaterBelow = -1.4f;
    constexpr float MinimapShallowWaterBelow = -0.25f;
    constexpr float MinimapBankMargin = 0.25f;

    // The map layer of generated worlds drawn by the real plug-in, through materials of this test: the ground and the
    // water each in one flat colour, placed by the pass's camera (the global block's world-to-projection rows in
    // c0 to c3), depth tested.
    class MinimapDrawTest : public Lumivex9Test::ShownWindow
    {
    protected:
        void SetUp() override
        {
            ShownWindow::SetUp();
            cache = Object::ExternalFactory::Get();
            layout = Register(new Video::VertexLayout(), L"MinimapDraw\\Ground.vl");
            layout->BeginAdd();
            layout->Add(0, 0, Video::VertexLayout::UsagePosition, 0, Video::VertexLayout::FormatShort4);
            layout->EndAdd();
            state = Register(new Video::RenderState(), L"MinimapDraw\\Depth.rs");
            state->_cullMode = Video::RenderState::CullNone;
            state->_depthTest = true;
            state->_depthWrite = true;
            state->_depthCompare = Video::RenderState::CompareLessEqual;
            ASSERT_TRUE(state->PlatformCreate());
        }

        void TearDown() override
        {
            cache->SetLoadBit(-1);
            cache->Clean();
            cache->SetLoadBit(0);
            ShownWindow::TearDown();
        }

        template <typename T>
        T* Register(T* resource, const wchar_t* path)
        {
            resource->SetPath(cache->ExpandRelativePath(System::Filename(path), true));
            cache->Add(resource);
            return resource;
        }

        // A material instance of the type with one pass: vertices of the position scale (heights x 256) placed by
        // the camera, painted in the colour ("r, g, b, a").
        Graphics::MaterialInstance* Paint(const std::wstring& name, uint32_t type, double positionScale,
                                          const char* color)
        {
            char text[512];
            std::snprintf(text, sizeof(text),
                          "vs_2_0\n"
                          "def c20, %.12f, %.12f, 0.00390625, 0\n"
                          "dcl_position v0\n"
                          "mul r1, v0, c20\n"
                          "mul r0, r1.x, c0\n"
                          "mad r0, r1.y, c1, r0\n"
                          "mad r0, r1.z, c2, r0\n"
                          "add oPos, r0, c3\n",
                          positionScale, positionScale);
            Video::VertexProgram* vertex = Register(new Video::VertexProgram(), (L"MinimapDraw\\" + name + L".vp").c_str());
            vertex->_compiledBlocks.Add(Assemble(text));
            EXPECT_TRUE(vertex->PlatformCreate());
            std::snprintf(text, sizeof(text), "ps_2_0\ndef c0, %s\nmov oC0, c0\n", color);
            Video::PixelProgram* pixel = Register(new Video::PixelProgram(), (L"MinimapDraw\\" + name + L".pp").c_str());
            pixel->_compiledBlocks.Add(Assemble(text));
            EXPECT_TRUE(pixel->PlatformCreate());

            // The material's compiled body: type, one pass of layout, programs and render state.
            IO::MemoryStream written;
            written.Create(4096);
            {
                IO::Serializer serializer(written, 0);
                uint32_t materialType = type;
                int32_t passes = 1;
                serializer.Serialize(materialType);
                serializer.Serialize(passes);
                Object::ExternalPtr<Video::VertexLayout>(layout).Serialize(serializer);
                Object::ExternalPtr<Video::VertexProgram>(vertex).Serialize(serializer);
                Object::ExternalPtr<Video::PixelProgram>(pixel).Serialize(serializer);
                Object::ExternalPtr<Video::RenderState>(state).Serialize(serializer);
            }
            IO::MemoryStream reading;
            reading.Open(static_cast<int32_t>(written.GetCurrentPos()));
            std::memcpy(reading.GetData(), written.GetData(), written.GetCurrentPos());
            Graphics::Material* material = Register(new Graphics::Material(), (L"MinimapDraw\\" + name + L".mat").c_str());
            EXPECT_TRUE(material->Serialize(reading));
            EXPECT_TRUE(material->IsPassValid(0));

            Graphics::MaterialInstance* instance =
                Register(new Graphics::MaterialInstance(), (L"MinimapDraw\\" + name + L".mi").c_str());
            instance->SetMaterial(Object::ExternalPtr<Graphics::Material>(material));
            instance->BuildParameters();
            return instance;
        }

        Object::ExternalFactory* cache = nullptr;
        Video::VertexLayout* layout = nullptr;
        Video::RenderState* state = nullptr;
    };
}

// A generated world of 128 tiles with rivers and a lake, its map layer rendered as the game does it: every tile the
// tile map types as deep water shows water, every tile it types as land (clear of the banks) shows ground, and the
// shallow tiles at the banks show one or the other.
TEST_F(MinimapDrawTest, TheMapLayerShowsWaterOnWaterTilesAndGroundElsewhere)
{
    const Graphics::MaterialInstance* ground = Paint(L"Ground", 0, 1.0, "0, 1, 0, 1");
    const Graphics::MaterialInstance* water = Paint(L"Water", 1, 1.0 / WaterSurfaces::PositionScale, "0, 0, 1, 1");
    TerrainGenerator generator;
    TerrainSize size;
    size.mapSize = 128;
    size.erosionDrops = 20000;
    size.lakeCountMin = 1;
    size.tributaryCount = 2;
    generator.sizes.Add(size);
    generator.groundMaterial.path = ground->GetPath();
    generator.riverMaterial.path = water->GetPath();
    generator.lakeMaterial.path = water->GetPath();
    Terrain terrain;
    ASSERT_TRUE(terrain.Build(generator, 0, 20261214));
    ASSERT_EQ(ground, terrain.GetMaterial().Get());
    ASSERT_GT(terrain.GetRiverParts().GetCount(), 0);
    Graphics::SunLight sun;

    Minimap minimap;
    const int32_t side = terrain.GetMapSize();
    minimap.SetSize(side);
    ASSERT_TRUE(_context->BeginCommands());
    const bool rendered = minimap.RenderMap(*_context, terrain, sun);
    _context->EndCommands();
    _context->Finish();
    ASSERT_TRUE(rendered);
    EXPECT_NE(nullptr, minimap.GetMapTexture());
    EXPECT_NE(nullptr, minimap.GetOverlayTexture());

    const float half = static_cast<float>(side / 2) - 0.5f;
    int32_t wet = 0;
    int32_t dry = 0;
    int32_t banks = 0;
    int32_t wrong = 0;
    for (int32_t y = 0; y < side; ++y)
    {
        for (int32_t x = 0; x < side; ++x)
        {
            const float z = terrain.GetHeight(Math::Vector3(static_cast<float>(x) - half, static_cast<float>(y) - half, 0.0f));
            const uint32_t pixel = minimap.GetMapPixels()[(side - 1 - y) * side + x];
            bool right;
            if (z < MinimapDeepWaterBelow)
            {
                ++wet;
                right = pixel == MinimapWaterPaint;
            }
            else if (z >= MinimapShallowWaterBelow + MinimapBankMargin)
            {
                ++dry;
                right = pixel == MinimapGroundPaint;
            }
            else
            {
                ++banks;
                right = pixel == MinimapWaterPaint || pixel == MinimapGroundPaint;
            }
            if (!right && ++wrong <= 10)
                ADD_FAILURE() << "tile " << x << ", " << y << " at " << z << ": 0x" << std::hex << pixel;
        }
    }
    EXPECT_EQ(0, wrong);
    EXPECT_GT(wet, 50);
    EXPECT_GT(dry, side * side / 2);
    std::printf("map layer of %d tiles: %d water, %d ground, %d bank tiles\n", side * side, wet, dry, banks);
}
