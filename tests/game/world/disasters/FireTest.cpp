// Fire: ignition by chance and by hand, the spread to neighbours (clipped to the map, halved in rain), fire fighting,
// the ruin it leaves, its saved block and the descriptions it refuses.
#include "DisasterFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace DisasterFixture;

namespace
{
    constexpr int32_t Margin = FireDescription::DefaultCoverageMargin;

    struct FireTest : DisasterTest
    {
        // The weather held at the state (sunny unless asked).
        void SetWeather(int32_t state)
        {
            SteadyClimate(60.0f, 0.0f, state);
            game->environment = nullptr;
            Start();
            environment->Update(System::Time(1.0f / 60.0f));
            game->environment = environment.get();
            ASSERT_EQ(state, environment->GetWeatherState());
        }

        // The building back to an operating one that does not burn.
        void Restore(ComponentEntity* building)
        {
            FireOf(building).Extinguish();
            SetLifeState(building, DestroyComponent::StateOperating);
        }
    };
}

// Ignite: burn time and the first spread attempt almost at once, damage begun, a prioritised fire work in category
// 14, event 31 with the date and the speed at 1, coverage over the widened footprint. A second fire logs nothing.
TEST_F(FireTest, IgnitionStartsTheFireWorkEventAndCoverage)
{
    ComponentDescription* kind = Building(DescribeFire(10.0f, 0.0f));
    ComponentEntity* house = PlaceBuilding(kind, 12, 10, 2, 3);
    ComponentEntity* barn = PlaceBuilding(kind, 20, 20, 1, 1);
    WorkComponent* workplace = house->GetComponent<WorkComponent>();
    tools.speed = 10;
    SetTime(4.2f * Calendar::MonthSeconds);

    FireOf(house).Ignite();
    FireComponent& fire = FireOf(house);
    EXPECT_TRUE(fire.IsBurning());
    EXPECT_EQ(System::Time(10.0f), fire.burnRemaining);
    EXPECT_EQ(System::Time(0.25f), fire.spreadTimer);
    EXPECT_TRUE(DestroyOf(house).IsBeingDamaged());
    EXPECT_EQ(System::Time(5.0f), DestroyOf(house).damageTimer);

    const Work* work = works.GetWork(workplace->workId);
    ASSERT_NE(nullptr, work);
    EXPECT_TRUE(work->IsA(FireWork::TypeId()));
    EXPECT_EQ(FireDescription::DefaultMaxFirefighters, static_cast<const FireWork*>(work)->workerLimit);
    EXPECT_EQ(0x4000, FireWork::CategoryMask);
    EXPECT_EQ(1, tools.speed);

    ASSERT_EQ(1, log.GetEntryCount());
    const EventLog::Entry& entry = log.GetEntry(0);
    EXPECT_EQ(System::String(L"31:M4/1/@2/@3/@4"), entry.text);
    EXPECT_EQ(31, entry.type);
    EXPECT_EQ(3, entry.kind);
    EXPECT_EQ(3, entry.category);
    EXPECT_EQ(-1, entry.resultWindow);
    EXPECT_EQ(0xffff6060u, entry.colour);
    EXPECT_EQ(At(13, 11), entry.tile);

    for (int32_t y = 0; y < NatureFixture::NatureMapSize; ++y)
    {
        for (int32_t x = 0; x < NatureFixture::NatureMapSize; ++x)
        {
            const bool inside = x >= 12 - Margin && x <= 13 + Margin && y >= 10 - Margin && y <= 12 + Margin;
            EXPECT_EQ(inside ? 1 : 0, FireCoverage(x, y)) << x << "," << y;
        }
    }

    FireOf(barn).Ignite();
    EXPECT_TRUE(FireOf(barn).IsBurning());
    EXPECT_EQ(1, log.GetEntryCount());
    // A burning building is not set alight again.
    fire.burnRemaining = System::Time(3.0f);
    fire.Ignite();
    EXPECT_EQ(System::Time(3.0f), fire.burnRemaining);
}

// Damaged, ruined or buildings being removed do not catch; nor one whose damage cannot begin.
TEST_F(FireTest, BuildingsDamagedOrBeingRemovedDoNotCatch)
{
    ComponentEntity* house = PlaceBuilding(Building(DescribeFire(10.0f, 0.0f)), 5, 5, 2, 2);
    for (int32_t state : {DestroyComponent::StateRemovalOrdered, DestroyComponent::StateEmptying,
                          DestroyComponent::StateDismantling, DestroyComponent::StateDamaged, DestroyComponent::StateRuin})
    {
        SetLifeState(house, state);
        FireOf(house).Ignite();
        EXPECT_FALSE(FireOf(house).IsBurning()) << state;
    }
    EXPECT_EQ(0, log.GetEntryCount());
    EXPECT_FALSE(map->HasFire());
}

// Each fighting step takes spreadInterval x 300 / fightSteps seconds (0.75 s with the defaults) and counts; other
// messages and steps at a building that does not burn do nothing; the last step puts it out as a ruin.
TEST_F(FireTest, FireFightingShortensTheFireUntilItIsOut)
{
    ComponentEntity* house = PlaceBuilding(Building(DescribeFire(2.0f, 0.0f)), 5, 5, 2, 2);
    FireComponent& fire = FireOf(house);
    fire.OnMessage(FireComponent::FightMessage, nullptr, 0, 0);
    EXPECT_EQ(0, fire.fightCount);
    EXPECT_FALSE(fire.IsBurning());

    fire.Ignite();
    const int32_t workId = house->GetComponent<WorkComponent>()->workId;
    fire.OnMessage(1, nullptr, 0, 0);
    EXPECT_EQ(System::Time(2.0f), fire.burnRemaining);
    fire.OnMessage(FireComponent::FightMessage, nullptr, 0, 0);
    EXPECT_EQ(1, fire.fightCount);
    EXPECT_EQ(System::Time(2.0f) - System::Time(0.75f), fire.burnRemaining);
    fire.OnMessage(FireComponent::FightMessage, nullptr, 0, 0);
    EXPECT_TRUE(fire.IsBurning());
    fire.OnMessage(FireComponent::FightMessage, nullptr, 0, 0);
    EXPECT_EQ(3, fire.fightCount);
    EXPECT_FALSE(fire.IsBurning());
    EXPECT_TRUE(DestroyOf(house).IsRuin());
    EXPECT_EQ(nullptr, works.GetWork(workId));
    EXPECT_FALSE(map->HasFire());
}

// A fire burns out after its burn time, spreading meanwhile to a neighbour that always catches even under RuleNoFire;
// both end ruined with the coverage back to none.
TEST_F(FireTest, FireSpreadsUnderTheNoFireRuleAndBothBurnOut)
{
    game->ruleFlags = GameLoop::RuleNoFire;
    FireDescription* fire = DescribeFire(3.0f, 1.0f, 0.0001f);
    // An attempt every 0.06 s: some fifty while the house burns.
    fire->spreadInterval = 0.0002f;
    ComponentDescription* kind = Building(fire);
    ComponentEntity* house = PlaceBuilding(kind, 10, 10, 2, 2);
    ComponentEntity* shed = PlaceBuilding(kind, 12, 10, 2, 2);
    // Ignition by chance is off under the rule, however likely.
    for (int32_t step = 0; step < 600; ++step)
        FireOf(shed).Tick(System::Time(1.0f));
    EXPECT_FALSE(FireOf(shed).IsBurning());

    FireOf(house).Ignite();
    const System::Time step(1.0f / 60.0f);
    int32_t steps = 0;
    while ((FireOf(house).IsBurning() || FireOf(shed).IsBurning()) && steps < 2000)
    {
        FireOf(house).Tick(step);
        FireOf(shed).Tick(step);
        ++steps;
    }
    EXPECT_LT(steps, 2000);
    EXPECT_TRUE(DestroyOf(house).IsRuin());
    EXPECT_TRUE(DestroyOf(shed).IsRuin());
    EXPECT_FALSE(map->HasFire());
    EXPECT_EQ(1, log.GetEntryCount());
}

// A fire at the map's corner draws its spread tiles inside the map: with the neighbours above and to the right
// blocking, every attempt finds one.
TEST_F(FireTest, SpreadAtTheMapsEdgeStaysOnTheMap)
{
    const int32_t last = NatureFixture::NatureMapSize - 1;
    ComponentDescription* kind = Building(DescribeFire(1000.0f, 1.0f));
    ComponentEntity* corner = PlaceBuilding(kind, last, last, 1, 1);
    ComponentEntity* left = PlaceBuilding(kind, last - 1, last, 1, 1);
    map->SetBlockingAt(At(last - 1, last - 1), left);
    map->SetBlockingAt(At(last, last - 1), left);
    constexpr int32_t Rounds = 400;
    int32_t caught = 0;
    for (int32_t round = 0; round < Rounds; ++round)
    {
        FireOf(corner).Ignite();
        FireOf(corner).spreadTimer = System::Time();
        FireOf(corner).Spread();
        caught += FireOf(left).IsBurning() ? 1 : 0;
        Restore(corner);
        Restore(left);
    }
    // Three of the four tiles left on the map are the neighbour's.
    EXPECT_NEAR(0.75, static_cast<double>(caught) / Rounds, 0.07);
}

// In rain or snow a neighbour with spreadChance 0.5 catches on one attempt in four; in sun on one in two.
TEST_F(FireTest, SpreadChanceIsHalvedInPrecipitation)
{
    ComponentEntity* source = PlaceBuilding(Building(DescribeFire(1000.0f, 0.0f)), 10, 10, 1, 1);
    ComponentEntity* target = PlaceBuilding(Building(DescribeFire(1000.0f, 0.5f)), 12, 12, 1, 1);
    // Every tile the source can draw is the target's.
    for (int32_t y = 9; y <= 11; ++y)
        for (int32_t x = 9; x <= 11; ++x)
            map->SetBlockingAt(At(x, y), target);
    FireOf(source).Ignite();
    for (int32_t state : {Environment::StatePrecipitation, Environment::StateSunny})
    {
        SetWeather(state);
        constexpr int32_t Trials = 2000;
        int32_t caught = 0;
        for (int32_t trial = 0; trial < Trials; ++trial)
        {
            FireOf(source).spreadTimer = System::Time();
            FireOf(source).Spread();
            if (FireOf(target).IsBurning())
            {
                ++caught;
                Restore(target);
            }
        }
        const double expected = state == Environment::StatePrecipitation ? 0.25 : 0.5;
        EXPECT_NEAR(expected, static_cast<double>(caught) / Trials, 0.04) << state;
    }
}

// Buildings tested once after 360 s of a chance of once a year catch fire one time in ten.
TEST_F(FireTest, IgnitionRateFollowsTheChance)
{
    ComponentDescription* kind = Building(DescribeFire(1000.0f, 0.0f, 1.0f));
    std::vector<ComponentEntity*> town;
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 20; ++x)
            town.push_back(PlaceBuilding(kind, x, y, 1, 1));
    int32_t burning = 0;
    for (ComponentEntity* building : town)
    {
        FireOf(building).Tick(System::Time(0.1f * Calendar::MonthSeconds * 12.0f));
        burning += FireOf(building).IsBurning() ? 1 : 0;
    }
    EXPECT_NEAR(40, burning, 16);
}

// A fire saved while burning comes back with its time left, spread timer and fight count, and burns on; the ignition
// clock starts again from 0. Damaged saves load sound or not at all.
TEST_F(FireTest, SavedFireBurnsOnAndDamagedSavesAreRefused)
{
    ComponentEntity* house = PlaceBuilding(Building(DescribeFire(10.0f, 0.0f)), 5, 5, 2, 2);
    FireOf(house).Ignite();
    FireOf(house).Tick(System::Time(1.5f));
    FireOf(house).OnMessage(FireComponent::FightMessage, nullptr, 0, 0);
    FireOf(house).ignitionClock = System::Time(99.0f);
    const EntityFixture::Bytes bytes = EntityFixture::SaveEntity(house);

    ComponentEntity* loaded = nullptr;
    ASSERT_TRUE(EntityFixture::LoadEntity(bytes, loaded));
    const FireComponent& read = FireOf(loaded);
    EXPECT_EQ(FireOf(house).burnRemaining, read.burnRemaining);
    EXPECT_EQ(FireOf(house).spreadTimer, read.spreadTimer);
    EXPECT_EQ(1, read.fightCount);
    EXPECT_EQ(System::Time(), read.ignitionClock);
    EXPECT_TRUE(DestroyOf(loaded).IsBeingDamaged());
    loaded->RemoveFromWorld();
    delete loaded;

    EntityFixture::ForEachDamagedEntity(bytes, 1226, 200, [](ComponentEntity* copy, bool sound, int32_t round) {
        const FireComponent* fire = copy->GetComponent<FireComponent>();
        if (sound && fire != nullptr)
        {
            EXPECT_GE(fire->burnRemaining, System::Time()) << round;
            EXPECT_GE(fire->fightCount, 0) << round;
        }
        copy->RemoveFromWorld();
        delete copy;
    });
}

// Descriptions whose loops would hang, divide by zero or never end are refused when they load; the body keeps its
// fields, the margin and the worker limit keep their defaults.
TEST_F(FireTest, FireDescriptionsThatCannotRunAreRefused)
{
    FireDescription plain;
    plain.burnSeconds = 4.0f;
    plain.burnMonths = 0.5f;
    plain.particleEmitter = 3;
    plain.soundSlot = 2;
    plain.spreadInterval = 0.5f;
    plain.spreadChance = 0.25f;
    plain.fightSteps = 7;
    plain.coverageMargin = 2;
    plain.maxFirefighters = 3;
    plain.ignitionChance = EventChance{2.0f, 0.5f};
    const NatureFixture::Bytes body = NatureFixture::SaveBody(plain);
    FireDescription read;
    ASSERT_TRUE(NatureFixture::LoadBody(read, body));
    EXPECT_EQ(4.0f, read.burnSeconds);
    EXPECT_EQ(0.5f, read.burnMonths);
    EXPECT_EQ(3, read.particleEmitter);
    EXPECT_EQ(2, read.soundSlot);
    EXPECT_EQ(0.5f, read.spreadInterval);
    EXPECT_EQ(0.25f, read.spreadChance);
    EXPECT_EQ(7, read.fightSteps);
    EXPECT_EQ(FireDescription::DefaultCoverageMargin, read.coverageMargin);
    EXPECT_EQ(FireDescription::DefaultMaxFirefighters, read.maxFirefighters);
    EXPECT_EQ(2.0f, read.ignitionChance.years);
    EXPECT_EQ(0.5f, read.ignitionChance.factor);
    EXPECT_EQ(System::Time(154.0f), read.GetBurnTime());

    struct Case
    {
        const char* name;
        void (*damage)(FireDescription&);
    };
    const Case cases[] = {
        {"no spread interval", [](FireDescription& f) { f.spreadInterval = 0.0f; }},
        {"negative spread interval", [](FireDescription& f) { f.spreadInterval = -1.0f; }},
        {"no fight steps", [](FireDescription& f) { f.fightSteps = 0; }},
        {"no burn time", [](FireDescription& f) { f.burnSeconds = 0.0f; f.burnMonths = 0.0f; }},
        {"negative burn time", [](FireDescription& f) { f.burnSeconds = 10.0f; f.burnMonths = -1.0f; }},
        {"burn time not finite", [](FireDescription& f) { f.burnSeconds = NAN; }},
        {"chance not finite", [](FireDescription& f) { f.ignitionChance.years = INFINITY; }},
    };
    for (const Case& c : cases)
    {
        FireDescription bad;
        c.damage(bad);
        FireDescription refused;
        EXPECT_FALSE(NatureFixture::LoadBody(refused, NatureFixture::SaveBody(bad))) << c.name;
    }
}
