#include "Lumivex9Fixture.h"
#include "TerrainBlock.h"

#include "graphics/Camera.h"
#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "video/ImageBuffer.h"
#include "video/PixelProgram.h"
#include "video/RenderState.h"
#include "video/VertexLayout.h"
#include "video/VertexProgram.h"
#include "video/Viewport.h"
#include "world/terrain/Terrain.h"
#include "world/terrain/TerrainGenerator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <tuple>
#include <algorithm>
#include <string>
#include <vector>

using Lumivex9Test::Assemble;

namespace
{
    constexpr uint32_t Background = 0xFF102030;

    // The colour map's texels under chunk (cx, cy).
    uint32_t ChunkColor(int32_t cx, int32_t cy)
    {
        return 0xFF000090u | static_cast<uint32_t>(0x20 + 6 * cx) << 16 | static_cast<uint32_t>(0x20 + 6 * cy) << 8;
    }

    // A terrain read from a block for a map of the size: gentle bumps, each chunk's part of the colour map in a colour
    // of its own, no water and no roads.
    std::unique_ptr<Terrain> LoadTerrain(int32_t mapSize)
    {
        const int32_t extent = 2 * mapSize;
        const int32_t grid = extent + 1;
        std::vector<int16_t> heights(static_cast<size_t>(grid) * grid);
        for (int32_t b = 0; b < grid; ++b)
        {
            for (int32_t a = 0; a < grid; ++a)
                heights[static_cast<size_t>(b * grid + a)] = static_cast<int16_t>((a * 37 + b * 91) % 512 - 256);
        }
        std::vector<uint32_t> colors(static_cast<size_t>(extent) * extent);
        for (int32_t b = 0; b < extent; ++b)
        {
            for (int32_t a = 0; a < extent; ++a)
                colors[static_cast<size_t>(b * extent + a)] = ChunkColor(a / 32, b / 32);
        }

        return Lumivex9Test::ReadTerrainBlock(mapSize, heights, colors);
    }

    // Each of red, green, blue and alpha within 2 of the expected value.
    testing::AssertionResult ColorNear(uint32_t actual, uint32_t expected)
    {
        for (int shift = 0; shift < 32; shift += 8)
        {
            if (std::abs(static_cast<int>((actual >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF)) > 2)
                return testing::AssertionFailure() << std::hex << "0x" << actual << " instead of 0x" << expected;
        }
        return testing::AssertionSuccess();
    }

    // The terrain's chunks drawn by the real plug-in from a fixed camera straight above the middle, through a ground
    // shader of this test: the vertex shader places x and y (the view spans twice the terrain's width, so the
    // terrain fills the middle half of the frame) and passes the colour map coordinates on (16384 = the whole map);
    // the pixel shader shows the texture in slot 6, where a chunk draw binds the colour map.
    class TerrainDrawTest : public Lumivex9Test::ShownWindow
    {
    protected:
        void SetUp() override
        {
            ShownWindow::SetUp();
            _layout.BeginAdd();
            _layout.Add(0, 0, Video::VertexLayout::UsagePosition, 0, Video::VertexLayout::FormatShort4);
            _layout.Add(0, 8, Video::VertexLayout::UsageTextureCoordinate, 0, Video::VertexLayout::FormatShort2);
            _layout.EndAdd();
            _pixel._compiledBlocks.Add(Assemble("ps_2_0\n"
                                                "dcl t0.xy\n"
                                                "dcl_2d s6\n"
                                                "texld r0, t0, s6\n"
                                                "mov oC0, r0\n"));
            ASSERT_TRUE(_pixel.PlatformCreate());
            _state._cullMode = Video::RenderState::CullNone;
            _state._depthTest = false;
            _state._depthWrite = false;
            ASSERT_TRUE(_state.PlatformCreate());
        }

        // The frame of size x size pixels; the view spans [-halfView, halfView] in x and y.
        std::vector<uint32_t> DrawFrame(const Terrain& terrain, int32_t size)
        {
            const float halfView = static_cast<float>(terrain.GetExtent());
            // The extent is a power of two in both tests: its inverse is written exactly.
            char scale[64];
            std::snprintf(scale, sizeof(scale), "%.12f", 1.0 / static_cast<double>(halfView));
            const std::string vertexText = std::string("vs_2_0\n") + "def c0, " + scale + ", " + scale + ", 0, 0\n"
                                           "def c1, 0, 0, 0.5, 1\n"
                                           "def c2, 0.00006103515625, 0.00006103515625, 0, 0\n"
                                           "dcl_position v0\n"
                                           "dcl_texcoord v1\n"
                                           "mad oPos, v0, c0, c1\n"
                                           "mul oT0, v1, c2\n";
            Video::VertexProgram vertex;
            vertex._compiledBlocks.Add(Assemble(vertexText.c_str()));
            EXPECT_TRUE(vertex.PlatformCreate());

            Video::ImageBuffer target;
            EXPECT_TRUE(target.Create(Video::ImageBuffer::ImageType2D, Video::ImageBuffer::UsageColorTarget,
                                      Video::ImageBuffer::FormatA8R8G8B8, 0, size, size,
                                      Video::ImageBuffer::FilterNearest, Video::ImageBuffer::AddressClamp,
                                      Video::ImageBuffer::AddressClamp, Video::ImageBuffer::AddressClamp, nullptr));
            std::vector<uint32_t> pixels(static_cast<size_t>(size * size));
            if (!_context->BeginCommands())
            {
                ADD_FAILURE() << "the frame was skipped";
                return pixels;
            }
            _context->SetRenderTarget(&target, nullptr);
            _context->SetViewport(Video::Viewport(0, 0, size, size));
            _context->SetScissor(Video::Viewport(0, 0, size, size));
            _context->Clear(Video::ClearColor, Background, 1.0f, 0);
            _context->SetVertexLayout(&_layout);
            _context->SetVertexProgram(&vertex);
            _context->SetPixelProgram(&_pixel);
            _context->SetRenderState(&_state);
            const Graphics::Camera camera;
            for (int32_t cy = 0; cy < terrain.GetChunksPerRow(); ++cy)
            {
                for (int32_t cx = 0; cx < terrain.GetChunksPerRow(); ++cx)
                    terrain.Draw(*_context, camera, Object::ExternalPtr<Graphics::MaterialInstance>(), 1.0f,
                                 cy << 6 | cx, 0, 1);
            }
            _context->EndCommands();
            EXPECT_TRUE(target.CopyFromTexture(pixels.data(), size, size));
            _context->Finish();
            return pixels;
        }

        // Every chunk's middle shows its colour; the frame's margins, a quarter of its width, show the background.
        void ExpectGroundUnderChunksOnly(const Terrain& terrain, const std::vector<uint32_t>& pixels, int32_t size)
        {
            const int32_t perRow = terrain.GetChunksPerRow();
            const int32_t half = terrain.GetExtent() / 2;
            const float halfView = static_cast<float>(terrain.GetExtent());
            auto at = [&](int32_t x, int32_t y) { return pixels[static_cast<size_t>(y * size + x)]; };
            for (int32_t cy = 0; cy < perRow; ++cy)
            {
                for (int32_t cx = 0; cx < perRow; ++cx)
                {
                    // The pixel whose centre lies over the chunk's middle (pixel centres at whole pixel positions).
                    const float middleX = static_cast<float>(cx * 32 + 16 - half);
                    const float middleY = static_cast<float>(cy * 32 + 16 - half);
                    const int32_t px = static_cast<int32_t>((middleX + halfView) * size / (2.0f * halfView));
                    const int32_t py = static_cast<int32_t>((halfView - middleY) * size / (2.0f * halfView));
                    ASSERT_TRUE(ColorNear(at(px, py), ChunkColor(cx, cy))) << "chunk " << cx << ", " << cy;
                }
            }
            const int32_t margin = size / 4;
            for (int32_t i = 1; i < size; i += 3)
            {
                for (const auto& point : {std::make_pair(i, margin / 2), std::make_pair(i, size - 1 - margin / 2),
                                          std::make_pair(margin / 2, i), std::make_pair(size - 1 - margin / 2, i)})
                    ASSERT_TRUE(ColorNear(at(point.first, point.second), Background))
                        << "pixel " << point.first << ", " << point.second;
            }
        }

        // A program pair that places vertices of the given position scale seen straight from above (the view spans
        // twice the terrain's half width), with depth falling as the stored height value (x 256) rises, and paints
        // them in one colour.
        struct FlatPaint
        {
            Video::VertexProgram vertex;
            Video::PixelProgram pixel;
        };
        void MakeFlatPaint(FlatPaint& paint, double scale, const char* color)
        {
            char text[256];
            std::snprintf(text, sizeof(text),
                          "vs_2_0\n"
                          "def c0, %.12f, %.12f, -0.00000762939453125, 0\n"
                          "def c1, 0, 0, 0.5, 1\n"
                          "dcl_position v0\n"
                          "mul r0, v0, c0\n"
                          "add oPos, r0, c1\n",
                          scale, scale);
            paint.vertex._compiledBlocks.Add(Assemble(text));
            EXPECT_TRUE(paint.vertex.PlatformCreate());
            std::snprintf(text, sizeof(text), "ps_2_0\ndef c0, %s\nmov oC0, c0\n", color);
            paint.pixel._compiledBlocks.Add(Assemble(text));
            EXPECT_TRUE(paint.pixel.PlatformCreate());
        }

        // The terrain seen from straight above at one pixel per unit, the ground's chunks in ground colour and then
        // its water parts in water colour, both depth tested: water shows where it lies above the ground.
        std::vector<uint32_t> DrawGroundAndWater(const Terrain& terrain)
        {
            const int32_t size = terrain.GetExtent();
            const double scale = 2.0 / size;
            FlatPaint ground;
            FlatPaint water;
            MakeFlatPaint(ground, scale, "0, 1, 0, 1");
            MakeFlatPaint(water, scale / 48.0, "0, 0, 1, 1");
            Video::RenderState depthState;
            depthState._cullMode = Video::RenderState::CullNone;
            depthState._depthTest = true;
            depthState._depthWrite = true;
            depthState._depthCompare = Video::RenderState::CompareLessEqual;
            EXPECT_TRUE(depthState.PlatformCreate());

            Video::ImageBuffer target;
            Video::ImageBuffer depth;
            for (auto [image, usage, format] :
                 {std::make_tuple(&target, Video::ImageBuffer::UsageColorTarget, Video::ImageBuffer::FormatA8R8G8B8),
                  std::make_tuple(&depth, Video::ImageBuffer::UsageDepthTarget, Video::ImageBuffer::FormatD24S8)})
                EXPECT_TRUE(image->Create(Video::ImageBuffer::ImageType2D, usage, format, 0, size, size,
                                          Video::ImageBuffer::FilterNearest, Video::ImageBuffer::AddressClamp,
                                          Video::ImageBuffer::AddressClamp, Video::ImageBuffer::AddressClamp, nullptr));
            std::vector<uint32_t> pixels(static_cast<size_t>(size * size));
            if (!_context->BeginCommands())
            {
                ADD_FAILURE() << "the frame was skipped";
                return pixels;
            }
            _context->SetRenderTarget(&target, &depth);
            _context->SetViewport(Video::Viewport(0, 0, size, size));
            _context->SetScissor(Video::Viewport(0, 0, size, size));
            _context->Clear(Video::ClearColor | Video::ClearDepth, Background, 1.0f, 0);
            _context->SetVertexLayout(&_layout);
            _context->SetRenderState(&depthState);
            const Graphics::Camera camera;
            const Object::ExternalPtr<Graphics::MaterialInstance> none;
            _context->SetVertexProgram(&ground.vertex);
            _context->SetPixelProgram(&ground.pixel);
            for (int32_t cy = 0; cy < terrain.GetChunksPerRow(); ++cy)
            {
                for (int32_t cx = 0; cx < terrain.GetChunksPerRow(); ++cx)
                    terrain.Draw(*_context, camera, none, 1.0f, cy << 6 | cx, 0, 1);
            }
            _context->SetVertexProgram(&water.vertex);
            _context->SetPixelProgram(&water.pixel);
            for (int32_t i = 0; i < terrain.GetRiverParts().GetCount(); ++i)
                terrain.Draw(*_context, camera, none, 1.0f, Terrain::DrawRiver | i, 0, 1);
            for (int32_t i = 0; i < terrain.GetLakeParts().GetCount(); ++i)
                terrain.Draw(*_context, camera, none, 1.0f, Terrain::DrawLake | i, 0, 1);
            _context->EndCommands();
            EXPECT_TRUE(target.CopyFromTexture(pixels.data(), size, size));
            _context->Finish();
            return pixels;
        }

        Video::VertexLayout _layout;
        Video::PixelProgram _pixel;
        Video::RenderState _state;
    };

    constexpr uint32_t GroundPaint = 0xFF00FF00;
    constexpr uint32_t WaterPaint = 0xFF0000FF;

    // Over the map (the terrain's middle half), pixel by pixel at one pixel per cell: every cell whose corners all lie
    // clearly below the water line shows water, every cell whose corners all lie clearly above it shows ground.
    void ExpectWaterBelowTheWaterLine(const Terrain& terrain, const std::vector<uint32_t>& pixels)
    {
        const int32_t size = terrain.GetExtent();
        const float margin = 0.1f;
        int32_t wet = 0;
        int32_t dry = 0;
        for (int32_t b = size / 4; b < size * 3 / 4; ++b)
        {
            for (int32_t a = size / 4; a < size * 3 / 4; ++a)
            {
                float lowest = 1e9f;
                float highest = -1e9f;
                for (int32_t c = 0; c < 4; ++c)
                {
                    const float h = terrain.GetVertexHeight(a + (c & 1), b + (c >> 1));
                    lowest = std::min(lowest, h);
                    highest = std::max(highest, h);
                }
                const uint32_t pixel = pixels[static_cast<size_t>((size - 1 - b) * size + a)];
                if (highest < -0.75f - margin)
                {
                    ++wet;
                    ASSERT_EQ(WaterPaint, pixel) << "cell " << a << ", " << b << " at " << highest;
                }
                else if (lowest > -0.75f + margin)
                {
                    ++dry;
                    ASSERT_EQ(GroundPaint, pixel) << "cell " << a << ", " << b << " at " << lowest;
                }
            }
        }
        EXPECT_GT(wet, 100);
        EXPECT_GT(dry, size * size / 8);
    }
}

// A map of 32 tiles (2 x 2 chunks): each chunk shows its part of the colour map where it lies, the clear colour
// surrounds the terrain; after a device reset and RestoreDevice the same frame is drawn.
TEST_F(TerrainDrawTest, ChunksShowTheColourMapWhereTheyLieAlsoAfterADeviceReset)
{
    std::unique_ptr<Terrain> terrain = LoadTerrain(32);
    ASSERT_EQ(2, terrain->GetChunksPerRow());
    const std::vector<uint32_t> before = DrawFrame(*terrain, 64);
    ExpectGroundUnderChunksOnly(*terrain, before, 64);

    _device->_needsRestart = true;
    EXPECT_FALSE(_context->BeginCommands());
    EXPECT_FALSE(_device->NeedsRestart());
    // The reset returned the device's bindings to their defaults: the context forgets its own record of them, as
    // after every video restart, and the terrain makes its device objects again.
    _context->Reset();
    terrain->RestoreDevice();
    const std::vector<uint32_t> after = DrawFrame(*terrain, 64);
    ExpectGroundUnderChunksOnly(*terrain, after, 64);
    EXPECT_EQ(before, after);
}

// A 512-tile map: 1,024 chunks in one vertex buffer of 17,842,176 bytes, the last drawn from base vertex 1,114,047;
// every chunk shows its own colour.
TEST_F(TerrainDrawTest, A512TileMapDrawsEveryChunk)
{
    std::unique_ptr<Terrain> terrain = LoadTerrain(512);
    ASSERT_EQ(32, terrain->GetChunksPerRow());
    EXPECT_EQ(17842176, terrain->GetChunkVertexBuffer().GetSize());
    ExpectGroundUnderChunksOnly(*terrain, DrawFrame(*terrain, 128), 128);
}

// A generated world of 128 tiles with its rivers and a lake, drawn from straight above: water where the ground lies
// below the water line, ground elsewhere; after a device reset and RestoreDevice the same frame.
TEST_F(TerrainDrawTest, AGeneratedWorldShowsItsWaterBelowTheWaterLineAlsoAfterADeviceReset)
{
    TerrainGenerator generator;
    TerrainSize size;
    size.mapSize = 128;
    size.erosionDrops = 20000;
    size.lakeCountMin = 1;
    size.tributaryCount = 2;
    generator.sizes.Add(size);
    Terrain terrain;
    ASSERT_TRUE(terrain.Build(generator, 0, 20261214));
    ASSERT_EQ(3, terrain.GetRiverParts().GetCount());
    ASSERT_EQ(1, terrain.GetLakeParts().GetCount());

    const std::vector<uint32_t> before = DrawGroundAndWater(terrain);
    ExpectWaterBelowTheWaterLine(terrain, before);

    _device->_needsRestart = true;
    EXPECT_FALSE(_context->BeginCommands());
    EXPECT_FALSE(_device->NeedsRestart());
    _context->Reset();
    terrain.RestoreDevice();
    const std::vector<uint32_t> after = DrawGroundAndWater(terrain);
    ExpectWaterBelowTheWaterLine(terrain, after);
    EXPECT_EQ(before, after);
}
