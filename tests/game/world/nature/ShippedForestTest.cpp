// A month of the shipped trees in a running game on the data the build made: they grow, seed on free flat ground,
// settle their shown size, come back whole from a save made midway, and leave the tile map clear of resources once
// they are taken away.
#include "game/application/ShippedDataGameLoop.h"
#include "plugin/RecordingPlugin.h"

#include "application/Calendar.h"
#include "application/GameLoop.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "entity/RunningGame.h"
#include "interface/tools/ToolController.h"
#include "world/nature/GrowthComponent.h"
#include "world/nature/NaturalResourceComponent.h"
#include "world/terrain/TerrainGenerator.h"
#include "world/tilemap/TileMap.h"

#include "engine/Engine.h"
#include "engine/MainLoop.h"
#include "graphics/MeshInstance.h"
#include "io/MemoryStream.h"
#include "object/ExternalFactory.h"
#include "object/ExternalList.h"
#include "save/SavedState.h"
#include "system/Random.h"
#include "system/Time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace
{
    constexpr int32_t ForestTrees = 300;
    constexpr int32_t ForestSpeed = 10;
    // One game month at speed 10: 1,800 updates of 10 sub-steps.
    constexpr int32_t ForestUpdates = 1800;
    const System::Time ForestStep(1.0f / 60.0f);
    // The calendar's spring: the start of the fourth month.
    constexpr float ForestSpring = 3.0f * 300.0f;

    // What a plant keeps across a save, by its tile.
    struct PlantState
    {
        const ComponentDescription* kind;
        float amount;
        int64_t timer;
        float scale;
        float death;
        bool operator==(const PlantState&) const = default;
    };

    struct ShippedForest : ShippedDataGameLoop
    {
        // Every live plant of the kinds by its tile.
        std::map<int32_t, PlantState> Plants(GameLoop& game) const
        {
            std::map<int32_t, PlantState> plants;
            const int32_t size = game.tileMap->GetSize();
            for (int32_t i = 0; i < game.entityManager->GetEntityCount(); ++i)
            {
                const ComponentEntity* entity = game.entityManager->GetEntity(i);
                const GrowthComponent* growth = entity->GetComponent<GrowthComponent>();
                if (entity->IsRemoved() || growth == nullptr || growth->resource == nullptr)
                    continue;
                const MapComponent& at = *entity->GetComponent<MapComponent>();
                plants[at.x + size * at.y] = PlantState{entity->componentDescription.Get(), growth->resource->amount,
                                                        growth->spreadTimer.AsTicks(), growth->displayedScale,
                                                        growth->deathAmount};
            }
            return plants;
        }

        // Per-frame updates until every shown scale has settled (at most the frames given).
        static void Settle(GameLoop& game, int32_t frames)
        {
            for (int32_t frame = 0; frame < frames; ++frame)
            {
                game.entityManager->UpdateFrame();
                if (game.entityManager->GetFrameSetSize() == 0)
                    return;
            }
        }
    };
}

TEST_F(ShippedForest, AMonthOfShippedTreesGrowsSeedsAndComesBackFromASave)
{
    Object::ExternalPtr<TerrainGenerator> generator;
    int32_t sizeIndex = -1;
    FindShippedTerrain(128, generator, sizeIndex);
    ASSERT_FALSE(generator.IsNull());
    ASSERT_GE(sizeIndex, 0);

    // The kinds under a load bit of the test's own, which no game's end cleans, so that the restored game finds the
    // same resources.
    Object::ExternalFactory* cache = Object::ExternalFactory::Get();
    const TestLoadBit testLoadBit;
    const Object::ExternalPtr<ComponentDescription> broadleaf(System::Filename(L"Game/Nature/Broadleaf.rsc"));
    const Object::ExternalPtr<ComponentDescription> conifer(System::Filename(L"Game/Nature/Conifer.rsc"));
    const Object::ExternalPtr<ComponentDescription> bush(System::Filename(L"Game/Nature/Bush.rsc"));
    cache->SetLoadBit(0);
    GameLoop* game = &Run(new GameLoop(nullptr, -1, System::String(L"Woodford"), 79, sizeIndex, true, nullptr,
                                       generator.Get()));
    ASSERT_FALSE(broadleaf.IsNull());
    ASSERT_FALSE(conifer.IsNull());
    ASSERT_FALSE(bush.IsNull());
    *game->calendar = Calendar();
    game->calendar->Advance(System::Time(ForestSpring));
    game->toolController->speed = ForestSpeed;

    // 300 trees on free flat tiles of a 40 x 40 stand in the middle, with random growth and spread timers near
    // their interval.
    TileMap& map = *game->tileMap;
    const int32_t size = map.GetSize();
    const int32_t low = size / 2 - 20;
    const int32_t high = size / 2 + 20;
    System::Random picks(7901u);
    int32_t planted = 0;
    for (int32_t attempt = 0; attempt < 20000 && planted < ForestTrees; ++attempt)
    {
        const int32_t x = low + static_cast<int32_t>(picks.Rand(static_cast<uint32_t>(high - low)));
        const int32_t y = low + static_cast<int32_t>(picks.Rand(static_cast<uint32_t>(high - low)));
        const int32_t tile = x + size * y;
        if (map.GetTileType(tile) != TileMap::FlatGround || map.GetOccupant(tile) != nullptr ||
            map.GetBlocking(tile) != nullptr)
            continue;
        ComponentDescription* kind = (planted % 2 == 0 ? broadleaf : conifer).Get();
        ComponentEntity* tree = new ComponentEntity(kind);
        tree->GetComponent<NaturalResourceComponent>()->PlaceOnTile(tile);
        GrowthComponent& growth = *tree->GetComponent<GrowthComponent>();
        growth.SetGrowth(picks.RandFloat());
        const float interval = static_cast<float>(growth.GetGrowthDescription()->spreadInterval) * 300.0f;
        growth.spreadTimer = System::Time(interval * (0.95f + 0.05f * picks.RandFloat()));
        game->entityManager->AddEntity(tree, kind->updateGroup);
        ++planted;
    }
    ASSERT_EQ(ForestTrees, planted);
    const std::map<int32_t, PlantState> start = Plants(*game);
    ASSERT_EQ(static_cast<size_t>(ForestTrees), start.size());
    EXPECT_FALSE(map.IsRectClearOfResources(low, low, high - low, high - low, nullptr));
    EXPECT_FALSE(map.IsRectClearOfResources(low, low, high - low, high - low, broadleaf.Get()));
    EXPECT_TRUE(map.IsRectClearOfResources(low, low, high - low, high - low, bush.Get()));

    for (int32_t update = 0; update < ForestUpdates / 2; ++update)
        ASSERT_TRUE(game->Update(ForestStep));

    // Midway: settled scales, then saved and restored into a fresh loop, which shows the same plants and ground.
    Settle(*game, 2000);
    const std::map<int32_t, PlantState> midway = Plants(*game);
    std::vector<uint8_t> fertility;
    for (int32_t tile = 0; tile < map.GetTileCount(); ++tile)
        fertility.push_back(map.GetFertility(tile));
    game = &SaveAndRestore();
    ASSERT_FALSE(game->HasRestoreFailed());
    EXPECT_TRUE(midway == Plants(*game));
    TileMap& restoredMap = *game->tileMap;
    for (int32_t tile = 0; tile < restoredMap.GetTileCount(); ++tile)
        ASSERT_EQ(fertility[tile], restoredMap.GetFertility(tile)) << tile;
    game->toolController->speed = ForestSpeed;

    for (int32_t update = ForestUpdates / 2; update < ForestUpdates; ++update)
        ASSERT_TRUE(game->Update(ForestStep));

    // Amounts rose on the trees still standing; new plants stand only on free flat ground and start small.
    const std::map<int32_t, PlantState> end = Plants(*game);
    int32_t grown = 0;
    int32_t seedlings = 0;
    for (const auto& [tile, plant] : end)
    {
        auto before = start.find(tile);
        if (before != start.end() && before->second.kind == plant.kind && plant.amount > before->second.amount)
        {
            ++grown;
            continue;
        }
        // A plant that came up during the month (perhaps where a tree died).
        ++seedlings;
        EXPECT_TRUE(plant.kind == broadleaf.Get() || plant.kind == conifer.Get() || plant.kind == bush.Get());
        EXPECT_EQ(TileMap::FlatGround, restoredMap.GetTypeFromTerrain(tile)) << tile;
        EXPECT_EQ(nullptr, restoredMap.GetBlocking(tile)) << tile;
        EXPECT_LT(plant.amount, 0.15f) << tile;
    }
    EXPECT_GT(grown, ForestTrees * 3 / 4);
    EXPECT_GT(seedlings, 0);

    // Without further ticks every shown scale settles on its target.
    Settle(*game, 2000);
    EXPECT_EQ(0, game->entityManager->GetFrameSetSize());
    for (const auto& [tile, plant] : Plants(*game))
    {
        const ComponentEntity* entity = restoredMap.GetOccupant(tile);
        ASSERT_NE(nullptr, entity);
        const float minScale = entity->GetComponent<GrowthComponent>()->GetGrowthDescription()->minScale;
        EXPECT_EQ(std::max(minScale, std::min(plant.amount, 1.0f)), plant.scale) << tile;
    }

    // Taken away, the stand leaves the rectangle clear of resources.
    EXPECT_FALSE(restoredMap.IsRectClearOfResources(low - 4, low - 4, high - low + 8, high - low + 8, nullptr));
    for (int32_t i = 0; i < game->entityManager->GetEntityCount(); ++i)
    {
        ComponentEntity* entity = game->entityManager->GetEntity(i);
        if (!entity->IsRemoved() && entity->GetComponent<NaturalResourceComponent>() != nullptr)
            game->entityManager->DestroyEntity(entity);
    }
    EXPECT_TRUE(restoredMap.IsRectClearOfResources(low - 4, low - 4, high - low + 8, high - low + 8, nullptr));
}
