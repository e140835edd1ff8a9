// A game loop on the data the build made (bin\WinData, from data\): the members it looks up in the game's resource
// list are there, and a game runs and shuts down on them.
#include "plugin/RecordingPlugin.h"

#include "application/GameLoop.h"
#include "application/Profession.h"
#include "economy/TownManager.h"
#include "entity/RunningGame.h"

#include "engine/Engine.h"
#include "engine/MainLoop.h"
#include "graphics/MeshInstance.h"
#include "object/ExternalFactory.h"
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
