// The shipped cemetery and well on the data the build made, in the town of the start families: a cemetery placed
// finished with its gate lays out its plots beside the gate's aisle, and a citizen who dies is buried under a
// tombstone on one of them; a burning house beside a well draws its bucket carriers to the well. The game runs at
// speed 60, each step within about 20,000 sub-steps.
#include "game/town/TownScenario.h"

#include "application/GameLoop.h"
#include "citizen/CitizenComponent.h"
#include "economy/BuildComponent.h"
#include "economy/CemeteryComponent.h"
#include "economy/FireWork.h"
#include "economy/TombstoneComponent.h"
#include "economy/TownManager.h"
#include "economy/WorkComponent.h"
#include "economy/WorkManager.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/InteractComponent.h"
#include "entity/InteractDescription.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "entity/MultiObjectComponent.h"
#include "entity/StateMachineComponent.h"
#include "world/disasters/FireComponent.h"
#include "world/tilemap/TileMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
    constexpr const wchar_t* ShippedCemeteryPath = L"Game/Building/Cemetery.rsc";
    constexpr const wchar_t* ShippedGatePath = L"Game/Building/Cemetery.rsc:gate";
    constexpr const wchar_t* ShippedWellPath = L"Game/Building/Well.rsc";
    constexpr const wchar_t* ShippedWellHousePath = L"Game/Building/House.rsc";
    // The cemetery's placed size and its gate's column on the front border.
    constexpr int32_t CemeteryWidth = 8;
    constexpr int32_t CemeteryHeight = 6;
    constexpr int32_t GateColumn = 3;
    // Game time a step may take: 18,000 sub-steps.
    constexpr float TownServiceSeconds = 300.0f;
    // The fire's burn time, short of the shipped month.
    constexpr float WellFireBurnSeconds = 150.0f;
    // A carrier this near the well's use point is drawing water there.
    constexpr float AtTheWell = 1.5f;

    float ShippedFlatDistance(const Math::Vector3& a, const Math::Vector3& b)
    {
        const Math::Vector3 d = a - b;
        const float* p = d.AsFloat3();
        return std::sqrt(p[0] * p[0] + p[1] * p[1]);
    }
}

TEST_F(TownScenario, ADeadCitizenIsBuriedUnderATombstoneOnAPlotBesideTheGatesAisle)
{
    GameLoop* game = StartTown();
    ASSERT_NE(nullptr, game);
    const Object::ExternalPtr<ComponentDescription> cemeteryKind = Kind(ShippedCemeteryPath);
    const Object::ExternalPtr<ComponentDescription> gateKind = Kind(ShippedGatePath);
    ASSERT_FALSE(cemeteryKind.IsNull());
    ASSERT_FALSE(gateKind.IsNull());
    int32_t x = -1;
    int32_t y = -1;
    ASSERT_TRUE(FindOpenGround(CemeteryWidth + 2, CemeteryHeight + 2, x, y));
    ++x;
    ++y;
    TileMap& map = *game->tileMap;
    const int32_t size = map.GetSize();
    const float half = static_cast<float>(size / 2);

    // The gate first, on the front border, then the cemetery with the gate as its first piece, finished at no cost.
    ComponentEntity* gate = new ComponentEntity(gateKind.Get());
    gate->GetComponent<MapComponent>()->SetRect(x + GateColumn, y + CemeteryHeight - 1, 2, 1, 0);
    gate->GetComponent<ModelComponent>()->SetTransform(
        map.GetGroundPosition(Math::Vector3(static_cast<float>(x + GateColumn + 1) - half,
                                            static_cast<float>(y + CemeteryHeight) - 0.5f - half, 0.0f),
                              false, nullptr),
        0.0f);
    game->entityManager->AddEntity(gate, gateKind->updateGroup);
    game->ruleFlags |= GameLoop::RuleZeroCost;
    ComponentEntity* entity = new ComponentEntity(cemeteryKind.Get());
    ASSERT_NE(nullptr, entity->GetComponent<MultiObjectComponent>());
    entity->GetComponent<MultiObjectComponent>()->AddChild(gate);
    entity->GetComponent<MapComponent>()->SetRect(x, y, CemeteryWidth, CemeteryHeight, 0);
    entity->GetComponent<ModelComponent>()->SetTransform(
        map.GetGroundPosition(Math::Vector3(static_cast<float>(x) + CemeteryWidth * 0.5f - half,
                                            static_cast<float>(y) + CemeteryHeight * 0.5f - half, 0.0f),
                              false, nullptr),
        0.0f);
    game->entityManager->AddEntity(entity, cemeteryKind->updateGroup);
    game->ruleFlags &= ~static_cast<uint32_t>(GameLoop::RuleZeroCost);
    Run(2.0f);

    // Eight plots in the second and fourth rows, the aisle's two columns (the gate's offset and the next, counted
    // from the first column inside the border) left out; flat and free.
    CemeteryComponent& cemetery = *entity->GetComponent<CemeteryComponent>();
    ASSERT_EQ(1, game->townManager->GetCemeteryCount());
    std::vector<int32_t> expected;
    for (int32_t row : {1, 3})
    {
        for (int32_t column : {1, 2, 3, 6})
            expected.push_back((y + row) * size + x + column);
    }
    ASSERT_EQ(static_cast<int32_t>(expected.size()), cemetery.plots.GetCount());
    for (int32_t i = 0; i < cemetery.plots.GetCount(); ++i)
    {
        EXPECT_EQ(expected[i], cemetery.plots[i]) << i;
        EXPECT_EQ(TileMap::FlatGround, map.GetTileType(cemetery.plots[i])) << i;
    }
    EXPECT_EQ(0, cemetery.CountTombstones());

    // A citizen dies: a tombstone stands on a plot for its 360 to 384 months.
    const std::vector<CitizenComponent*> adults = Adults();
    ASSERT_FALSE(adults.empty());
    ASSERT_TRUE(adults[0]->Die(CitizenComponent::DeathOldAge, System::String(L"old age")));
    Run(2.0f);
    ASSERT_EQ(1, cemetery.CountTombstones());
    const TombstoneComponent* stone = nullptr;
    for (int32_t i = 0; i < cemetery.plots.GetCount() && stone == nullptr; ++i)
    {
        const ComponentEntity* occupant = map.GetOccupant(cemetery.plots[i]);
        stone = occupant != nullptr ? occupant->GetComponent<TombstoneComponent>() : nullptr;
    }
    ASSERT_NE(nullptr, stone);
    EXPECT_GT(stone->timeLeft.AsSeconds(), 359.0f * 300.0f);
    EXPECT_LE(stone->timeLeft.AsSeconds(), 384.0f * 300.0f);
    EXPECT_EQ(CitizenCount - 1, static_cast<int32_t>(Citizens().size()));
}

TEST_F(TownScenario, ABurningHouseBesideAWellDrawsItsBucketsFromTheWell)
{
    GameLoop* game = StartTown();
    ASSERT_NE(nullptr, game);
    int32_t x = -1;
    int32_t y = -1;
    ASSERT_TRUE(FindOpenGround(2, 2, x, y));
    ASSERT_FALSE(Kind(ShippedWellHousePath).IsNull());
    game->ruleFlags |= GameLoop::RuleZeroCost;
    ComponentEntity* house = PlaceBuilding(Kind(ShippedWellHousePath).Get(), x, y);
    game->ruleFlags &= ~static_cast<uint32_t>(GameLoop::RuleZeroCost);
    ASSERT_NE(nullptr, house);
    ComponentEntity* well = PlaceFinished(ShippedWellPath, x, y);
    ASSERT_NE(nullptr, well);
    Run(2.0f);
    ASSERT_EQ(1, game->townManager->GetWellCount());

    // The well is the house's nearest water.
    const InteractComponent* door = house->GetComponent<InteractComponent>();
    const InteractComponent* wellPoints = well->GetComponent<InteractComponent>();
    ASSERT_NE(nullptr, door);
    ASSERT_NE(nullptr, wellPoints);
    ASSERT_GT(wellPoints->GetUsePointCount(), 0);
    const int32_t from = game->tileMap->GetTileIndex(door->GetPoint(InteractDescription::UsePoint, 0, nullptr));
    Math::Vector3 standing;
    Math::Vector3 water;
    ASSERT_TRUE(game->townManager->FindNearestWell(from, standing, water));
    // The water is drawn at one of the well's use points (an entity's tile is one of them, drawn at random).
    std::vector<int32_t> wellTiles;
    for (int32_t p = 0; p < wellPoints->GetUsePointCount(); ++p)
        wellTiles.push_back(game->tileMap->GetTileIndex(wellPoints->GetPoint(InteractDescription::UsePoint, p, nullptr)));
    EXPECT_NE(wellTiles.end(), std::find(wellTiles.begin(), wellTiles.end(), game->tileMap->GetTileIndex(water)));

    FireComponent* fire = house->GetComponent<FireComponent>();
    ASSERT_NE(nullptr, fire);
    fire->Ignite();
    ASSERT_TRUE(fire->IsBurning());
    fire->burnRemaining = System::Time(WellFireBurnSeconds);
    const FireWork* fighting = Object::InternalPtr<FireWork>::Cast(house->GetComponent<WorkComponent>()->GetWork());
    ASSERT_NE(nullptr, fighting);
    const int32_t id = fighting->id;

    int32_t seenAtWell = 0;
    for (int32_t seconds = 0; fire->IsBurning() && seconds < TownServiceSeconds; ++seconds)
    {
        Run(1.0f);
        const FireWork* still = Object::InternalPtr<FireWork>::Cast(game->workManager->GetWork(id));
        for (int32_t i = 0; still != nullptr && i < still->workers.GetCount(); ++i)
        {
            const Math::Vector3 at = still->workers[i]->entity->GetComponent<ModelComponent>()->transform.Offset();
            for (int32_t p = 0; p < wellPoints->GetUsePointCount(); ++p)
            {
                if (ShippedFlatDistance(at, wellPoints->GetPoint(InteractDescription::UsePoint, p, nullptr)) < AtTheWell)
                    ++seenAtWell;
            }
        }
    }
    EXPECT_FALSE(fire->IsBurning());
    EXPECT_GT(fire->fightCount, 0);
    EXPECT_GT(seenAtWell, 0);
}
