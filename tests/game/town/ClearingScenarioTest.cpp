// The shipped house on the data the build made, in the town of the start families: placed over two trees it waits
// while laborers fell them, each taking the tree nearest to it first, then takes its ground and gathers its
// materials; finished and set alight it draws bucket carriers from the shore until the fire is out and the house a
// ruin. Every wooden kind burns with the shipped flames and the fire's roar.
#include "game/town/TownScenario.h"
#include "X64Only.h"

#include "application/GameLoop.h"
#include "citizen/CitizenComponent.h"
#include "economy/BuildComponent.h"
#include "economy/ClearArea.h"
#include "economy/ClearAreaComponent.h"
#include "economy/ConstructionWorks.h"
#include "economy/DestroyComponent.h"
#include "economy/FireWork.h"
#include "economy/TownManager.h"
#include "economy/WorkComponent.h"
#include "economy/WorkManager.h"
#include "entity/AmbientEmitterComponent.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/ParticleComponent.h"
#include "entity/StateMachineComponent.h"
#include "interface/tools/ToolController.h"
#include "world/disasters/FireComponent.h"
#include "world/pathing/PathThread.h"
#include "world/tilemap/TileMap.h"

#include "audio/SoundEffect.h"
#include "graphics/Particle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace
{
    constexpr const wchar_t* ClearedHousePath = L"Game/Building/House.rsc";
    constexpr const wchar_t* ClearedTreePath = L"Game/Nature/Broadleaf.rsc";
    // Game time the clearing and the first deliveries may take: 15,000 sub-steps.
    constexpr float ClearedHouseSeconds = 250.0f;
    // The fire's burn time, set short of the shipped month, and the game time it may take: 15,000 sub-steps.
    constexpr float BurningHouseBurnSeconds = 150.0f;
    constexpr float BurningHouseSeconds = 250.0f;

    int32_t ClearingDistanceSquared(int32_t a, int32_t b, int32_t size)
    {
        const int32_t dx = a % size - b % size;
        const int32_t dy = a / size - b / size;
        return dx * dx + dy * dy;
    }

    StateMachine& ClearedMachineOf(ComponentEntity* entity)
    {
        return entity->GetComponent<StateMachineComponent>()->machine;
    }
}

TEST_F(TownScenario, AHouseOverTwoTreesWaitsWhileTheyFallNearestFirstThenGathers)
{
    X64_ONLY(X64Only::SameGame);
    GameLoop* game = StartTown();
    ASSERT_NE(nullptr, game);
    TileMap& map = *game->tileMap;
    const int32_t size = map.GetSize();
    int32_t x = -1;
    int32_t y = -1;
    ASSERT_TRUE(FindOpenGround(2, 2, x, y));
    const Object::ExternalPtr<ComponentDescription> tree = Kind(ClearedTreePath);
    ASSERT_FALSE(tree.IsNull());
    ComponentEntity* trees[2] = {PlaceNaturalResource(tree.Get(), x + size * y, 1.0f),
                                 PlaceNaturalResource(tree.Get(), x + 1 + size * (y + 1), 1.0f)};
    ASSERT_NE(nullptr, trees[0]);
    ASSERT_NE(nullptr, trees[1]);
    ASSERT_FALSE(Kind(ClearedHousePath).IsNull());
    ComponentEntity* house = PlaceBuilding(Kind(ClearedHousePath).Get(), x, y);
    ASSERT_NE(nullptr, house);
    ASSERT_EQ(ClearAreaComponent::StateClearing, ClearedMachineOf(house).GetState());
    EXPECT_EQ(2, house->GetComponent<ClearAreaComponent>()->occupiedAtStart);
    const ClearArea* clearing = Object::InternalPtr<ClearArea>::Cast(house->GetComponent<WorkComponent>()->GetWork());
    ASSERT_NE(nullptr, clearing);

    // Step by step until a laborer takes the clearing: the tree it is given is the one nearer to it.
    game->toolController->speed = 1;
    int32_t steps = 0;
    for (; clearing->resourceWorkers.GetCount() == 0 && steps < SubStepsPerUpdate * 120; ++steps)
    {
        game->tileMap->GetPathThread()->WaitForIdle();
        game->Update(System::Time(SubStep));
    }
    game->toolController->speed = SubStepsPerUpdate;
    ASSERT_GT(clearing->resourceWorkers.GetCount(), 0);
    const ClearArea::ResourceWorker first = clearing->resourceWorkers[0];
    const int32_t from = first.citizen->GetTile();
    const ComponentEntity* other = first.resource == trees[0] ? trees[1] : trees[0];
    const int32_t takenDistance = ClearingDistanceSquared(from, GetEntityTile(first.resource), size);
    const int32_t otherDistance = ClearingDistanceSquared(from, GetEntityTile(other), size);
    EXPECT_LE(takenDistance, otherDistance);

    // The house waits in clearing while a tree stands (on its tile), then gathers its materials.
    const int32_t tiles[2] = {x + size * y, x + 1 + size * (y + 1)};
    const auto standing = [&]() {
        return map.GetOccupant(tiles[0]) == trees[0] || map.GetOccupant(tiles[1]) == trees[1];
    };
    int32_t seconds = 0;
    const auto inClearing = [&]() { return ClearedMachineOf(house).GetState() == ClearAreaComponent::StateClearing; };
    for (; inClearing() && seconds < ClearedHouseSeconds; ++seconds)
    {
        Run(1.0f);
        if (standing())
        {
            ASSERT_EQ(ClearAreaComponent::StateClearing, ClearedMachineOf(house).GetState()) << seconds;
        }
    }
    EXPECT_FALSE(standing());
    ASSERT_EQ(BuildComponent::StatePlanned, ClearedMachineOf(house).GetState());
    EXPECT_EQ(house, map.GetOccupant(x + size * y)) << "the cleared ground is the site's";
    // The gathering Work is looked up each time: once everything is delivered the building moves on and the
    // Work is replaced.
    const auto gathering = [&]() {
        return Object::InternalPtr<GatherRawMaterials>::Cast(house->GetComponent<WorkComponent>()->GetWork());
    };
    ASSERT_NE(nullptr, gathering());
    const auto delivered = [&]() {
        const GatherRawMaterials* work = gathering();
        return work == nullptr ? 0 : work->delivered[0] + work->delivered[1];
    };
    for (; seconds < ClearedHouseSeconds && gathering() != nullptr && delivered() == 0; seconds += 5)
        Run(5.0f);
    if (gathering() != nullptr)
        EXPECT_GT(delivered(), 0);
    else
        EXPECT_NE(BuildComponent::StatePlanned, ClearedMachineOf(house).GetState());
}

TEST_F(TownScenario, ABurningHouseDrawsBucketCarriersFromTheShoreAndEndsARuin)
{
    X64_ONLY(X64Only::SameGame);
    GameLoop* game = StartTown();
    ASSERT_NE(nullptr, game);
    ASSERT_GT(game->townManager->GetShoreTileCount(), 0);
    int32_t x = -1;
    int32_t y = -1;
    ASSERT_TRUE(FindOpenGround(2, 2, x, y));
    // Finished, as the start's buildings are placed: at no cost.
    ASSERT_FALSE(Kind(ClearedHousePath).IsNull());
    game->ruleFlags |= GameLoop::RuleZeroCost;
    ComponentEntity* house = PlaceBuilding(Kind(ClearedHousePath).Get(), x, y);
    game->ruleFlags &= ~static_cast<uint32_t>(GameLoop::RuleZeroCost);
    ASSERT_NE(nullptr, house);
    ASSERT_EQ(BuildComponent::StateOperating, ClearedMachineOf(house).GetState());
    FireComponent* fire = house->GetComponent<FireComponent>();
    ASSERT_NE(nullptr, fire);

    fire->Ignite();
    ASSERT_TRUE(fire->IsBurning());
    fire->burnRemaining = System::Time(BurningHouseBurnSeconds);
    const FireWork* fighting = Object::InternalPtr<FireWork>::Cast(house->GetComponent<WorkComponent>()->GetWork());
    ASSERT_NE(nullptr, fighting);
    const int32_t id = fighting->id;
    EXPECT_TRUE(game->workManager->GetCategory(WorkManager::FireCategory).Find(id).IsValid());

    int32_t mostCarriers = 0;
    for (int32_t seconds = 0; fire->IsBurning() && seconds < BurningHouseSeconds; ++seconds)
    {
        Run(1.0f);
        if (const FireWork* still = Object::InternalPtr<FireWork>::Cast(game->workManager->GetWork(id)))
            mostCarriers = std::max(mostCarriers, still->workers.GetCount());
    }
    EXPECT_FALSE(fire->IsBurning());
    EXPECT_GE(mostCarriers, 2);
    // Buckets were thrown: the fire went out before its time.
    EXPECT_GT(fire->fightCount, 0);
    EXPECT_EQ(nullptr, game->workManager->GetWork(id));
    const DestroyComponent* lifeCycle = house->GetComponent<DestroyComponent>();
    ASSERT_NE(nullptr, lifeCycle);
    EXPECT_TRUE(lifeCycle->IsRuin());
}

// The homes and a workplace, a town building and the yard, placed finished and set alight, show the shipped flames
// on their fire's emitter and play the fire's roar on its sound slot (not a home's hearth), while the home's hearth
// and chimney stay for its family.
TEST_F(TownScenario, TheShippedWoodenBuildingsBurnWithFlamesAndTheFiresRoar)
{
    GameLoop* game = StartTown();
    ASSERT_NE(nullptr, game);
    const Object::ExternalPtr<Graphics::Particle> flames(System::Filename(L"Particles/Fire.rsc"));
    const Object::ExternalPtr<Audio::SoundEffect> roar(System::Filename(L"Audio/Ambient/Fire.rsc"));
    ASSERT_FALSE(flames.IsNull() || roar.IsNull());
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(FindOpenGround(2, 2, x, y));
    for (const wchar_t* path : {L"Game/Building/House.rsc", L"Game/Building/Longhouse.rsc", L"Game/Building/Toolmaker.rsc",
                                L"Game/Building/School.rsc", L"Game/Building/StorageYard.rsc"})
    {
        SCOPED_TRACE(std::wstring(path).c_str());
        ComponentEntity* building = PlaceFinished(path, x, y);
        ASSERT_NE(nullptr, building);
        FireComponent* fire = building->GetComponent<FireComponent>();
        ASSERT_NE(nullptr, fire);
        const FireDescription* values = fire->GetFireDescription();
        ASSERT_NE(nullptr, values);
        const ParticleComponent* particles = building->GetComponent<ParticleComponent>();
        const AmbientEmitterComponent* sounds = building->GetComponent<AmbientEmitterComponent>();
        ASSERT_NE(nullptr, particles);
        ASSERT_NE(nullptr, sounds);
        ASSERT_LT(values->particleEmitter, particles->GetEmitterCount());
        EXPECT_EQ(flames.Get(), particles->GetParticleDescription()->emitters[values->particleEmitter].particle.Get());
        const AmbientEmitterDescription* slots =
            building->componentDescription->GetDescription<AmbientEmitterDescription>();
        ASSERT_NE(nullptr, slots);
        EXPECT_EQ(roar.Get(), slots->GetSound(values->soundSlot).Get());
        EXPECT_FALSE(particles->IsEmitterActive(values->particleEmitter));

        fire->Ignite();
        ASSERT_TRUE(fire->IsBurning());
        EXPECT_TRUE(particles->IsEmitterActive(values->particleEmitter));
        EXPECT_TRUE(sounds->IsPlaying(values->soundSlot));
        EXPECT_NE(nullptr, building->GetComponent<WorkComponent>()->GetWork()) << "the fire's bucket carriers";
        EXPECT_TRUE(game->tileMap->HasFire());
        fire->burnRemaining = System::Time(1.0f / 60.0f);
        Run(1.0f);
        EXPECT_FALSE(fire->IsBurning());
        EXPECT_TRUE(building->GetComponent<DestroyComponent>()->IsRuin());
        EXPECT_FALSE(sounds->IsPlaying(values->soundSlot));
        EXPECT_FALSE(game->tileMap->HasFire());
    }
}
