// The gathering works' search.
//
// ForesterWork::AssignTask of a forester with radius 30 on a 256-tile map that finds nothing and gives up after its
// N = 53 random spots (both options off, its failures already beyond N), the route cache warm, against the 53
// TileMap::GetTravelDistance calls of the same spots alone (goal: the search at most 1.5 times their cost, ratio at
// least 0.67).
#include "BenchComparison.h"

#include "citizen/CitizenComponent.h"
#include "citizen/CitizenDescription.h"
#include "economy/ForesterComponent.h"
#include "economy/GatheringWorks.h"
#include "economy/TownManager.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/MapComponent.h"
#include "entity/MapDescription.h"
#include "entity/ModelComponent.h"
#include "entity/ModelDescription.h"
#include "entity/RunningGame.h"
#include "interface/tools/ToolDescriptions.h"
#include "system/Random.h"
#include "world/terrain/Terrain.h"
#include "world/tilemap/TileMap.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
    constexpr int32_t Rounds = 11;
    constexpr int32_t MapSize = 256;
    constexpr int32_t Radius = 30;
    constexpr int32_t SearchesPerRound = 40;
    // Searches and the spot list both start the generator from this seed, so the two sides of the
    // comparison work through the same sequence of draws.
    constexpr uint32_t DrawSeed = 96;
    // Near the middle of the map, so the search area stays inside it: with radius 30 it spans
    // about 90 to 150 in x and 100 to 160 in y.
    constexpr int32_t ForesterX = 120;
    constexpr int32_t ForesterY = 130;

    // A forester with both options off beside a citizen, on the running game's map.
    struct Forester
    {
        Forester()
        {
            footprint.occupyOnAdd = false;
            radius.radius = Radius;
            for (Description* part : std::vector<Description*>{&footprint, &radius, &values})
                kind.descriptions.Add(Object::ExternalPtr<Description>(part));
            // The kind's list has to be complete by now, because the components fetched below come
            // from its descriptions.
            building = std::make_unique<ComponentEntity>(&kind);
            building->GetComponent<MapComponent>()->SetRect(ForesterX, ForesterY, 2, 2, 0);
            ForesterComponent* options = building->GetComponent<ForesterComponent>();
            options->plant = false;
            options->cut = false;
            model.defaultMeshVariant = -1;
            citizenKind.descriptions.Add(Object::ExternalPtr<Description>(&model));
            citizenKind.descriptions.Add(Object::ExternalPtr<Description>(&citizenValues));
            person = std::make_unique<ComponentEntity>(&citizenKind);
            // Model coordinates have their origin at the map's centre. The citizen's tile (120,
            // 133) becomes (120 - 128, 133 - 128) = (-8, 5), three tiles beyond the building's own
            // in y.
            const float half = static_cast<float>(MapSize / 2);
            person->GetComponent<ModelComponent>()->SetTransform(
                Math::Vector3(static_cast<float>(ForesterX) - half, static_cast<float>(ForesterY + 3) - half, 0.0f),
                0.0f);
            citizen = person->GetComponent<CitizenComponent>();
            work = std::make_unique<ForesterWork>(building.get());
        }

        // Searches that give up; the answers' sum.
        uint64_t Searches(System::Random& random)
        {
            // Overwrites the caller's generator, the same object RunningGame hands out, so each
            // round repeats the same draws however far the last one moved it.
            random = System::Random(DrawSeed);
            uint64_t answers = 0;
            for (int32_t i = 0; i < SearchesPerRound; ++i)
            {
                // Set before each call, not once, so that whatever the previous search left in the
                // count cannot change this one's path. For radius 30 it is 53 + 1 = 54.
                work->failedSearches = GatheringArea::SearchCount(Radius) + 1;
                answers += static_cast<uint64_t>(work->AssignTask(citizen));
            }
            return answers;
        }

        // Members are destroyed from the last to the first: the work, then the two entities, then
        // the descriptions they were built from. Keep the descriptions above the entities, and
        // each kind below the parts it points to.
        MapDescription footprint;
        RadiusDescription radius;
        ForesterDescription values;
        ComponentDescription kind;
        ModelDescription model;
        CitizenDescription citizenValues;
        ComponentDescription citizenKind;
        std::unique_ptr<ComponentEntity> building;
        std::unique_ptr<ComponentEntity> person;
        CitizenComponent* citizen = nullptr;
        std::unique_ptr<ForesterWork> work;
    };
}

int RunBenchmark(int, char**)
{
    printf("Gathering benchmark: a forester's search of %d spots (radius %d) on a %d-tile map; %d-bit build\n",
           GatheringArea::SearchCount(Radius), Radius, MapSize, static_cast<int>(sizeof(void*) * 8));
    Terrain ground;
    RunningGame::SetTerrain(&ground);
    TileMap map;
    map.Init(MapSize);
    RunningGame::SetTileMap(&map);
    System::Random random(DrawSeed);
    RunningGame::SetRandom(&random);
    TownManager town;
    RunningGame::SetTownManager(&town);
    {
        // The inner scope destroys the forester while the town, map and terrain are still
        // registered.
        Forester forester;
        const int32_t searchCount = GatheringArea::SearchCount(Radius);
        // The spots the searches draw, in order, from the building's tile.
        const int32_t buildingTile = GetEntityTile(forester.building.get());
        // Holds 40 * 53 = 2120 spots, one round's worth. It matches the searches only while
        // AssignTask takes its draws through the same DrawSpot calls and takes no others.
        std::vector<int32_t> spots;
        random = System::Random(DrawSeed);
        for (int32_t i = 0; i < SearchesPerRound * searchCount; ++i)
            spots.push_back(GatheringArea::DrawSpot(random, map, forester.work->targetTile, Radius));
        // Both warm the route cache.
        Bench::Consume(forester.Searches(random));
        // An untimed search that shows the answer. It moves the generator on, which does not
        // disturb the rounds, since Searches reseeds first.
        printf("ForesterWork::AssignTask answers %d after %d spots\n", forester.work->AssignTask(forester.citizen),
               searchCount);
        // Both sides do the work of 40 searches per round, so the unit's 40 gives the time of one.
        // The ratio is reference time over engine time: 1 / 1.5 = 0.67.
        Bench::Comparison("ForesterWork::AssignTask giving up after 53 spots (goal: ratio >= 0.67)",
                          Bench::Unit::MicrosecondsPer(SearchesPerRound))
            .Engine([&] { Bench::Consume(forester.Searches(random)); })
            .Reference("its 53 TileMap::GetTravelDistance calls",
                       [&] {
                           // Summing the distances and consuming the sum keeps the calls from
                           // being optimised away.
                           int64_t sum = 0;
                           for (int32_t spot : spots)
                               sum += map.GetTravelDistance(buildingTile, spot);
                           Bench::Consume(static_cast<uint64_t>(sum));
                       })
            .Run(Rounds);
    }
    // The town shuts down while the other globals are still set. They point at locals of this
    // function, so they are cleared before it returns.
    town.Shutdown();
    RunningGame::SetTownManager(nullptr);
    RunningGame::SetRandom(nullptr);
    RunningGame::SetTileMap(nullptr);
    RunningGame::SetTerrain(nullptr);
    return 0;
}
