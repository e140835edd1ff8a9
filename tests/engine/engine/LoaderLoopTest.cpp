#include "MainLoopFixture.h"
#include "engine/object/ResourceFixture.h"

#include "engine/LoaderLoop.h"
#include "object/ExternalFactory.h"
#include "system/Error.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <windows.h>

using MainLoopFixture::ProbeLoop;

namespace
{
    using LoaderLoopTest = MainLoopFixture::MainLoopTest;
    using LoaderLoopDeathTest = MainLoopFixture::MainLoopTest;

    // A target that notes on which thread its Load ran, with which load bit current; its Load may take a while.
    class LoaderTargetLoop : public ProbeLoop
    {
    public:
        LoaderTargetLoop() : ProbeLoop(L"Target") {}

        void Load() override
        {
            loadThread = GetCurrentThreadId();
            if (loadMilliseconds > 0)
                Sleep(loadMilliseconds);
            if (onLoad)
                onLoad();
            loaded = true;
        }

        std::atomic<DWORD> loadThread{0};
        std::atomic<bool> loaded{false};
        DWORD loadMilliseconds = 0;
        std::function<void()> onLoad;  // runs on the loader thread
    };

    // A resource made here and handed to the cache under its canonical path, with the current load bit.
    void LoaderLoopAddResource(const wchar_t* path)
    {
        Object::External* resource = ResourceFixture::MakeRecipe(1, L"", {});
        resource->SetPath(System::Filename(path));
        Object::ExternalFactory::Get()->Add(resource);
    }

    bool LoaderLoopCached(const wchar_t* path)
    {
        return Object::ExternalFactory::Get()->Find(System::Filename(path)) != nullptr;
    }

    // The number of the update (from 1) after which the loader loop has asked for its target; 0 when none did
    // within the limit.
    int LoaderLoopSwitchUpdate(Engine::LoaderLoop& loop, const Engine::MainLoop& mainLoop, int limit)
    {
        for (int update = 1; update <= limit; ++update)
        {
            EXPECT_TRUE(loop.Update(System::Time(MainLoopFixture::Step)));
            if (Engine::MainLoopTestAccess::GetNextLoop(mainLoop) == loop.GetTarget())
                return update;
        }
        return 0;
    }
}

// The target's Load runs on the loader thread; with a 2.0 s minimum the switch is asked for in the 122nd update,
// whose elapsed time before the addition is 121 steps, however long the updates really took.
TEST_F(LoaderLoopTest, SwitchesOnceLoadedAndTheMinimumHasPassed)
{
    LoaderTargetLoop* target = new LoaderTargetLoop;
    Engine::LoaderLoop* loop = new Engine::LoaderLoop(target, System::Time(2.0f));
    EXPECT_TRUE(loop->IsAutomaticSwitch());
    Install(loop);
    loop->Startup();
    loop->Shutdown();
    EXPECT_TRUE(target->loaded);
    EXPECT_NE(GetCurrentThreadId(), target->loadThread.load());
    EXPECT_NE(0u, target->loadThread.load());

    EXPECT_EQ(122, LoaderLoopSwitchUpdate(*loop, *mainLoop, 200));
    EXPECT_EQ(System::Time(static_cast<int64_t>(122 * MainLoopFixture::Step)), loop->GetElapsed());

    // The main loop's next update moves on: the loader loop goes, the target starts.
    Recording::Clear();
    EXPECT_TRUE(mainLoop->Update(System::Time(MainLoopFixture::Step)));
    EXPECT_EQ(target, mainLoop->GetCurrentLoop());
    EXPECT_EQ(L"Target::Startup\nTarget::Update(16666)\n", Recording::Log(target));
}

// Run by the main loop at eight frames a second (each frame too long to count in full), the 2.0 s minimum is the
// player's two seconds: 16 frames of 125 ms make it up and the 17th switches, not the 121st.
TEST_F(LoaderLoopTest, TheMinimumIsRealTimeAtALowFrameRate)
{
    LoaderTargetLoop* target = new LoaderTargetLoop;
    Engine::LoaderLoop* loop = new Engine::LoaderLoop(target, System::Time(2.0f));
    Install(loop);
    loop->Startup();
    loop->Shutdown();
    ASSERT_TRUE(target->loaded);
    int frames = 0;
    while (mainLoop->GetCurrentLoop() != target && frames < 200)
    {
        Advance(125000);
        mainLoop->Frame(false);
        ++frames;
    }
    EXPECT_EQ(target, mainLoop->GetCurrentLoop());
    EXPECT_EQ(17, frames);
}

// Without the automatic switch the loop never switches itself; IsFinished tells when it may, and Exit does.
TEST_F(LoaderLoopTest, ManualSwitchWaitsForExit)
{
    LoaderTargetLoop* target = new LoaderTargetLoop;
    Engine::LoaderLoop* loop = new Engine::LoaderLoop(target, System::Time(0.05f));
    loop->SetAutomaticSwitch(false);
    Install(loop);
    loop->Startup();
    loop->Shutdown();
    EXPECT_FALSE(loop->IsFinished());

    EXPECT_EQ(0, LoaderLoopSwitchUpdate(*loop, *mainLoop, 5));
    EXPECT_TRUE(loop->IsFinished());
    loop->Exit();
    EXPECT_EQ(target, Engine::MainLoopTestAccess::GetNextLoop(*mainLoop));
    mainLoop->SetNextLoop(nullptr);
    delete target;
}

// OnVideoError blocks until the loader has finished; the loader loop clears everything to transparent black.
TEST_F(LoaderLoopTest, VideoErrorWaitsForTheLoaderAndDrawClears)
{
    LoaderTargetLoop* target = new LoaderTargetLoop;
    target->loadMilliseconds = 100;
    Engine::LoaderLoop* loop = new Engine::LoaderLoop(target, System::Time());
    Install(loop);
    loop->Startup();
    loop->OnVideoError();
    EXPECT_TRUE(target->loaded);

    Recording::Clear();
    loop->Draw(0.0f);
    EXPECT_NE(std::wstring::npos, Recording::Log().find(L"ContextData::Clear(0x00000007, 0x00000000, 1, 0)\n"))
        << Recording::Log();
    loop->Shutdown();
    delete target;
}

// The target's Load runs with its load bit current and loading enabled: what it adds, and what another loop added
// that it finds again, is held by the target's bit; once it has finished loading is off again, so a resource found
// on the main thread gains no bit.
TEST_F(LoaderLoopTest, TargetLoadMarksWithItsLoadBit)
{
    Object::ExternalFactory* cache = Object::ExternalFactory::Get();
    ASSERT_NE(nullptr, cache);
    ProbeLoop* holder = new ProbeLoop(L"Holder");
    cache->SetLoadBit(holder->GetLoadBit());
    LoaderLoopAddResource(L"Loader\\Shared.rsc:resource");
    LoaderLoopAddResource(L"Loader\\Held.rsc:resource");

    LoaderTargetLoop* target = new LoaderTargetLoop;
    ASSERT_NE(holder->GetLoadBit(), target->GetLoadBit());
    target->onLoad = [cache] {
        EXPECT_NE(nullptr, cache->FindOrLoad(System::Filename(L"Loader/Shared.rsc")));
        LoaderLoopAddResource(L"Loader\\Own.rsc:resource");
    };
    Engine::LoaderLoop* loop = new Engine::LoaderLoop(target, System::Time());
    Install(loop);
    loop->Startup();
    loop->Shutdown();
    ASSERT_TRUE(target->loaded);
    EXPECT_NE(nullptr, cache->FindOrLoad(System::Filename(L"Loader/Held.rsc")));

    delete holder;
    EXPECT_TRUE(LoaderLoopCached(L"Loader\\Shared.rsc")) << "found again by the target";
    EXPECT_TRUE(LoaderLoopCached(L"Loader\\Own.rsc"));
    EXPECT_FALSE(LoaderLoopCached(L"Loader\\Held.rsc")) << "found on the main thread after loading";
    delete target;
    EXPECT_FALSE(LoaderLoopCached(L"Loader\\Shared.rsc"));
    EXPECT_FALSE(LoaderLoopCached(L"Loader\\Own.rsc"));
    cache->SetLoadBit(0);
}

// The loader's thread ends in the middle of the target's Load (as the platform ends a thread whose stack overflow
// leaves no room for a handler): the waits end at once, the loop never counts the half-loaded target as finished,
// and the next load runs on a new loader thread.
TEST_F(LoaderLoopTest, ALoaderThreadThatDiesEndsTheWaitsAndTheNextLoadRunsAnew)
{
    LoaderTargetLoop* dying = new LoaderTargetLoop;
    dying->onLoad = [] { ExitThread(0); };
    Engine::LoaderLoop* loop = new Engine::LoaderLoop(dying, System::Time());
    Install(loop);
    loop->Startup();
    loop->Shutdown();
    loop->OnVideoError();
    EXPECT_FALSE(dying->loaded);
    EXPECT_TRUE(Engine::LoaderLoop::GetLoader().HasDied());
    EXPECT_FALSE(loop->IsFinished());
    // The dead load left loading on.
    Object::ExternalFactory::Get()->EnableLoad(false);
    Object::ExternalFactory::Get()->SetLoadBit(0);

    LoaderTargetLoop* target = new LoaderTargetLoop;
    Engine::LoaderLoop* next = new Engine::LoaderLoop(target, System::Time());
    next->Startup();
    next->Shutdown();
    EXPECT_TRUE(target->loaded);
    EXPECT_FALSE(Engine::LoaderLoop::GetLoader().HasDied());
    EXPECT_TRUE(next->IsFinished());
    delete next;
    delete target;
    delete dying;
}

// The first update after the loader's death shows the failure and ends the program with the stop code; it never
// switches to the target.
TEST_F(LoaderLoopDeathTest, AnUpdateAfterTheLoaderDiedShowsTheFailureAndEndsTheProgram)
{
    EXPECT_EXIT(
        {
            LoaderTargetLoop* target = new LoaderTargetLoop;
            target->onLoad = [] { ExitThread(0); };
            Engine::LoaderLoop* loop = new Engine::LoaderLoop(target, System::Time());
            Install(loop);
            loop->Startup();
            loop->Shutdown();
            loop->Update(System::Time(MainLoopFixture::Step));
            exit(Engine::MainLoopTestAccess::GetNextLoop(*mainLoop) == target ? 1 : 0);
        },
        testing::ExitedWithCode(System::Error::StopExitCode), "loading thread ended unexpectedly");
}
