// A month of the shipped deer in a running game on the data the build made: the population the map generator will
// add makes a herd in every region, the animals stay on the map, walk, age by the month, and come back whole from a
// save made midway.
#include "game/application/ShippedDataGameLoop.h"
#include "X64Only.h"

#include "application/Calendar.h"
#include "application/GameLoop.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/ModelComponent.h"
#include "interface/tools/ToolController.h"
#include "world/animals/AnimalComponent.h"
#include "world/animals/HerdComponent.h"
#include "world/animals/PopulationComponent.h"
#include "world/animals/WildAnimalComponent.h"
#include "world/tilemap/TileMap.h"

#include "io/MemoryStream.h"
#include "save/SavedState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <vector>

namespace
{
    constexpr int32_t HerdSpeed = 10;
    // One game month at speed 10: 1,800 updates of 10 sub-steps.
    constexpr int32_t HerdUpdates = 1800;
    const System::Time HerdStep(1.0f / 60.0f);

    // What a deer keeps across a save, with where it stands.
    struct DeerState
    {
        float age;
        int32_t home;
        int64_t timer;
        int32_t rect[4];
        int32_t herdRegion;
        float x, y;
        bool operator==(const DeerState&) const = default;
    };

    struct ShippedAnimals : ShippedDataGameLoop
    {
        // Every live deer by its lifespan's bits (drawn at random, one per animal).
        static std::map<uint32_t, DeerState> Deer(GameLoop& game)
        {
            std::map<uint32_t, DeerState> deer;
            for (int32_t i = 0; i < game.entityManager->GetEntityCount(); ++i)
            {
                ComponentEntity* entity = game.entityManager->GetEntity(i);
                const AnimalComponent* animal = entity->GetComponent<AnimalComponent>();
                const WildAnimalComponent* wild = entity->GetComponent<WildAnimalComponent>();
                if (entity->IsRemoved() || animal == nullptr || wild == nullptr)
                    continue;
                uint32_t key = 0;
                std::memcpy(&key, &animal->lifespan, 4);
                const Math::Vector3 position = animal->GetPosition();
                const float* at = position.AsFloat3();
                deer[key] = DeerState{animal->age,
                                      animal->homeTile,
                                      animal->actionTimer.AsTicks(),
                                      {animal->roamX, animal->roamY, animal->roamWidth, animal->roamHeight},
                                      wild->herd != nullptr ? wild->herd->region : -1,
                                      at[0],
                                      at[1]};
            }
            return deer;
        }

        // The regions of the live herds.
        static std::multiset<int32_t> HerdRegions(GameLoop& game)
        {
            std::multiset<int32_t> regions;
            for (int32_t i = 0; i < game.entityManager->GetEntityCount(); ++i)
            {
                ComponentEntity* entity = game.entityManager->GetEntity(i);
                if (const HerdComponent* herd = entity->IsRemoved() ? nullptr : entity->GetComponent<HerdComponent>())
                    regions.insert(herd->region);
            }
            return regions;
        }
    };
}

TEST_F(ShippedAnimals, AMonthOfShippedDeerGrazesWalksAgesAndComesBackFromASave)
{
    X64_ONLY(X64Only::SameGame);
    Object::ExternalPtr<TerrainGenerator> generator;
    int32_t sizeIndex = -1;
    FindShippedTerrain(128, generator, sizeIndex);
    ASSERT_FALSE(generator.IsNull());
    ASSERT_GE(sizeIndex, 0);

    Object::ExternalFactory* cache = Object::ExternalFactory::Get();
    const TestLoadBit testLoadBit;
    const Object::ExternalPtr<ComponentDescription> deerPopulation(
        System::Filename(L"Game/Animals/DeerPopulation.rsc"));
    cache->SetLoadBit(0);
    GameLoop* game = &Run(new GameLoop(nullptr, -1, System::String(L"Harthold"), 4451, sizeIndex, true,
                                       nullptr, generator.Get()));
    ASSERT_FALSE(deerPopulation.IsNull());
    ASSERT_NE(nullptr, deerPopulation->GetDescription<PopulationDescription>());
    game->calendar->Advance(System::Time(3.0f * 300.0f));
    game->toolController->speed = HerdSpeed;

    // As the map generator adds it: one global entity of the kind.
    ComponentEntity* wilds = new ComponentEntity(deerPopulation.Get());
    game->entityManager->AddEntity(wilds, deerPopulation->updateGroup);
    const PopulationComponent& population = *wilds->GetComponent<PopulationComponent>();
    ASSERT_EQ(16, population.blocksPerSide);
    ASSERT_EQ(4, population.herdsPerSide);
    std::multiset<int32_t> everyRegion;
    for (int32_t region = 0; region < 16; ++region)
    {
        if (population.FindHabitat(region) != PopulationComponent::NoTile)
            everyRegion.insert(region);
    }
    ASSERT_GE(everyRegion.size(), 8u);
    const std::map<uint32_t, DeerState> start = Deer(*game);
    ASSERT_GT(start.size(), everyRegion.size() * 2);
    EXPECT_EQ(16u, HerdRegions(*game).size());

    for (int32_t update = 0; update < HerdUpdates / 2; ++update)
        ASSERT_TRUE(game->Update(HerdStep));

    // Midway: saved and restored into a fresh loop, which shows the same deer where they were.
    const std::map<uint32_t, DeerState> midway = Deer(*game);
    game = &SaveAndRestore();
    ASSERT_FALSE(game->HasRestoreFailed());
    EXPECT_TRUE(midway == Deer(*game));
    game->toolController->speed = HerdSpeed;

    for (int32_t update = HerdUpdates / 2; update < HerdUpdates; ++update)
        ASSERT_TRUE(game->Update(HerdStep));

    // Every region with habitat still has its herd; every deer stands on the map, each one there from the start a
    // month older.
    const std::map<uint32_t, DeerState> end = Deer(*game);
    const std::multiset<int32_t> regions = HerdRegions(*game);
    for (int32_t region : everyRegion)
        EXPECT_EQ(1u, regions.count(region)) << region;
    const TileMap& map = *game->tileMap;
    int32_t aged = 0;
    int32_t walked = 0;
    for (const auto& [key, deer] : end)
    {
        EXPECT_TRUE(map.IsPositionInside(Math::Vector3(deer.x, deer.y, 0.0f))) << deer.x << ", " << deer.y;
        auto before = start.find(key);
        if (before == start.end())
            continue;
        ++aged;
        EXPECT_NEAR(before->second.age + 1.0f / 12.0f, deer.age, 1e-3f);
        if (before->second.x != deer.x || before->second.y != deer.y)
            ++walked;
    }
    EXPECT_GT(aged, static_cast<int32_t>(start.size()) / 2);
    printf("%d deer at the start, %d at the end, %d aged a month, %d walked, %d regions with habitat\n",
           static_cast<int32_t>(start.size()), static_cast<int32_t>(end.size()), aged, walked,
           static_cast<int32_t>(everyRegion.size()));
    EXPECT_GT(walked, aged / 2);
}
