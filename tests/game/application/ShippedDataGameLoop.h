#pragma once

// A game loop on the data the build made (bin\WinData, from data\), run as the loader thread and the main loop run
// it, for the tests that play the shipped game; with a load bit of a test's own and the shipped terrain generator.

#include "plugin/RecordingPlugin.h"

#include "application/GameLoop.h"
#include "citizen/CitizenAIComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/RunningGame.h"
#include "world/terrain/TerrainGenerator.h"

#include "engine/Engine.h"
#include "engine/MainLoop.h"
#include "graphics/MeshInstance.h"
#include "object/ExternalFactory.h"
#include "object/ExternalList.h"
#include "save/SavedState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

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

    // Saves the running game, shuts it down and loads the save into a fresh loop, as a player's load does.
    GameLoop& SaveAndRestore()
    {
        Save::SavedState* saved = new Save::SavedState(1);
        loop->SaveRestore(true, saved);
        EXPECT_GT(saved->GetSize(), 0u);
        loop->Shutdown();
        return Run(new GameLoop(saved, -1, System::String(), 0, 0, false, nullptr, nullptr));
    }

    // The first terrain generator of the shipped list and the index of its size entry of the map size; a null
    // generator or an index of -1 where there is none.
    static void FindShippedTerrain(int32_t mapSize, Object::ExternalPtr<TerrainGenerator>& generator,
                                   int32_t& sizeIndex)
    {
        const Object::ExternalPtr<Object::ExternalList> terrains(Object::ExternalPtr<Object::ExternalList>::Cast(
            Object::ExternalFactory::Get()->FindOrLoad(System::Filename(L"Game/Terrain/TerrainList.rsc"))));
        generator = Object::ExternalPtr<TerrainGenerator>();
        sizeIndex = -1;
        for (int32_t i = 0; !terrains.IsNull() && i < terrains->GetResourceCount() && generator.IsNull(); ++i)
            generator = terrains->GetResource<TerrainGenerator>(i);
        for (int32_t i = 0; !generator.IsNull() && i < generator->sizes.GetCount(); ++i)
        {
            if (generator->sizes[i].mapSize == mapSize)
                sizeIndex = i;
        }
    }

    // Keeps a shipped citizen's AI from choosing anything for an hour of game time (nor letting hunger or cold
    // interrupt), for the tests that hand the citizen its actions themselves.
    static void HoldTheCitizensChoice(ComponentEntity* citizen)
    {
        CitizenAIComponent* mind = citizen != nullptr ? citizen->GetComponent<CitizenAIComponent>() : nullptr;
        ASSERT_NE(nullptr, mind);
        for (System::Time& cooldown : mind->cooldowns)
            cooldown = System::Time(3600.0f);
    }

    Engine::MainLoop* mainLoop = nullptr;
    std::unique_ptr<GameLoop> loop;
};

// A load bit of a test's own, current from its making: what is cached under it outlives the end of a game. It is
// given back however the test ends (the fixture cleans every resource afterwards).
struct TestLoadBit
{
    TestLoadBit() : cache(Object::ExternalFactory::Get()), bit(cache->AquireLoadBit()) { cache->SetLoadBit(bit); }
    ~TestLoadBit()
    {
        cache->SetLoadBit(0);
        cache->ReleaseLoadBit(bit);
    }
    TestLoadBit(const TestLoadBit&) = delete;
    TestLoadBit& operator=(const TestLoadBit&) = delete;

    Object::ExternalFactory* cache;
    int32_t bit;
};
