/*
 * Checks the bookkeeping of the town and its works: the order of a TownManager's shore tiles and
 * buildings, the ids, priorities and ownership a WorkManager gives, the tile a work is done at,
 * and how a WorkComponent limits its workers and registers its work. Works are made with new and
 * handed to the manager, and the object counts show that removing or clearing them deletes them.
 * Tests that need tiles lay a FlatGround first. A test whose components need a manager sets its
 * local one in RunningGame and resets it before the end.
 */
#include "economy/BuildRoad.h"
#include "economy/TownManager.h"
#include "economy/WorkComponent.h"
#include "economy/WorkManager.h"
#include "io/MemoryStream.h"
#include "game/economy/FlatGround.h"
#include "game/economy/ProbeWork.h"
#include "entity/MapComponent.h"
#include "entity/MapDescription.h"
#include "entity/RunningGame.h"
#include "game/entity/EntityFixture.h"
#include "game/world/terrain/TerrainFixture.h"
#include "object/InternalFactory.h"
#include "system/Time.h"
#include "world/tilemap/TileMap.h"

#include <gtest/gtest.h>

#include <vector>

using namespace EntityFixture;

TEST_F(EntityTest, TheTownKeepsItsShoreTilesInOrderUntilShutdown)
{
    TownManager town;
    EXPECT_EQ(0, town.GetCitizenCount());
    EXPECT_EQ(0, town.GetShoreTileCount());

    // The pair {5, 6} comes twice and land tile 5 has two water tiles, so a list that merged or
    // sorted its pairs would fail the count of 4 or the comparison by index.
    const TownManager::ShoreTile pairs[] = {{5, 6}, {5, 7}, {900, 1}, {5, 6}};
    for (const TownManager::ShoreTile& pair : pairs)
        town.AddShoreTile(pair.land, pair.water);
    // Neither a step nor an entity on its way out changes the registries.
    town.Update(System::Time(1.0f / 60.0f));
    ComponentEntity* entity = Build(Kind(L"Hut", {Describe("A", ProbeComponent::TypeId())}));
    town.AbortTasksReferencing(entity);
    ASSERT_EQ(4, town.GetShoreTileCount());
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(pairs[i].land, town.GetShoreTile(i).land) << i;
        EXPECT_EQ(pairs[i].water, town.GetShoreTile(i).water) << i;
    }
    EXPECT_EQ(0, town.GetCitizenCount());

    town.Shutdown();
    EXPECT_EQ(0, town.GetShoreTileCount());
}

TEST(WorkManagerTest, ThePassCounterStartsAtOne)
{
    WorkManager works;
    EXPECT_EQ(1, works.passCounter);
    ++works.passCounter;
    // Clear leaves the counter alone: it starts at 1, is raised to 2 by hand and is still 2
    // afterwards.
    works.Clear();
    EXPECT_EQ(2, works.passCounter);
}

TEST_F(EntityTest, TheTownListsBuildingsByKindInRegistrationOrder)
{
    TownManager town;
    ComponentDescription* hut = Kind(L"Hut", {});
    ComponentDescription* barn = Kind(L"Barn", {});
    ComponentEntity* first = Build(hut);
    ComponentEntity* second = Build(hut);
    ComponentEntity* stable = Build(barn);
    // The first hut is registered twice, so the huts are first, second, first at the indexes 0 to
    // 2. The barn between them takes no hut index.
    for (ComponentEntity* entity : {first, second, stable, first})
        town.AddBuilding(entity);
    EXPECT_EQ(3, town.CountBuildingsOfType(hut));
    EXPECT_EQ(1, town.CountBuildingsOfType(barn));
    EXPECT_EQ(0, town.CountBuildingsOfType(Kind(L"Mill", {})));
    EXPECT_EQ(second, town.GetBuildingOfType(hut, 1));
    // An index one past the last hut and a negative index both give null, so a caller can probe
    // without asking for the count first.
    EXPECT_EQ(nullptr, town.GetBuildingOfType(hut, 3));
    EXPECT_EQ(nullptr, town.GetBuildingOfType(barn, -1));

    // Every occurrence goes, the others keep their order; an entity not listed changes nothing.
    town.RemoveBuilding(first);
    town.RemoveBuilding(Build(Kind(L"Mill", {})));
    ASSERT_EQ(1, town.CountBuildingsOfType(hut));
    EXPECT_EQ(second, town.GetBuildingOfType(hut, 0));
    town.Shutdown();
    EXPECT_EQ(0, town.CountBuildingsOfType(barn));
}

TEST_F(EntityTest, WorksTakeTheirIdsAndPrioritiesAndBelongToTheManager)
{
    Object::InternalFactory* registry = Object::InternalFactory::Get();
    // Taken before a work exists, so the later differences count the works alone.
    const int32_t objects = registry->GetObjectCount();
    WorkManager works;
    std::vector<Work*> made;
    for (int32_t tile : {40, 41, 40})
        made.push_back(new BuildRoad(nullptr, tile, 1, nullptr));
    // Without a requested priority the works get running numbers from 0, while their ids start at
    // 1.
    for (Work* work : made)
        works.AddWork(work, TileMap::RoadWorkMask, false, -1);
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(i + 1, made[i]->id);
        EXPECT_EQ(i, made[i]->priority);
        EXPECT_EQ(made[i], works.GetWork(i + 1));
    }
    // A requested priority is lowered while another work holds it.
    Work* urgent = new ProbeWork(static_cast<ComponentEntity*>(nullptr));
    // Priority 2 is asked for, but the three road works hold 2, 1 and 0, so the new one is lowered
    // step by step to -1.
    EXPECT_EQ(4, works.AddWork(urgent, 1, true, 2));
    EXPECT_EQ(-1, urgent->priority);
    EXPECT_EQ(Work::NoTile, urgent->targetTile);

    // The first work in id order at a tile.
    EXPECT_EQ(made[0], works.FindWorkAtTile(40));
    EXPECT_EQ(nullptr, works.FindWorkAtTile(42));
    works.RemoveWork(1);
    // With id 1 gone, the next work at tile 40 is id 3, the third one made.
    EXPECT_EQ(made[2], works.FindWorkAtTile(40));
    EXPECT_EQ(nullptr, works.GetWork(1));
    // An id already removed and one never given change nothing: 4 works less 1 leaves 3.
    works.RemoveWork(1);
    works.RemoveWork(77);
    EXPECT_EQ(3, works.GetWorkCount());
    // The registry's count falls with the manager's, so the removed work was deleted and not just
    // taken off the list.
    EXPECT_EQ(objects + 3, registry->GetObjectCount());
    works.Clear();
    EXPECT_EQ(0, works.GetWorkCount());
    EXPECT_EQ(objects, registry->GetObjectCount());
    // Ids go on after a clear.
    EXPECT_EQ(5, works.AddWork(new ProbeWork(static_cast<ComponentEntity*>(nullptr)), 1, false, -1));
}

TEST_F(EntityTest, AWorkIsDoneAtTheCentreOfItsWorkplace)
{
    FlatGround flat;
    ASSERT_TRUE(flat.Lay(16));
    MapDescription* footprint = new MapDescription();
    Cache(footprint, UniquePath(L"Maps", L"Map"));
    ComponentEntity* placed = Build(Kind(L"Mill", {footprint}));
    placed->GetComponent<MapComponent>()->SetRect(10, 20, 3, 4, 0);
    // The centre is the corner plus half the size, rounded down: x = 10 + 3 / 2 = 11 and y = 20 +
    // 4 / 2 = 22, at 16 tiles a row.
    EXPECT_EQ(22 * 16 + 11, ProbeWork(placed).targetTile);
    RunningGame::SetTileMap(nullptr);
    RunningGame::SetTerrain(nullptr);
    // With no tile map or terrain set, a work can still be made and keeps its workplace.
    EXPECT_EQ(placed, ProbeWork(placed).workplace);
    EXPECT_EQ(Work::NoTile, ProbeWork(Build(Kind(L"Shed", {}))).targetTile);
    // A road work is done at its road tile.
    const BuildRoad road(placed, 7, 4, nullptr);
    EXPECT_EQ(7, road.targetTile);
    EXPECT_EQ(7, road.roadTile);
    EXPECT_EQ(4u, road.roadKind);
    EXPECT_EQ(nullptr, road.worker);
    EXPECT_EQ(BuildRoad::DefaultRoadKind, BuildRoad().roadKind);
}

TEST_F(EntityTest, AWorkplaceLimitsItsWorkersByAreaAndRegistersItsWork)
{
    FlatGround flat;
    ASSERT_TRUE(flat.Lay(16));
    WorkManager works;
    // The component reaches the manager through RunningGame, so it must be set before the first
    // SetWork below.
    RunningGame::SetWorkManager(&works);
    struct Case
    {
        int32_t width, height, unit, workers;
        bool scale;
        int32_t limit;
    };
    // Without scaling the default number is the limit whatever the area, even 0. With scaling the
    // limits here stay within the default, and a single tile measured by a unit of 100 still gets
    // 1 worker.
    const Case cases[] = {{3, 4, 4, 2, true, 2}, {2, 2, 8, 3, true, 2}, {1, 1, 100, 5, true, 1}, {4, 4, 1, 3, false, 3},
                          {2, 2, 1, 0, false, 0}};
    for (const Case& c : cases)
    {
        WorkDescription* values = new WorkDescription();
        values->areaUnit = c.unit;
        values->defaultWorkers = c.workers;
        values->scaleByArea = c.scale;
        Cache(values, UniquePath(L"Works", L"Work"));
        MapDescription* footprint = new MapDescription();
        Cache(footprint, UniquePath(L"Maps", L"Map"));
        ComponentEntity* placed = Build(Kind(L"Mill", {footprint, values}));
        placed->GetComponent<MapComponent>()->SetRect(1, 1, c.width, c.height, 0);
        WorkComponent* work = placed->GetComponent<WorkComponent>();
        ASSERT_NE(nullptr, work);
        EXPECT_EQ(c.limit, work->ComputeWorkerLimit()) << c.width << "x" << c.height;
        EXPECT_EQ(c.limit, work->GetWorkerLimit());
    }

    // The kept priority comes back for the next work; without keeping, the next running number.
    ComponentEntity* site = Build(Kind(L"Site", {Describe("Work", WorkComponent::TypeId())}));
    WorkComponent* component = site->GetComponent<WorkComponent>();
    works.AddWork(new ProbeWork(static_cast<ComponentEntity*>(nullptr)), 1, false, 0);
    Work* first = component->SetWork(1, true, new ProbeWork(site));
    EXPECT_EQ(first->id, component->workId);
    // The other work holds priority 0, so moving this one in front gives it -1, the value the
    // component then keeps.
    works.Prioritize(first->id);
    component->ClearWork();
    EXPECT_EQ(nullptr, works.GetWork(first->id));
    EXPECT_EQ(-1, component->keptPriority);
    Work* second = component->SetWork(1, true, new ProbeWork(site));
    EXPECT_EQ(-1, second->priority);
    component->ClearWork();
    Work* third = component->SetWork(1, false, new ProbeWork(site));
    // The numbers 0 and 1 are used up and the second work took -1 back without drawing one, so the
    // next running number is 2.
    EXPECT_EQ(2, third->priority);
    // Leaving the world clears it.
    component->RemoveFromWorld();
    // The work left is the one added directly, which does not belong to the site.
    EXPECT_EQ(1, works.GetWorkCount());
    component->ClearWork();

    // Values that cannot be used are refused both ways.
    WorkDescription bad;
    bad.areaUnit = 0;
    IO::MemoryStream stream;
    ASSERT_TRUE(stream.Create(64));
    EXPECT_FALSE(bad.Serialize(stream));
    // Set back to a usable value, so that the negative minimum alone causes the second refusal.
    bad.areaUnit = 1;
    bad.minWorkers = -1;
    EXPECT_FALSE(bad.Serialize(stream));

    // The works go while their manager is still the running game's. The pointer is then reset, as
    // it would otherwise outlive the local manager.
    works.Clear();
    RunningGame::SetWorkManager(nullptr);
}
