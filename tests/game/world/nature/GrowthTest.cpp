// Growth: the stored bodies and what is refused, the death amount and SetGrowth, the temperature's factor, deaths of
// frost and age, the easing of the shown scale, the fertility a plant leaves, and spreading.
#include "NatureFixture.h"

#include "io/MemoryStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

using namespace NatureFixture;

namespace
{
    Math::Vector4 ScaleOf(ComponentEntity* entity)
    {
        return entity->GetComponent<ModelComponent>()->meshInstance.GetVisualScale();
    }

    void ExpectScale(ComponentEntity* entity, float x, float y, float z, float w)
    {
        const Math::Vector4 scale = ScaleOf(entity);
        const float* v = scale.AsFloat4();
        EXPECT_FLOAT_EQ(x, v[0]);
        EXPECT_FLOAT_EQ(y, v[1]);
        EXPECT_FLOAT_EQ(z, v[2]);
        EXPECT_FLOAT_EQ(w, v[3]);
    }
}

// The growth body writes radius, interval and chance in this order; every body comes back as written; values that
// would never finish a step are refused when read, and a spawned kind without growth too.
TEST_F(NatureTest, BodiesRoundTripAndValuesThatNeverFinishAreRefused)
{
    GrowthDescription growth;
    growth.lifespan = 3.0f;
    growth.spreads = true;
    growth.spreadRadius = 4;
    growth.spreadInterval = 5;
    growth.spreadChance = 6;
    growth.spreadMinAmount = 0.5f;
    growth.maxNeighbours = 7;
    growth.maxSameNeighbours = 8;
    growth.minScale = 0.25f;
    growth.animatedScale = true;
    const Bytes body = SaveBody(growth);
    // Payload: 3 floats, bool, 2 floats, bool, 2 floats, bool, then the three ints.
    const size_t ints = 12 + 12 + 1 + 8 + 1 + 8 + 1;
    EXPECT_EQ(4, ReadAt<int32_t>(body, ints));
    EXPECT_EQ(5, ReadAt<int32_t>(body, ints + 4));
    EXPECT_EQ(6, ReadAt<int32_t>(body, ints + 8));
    EXPECT_EQ(1, body[body.size() - 5]);
    GrowthDescription readGrowth;
    ASSERT_TRUE(LoadBody(readGrowth, body));
    EXPECT_EQ(body, SaveBody(readGrowth));

    FruitDescription fruit;
    fruit.monthsToRipen = 2.0f;
    fruit.idealTemperature = 70.0f;
    fruit.temperatureRange = 15.0f;
    fruit.fruitTemplate = Kind(L"Apple", {});
    const Bytes fruitBody = SaveBody(fruit);
    EXPECT_EQ(2.0f, ReadAt<float>(fruitBody, 12));
    EXPECT_EQ(15.0f, ReadAt<float>(fruitBody, 20));
    FruitDescription readFruit;
    ASSERT_TRUE(LoadBody(readFruit, fruitBody));
    EXPECT_EQ(fruit.fruitTemplate.Get(), readFruit.fruitTemplate.Get());

    ComponentDescription* grows = Plant(DescribeResource(), {DescribeGrowth()});
    SpawnDescription spawns;
    spawns.entries.SetCount(2);
    spawns.entries[0].kind = grows;
    spawns.entries[0].minAmount = 0.25f;
    spawns.entries[0].maxAmount = 0.75f;
    const Bytes spawnBody = SaveBody(spawns);
    SpawnDescription readSpawns;
    ASSERT_TRUE(LoadBody(readSpawns, spawnBody));
    ASSERT_EQ(2, readSpawns.entries.GetCount());
    EXPECT_EQ(grows, readSpawns.entries[0].kind.Get());
    EXPECT_EQ(0.75f, readSpawns.entries[0].maxAmount);
    EXPECT_TRUE(readSpawns.entries[1].kind.IsNull());

    struct Case
    {
        const char* name;
        std::function<bool()> read;
    };
    auto growthWith = [&](std::function<void(GrowthDescription&)> change) {
        return [change, this] {
            GrowthDescription written;
            change(written);
            GrowthDescription read;
            return LoadBody(read, SaveBody(written));
        };
    };
    auto fruitWith = [&](float months, float range) {
        return [months, range] {
            FruitDescription written;
            written.monthsToRipen = months;
            written.temperatureRange = range;
            FruitDescription read;
            return LoadBody(read, SaveBody(written));
        };
    };
    const Case refused[] = {
        {"no growing time", growthWith([](GrowthDescription& g) { g.monthsToGrow = 0.0f; })},
        {"a negative growing time", growthWith([](GrowthDescription& g) { g.monthsToGrow = -1.0f; })},
        {"a sensitive kind without range", growthWith([](GrowthDescription& g) { g.temperatureSensitive = true; })},
        {"spreading without interval", growthWith([](GrowthDescription& g) {
             g.spreads = true;
             g.spreadChance = 2;
         })},
        {"spreading without chance", growthWith([](GrowthDescription& g) {
             g.spreads = true;
             g.spreadInterval = 2;
         })},
        {"no ripening time", fruitWith(0.0f, 10.0f)},
        {"no ripening range", fruitWith(1.0f, 0.0f)},
        {"a spawned kind without growth", [this] {
             SpawnDescription written;
             written.entries.SetCount(1);
             written.entries[0].kind = Kind(L"Barren", {});
             SpawnDescription read;
             return LoadBody(read, SaveBody(written));
         }},
        {"more entries than bytes", [&] {
             Bytes forged = spawnBody;
             const int32_t count = 0x10000;
             std::memcpy(forged.data() + 12, &count, 4);
             SpawnDescription read;
             return LoadBody(read, forged);
         }},
    };
    for (const Case& c : refused)
        EXPECT_FALSE(c.read()) << c.name;
    const Case accepted[] = {
        {"an insensitive kind without range", growthWith([](GrowthDescription& g) { g.temperatureRange = 0.0f; })},
        {"a kind that does not spread", growthWith([](GrowthDescription& g) { g.spreadInterval = 0; })},
        {"a ripening fruit", fruitWith(0.5f, 1.0f)},
    };
    for (const Case& c : accepted)
        EXPECT_TRUE(c.read()) << c.name;
}

// The death amount is drawn from the lifespan (-1 without one); SetGrowth sets the amount, the scale and a new spread
// timer, and turns the easing off. A plant without lifespan takes the fraction as it is.
TEST_F(NatureTest, SetGrowthScalesTheFractionByTheDeathAmount)
{
    struct Case
    {
        const char* name;
        float lifespan;
        bool animatedScale;
        float fraction;
    } const cases[] = {
        {"a lifespan", 4.0f, false, 0.125f}, {"past full size", 4.0f, false, 0.5f},
        {"ramped width", 4.0f, true, 0.0125f}, {"no lifespan", -1.0f, false, 0.5f},
        {"zero", 4.0f, true, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GrowthDescription* growth = DescribeGrowth(c.lifespan);
        growth->lifespanVariation = 1.0f;
        growth->spreadInterval = 2;
        growth->animatedScale = c.animatedScale;
        ComponentDescription* kind = Plant(DescribeResource(), {growth});
        System::Random expected = random;
        ComponentEntity* plant = Build(kind);
        const float death = c.lifespan > 0.0f ? expected.RandFloatTol() * 1.0f + c.lifespan : -1.0f;
        GrowthComponent& grows = GrowthOf(plant);
        EXPECT_EQ(death, grows.deathAmount);
        grows.ChangeFlags(Component::FlagUpdateFrame, 0);
        grows.SetGrowth(c.fraction);
        const float amount = c.fraction * (death > 0.0f ? death : 1.0f);
        EXPECT_FLOAT_EQ(amount, ResourceOf(plant).amount);
        const float d = std::min(amount, 1.0f);
        EXPECT_FLOAT_EQ(d, grows.displayedScale);
        const float width = c.animatedScale ? std::clamp(d / 0.15f, 0.0f, 1.0f) : d;
        ExpectScale(plant, width, width, d, c.animatedScale ? 1.0f : d);
        EXPECT_EQ(System::Time(expected.RandFloat() * 2.0f * 300.0f), grows.spreadTimer);
        EXPECT_EQ(0u, grows.GetFlags() & Component::FlagUpdateFrame);
        EXPECT_EQ(0xcbu, grows.GetFlags() & 0xFFFFu);
    }
}

// The growth factor: 1 - q^2 within the range, 0 outside it above frost, -10 at or below frost; a tick adds
// seconds / growing time x factor and turns the easing on.
TEST_F(NatureTest, GrowthFollowsTheTemperatureFactor)
{
    GrowthDescription* growth = DescribeGrowth();
    growth->temperatureSensitive = true;
    growth->idealTemperature = 60.0f;
    growth->temperatureRange = 20.0f;
    ComponentDescription* kind = Plant(DescribeResource(), {growth});
    struct Case
    {
        float temperature;
        float factor;
    } const cases[] = {{60.0f, 1.0f}, {70.0f, 0.75f}, {40.0f, 0.0f}, {80.0f, 0.0f}, {90.0f, 0.0f},
                       {33.0f, 0.0f}, {32.0f, -10.0f}, {10.0f, -10.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.temperature);
        EXPECT_FLOAT_EQ(c.factor, GrowthDescription::TemperatureFactor(c.temperature, 60.0f, 20.0f));
        SetTemperature(c.temperature);
        ComponentEntity* plant = Place(kind, 3, 3);
        ResourceOf(plant).amount = 0.5f;
        ResourceOf(plant).ChangeFlags(NaturalResourceComponent::HeldFlag, 0);
        GrowthOf(plant).Tick(System::Time(60.0f));
        EXPECT_FLOAT_EQ(0.5f + 60.0f / 600.0f * c.factor, ResourceOf(plant).amount);
        EXPECT_NE(0u, GrowthOf(plant).GetFlags() & Component::FlagUpdateFrame);
        EXPECT_FALSE(plant->IsRemoved());
        entities->DestroyEntity(plant);
    }
    // Without temperature sensitivity the weather does not matter.
    SetTemperature(0.0f);
    ComponentEntity* hardy = Place(Plant(DescribeResource(), {DescribeGrowth()}), 5, 5);
    ResourceOf(hardy).amount = 0.0f;
    GrowthOf(hardy).AdvanceGrowth(0.5f);
    EXPECT_FLOAT_EQ(0.5f, ResourceOf(hardy).amount);
}

// Frost kills a plant whose amount drops below 0 and age one past its death amount, unless it is held; age spares
// every plant while the tutorial runs. A death changes the tile's fertility, makes it remember the kind, leaves
// nothing, marks the resource and stops the growth.
TEST_F(NatureTest, PlantsDieOfFrostAndAgeUnlessHeld)
{
    GrowthDescription* growth = DescribeGrowth(2.0f);
    growth->temperatureSensitive = true;
    growth->idealTemperature = 60.0f;
    growth->temperatureRange = 10.0f;
    growth->fertility = 0.5f;
    ComponentDescription* kind = Plant(DescribeResource(true), {growth});
    struct Case
    {
        const char* name;
        float temperature;
        float amount;
        bool held;
        bool tutorial;
        bool dies;
        float fertility;  // factor of the death
    } const cases[] = {
        {"frost", 20.0f, 0.05f, false, false, true, 0.5f},
        {"frost spares the held", 20.0f, 0.05f, true, false, false, 0.0f},
        {"frost in the tutorial", 20.0f, 0.05f, false, true, true, 0.5f},
        {"old age", 60.0f, 1.95f, false, false, true, 0.5f},
        {"old age spares the held", 60.0f, 1.95f, true, false, false, 0.0f},
        {"no old age in the tutorial", 60.0f, 1.95f, false, true, false, 0.0f},
        {"young", 60.0f, 1.0f, false, false, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetTemperature(c.temperature);
        game->ruleFlags = c.tutorial ? GameLoop::RuleTutorial : 0u;
        ComponentEntity* plant = Place(kind, 8, 8);
        GrowthOf(plant).deathAmount = 2.0f;
        ResourceOf(plant).amount = c.amount;
        ResourceOf(plant).ChangeFlags(c.held ? NaturalResourceComponent::HeldFlag : 0u, 0);
        map->AdjustFertility(At(8, 8), -1.0f);
        map->SetZoneAt(At(8, 8), nullptr);
        const float after = c.amount + 60.0f / 600.0f * (c.temperature < 32.0f ? -10.0f : 1.0f);
        GrowthOf(plant).Tick(System::Time(60.0f));
        const NaturalResourceComponent& resource = ResourceOf(plant);
        EXPECT_EQ(c.dies, resource.IsMarkedForRemoval());
        if (!c.dies)
        {
            EXPECT_FLOAT_EQ(after, resource.amount);
            EXPECT_EQ(255, map->GetFertility(At(8, 8)));
            EXPECT_TRUE(map->HasZone(At(8, 8), nullptr));
            entities->DestroyEntity(plant);
            continue;
        }
        EXPECT_EQ(0.0f, resource.amount);
        EXPECT_FALSE(resource.dropsMaterial);
        EXPECT_EQ(0u, GrowthOf(plant).GetFlags() & (Component::FlagTick | Component::FlagUpdateFrame));
        EXPECT_NE(0u, resource.GetFlags() & Component::FlagUpdate);
        const float factor = c.fertility * (after < 0.0f ? 1.0f : std::min(after, 1.0f));
        EXPECT_EQ(static_cast<int32_t>(factor * 255.0f), map->GetFertility(At(8, 8)));
        EXPECT_TRUE(map->HasZone(At(8, 8), kind));
        // Removal after the fall leaves the fertility alone: nothing of the plant is left.
        const uint8_t fertility = map->GetFertility(At(8, 8));
        entities->DestroyEntity(plant);
        EXPECT_EQ(fertility, map->GetFertility(At(8, 8)));
    }
    game->ruleFlags = 0;
}

// The shown scale eases towards max(minScale, min(amount, 1)) by 0.99 and 0.00999999 a frame and snaps within 0.001,
// which turns the per-frame update off; a load shows the saved scale.
TEST_F(NatureTest, TheShownScaleEasesAndSettles)
{
    GrowthDescription* growth = DescribeGrowth();
    growth->minScale = 0.3f;
    ComponentEntity* plant = Place(Plant(DescribeResource(), {growth}), 4, 4);
    GrowthComponent& grows = GrowthOf(plant);
    grows.SetGrowth(0.1f);
    grows.Tick(System::Time());
    ASSERT_NE(0u, grows.GetFlags() & Component::FlagUpdateFrame);
    grows.UpdateFrame();
    EXPECT_FLOAT_EQ(0.1f * 0.99f + 0.3f * 0.00999999f, grows.displayedScale);
    int32_t frames = 1;
    while ((grows.GetFlags() & Component::FlagUpdateFrame) != 0 && frames < 2000)
    {
        entities->UpdateFrame();
        ++frames;
    }
    EXPECT_EQ(0.3f, grows.displayedScale);
    EXPECT_GT(frames, 100);
    EXPECT_LT(frames, 2000);
    ExpectScale(plant, 0.3f, 0.3f, 0.3f, 0.3f);

    // After a load the model shows the saved scale, not eased: the loaded game goes on as the saved one would.
    ResourceOf(plant).amount = 0.8f;
    grows.displayedScale = 0.5f;
    grows.AfterLoad();
    EXPECT_EQ(0.5f, grows.displayedScale);
    ExpectScale(plant, 0.5f, 0.5f, 0.5f, 0.5f);
}

// A plant that leaves the world with an amount changes its tile's fertility by its same-kind factor when the tile
// remembers its kind, else by its fertility factor; then the tile remembers it. The byte stays within 0 to 255.
TEST_F(NatureTest, LeavingTheWorldChangesTheFertility)
{
    GrowthDescription* growth = DescribeGrowth();
    growth->sameKindFertility = 0.5f;
    growth->fertility = -0.25f;
    ComponentDescription* kind = Plant(DescribeResource(), {growth});
    struct Case
    {
        const char* name;
        float amount;
        bool remembered;
        float start;   // fertility set before, 0 to 1
        float factor;  // the change expected
    } const cases[] = {
        {"another kind before adds", 2.0f, false, 0.5f, -0.25f},
        {"the same kind before", 1.0f, true, 1.0f, 0.5f},
        {"half grown", 0.5f, true, 0.8f, 0.25f},
        {"nothing left", 0.0f, false, 0.5f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ComponentEntity* plant = Place(kind, 6, 6);
        map->AdjustFertility(At(6, 6), -1.0f);
        map->AdjustFertility(At(6, 6), c.start);
        map->SetZoneAt(At(6, 6), c.remembered ? kind : nullptr);
        const float before = static_cast<float>(map->GetFertility(At(6, 6))) / 255.0f;
        ResourceOf(plant).amount = c.amount;
        entities->DestroyEntity(plant);
        const float after = c.amount == 0.0f ? before : c.factor < 0.0f ? before - c.factor : before * before * c.factor;
        EXPECT_EQ(std::clamp(static_cast<int32_t>(after * 255.0f), 0, 255), map->GetFertility(At(6, 6)));
        EXPECT_EQ(c.amount != 0.0f || c.remembered, map->HasZone(At(6, 6), kind));
    }

    ComponentEntity* plant = Place(kind, 6, 6);
    const struct
    {
        float factor;
        int32_t fertility;
    } clamps[] = {{-3.0f, 255}, {1.0e30f, 255}, {0.0f, 0}, {std::nanf(""), 0}};
    for (const auto& c : clamps)
    {
        map->AdjustFertility(At(6, 6), -1.0f);
        GrowthOf(plant).ChangeFertility(c.factor);
        EXPECT_EQ(c.fertility, map->GetFertility(At(6, 6))) << c.factor;
    }
}
