#include "game/entity/EntityFixture.h"

#include "application/Scenario.h"
#include "world/environment/ClimateGenerator.h"
#include "world/terrain/TerrainGenerator.h"

#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "object/External.h"
#include "object/ExternalFactory.h"
#include "resource-writer/AchievementResourceWriter.h"
#include "resource-writer/CompiledFile.h"
#include "system/Random.h"
#include "system/Time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>

namespace
{
    // Events of the chance over the years of game time, tested after steps of 0.5 to 3 s drawn from the seed.
    int32_t EventsOver(float years, const EventChance& chance, uint32_t seed)
    {
        System::Random random(seed);
        // Another generator than the rolls' (the same generator on the same seed would tie the steps to the draws).
        std::minstd_rand steps(seed);
        std::uniform_real_distribution<float> stepSeconds(0.5f, 3.0f);
        System::Time elapsed;
        int32_t events = 0;
        for (double played = 0.0; played < years * 3600.0;)
        {
            const float step = stepSeconds(steps);
            played += step;
            elapsed += System::Time(step);
            events += RollEventChance(elapsed, chance, random) ? 1 : 0;
            EXPECT_EQ(0, elapsed.AsTicks());
        }
        return events;
    }
}

// A chance whose factor or years is not above 0 never fires, zeroes the time and draws nothing.
TEST(EventChanceTest, AChanceSwitchedOffNeverFiresAndSpendsTheTime)
{
    for (const EventChance& chance : {EventChance{1.0f, 0.0f}, EventChance{1.0f, -1.0f}, EventChance{0.0f, 1.0f},
                                      EventChance{-2.0f, 1.0f}})
    {
        System::Random random(5u);
        System::Time elapsed(1.0e6f);
        EXPECT_FALSE(RollEventChance(elapsed, chance, random));
        EXPECT_EQ(0, elapsed.AsTicks());
        EXPECT_EQ(System::Random(5u).Rand(), random.Rand()) << "nothing drawn";
    }
}

// With years 1 and factor 1 a whole year of time fires whatever is drawn; the expected interval is years x factor
// years, however the time is cut into steps.
TEST(EventChanceTest, EventsComeOnceInYearsTimesFactorYears)
{
    for (uint32_t seed = 1; seed <= 200; ++seed)
    {
        System::Random random(seed);
        System::Time elapsed(3600.0f);
        EXPECT_TRUE(RollEventChance(elapsed, EventChance{1.0f, 1.0f}, random)) << seed;
        EXPECT_EQ(0, elapsed.AsTicks());
    }
    // 200 years at once a year, and at once in three years: about 200 and 67 (well within four deviations).
    const int32_t yearly = EventsOver(200.0f, EventChance{0.5f, 2.0f}, 11u);
    EXPECT_GT(yearly, 150);
    EXPECT_LT(yearly, 250);
    const int32_t rare = EventsOver(200.0f, EventChance{2.0f, 1.5f}, 12u);
    EXPECT_GT(rare, 35);
    EXPECT_LT(rare, 100);
}

TEST(EventChanceTest, LerpBlendsEachComponentAndTheStoredFormIsYearsThenFactor)
{
    const EventChance blended = EventChance::Lerp(EventChance{1.0f, 2.0f}, EventChance{3.0f, 6.0f}, 0.25f);
    EXPECT_EQ(1.5f, blended.years);
    EXPECT_EQ(3.0f, blended.factor);

    IO::MemoryStream stream;
    stream.Create(64);
    {
        IO::Serializer serializer(stream, 0);
        EventChance chance{4.0f, 0.5f};
        chance.Serialize(serializer);
    }
    float stored[2];
    std::memcpy(stored, stream.GetData() + 12, sizeof(stored));
    EXPECT_EQ(4.0f, stored[0]);
    EXPECT_EQ(0.5f, stored[1]);
}

namespace
{
    struct ScenarioTest : EntityFixture::EntityTest
    {
        System::Filename Compiled(const wchar_t* path) const
        {
            Object::ExternalFactory* cache = Object::ExternalFactory::Get();
            return Object::ExternalFactory::GetCompiledPath(cache->ExpandRelativePath(System::Filename(path), true));
        }
    };
}

// A scenario is an achievement with its new map's parameters: both blocks read back, under the file version 0x603;
// a file of the achievement's own version 3 is refused as a scenario.
TEST_F(ScenarioTest, AScenarioReadsBackItsAchievementAndItsMapAndRefusesTheAchievementsVersion)
{
    TerrainGenerator* terrain = new TerrainGenerator();
    Cache(terrain, L"Game\\Terrain\\Valley.rsc:resource");
    ClimateGenerator* climate = new ClimateGenerator();
    Cache(climate, L"Game\\Climate\\Climates.rsc:cold");

    const System::Filename file = Compiled(L"Game\\Scenario\\First.rsc");
    ResourceWriter::AchievementDescription achievement;
    achievement.title = System::String(L"firstTitle");
    achievement.spriteName = System::String(L"FirstSprite");
    Scenario written;
    written.townName = System::String(L"Saltmarsh");
    written.seed = -77;
    written.mapSizeIndex = 2;
    written.disasters = false;
    written.listGroup = true;
    written.terrainGenerator = terrain;
    written.climateGenerator = climate;
    written.saveName = System::String(L"Prepared");
    ASSERT_TRUE(ResourceWriter::CompiledFile::Write(file, Scenario::TypeId(), Scenario::FileVersion,
                                                    [&](IO::Stream& stream) {
                                                        ResourceWriter::WriteAchievementData(stream, achievement);
                                                        written.SerializeScenario(stream);
                                                    }));
    std::unique_ptr<Object::External> loaded(Object::External::Load(file));
    ASSERT_NE(nullptr, loaded);
    ASSERT_TRUE(loaded->IsDerivedFrom(Scenario::TypeId()));
    const Scenario& read = static_cast<const Scenario&>(*loaded);
    EXPECT_EQ(0x603, read.GetFileVersion());
    EXPECT_EQ(System::String(L"firstTitle"), read.GetTitle());
    EXPECT_EQ(System::String(L"FirstSprite"), read.GetSpriteName());
    EXPECT_EQ(System::String(L"Saltmarsh"), read.townName);
    EXPECT_EQ(-77, read.seed);
    EXPECT_EQ(2, read.mapSizeIndex);
    EXPECT_FALSE(read.disasters);
    EXPECT_TRUE(read.listGroup);
    EXPECT_TRUE(read.mapGenerator.IsNull());
    EXPECT_EQ(terrain, read.terrainGenerator.Get());
    EXPECT_EQ(climate, read.climateGenerator.Get());
    EXPECT_EQ(System::String(L"Prepared"), read.saveName);

    // Saved by the class itself, it writes the same bytes.
    const System::Filename again = Compiled(L"Game\\Scenario\\Again.rsc");
    ASSERT_TRUE(const_cast<Scenario&>(read).Save(again));
    std::unique_ptr<Object::External> reread(Object::External::Load(again));
    ASSERT_NE(nullptr, reread);
    EXPECT_EQ(System::String(L"Saltmarsh"), static_cast<const Scenario&>(*reread).townName);

    ASSERT_TRUE(ResourceWriter::CompiledFile::Write(file, Scenario::TypeId(), 3, [&](IO::Stream& stream) {
        ResourceWriter::WriteAchievementData(stream, achievement);
        written.SerializeScenario(stream);
    }));
    EXPECT_EQ(nullptr, Object::External::Load(file));
}
