#include "MainLoopFixture.h"

#include "engine/video/VideoResourceFixture.h"
#include "engine/Engine.h"
#include "engine/MainLoop.h"
#include "object/ExternalFactory.h"
#include "resource-writer/VideoResourceWriter.h"
#include "video/RenderState.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using MainLoopFixture::ProbeLoop;

namespace
{
    class LoopResources : public VideoResourceFixture::VideoFiles
    {
    };
}

// Each loop takes the lowest free load bit; with all 32 taken a loop has none, and deleting it leaves the cache
// alone.
TEST(UpdateLoopTest, LoopsTakeTheLowestFreeLoadBit)
{
    Object::ExternalFactory* cache = Object::ExternalFactory::Get();
    ASSERT_NE(nullptr, cache);
    std::vector<std::unique_ptr<ProbeLoop>> loops;
    while (loops.size() <= Object::ExternalFactory::LoadBitCount)
    {
        loops.emplace_back(new ProbeLoop(L"Loop"));
        if (loops.back()->GetLoadBit() < 0)
            break;
        if (loops.size() > 1)
        {
            EXPECT_GT(loops.back()->GetLoadBit(), loops[loops.size() - 2]->GetLoadBit());
        }
    }
    ASSERT_GE(loops.size(), 3u);
    EXPECT_EQ(-1, loops.back()->GetLoadBit());
    EXPECT_EQ(0, loops.back()->GetLoadProgress());

    const int32_t cleanings = cache->GetWeakCacheId();
    loops.pop_back();
    EXPECT_EQ(cleanings, cache->GetWeakCacheId());

    // A bit given back is the lowest free one again.
    const int32_t freed = loops[1]->GetLoadBit();
    loops.erase(loops.begin() + 1);
    EXPECT_EQ(cleanings + 1, cache->GetWeakCacheId());
    loops.emplace_back(new ProbeLoop(L"Again"));
    EXPECT_EQ(freed, loops.back()->GetLoadBit());

    loops.back()->SetLoadProgress(40);
    EXPECT_EQ(40, loops.back()->GetLoadProgress());
    EXPECT_FALSE(loops.back()->IsRunning());
}

// Deleting a loop cleans the cache with its bit: what only that loop loaded goes, what another loop also holds stays.
TEST_F(LoopResources, DeletingALoopDropsWhatOnlyItHeld)
{
    Video::RenderState state;
    ASSERT_TRUE(ResourceWriter::WriteRenderState(FileOf(L"States\\Mine.rst"), state));
    ASSERT_TRUE(ResourceWriter::WriteRenderState(FileOf(L"States\\Shared.rst"), state));

    ProbeLoop* mine = new ProbeLoop(L"Mine");
    ProbeLoop* other = new ProbeLoop(L"Other");
    ASSERT_GE(mine->GetLoadBit(), 0);
    ASSERT_GE(other->GetLoadBit(), 0);
    cache->EnableLoad(true);
    cache->SetLoadBit(mine->GetLoadBit());
    ASSERT_NE(nullptr, Load<Video::RenderState>(L"States\\Mine.rst"));
    ASSERT_NE(nullptr, Load<Video::RenderState>(L"States\\Shared.rst"));
    cache->SetLoadBit(other->GetLoadBit());
    ASSERT_NE(nullptr, Load<Video::RenderState>(L"States\\Shared.rst"));
    cache->EnableLoad(false);
    cache->SetLoadBit(0);

    delete mine;
    EXPECT_EQ(nullptr, cache->Find(L"States\\Mine.rst"));
    EXPECT_NE(nullptr, cache->Find(L"States\\Shared.rst"));
    delete other;
    EXPECT_EQ(nullptr, cache->Find(L"States\\Shared.rst"));
}

// What the main thread loads while a loop runs (a window its update opens) carries that loop's bit and goes with it;
// after a switch the new loop's bit is current on the main thread, and a loop made meanwhile leaves it alone.
TEST_F(LoopResources, WhatARunningLoopLoadsGoesWithIt)
{
    Video::RenderState state;
    ASSERT_TRUE(ResourceWriter::WriteRenderState(FileOf(L"States\\Opened.rst"), state));
    const System::Time step(static_cast<int64_t>(16666));
    auto* mainLoop = new Engine::MainLoop(Engine::Engine::Get());
    ProbeLoop* first = new ProbeLoop(L"First");
    const Video::RenderState* opened = nullptr;
    first->onUpdate = [&] {
        if (opened == nullptr)
            opened = Load<Video::RenderState>(L"States\\Opened.rst");
    };
    mainLoop->SetNextLoop(first);
    mainLoop->Update(step);
    ASSERT_NE(nullptr, opened);
    EXPECT_EQ(first->GetLoadBit(), cache->GetLoadBit());

    ProbeLoop* second = new ProbeLoop(L"Second");
    EXPECT_EQ(first->GetLoadBit(), cache->GetLoadBit());
    mainLoop->SetNextLoop(second);
    mainLoop->Update(step);
    EXPECT_EQ(second, mainLoop->GetCurrentLoop());
    EXPECT_EQ(nullptr, cache->Find(L"States\\Opened.rst")) << "gone with the loop that opened it";
    EXPECT_EQ(second->GetLoadBit(), cache->GetLoadBit());

    delete second;
    delete mainLoop;
    cache->SetLoadBit(0);
}
