// Spreading and spawning: when the timers run, how many attempts elapsed time gives, where a seedling may take
// root, what it starts with; the fruit's ripening over the year.
#include "NatureFixture.h"

#include "application/Calendar.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace NatureFixture;

namespace
{
    // The generator has given exactly the draws of the copy advanced by the count.
    void ExpectDraws(System::Random copy, System::Random& random, int32_t draws)
    {
        for (int32_t i = 0; i < draws; ++i)
            copy.Rand();
        EXPECT_EQ(copy.Rand(), random.Rand()) << draws << " draws";
    }
}

// The spread timer runs only above spreadMinAmount; the intervals elapsed in one tick give as many attempts (each one
// draw when the chance fails) and the rest is kept.
TEST_F(NatureTest, EachElapsedSpreadIntervalGivesOneAttempt)
{
    GrowthDescription* growth = DescribeGrowth();
    growth->monthsToGrow = 1000.0f;
    growth->spreads = true;
    growth->spreadInterval = 1;
    growth->spreadChance = 1 << 30;
    growth->spreadRadius = 2;
    growth->spreadMinAmount = 0.5f;
    ComponentEntity* plant = Place(Plant(DescribeResource(), {growth}), 10, 10);
    GrowthComponent& grows = GrowthOf(plant);

    ResourceOf(plant).amount = 0.4f;
    grows.spreadTimer = System::Time(250.0f);
    System::Random copy = random;
    grows.Tick(System::Time(1000.0f));
    EXPECT_EQ(System::Time(250.0f), grows.spreadTimer);
    ExpectDraws(copy, random, 0);

    ResourceOf(plant).amount = 0.9f;
    copy = random;
    grows.Tick(System::Time(1000.0f));
    // 1250 s: four intervals of 300 s, 50 s left.
    EXPECT_EQ(System::Time(50.0f), grows.spreadTimer);
    ExpectDraws(copy, random, 4);

    // Exactly one interval is not more than one: it waits.
    grows.spreadTimer = System::Time();
    copy = random;
    grows.Tick(System::Time(300.0f));
    ExpectDraws(copy, random, 0);

    // Nothing spreads while the tutorial runs.
    game->ruleFlags = GameLoop::RuleTutorial;
    copy = random;
    grows.Tick(System::Time(1000.0f));
    ExpectDraws(copy, random, 0);
    game->ruleFlags = 0;
}

// Seedlings take root only on free flat ground that is not crowded; each starts at growth 0 with its parent's model
// set and one of its variants, in the kind's group.
TEST_F(NatureTest, SeedlingsTakeRootOnlyOnFreeFlatGround)
{
    GrowthDescription* growth = DescribeGrowth();
    growth->monthsToGrow = 1000.0f;
    growth->spreads = true;
    growth->spreadInterval = 1;
    growth->spreadChance = 1;
    growth->spreadRadius = 3;
    growth->maxNeighbours = 8;
    growth->maxSameNeighbours = 8;
    ComponentDescription* kind = Plant(DescribeResource(), {growth});
    ComponentEntity* parent = Place(kind, 10, 10);
    parent->GetComponent<ModelComponent>()->SetModel(1, 2);
    ResourceOf(parent).amount = 1.0f;
    // Around the parent: rows of high land, a blocked tile and a claimed one.
    for (int32_t x = 7; x <= 13; ++x)
        map->SetTileType(At(x, 13), TileMap::HighLand);
    ComponentDescription* hut = Kind(L"Hut", {model});
    ComponentEntity* blocker = Build(hut);
    map->SetBlockingAt(At(9, 9), blocker);
    map->SetBlocking(nullptr, 11, 9, 1, 1, System::String(L".\n"), 0);
    map->SetBlocking(blocker, 11, 9, 1, 1, System::String(L".\n"), 0);
    ASSERT_EQ(1, map->GetOpenCount(At(11, 9)));

    GrowthOf(parent).Tick(System::Time(300.0f * 40.0f + 1.0f));
    std::vector<ComponentEntity*> plants = Live(kind);
    ASSERT_GT(plants.size(), 5u);
    std::set<int32_t> tiles;
    for (ComponentEntity* plant : plants)
    {
        const MapComponent& at = *plant->GetComponent<MapComponent>();
        const int32_t tile = At(at.x, at.y);
        EXPECT_TRUE(tiles.insert(tile).second) << "two plants on one tile";
        EXPECT_LE(std::abs(at.x - 10), 3);
        EXPECT_LE(std::abs(at.y - 10), 3);
        EXPECT_NE(13, at.y);
        EXPECT_NE(At(9, 9), tile);
        EXPECT_NE(At(11, 9), tile);
        EXPECT_EQ(plant, map->GetOccupant(tile));
        if (plant == parent)
            continue;
        EXPECT_EQ(0.0f, ResourceOf(plant).amount);
        EXPECT_EQ(PlantGroup, plant->group);
        EXPECT_EQ(1, plant->GetComponent<ModelComponent>()->modelSet);
        EXPECT_GE(plant->GetComponent<ModelComponent>()->meshVariant, 0);
        EXPECT_LT(plant->GetComponent<ModelComponent>()->meshVariant, VariantCount);
    }
    map->SetBlockingAt(At(9, 9), nullptr);
    map->SetBlocking(nullptr, 11, 9, 1, 1, System::String(L".\n"), 0);
}

// CanSpreadTo counts the eight neighbours on the map: at most maxNeighbours occupied and at most maxSameNeighbours of
// this very growth.
TEST_F(NatureTest, CrowdedTilesTakeNoSeedling)
{
    GrowthDescription* growth = DescribeGrowth();
    ComponentDescription* kind = Plant(DescribeResource(), {growth});
    ComponentDescription* otherKind = Plant(DescribeResource(), {DescribeGrowth()});
    ComponentDescription* rock = Plant(DescribeResource());
    // Around (5, 5): two of this growth, one of another growth, one rock.
    Place(kind, 4, 4);
    Place(kind, 5, 4);
    Place(otherKind, 6, 4);
    Place(rock, 6, 6);
    struct Case
    {
        int32_t maxNeighbours, maxSame;
        bool takes;
    } const cases[] = {{4, 2, true}, {3, 2, false}, {4, 1, false}, {8, 8, true}};
    for (const Case& c : cases)
    {
        growth->maxNeighbours = c.maxNeighbours;
        growth->maxSameNeighbours = c.maxSame;
        EXPECT_EQ(c.takes, growth->CanSpreadTo(5, 5)) << c.maxNeighbours << " " << c.maxSame;
    }
    // At the map's corner only the neighbours on the map count.
    growth->maxNeighbours = 0;
    growth->maxSameNeighbours = 0;
    EXPECT_TRUE(growth->CanSpreadTo(0, 0));
    EXPECT_TRUE(growth->CanTakeSeedling(0, 0));
    EXPECT_FALSE(growth->CanTakeSeedling(4, 4)) << "an occupied tile is no flat ground";
}

// A spawner's entries advance only while their range holds its amount (both ends included), one attempt per growing
// time of the spawned kind, in the spawner's group; the first batch makes int(amount / lifespan) + 1 attempts with
// random growth (one without lifespan); nothing spawns in the tutorial; a read spawner keeps a timer per entry.
TEST_F(NatureTest, SpawnersSeedTheirKindsWhileTheirAmountIsInRange)
{
    GrowthDescription* bushGrowth = DescribeGrowth(2.0f);
    bushGrowth->monthsToGrow = 1.0f;
    bushGrowth->spreadChance = 1;
    bushGrowth->spreadRadius = 3;
    bushGrowth->maxNeighbours = 8;
    bushGrowth->maxSameNeighbours = 8;
    ComponentDescription* bush = Plant(DescribeResource(), {bushGrowth});
    GrowthDescription* herbGrowth = DescribeGrowth();
    herbGrowth->monthsToGrow = 1.0f;
    herbGrowth->spreadChance = 1 << 30;
    ComponentDescription* herb = Plant(DescribeResource(), {herbGrowth});
    SpawnDescription* spawns = new SpawnDescription();
    spawns->entries.SetCount(2);
    spawns->entries[0].kind = bush;
    spawns->entries[0].minAmount = 0.2f;
    spawns->entries[0].maxAmount = 0.6f;
    spawns->entries[1].kind = herb;
    spawns->entries[1].minAmount = 0.6f;
    spawns->entries[1].maxAmount = 5.0f;
    Cache(spawns, UniquePath(L"Nature", L"Spawn"));
    ComponentDescription* treeKind = Kind(L"Tree", {model, footprint, DescribeResource(), spawns}, 0);
    ComponentEntity* tree = Place(treeKind, 16, 16);
    SpawnComponent& spawner = *tree->GetComponent<SpawnComponent>();
    ASSERT_EQ(2, spawner.timers.GetCount());

    struct Case
    {
        float amount;
        int32_t bushes;  // attempts of each entry in 650 s
        int32_t herbs;
    } const cases[] = {{0.1f, 0, 0}, {0.2f, 2, 0}, {0.4f, 2, 0}, {0.6f, 2, 2}, {1.0f, 0, 2}, {5.5f, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.amount);
        ResourceOf(tree).amount = c.amount;
        spawner.timers[0] = System::Time(10.0f);
        spawner.timers[1] = System::Time(20.0f);
        const size_t before = Live(bush).size();
        System::Random copy = random;
        spawner.Tick(System::Time(650.0f));
        EXPECT_EQ(System::Time(c.bushes != 0 ? 60.0f : 10.0f), spawner.timers[0]);
        EXPECT_EQ(System::Time(c.herbs != 0 ? 70.0f : 20.0f), spawner.timers[1]);
        const std::vector<ComponentEntity*> bushes = Live(bush);
        // Each attempt seeds unless its tile is taken already.
        EXPECT_LE(bushes.size(), before + static_cast<size_t>(c.bushes));
        EXPECT_GE(bushes.size(), before + (c.bushes != 0 ? 1u : 0u));
        for (size_t i = before; i < bushes.size(); ++i)
        {
            EXPECT_EQ(0, bushes[i]->group);
            EXPECT_EQ(0.0f, ResourceOf(bushes[i]).amount);
        }
        if (c.bushes == 0)
        {
            ExpectDraws(copy, random, c.herbs);
        }
        EXPECT_EQ(0u, Live(herb).size());
    }

    // A timer far beyond what a step brings (a damaged save) seeds no more than the step could and keeps only its
    // remainder, instead of one attempt for every interval it holds.
    ResourceOf(tree).amount = 0.4f;
    spawner.timers[0] = System::Time(static_cast<int64_t>(1) << 60);
    const size_t beforeHuge = Live(bush).size();
    spawner.Tick(System::Time(650.0f));
    EXPECT_LE(Live(bush).size(), beforeHuge + 3u);
    EXPECT_LT(spawner.timers[0], System::Time(300.0f));

    // The first batch: int(amount / lifespan) + 1 attempts for the bush, one for the lifeless herb, with random growth.
    for (ComponentEntity* planted : Live(bush))
        entities->DestroyEntity(planted);
    ResourceOf(tree).amount = 0.6f;
    bushGrowth->lifespan = 0.25f;
    System::Random copy = random;
    spawner.SpawnInitial();
    const std::vector<ComponentEntity*> first = Live(bush);
    EXPECT_LE(first.size(), 3u);
    EXPECT_GE(first.size(), 2u);
    for (ComponentEntity* planted : first)
    {
        EXPECT_GT(ResourceOf(planted).amount, 0.0f);
        EXPECT_LE(ResourceOf(planted).amount, GrowthOf(planted).deathAmount);
    }
    EXPECT_EQ(0u, Live(herb).size());

    game->ruleFlags = GameLoop::RuleTutorial;
    const size_t standing = Live(bush).size();
    copy = random;
    spawner.SpawnInitial();
    spawner.Tick(System::Time(3000.0f));
    EXPECT_EQ(standing, Live(bush).size());
    ExpectDraws(copy, random, 0);
    game->ruleFlags = 0;

    // A spawner read with fewer timers than entries gets the missing ones at 0.
    spawner.timers.SetCount(1);
    spawner.timers[0] = System::Time(5.0f);
    ComponentEntity* loaded = nullptr;
    ASSERT_TRUE(EntityFixture::LoadEntity(EntityFixture::SaveEntity(tree), loaded));
    const SpawnComponent& read = *loaded->GetComponent<SpawnComponent>();
    ASSERT_EQ(2, read.timers.GetCount());
    EXPECT_EQ(System::Time(5.0f), read.timers[0]);
    EXPECT_EQ(System::Time(), read.timers[1]);
    delete loaded;
}

// Fruit ripens on a fully grown tree at 1 / (monthsToRipen x 300) x factor a second, frost takes it ten times as
// fast the other way, and ripeness stays within 0 and 1. A picking clears in months 0 to 6 only.
TEST_F(NatureTest, FruitRipensOnGrownTreesAndPickedTreesWaitForTheYear)
{
    FruitDescription* fruit = new FruitDescription();
    fruit->monthsToRipen = 2.0f;
    fruit->idealTemperature = 70.0f;
    fruit->temperatureRange = 20.0f;
    Cache(fruit, UniquePath(L"Nature", L"Fruit"));
    ComponentDescription* kind = Plant(DescribeResource(), {DescribeGrowth(), fruit});
    ComponentEntity* tree = Place(kind, 12, 12);
    FruitComponent& ripening = *tree->GetComponent<FruitComponent>();
    ASSERT_EQ(&ResourceOf(tree), ripening.resource);

    struct Case
    {
        const char* name;
        float amount;
        float temperature;
        float month;
        bool picked;
        float start;
        float ripeness;
        bool pickedAfter;
    } const cases[] = {
        {"grown, ideal", 1.0f, 70.0f, 3.0f, false, 0.0f, 0.1f, false},
        {"older trees ripen no faster", 2.0f, 80.0f, 3.0f, false, 0.2f, 0.275f, false},
        {"not grown", 0.9f, 70.0f, 3.0f, false, 0.5f, 0.5f, false},
        {"frost", 1.0f, 20.0f, 3.0f, false, 0.5f, 0.0f, false},
        {"frost takes ten times as fast", 1.0f, 30.0f, 3.0f, false, 1.0f, 0.0f, false},
        {"warm but outside the range", 1.0f, 95.0f, 3.0f, false, 0.5f, 0.5f, false},
        {"full", 1.0f, 70.0f, 3.0f, false, 0.95f, 1.0f, false},
        {"picked in spring bears again", 1.0f, 70.0f, 6.5f, true, 0.0f, 0.1f, false},
        {"picked in autumn waits", 1.0f, 70.0f, 7.0f, true, 0.0f, 0.0f, true},
        {"picked in winter waits", 1.0f, 70.0f, 11.5f, true, 0.0f, 0.0f, true},
        {"the new year", 1.0f, 70.0f, 0.0f, true, 0.0f, 0.1f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetTemperature(c.temperature);
        SetTime(c.month * 300.0f);
        ResourceOf(tree).amount = c.amount;
        ripening.picked = c.picked;
        ripening.ripeness = c.start;
        ripening.Tick(System::Time(60.0f));
        EXPECT_NEAR(c.ripeness, ripening.ripeness, 1e-6f);
        EXPECT_EQ(c.pickedAfter, ripening.picked);
    }
    SetTemperature(70.0f);
    SetTime(900.0f);
    ripening.ripeness = 0.0f;
    ripening.AdvanceRipeness(0.5f);
    EXPECT_FLOAT_EQ(0.5f, ripening.ripeness);
}
