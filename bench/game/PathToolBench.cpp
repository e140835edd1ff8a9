// The route tool's selection of a house: a house of 16 residents in two families, each working at one of 16
// workplaces spread over a 256-tile map of flat ground; selecting the house searches the 16 routes through the path
// thread (waiting for each, yielding) and gathers their tiles and steps once each. Against the same 16 searches
// through PathThread::FindPathBlocking (goal: ratio at least 0.8).
#include "BenchComparison.h"

#include "application/Profession.h"
#include "citizen/CitizenComponent.h"
#include "citizen/ResidenceComponent.h"
#include "economy/TownManager.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/InteractComponent.h"
#include "entity/InteractDescription.h"
#include "entity/ModelComponent.h"
#include "entity/ModelDescription.h"
#include "entity/RunningGame.h"
#include "interface/tools/PathTool.h"
#include "world/pathing/PathThread.h"
#include "world/terrain/Terrain.h"
#include "world/tilemap/TileMap.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace
{
    constexpr int32_t Rounds = 9;
    constexpr int32_t MapSize = 256;
    constexpr int32_t Residents = 16;
    // Residents must stay a multiple of this. The house gets Residents / FamilySize = 2 slots and
    // resident i moves into slot i / 8, so 0 to 7 share slot 0 and 8 to 15 share slot 1. A
    // seventeenth resident would still leave 2 slots but ask for slot 16 / 8 = 2, past the last
    // one.
    constexpr int32_t FamilySize = 8;
    constexpr float AdultAge = 30.0f;
    constexpr uint32_t PlaceSeed = 1111;

    // The kinds: a house of two family slots and a workplace, each with a use point at its model's position.
    struct PathToolBenchKinds
    {
        // The kinds point at this object's own members, so it must outlive the entities made from
        // them, and a copy would still refer to the original's parts.
        PathToolBenchKinds()
        {
            model.defaultMeshVariant = -1;
            door.usePoints.Add(InteractPoint{Math::Vector3(0.0f, 0.0f, 0.0f), Math::Vector3(0.0f, 1.0f, 0.0f)});
            residence.FamilySlots = Residents / FamilySize;
            residence.FamilyCapacity = FamilySize;
            // The list's type is spelled out because the three addresses have different types,
            // from which a plain braced list could not be deduced. The model and the door are
            // shared by both kinds.
            for (Description* part : std::initializer_list<Description*>{&model, &door, &residence})
                house.descriptions.Add(Object::ExternalPtr<Description>(part));
            for (Description* part : std::initializer_list<Description*>{&model, &door, &employer})
                workshop.descriptions.Add(Object::ExternalPtr<Description>(part));
            professions.laborer = Object::ExternalPtr<Profession>(&laborer);
            professions.professions.Add(Object::ExternalPtr<Profession>(&trade));
            professions.professions.Add(Object::ExternalPtr<Profession>(&laborer));
        }

        ModelDescription model;
        InteractDescription door;
        ResidenceDescription residence;
        WorkPlaceDescription employer;
        ComponentDescription house;
        ComponentDescription workshop;
        Profession trade;
        Profession laborer;
        ProfessionList professions;
    };
}

int RunBenchmark(int, char**)
{
    printf("Route tool benchmark: selecting a house of %d residents working at %d workplaces, %d-tile map, %d-bit "
           "build\n",
           Residents, Residents, MapSize, static_cast<int>(sizeof(void*) * 8));
    Terrain ground;
    RunningGame::SetTerrain(&ground);
    TileMap map;
    map.Init(MapSize);
    RunningGame::SetTileMap(&map);
    map.UpdateRegions();
    {
        // The inner block ends the tool, the citizens, the entities and then the kinds, in that
        // order, while the map and the terrain are still registered and alive.
        PathToolBenchKinds kinds;
        RunningGame::SetProfessions(&kinds.professions);
        // A fixed seed repeats the same layout from run to run. The generator's sequence is set by
        // the standard but the distribution's mapping is not, so another standard library may
        // place the buildings differently.
        std::mt19937 random(PlaceSeed);
        // Both bounds are inclusive: tiles 2 to 253, which leaves two free tiles at every edge of
        // the map.
        std::uniform_int_distribution<int32_t> place(2, MapSize - 3);
        std::vector<std::unique_ptr<ComponentEntity>> entities;
        // The vector owns the entity. The returned raw pointer stays valid as the vector grows,
        // because only the owning pointers move.
        auto placed = [&](ComponentDescription* kind) {
            entities.emplace_back(new ComponentEntity(kind));
            const float half = static_cast<float>(MapSize / 2);
            // Turns tile numbers into world positions with the origin at the map's middle; the
            // half puts the point at the tile's centre. Tile 2 gives 2 - 128 + 0.5 = -125.5 and
            // tile 253 gives 125.5.
            const Math::Vector3 at(static_cast<float>(place(random)) - half + 0.5f,
                                   static_cast<float>(place(random)) - half + 0.5f, 0.0f);
            entities.back()->GetComponent<ModelComponent>()->SetTransform(at, 0.0f);
            return entities.back().get();
        };
        ComponentEntity* house = placed(&kinds.house);
        std::vector<std::unique_ptr<CitizenComponent>> citizens;
        std::vector<int32_t> ends;
        const int32_t door =
            map.GetTileIndex(house->GetComponent<InteractComponent>()->GetPoint(InteractDescription::UsePoint, 0, nullptr));
        for (int32_t i = 0; i < Residents; ++i)
        {
            ComponentEntity* work = placed(&kinds.workshop);
            work->GetComponent<WorkPlaceComponent>()->SetProfession(&kinds.trade);
            citizens.emplace_back(new CitizenComponent());
            CitizenComponent& citizen = *citizens.back();
            citizen.Age = AdultAge;
            citizen.SetProfession(&kinds.trade, work);
            citizen.SetHome(house, i / FamilySize);
            // One end per resident, in order, so the reference makes one search for each
            // resident's way to work.
            ends.push_back(GetEntityTile(work));
        }

        PathTool tool;
        int32_t cells[PathTool::MaxRouteTiles];
        // This first selection is not timed; it supplies the totals printed below.
        tool.Select(house);
        int32_t tiles = 0;
        // A tile that several routes cross counts once per route here but once in routeTiles, so
        // the second printed number can be the smaller one.
        for (int32_t r = 0; r < tool.routes.GetCount(); ++r)
            tiles += tool.routes[r].count;
        printf("%d routes of %d tiles together, %d tiles drawn\n", tool.routes.GetCount(), tiles,
               tool.routeTiles.GetCount());
        // The door's own tile type is added to the walkable ones, and each search below adds its
        // end's type, so that a route may start and finish on tiles whose type is not walkable.
        const uint32_t mask = TileMap::WalkableTypes | TileMap::TypeBit(map.GetTileType(door));
        // The ratio is the reference's time over the engine's, so 0.8 lets the selection take up
        // to 1 / 0.8 = 1.25 times as long as the bare searches.
        Bench::Comparison("PathTool selecting a house of 16 residents at 16 workplaces, 256-tile map (goal: ratio "
                          "at least 0.8)",
                          Bench::Unit::Milliseconds())
            .Engine([&] {
                // Every round selects from an empty selection, as the first call did, and not a
                // house that is already selected.
                tool.selectedEntity = nullptr;
                tool.Select(house);
                Bench::Consume(static_cast<uint64_t>(tool.routeTiles.GetCount()));
            })
            .Reference("the 16 searches through PathThread::FindPathBlocking",
                       [&] {
                           int32_t found = 0;
                           for (int32_t end : ends)
                               found += map.GetPathThread()->FindPathBlocking(
                                   door, end, mask | TileMap::TypeBit(map.GetTileType(end)), cells,
                                   PathTool::MaxRouteTiles);
                           Bench::Consume(static_cast<uint64_t>(found));
                       })
            .Run(Rounds);
        // The tool lets go of the house first, then the citizens leave home and work while those
        // entities still exist. The citizens are destroyed before the profession list is
        // unregistered.
        tool.selectedEntity = nullptr;
        for (auto& citizen : citizens)
        {
            citizen->SetHome(nullptr, -1);
            citizen->SetWorkplace(nullptr);
        }
        citizens.clear();
        RunningGame::SetProfessions(nullptr);
    }
    // The globals are cleared while the map and the terrain are still in scope, so neither is left
    // pointing at a destroyed object.
    RunningGame::SetTileMap(nullptr);
    RunningGame::SetTerrain(nullptr);
    return 0;
}
