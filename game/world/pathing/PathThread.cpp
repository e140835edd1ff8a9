#include "world/pathing/PathThread.h"

#include "system/Application.h"

#include <cstring>
#include <windows.h>

PathThread::PathThread(int32_t size)
    : System::Thread(StackSize), _lock(), _resultEvent(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      _nextSerial(FirstSerial), _queue(), _workerBusy(false), _grid(size),
      _results(), _passableMaskShadow(0), _diagonalsShadow(false), _manhattanShadow(false),
      _avoidBlockedShadow(false), _queuedCommandCount(0), _synchronous(false)
{
    for (int32_t& cost : _costShadows)
        cost = PathGrid::DefaultTypeCost;
}

PathThread::~PathThread()
{
    {
        System::StackCriticalSection lock(_lock);
        _queue.Clear();
    }
    // A run already started finds the queue empty, or finishes the search it is in; the grid and the slots stay
    // until the worker has ended.
    StopThread();
    if (_resultEvent != nullptr)
        CloseHandle(_resultEvent);
}

void PathThread::SetPassableMask(uint32_t mask)
{
    if (mask == _passableMaskShadow)
        return;
    _passableMaskShadow = mask;
    Enqueue({PathCommand::SetPassableMask, static_cast<int32_t>(mask), 0, 0});
}

void PathThread::SetTypeCost(int32_t type, int32_t cost)
{
    if (type < 0 || type >= PathGrid::TypeCount || _costShadows[type] == cost)
        return;
    _costShadows[type] = cost;
    Enqueue({PathCommand::SetTypeCost, type, cost, 0});
}

void PathThread::SetTypeCosts(int32_t cost0, int32_t cost1, int32_t cost2, int32_t cost3, int32_t cost4,
                              int32_t cost5, int32_t cost6, int32_t cost7, int32_t cost8, int32_t cost9,
                              int32_t cost10)
{
    const int32_t costs[] = {cost0, cost1, cost2, cost3, cost4, cost5, cost6, cost7, cost8, cost9, cost10};
    for (int32_t type = 0; type < static_cast<int32_t>(sizeof(costs) / sizeof(costs[0])); ++type)
        SetTypeCost(type, costs[type]);
}

void PathThread::SetOptions(bool diagonals, bool manhattan, bool avoidBlocked)
{
    if (diagonals == _diagonalsShadow && manhattan == _manhattanShadow && avoidBlocked == _avoidBlockedShadow)
        return;
    _diagonalsShadow = diagonals;
    _manhattanShadow = manhattan;
    _avoidBlockedShadow = avoidBlocked;
    Enqueue({PathCommand::SetOptions, diagonals ? 1 : 0, manhattan ? 1 : 0, avoidBlocked ? 1 : 0});
}

PathThread::Settings PathThread::GetSettings() const
{
    Settings settings{};
    for (int32_t type = 0; type < PathGrid::TypeCount; ++type)
        settings.costs[type] = _costShadows[type];
    settings.passableMask = _passableMaskShadow;
    settings.diagonals = _diagonalsShadow;
    settings.manhattan = _manhattanShadow;
    settings.avoidBlocked = _avoidBlockedShadow;
    return settings;
}

void PathThread::RestoreSettings(const Settings& settings)
{
    for (int32_t type = 0; type < PathGrid::TypeCount; ++type)
        SetTypeCost(type, settings.costs[type]);
    SetPassableMask(settings.passableMask);
    SetOptions(settings.diagonals, settings.manhattan, settings.avoidBlocked);
}

void PathThread::SetCellType(int32_t cell, int32_t type)
{
    if (_grid.IsInside(cell))
        Enqueue({PathCommand::SetCellType, cell, type, 0});
}

void PathThread::SetCellBlocked(int32_t cell, bool blocked)
{
    if (_grid.IsInside(cell))
        Enqueue({PathCommand::SetCellBlocked, cell, blocked ? 1 : 0, 0});
}

PathHandle PathThread::RequestPath(int32_t start, int32_t goal)
{
    if (!_grid.IsInside(start) || !_grid.IsInside(goal))
        return PathHandle();
    const int32_t slot = ReserveSlot();
    Enqueue({PathCommand::FindPath, start, goal, slot});
    return PathHandle{slot, _results[slot].serial};
}

bool PathThread::IsPathReady(const PathHandle& handle) const
{
    if (handle.slot < 0 || handle.slot >= _results.GetCount())
        return false;
    const PathResult& result = _results[handle.slot];
    return result.serial == handle.serial && !result.released &&
           result.ready.load(std::memory_order_acquire) != 0;
}

int32_t PathThread::GetPathLength(const PathHandle& handle) const
{
    return IsPathReady(handle) ? _results[handle.slot].cells.GetCount() : 0;
}

int32_t PathThread::TakePath(PathHandle& handle, int32_t* cells, int32_t max)
{
    if (!IsPathReady(handle))
        return 0;
    PathResult& result = _results[handle.slot];
    int32_t count = result.cells.GetCount();
    if (count > max)
        count = max;
    if (count < 0)
        count = 0;
    if (count > 0)
        std::memcpy(cells, result.cells.GetData(), static_cast<size_t>(count) * sizeof(int32_t));
    FreeSlot(result);
    handle = PathHandle();
    return count;
}

void PathThread::ReleasePath(PathHandle& handle)
{
    if (handle.slot >= 0 && handle.slot < _results.GetCount() && handle.serial != 0 &&
        _results[handle.slot].serial == handle.serial)
    {
        // Under the lock the worker either has published the answer, or will see the mark when it does.
        System::StackCriticalSection lock(_lock);
        PathResult& result = _results[handle.slot];
        if (result.ready.load(std::memory_order_relaxed) != 0)
            FreeSlot(result);
        else
            result.released = true;
    }
    handle = PathHandle();
}

void PathThread::FreeSlot(PathResult& result)
{
    // The worker is done with a ready slot until a new request is queued for it.
    result.serial = 0;
    result.released = false;
    result.ready.store(0, std::memory_order_relaxed);
    result.cells.Clear();
}

int32_t PathThread::FindPathBlocking(int32_t start, int32_t goal, uint32_t mask, int32_t* cells, int32_t max)
{
    SetPassableMask(mask);
    PathHandle handle = RequestPath(start, goal);
    if (handle.slot < 0)
        return 0;
    // The worker signals each result it publishes: the main thread sleeps until one is there, and looks again
    // after every signal (an earlier result's signal may still be pending).
    while (!IsPathReady(handle))
    {
        if (_resultEvent != nullptr)
            WaitForSingleObject(_resultEvent, INFINITE);
        else
            System::Application::YieldToThreads();
    }
    return TakePath(handle, cells, max);
}

void PathThread::WaitForIdle()
{
    for (;;)
    {
        bool idle;
        {
            System::StackCriticalSection lock(_lock);
            idle = _queue.IsEmpty() && !_workerBusy;
        }
        if (idle)
            break;
        System::Application::YieldToThreads();
    }
    // The run has left Run; the thread's own bookkeeping after it is all that may be left.
    WaitForFinish();
    while (IsRunning())
        System::Application::YieldToThreads();
}

void PathThread::Enqueue(const PathCommand& command)
{
    if (_synchronous)
    {
        // Everything queued before has been carried out once the worker is idle; this command follows at once.
        WaitForIdle();
        ++_queuedCommandCount;
        Execute(command);
        return;
    }
    bool start;
    {
        System::StackCriticalSection lock(_lock);
        _queue.AddFirst(command);
        start = !_workerBusy;
        _workerBusy = true;
    }
    ++_queuedCommandCount;
    if (start)
        Start();
}

int32_t PathThread::ReserveSlot()
{
    // Only the main thread changes serials and release marks, so the scan needs no lock; a released slot that is
    // ready has been published into for the last time.
    int32_t slot = -1;
    for (int32_t i = 0; i < _results.GetCount(); ++i)
    {
        const PathResult& result = _results[i];
        if (result.serial == 0 || (result.released && result.ready.load(std::memory_order_acquire) != 0))
        {
            slot = i;
            break;
        }
    }
    if (slot < 0)
    {
        System::StackCriticalSection lock(_lock);
        _results.Add(PathResult());
        slot = _results.GetCount() - 1;
    }

    // Serials run through every value but 0, which marks a free slot: after -1 (all bits set) comes 1.
    const int32_t serial = _nextSerial;
    uint32_t next = static_cast<uint32_t>(serial) + 1u;
    if (next == 0)
        next = static_cast<uint32_t>(FirstSerial);
    _nextSerial = static_cast<int32_t>(next);

    PathResult& result = _results[slot];
    result.serial = serial;
    result.released = false;
    result.ready.store(0, std::memory_order_relaxed);
    return slot;
}

void PathThread::Run()
{
    for (;;)
    {
        PathCommand command;
        {
            System::StackCriticalSection lock(_lock);
            if (_queue.IsEmpty())
            {
                _workerBusy = false;
                return;
            }
            command = _queue.RemoveLast();
        }
        Execute(command);
    }
}

void PathThread::Execute(const PathCommand& command)
{
    switch (command.kind)
    {
    case PathCommand::SetPassableMask:
        _grid.SetPassableMask(static_cast<uint32_t>(command.a));
        break;
    case PathCommand::SetTypeCost:
        _grid.SetTypeCost(command.a, command.b);
        break;
    case PathCommand::SetCellType:
        _grid.SetCellType(command.a, command.b);
        break;
    case PathCommand::SetCellBlocked:
        _grid.SetCellBlocked(command.a, command.b != 0);
        break;
    case PathCommand::SetOptions:
        _grid.SetOptions(command.a != 0, command.b != 0, command.c != 0);
        break;
    case PathCommand::FindPath:
    {
        int32_t* cells = _grid.GetPathBuffer();
        const int32_t count = _grid.FindPathCells(command.a, command.b, cells);
        System::StackCriticalSection lock(_lock);
        PathResult& result = _results[command.c];
        // Nobody takes the answer of a released request: the slot is done with and keeps no cells.
        if (result.released)
            result.cells.Clear();
        else
        {
            result.cells.SetCount(count);
            if (count > 0)
                std::memcpy(result.cells.GetData(), cells, static_cast<size_t>(count) * sizeof(int32_t));
        }
        result.ready.store(1, std::memory_order_release);
        if (_resultEvent != nullptr)
            SetEvent(_resultEvent);
        break;
    }
    default:
        break;
    }
}
