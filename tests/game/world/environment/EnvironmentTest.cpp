#include "EnvironmentFixture.h"

#include "entity/AmbientEmitterComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/RunningGame.h"

#include "audio/Scene.h"
#include "audio/SoundEffect.h"
#include "resource-writer/SoundResourceWriter.h"

#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "utility/PerlinNoise.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

using namespace EnvironmentFixture;

namespace
{
    using Bytes = std::vector<uint8_t>;

    // An environment block of the version written by the test: no description or climate, the fields given, and
    // per slot a presence flag, with fade and intensity for a present one.
    struct EnvironmentBlock
    {
        int32_t version = 0;
        int32_t state = 0;
        int32_t wetness = 4;
        int32_t lastQuarter = 7;
        std::vector<bool> present = {false, false};
        float fade = -1.0f;
        float intensity = 0.25f;

        Bytes Write() const
        {
            IO::MemoryStream stream;
            stream.Create(1 << 12);
            {
                IO::Serializer serializer(stream, version);
                bool none = false;
                serializer.Serialize(none);
                serializer.Serialize(none);
                int32_t fields[2] = {state, wetness};
                serializer.Serialize(2, fields);
                float floats[9] = {40.0f, 0.0f, 0.5f, 0.0f, 0.25f, 45.0f, 46.0f, 0.01f, 0.02f};
                serializer.Serialize(9, floats);
                int32_t quarter = lastQuarter;
                serializer.Serialize(quarter);
                for (bool shown : present)
                {
                    bool stored = shown;
                    serializer.Serialize(stored);
                    if (!shown)
                        continue;
                    float values[2] = {fade, intensity};
                    serializer.Serialize(2, values);
                }
            }
            return Bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
        }
    };

    bool ReadBlock(Environment& environment, const Bytes& bytes)
    {
        IO::MemoryStream stream;
        stream.Open(static_cast<int32_t>(bytes.size()));
        std::memcpy(stream.GetData(), bytes.data(), bytes.size());
        return environment.Persist(stream);
    }

    // The draws a half year's first roll takes from the generator, and what they give.
    struct HalfYearDraws
    {
        int32_t a;
        int32_t b;
        float offsetShift = 0.0f;
        float meanShift = 0.0f;
        float x;

        explicit HalfYearDraws(System::Random& random)
        {
            a = static_cast<int32_t>(random.Rand());
            b = static_cast<int32_t>(random.Rand());
            for (int32_t pair = 0; pair < 12; ++pair)
            {
                offsetShift += random.RandFloatTol() * 0.083333336f;
                meanShift += random.RandFloatTol() * 0.083333336f;
            }
            x = random.RandFloat();
        }
    };
}

TEST_F(EnvironmentTest, InitSizesTheSlotsAndStartsTheMeanAtTheClimates)
{
    Environment fresh;
    EXPECT_EQ(0, fresh.GetWeatherState());
    EXPECT_EQ(4, fresh.GetWetness());
    EXPECT_EQ(-1, fresh.GetLastQuarter());
    EXPECT_EQ(0, fresh.GetSlotCount());
    EXPECT_EQ(0.0f, fresh.GetMeanTemperature());

    climate->meanTemperature = 61.0f;
    for (bool withClimate : {true, false})
    {
        Environment& environment = Start(withClimate);
        ASSERT_EQ(2, environment.GetSlotCount());
        EXPECT_EQ(nullptr, environment.GetGeometry(0));
        EXPECT_EQ(nullptr, environment.GetSoundEntity(1));
        // Without a climate the climate's defaults hold.
        EXPECT_EQ(withClimate ? 61.0f : 50.0f, environment.GetMeanTemperature());
        EXPECT_EQ(withClimate ? 61.0f : 50.0f, environment.GetMeanTarget());
    }

    // Without a description: no slots, the default lighting, and the sub-steps run.
    environment.reset(new Environment());
    environment->Init(nullptr, climate);
    Step(1.0f);
    EXPECT_EQ(0, environment->GetSlotCount());
    EXPECT_EQ(EnvironmentLighting().ambientColor.AsUInt(), environment->GetLighting().ambientColor.AsUInt());
}

// The first quarter of each half year draws a and b (the noise's seeds b, a) and twelve pairs of shifts before the
// state; the other quarters draw the state alone. The mean and the weather offset ease towards their targets.
TEST_F(EnvironmentTest, OnlyTheHalfYearsFirstQuartersDrawNewShiftsAndNoise)
{
    EXPECT_EQ(0x3A831200u, std::bit_cast<uint32_t>(Environment::EaseIn));
    climate->meanTemperature = 50.0f;
    climate->yearlyVariation = 10.0f;
    climate->weatherOffsetVariation = 0.2f;
    for (int32_t quarter : {0, 5, 24, 47})
    {
        SCOPED_TRACE(quarter);
        Environment& environment = Start();
        SetTime(static_cast<float>(quarter) * 75.0f + 1.0f);
        System::Random expected = random;
        const bool halfYear = quarter == 0 || quarter == 24;
        float x = 0.0f;
        if (halfYear)
        {
            const HalfYearDraws draws(expected);
            x = draws.x;
            environment.Update(System::Time());
            EXPECT_EQ(draws.meanShift * 10.0f + 50.0f, environment.GetMeanTarget());
            EXPECT_EQ(draws.offsetShift * 0.2f, environment.GetWeatherOffsetTarget());
            const Utility::PerlinNoise noise(0.25f, 4.0f, draws.b, draws.a);
            for (float at : {1.3f, 7.1f, 19.9f})
                EXPECT_EQ(noise.Generate(at, 0.0f), environment.GetNoise().Generate(at, 0.0f)) << at;
        }
        else
        {
            x = expected.RandFloat();
            environment.Update(System::Time());
            EXPECT_EQ(50.0f, environment.GetMeanTarget());
            EXPECT_EQ(0.0f, environment.GetWeatherOffsetTarget());
        }
        EXPECT_EQ(quarter, environment.GetLastQuarter());
        // Every threshold 0: sunny whatever was drawn.
        EXPECT_EQ(Environment::StateSunny, environment.GetWeatherState()) << x;
        EXPECT_EQ(expected.Rand(), System::Random(random).Rand()) << "the rolls took exactly their draws";

        // Within the quarter nothing is drawn; the mean and offset ease by the two factors.
        const float mean = environment.GetMeanTemperature();
        const float offset = environment.GetWeatherOffset();
        const System::Random before = random;
        environment.Update(System::Time());
        EXPECT_EQ(environment.GetMeanTarget() * Environment::EaseIn + mean * 0.999f,
                  environment.GetMeanTemperature());
        EXPECT_EQ(environment.GetWeatherOffsetTarget() * Environment::EaseIn + offset * 0.999f,
                  environment.GetWeatherOffset());
        EXPECT_EQ(System::Random(before).Rand(), System::Random(random).Rand());
    }
}

TEST_F(EnvironmentTest, TheTemperatureRisesThroughTheMeanInTheSecondMonthAndPeaksInTheFifth)
{
    SteadyClimate(50.0f, 30.0f, Environment::StateSunny);
    Environment& environment = Start();
    struct Case
    {
        float time;
        float temperature;
    };
    for (const Case& c : {Case{300.0f, 50.0f}, Case{1200.0f, 80.0f}, Case{2100.0f, 50.0f}, Case{3000.0f, 20.0f}})
    {
        SetTime(c.time);
        environment.Update(System::Time());
        EXPECT_NEAR(c.temperature, environment.GetTemperature(), 0.01f) << c.time;
    }
    SetTime(290.0f);
    environment.Update(System::Time());
    const float before = environment.GetTemperature();
    SetTime(310.0f);
    environment.Update(System::Time());
    EXPECT_LT(before, 50.0f);
    EXPECT_GT(environment.GetTemperature(), 50.0f);
}

TEST_F(EnvironmentTest, TheSeasonValuesFollowTheMonthsAndTheFrost)
{
    SteadyClimate(50.0f, 30.0f, Environment::StateSunny);
    Environment& environment = Start();
    struct Case
    {
        float time;
        float frost;
        float autumn;
        float winter;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 1.0f},     {75.0f, 0.0f, 0.0f, 0.5f},   {150.0f, 0.0f, 0.0f, 0.0f},
        {1200.0f, 0.0f, 0.0f, 0.0f},  {2025.0f, 0.0f, 0.5f, 0.0f}, {2325.0f, 0.0f, 1.0f, 0.5f},
        {3000.0f, 1.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SetTime(c.time);
        environment.Update(System::Time());
        const float* values = environment.GetSeasonValues().AsFloat4();
        EXPECT_FLOAT_EQ(c.frost, values[0]) << c.time;
        EXPECT_FLOAT_EQ(c.autumn, values[1]) << c.time;
        EXPECT_FLOAT_EQ(c.winter, values[2]) << c.time;
        EXPECT_EQ(0.0f, values[3]) << c.time;
    }
}

TEST_F(EnvironmentTest, TheMonthAndQuarterIndicesWrapAtTwelveAndFortyEight)
{
    struct Case
    {
        float time;
        int32_t month;
        int32_t quarter;
    };
    for (const Case& c : {Case{0.0f, 0, 0}, Case{299.99f, 0, 3}, Case{300.0f, 1, 4}, Case{3599.99f, 11, 47},
                          Case{3600.0f, 0, 0}})
    {
        EXPECT_EQ(c.month, Environment::MonthOf(c.time)) << c.time;
        EXPECT_EQ(c.quarter, Environment::QuarterOf(c.time)) << c.time;
    }
}

// The limits are read in their order, never sorted: with limits 0.5, 0.2 and 0.9 a draw of 0.5 or more passes the
// first and at once the second, so state 1 never comes. Wetness follows the states within 0 to 5.
TEST_F(EnvironmentTest, TheLimitsAreReadInOrderAndTheWetnessStaysWithinItsRange)
{
    SteadyClimate(50.0f, 0.0f, Environment::StateSunny);
    for (int32_t month = 0; month < 12; ++month)
    {
        climate->weatherThresholds[month * 4] = 0.5f;
        climate->weatherThresholds[month * 4 + 1] = 0.2f;
        climate->weatherThresholds[month * 4 + 2] = 0.9f;
    }
    options.showWeather = false;
    Environment& environment = Start();
    std::vector<int32_t> seen(4, 0);
    for (int32_t quarter = 1; quarter < 24; ++quarter)
    {
        SetTime(static_cast<float>(quarter) * 75.0f);
        const float x = System::Random(random).RandFloat();
        environment.Update(System::Time());
        const int32_t expected = x < 0.5f ? 0 : (x < 0.9f ? 2 : 3);
        EXPECT_EQ(expected, environment.GetWeatherState()) << x;
        seen[static_cast<size_t>(environment.GetWeatherState())] += 1;
        EXPECT_GE(environment.GetWetness(), 0);
        EXPECT_LE(environment.GetWetness(), 5);
    }
    EXPECT_EQ(0, seen[1]);
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[2], 0);

    // Every quarter wet: up to 5 and no further; every quarter sunny: down to 0 and no further.
    for (int32_t state : {Environment::StatePrecipitation, Environment::StateSunny})
    {
        SteadyClimate(50.0f, 0.0f, state);
        for (int32_t quarter = 25; quarter < 33; ++quarter)
        {
            SetTime(static_cast<float>(quarter) * 75.0f);
            environment.Update(System::Time());
        }
        EXPECT_EQ(state == Environment::StatePrecipitation ? 5 : 0, environment.GetWetness());
    }
}

TEST_F(EnvironmentTest, PrecipitationShowsRainWhenWarmAndSnowWhenColdWithTheirSounds)
{
    struct Case
    {
        float mean;
        int32_t shown;
    };
    for (const Case& c : {Case{60.0f, 0}, Case{20.0f, 1}})
    {
        SCOPED_TRACE(c.shown);
        SteadyClimate(c.mean, 0.0f, Environment::StatePrecipitation);
        Environment& environment = Start();
        SetTime(1.0f);
        environment.Update(System::Time(0.1f));
        EXPECT_EQ(Environment::StatePrecipitation, environment.GetWeatherState());
        const WeatherGeometry* geometry = environment.GetGeometry(c.shown);
        ASSERT_NE(nullptr, geometry);
        EXPECT_EQ(nullptr, environment.GetGeometry(1 - c.shown));
        EXPECT_TRUE(InScene(geometry));
        EXPECT_EQ(c.shown == 0 ? rain : snow, geometry->GetWeather());
        EXPECT_EQ(0.0f, geometry->GetIntensity());
        EXPECT_TRUE(environment.IsWeatherFadingIn(c.shown));
        ComponentEntity* sound = environment.GetSoundEntity(c.shown);
        ASSERT_NE(nullptr, sound);
        EXPECT_EQ(entities, sound->manager);
        EXPECT_EQ(SoundGroup, sound->group);
        EXPECT_EQ(description->weathers[c.shown].soundTemplate.Get(), sound->componentDescription.Get());

        // It fades in over the weather's fade time; the season's precipitation follows it.
        Step(0.5f);
        EXPECT_FLOAT_EQ(0.5f, geometry->GetIntensity());
        EXPECT_FLOAT_EQ(0.5f, environment.GetSeasonValues().AsFloat4()[3]);
        float intensity = 0.0f;
        EXPECT_EQ(c.shown == 0 ? rain : snow, environment.GetActiveWeather(intensity));
        EXPECT_FLOAT_EQ(0.5f, intensity);
        environment.Shutdown();
        EXPECT_FALSE(InScene(geometry));
    }
}

// A weather's sound entity plays its sound from the origin at volume 0 when the weather is shown, then at the
// weather's intensity every sub-step, and stops with the weather.
TEST_F(EnvironmentTest, TheWeathersSoundFollowsItsIntensity)
{
    Collection::Array<uint8_t> samples;
    samples.SetCount(400);
    ASSERT_TRUE(ResourceWriter::WriteSoundBuffer(
        Object::ExternalFactory::GetCompiledPath(cache->ExpandRelativePath(System::Filename(L"Sound\\Hiss.snd"), true)),
        ResourceWriter::PcmSound(ResourceWriter::PcmFormat(1, 22050, 16), samples, true)));
    ResourceWriter::SoundEffectDescription hiss;
    hiss.radius = 1000.0f;
    hiss.rows.SetCount(1);
    ResourceWriter::SoundAlternativeDescription alternative;
    alternative.buffer = System::Filename(L"Sound\\Hiss.snd");
    hiss.rows[0].alternatives.Add(alternative);
    ASSERT_TRUE(ResourceWriter::WriteSoundEffect(
        Object::ExternalFactory::GetCompiledPath(cache->ExpandRelativePath(System::Filename(L"Sound\\Rain.sfx"), true)),
        hiss));
    AmbientEmitterDescription* emitting = new AmbientEmitterDescription();
    emitting->sounds.Add(Object::ExternalPtr<Audio::SoundEffect>(System::Filename(L"Sound\\Rain.sfx")));
    ASSERT_FALSE(emitting->sounds[0].IsNull());
    Cache(emitting, L"Environment\\Sounds.rsc:rainEmitter");
    description->weathers[0].soundTemplate = Kind(L"RainEmitting", {emitting}, SoundGroup);
    Audio::Scene audio;
    RunningGame::SetAudioScene(&audio);

    SteadyClimate(60.0f, 0.0f, Environment::StatePrecipitation);
    Environment& environment = Start();
    SetTime(1.0f);
    environment.Update(System::Time(0.1f));
    ComponentEntity* sound = environment.GetSoundEntity(0);
    ASSERT_NE(nullptr, sound);
    const AmbientEmitterComponent& emitter = *sound->GetComponent<AmbientEmitterComponent>();
    ASSERT_TRUE(emitter.IsPlaying(0));
    const uint32_t handle = emitter.GetSlot(0).handle;
    const Audio::Scene::AttenutedEffect& effect = audio.GetEffect3D(static_cast<int32_t>((handle % 8192) / 2));
    EXPECT_EQ(static_cast<int32_t>(Audio::Scene::TypeAmbient), effect.type);
    ASSERT_EQ(1, effect.emitters.GetCount());
    EXPECT_EQ(Math::Vector3(0.0f, 0.0f, 0.0f), effect.emitters[0].position);
    EXPECT_EQ(0.0f, effect.emitters[0].volume);

    for (float expected : {0.25f, 0.5f, 0.75f})
    {
        Step(0.25f);
        EXPECT_FLOAT_EQ(expected, environment.GetGeometry(0)->GetIntensity());
        EXPECT_EQ(environment.GetGeometry(0)->GetIntensity(), effect.emitters[0].volume);
        EXPECT_EQ(effect.emitters[0].volume, emitter.GetSlot(0).volume);
    }

    // Gone with the weather: the effect stops with its last emitter.
    environment.Shutdown();
    entities->Clear();
    EXPECT_EQ(0u, audio.FindEffect3D(emitting->sounds[0]));
    RunningGame::SetAudioScene(nullptr);
}

// Rain that meets a temperature of 34 or less fades out and leaves the rest of the quarter dry: it does not turn to
// snow until the next quarter's roll. At exactly 0 its geometry and sound entity go.
TEST_F(EnvironmentTest, RainStopsForTheQuarterWhenTheTemperatureFallsThroughThirtyFour)
{
    SteadyClimate(50.0f, 30.0f, Environment::StatePrecipitation);
    Environment& environment = Start();
    SetTime(2400.0f);
    environment.Update(System::Time());
    ASSERT_GT(environment.GetTemperature(), 34.0f);
    ASSERT_NE(nullptr, environment.GetGeometry(0));
    ComponentEntity* sound = environment.GetSoundEntity(0);
    const WeatherGeometry* fading = environment.GetGeometry(0);

    bool crossed = false;
    bool gone = false;
    while (calendar.GetTimeOfYear().AsSeconds() < 2474.0f)
    {
        Step(0.25f);
        if (!crossed && environment.GetTemperature() <= 34.0f)
        {
            crossed = true;
            ASSERT_EQ(fading, environment.GetGeometry(0));
            EXPECT_EQ(-1.0f, fading->GetFadeDirection());
            EXPECT_EQ(Environment::StateSunny, environment.GetWeatherState());
        }
        if (crossed && !gone && environment.GetGeometry(0) == nullptr)
        {
            gone = true;
            EXPECT_EQ(nullptr, environment.GetSoundEntity(0));
            EXPECT_TRUE(sound->IsRemoved());
            EXPECT_EQ(0, LiveEntities());
        }
        EXPECT_EQ(nullptr, environment.GetGeometry(1)) << calendar.GetTimeOfYear().AsSeconds();
    }
    EXPECT_TRUE(crossed);
    EXPECT_TRUE(gone);

    // The next quarter rolls precipitation again, and now it snows.
    while (calendar.GetTimeOfYear().AsSeconds() < 2476.0f)
        Step(0.25f);
    EXPECT_EQ(33, environment.GetLastQuarter());
    EXPECT_NE(nullptr, environment.GetGeometry(1));
    EXPECT_EQ(nullptr, environment.GetGeometry(0));
}

TEST_F(EnvironmentTest, WithShowWeatherOffNothingIsShownButTheStatesAreRolled)
{
    SteadyClimate(60.0f, 0.0f, Environment::StatePrecipitation);
    Environment& environment = Start();
    SetTime(1.0f);
    Step(0.25f);
    Step(0.25f);
    ASSERT_NE(nullptr, environment.GetGeometry(0));
    ASSERT_EQ(1, LiveEntities());
    const EnvironmentLighting raining = environment.GetLighting();

    // Switched off while it rains: gone at the next sub-step, with its sound.
    options.showWeather = false;
    const EnvironmentLighting dry = environment.GetLighting();
    EXPECT_NE(raining.ambientColor.AsUInt(), dry.ambientColor.AsUInt()) << "the lighting leaves the weather out";
    Step(0.25f);
    EXPECT_EQ(nullptr, environment.GetGeometry(0));
    EXPECT_EQ(0, LiveEntities());
    EXPECT_EQ(0.0f, environment.GetSeasonValues().AsFloat4()[3]);

    // Off from the start: the quarter's roll still happens, and nothing is shown.
    for (int32_t quarter = 1; quarter < 4; ++quarter)
    {
        SetTime(static_cast<float>(quarter) * 75.0f);
        Step(0.25f);
        EXPECT_EQ(quarter, environment.GetLastQuarter());
        EXPECT_EQ(Environment::StatePrecipitation, environment.GetWeatherState());
        EXPECT_EQ(nullptr, environment.GetGeometry(0));
        EXPECT_EQ(nullptr, environment.GetGeometry(1));
        EXPECT_EQ(0, LiveEntities());
    }
}

// While warm and wet, the tornado test runs on the clock that every sub-step grows; a success starts an entity of
// the tornado template in its group, unless the rules forbid tornadoes or there is no template.
TEST_F(EnvironmentTest, TornadoesStartFromTheTemplateWhileWarmAndWet)
{
    SteadyClimate(60.0f, 0.0f, Environment::StatePrecipitation);
    // One expected every 0.0036 s: every sub-step of 1/60 s succeeds.
    climate->tornadoChance = EventChance{0.000001f, 1.0f};
    ComponentDescription* funnel = Kind(L"Tornado", {}, 1);
    description->tornadoTemplate = funnel;
    auto tornadoes = [this, funnel]() {
        int32_t count = 0;
        for (int32_t i = 0; i < entities->GetEntityCount(); ++i)
            count += entities->GetEntity(i)->componentDescription.Get() == funnel ? 1 : 0;
        return count;
    };
    Environment& environment = Start();
    SetTime(1.0f);
    for (int32_t k = 0; k < 3; ++k)
        Step(1.0f / 60.0f);
    EXPECT_EQ(3, tornadoes());
    EXPECT_EQ(1, entities->GetEntity(entities->GetEntityCount() - 1)->group);
    EXPECT_EQ(0, environment.GetTornadoClock().AsTicks()) << "each test spends the clock";

    game->ruleFlags = GameLoop::RuleNoTornado;
    Step(1.0f / 60.0f);
    EXPECT_EQ(3, tornadoes());
    EXPECT_EQ(System::Time(1.0f / 60.0f), environment.GetTornadoClock()) << "the clock grows all the same";
    game->ruleFlags = 0;

    description->tornadoTemplate = Object::ExternalPtr<ComponentDescription>();
    Step(1.0f / 60.0f);
    EXPECT_EQ(3, tornadoes());

    // Cold: no test, and the clock keeps growing.
    description->tornadoTemplate = funnel;
    SteadyClimate(20.0f, 0.0f, Environment::StatePrecipitation);
    climate->tornadoChance = EventChance{0.000001f, 1.0f};
    Environment& cold = Start();
    SetTime(1.0f);
    for (int32_t k = 0; k < 4; ++k)
        Step(0.5f);
    EXPECT_EQ(3, tornadoes());
    EXPECT_EQ(System::Time(2.0f), cold.GetTornadoClock());
}

// The month's record blends into the next one's (the twelfth into the first) by the month's elapsed part, bytes
// truncated and alpha 0, angles blended; each shown weather then pulls it by its intensity, its angles left alone.
TEST_F(EnvironmentTest, TheLightingBlendsMonthWithMonthAndThenTheWeathers)
{
    SteadyClimate(60.0f, 0.0f, Environment::StateSunny);
    Environment& environment = Start();
    SetTime(11.0f * 300.0f + 150.0f);
    environment.Update(System::Time());
    const EnvironmentLighting months = environment.GetLighting();
    const uint32_t half = static_cast<uint32_t>((220.0f / 255.0f * 0.5f + 0.0f / 255.0f * 0.5f) * 255.0f);
    EXPECT_EQ(half << 16 | half << 8 | half, months.ambientColor.AsUInt());
    EXPECT_FLOAT_EQ(55.0f, months.fogStart);
    EXPECT_FLOAT_EQ(165.0f, months.sunYaw);
    EXPECT_FLOAT_EQ(25.5f, months.sunPitch);

    environment.SetWeatherActive(0, true);
    ASSERT_NE(nullptr, environment.GetGeometry(0));
    environment.GetGeometry(0)->SetIntensity(0.5f);
    const EnvironmentLighting raining = environment.GetLighting();
    const uint32_t blue = static_cast<uint32_t>((static_cast<float>(half) / 255.0f * 0.5f + 0.5f) * 255.0f);
    const uint32_t dim = static_cast<uint32_t>(static_cast<float>(half) / 255.0f * 0.5f * 255.0f);
    EXPECT_EQ(dim << 16 | dim << 8 | blue, raining.ambientColor.AsUInt());
    EXPECT_FLOAT_EQ(165.0f, raining.sunYaw) << "the weather's angles are not blended in";
    EXPECT_FLOAT_EQ(25.5f, raining.sunPitch);
}

// A stored block is read back within its ranges: a shown slot comes back shown (state 0) with its fade and
// intensity, and a block of version 0 builds its sound entity anew; anything out of range fails the block.
TEST_F(EnvironmentTest, AStoredBlockIsReadWithinItsRanges)
{
    {
        Environment& environment = Start();
        EnvironmentBlock block;
        block.state = 3;
        block.present = {true, false};
        ASSERT_TRUE(ReadBlock(environment, block.Write()));
        EXPECT_EQ(Environment::StatePrecipitation, environment.GetWeatherState());
        EXPECT_EQ(7, environment.GetLastQuarter());
        EXPECT_EQ(40.0f, environment.GetTemperature());
        const WeatherGeometry* geometry = environment.GetGeometry(0);
        ASSERT_NE(nullptr, geometry);
        EXPECT_EQ(-1.0f, geometry->GetFadeDirection());
        EXPECT_EQ(0.25f, geometry->GetIntensity());
        EXPECT_TRUE(InScene(geometry));
        EXPECT_NE(nullptr, environment.GetSoundEntity(0));
        EXPECT_EQ(1, LiveEntities());
        EXPECT_EQ(0, environment.GetTornadoClock().AsTicks());
    }

    struct Case
    {
        const char* what;
        std::function<void(EnvironmentBlock&)> change;
    };
    const Case cases[] = {
        {"state 4", [](EnvironmentBlock& b) { b.state = 4; }},
        {"state -1", [](EnvironmentBlock& b) { b.state = -1; }},
        {"wetness 6", [](EnvironmentBlock& b) { b.wetness = 6; }},
        {"wetness -1", [](EnvironmentBlock& b) { b.wetness = -1; }},
        {"quarter 48", [](EnvironmentBlock& b) { b.lastQuarter = 48; }},
        {"quarter -2", [](EnvironmentBlock& b) { b.lastQuarter = -2; }},
        {"intensity above 1", [](EnvironmentBlock& b) { b.present = {false, true}; b.intensity = 1.5f; }},
        {"intensity below 0", [](EnvironmentBlock& b) { b.present = {false, true}; b.intensity = -0.1f; }},
        {"fade 0.5", [](EnvironmentBlock& b) { b.present = {true, false}; b.fade = 0.5f; }},
        {"a later version", [](EnvironmentBlock& b) { b.version = Environment::BlockVersion + 1; }},
    };
    for (const Case& c : cases)
    {
        Environment& environment = Start();
        EnvironmentBlock block;
        c.change(block);
        EXPECT_FALSE(ReadBlock(environment, block.Write())) << c.what;
    }
    EnvironmentBlock whole;
    whole.lastQuarter = -1;
    whole.wetness = 5;
    EXPECT_TRUE(ReadBlock(Start(), whole.Write()));
}
