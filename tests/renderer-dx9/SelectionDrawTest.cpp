// The tools' overlay on the real plug-in: tile marks drawn with the built overlay material over a flat terrain, seen
// from straight above and read back from the device, show the marks' colours over their tiles and nothing elsewhere.
#include "Lumivex9Fixture.h"
#include "TerrainBlock.h"

#include "entity/RunningGame.h"
#include "graphics/Camera.h"
#include "interface/tools/ToolController.h"
#include "volume/Frustum.h"
#include "world/terrain/Terrain.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
    constexpr int32_t SelectionMapSize = 16;
    constexpr int32_t SelectionPixels = 64;  // four pixels a tile

    // A flat terrain at height 0 for the map, without water, roads or colours of note.
    std::unique_ptr<Terrain> SelectionFlatTerrain()
    {
        const int32_t extent = 2 * SelectionMapSize;
        return Lumivex9Test::ReadTerrainBlock(SelectionMapSize,
                                              std::vector<int16_t>(static_cast<size_t>(extent + 1) * (extent + 1), 0),
                                              std::vector<uint32_t>(static_cast<size_t>(extent) * extent, 0xFF406030u));
    }

    class SelectionDrawTest : public Lumivex9Test::ShownWindowOverCache
    {
    protected:
        void TearDown() override
        {
            RunningGame::SetTerrain(nullptr);
            ShownWindowOverCache::TearDown();
        }
    };
}

TEST_F(SelectionDrawTest, TileMarksShowTheirColoursOverTheirTilesOnly)
{
    std::unique_ptr<Terrain> terrain = SelectionFlatTerrain();
    RunningGame::SetTerrain(terrain.get());
    Collection::Array<ToolController::TileMark> marks;
    marks.Add({3, 3, ToolController::FrameTile, ToolController::OverlayGreen, 0});
    marks.Add({12, 12, ToolController::FrameTile, ToolController::OverlayRed, 90});
    // The whole map from straight above.
    const float half = static_cast<float>(SelectionMapSize / 2);
    const Volume::Frustum frustum(true, Math::Scalar(0.1f), Math::Scalar(1000.0f), Math::Scalar(-half),
                                  Math::Scalar(half), Math::Scalar(half), Math::Scalar(-half));
    const Graphics::Camera camera(
        frustum, Math::Transform3::FromLookAt(Math::Vector3(0.0f, 0.0f, 50.0f), Math::Vector3(0.0f, 0.0f, 0.0f)),
        true);
    const std::vector<uint32_t> pixels = DrawOffscreen(SelectionPixels, SelectionPixels, 0xFF000000u, [&]() {
        _context->SetCamera(camera.GetCameraToWorld().AsMatrix(), camera.GetProjection());
        ToolController::DrawSelection(*_context, marks, Collection::Array<ToolController::LineMark>());
    });

    int32_t green = 0;
    int32_t red = 0;
    int32_t black = 0;
    for (uint32_t pixel : pixels)
    {
        const uint32_t r = (pixel >> 16) & 0xFF;
        const uint32_t g = (pixel >> 8) & 0xFF;
        const uint32_t b = pixel & 0xFF;
        if (g > 60 && r < 30 && b < 30)
            ++green;
        else if (r > 60 && g < 30 && b < 30)
            ++red;
        else if (r < 10 && g < 10 && b < 10)
            ++black;
    }
    // A tile is four pixels square; its rim may blend with its neighbours'.
    EXPECT_GE(green, 9);
    EXPECT_LE(green, 36);
    EXPECT_GE(red, 9);
    EXPECT_LE(red, 36);
    EXPECT_EQ(SelectionPixels * SelectionPixels, green + red + black);
}
