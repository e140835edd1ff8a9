// A citizen of the shipped kind walking across a new world of the shipped data, across a save.
#include "ShippedDataGameLoop.h"
#include "X64Only.h"

#include "citizen/CharacterComponent.h"
#include "citizen/CitizenComponent.h"
#include "citizen/MoveTo.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/ModelComponent.h"
#include "entity/PickingComponent.h"
#include "interface/tools/ToolController.h"
#include "save/SavedState.h"
#include "world/pathing/PathThread.h"
#include "world/tilemap/TileMap.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    constexpr const wchar_t* CitizenKindPath = L"Game/Citizen/Citizen.rsc";
    constexpr int32_t WalkingDistance = 60;
    constexpr int32_t IdleAnimation = 0;
    constexpr int32_t WalkAnimation = 1;

    float FlatDistance(const Math::Vector3& a, const Math::Vector3& b)
    {
        const Math::Vector3 d = a - b;
        return Math::Vector3(d.AsFloat3()[0], d.AsFloat3()[1], 0.0f).Length().AsFloat();
    }

    CharacterComponent* OnlyCitizen(const GameLoop& game, const ComponentDescription* kind)
    {
        CharacterComponent* found = nullptr;
        for (int32_t i = 0; i < game.entityManager->GetEntityCount(); ++i)
        {
            ComponentEntity* entity = game.entityManager->GetEntity(i);
            if (entity->componentDescription.Get() == kind)
            {
                EXPECT_EQ(nullptr, found);
                found = entity->GetComponent<CharacterComponent>();
            }
        }
        return found;
    }

    // One update of the game after the path thread has answered everything asked so far.
    void StepGame(GameLoop& game, const System::Time& step)
    {
        game.tileMap->GetPathThread()->WaitForIdle();
        EXPECT_TRUE(game.Update(step));
    }
}

// On a new 128-tile world a citizen sent 60 tiles away (its own choice held) walks its path, is saved halfway, and the
// restored walk goes on to arrive within 0.05 of the point, facing along its last leg; its picking mesh follows it.
TEST_F(ShippedDataGameLoop, ACitizenWalksSixtyTilesAcrossASaveAndArrivesFacingAlongItsLastLeg)
{
    X64_ONLY(X64Only::SameGame);
    Object::ExternalPtr<TerrainGenerator> generator;
    int32_t sizeIndex = -1;
    FindShippedTerrain(128, generator, sizeIndex);
    ASSERT_FALSE(generator.IsNull());
    ASSERT_GE(sizeIndex, 0);
    const TestLoadBit testLoadBit;
    const Object::ExternalPtr<ComponentDescription> kind{System::Filename(CitizenKindPath)};
    ASSERT_TRUE(kind.IsValid());

    GameLoop& game = Run(new GameLoop(nullptr, -1, System::String(L"Walkford"), 20261215, sizeIndex, false,
                                      nullptr, generator.Get()));
    TileMap& map = *game.tileMap;
    ASSERT_EQ(128, map.GetSize());

    // The first pair of land tiles 60 apart along a row that reach each other.
    int32_t from = -1;
    int32_t to = -1;
    for (int32_t y = 8; y < map.GetSize() - 8 && from < 0; ++y)
    {
        for (int32_t x = 8; x + WalkingDistance < map.GetSize() - 8 && from < 0; ++x)
        {
            const int32_t a = x + map.GetSize() * y;
            const int32_t b = a + WalkingDistance;
            if (map.IsWalkable(a) && map.IsWalkable(b) && map.IsReachable(TileMap::WalkableTypes, a, b))
            {
                from = a;
                to = b;
            }
        }
    }
    ASSERT_GE(from, 0);
    const Math::Vector3 target = map.GetTileGroundPosition(to, false, nullptr) + Math::Vector3(0.2f, -0.1f, 0.0f);

    ComponentEntity* citizen = new ComponentEntity(kind.Get());
    // A grown man, set up as the map generator sets up its citizens.
    citizen->GetComponent<CitizenComponent>()->Setup(map.GetTileGroundPosition(from, false, nullptr),
                                                     CitizenComponent::Male, false, 5.0f, false, nullptr, nullptr);
    game.entityManager->AddEntity(citizen, kind->updateGroup);
    HoldTheCitizensChoice(citizen);
    CharacterComponent* character = citizen->GetComponent<CharacterComponent>();
    ASSERT_NE(nullptr, character);
    ASSERT_TRUE(character->IsInIndex());
    ASSERT_NE(nullptr, character->characterDescription);
    character->actions.Push(
        new MoveTo(character, WalkAnimation, IdleAnimation, target, TileMap::WalkableTypes, TileMap::DefaultProfile));

    const System::Time step(1.0f / 30.0f);
    const Math::Vector3 start = character->GetPosition();
    int32_t updates = 0;
    while (updates < 2000 && FlatDistance(character->GetPosition(), start) < WalkingDistance / 2)
    {
        StepGame(game, step);
        ++updates;
    }
    ASSERT_LT(updates, 2000);
    ASSERT_FALSE(character->actions.IsEmpty());
    EXPECT_EQ(WalkAnimation, character->model->meshInstance.GetCurrentAnimationIndex());
    // The picking mesh stands where the model does.
    ASSERT_NE(nullptr, character->picking);
    ASSERT_TRUE(character->picking->IsRegistered());
    EXPECT_LT(FlatDistance(character->GetPosition(),
                           game.pickingScene->GetTransform(character->picking->pickingHandle, 0).Offset()),
              1e-3f);

    GameLoop& restored = SaveAndRestore();
    ASSERT_FALSE(restored.HasRestoreFailed());
    CharacterComponent* walker = OnlyCitizen(restored, kind.Get());
    ASSERT_NE(nullptr, walker);
    EXPECT_TRUE(walker->IsInIndex());
    ASSERT_FALSE(walker->actions.IsEmpty());
    const MoveTo* walk = dynamic_cast<const MoveTo*>(walker->actions.GetChain(walker->actions.GetTop()));
    ASSERT_NE(nullptr, walk);
    EXPECT_FALSE(walk->HasPendingRequest());

    Math::Vector3 arrived;
    while (updates < 4000 && !walker->actions.IsEmpty())
    {
        arrived = walker->GetPosition();
        StepGame(restored, step);
        ++updates;
    }
    ASSERT_TRUE(walker->actions.IsEmpty());
    EXPECT_LT(FlatDistance(arrived, target), MoveTo::ArrivalDistance);
    EXPECT_NEAR(walker->direction.Heading(), walker->heading, 1e-3f);
    for (int32_t i = 0; i < 60; ++i)
        StepGame(restored, step);
    EXPECT_NEAR(walker->heading, walker->model->yaw, 0.5f);
    EXPECT_EQ(IdleAnimation, walker->model->meshInstance.GetCurrentAnimationIndex());
}
