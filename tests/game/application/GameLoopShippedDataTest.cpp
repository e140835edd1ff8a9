// A game loop on the data the build made (bin\WinData, from data\): the members it looks up in the game's resource
// list are there, and a game runs and shuts down on them.
#include "plugin/RecordingPlugin.h"

#include "application/Calendar.h"
#include "application/GameLoop.h"
#include "application/Profession.h"
#include "entity/EntityManager.h"
#include "interface/ToolController.h"
#include "world/environment/ClimateGenerator.h"
#include "world/environment/Environment.h"
#include "world/environment/EnvironmentDescription.h"
#include "world/environment/WeatherGeometry.h"
#include "world/terrain/TerrainGenerator.h"
#include "economy/TownManager.h"
#include "entity/RunningGame.h"

#include "engine/Engine.h"
#include "engine/MainLoop.h"
#include "graphics/MeshInstance.h"
#include "object/ExternalFactory.h"
#include "object/ExternalList.h"
#include "save/SavedState.h"
#include "system/Time.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
    struct ShippedDataGameLoop : testing::Test
    {
        void SetUp() override
        {
            Recording::Reset();
            mainLoop = new Engine::MainLoop(Engine::Engine::Get());
        }

        void TearDown() override
        {
            if (loop)
            {
                loop->Shutdown();
                loop.reset();
            }
            mainLoop->SetNextLoop(nullptr);
            delete mainLoop;
            Graphics::MeshInstance::EnableRootOnlyUpdates(false);
            RunningGame::SetTownManager(nullptr);
            Object::ExternalFactory* cache = Object::ExternalFactory::Get();
            cache->SetLoadBit(-1);
            cache->Clean();
            cache->SetLoadBit(0);
        }

        // Load as the loader thread runs it, then Startup.
        GameLoop& Run(GameLoop* game)
        {
            loop.reset(game);
            Object::ExternalFactory* cache = Object::ExternalFactory::Get();
            cache->SetLoadBit(loop->GetLoadBit());
            loop->Load();
            cache->SetLoadBit(0);
            loop->Startup();
            return *loop;
        }

        Engine::MainLoop* mainLoop = nullptr;
        std::unique_ptr<GameLoop> loop;
    };
}

// The shipped profession list with its laborer is found; the game runs a few updates on the shipped data and its
// Shutdown, which hands every adult back to the laborer profession, runs over the town (which has no citizens yet).
TEST_F(ShippedDataGameLoop, TheGameFindsTheShippedProfessionsAndShutsDownOnThem)
{
    // No generator: the game builds no world, which leaves the data's part alone.
    loop.reset(new GameLoop(nullptr, -1, System::String(L"Testford"), 1, 0, true, nullptr));
    Object::ExternalFactory* cache = Object::ExternalFactory::Get();
    cache->SetLoadBit(loop->GetLoadBit());
    loop->Load();
    cache->SetLoadBit(0);
    loop->Startup();

    ASSERT_FALSE(loop->gameResources.IsNull());
    ASSERT_FALSE(loop->professions.IsNull());
    const Profession* laborer = loop->professions->laborer.Get();
    ASSERT_NE(nullptr, laborer);
    EXPECT_EQ(System::String(L"Laborer"), laborer->name);
    EXPECT_FALSE(loop->diseases.IsNull());
    EXPECT_FALSE(loop->helpTopics.IsNull());
    EXPECT_FALSE(loop->uiMaterialNoBlend.IsNull());

    for (int32_t update = 0; update < 3; ++update)
        EXPECT_TRUE(loop->Update(System::Time(1.0f / 60.0f)));
    EXPECT_EQ(0, loop->townManager->GetCitizenCount());
    loop->Shutdown();
    EXPECT_EQ(nullptr, loop->townManager);
    loop.reset();
}

// A year of the shipped temperate climate, a quarter month at a time (the calendar set to each quarter, half a second
// of play at speed 10 after it): every quarter that rolls precipitation shows it, rain while warm and snow while
// cold; some quarters rain, some winter ones snow. A game saved in rain comes back raining, with no further entity.
TEST_F(ShippedDataGameLoop, AYearOfTheShippedClimateRainsInWetQuartersAndSnowsInWinter)
{
    Object::ExternalFactory* cache = Object::ExternalFactory::Get();
    cache->SetLoadBit(-1);
    const Object::ExternalPtr<Object::ExternalList> climates(System::Filename(L"Game/Climate/ClimateList.rsc"));
    cache->SetLoadBit(0);
    ASSERT_FALSE(climates.IsNull());
    ASSERT_EQ(2, climates->GetResourceCount());
    ClimateGenerator* temperate = climates->GetResource<ClimateGenerator>(1).Get();
    ASSERT_NE(nullptr, temperate);
    EXPECT_TRUE(temperate->listed);

    // A small world of its own (the shipped terrains take longer to build), so that the game can be saved whole.
    TerrainGenerator small;
    TerrainSize size;
    size.mapSize = 32;
    size.flatCount = 4;
    size.erosionDrops = 5000;
    small.sizes.Add(size);
    GameLoop& game = Run(new GameLoop(nullptr, -1, System::String(L"Testford"), 20261215, 0, true, &small,
                                      temperate));
    ASSERT_NE(nullptr, game.environment->GetDescription());
    ASSERT_EQ(2, game.environment->GetSlotCount());
    game.toolController->speed = 10;
    int32_t rainyQuarters = 0;
    int32_t snowyQuarters = 0;
    int32_t snowyWinterQuarters = 0;
    Save::SavedState* savedInRain = nullptr;
    float savedIntensity = 0.0f;
    int32_t savedEntities = 0;
    for (int32_t quarter = 0; quarter < 48; ++quarter)
    {
        *game.calendar = Calendar();
        game.calendar->Advance(System::Time(static_cast<float>(quarter) * 75.0f + 1.0f));
        game.Update(System::Time(1.0f / 60.0f));
        const Environment& environment = *game.environment;
        EXPECT_EQ(quarter, environment.GetLastQuarter());
        if (environment.GetWeatherState() == Environment::StatePrecipitation)
        {
            const bool warm = environment.GetTemperature() > Environment::RainTemperature;
            const WeatherGeometry* shown = environment.GetGeometry(warm ? 0 : 1);
            ASSERT_NE(nullptr, shown) << quarter;
            rainyQuarters += warm ? 1 : 0;
            snowyQuarters += warm ? 0 : 1;
            const int32_t month = quarter / 4;
            snowyWinterQuarters += !warm && (month >= 8 || month == 0) ? 1 : 0;
        }
        for (int32_t update = 1; update < 3; ++update)
            game.Update(System::Time(1.0f / 60.0f));
        const WeatherGeometry* rain = environment.GetGeometry(0);
        if (savedInRain == nullptr && rain != nullptr && rain->GetFadeDirection() > 0.0f &&
            rain->GetIntensity() > 0.0f)
        {
            savedInRain = new Save::SavedState(1);
            game.SaveRestore(true, savedInRain);
            savedIntensity = rain->GetIntensity();
            savedEntities = game.entityManager->GetEntityCount();
        }
    }
    EXPECT_GT(rainyQuarters, 0);
    EXPECT_GT(snowyQuarters, 0);
    EXPECT_EQ(snowyQuarters, snowyWinterQuarters) << "snow falls in the winter months only";

    ASSERT_NE(nullptr, savedInRain);
    ASSERT_GT(savedInRain->GetSize(), 0u);
    loop->Shutdown();
    GameLoop& restored = Run(new GameLoop(savedInRain, -1, System::String(), 0, 0, false, nullptr));
    ASSERT_FALSE(restored.HasRestoreFailed());
    EXPECT_EQ(temperate, restored.climateGenerator);
    const WeatherGeometry* rain = restored.environment->GetGeometry(0);
    ASSERT_NE(nullptr, rain);
    EXPECT_EQ(savedIntensity, rain->GetIntensity());
    EXPECT_EQ(Environment::StatePrecipitation, restored.environment->GetWeatherState());
    EXPECT_EQ(savedEntities, restored.entityManager->GetEntityCount());
}
