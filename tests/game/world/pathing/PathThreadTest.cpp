#include "world/pathing/PathThread.h"

#include "system/Application.h"
#include "system/MemoryAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
    constexpr int32_t GroundCell = 2;
    constexpr int32_t RockCell = 6;
    constexpr uint32_t GroundOnly = 1u << GroundCell;

    // A path thread over a drawn map: '.' ground, '#' rock. Ground passes; the map's tiles are copied straight
    // into the grid, as the map does before it queues any cell command.
    std::unique_ptr<PathThread> MakeThread(const std::vector<std::string>& rows)
    {
        const int32_t size = static_cast<int32_t>(rows.size());
        auto thread = std::make_unique<PathThread>(size);
        for (int32_t y = 0; y < size; ++y)
            for (int32_t x = 0; x < size; ++x)
                thread->GetGrid().SetCell(x + y * size, rows[y][x] == '#' ? RockCell : GroundCell);
        thread->SetPassableMask(GroundOnly);
        return thread;
    }

    // Yields until the handle's result is there.
    void AwaitReady(const PathThread& thread, const PathHandle& handle)
    {
        while (!thread.IsPathReady(handle))
            System::Application::YieldToThreads();
    }

    std::vector<int32_t> Take(PathThread& thread, PathHandle& handle, int32_t max = PathThread::MaxPathCells)
    {
        AwaitReady(thread, handle);
        std::vector<int32_t> cells(static_cast<size_t>(max > 0 ? max : 1));
        cells.resize(static_cast<size_t>(thread.TakePath(handle, cells.data(), max)));
        return cells;
    }

    const std::vector<std::string> Open8 = {"........", "........", "........", "........",
                                            "........", "........", "........", "........"};
}

TEST(PathThreadTest, HandlesAreReadyOnlyForTheirOwnLiveRequest)
{
    auto thread = MakeThread(Open8);
    PathHandle first = thread->RequestPath(0, 7);
    const PathHandle firstCopy = first;
    AwaitReady(*thread, first);
    EXPECT_EQ(thread->GetPathLength(first), 8);

    const PathHandle notReady[] = {PathHandle(), {-1, firstCopy.serial}, {1, firstCopy.serial},
                                   {INT_MAX, firstCopy.serial}, {0, firstCopy.serial + 1}, {0, 0}};
    for (const PathHandle& handle : notReady)
    {
        EXPECT_FALSE(thread->IsPathReady(handle)) << handle.slot << "/" << handle.serial;
        EXPECT_EQ(thread->GetPathLength(handle), 0);
    }

    // Taking frees the slot; the next request gets it with a new serial, and the old ticket stays dead.
    EXPECT_EQ(Take(*thread, first).size(), 8u);
    EXPECT_EQ(first, PathHandle());
    EXPECT_FALSE(thread->IsPathReady(firstCopy));
    PathHandle second = thread->RequestPath(7, 63);
    EXPECT_EQ(second.slot, firstCopy.slot);
    EXPECT_NE(second.serial, firstCopy.serial);
    AwaitReady(*thread, second);
    EXPECT_FALSE(thread->IsPathReady(firstCopy));
    EXPECT_EQ(thread->GetSlotCount(), 1);
    // A ticket that is not ready takes nothing and stays as it is.
    PathHandle stale = firstCopy;
    int32_t cell = -7;
    EXPECT_EQ(thread->TakePath(stale, &cell, 1), 0);
    EXPECT_EQ(stale, firstCopy);
    EXPECT_EQ(cell, -7);
}

TEST(PathThreadTest, SerialsSkipZeroWhenTheyWrap)
{
    struct Case
    {
        int32_t preset;
        int32_t serials[3];
    };
    const Case cases[] = {
        {-1, {-1, 1, 2}},
        {-2, {-2, -1, 1}},
        {INT_MAX, {INT_MAX, INT_MIN, INT_MIN + 1}},
        {PathThread::FirstSerial, {1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        auto thread = MakeThread(Open8);
        EXPECT_EQ(thread->GetNextSerial(), PathThread::FirstSerial);
        thread->SetNextSerial(c.preset);
        PathHandle handles[3];
        for (int32_t i = 0; i < 3; ++i)
        {
            handles[i] = thread->RequestPath(i, 63);
            EXPECT_EQ(handles[i].slot, i);
            EXPECT_EQ(handles[i].serial, c.serials[i]) << "preset " << c.preset << ", request " << i;
        }
        for (PathHandle& handle : handles)
            EXPECT_EQ(Take(*thread, handle).back(), 63);
    }
}

TEST(PathThreadTest, TakingCopiesTheFirstCellsUpToTheLimit)
{
    auto thread = MakeThread(Open8);
    const int32_t limits[] = {0, 1, 5, 8, 100};
    for (int32_t max : limits)
    {
        PathHandle handle = thread->RequestPath(8, 15);
        AwaitReady(*thread, handle);
        std::vector<int32_t> cells(10, -7);
        const int32_t expected = max < 8 ? max : 8;
        EXPECT_EQ(thread->TakePath(handle, cells.data(), max), expected);
        for (int32_t i = 0; i < 10; ++i)
            EXPECT_EQ(cells[i], i < expected ? 8 + i : -7) << "limit " << max << ", cell " << i;
        EXPECT_EQ(handle, PathHandle());
    }
    // Each take freed the one slot for the next request.
    EXPECT_EQ(thread->GetSlotCount(), 1);
}

TEST(PathThreadTest, NoPathIsAReadyEmptyResult)
{
    auto thread = MakeThread({"..#.", "..#.", "###.", "...."});
    PathHandle handle = thread->RequestPath(0, 15);
    AwaitReady(*thread, handle);
    EXPECT_EQ(thread->GetPathLength(handle), 0);
    int32_t cell = -7;
    EXPECT_EQ(thread->TakePath(handle, &cell, 1), 0);
    EXPECT_EQ(handle, PathHandle());
    EXPECT_EQ(cell, -7);
    EXPECT_EQ(thread->FindPathBlocking(15, 0, GroundOnly, &cell, 1), 0);
}

TEST(PathThreadTest, RequestsOutsideTheGridAreRefused)
{
    auto thread = MakeThread({"....", "....", "....", "...."});
    const int32_t pairs[][2] = {{-1, 5}, {5, -1}, {16, 5}, {5, 16}, {INT_MIN, INT_MAX}};
    for (const auto& pair : pairs)
    {
        const uint32_t queued = thread->GetQueuedCommandCount();
        EXPECT_EQ(thread->RequestPath(pair[0], pair[1]), PathHandle());
        int32_t cell = -7;
        EXPECT_EQ(thread->FindPathBlocking(pair[0], pair[1], GroundOnly, &cell, 1), 0);
        EXPECT_EQ(thread->GetQueuedCommandCount(), queued);
        EXPECT_EQ(cell, -7);
    }
    EXPECT_EQ(thread->GetSlotCount(), 0);
}

TEST(PathThreadTest, SettersQueueOnlyChangesButCellsAlways)
{
    auto thread = MakeThread(Open8);  // has queued the mask: ground only
    struct Step
    {
        const char* what;
        void (*call)(PathThread&);
        uint32_t queued;
    };
    const Step steps[] = {
        {"the mask sent already", [](PathThread& t) { t.SetPassableMask(GroundOnly); }, 0},
        {"a new mask twice", [](PathThread& t) { t.SetPassableMask(0xe1f); t.SetPassableMask(0xe1f); }, 1},
        {"the initial cost", [](PathThread& t) { t.SetTypeCost(3, 1); }, 0},
        {"a new cost twice", [](PathThread& t) { t.SetTypeCost(3, 8); t.SetTypeCost(3, 8); }, 1},
        {"a type outside the table", [](PathThread& t) { t.SetTypeCost(32, 8); t.SetTypeCost(-1, 8); }, 0},
        {"eleven costs, two new", [](PathThread& t) { t.SetTypeCosts(1, 1, 1, 8, 1, 1, 1, 1, 1, 5, 7); }, 2},
        {"the initial options", [](PathThread& t) { t.SetOptions(false, false, false); }, 0},
        {"new options twice", [](PathThread& t) { t.SetOptions(true, false, true); t.SetOptions(true, false, true); }, 1},
        {"one option changed", [](PathThread& t) { t.SetOptions(true, true, true); }, 1},
        {"the same cell type twice",
         [](PathThread& t) { t.SetCellType(9, GroundCell); t.SetCellType(9, GroundCell); }, 2},
        {"the same blocking twice", [](PathThread& t) { t.SetCellBlocked(9, false); t.SetCellBlocked(9, false); }, 2},
        {"cells outside the grid", [](PathThread& t) { t.SetCellType(64, GroundCell); t.SetCellBlocked(-1, true); }, 0},
    };
    for (const Step& step : steps)
    {
        const uint32_t before = thread->GetQueuedCommandCount();
        step.call(*thread);
        EXPECT_EQ(thread->GetQueuedCommandCount() - before, step.queued) << step.what;
    }

    thread->SetTypeCosts(3, 3, 4, 8, 16, 16, 16, 16, 16, 3, 4);
    thread->WaitForIdle();
    const int32_t costs[] = {3, 3, 4, 8, 16, 16, 16, 16, 16, 3, 4, 1};
    for (int32_t type = 0; type < 12; ++type)
        EXPECT_EQ(thread->GetGrid().GetTypeCost(type), costs[type]) << "type " << type;
    EXPECT_EQ(thread->GetGrid().GetPassableMask(), 0xe1fu);
    EXPECT_TRUE(thread->GetGrid().GetDiagonals());
    EXPECT_TRUE(thread->GetGrid().GetManhattan());
    EXPECT_TRUE(thread->GetGrid().GetAvoidBlocked());
}

TEST(PathThreadTest, EveryChangeAppliesBeforeTheSearchesQueuedAfterIt)
{
    // Nothing waits between the calls: the worker meets the changes and requests in the order they were queued.
    auto thread = MakeThread({"....", "####", "....", "...."});
    thread->SetOptions(false, false, true);
    PathHandle walled = thread->RequestPath(0, 15);
    thread->SetCellType(5, GroundCell);
    thread->SetCellBlocked(5, true);
    PathHandle blocked = thread->RequestPath(0, 15);
    thread->SetCellBlocked(5, false);
    PathHandle open = thread->RequestPath(0, 15);
    thread->SetCellType(5, RockCell);
    thread->SetPassableMask(GroundOnly | (1u << RockCell));
    PathHandle overRock = thread->RequestPath(0, 12);
    thread->SetCellType(6, GroundCell);
    thread->SetPassableMask(GroundOnly);
    PathHandle throughGap = thread->RequestPath(0, 12);

    EXPECT_TRUE(Take(*thread, walled).empty());
    EXPECT_TRUE(Take(*thread, blocked).empty());
    EXPECT_EQ(Take(*thread, open), (std::vector<int32_t>{0, 1, 5, 9, 10, 14, 15}));
    EXPECT_EQ(Take(*thread, overRock), (std::vector<int32_t>{0, 4, 8, 12}));
    EXPECT_EQ(Take(*thread, throughGap), (std::vector<int32_t>{0, 1, 2, 6, 10, 9, 13, 12}));
}

TEST(PathThreadTest, BlockingRequestsAnswerWhetherTheWorkerIsIdleOrBusy)
{
    auto thread = MakeThread(Open8);
    thread->WaitForIdle();
    std::vector<int32_t> cells(64, -7);
    EXPECT_EQ(thread->FindPathBlocking(0, 56, GroundOnly, cells.data(), 64), 8);
    EXPECT_EQ(cells[7], 56);

    // Behind a queue of requests: they are all answered by the time the blocking one is.
    std::vector<PathHandle> queued;
    for (int32_t i = 0; i < 40; ++i)
        queued.push_back(thread->RequestPath(i, 63 - i));
    EXPECT_EQ(thread->FindPathBlocking(7, 0, GroundOnly, cells.data(), 3), 3);
    EXPECT_EQ(cells[0], 7);
    EXPECT_EQ(cells[2], 5);
    for (const PathHandle& handle : queued)
        EXPECT_TRUE(thread->IsPathReady(handle));
}

TEST(PathThreadTest, WaitForIdleReturnsOnceEverythingIsDone)
{
    auto thread = MakeThread(Open8);
    std::vector<PathHandle> handles;
    for (int32_t round = 0; round < 3; ++round)
    {
        for (int32_t i = 0; i < 30; ++i)
        {
            thread->SetCellType(i, i % 3 == 0 ? RockCell : GroundCell);
            handles.push_back(thread->RequestPath(63 - i, i));
        }
        thread->WaitForIdle();
        EXPECT_FALSE(thread->IsRunning());
        for (const PathHandle& handle : handles)
            EXPECT_TRUE(thread->IsPathReady(handle));
    }
    // Idle already: returns at once.
    thread->WaitForIdle();
}

TEST(PathThreadTest, DestroyingDiscardsQueuedCommandsWithoutHanging)
{
    // A grid large enough that the worker is still busy with the first searches when the thread is destroyed.
    constexpr int32_t size = 128;
    for (int32_t round = 0; round < 3; ++round)
    {
        PathThread thread(size);
        thread.SetPassableMask(1u << 0);
        for (int32_t i = 0; i < 200; ++i)
        {
            thread.SetCellType(i * 37 % (size * size), RockCell);
            (void)thread.RequestPath(0, size * size - 1 - i);
        }
    }
    // A thread that never had a command.
    PathThread idle(size);
}

namespace
{
    // The stress test's record of one request: what a single-thread replay gave at the moment it was queued.
    struct Pending
    {
        PathHandle handle;
        std::vector<int32_t> expected;
        int32_t max;
    };

    std::vector<int32_t> Replay(PathGrid& grid, int32_t start, int32_t goal, int32_t max)
    {
        std::vector<int32_t> cells(PathGrid::MaxPathCells);
        int32_t count = grid.FindPathCells(start, goal, cells.data());
        cells.resize(static_cast<size_t>(count < max ? count : max));
        return cells;
    }
}

TEST(PathThreadTest, StreamOfChangesAndRequestsMatchesASingleThreadReplay)
{
    // The main thread streams changes and requests while the worker runs; a replay grid on this thread applies the
    // same calls at once. Every result must equal the replay's answer at the moment of its request.
    constexpr int32_t size = 40;
    constexpr int32_t operations = 3000;
    std::mt19937 random(5252);
    PathThread thread(size);
    PathGrid replay(size);
    const uint8_t types[] = {0, 2, 2, 2, 3, 6, 7, 10};
    for (int32_t cell = 0; cell < size * size; ++cell)
    {
        const uint8_t byte = types[random() % sizeof(types)] | (random() % 8 == 0 ? PathGrid::BlockedBit : 0);
        thread.GetGrid().SetCell(cell, byte);
        replay.SetCell(cell, byte);
    }
    const uint32_t masks[] = {0xe1f, 0x4 | 0x8 | 0x1, 0x380 | 0x4, 0xe1f | 0x40};

    std::vector<Pending> pending;
    int32_t checked = 0;
    int32_t dropped = 0;
    auto check = [&](Pending& request) {
        std::vector<int32_t> cells(static_cast<size_t>(request.max));
        cells.resize(static_cast<size_t>(thread.TakePath(request.handle, cells.data(), request.max)));
        EXPECT_EQ(cells, request.expected) << "request " << checked;
        ++checked;
    };

    for (int32_t i = 0; i < operations; ++i)
    {
        const int32_t cell = static_cast<int32_t>(random() % (size * size));
        const uint32_t choice = random() % 100;
        if (choice < 30)
        {
            const int32_t type = types[random() % sizeof(types)];
            thread.SetCellType(cell, type);
            replay.SetCellType(cell, type);
        }
        else if (choice < 45)
        {
            const bool blocked = random() % 2 == 0;
            thread.SetCellBlocked(cell, blocked);
            replay.SetCellBlocked(cell, blocked);
        }
        else if (choice < 50)
        {
            const uint32_t mask = masks[random() % 4];
            thread.SetPassableMask(mask);
            replay.SetPassableMask(mask);
        }
        else if (choice < 55)
        {
            const uint32_t options = random() % 8;
            thread.SetOptions((options & 1) != 0, (options & 2) != 0, (options & 4) != 0);
            replay.SetOptions((options & 1) != 0, (options & 2) != 0, (options & 4) != 0);
        }
        else if (choice < 60)
        {
            const int32_t type = static_cast<int32_t>(random() % 11);
            const int32_t cost = 1 + static_cast<int32_t>(random() % 16);
            thread.SetTypeCost(type, cost);
            replay.SetTypeCost(type, cost);
        }
        else if (choice < 88)
        {
            const int32_t goal = static_cast<int32_t>(random() % (size * size));
            Pending request{thread.RequestPath(cell, goal), {}, 1 + static_cast<int32_t>(random() % 300)};
            request.expected = Replay(replay, cell, goal, request.max);
            if (random() % 10 == 0)
            {
                // Given up while the worker may be publishing it: its slot comes back.
                thread.ReleasePath(request.handle);
                ++dropped;
            }
            else
                pending.push_back(std::move(request));
        }
        else if (choice < 92)
        {
            const int32_t goal = static_cast<int32_t>(random() % (size * size));
            const uint32_t mask = masks[random() % 4];
            replay.SetPassableMask(mask);
            const std::vector<int32_t> expected = Replay(replay, cell, goal, 500);
            std::vector<int32_t> cells(500);
            cells.resize(static_cast<size_t>(thread.FindPathBlocking(cell, goal, mask, cells.data(), 500)));
            EXPECT_EQ(cells, expected) << "blocking request at operation " << i;
        }
        else
        {
            // Poll: take whatever is ready.
            for (size_t p = 0; p < pending.size();)
            {
                if (thread.IsPathReady(pending[p].handle))
                {
                    check(pending[p]);
                    pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(p));
                }
                else
                {
                    ++p;
                }
            }
        }
    }
    for (Pending& request : pending)
    {
        AwaitReady(thread, request.handle);
        check(request);
    }

    // One request at a time, each queued the moment the last result shows up: the worker is then just about to
    // find its queue empty, and a wake-up lost there would leave this loop polling forever.
    for (int32_t i = 0; i < 50; ++i)
    {
        const int32_t start = static_cast<int32_t>(random() % (size * size));
        const int32_t goal = static_cast<int32_t>(random() % (size * size));
        Pending request{thread.RequestPath(start, goal), Replay(replay, start, goal, 50), 50};
        AwaitReady(thread, request.handle);
        check(request);
    }
    thread.WaitForIdle();
    EXPECT_GT(checked, 500);
    EXPECT_GT(dropped, 40);
    // Every slot is free again: as many requests as there are slots take them all.
    const int32_t slots = thread.GetSlotCount();
    std::vector<PathHandle> again;
    for (int32_t i = 0; i < slots; ++i)
        again.push_back(thread.RequestPath(0, 1));
    EXPECT_EQ(slots, thread.GetSlotCount());
    for (PathHandle& handle : again)
        thread.ReleasePath(handle);
    thread.WaitForIdle();
}

// A request given up before its path is taken gives its slot and its cells back, whether its answer is there yet or
// still to come: a thousand released once every slot is free leave the slot array and the heap as they were, and
// the released tickets are dead.
TEST(PathThreadTest, ReleasedRequestsGiveTheirSlotsAndCellsBack)
{
    auto thread = MakeThread(std::vector<std::string>(16, std::string(16, '.')));
    constexpr int32_t Requests = 1000;
    constexpr int32_t Corner = 16 * 16 - 1;
    // A thousand requests out at once, then taken: the slot array at its full size and every slot free.
    std::vector<PathHandle> held;
    for (int32_t i = 0; i < Requests; ++i)
        held.push_back(thread->RequestPath(0, Corner));
    for (PathHandle& handle : held)
        EXPECT_EQ(31u, Take(*thread, handle).size());
    thread->WaitForIdle();
    const int32_t slots = thread->GetSlotCount();
    const int32_t heap = System::MemoryAllocator::Get()->GetBytesInUse();

    // Released at once (mostly before the worker answers) or once ready, alternately.
    for (int32_t i = 0; i < Requests; ++i)
    {
        PathHandle handle = thread->RequestPath(0, Corner);
        const PathHandle ticket = handle;
        if (i % 2 == 1)
            AwaitReady(*thread, handle);
        thread->ReleasePath(handle);
        EXPECT_EQ(PathHandle(), handle);
        EXPECT_FALSE(thread->IsPathReady(ticket));
    }
    thread->WaitForIdle();
    EXPECT_EQ(slots, thread->GetSlotCount());
    EXPECT_EQ(heap, System::MemoryAllocator::Get()->GetBytesInUse());

    // A dead or empty ticket is only reset.
    PathHandle none;
    thread->ReleasePath(none);
    EXPECT_EQ(PathHandle(), none);
}

TEST(PathThreadTest, InSynchronousModeAPathIsReadyWhenAskedForAfterWhatWasQueuedBefore)
{
    auto thread = MakeThread({"....", "....", "....", "...."});
    PathHandle before = thread->RequestPath(0, 3);
    // Rock across the second row, queued before the switch, and the first row's far end after it.
    for (int32_t x = 0; x < 3; ++x)
        thread->SetCellType(4 + x, RockCell);
    thread->SetSynchronous(true);
    EXPECT_TRUE(thread->IsSynchronous());
    thread->SetCellType(3, RockCell);
    const uint32_t queued = thread->GetQueuedCommandCount();
    PathHandle around = thread->RequestPath(0, 12);
    EXPECT_EQ(thread->GetQueuedCommandCount(), queued + 1);
    ASSERT_TRUE(thread->IsPathReady(around));
    // Round the rock by the open cell at the second row's end, which the cell queued last closed off: no path.
    EXPECT_EQ(thread->GetPathLength(around), 0);
    thread->SetCellType(3, GroundCell);
    PathHandle open = thread->RequestPath(0, 12);
    ASSERT_TRUE(thread->IsPathReady(open));
    const std::vector<int32_t> cells = Take(*thread, open);
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.front(), 0);
    EXPECT_EQ(cells.back(), 12);
    EXPECT_TRUE(std::find(cells.begin(), cells.end(), 7) != cells.end());
    // The request queued before the switch was carried out too.
    EXPECT_EQ(Take(*thread, before).size(), 4u);
    thread->SetSynchronous(false);
    EXPECT_FALSE(thread->IsSynchronous());
}
