// World generation. The time of each of the heightmap builder's five stages for the default size entry at map sizes
// 128, 256 and 512 with a fixed seed. Ratios: each stage's time per grid vertex at 512 against its own time per grid
// vertex at 128 (goal at most 1.3: no stage grows faster than the area), and the whole build of the 256 map against
// the 3 s the player may wait on the loading screen (goal below 1). Then the worst case of 8 tributaries on the 512
// map. The colour map after the stages: its time per texel at 512 against 128 (goal at most 1.2). The whole new world
// of the 256 map as Terrain::Build makes it (heights, colour map, chunk buffers, water) against 5 s (goal below 1).
// The river surfaces of the 512 map through their 4-unit grids against the same surfaces with a clearance test that
// checks every centreline segment (goal: the grid's time at most 0.1 of the reference's, a ratio of 10 or more).
// Last, the shipped start condition's Populate on new games of the shipped terrain at 128 and 512 tiles: its time per
// tile at 512 against its time per tile at 128 (goal at most 1.5: peopling a map grows with its area).
#include "BenchClock.h"
#include "BenchComparison.h"

#include "application/GameLoop.h"
#include "entity/EntityManager.h"
#include "world/generation/MapGenerator.h"
#include "world/tilemap/TileMap.h"
#include "world/terrain/HeightmapBuilder.h"
#include "world/terrain/Terrain.h"
#include "world/terrain/TerrainGenerator.h"
#include "world/terrain/WaterSurfaces.h"

#include "object/ExternalFactory.h"
#include "object/ExternalList.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
    constexpr uint32_t Seed = 20261214;
    constexpr double LoadingScreenSeconds = 3.0;
    constexpr double GrowthGoal = 1.3;
    constexpr double ColorMapGrowthGoal = 1.2;
    constexpr double NewWorldSeconds = 5.0;
    constexpr double RiverSurfaceGoal = 10.0;
    constexpr int32_t RiverSurfaceRounds = 5;
    constexpr double PopulateGrowthGoal = 1.5;
    constexpr int32_t PopulateRounds = 3;
    constexpr int32_t StageCount = HeightmapBuilder::StageCount;
    const char* const StageNames[StageCount] = {"noise", "rivers and lakes", "flat areas and carving", "erosion",
                                                "second carving and smoothing"};

    struct StageTimes
    {
        double seconds[StageCount] = {};
        int32_t rivers = 0;
        uint32_t digest = 0;
        double colorMap = 0.0;

        double Total() const
        {
            double total = 0.0;
            for (double stage : seconds)
                total += stage;
            return total;
        }
    };

    // FNV-1a over the bits of every height: a faster build must keep it.
    uint32_t Digest(const Collection::Array<float>& heights)
    {
        uint32_t hash = 2166136261u;
        for (int32_t i = 0; i < heights.GetCount(); ++i)
        {
            uint32_t bits;
            std::memcpy(&bits, &heights[i], sizeof(bits));
            for (int32_t b = 0; b < 4; ++b)
            {
                hash ^= (bits >> (8 * b)) & 0xFFu;
                hash *= 16777619u;
            }
        }
        return hash;
    }

    // One build of the size entry, stage by stage in Build's order.
    StageTimes TimeStages(const TerrainSize& size)
    {
        HeightmapBuilder builder(size, Seed);
        StageTimes times;
        double start = BenchNow();
        auto lap = [&](int32_t stage) {
            const double now = BenchNow();
            times.seconds[stage] = now - start;
            start = now;
        };
        builder.MakeNoise();
        lap(0);
        builder.MakeWaterFeatures();
        lap(1);
        builder.PlaceFlatAreas();
        builder.Carve(true);
        lap(2);
        builder.Erode();
        lap(3);
        builder.Finish();
        lap(4);
        times.rivers = builder.GetRivers().GetCount();
        times.digest = Digest(builder.GetHeights());
        start = BenchNow();
        const Collection::Array<uint32_t> texels = builder.BuildColorMap();
        times.colorMap = BenchNow() - start;
        Bench::Consume(texels.GetCount() > 0 ? texels[texels.GetCount() / 2] : 0u);
        return times;
    }

    TerrainSize SizeOf(int32_t mapSize, int32_t tributaries)
    {
        TerrainSize size;
        size.mapSize = mapSize;
        size.tributaryCount = tributaries;
        return size;
    }

    double Texels(int32_t mapSize)
    {
        const double side = 2.0 * mapSize;
        return side * side;
    }

    double Vertices(int32_t mapSize)
    {
        const double side = 2.0 * mapSize + 1.0;
        return side * side;
    }

    void Print(int32_t mapSize, const StageTimes& times)
    {
        printf("map %d (%.0f vertices, %d rivers, heights digest %08x): total %.3f s\n", mapSize, Vertices(mapSize),
               times.rivers, times.digest, times.Total());
        for (int32_t stage = 0; stage < StageCount; ++stage)
            printf("  stage %d, %-30s %8.3f s  %8.1f ns per vertex\n", stage + 1, StageNames[stage],
                   times.seconds[stage], times.seconds[stage] / Vertices(mapSize) * 1e9);
        printf("  colour map                           %8.3f s  %8.1f ns per texel\n", times.colorMap,
               times.colorMap / Texels(mapSize) * 1e9);
    }

    // Terrain::Build of the default size entry of the map size, in seconds.
    double TimeNewWorld(int32_t mapSize)
    {
        TerrainGenerator generator;
        generator.sizes.Add(SizeOf(mapSize, 1));
        Terrain terrain;
        const double start = BenchNow();
        terrain.Build(generator, 0, Seed);
        const double seconds = BenchNow() - start;
        Bench::Consume(static_cast<uint64_t>(terrain.GetWaterVertices().GetCount()));
        return seconds;
    }

    // The surfaces of every river of the rivers, with the clearance search; the vertices made.
    uint64_t BuildRiverSurfaces(const Collection::Array<Collection::Array<RiverPoint>>& rivers,
                                RiverSurface::ClearanceSearch search)
    {
        uint64_t vertices = 0;
        for (int32_t i = 0; i < rivers.GetCount(); ++i)
        {
            RiverSurface surface(rivers[i], search);
            surface.Build();
            vertices += static_cast<uint64_t>(surface.GetVertices().GetCount());
        }
        return vertices;
    }
}

namespace
{
    // The first entry of the list that is a T; null when there is none.
    template <typename T>
    Object::ExternalPtr<T> BenchListEntry(const wchar_t* listPath)
    {
        const Object::ExternalPtr<Object::ExternalList> list(Object::ExternalPtr<Object::ExternalList>::Cast(
            Object::ExternalFactory::Get()->FindOrLoad(System::Filename(listPath))));
        Object::ExternalPtr<T> found;
        for (int32_t i = 0; !list.IsNull() && i < list->GetResourceCount() && found.IsNull(); ++i)
            found = list->GetResource<T>(i);
        return found;
    }

    // The median time of Populate on new games of the terrain's size entry, each game loaded without a generator
    // as the loader thread loads it; negative when the size or the data is missing.
    double TimePopulate(MapGenerator& start, TerrainGenerator& terrain, int32_t mapSize)
    {
        int32_t sizeIndex = -1;
        for (int32_t i = 0; i < terrain.sizes.GetCount(); ++i)
            sizeIndex = terrain.sizes[i].mapSize == mapSize ? i : sizeIndex;
        if (sizeIndex < 0)
            return -1.0;
        std::vector<double> rounds;
        Object::ExternalFactory* cache = Object::ExternalFactory::Get();
        for (int32_t round = 0; round < PopulateRounds; ++round)
        {
            std::unique_ptr<GameLoop> game(new GameLoop(nullptr, -1, System::String(L"Bench"),
                                                        static_cast<int32_t>(Seed), sizeIndex, true, nullptr,
                                                        &terrain));
            cache->SetLoadBit(game->GetLoadBit());
            game->Load();
            const double begin = BenchNow();
            Bench::Consume(static_cast<uint64_t>(start.Populate().AsFloat3()[0] * 1000.0f));
            rounds.push_back(BenchNow() - begin);
            Bench::Consume(static_cast<uint64_t>(game->entityManager->GetEntityCount()));
            cache->SetLoadBit(0);
            game->Startup();
            game->Shutdown();
        }
        std::sort(rounds.begin(), rounds.end());
        return rounds[rounds.size() / 2];
    }

    void BenchPopulate()
    {
        // The lists under a load bit of their own, which the games' ends do not clean.
        struct ListBit
        {
            ListBit() : cache(Object::ExternalFactory::Get()), bit(cache->AquireLoadBit()) { cache->SetLoadBit(bit); }
            ~ListBit() { cache->ReleaseLoadBit(bit); }
            Object::ExternalFactory* cache;
            int32_t bit;
        } listBit;
        Object::ExternalFactory* cache = listBit.cache;
        const Object::ExternalPtr<MapGenerator> start =
            BenchListEntry<MapGenerator>(L"Game/StartCondition/StartConditions.rsc");
        const Object::ExternalPtr<TerrainGenerator> terrain =
            BenchListEntry<TerrainGenerator>(L"Game/Terrain/TerrainList.rsc");
        cache->SetLoadBit(0);
        if (start.IsNull() || terrain.IsNull())
        {
            printf("Populate: the shipped start condition or terrain is missing: not measured\n");
            return;
        }
        const double small = TimePopulate(*start, *terrain, 128);
        const double large = TimePopulate(*start, *terrain, 512);
        if (small <= 0.0 || large <= 0.0)
        {
            printf("Populate: the shipped terrain has no 128 or no 512 map: not measured\n");
            return;
        }
        const double ratio = (large / (512.0 * 512.0)) / (small / (128.0 * 128.0));
        printf("Populate of the shipped start: 128 map %.1f ms (%.0f ns per tile), 512 map %.1f ms (%.0f ns per "
               "tile)\n",
               small * 1e3, small / (128.0 * 128.0) * 1e9, large * 1e3, large / (512.0 * 512.0) * 1e9);
        printf("Populate, time per tile at 512 / at 128 (goal at most %.1f): ratio %.2f  %s\n", PopulateGrowthGoal,
               ratio, ratio <= PopulateGrowthGoal ? "met" : "MISSED");
    }
}

int RunBenchmark(int, char**)
{
    printf("Generation benchmark: the heightmap builder's stages for the default size entry, seed %u\n", Seed);
    const int32_t mapSizes[] = {128, 256, 512};
    StageTimes times[3];
    for (int32_t i = 0; i < 3; ++i)
    {
        times[i] = TimeStages(SizeOf(mapSizes[i], 1));
        Print(mapSizes[i], times[i]);
    }

    printf("Time per vertex at 512 / time per vertex at 128 (goal at most %.1f):\n", GrowthGoal);
    for (int32_t stage = 0; stage < StageCount; ++stage)
    {
        const double small = times[0].seconds[stage] / Vertices(128);
        const double large = times[2].seconds[stage] / Vertices(512);
        const double ratio = large / small;
        printf("  stage %d, %-30s ratio %.2f  %s\n", stage + 1, StageNames[stage], ratio,
               ratio <= GrowthGoal ? "met" : "MISSED");
    }
    const double loading = times[1].Total() / LoadingScreenSeconds;
    printf("Whole build of the 256 map / %.0f s on the loading screen: ratio %.2f  %s\n", LoadingScreenSeconds, loading,
           loading < 1.0 ? "met" : "MISSED");

    const double colorSmall = times[0].colorMap / Texels(128);
    const double colorLarge = times[2].colorMap / Texels(512);
    printf("Colour map, time per texel at 512 / at 128 (goal at most %.1f): ratio %.2f  %s\n", ColorMapGrowthGoal,
           colorLarge / colorSmall, colorLarge / colorSmall <= ColorMapGrowthGoal ? "met" : "MISSED");
    const double newWorld = TimeNewWorld(256) / NewWorldSeconds;
    printf("New world of the 256 map (heights, colour map, chunk buffers, water) / %.0f s: ratio %.2f  %s\n",
           NewWorldSeconds, newWorld, newWorld < 1.0 ? "met" : "MISSED");

    const StageTimes worst = TimeStages(SizeOf(512, 8));
    printf("Worst case, 8 tributaries attempted on the 512 map:\n");
    Print(512, worst);

    HeightmapBuilder rivers(SizeOf(512, 1), Seed);
    rivers.MakeWaterFeatures();
    const Collection::Array<Collection::Array<RiverPoint>>& courses = rivers.GetRivers();
    const double surfaces =
        Bench::Comparison("River surfaces of the 512 map (goal ratio at least 10)", Bench::Unit::Milliseconds())
            .Engine([&] { Bench::Consume(BuildRiverSurfaces(courses, RiverSurface::ClearanceSearch::Grid)); })
            .Reference("clearance against every segment",
                       [&] { Bench::Consume(BuildRiverSurfaces(courses, RiverSurface::ClearanceSearch::EverySegment)); })
            .Run(RiverSurfaceRounds);
    printf("River surfaces through the grids: %s\n", surfaces >= RiverSurfaceGoal ? "met" : "MISSED");

    BenchPopulate();
    return 0;
}
