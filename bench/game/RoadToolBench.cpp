// The road tool while a road is dragged: one frame of the tool (the span's evaluation and its drawing, two or three
// blocking route searches through the path thread) over a 200-tile route on a 256-tile map strewn with rock, against
// one TileMap::FindUniformPath of that route. The overlay is drawn through the tests' recording plug-in with an empty
// overlay material.
#include "BenchComparison.h"

#include "plugin/RecordingPlugin.h"

#include "entity/RunningGame.h"
#include "graphics/MaterialInstance.h"
#include "interface/tools/RoadTool.h"
#include "interface/tools/ToolController.h"
#include "object/ExternalFactory.h"
#include "world/terrain/Terrain.h"
#include "world/tilemap/TileMap.h"

#include "video/Context.h"
#include "video/Device.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace
{
    constexpr int32_t MapSize = 256;
    constexpr int Rounds = 9;
    // 0x100000 bytes is 1 MiB.
    constexpr int32_t DynamicVertexBytes = 0x100000;

    // The comma expression calls SearchPluginFolder for its effect while this constant is
    // initialized, then yields true whatever the call returned. RunBenchmark reads the constant
    // before it first asks for the device, which keeps that order.
    const bool recordingFolder = (Recording::SearchPluginFolder(true), true);

    // Rock clusters over flat ground, off the route's two rows.
    void RoadToolBenchRocks(TileMap& map)
    {
        // Fixed seed and plain remainders instead of a distribution, so the rocks are the same
        // with every standard library.
        std::mt19937 random(77);
        for (int32_t i = 0; i < 300; ++i)
        {
            const int32_t cx = static_cast<int32_t>(random() % MapSize);
            const int32_t cy = static_cast<int32_t>(random() % MapSize);
            // A radius of 1 to 3 gives squares of 3 to 7 tiles a side; around column 10 a radius
            // of 2 covers columns 8 to 12.
            const int32_t radius = 1 + static_cast<int32_t>(random() % 3);
            // Squares may hang over the map's edge, and without the inside test column 256 would
            // land in the next row. Rows 100 and 120 stay clear so that neither end of the route
            // is rock. Overlapping squares just set the same type again.
            for (int32_t y = cy - radius; y <= cy + radius; ++y)
                for (int32_t x = cx - radius; x <= cx + radius; ++x)
                    if (map.IsInside(x, y) && y != 100 && y != 120)
                        map.SetTileType(x + y * MapSize, TileMap::HighLand);
        }
    }
}

int RunBenchmark(int, char**)
{
    printf("Road tool benchmark: a frame dragging a road against one uniform route search, %d-bit build\n",
           static_cast<int>(sizeof(void*) * 8));
    if (!recordingFolder || Video::Device::Get() == nullptr)
    {
        fprintf(stderr, "The engine has no video device.\n");
        return 1;
    }
    Terrain ground;
    RunningGame::SetTerrain(&ground);
    TileMap map;
    map.Init(MapSize);
    RoadToolBenchRocks(map);
    RunningGame::SetTileMap(&map);
    // The material gets its path before it is added to the cache, and is there before the
    // controller and the tool are made.
    Graphics::MaterialInstance* overlay = new Graphics::MaterialInstance();
    overlay->SetPath(System::Filename(ToolController::SelectionMaterialPath));
    Object::ExternalFactory::Get()->Add(overlay);

    // Tile indices are x + y * MapSize: the start is 20 + 25600 = 25620, the end 200 + 30720 =
    // 30920. They lie 180 columns and 20 rows apart, together the 200 that the check below takes
    // as the least length.
    const int32_t start = 20 + 100 * MapSize;
    const int32_t end = 200 + 120 * MapSize;
    std::vector<int32_t> cells(TileMap::UniformPathCells);
    const int32_t length = map.FindUniformPath(RoadTool::RouteTypes, start, end, cells.data(), true, true);
    ToolController controller;
    RoadTool tool;
    // The fields are set by hand to the state of a drag in progress. Draw is handed no tiles, so
    // startTile and endTile must match the pair given to Evaluate.
    tool.controller = &controller;
    tool.pathMethod = true;
    tool.dragging = true;
    tool.startTile = start;
    tool.endTile = end;
    int32_t label = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t count = 0;
    // The order matters: Evaluate fills count before it is compared. Equal lengths show that the
    // tool and the reference search work on a route of the same size.
    if (length < 200 || tool.Evaluate(start, end, label, width, height, count) != DragTool::StatusPossible ||
        count != length)
    {
        fprintf(stderr, "The route is not the expected one (%d tiles, the tool %d).\n", length, count);
        return 1;
    }
    std::unique_ptr<Video::Context> context(
        new Video::Context(Video::Device::Get(), DynamicVertexBytes, 0, 0, nullptr, nullptr));
    // Commands are begun once, and all rounds draw into the same context.
    if (!context->BeginCommands())
    {
        fprintf(stderr, "The frame did not begin.\n");
        return 1;
    }
    // The ratio is the search's time over the frame's. A frame of three searches alone would reach
    // 1 / 3 = 0.33, so the goal of 0.3 leaves about a third of a search for evaluation and
    // drawing.
    Bench::Comparison("Road tool frame dragging a " + std::to_string(length) +
                          "-tile route, 256-tile map (goal: ratio at least 0.3)",
                      Bench::Unit::Milliseconds())
        .Engine([&] {
            Bench::Consume(static_cast<uint64_t>(tool.Evaluate(start, end, label, width, height, count)));
            tool.Draw(*context, false);
            // Empties the recording after each frame, so that it does not grow from round to
            // round.
            Recording::Clear();
        })
        .Reference("one TileMap::FindUniformPath",
                   [&] {
                       Bench::Consume(static_cast<uint64_t>(
                           map.FindUniformPath(RoadTool::RouteTypes, start, end, cells.data(), true, true)));
                   })
        .Run(Rounds);
    // Releases the context while the map and the terrain are still registered; left to its scope,
    // it would go only after both were cleared.
    context.reset();
    RunningGame::SetTileMap(nullptr);
    RunningGame::SetTerrain(nullptr);
    return 0;
}
