// A tornado in a new game on the data the build made, made from the environment's tornado template as the environment
// makes one: it logs event 30, fells the trees beside its start, goes on along its track across a save, and fades
// and removes itself at the track's end.
#include "game/application/ShippedDataGameLoop.h"
#include "X64Only.h"

#include "application/EventLog.h"
#include "application/GameLoop.h"
#include "application/GameOptions.h"
#include "entity/AmbientEmitterComponent.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/ParticleComponent.h"
#include "interface/tools/ToolController.h"
#include "world/disasters/TornadoComponent.h"
#include "world/environment/EnvironmentDescription.h"
#include "world/nature/NaturalResourceComponent.h"
#include "world/tilemap/TileMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
    const System::Time ShippedTornadoStep(1.0f / 60.0f);

    float ShippedX(const Math::Vector3& v) { return v.AsFloat3()[0]; }
    float ShippedY(const Math::Vector3& v) { return v.AsFloat3()[1]; }

    // The running game's one tornado, null when there is none.
    ComponentEntity* FindTornado(GameLoop& game)
    {
        for (int32_t i = 0; i < game.entityManager->GetEntityCount(); ++i)
        {
            ComponentEntity* entity = game.entityManager->GetEntity(i);
            if (!entity->IsRemoved() && entity->GetComponent<TornadoComponent>() != nullptr)
                return entity;
        }
        return nullptr;
    }

    struct ShippedTornado : ShippedDataGameLoop
    {
    };
}

TEST_F(ShippedTornado, TheDataTornadoWrecksItsWayGoesOnAcrossASaveAndRemovesItself)
{
    X64_ONLY(X64Only::SameGame);
    Object::ExternalPtr<TerrainGenerator> generator;
    int32_t sizeIndex = -1;
    FindShippedTerrain(128, generator, sizeIndex);
    ASSERT_FALSE(generator.IsNull());
    ASSERT_GE(sizeIndex, 0);

    GameOptions options;
    options.autoSlow = true;
    const TestLoadBit testLoadBit;
    Object::ExternalFactory::Get()->SetLoadBit(0);
    GameLoop* game = &Run(new GameLoop(nullptr, -1, System::String(L"Gustwick"), 5127, sizeIndex, true, nullptr,
                                       generator.Get()));
    ASSERT_NE(nullptr, game->eventLog);
    // The environment sends no tornado of its own meanwhile.
    game->ruleFlags |= GameLoop::RuleNoTornado;
    const Object::ExternalPtr<EnvironmentDescription> environment(System::Filename(L"Environment/Environment.rsc"));
    ASSERT_FALSE(environment.IsNull());
    ComponentDescription* kind = environment->tornadoTemplate.Get();
    ASSERT_NE(nullptr, kind);
    game->toolController->speed = 10;
    const int32_t logged = game->eventLog->GetEntryCount();

    ComponentEntity* tornado = new ComponentEntity(kind);
    game->entityManager->AddEntity(tornado, kind->updateGroup);
    ASSERT_EQ(logged + 1, game->eventLog->GetEntryCount());
    EXPECT_EQ(EventLog::EventTornado, game->eventLog->GetEntry(logged).type);
    EXPECT_EQ(1, game->toolController->speed);
    const ParticleComponent* funnel = tornado->GetComponent<ParticleComponent>();
    ASSERT_NE(nullptr, funnel);
    EXPECT_TRUE(funnel->IsShown());
    EXPECT_TRUE(tornado->GetComponent<AmbientEmitterComponent>()->IsPlaying(TornadoComponent::WindSlot));

    // Trees of the shipped kind on the tiles around the start: the first damage step fells them.
    const Object::ExternalPtr<ComponentDescription> treeKind(System::Filename(L"Game/Nature/Broadleaf.rsc"));
    ASSERT_FALSE(treeKind.IsNull());
    TileMap& map = *game->tileMap;
    const int32_t start = map.GetTileIndex(tornado->GetComponent<TornadoComponent>()->GetPosition());
    std::vector<ComponentEntity*> trees;
    for (int32_t dx : {-1, 1})
    {
        const int32_t x = map.GetTileX(start) + dx;
        const int32_t y = map.GetTileY(start);
        if (!map.IsInside(x, y))
            continue;
        ComponentEntity* tree = new ComponentEntity(treeKind.Get());
        tree->GetComponent<NaturalResourceComponent>()->PlaceOnTile(x + map.GetSize() * y);
        game->entityManager->AddEntity(tree, treeKind->updateGroup);
        trees.push_back(tree);
    }
    ASSERT_FALSE(trees.empty());
    ASSERT_TRUE(game->Update(ShippedTornadoStep));
    for (ComponentEntity* tree : trees)
        EXPECT_TRUE(tree->IsRemoved() || tree->GetComponent<NaturalResourceComponent>()->IsMarkedForRemoval());

    // Midway: save and restore into a fresh loop; the tornado goes on from where it was along the same track.
    game->toolController->speed = 10;
    for (int32_t update = 0; update < 20; ++update)
        ASSERT_TRUE(game->Update(ShippedTornadoStep));
    const TornadoComponent& before = *tornado->GetComponent<TornadoComponent>();
    const Math::Vector3 position = before.GetPosition();
    const int32_t index = before.GetTrack().GetCurrentIndex();
    const Math::Vector3 end = before.GetTrack().GetWaypoint(TornadoComponent::LastTrackPoint);
    game = &SaveAndRestore();
    ASSERT_FALSE(game->HasRestoreFailed());
    game->ruleFlags |= GameLoop::RuleNoTornado;
    tornado = FindTornado(*game);
    ASSERT_NE(nullptr, tornado);
    const TornadoComponent& after = *tornado->GetComponent<TornadoComponent>();
    EXPECT_EQ(ShippedX(position), ShippedX(after.GetPosition()));
    EXPECT_EQ(ShippedY(position), ShippedY(after.GetPosition()));
    EXPECT_EQ(index, after.GetTrack().GetCurrentIndex());
    EXPECT_EQ(ShippedX(end), ShippedX(after.GetTrack().GetWaypoint(TornadoComponent::LastTrackPoint)));
    EXPECT_EQ(logged + 1, game->eventLog->GetEntryCount());

    // Within 20,000 sub-steps it reaches the end, fades out and is gone.
    game->toolController->speed = 10;
    int32_t updates = 0;
    while (FindTornado(*game) != nullptr && updates < 1900)
    {
        ASSERT_TRUE(game->Update(ShippedTornadoStep));
        ++updates;
    }
    EXPECT_EQ(nullptr, FindTornado(*game)) << updates;
    EXPECT_GT(updates, 0);
    std::printf("the tornado ended %i updates after the load, its track %.1f tiles long\n", updates,
                static_cast<double>(std::hypot(ShippedX(end) - ShippedX(position), ShippedY(end) - ShippedY(position))));
}
