#pragma once

// The environment on a running game of the test's own: a game loop that is only constructed, its calendar, random
// generator, scene, entity manager and sun set to objects of the fixture, and the loop made the running game. Two
// weathers (rain, then snow) with a sound entity kind each, twelve months' lighting and a climate, all cached in
// memory; a weather material (type 2, pass 0) written into the scratch folder.

#include "game/entity/EntityFixture.h"

#include "application/Calendar.h"
#include "application/GameLoop.h"
#include "application/GameOptions.h"
#include "entity/ComponentDescription.h"
#include "entity/EntityManager.h"
#include "world/environment/ClimateGenerator.h"
#include "world/environment/Environment.h"
#include "world/environment/EnvironmentDescription.h"
#include "world/environment/Weather.h"
#include "world/environment/WeatherGeometry.h"

#include "graphics/MaterialInstance.h"
#include "graphics/Scene.h"
#include "graphics/SunLight.h"
#include "object/ExternalFactory.h"
#include "resource-writer/MaterialResourceWriter.h"
#include "resource-writer/VideoResourceWriter.h"
#include "system/Random.h"
#include "system/Time.h"
#include "video/VertexLayout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace EnvironmentFixture
{
    // The group the weathers' sound entities are put in.
    constexpr int32_t SoundGroup = 2;
    constexpr int32_t WeatherParticles = 8;

    // The material a weather draws with: type 2 (the transparent list), pass 0 valid; loaded through the cache.
    inline const Graphics::MaterialInstance* WeatherMaterial(Object::ExternalFactory& cache)
    {
        auto compiled = [&](const wchar_t* path) {
            return Object::ExternalFactory::GetCompiledPath(cache.ExpandRelativePath(System::Filename(path), true));
        };
        Video::VertexLayout layout;
        layout.Add(0, 0, Video::VertexLayout::UsagePosition, 0, Video::VertexLayout::FormatFloat3);
        EXPECT_TRUE(ResourceWriter::WriteVertexLayout(compiled(L"Weather\\Layout.vl"), layout));
        ResourceWriter::MaterialDescription material;
        material.type = 2;
        ResourceWriter::MaterialPassDescription pass;
        pass.vertexLayout = System::Filename(L"Weather\\Layout.vl");
        material.passes.Add(pass);
        EXPECT_TRUE(ResourceWriter::WriteMaterial(compiled(L"Weather\\Weather.mat"), material));
        ResourceWriter::MaterialInstanceDescription instance;
        instance.material = System::Filename(L"Weather\\Weather.mat");
        EXPECT_TRUE(ResourceWriter::WriteMaterialInstance(compiled(L"Weather\\Rain.mi"), instance));
        return Object::ExternalPtr<Graphics::MaterialInstance>(System::Filename(L"Weather\\Rain.mi")).Get();
    }

    struct EnvironmentTest : EntityFixture::EntityTest
    {
        void SetUp() override
        {
            EntityTest::SetUp();
            cache = Object::ExternalFactory::Get();
            game.reset(new GameLoop(nullptr, -1, System::String(), 1, 0, true, nullptr, nullptr));
            entities = new EntityManager();
            game->calendar = &calendar;
            game->random = &random;
            game->scene = &scene;
            game->entityManager = entities;
            game->sunLight = &sun;
            GameLoop::_singleton = game.get();

            material = WeatherMaterial(*cache);
            rain = MakeWeather(L"Rain", true);
            snow = MakeWeather(L"Snow", false);
            description = new EnvironmentDescription();
            for (Weather* weather : {rain, snow})
            {
                WeatherEntry entry;
                entry.weather = weather;
                entry.soundTemplate = Kind(weather == rain ? L"RainSound" : L"SnowSound", {}, SoundGroup);
                description->weathers.Add(entry);
            }
            for (int32_t month = 0; month < EnvironmentDescription::MonthCount; ++month)
            {
                EnvironmentLighting& lighting = description->months[month];
                const uint32_t level = static_cast<uint32_t>(month * 20);
                lighting.ambientColor = System::Color(0xFF000000u | level << 16 | level << 8 | level);
                lighting.fogStart = static_cast<float>(10 * month);
                lighting.sunYaw = static_cast<float>(30 * month);
                lighting.sunPitch = static_cast<float>(month + 20);
            }
            Cache(description, L"Environment\\Environment.rsc:resource");
            climate = new ClimateGenerator();
            Cache(climate, L"Game\\Climate\\Climates.rsc:test");
        }

        void TearDown() override
        {
            if (environment)
                environment->Shutdown();
            environment.reset();
            entities->Clear();
            delete entities;
            game->calendar = nullptr;
            game->random = nullptr;
            game->scene = nullptr;
            game->entityManager = nullptr;
            game->sunLight = nullptr;
            game.reset();
            options.showWeather = true;
            EntityTest::TearDown();
        }

        Weather* MakeWeather(const wchar_t* name, bool streaks)
        {
            Weather* weather = new Weather();
            weather->material = material;
            weather->particleCount = WeatherParticles;
            weather->speed = streaks ? 8.0f : 1.0f;
            weather->streaks = streaks;
            weather->boxSize = 10.0f;
            weather->fadeTime = 1.0f;
            weather->lighting.ambientColor = System::Color(streaks ? 0xFF0000FFu : 0xFFFFFFFFu);
            weather->lighting.sunYaw = 999.0f;
            Cache(weather, std::wstring(L"Environment\\Weather.rsc:") + name);
            return weather;
        }

        // A climate of a steady temperature curve (no noise, no yearly shift) whose every roll gives the state, and
        // no tornado.
        void SteadyClimate(float mean, float amplitude, int32_t state)
        {
            climate->meanTemperature = mean;
            climate->temperatureAmplitude = amplitude;
            climate->temperatureNoise = 0.0f;
            climate->yearlyVariation = 0.0f;
            climate->weatherOffsetVariation = 0.0f;
            // Limits of 1 below the state and 0 from it on: every draw in [0, 1) reaches exactly that state.
            for (int32_t i = 0; i < ClimateGenerator::ThresholdCount; ++i)
                climate->weatherThresholds[i] = i % ClimateGenerator::ThresholdsPerMonth < state ? 0.0f : 1.0f;
            climate->tornadoChance.factor = 0.0f;
        }

        // The environment of the description and the climate (null: none), in place of the one before.
        Environment& Start(bool withClimate = true)
        {
            if (environment)
                environment->Shutdown();
            environment.reset(new Environment());
            environment->Init(description, withClimate ? climate : nullptr);
            return *environment;
        }

        // The calendar at the time of year (seconds).
        void SetTime(float seconds)
        {
            calendar = Calendar();
            calendar.Advance(System::Time(seconds));
        }

        // The calendar moved by the step, then one sub-step of the environment, as the game loop runs them.
        void Step(float seconds)
        {
            calendar.Advance(System::Time(seconds));
            environment->Update(System::Time(seconds));
        }

        bool InScene(const Graphics::Geometry* geometry) const
        {
            for (auto it = scene.GetGlobalObjects().GetFirst(); it.IsValid(); it.Next())
            {
                if (*it == geometry)
                    return true;
            }
            return false;
        }

        int32_t LiveEntities() const
        {
            int32_t live = 0;
            for (int32_t i = 0; i < entities->GetEntityCount(); ++i)
                live += entities->GetEntity(i)->IsRemoved() ? 0 : 1;
            return live;
        }

        Object::ExternalFactory* cache = nullptr;
        GameOptions options;
        std::unique_ptr<GameLoop> game;
        Calendar calendar;
        System::Random random{20261215u};
        Graphics::Scene scene;
        Graphics::SunLight sun;
        EntityManager* entities = nullptr;
        const Graphics::MaterialInstance* material = nullptr;
        Weather* rain = nullptr;
        Weather* snow = nullptr;
        EnvironmentDescription* description = nullptr;
        ClimateGenerator* climate = nullptr;
        std::unique_ptr<Environment> environment;
    };
}
