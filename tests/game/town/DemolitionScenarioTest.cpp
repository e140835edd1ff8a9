// The building life cycle on the data the build made: every shipped building carries its life cycle and a charred
// skin on its model; a storage yard holding logs beside the start's yard is removed, its logs carried over and the
// yard taken down by builders, half its materials lying on its footprint; a house made a ruin is rebuilt as a new
// site of the same building.
#include "game/town/TownScenario.h"
#include "X64Only.h"

#include "application/GameLoop.h"
#include "application/Profession.h"
#include "citizen/CitizenComponent.h"
#include "economy/BuildComponent.h"
#include "economy/ClearStorage.h"
#include "economy/DestroyComponent.h"
#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/TownManager.h"
#include "economy/WorkComponent.h"
#include "economy/WorkManager.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/DecalComponent.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "entity/ModelDescription.h"
#include "entity/RunningGame.h"
#include "entity/StateMachineComponent.h"
#include "graphics/GraphicsMesh.h"
#include "world/tilemap/TileMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    // Game time each stretch of the scenarios runs at most: 4,800 sub-steps.
    constexpr float LifeCycleStretchSeconds = 80.0f;
    constexpr int32_t LogsInTheNewYard = 20;

    Object::ExternalPtr<ComponentDescription> LifeCycleKind(const wchar_t* path)
    {
        return Object::ExternalPtr<ComponentDescription>(System::Filename(path));
    }

    int32_t LifeStateOf(ComponentEntity* entity)
    {
        return entity->GetComponent<StateMachineComponent>()->machine.GetState();
    }

    // Whether the rectangle lies on the map, every tile flat ground nobody holds.
    bool IsFreeFlatRect(const TileMap& map, int32_t x, int32_t y, int32_t w, int32_t h)
    {
        for (int32_t ty = y; ty < y + h; ++ty)
        {
            for (int32_t tx = x; tx < x + w; ++tx)
            {
                if (tx < 0 || ty < 0 || tx >= map.GetSize() || ty >= map.GetSize())
                    return false;
                const int32_t tile = ty * map.GetSize() + tx;
                if (map.GetTileType(tile) != TileMap::FlatGround || map.GetEntityAt(tile) != nullptr)
                    return false;
            }
        }
        return true;
    }

    struct LifeCycleTown : TownScenario
    {
        // A finished building of the kind on a free flat w x h rectangle as near the start's yard as there is,
        // placed at no cost as the start's buildings are; null (with a failure) when none is found.
        ComponentEntity* PlaceFinished(const wchar_t* path, int32_t w, int32_t h)
        {
            const Object::ExternalPtr<ComponentDescription> kind = LifeCycleKind(path);
            const MapComponent* yardPlace = Yard()->GetComponent<MapComponent>();
            const TileMap& map = *loop->tileMap;
            for (int32_t ring = 1; ring < 20; ++ring)
            {
                for (int32_t dy = -ring; dy <= ring; ++dy)
                {
                    for (int32_t dx = -ring; dx <= ring; ++dx)
                    {
                        const int32_t x = yardPlace->x + dx * 2;
                        const int32_t y = yardPlace->y + dy * 2;
                        if ((dx != -ring && dx != ring && dy != -ring && dy != ring) ||
                            !IsFreeFlatRect(map, x - 1, y - 1, w + 2, h + 2))
                            continue;
                        return PlaceAt(kind.Get(), x, y, w, h);
                    }
                }
            }
            ADD_FAILURE() << "no free flat ground for a building near the yard";
            return nullptr;
        }

        ComponentEntity* PlaceAt(ComponentDescription* kind, int32_t x, int32_t y, int32_t w, int32_t h)
        {
            const int32_t half = loop->tileMap->GetSize() / 2;
            ComponentEntity* entity = new ComponentEntity(kind);
            entity->GetComponent<MapComponent>()->SetRect(x, y, w, h, 0);
            const Math::Vector3 centre(static_cast<float>(x - half) + 0.5f * static_cast<float>(w),
                                       static_cast<float>(y - half) + 0.5f * static_cast<float>(h), 0.0f);
            entity->GetComponent<ModelComponent>()->SetTransform(
                loop->tileMap->GetGroundPosition(centre, false, nullptr), 0.0f);
            loop->ruleFlags |= GameLoop::RuleZeroCost;
            loop->entityManager->AddEntity(entity, kind->updateGroup);
            StateMachine& machine = entity->GetComponent<StateMachineComponent>()->machine;
            for (int32_t round = 0; round < 4 && machine.GetState() != DestroyComponent::StateOperating; ++round)
                machine.Process(System::Time(), true, true);
            loop->ruleFlags &= ~static_cast<uint32_t>(GameLoop::RuleZeroCost);
            EXPECT_EQ(DestroyComponent::StateOperating, machine.GetState());
            return entity;
        }

        // The first two adults turned builders.
        void MakeBuilders()
        {
            Profession* builder = loop->professions != nullptr ? loop->professions->builder.Get() : nullptr;
            ASSERT_NE(nullptr, builder);
            const std::vector<CitizenComponent*> adults = Adults();
            ASSERT_GE(adults.size(), 2u);
            for (size_t i = 0; i < 2; ++i)
                adults[i]->SetProfession(builder, nullptr);
        }

        // Whether the entity is still one of the world's (a removed entity is deleted by its manager soon after).
        bool StandsInWorld(const ComponentEntity* entity) const
        {
            for (int32_t i = 0; i < loop->entityManager->GetEntityCount(); ++i)
            {
                if (loop->entityManager->GetEntity(i) == entity)
                    return !entity->IsRemoved();
            }
            return false;
        }

        // The piles of the good lying on the rectangle, with their units.
        std::vector<int32_t> PilesOn(const ComponentDescription* good, int32_t x, int32_t y, int32_t w,
                                     int32_t h) const
        {
            std::vector<int32_t> piles;
            const TileMap& map = *loop->tileMap;
            for (int32_t ty = y; ty < y + h; ++ty)
            {
                for (int32_t tx = x; tx < x + w; ++tx)
                {
                    const ComponentEntity* lying = map.GetEntityAt(ty * map.GetSize() + tx);
                    const RawMaterialComponent* pile =
                        lying != nullptr ? lying->GetComponent<RawMaterialComponent>() : nullptr;
                    if (pile != nullptr && lying->componentDescription.Get() == good)
                        piles.push_back(pile->amount);
                }
            }
            return piles;
        }
    };
}

// Every shipped building runs the life cycle: a DestroyDescription naming its damaged material set, ruin decal
// variant and lowest damage stage, each of them within what its model and decal have.
TEST_F(LifeCycleTown, EveryShippedBuildingCarriesItsLifeCycleAndACharredSkin)
{
    ASSERT_NE(nullptr, StartTown());
    for (const wchar_t* path : {L"Game/Building/StorageYard.rsc", L"Game/Building/House.rsc", L"Game/Building/Longhouse.rsc",
                                L"Game/Building/TradePost.rsc"})
    {
        SCOPED_TRACE(std::wstring(path).c_str());
        const Object::ExternalPtr<ComponentDescription> kind = LifeCycleKind(path);
        ASSERT_FALSE(kind.IsNull());
        const DestroyDescription* life = kind->GetDescription<DestroyDescription>();
        ASSERT_NE(nullptr, life);
        EXPECT_EQ(nullptr, life->target.Get());
        EXPECT_EQ(1, life->damagedMaterialSet);
        const ModelDescription* look = kind->GetDescription<ModelDescription>();
        ASSERT_NE(nullptr, look);
        const int32_t meshes = look->modelSets[0].meshes.GetCount();
        EXPECT_GE(life->lowestDamageStage, 0);
        EXPECT_LT(life->lowestDamageStage, meshes - 1);
        for (int32_t m = 0; m < meshes; ++m)
        {
            const Graphics::GraphicsMesh* mesh = look->modelSets[0].meshes[m].Get();
            ASSERT_NE(nullptr, mesh) << m;
            EXPECT_GT(mesh->GetSkinCount(), life->damagedMaterialSet) << m;
        }
        if (const DecalDescription* ground = kind->GetDescription<DecalDescription>())
        {
            EXPECT_LT(life->ruinDecalVariant, ground->materials.GetCount());
        }
    }
    ComponentEntity* yard = Yard();
    ASSERT_NE(nullptr, yard);
    EXPECT_NE(nullptr, yard->GetComponent<DestroyComponent>());
    EXPECT_FALSE(yard->GetComponent<DestroyComponent>()->IsBeingRemoved());
}

// A second yard holding logs is removed: laborers carry the logs to the start's yard, builders take the yard down and
// half of its logs and stones lie as piles on its footprint.
TEST_F(LifeCycleTown, ARemovedYardsGoodsMoveToTheOtherYardAndItsBuildersLeaveHalfItsMaterials)
{
    X64_ONLY(X64Only::SameGame);
    ASSERT_NE(nullptr, StartTown());
    MakeBuilders();
    ComponentEntity* yard = PlaceFinished(L"Game/Building/StorageYard.rsc", 3, 3);
    ASSERT_NE(nullptr, yard);
    const Object::ExternalPtr<ComponentDescription> logs = Good(L"logs");
    const Object::ExternalPtr<ComponentDescription> stone = Good(L"stone");
    yard->GetComponent<StorageComponent>()->AddAmount(logs.Get(), LogsInTheNewYard);
    const int32_t logsBefore = YardUnits(RawMaterialDescription::FlagWood);
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;
    yard->GetComponent<MapComponent>()->GetRect(x, y, w, h);

    DestroyComponent* life = yard->GetComponent<DestroyComponent>();
    life->RequestRemoval();
    ASSERT_EQ(DestroyComponent::StateEmptying, LifeStateOf(yard));
    ASSERT_NE(nullptr, Object::InternalPtr<ClearStorage>::Cast(yard->GetComponent<WorkComponent>()->GetWork()));

    ASSERT_TRUE(RunUntil(LifeCycleStretchSeconds, [&] { return LifeStateOf(yard) == DestroyComponent::StateDismantling; }));
    // The last logs taken out are still on their way.
    EXPECT_TRUE(RunUntil(LifeCycleStretchSeconds,
                         [&] { return YardUnits(RawMaterialDescription::FlagWood) == logsBefore + LogsInTheNewYard; }));
    EXPECT_EQ(8, life->dismantleRequired);

    // The builders' first steps, then the rest set directly.
    ASSERT_TRUE(RunUntil(LifeCycleStretchSeconds, [&] { return life->dismantleDone >= 1; }));
    life->dismantleDone = life->dismantleRequired - 1;
    ASSERT_TRUE(RunUntil(LifeCycleStretchSeconds, [&] { return !StandsInWorld(yard); }));

    const BuildDescription* cost = LifeCycleKind(L"Game/Building/StorageYard.rsc")->GetDescription<BuildDescription>();
    ASSERT_NE(nullptr, cost);
    int32_t logsLying = 0;
    int32_t stonesLying = 0;
    for (int32_t amount : PilesOn(logs.Get(), x, y, w, h))
        logsLying += amount;
    for (int32_t amount : PilesOn(stone.Get(), x, y, w, h))
        stonesLying += amount;
    EXPECT_EQ(cost->materials[0].amount / 2, logsLying);
    EXPECT_EQ(cost->materials[1].amount / 2, stonesLying);
    EXPECT_EQ(0, ReservedUnits());
}

// A house made a ruin (its damage begun and its time ended at once) and rebuilt: dismantled, then a new site of the
// same building on the same footprint.
TEST_F(LifeCycleTown, ARuinedHouseRebuiltBecomesANewSiteOfTheSameBuilding)
{
    X64_ONLY(X64Only::SameGame);
    ASSERT_NE(nullptr, StartTown());
    MakeBuilders();
    ComponentEntity* house = PlaceFinished(L"Game/Building/House.rsc", 2, 2);
    ASSERT_NE(nullptr, house);
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;
    house->GetComponent<MapComponent>()->GetRect(x, y, w, h);
    DestroyComponent* life = house->GetComponent<DestroyComponent>();
    ASSERT_TRUE(life->BeginDamage(System::Time()));
    life->SetRuined();
    ASSERT_TRUE(life->IsRuin());
    EXPECT_GE(house->GetComponent<ModelComponent>()->meshVariant, 1);

    life->Rebuild();
    ASSERT_TRUE(RunUntil(LifeCycleStretchSeconds, [&] { return life->dismantleDone >= 1; }));
    EXPECT_EQ(DestroyComponent::StateDismantling, LifeStateOf(house));
    life->dismantleDone = life->dismantleRequired;
    ASSERT_TRUE(RunUntil(LifeCycleStretchSeconds, [&] { return !StandsInWorld(house); }));

    const ComponentDescription* kind = LifeCycleKind(L"Game/Building/House.rsc").Get();
    ComponentEntity* site = nullptr;
    for (int32_t i = 0; i < loop->entityManager->GetEntityCount(); ++i)
    {
        ComponentEntity* entity = loop->entityManager->GetEntity(i);
        if (!entity->IsRemoved() && entity->componentDescription.Get() == kind)
            site = entity;
    }
    ASSERT_NE(nullptr, site);
    const MapComponent* footprint = site->GetComponent<MapComponent>();
    EXPECT_EQ(x, footprint->x);
    EXPECT_EQ(y, footprint->y);
    const int32_t state = LifeStateOf(site);
    EXPECT_TRUE(state == DestroyComponent::StateClearing || state == DestroyComponent::StateGathering) << state;
    EXPECT_EQ(0, site->GetComponent<BuildComponent>()->stepsDone);
    EXPECT_FALSE(site->GetComponent<DestroyComponent>()->damaged);
}
