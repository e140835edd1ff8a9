// The shipped gatherers on the data the build made, in a new game of the River Valley in spring: a forester's lodge
// and a hunting lodge beside the storage yard and a fishing dock on the river's bank, each with two workers of its
// own profession (the fishers start at the dock on the bank the town reaches). The forester plants a sapling and, its planting then switched off, fells a grown tree; a hunter
// meets a deer beside its lodge, whose hunting time is due, and kills it; the fishers fish. Logs, meat, the deer's
// hides and fish reach the yard and the town's produced statistics, all within about 18,000 sub-steps.
#include "game/town/TownScenario.h"

#include "application/Calendar.h"
#include "citizen/CharacterComponent.h"
#include "citizen/CitizenComponent.h"
#include "economy/FishingComponent.h"
#include "economy/ForesterComponent.h"
#include "economy/HuntComponent.h"
#include "economy/ResourceProduceComponent.h"
#include "economy/StorageComponent.h"
#include "economy/TownManager.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "entity/InteractComponent.h"
#include "entity/ModelComponent.h"
#include "entity/StateMachineComponent.h"
#include "world/nature/NaturalResourceComponent.h"
#include "world/tilemap/TileMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{
    // The game time the scenario may take: 300 updates of 60 sub-steps.
    constexpr float GatheringSeconds = 300.0f;
    // Spring: the calendar at the start of its fourth month.
    constexpr float SpringMonth = 3.0f;
    constexpr float MonthsPerYear = 12.0f;

    struct ShippedGathering : TownScenario
    {
        // The calendar moved on to the start of spring.
        void ToSpring()
        {
            const float year = loop->calendar->GetYearLength().AsSeconds();
            const float now = loop->calendar->GetTimeOfYear().AsSeconds();
            const float spring = year * SpringMonth / MonthsPerYear;
            loop->calendar->Advance(System::Time(std::fmod(spring - now + year, year)));
        }

        // The building, producing, with two of the town's adults (from the given one on) as its workers; with
        // atDoor they stand at its first use point with nothing to do.
        ComponentEntity* Staffed(ComponentEntity* building, size_t firstAdult, bool atDoor = false)
        {
            if (building == nullptr)
                return nullptr;
            EXPECT_EQ(ResourceProduceComponent::StateProducing,
                      building->GetComponent<StateMachineComponent>()->machine.GetState());
            WorkPlaceComponent& employer = *building->GetComponent<WorkPlaceComponent>();
            const std::vector<CitizenComponent*> adults = Adults();
            float heading = 0.0f;
            const Math::Vector3 door = building->GetComponent<InteractComponent>()->GetUsePoint(0, heading);
            for (size_t i = firstAdult; i < firstAdult + 2 && i < adults.size(); ++i)
            {
                adults[i]->SetProfession(employer.GetProfession(), building);
                if (!atDoor)
                    continue;
                adults[i]->GetCharacter()->actions.AbortAll();
                adults[i]->entity->GetComponent<ModelComponent>()->SetTransform(door, heading);
            }
            EXPECT_EQ(2, employer.GetWorkerCount());
            return building;
        }

        // The tile at the centre of the building's footprint.
        int32_t Centre(const ComponentEntity* building) const
        {
            int32_t x = 0;
            int32_t y = 0;
            int32_t w = 0;
            int32_t h = 0;
            building->GetComponent<MapComponent>()->GetRect(x, y, w, h);
            return (y + h / 2) * loop->tileMap->GetSize() + x + w / 2;
        }

        // The first free flat tile at least the distance from the tile, ring by ring; -1 for none.
        int32_t FreeTileNear(int32_t tile, int32_t distance) const
        {
            const TileMap& map = *loop->tileMap;
            const int32_t size = map.GetSize();
            for (int32_t ring = distance; ring < distance + 8; ++ring)
            {
                for (int32_t dy = -ring; dy <= ring; ++dy)
                {
                    for (int32_t dx = -ring; dx <= ring; ++dx)
                    {
                        const int32_t x = tile % size + dx;
                        const int32_t y = tile / size + dy;
                        if (x < 0 || y < 0 || x >= size || y >= size)
                            continue;
                        const int32_t at = y * size + x;
                        if (map.GetOccupant(at) == nullptr && map.GetBlocking(at) == nullptr &&
                            map.GetTileType(at) == TileMap::FlatGround && !map.HasRoad(at))
                            return at;
                    }
                }
            }
            return -1;
        }

        // The young plants of the kind within the radius of the tile.
        std::set<const ComponentEntity*> Saplings(const ComponentDescription* kind, int32_t tile, int32_t radius) const
        {
            std::set<const ComponentEntity*> young;
            const TileMap& map = *loop->tileMap;
            const int32_t size = map.GetSize();
            for (int32_t dy = -radius; dy <= radius; ++dy)
            {
                for (int32_t dx = -radius; dx <= radius; ++dx)
                {
                    const int32_t x = tile % size + dx;
                    const int32_t y = tile / size + dy;
                    if (x < 0 || y < 0 || x >= size || y >= size)
                        continue;
                    const ComponentEntity* occupant = map.GetOccupant(y * size + x);
                    const NaturalResourceComponent* plant =
                        occupant != nullptr ? occupant->GetComponent<NaturalResourceComponent>() : nullptr;
                    if (plant != nullptr && occupant->componentDescription.Get() == kind && plant->amount < 1.0f)
                        young.insert(occupant);
                }
            }
            return young;
        }

        int32_t YardAmount(const wchar_t* good) const
        {
            return Yard()->GetComponent<StorageComponent>()->GetAmount(Good(good).Get());
        }
    };
}

TEST_F(ShippedGathering, ForestersHuntersAndFishersBringLogsMeatHidesAndFishHome)
{
    GameLoop* game = StartTown();
    ASSERT_NE(nullptr, game);
    ToSpring();
    const int32_t yardTile = Centre(Yard());
    const int32_t size = loop->tileMap->GetSize();
    ComponentEntity* forester =
        Staffed(PlaceFinished(L"Game/Building/Forester.rsc", yardTile % size + 6, yardTile / size), 0);
    ComponentEntity* lodge =
        Staffed(PlaceFinished(L"Game/Building/HuntingLodge.rsc", yardTile % size - 6, yardTile / size), 2);
    ComponentEntity* dock = Staffed(PlaceOnRiverBank(L"Game/Building/FishingDock.rsc", true), 4, true);
    ASSERT_TRUE(forester != nullptr && lodge != nullptr && dock != nullptr);
    EXPECT_GT(dock->GetComponent<FishingComponent>()->waterFactor, 0.0f);

    // A grown broadleaf near the forester; the lodge's hunting time is due and a deer grazes beside it.
    const Object::ExternalPtr<ComponentDescription> broadleaf = Kind(L"Game/Nature/Broadleaf.rsc");
    const int32_t treeTile = FreeTileNear(Centre(forester), 3);
    ASSERT_GE(treeTile, 0);
    PlaceNaturalResource(broadleaf.Get(), treeTile, 1.0f);
    HuntComponent& hunting = *lodge->GetComponent<HuntComponent>();
    hunting.huntTimer = System::Time(GatheringSeconds);
    ASSERT_TRUE(hunting.CanHunt());
    const Object::ExternalPtr<ComponentDescription> deerKind = Kind(L"Game/Animals/Deer.rsc");
    ASSERT_FALSE(deerKind.IsNull());
    const int32_t deerTile = FreeTileNear(Centre(lodge), 3);
    ASSERT_GE(deerTile, 0);
    ComponentEntity* deer = new ComponentEntity(deerKind.Get());
    deer->GetComponent<ModelComponent>()->SetTransform(
        loop->tileMap->GetTileGroundPosition(deerTile, false, nullptr), 0.0f);
    loop->entityManager->AddEntity(deer, deerKind->updateGroup);

    // The start's stone leaves the yard, so that each of the four goods finds room there.
    ClearFromYard(L"stone");
    const std::set<const ComponentEntity*> youngBefore = Saplings(broadleaf.Get(), Centre(forester), 10);
    const int32_t logs = YardAmount(L"logs");
    const int32_t meat = YardAmount(L"meat");
    const int32_t hides = YardAmount(L"hides");
    const int32_t fish = YardAmount(L"fish");
    const int32_t woodMade = UnitsProduced(TownManager::ClassWood);
    const int32_t foodMade = UnitsProduced(TownManager::ClassFood);
    ForesterComponent& options = *forester->GetComponent<ForesterComponent>();
    bool planted = false;
    auto done = [&] {
        return planted && YardAmount(L"logs") > logs && YardAmount(L"meat") > meat && YardAmount(L"hides") > hides &&
               YardAmount(L"fish") > fish;
    };
    for (int32_t second = 0; second < static_cast<int32_t>(GatheringSeconds) && !done(); ++second)
    {
        Run(1.0f);
        if (!planted)
        {
            for (const ComponentEntity* young : Saplings(broadleaf.Get(), Centre(forester), 10))
                planted = planted || youngBefore.count(young) == 0;
            // Once a sapling stands, the forester only fells.
            options.plant = !planted;
        }
    }
    EXPECT_TRUE(planted);
    EXPECT_GT(YardAmount(L"logs"), logs);
    EXPECT_GT(YardAmount(L"meat"), meat);
    EXPECT_GT(YardAmount(L"hides"), hides) << "a hunted deer leaves its hides too";
    EXPECT_GT(YardAmount(L"fish"), fish);
    EXPECT_GT(UnitsProduced(TownManager::ClassWood), woodMade);
    EXPECT_GT(UnitsProduced(TownManager::ClassFood), foodMade);
}
