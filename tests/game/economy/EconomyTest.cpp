#include "economy/TownManager.h"
#include "economy/WorkManager.h"
#include "game/entity/EntityFixture.h"
#include "system/Time.h"

#include <gtest/gtest.h>

using namespace EntityFixture;

TEST_F(EntityTest, TheTownKeepsItsShoreTilesInOrderUntilShutdown)
{
    TownManager town;
    EXPECT_EQ(0, town.GetCitizenCount());
    EXPECT_EQ(0, town.GetShoreTileCount());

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
    works.Clear();
    EXPECT_EQ(2, works.passCounter);
}
