// One tick of a wild population that re-rates its habitat blocks as the town changes the map (rescan), on a
// 512-tile map of 64 x 64 blocks: the tick re-rates a sixteenth of the blocks, against re-rating every block at once
// (goal: ratio at least 10). The map is the empty terrain's; a few tiles carry roads, which the population forbids.
#include "BenchComparison.h"

#include "entity/RunningGame.h"
#include "system/Time.h"
#include "world/animals/PopulationComponent.h"
#include "world/terrain/Terrain.h"
#include "world/tilemap/TileMap.h"

#include <cstdint>
#include <cstdio>

namespace
{
    constexpr int32_t MapSize = 512;
    constexpr int32_t Rounds = 15;
    // A tick between two visits of the population's update group.
    constexpr float TickSeconds = 2.0f / 60.0f;
}

int RunBenchmark(int, char**)
{
    printf("Population benchmark: a rescanning population's tick on a %d-tile map, %d-bit build\n", MapSize,
           static_cast<int>(sizeof(void*) * 8));
    Terrain ground;
    RunningGame::SetTerrain(&ground);
    TileMap map;
    map.Init(MapSize);
    RunningGame::SetTileMap(&map);
    for (int32_t x = 0; x < MapSize; x += 3)
        map.SetTileType(x + MapSize * (MapSize / 2), TileMap::RoadSurface);

    PopulationDescription kind;
    kind.rescan = true;
    kind.blockingMask = TileMap::TypeBit(TileMap::RoadSurface);
    PopulationComponent population;
    population.description = &kind;
    population.Initialize();
    if (population.GetCellCount() != (MapSize / kind.blockSize) * (MapSize / kind.blockSize))
    {
        fprintf(stderr, "The population has no blocks.\n");
        RunningGame::SetTileMap(nullptr);
        RunningGame::SetTerrain(nullptr);
        return 1;
    }

    const System::Time tick(TickSeconds);
    Bench::Comparison("Population tick with rescan, 512 x 512 map, against re-rating every block (goal: ratio >= 10)",
                      Bench::Unit::Milliseconds())
        .Engine([&] {
            population.Tick(tick);
            Bench::Consume(static_cast<uint64_t>(population.scanIndex));
        })
        .Reference("re-rating every block", [&] {
            population.RateAllBlocks();
            Bench::Consume(static_cast<uint64_t>(population.GetCell(0).capacity));
        })
        .Run(Rounds);
    population.description = nullptr;
    RunningGame::SetTileMap(nullptr);
    RunningGame::SetTerrain(nullptr);
    return 0;
}
