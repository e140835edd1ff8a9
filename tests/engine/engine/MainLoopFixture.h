#pragma once

// A main loop of the test's own on the test program's engine and recording plug-in, read by a clock the test sets,
// and a loop that notes each of its calls in the recording plug-in's log, so that its order among the plug-in's
// calls shows.

#include "engine/Engine.h"
#include "engine/MainLoop.h"
#include "engine/UpdateLoop.h"
#include "plugin/RecordingPlugin.h"
#include "system/String.h"
#include "system/Time.h"

#include <gtest/gtest.h>

#include <functional>
#include <xmmintrin.h>
#include <windows.h>

namespace Engine
{
    // The main loop's private state, for the tests.
    class MainLoopTestAccess
    {
    public:
        // As Run makes it current, without running.
        static void SetCurrentLoop(MainLoop& mainLoop, UpdateLoop* loop) { mainLoop._currentLoop = loop; }
        static UpdateLoop* GetNextLoop(const MainLoop& mainLoop) { return mainLoop._nextLoop; }
        static System::Time GetAccumulator(const MainLoop& mainLoop) { return mainLoop._accumulator; }
        static System::Time GetStepLimit(const MainLoop& mainLoop) { return mainLoop._stepLimit; }
        static bool IsLoopSwitched(const MainLoop& mainLoop) { return mainLoop._loopSwitched; }
        static int32_t GetUnloadedCount(const MainLoop& mainLoop) { return mainLoop._unloadedResources.GetCount(); }
        static int32_t GetPostUpdateCount(const MainLoop& mainLoop) { return mainLoop._postUpdate.GetCount(); }
        static int32_t GetPostDrawCount(const MainLoop& mainLoop) { return mainLoop._postDraw.GetCount(); }
    };
}

namespace MainLoopFixture
{
    using Engine::MainLoopTestAccess;

    // One fixed step in ticks.
    constexpr int64_t Step = 16666;

    // Notes Startup, Shutdown, Update(step ticks), Draw, DrawFailed, OnVideoError, OnVideoRestart and its
    // destruction as "<name>::<call>", then runs the test's hook for the call, if any.
    class ProbeLoop : public Engine::UpdateLoop
    {
    public:
        explicit ProbeLoop(const wchar_t* name) : _name(name) {}
        ~ProbeLoop() override { Note(L"~UpdateLoop"); }

        void Startup() override
        {
            Note(L"Startup");
            if (onStartup)
                onStartup();
        }
        void Shutdown() override { Note(L"Shutdown"); }
        bool Update(const System::Time& step) override
        {
            ++updates;
            Note(System::String::Format(L"Update(%d)", static_cast<int>(step.AsTicks())));
            if (onUpdate)
                onUpdate();
            return updateResult;
        }
        void Draw(float fraction) override
        {
            ++draws;
            lastFraction = fraction;
            Note(L"Draw");
            if (onDraw)
                onDraw();
        }
        void DrawFailed() override { Note(L"DrawFailed"); }
        void Load() override {}
        void OnVideoError() override { Note(L"OnVideoError"); }
        void OnVideoRestart() override { Note(L"OnVideoRestart"); }

        void Note(const System::String& call) { Recording::Note(this, System::String(_name) + L"::" + call); }

        std::function<void()> onStartup;
        std::function<void()> onUpdate;
        std::function<void()> onDraw;
        bool updateResult = true;
        int updates = 0;
        int draws = 0;
        float lastFraction = -1.0f;

    private:
        const wchar_t* _name;
    };

    // A message of the tests' own for this thread's queue: whether a frame pumped the messages shows in whether it
    // is still waiting.
    constexpr UINT ProbeMessage = WM_APP + 102;

    inline void PostProbe() { PostThreadMessageW(GetCurrentThreadId(), ProbeMessage, 0, 0); }

    inline bool ProbeWaiting()
    {
        MSG message;
        return PeekMessageW(&message, nullptr, ProbeMessage, ProbeMessage, PM_NOREMOVE) != FALSE;
    }

    // Each test gets a fresh main loop reading the scripted clock. The current loop left at the end is deleted; the
    // processor's control word and the thread's queue are left as they were found.
    class MainLoopTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            _savedControl = _mm_getcsr();
            Recording::Reset();
            now = System::Time(static_cast<int64_t>(1000000));
            mainLoop = new Engine::MainLoop(Engine::Engine::Get());
            mainLoop->SetClock(&Clock);
        }

        void TearDown() override
        {
            delete mainLoop->GetCurrentLoop();
            MainLoopTestAccess::SetCurrentLoop(*mainLoop, nullptr);
            delete mainLoop;
            mainLoop = nullptr;
            _mm_setcsr(_savedControl);
            MSG message;
            while (PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) ||
                   PeekMessageW(&message, nullptr, ProbeMessage, ProbeMessage, PM_REMOVE))
            {
            }
            Recording::Reset();
        }

        static void Advance(int64_t ticks) { now += System::Time(ticks); }
        void Install(Engine::UpdateLoop* loop) { MainLoopTestAccess::SetCurrentLoop(*mainLoop, loop); }

        static System::Time Clock() { return now; }

        static inline System::Time now;
        Engine::MainLoop* mainLoop = nullptr;

    private:
        unsigned int _savedControl = 0;
    };
}
