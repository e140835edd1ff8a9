#include "MainLoopFixture.h"
#include "engine/video/VideoTestAccess.h"

#include "video/Context.h"
#include "video/Device.h"
#include "video/ImageBuffer.h"
#include "video/IndexBuffer.h"
#include "video/VertexBuffer.h"
#include "video/Viewport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace MainLoopFixture;

namespace
{
    // The shader-constant register of the context's time.
    constexpr int32_t TimeRegister = 10;

    float ContextTime(const Video::Context& context)
    {
        return Video::VideoTestAccess::GlobalConstants(context)[TimeRegister].AsFloat4()[0];
    }

    // Callbacks that note their name and data (a text) in the log under the owner below.
    int callbackOwner = 0;

    void NoteCallback(const wchar_t* name, void* data)
    {
        Recording::Note(&callbackOwner, System::String(name) + L" " + static_cast<const wchar_t*>(data));
    }
    void FirstUpdate(const System::Time&, void* data) { NoteCallback(L"first", data); }
    void SecondUpdate(const System::Time&, void* data) { NoteCallback(L"second", data); }
    void FirstDraw(Video::Context&, void* data) { NoteCallback(L"first", data); }
    void SecondDraw(Video::Context&, void* data) { NoteCallback(L"second", data); }

    wchar_t DataA[] = L"a";
    wchar_t DataB[] = L"b";
}

TEST_F(MainLoopTest, ConstructionSetsTheStepsTheContextAndTheHandlers)
{
    EXPECT_EQ(mainLoop, Engine::MainLoop::Get());
    // 1/60 and 1/15 as floats, truncated to ticks.
    EXPECT_EQ(16666, mainLoop->GetDeltaTime().AsTicks());
    EXPECT_EQ(66666, MainLoopTestAccess::GetStepLimit(*mainLoop).AsTicks());

    Video::Context& context = mainLoop->GetContext();
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(&context) % 16);
    EXPECT_EQ(Video::Device::Get(), context.GetDevice());
    EXPECT_EQ(0x800000, context._dynamicVertexBuffer->GetSize());
    EXPECT_EQ(0x400000, context._dynamicIndexBuffer->GetSize());
    EXPECT_EQ(0x100000, context._instanceVertexBuffer->GetSize());
    EXPECT_NE(nullptr, context.GetDefaultColorBuffer());
    EXPECT_NE(nullptr, context.GetDefaultDepthBuffer());

    EXPECT_EQ(&Engine::MainLoop::OnVideoError_, Video::Device::Get()->GetVideoErrorFunc());
    EXPECT_EQ(&Engine::MainLoop::OnVideoRestart_, Video::Device::Get()->GetVideoRestartFunc());
    // Presenting marks the frame's update time.
    Advance(1234);
    context.Finish();
    EXPECT_EQ(now - mainLoop->GetFrameStartTime(), mainLoop->GetFrameUpdateTime());

    // A main loop that has gone is no longer reached.
    delete mainLoop;
    EXPECT_EQ(nullptr, Engine::MainLoop::Get());
    mainLoop = new Engine::MainLoop(Engine::Engine::Get());
}

// A table of frames, each lasting the ticks given: whole steps run, the rest stays for the next frame and is the
// fraction the frame is drawn with; a frame beyond the limit runs one step and drops the rest. A frame without a step
// polls nothing, pumps nothing and does not update the loop.
TEST_F(MainLoopTest, FramesRunTheWholeStepsTheirTimeHolds)
{
    ProbeLoop* loop = new ProbeLoop(L"Loop");
    Install(loop);
    int postUpdates = 0;
    mainLoop->AddPostUpdate([](const System::Time&, void* data) { ++*static_cast<int*>(data); }, &postUpdates);

    struct Case
    {
        int64_t elapsed;
        int steps;
        int64_t kept;
    };
    const std::vector<Case> cases = {
        {50000, 3, 2},      // three steps (49,998 ticks), two ticks kept
        {10000, 0, 10002},  // less than the rest of a step: drawn only, with a larger fraction
        {70000, 1, 0},      // beyond the limit: one step, fraction 0
        {16660, 0, 16660},
        // A steady frame a tick longer than the step: the rest creeps up until a frame runs two steps.
        {16667, 1, 16661},
        {16667, 1, 16662},
        {16667, 1, 16663},
        {16667, 1, 16664},
        {16667, 1, 16665},
        {16667, 2, 0},
    };

    int totalSteps = 0;
    float previousFraction = 0.0f;
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(testing::Message() << "frame " << i << " of " << c.elapsed << " ticks");
        if (!ProbeWaiting())
            PostProbe();
        const int updates = loop->updates;
        const int posts = postUpdates;
        const int draws = loop->draws;

        Advance(c.elapsed);
        EXPECT_FALSE(mainLoop->Frame(false));
        totalSteps += c.steps;

        EXPECT_EQ(c.steps, loop->updates - updates);
        EXPECT_EQ(c.steps, postUpdates - posts);
        EXPECT_EQ(c.steps == 0, ProbeWaiting());
        EXPECT_EQ(draws + 1, loop->draws);
        EXPECT_EQ(c.kept, MainLoopTestAccess::GetAccumulator(*mainLoop).AsTicks());
        EXPECT_NEAR(static_cast<double>(c.kept) / Step, loop->lastFraction, 1e-6);
        if (c.steps == 0)
        {
            EXPECT_GT(loop->lastFraction, previousFraction);
        }
        previousFraction = loop->lastFraction;
        // The context's time: the steps run so far and the fraction of a step.
        EXPECT_NEAR(static_cast<double>(totalSteps * Step + c.kept) * 1e-6, ContextTime(mainLoop->GetContext()),
                    1e-5);
    }
    // Every step is the fixed one.
    const std::wstring log = Recording::Log(loop);
    ASSERT_NE(std::wstring::npos, log.find(L"Update("));
    for (size_t at = log.find(L"Update("); at != std::wstring::npos; at = log.find(L"Update(", at + 1))
        EXPECT_EQ(L"Update(16666)", log.substr(at, 13));
}

// The real time a step stands for: the step itself, but for the one step of a frame too long to count in full, which
// stands for all the time that frame counted (the rest it dropped included); the step again after the frame and
// outside any frame.
TEST_F(MainLoopTest, TheStepOfALongFrameStandsForTheWholeFrame)
{
    ProbeLoop* loop = new ProbeLoop(L"Loop");
    Install(loop);
    std::vector<int64_t> standsFor;
    loop->onUpdate = [&standsFor, this] {
        standsFor.push_back(Engine::MainLoop::RealTimeOf(mainLoop->GetDeltaTime()).AsTicks());
    };
    const System::Time step(Step);
    EXPECT_EQ(Step, Engine::MainLoop::RealTimeOf(step).AsTicks()) << "outside a frame";

    struct Case
    {
        int64_t elapsed;
        std::vector<int64_t> steps;
    };
    const Case cases[] = {
        {50000, {Step, Step, Step}},  // two ticks kept
        {125000, {125002}},           // an eighth of a second: one step, the rest dropped with it
        {125000, {125000}},
        {16666, {Step}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "a frame of " << c.elapsed << " ticks");
        standsFor.clear();
        Advance(c.elapsed);
        mainLoop->Frame(false);
        EXPECT_EQ(c.steps, standsFor);
        EXPECT_EQ(Step, Engine::MainLoop::RealTimeOf(step).AsTicks()) << "after the frame";
    }
}

TEST_F(MainLoopTest, FramesSetTheSseControlBitsEachTime)
{
    constexpr unsigned int FlushToZeroAndDenormalsAreZero = 0x8040;
    Install(new ProbeLoop(L"Loop"));
    for (int frame = 0; frame < 2; ++frame)
    {
        _mm_setcsr(_mm_getcsr() & ~FlushToZeroAndDenormalsAreZero);
        Advance(frame * Step);
        mainLoop->Frame(frame == 1);
        EXPECT_EQ(FlushToZeroAndDenormalsAreZero, _mm_getcsr() & FlushToZeroAndDenormalsAreZero);
    }
}

// Run: the first loop starts, the engine is updated once (messages pumped) and the loop once, before the first frame;
// frames follow until one returns the quit flag; the loop is then shut down and deleted.
TEST_F(MainLoopTest, RunStartsTheLoopAndEndsAtTheQuitMessage)
{
    ProbeLoop* loop = new ProbeLoop(L"Loop");
    Engine::MainLoop* running = mainLoop;
    loop->onStartup = [] { PostProbe(); };
    loop->onUpdate = [loop, running] {
        if (loop->updates == 1)
            loop->Note(ProbeWaiting() ? L"not pumped" : L"pumped");
        EXPECT_TRUE(loop->IsRunning());
        EXPECT_EQ(loop, running->GetCurrentLoop());
    };
    // The first frame has no step; its draw asks to quit and lets two steps' time pass. The second frame runs both
    // steps, is drawn, and lasts 500 ticks.
    loop->onDraw = [loop] {
        if (loop->draws == 1)
        {
            PostQuitMessage(0);
            Advance(2 * Step);
        }
        else
        {
            Advance(500);
        }
    };
    const System::Time start = now;

    mainLoop->Run(loop);

    EXPECT_EQ(L"Loop::Startup\nLoop::Update(16666)\nLoop::pumped\nLoop::Draw\n"
              L"Loop::Update(16666)\nLoop::Update(16666)\nLoop::Draw\nLoop::Shutdown\nLoop::~UpdateLoop\n",
              Recording::Log(loop));
    EXPECT_EQ(nullptr, mainLoop->GetCurrentLoop());
    EXPECT_EQ(start.AsTicks() + 2 * Step, mainLoop->GetFrameStartTime().AsTicks());
    EXPECT_EQ(500, mainLoop->GetFrameTime().AsTicks());
    EXPECT_EQ(500, mainLoop->GetFrameUpdateTime().AsTicks());
}

// A quit message taken by the pump before the first frame (the window closed while the program was starting) ends
// the run there: the loop is updated once, shut down and deleted, and no frame runs.
TEST_F(MainLoopTest, RunEndsWithoutAFrameWhenTheFirstPumpTakesTheQuitMessage)
{
    ProbeLoop* loop = new ProbeLoop(L"Loop");
    loop->onStartup = [] { PostQuitMessage(0); };
    // A run that lost the quit message would go on for ever: a later frame asks again, and the log shows the frames.
    loop->onDraw = [loop] {
        if (loop->draws == 2)
            PostQuitMessage(0);
        Advance(Step);
    };

    mainLoop->Run(loop);

    EXPECT_EQ(L"Loop::Startup\nLoop::Update(16666)\nLoop::Shutdown\nLoop::~UpdateLoop\n", Recording::Log(loop));
    EXPECT_EQ(nullptr, mainLoop->GetCurrentLoop());
}

// The quit flag: a quit message or a loop asking to end sets it; the frame's remaining steps still run and it is
// drawn. A nested (modal) frame's flag stays set for the frame around it.
TEST_F(MainLoopTest, AFrameThatTakesTheQuitMessageFinishesItsStepsAndDraws)
{
    ProbeLoop* loop = new ProbeLoop(L"Loop");
    Install(loop);

    PostQuitMessage(0);
    Advance(2 * Step);
    EXPECT_TRUE(mainLoop->Frame(false));
    EXPECT_EQ(2, loop->updates);
    EXPECT_EQ(1, loop->draws);

    // Each frame starts with the flag clear.
    Advance(Step);
    EXPECT_FALSE(mainLoop->Frame(false));

    loop->updateResult = false;
    Advance(Step);
    EXPECT_TRUE(mainLoop->Frame(false));
    loop->updateResult = true;

    loop->onUpdate = [this] {
        PostQuitMessage(0);
        EXPECT_TRUE(mainLoop->Frame(true));
    };
    Advance(Step);
    EXPECT_TRUE(mainLoop->Frame(false));
}

// A modal frame (a dialog running frames itself) neither updates nor switches the current loop; everything else goes
// on: messages, post-update callbacks, the loop's draw and then the post-draw callbacks.
TEST_F(MainLoopTest, AModalFrameLeavesTheLoopAlone)
{
    ProbeLoop* loop = new ProbeLoop(L"Loop");
    Install(loop);
    ProbeLoop* next = new ProbeLoop(L"Next");
    mainLoop->SetNextLoop(next);
    mainLoop->AddPostUpdate(FirstUpdate, DataA);
    mainLoop->AddPostDraw(FirstDraw, DataB);

    PostProbe();
    Recording::Clear();
    Advance(Step);
    EXPECT_FALSE(mainLoop->Frame(true));
    EXPECT_FALSE(ProbeWaiting());
    EXPECT_EQ(L"first a\nContextData::BeginCommands()\nLoop::Draw\nfirst b\nContextData::EndCommands()\n"
              L"ContextData::Finish()\n",
              Recording::Log());
    EXPECT_EQ(loop, mainLoop->GetCurrentLoop());
    EXPECT_EQ(next, MainLoopTestAccess::GetNextLoop(*mainLoop));

    // The next ordinary step switches.
    Advance(Step);
    mainLoop->Frame(false);
    EXPECT_EQ(next, mainLoop->GetCurrentLoop());
}

TEST_F(MainLoopTest, UpdateEndsTheRunOnlyWhenNoNextLoopIsSet)
{
    struct Case
    {
        bool loopResult;
        bool nextSet;
        bool expected;
    };
    for (const Case& c : std::vector<Case>{{true, false, true}, {false, false, false}, {false, true, true},
                                           {true, true, true}})
    {
        SCOPED_TRACE(testing::Message() << "loop " << c.loopResult << ", next " << c.nextSet);
        delete mainLoop->GetCurrentLoop();
        ProbeLoop* loop = new ProbeLoop(L"Loop");
        loop->updateResult = c.loopResult;
        Install(loop);
        if (c.nextSet)
            mainLoop->SetNextLoop(new ProbeLoop(L"Next"));
        EXPECT_EQ(c.expected, mainLoop->Update(mainLoop->GetDeltaTime()));
        EXPECT_EQ(c.nextSet, mainLoop->GetCurrentLoop() != loop);
    }
}

// Within one step the old loop is shut down and deleted and the new one started and updated with the same step; the
// next draw unbinds the old loop's textures and vertex streams before the new loop draws. A second SetNextLoop
// replaces the first, which is neither started nor deleted.
TEST_F(MainLoopTest, SwitchingLoopsHappensInTheStepAndTheNextDrawStartsClean)
{
    Video::Context& context = mainLoop->GetContext();
    Video::ImageBuffer image;
    Video::VertexBuffer buffer;
    ASSERT_TRUE(buffer.Create(64, false, nullptr));

    ProbeLoop* first = new ProbeLoop(L"First");
    first->onDraw = [&] {
        context.SetImageBuffer(&image, 0);
        context.SetVertexBuffer(&buffer, 0, 0, 16);
        context.BindResources();
    };
    Install(first);
    mainLoop->Draw(0.0f);

    ProbeLoop* skipped = new ProbeLoop(L"Skipped");
    ProbeLoop* second = new ProbeLoop(L"Second");
    second->onDraw = [&] { context.BindResources(); };
    first->updateResult = false;
    mainLoop->SetNextLoop(skipped);
    mainLoop->SetNextLoop(second);

    Recording::Clear();
    EXPECT_TRUE(mainLoop->Update(mainLoop->GetDeltaTime()));
    EXPECT_EQ(L"First::Update(16666)\nFirst::Shutdown\nFirst::~UpdateLoop\nSecond::Startup\nSecond::Update(16666)\n",
              Recording::Log());
    EXPECT_TRUE(second->IsRunning());
    EXPECT_TRUE(mainLoop->IsRunning(second));
    EXPECT_FALSE(mainLoop->IsRunning(nullptr));
    EXPECT_EQ(nullptr, MainLoopTestAccess::GetNextLoop(*mainLoop));

    auto drawnAfterSecond = [&] {
        Recording::Clear();
        mainLoop->Draw(0.0f);
        const std::wstring log = Recording::Log();
        return log.substr(log.find(L"Second::Draw"));
    };
    std::wstring drawn = drawnAfterSecond();
    EXPECT_NE(std::wstring::npos, drawn.find(L"ContextData::BindTextureNone(0)\n")) << drawn;
    EXPECT_NE(std::wstring::npos, drawn.find(L"ContextData::BindVertexNone(0)\n")) << drawn;
    // Only the first draw after the switch.
    drawn = drawnAfterSecond();
    EXPECT_EQ(std::wstring::npos, drawn.find(L"BindTextureNone")) << drawn;

    EXPECT_EQ(L"", Recording::Log(skipped));
    EXPECT_FALSE(skipped->IsRunning());
    delete skipped;
}

TEST_F(MainLoopTest, DrawRunsInOrderAndARefusedFrameOnlyResets)
{
    Video::Context& context = mainLoop->GetContext();
    const Video::ImageBuffer* target = context.GetDefaultColorBuffer();
    ProbeLoop* loop = new ProbeLoop(L"Loop");
    loop->onDraw = [&] {
        EXPECT_EQ(Video::Viewport(0, 0, target->Width(), target->Height()), context.GetViewport());
    };
    Install(loop);
    // The post-draw callback lets time pass: the frame's update time is taken after it.
    mainLoop->AddPostDraw([](Video::Context&, void* data) {
        Advance(700);
        NoteCallback(L"post", data);
    }, DataA);

    context.SetViewport(Video::Viewport(1, 2, 3, 4));
    const int32_t frames = context.GetFrameIndex();
    Recording::Clear();
    mainLoop->Draw(0.25f);
    EXPECT_EQ(L"ContextData::BeginCommands()\nLoop::Draw\npost a\nContextData::EndCommands()\nContextData::Finish()\n",
              Recording::Log());
    EXPECT_FLOAT_EQ(0.25f, loop->lastFraction);
    EXPECT_EQ(frames + 1, context.GetFrameIndex());
    EXPECT_EQ(now - mainLoop->GetFrameStartTime(), mainLoop->GetFrameUpdateTime());

    // A lost device: the loop hears of it, the context is reset, and nothing else happens.
    Recording::SetResult(L"ContextData::BeginCommands", 0);
    context.SetViewport(Video::Viewport(1, 2, 3, 4));
    const System::Time marked = mainLoop->GetFrameUpdateTime();
    Recording::Clear();
    mainLoop->Draw(0.5f);
    EXPECT_EQ(L"ContextData::BeginCommands()\nLoop::DrawFailed\n", Recording::Log());
    EXPECT_EQ(frames + 1, context.GetFrameIndex());
    EXPECT_EQ(marked, mainLoop->GetFrameUpdateTime());
    EXPECT_EQ(Video::Viewport(0, 0, target->Width(), target->Height()), context.GetViewport());
    EXPECT_EQ(1, loop->draws);
}

// Removing a callback removes every entry with that function and that data, and keeps the order of the others.
TEST_F(MainLoopTest, RemovingACallbackTakesEveryMatchingEntry)
{
    Install(new ProbeLoop(L"Loop"));
    mainLoop->AddPostUpdate(FirstUpdate, DataA);
    mainLoop->AddPostUpdate(SecondUpdate, DataA);
    mainLoop->AddPostUpdate(FirstUpdate, DataB);
    mainLoop->AddPostUpdate(FirstUpdate, DataA);
    mainLoop->RemovePostUpdate(FirstUpdate, DataA);
    mainLoop->AddPostDraw(FirstDraw, DataA);
    mainLoop->AddPostDraw(FirstDraw, DataB);
    mainLoop->AddPostDraw(SecondDraw, DataA);
    mainLoop->AddPostDraw(FirstDraw, DataA);
    mainLoop->RemovePostDraw(FirstDraw, DataA);

    Advance(Step);
    mainLoop->Frame(false);
    EXPECT_EQ(L"second a\nfirst b\nfirst b\nsecond a\n", Recording::Log(&callbackOwner));
}
