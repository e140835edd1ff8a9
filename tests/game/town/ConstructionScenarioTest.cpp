// The town raises a shipped house and lays a road on its own, on the data the build made: the house placed on open
// ground beside the start yard becomes a construction site, six laborers bring its logs and stone from the yard to its
// build points, two builders build it stage by stage until it operates, and a five-tile road planned over a tree is
// cleared of the tree and paved with the yard's stone. What the house and the road used leaves the yard and is
// counted as used, nothing more.
#include "game/town/TownScenario.h"

#include "application/GameLoop.h"
#include "application/Profession.h"
#include "citizen/CitizenComponent.h"
#include "economy/BuildComponent.h"
#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/TownManager.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "entity/StateMachineComponent.h"
#include "interface/tools/ToolDescriptions.h"
#include "world/nature/NaturalResourceComponent.h"
#include "world/terrain/TerrainOverlay.h"
#include "world/tilemap/TileMap.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    constexpr int32_t ScenarioLaborers = 6;
    constexpr int32_t ScenarioBuilders = 2;
    // The open ground the scenario takes: the 2 x 2 house with a free tile on every side (its build points lie at its
    // sides), a free row below it, then the road's row, the tree on its middle tile.
    constexpr int32_t ScenarioRoadLength = 5;
    constexpr int32_t ScenarioTreeAlongRoad = 2;
    constexpr int32_t ScenarioGroundWidth = ScenarioRoadLength;
    constexpr int32_t ScenarioGroundHeight = 6;
    constexpr int32_t ScenarioHouseOffset = 1;
    constexpr int32_t ScenarioRoadRow = 5;
    constexpr float ScenarioGrownTree = 1.0f;
    // Updates of a second of game time the town gets at most: 19,800 sub-steps.
    constexpr int32_t ScenarioMaxUpdates = 330;

    // The units of the goods of the mask outside the storage buildings: in piles and in the citizens' hands.
    int32_t LooseUnitsOf(const GameLoop& game, uint32_t mask)
    {
        int32_t units = 0;
        for (int32_t i = 0; i < game.entityManager->GetEntityCount(); ++i)
        {
            const ComponentEntity* entity = game.entityManager->GetEntity(i);
            if (entity->IsRemoved())
                continue;
            if (const RawMaterialComponent* pile = entity->GetComponent<RawMaterialComponent>();
                pile != nullptr && (StorageComponent::FlagsOf(entity->componentDescription.Get()) & mask) != 0)
                units += pile->amount;
            const CitizenComponent* citizen = entity->GetComponent<CitizenComponent>();
            const StorageComponent* hands = citizen != nullptr ? citizen->GetCarriedGoods() : nullptr;
            for (int32_t e = 0; hands != nullptr && e < hands->GetEntryCount(); ++e)
            {
                if ((StorageComponent::FlagsOf(hands->GetEntry(e).good.Get()) & mask) != 0)
                    units += hands->GetEntry(e).amount;
            }
        }
        return units;
    }

    // The required units of the site's materials of the mask.
    int32_t RequiredUnitsOf(const BuildComponent& site, uint32_t mask)
    {
        int32_t units = 0;
        for (int32_t k = 0; k < site.GetMaterialCount(); ++k)
        {
            if ((StorageComponent::FlagsOf(site.GetMaterial(k)) & mask) != 0)
                units += site.GetRequiredAmount(k);
        }
        return units;
    }
}

TEST_F(TownScenario, LaborersAndBuildersRaiseAHouseAndPaveARoadOverATreeWithTheYardsMaterials)
{
    GameLoop* game = StartTown();
    ASSERT_NE(nullptr, game);
    ASSERT_FALSE(game->professions.IsNull());
    const std::vector<CitizenComponent*> adults = Adults();
    ASSERT_GE(static_cast<int32_t>(adults.size()), ScenarioLaborers + ScenarioBuilders);
    for (int32_t i = 0; i < ScenarioLaborers + ScenarioBuilders; ++i)
        adults[i]->SetProfession(i < ScenarioLaborers ? game->professions->laborer.Get()
                                                      : game->professions->builder.Get(),
                                 nullptr);
    const Object::ExternalPtr<ComponentDescription> houseKind = Kind(L"Game/Building/House.rsc");
    const Object::ExternalPtr<ComponentDescription> roadKind = Kind(L"Game/Building/Road.rsc");
    const Object::ExternalPtr<ComponentDescription> treeKind = Kind(L"Game/Nature/Conifer.rsc");
    ASSERT_FALSE(houseKind.IsNull());
    ASSERT_FALSE(roadKind.IsNull());
    ASSERT_FALSE(treeKind.IsNull());
    const CreateRoadDescription* laying = roadKind->GetDescription<CreateRoadDescription>();
    ASSERT_NE(nullptr, laying);
    ASSERT_FALSE(laying->buildMaterial.IsNull());

    TileMap& map = *game->tileMap;
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(FindOpenGround(ScenarioGroundWidth, ScenarioGroundHeight, x, y));
    ASSERT_EQ(0u, game->ruleFlags & GameLoop::RuleZeroCost);
    ComponentEntity* house = PlaceBuilding(houseKind.Get(), x + ScenarioHouseOffset, y + ScenarioHouseOffset);
    BuildComponent* site = house->GetComponent<BuildComponent>();
    const ModelComponent* model = house->GetComponent<ModelComponent>();
    const StateMachine& machine = house->GetComponent<StateMachineComponent>()->machine;
    ASSERT_NE(nullptr, site);
    ASSERT_NE(nullptr, model);
    const uint32_t wood = RawMaterialDescription::FlagWood;
    const uint32_t stone = RawMaterialDescription::FlagStone;
    const int32_t houseWood = RequiredUnitsOf(*site, wood);
    const int32_t houseStone = RequiredUnitsOf(*site, stone);
    ASSERT_GT(houseWood, 0);
    ASSERT_GT(houseStone, 0);
    ASSERT_EQ(houseWood + houseStone, RequiredUnitsOf(*site, ~0u));

    std::vector<int32_t> road;
    for (int32_t i = 0; i < ScenarioRoadLength; ++i)
        road.push_back(x + i + map.GetSize() * (y + ScenarioRoadRow));
    const int32_t treeTile = road[ScenarioTreeAlongRoad];
    const ComponentEntity* tree = PlaceNaturalResource(treeKind.Get(), treeTile, ScenarioGrownTree);
    ASSERT_EQ(tree, map.GetOccupant(treeTile));
    // The live trees of the kind standing on the road's tile.
    auto treesOnTheRoad = [&]() {
        int32_t trees = 0;
        for (int32_t i = 0; i < game->entityManager->GetEntityCount(); ++i)
        {
            const ComponentEntity* entity = game->entityManager->GetEntity(i);
            const MapComponent* footprint = entity->GetComponent<MapComponent>();
            trees += !entity->IsRemoved() && entity->componentDescription.Get() == treeKind.Get() &&
                             footprint != nullptr && footprint->GetCenterTileIndex() == treeTile
                         ? 1
                         : 0;
        }
        return trees;
    };
    ASSERT_EQ(1, treesOnTheRoad());
    for (int32_t tile : road)
        map.PlanRoad(tile, TileMap::RoadSurface, TileMap::RoadSurface, laying->buildMaterial);

    // Enough of both in the yard for the house and the road (a unit of its material a tile), whatever the start
    // goods hold.
    const int32_t roadStone = ScenarioRoadLength;
    if (YardUnits(wood) < houseWood)
    {
        ASSERT_GT(AddGoods(wood, houseWood - YardUnits(wood)), 0);
    }
    if (YardUnits(stone) < houseStone + roadStone)
    {
        ASSERT_GT(AddGoods(stone, houseStone + roadStone - YardUnits(stone)), 0);
    }
    const int32_t yardWood = YardUnits(wood);
    const int32_t yardStone = YardUnits(stone);
    ASSERT_GE(yardWood, houseWood);
    ASSERT_GE(yardStone, houseStone + roadStone);
    const int32_t looseWood = LooseUnitsOf(*game, wood);
    const int32_t looseStone = LooseUnitsOf(*game, stone);
    const TownManager& town = *game->townManager;
    const int32_t usedWood = UnitsUsed(TownManager::ClassWood);
    const int32_t usedStone = UnitsUsed(TownManager::ClassStone);

    auto roadsLaid = [&]() {
        int32_t laid = 0;
        for (int32_t tile : road)
            laid += map.GetRoadType(tile) == TileMap::RoadSurface && map.GetTileType(tile) == TileMap::RoadSurface &&
                            map.GetRoadState(tile) != RoadTileBytes::PlannedState
                        ? 1
                        : 0;
        return laid;
    };
    // The meshes the house shows in their order, and what its stock held when it began to be built.
    std::vector<int32_t> shown{model->meshVariant};
    int32_t stockedWood = -1;
    int32_t stockedStone = -1;
    int32_t updates = 0;
    bool settled = false;
    for (; updates < ScenarioMaxUpdates && !settled; ++updates)
    {
        Run(SubStep * SubStepsPerUpdate);
        if (model->meshVariant != shown.back())
            shown.push_back(model->meshVariant);
        if (stockedWood < 0 && machine.GetState() == BuildComponent::StateBuilding)
        {
            const StorageComponent* stock = house->GetComponent<StorageComponent>();
            stockedWood = stockedStone = 0;
            for (int32_t e = 0; e < stock->GetEntryCount(); ++e)
            {
                const uint32_t flags = StorageComponent::FlagsOf(stock->GetEntry(e).good.Get());
                stockedWood += (flags & wood) != 0 ? stock->GetEntry(e).amount : 0;
                stockedStone += (flags & stone) != 0 ? stock->GetEntry(e).amount : 0;
            }
        }
        settled = machine.GetState() == BuildComponent::StateOperating && roadsLaid() == ScenarioRoadLength &&
                  LooseUnitsOf(*game, stone) == looseStone;
    }
    RecordProperty("updates", updates);

    // The site gathered exactly its materials, was built stage by stage and operates.
    EXPECT_EQ(houseWood, stockedWood);
    EXPECT_EQ(houseStone, stockedStone);
    EXPECT_EQ((std::vector<int32_t>{BuildComponent::NoMesh, 0, 1, 2}), shown);
    EXPECT_EQ(BuildComponent::StateOperating, machine.GetState());
    EXPECT_TRUE(site->IsFinished());
    EXPECT_EQ(0, town.GetConstructionCount());
    // The road covers its five tiles; the tree is gone.
    EXPECT_EQ(ScenarioRoadLength, roadsLaid());
    EXPECT_EQ(0, treesOnTheRoad());
    // The yard lost what the house and the road used, which the town counts as used; the stone left over from the
    // road's fetches came back, and the felled tree left no logs.
    EXPECT_EQ(usedWood + houseWood, UnitsUsed(TownManager::ClassWood));
    EXPECT_EQ(usedStone + houseStone + roadStone, UnitsUsed(TownManager::ClassStone));
    EXPECT_EQ(yardWood - houseWood, YardUnits(wood));
    EXPECT_EQ(yardStone - houseStone - roadStone, YardUnits(stone));
    EXPECT_EQ(looseWood, LooseUnitsOf(*game, wood));
    EXPECT_EQ(looseStone, LooseUnitsOf(*game, stone));
    // Nothing of the site's materials is still promised (the town's other errands may hold food).
    EXPECT_EQ(0, ReservedUnits(wood | stone));
}
