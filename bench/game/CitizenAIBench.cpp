// The citizen AI at work: the per-citizen cost of a simulation sub-step (every citizen's character update with its
// action stack and walk, the citizen's and the AI's ticks in turn) in the scripted town of the AI's world test
// (tests/game/citizen/ScriptedTown.h: neighbourhoods of ten citizens with a storehouse, a home and a work spot, paths
// synchronous), 400 citizens against 200 on maps of the same size (goal: ratio at least 0.87, the cost per citizen
// growing by at most 15 % when the town doubles).
#include "BenchComparison.h"

#include "game/citizen/ScriptedTown.h"

#include "economy/TownManager.h"
#include "entity/RunningGame.h"
#include "world/terrain/Terrain.h"
#include "world/tilemap/TileMap.h"

#include <cstdint>
#include <cstdio>
#include <memory>

namespace
{
    constexpr int32_t Rounds = 11;
    constexpr int32_t MapSize = 128;
    constexpr int32_t LargeNeighbourhoods = 40;
    constexpr int32_t SmallNeighbourhoods = 20;
    constexpr int32_t SubStepsPerRound = 300;
    // Sub-steps run before measuring, so that the towns' citizens are busy with tasks of every kind.
    constexpr int32_t WarmUpSubSteps = 600;
    constexpr uint32_t Seed = 2026;

    // A town on a map and town manager of its own.
    class World
    {
    public:
        World(ScriptedTown::Kinds& kinds, int32_t neighbourhoods)
        {
            tiles.Init(MapSize);
            RunningGame::SetTileMap(&tiles);
            RunningGame::SetTownManager(&manager);
            town = std::make_unique<ScriptedTown::Town>(kinds, neighbourhoods, Seed);
            for (int32_t s = 0; s < WarmUpSubSteps; ++s)
                town->Step();
        }

        ~World()
        {
            town->Activate();
            town.reset();
            manager.Shutdown();
        }

        // The seconds of the round's sub-steps per citizen and sub-step.
        double Round()
        {
            town->Activate();
            const double start = Bench::Now();
            for (int32_t s = 0; s < SubStepsPerRound; ++s)
                town->Step();
            const double elapsed = Bench::Now() - start;
            Bench::Consume(static_cast<uint64_t>(town->citizens.back()->GetTile()));
            return elapsed / static_cast<double>(SubStepsPerRound * town->citizens.size());
        }

    private:
        TileMap tiles;
        TownManager manager;
        std::unique_ptr<ScriptedTown::Town> town;
    };
}

int RunBenchmark(int, char**)
{
    printf("Citizen AI benchmark: a sub-step of a scripted town's citizens, %d-bit build\n",
           static_cast<int>(sizeof(void*) * 8));
    // Every tile flat ground over a terrain without heights.
    Terrain ground;
    RunningGame::SetTerrain(&ground);
    {
        ScriptedTown::Kinds kinds;
        if (!kinds.IsValid())
        {
            fprintf(stderr, "The citizen model did not read.\n");
            return 1;
        }
        World large(kinds, LargeNeighbourhoods);
        World small(kinds, SmallNeighbourhoods);
        Bench::Comparison("citizen sub-step (character, citizen and AI), per citizen, 400 citizens "
                          "(goal: ratio at least 0.87)",
                          Bench::Unit::NanosecondsPer(1.0))
            .Engine([&] { return large.Round(); })
            .Reference("per citizen, 200 citizens", [&] { return small.Round(); })
            .Run(Rounds);
    }
    RunningGame::SetTileMap(nullptr);
    RunningGame::SetTownManager(nullptr);
    RunningGame::SetTerrain(nullptr);
    return 0;
}
