// The town's searches.
//
// TownManager::FindNearestStorage (a storage with room for logs) and TownManager::FindNearestFood (no home) from
// tiles all over a 256-tile map, over 400 storage locations of 2 x 2 tiles without interaction points, each holding
// food and logs, against the same over 200 (goal: ratio at least 0.45 each, the cost growing no faster than the
// storages). A drop point is asked only of a storage nearer than the best so far; the drop-point queries per search
// are printed.
//
// TownManager::AbortTasksReferencing for a building no task names, over 800 citizens each with a task of four chains
// queued, against the same over 400 citizens (goal: ratio at least 0.45).
#include "BenchComparison.h"

#include "citizen/Action.h"
#include "citizen/ActionStack.h"
#include "citizen/CharacterComponent.h"
#include "citizen/CharacterDescription.h"
#include "citizen/CitizenComponent.h"
#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/StorageLocationComponent.h"
#include "economy/TownManager.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/MapComponent.h"
#include "entity/MapDescription.h"
#include "entity/ModelComponent.h"
#include "entity/ModelDescription.h"
#include "entity/RunningGame.h"
#include "math/Vector3.h"
#include "object/ExternalPtr.h"
#include "system/Random.h"
#include "world/terrain/Terrain.h"
#include "world/tilemap/TileMap.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace
{
    constexpr int32_t Rounds = 11;
    constexpr int32_t MapSize = 256;
    constexpr int32_t LargeStorages = 400;
    // Half the large town, so a cost that grows in step with the storages gives a ratio of 0.5.
    // The goal of 0.45 lets the large town take up to 1 / 0.45 = 2.2 times as long.
    constexpr int32_t SmallStorages = 200;
    constexpr int32_t LargeCitizens = 800;
    constexpr int32_t SmallCitizens = 400;
    constexpr int32_t SearchesPerRound = 50;
    constexpr int32_t AbortsPerRound = 50;
    constexpr int32_t ChainsPerTask = 4;
    constexpr uint32_t PlaceSeed = 2024;
    // The start tiles have a seed of their own, so changing where searches begin leaves the
    // storages in place.
    constexpr uint32_t DrawSeed = 77;

    // An action that names no entity and never ends.
    class BenchWaitAction : public Action
    {
        REFLECTED_TYPE(BenchWaitAction);

    public:
        ActionResult Start(ActionStack&) override { return ActionRunning; }
    };

    // Pairs with the REFLECTED_TYPE line inside the class and names the base class again; the two
    // must agree.
    REFLECTED_TYPE_DEFINE(BenchWaitAction, Action);

    // The goods and the kinds every town of the benchmark uses.
    struct Kinds
    {
        Kinds()
        {
            storage.acceptedMask = 0xFFFFFFFFu;
            // Places are drawn at random and both towns lie on the one map, so footprints can
            // overlap. They are therefore set not to occupy their tiles.
            footprint.occupyOnAdd = false;
            storeKind.descriptions.Add(Object::ExternalPtr<Description>(&footprint));
            storeKind.descriptions.Add(Object::ExternalPtr<Description>(&storage));
            storeKind.descriptions.Add(Object::ExternalPtr<Description>(&location));
            // Index 0 is the wood and index 1 the food; Logs and Food rely on this order.
            for (int32_t g = 0; g < 2; ++g)
            {
                materials[g].flags = g == 0 ? RawMaterialDescription::FlagWood : RawMaterialDescription::FlagFood;
                goods[g].descriptions.Add(Object::ExternalPtr<Description>(&materials[g]));
            }
            model.defaultMeshVariant = -1;
            citizenKind.descriptions.Add(Object::ExternalPtr<Description>(&model));
            citizenKind.descriptions.Add(Object::ExternalPtr<Description>(&character));
        }

        const ComponentDescription* Logs() const { return &goods[0]; }
        const ComponentDescription* Food() const { return &goods[1]; }

        MapDescription footprint;
        StorageDescription storage;
        StorageLocationDescription location;
        ComponentDescription storeKind;
        RawMaterialDescription materials[2];
        ComponentDescription goods[2];
        ModelDescription model;
        CharacterDescription character;
        ComponentDescription citizenKind;
    };

    // A town of the given number of storage locations at places of one fixed sequence, and of citizens each with a
    // task of four chains.
    struct Town
    {
        Town(Kinds& kinds, int32_t storages, int32_t citizenCount)
        {
            // Every town starts the same sequence anew and draws two numbers a storage, so the
            // small town's 200 storages stand exactly where the large town's first 200 do. The
            // towns then differ in number and not in the luck of the draw.
            std::mt19937 random(PlaceSeed);
            // Both ends are included, so a corner lies from 1 to 253. A 2 x 2 rectangle at 253
            // covers 253 and 254, which leaves the map's outermost tiles, 0 and 255, free.
            std::uniform_int_distribution<int32_t> place(1, MapSize - 3);
            for (int32_t s = 0; s < storages; ++s)
            {
                entities.emplace_back(new ComponentEntity(&kinds.storeKind));
                // The reference is to the entity on the heap and not to the vector's slot, so it
                // and the pointer given to the town stay valid when the vector grows.
                ComponentEntity& entity = *entities.back();
                entity.GetComponent<MapComponent>()->SetRect(place(random), place(random), 2, 2, 0);
                StorageComponent& stock = *entity.GetComponent<StorageComponent>();
                // At most 5 logs and 7 units of food go in against a capacity of 1000, so the
                // storages stay far from full and remain candidates for the storage search.
                stock.Reset(0xFFFFFFFFu, 1000);
                // The amounts run from 1 to 5 and start over: storage 0 gets 1, storage 4 gets 5
                // and storage 5 gets 1 again. They are never zero, so every storage also has
                // something to offer.
                stock.AddAmount(kinds.Logs(), 1 + s % 5);
                stock.AddAmount(kinds.Food(), 1 + s % 7);
                town.AddStorageLocation(&entity);
            }
            for (int32_t c = 0; c < citizenCount; ++c)
            {
                entities.emplace_back(new ComponentEntity(&kinds.citizenKind));
                CharacterComponent* character = entities.back()->GetComponent<CharacterComponent>();
                // Each push adds a chain of a single action. The large town thus has 800 * 4 =
                // 3,200 chains to look through, the small one 1,600.
                for (int32_t chain = 0; chain < ChainsPerTask; ++chain)
                    character->actions.Push(new BenchWaitAction());
                // The citizen component is made on its own, without an entity, and tied to its
                // character by hand. The character belongs to the entity above, so that entity
                // must outlive the citizen.
                citizens.emplace_back(new CitizenComponent());
                citizens.back()->Character = character;
                town.AddCitizen(citizens.back().get());
            }
        }

        ~Town()
        {
            // The town shuts down while everything it points at is still alive. The citizens go
            // next, because they point at characters owned by the entities; those are declared
            // first and so destroyed last.
            town.Shutdown();
            citizens.clear();
        }

        // Searches from tiles of one fixed sequence; the drop-point queries they made.
        int64_t Searches(bool food, const Kinds& kinds)
        {
            // The generator is seeded anew at each call, so every round and both towns search from
            // the same 50 tiles. It is also published through RunningGame, so that draws made
            // there repeat as well, and withdrawn before this local object ends.
            System::Random random(DrawSeed);
            RunningGame::SetRandom(&random);
            // The counter is static and shared by both towns, so only the difference over this
            // call belongs to these searches.
            const int64_t before = StorageLocationComponent::GetDropPointQueries();
            uint64_t found = 0;
            for (int32_t i = 0; i < SearchesPerRound; ++i)
            {
                const int32_t from = static_cast<int32_t>(random.Rand(MapSize * MapSize));
                Math::Vector3 position;
                ComponentDescription* good = nullptr;
                const ComponentEntity* result =
                    food ? town.FindNearestFood(from, nullptr, good, position)
                         : town.FindNearestStorage(from, kinds.Logs(), 5, true, nullptr, position);
                // The position and the good are filled only because the calls ask for them.
                // Counting the hits gives the searches a result that is used, so they cannot be
                // dropped as dead code.
                found += result != nullptr ? 1 : 0;
            }
            RunningGame::SetRandom(nullptr);
            Bench::Consume(found);
            return StorageLocationComponent::GetDropPointQueries() - before;
        }

        void Aborts()
        {
            // The first entity is a storage, since storages are added before citizens. No queued
            // action names it, so each call goes through the tasks and removes nothing, and the
            // next round finds the same work.
            for (int32_t i = 0; i < AbortsPerRound; ++i)
                town.AbortTasksReferencing(entities.front().get());
            Bench::Consume(static_cast<uint64_t>(citizens.front()->GetCharacter()->actions.GetTop()));
        }

        std::vector<std::unique_ptr<ComponentEntity>> entities;
        std::vector<std::unique_ptr<CitizenComponent>> citizens;
        TownManager town;
    };
}

int RunBenchmark(int, char**)
{
    printf("Town search benchmark: storage and food searches over %d and %d storage locations on a %d-tile map, "
           "task aborts over %d and %d citizens; %d-bit build\n",
           LargeStorages, SmallStorages, MapSize, LargeCitizens, SmallCitizens, static_cast<int>(sizeof(void*) * 8));
    // The ground and the map are declared outside the inner block, so they outlive the towns that
    // stand on them.
    Terrain ground;
    RunningGame::SetTerrain(&ground);
    TileMap map;
    map.Init(MapSize);
    RunningGame::SetTileMap(&map);
    {
        // Both towns' entities are built from these descriptions, so the kinds are declared first
        // and destroyed after the towns.
        Kinds kinds;
        Town large(kinds, LargeStorages, LargeCitizens);
        Town small(kinds, SmallStorages, SmallCitizens);

        // The queries are counted apart from the timed rounds. The same seed gives the same
        // searches there, so the figures hold for them too. Each call takes its own difference, so
        // the order in which printf's arguments are evaluated does not matter.
        for (bool food : {false, true})
        {
            const char* name = food ? "FindNearestFood" : "FindNearestStorage";
            printf("%s: %.2f drop-point queries per search over %d storages, %.2f over %d\n", name,
                   static_cast<double>(large.Searches(food, kinds)) / SearchesPerRound, LargeStorages,
                   static_cast<double>(small.Searches(food, kinds)) / SearchesPerRound, SmallStorages);
        }
        // The lambdas drop the count that Searches returns: the harness takes a returned number as
        // a round's seconds, so passing it on would replace the measured time.
        Bench::Comparison("TownManager::FindNearestStorage over 400 storage locations (goal: ratio >= 0.45)",
                          Bench::Unit::MicrosecondsPer(SearchesPerRound))
            .Engine([&] { large.Searches(false, kinds); })
            .Reference("over 200 storage locations", [&] { small.Searches(false, kinds); })
            .Run(Rounds);
        Bench::Comparison("TownManager::FindNearestFood over 400 storage locations (goal: ratio >= 0.45)",
                          Bench::Unit::MicrosecondsPer(SearchesPerRound))
            .Engine([&] { large.Searches(true, kinds); })
            .Reference("over 200 storage locations", [&] { small.Searches(true, kinds); })
            .Run(Rounds);
        // A round is 50 calls, or 50 * 3,200 = 160,000 chains in the large town against 80,000 in
        // the small one.
        Bench::Comparison("TownManager::AbortTasksReferencing over 800 citizens (goal: ratio >= 0.45)",
                          Bench::Unit::MicrosecondsPer(AbortsPerRound))
            .Engine([&] { large.Aborts(); })
            .Reference("over 400 citizens", [&] { small.Aborts(); })
            .Run(Rounds);
    }
    // Cleared once the towns are gone and before the map and the ground end with the function, so
    // no global pointer is left to a destroyed object.
    RunningGame::SetTileMap(nullptr);
    RunningGame::SetTerrain(nullptr);
    return 0;
}
