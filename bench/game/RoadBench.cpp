// Finishing a road tile on a 512-tile map that holds 5,000 road tiles: TileMap::CompleteRoad sets the tile's road
// state and type, levels its corners and rebuilds every road mesh of the terrain from the tiles' road bytes, against
// one 60 Hz step of 1/60 s (goal: ratio at least 10, a tile finished within a tenth of a step). The terrain is empty
// (every height 0), as the road meshes read the road bytes and the heights alike.
#include "BenchComparison.h"

#include "entity/RunningGame.h"
#include "world/terrain/Terrain.h"
#include "world/terrain/TerrainOverlay.h"
#include "world/tilemap/TileMap.h"

#include <cstdint>
#include <cstdio>

namespace
{
    constexpr int32_t MapSize = 512;
    constexpr int32_t RoadTiles = 5000;
    constexpr int32_t RoadRows = 10;
    constexpr int32_t Rounds = 15;
}

int RunBenchmark(int, char**)
{
    printf("Road benchmark: CompleteRoad on a %d-tile map with %d road tiles, %d-bit build\n", MapSize, RoadTiles,
           static_cast<int>(sizeof(void*) * 8));
    Terrain ground;
    RunningGame::SetTerrain(&ground);
    TileMap map;
    map.Init(MapSize);
    // Ten roads of 500 tiles across the map, every 40 rows, planned and finished as their works do.
    const int32_t perRow = RoadTiles / RoadRows;
    for (int32_t row = 0; row < RoadRows; ++row)
    {
        const int32_t y = 40 + row * 40;
        for (int32_t x = 6; x < 6 + perRow; ++x)
        {
            const int32_t tile = x + MapSize * y;
            map.PlanRoad(tile, TileMap::RoadSurface, TileMap::RoadSurface, nullptr);
            map.CompleteRoad(tile, RoadTileBytes::FinishedState, TileMap::RoadSurface);
        }
    }
    if (ground.GetRoadTileCounts().GetCount() < 1 || ground.GetRoadTileCounts()[0] != RoadTiles)
    {
        fprintf(stderr, "The roads were not built.\n");
        return 1;
    }

    const int32_t tile = 6 + perRow / 2 + MapSize * 200;
    Bench::Comparison("CompleteRoad of one tile among 5,000 on a 512 x 512 map (goal: ratio >= 10)",
                      Bench::Unit::Milliseconds())
        .Engine([&] {
            map.CompleteRoad(tile, RoadTileBytes::FinishedState, TileMap::RoadSurface);
            Bench::Consume(static_cast<uint64_t>(ground.GetRoadTileCounts()[0]));
        })
        .Reference("the 1/60 s step", [] { return 1.0 / 60.0; })
        .Run(Rounds);
    RunningGame::SetTerrain(nullptr);
    return 0;
}
