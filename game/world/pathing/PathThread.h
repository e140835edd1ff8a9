#pragma once

#include "collection/Array.h"
#include "collection/LinkedList.h"
#include "system/CriticalSection.h"
#include "system/PlatformHandles.h"
#include "system/Thread.h"
#include "world/pathing/PathGrid.h"
#include "world/pathing/PathHandle.h"

#include <atomic>
#include <cstdint>

// One change of the path grid or one path request, as the main thread queues it for the path thread.
struct PathCommand
{
    enum Kind : int32_t
    {
        SetPassableMask = 0,  // a: the mask of passable types
        SetTypeCost = 1,      // a: type (0-31), b: cost
        SetCellType = 2,      // a: cell, b: type; the blocked bit stays
        SetCellBlocked = 3,   // a: cell, b: blocked (0 or 1)
        SetOptions = 4,       // a: diagonals, b: Manhattan, c: avoid blocked cells (each 0 or 1)
        FindPath = 5,         // a: start cell, b: goal cell, c: result slot
    };

    int32_t kind;
    int32_t a;
    int32_t b;
    int32_t c;
};

// One result slot. A slot is free while its serial is 0; a request gives it a serial, the worker fills the cells and
// then sets ready, and taking or releasing the path frees it again. A request released before its answer marks its
// slot released: the worker then publishes no cells into it, and the slot is free once it is ready.
struct PathResult
{
    std::atomic<uint8_t> ready;
    int32_t serial;
    bool released;  // written by the main thread under the queue lock, read by the worker under it
    Collection::Array<int32_t> cells;

    PathResult() : ready(0), serial(0), released(false), cells() {}
    // Slots are copied only while the slot array grows, under the queue lock.
    PathResult(const PathResult& source)
        : ready(source.ready.load(std::memory_order_relaxed)), serial(source.serial), released(source.released),
          cells(source.cells)
    {
    }
    PathResult& operator=(const PathResult& source)
    {
        ready.store(source.ready.load(std::memory_order_relaxed), std::memory_order_relaxed);
        serial = source.serial;
        released = source.released;
        cells = source.cells;
        return *this;
    }
};

// Grid path finding on a worker thread of its own. The thread owns a PathGrid, its private copy of the tile map; the
// main thread changes that copy and asks for paths only by queuing commands, which the worker carries out one at a
// time in the order they were queued, so every change applies before any search queued after it. Results come back
// in numbered slots, reached through handles: a caller polls IsPathReady and then takes the path, or blocks in
// FindPathBlocking; a caller that no longer wants a path releases its handle, so that the slot is used again.
//
// Threads: every public member belongs to the main thread. The queue lock guards the command queue, whether the
// worker is busy, the growth of the slot array and the worker's publication of a result; a slot's ready flag is set
// last, with release order, and read with acquire order before its cells. The grid belongs to the worker alone,
// except for the map's first copy of its tiles into it (GetGrid), made before any cell command is queued.
//
// The worker is started whenever a command is queued while it is not busy, and it stops being busy under the lock
// in the same step in which it finds the queue empty, so a queued command never waits for a worker that has gone
// idle.
class PathThread final : public System::Thread
{
public:
    static constexpr uint32_t StackSize = 0x10000;
    static constexpr int32_t MaxPathCells = PathGrid::MaxPathCells;
    static constexpr int32_t FirstSerial = 1;

    // A grid of size x size cells (all type 0, not blocked; the map copies its tiles in next), serials from 1, no
    // slots; the settings and their shadows: every type costs 1, no type is passable, every option is off.
    explicit PathThread(int32_t size);
    // Discards the commands still queued without carrying them out, lets a search in progress finish, then ends
    // the worker and frees the grid and the slots.
    ~PathThread();

    // The search settings last sent: every type's cost, the passable mask and the options.
    struct Settings
    {
        int32_t costs[PathGrid::TypeCount];
        uint32_t passableMask;
        bool diagonals;
        bool manhattan;
        bool avoidBlocked;
    };

    // Each setter queues its command only when the value differs from the last one sent.
    void SetPassableMask(uint32_t mask);
    // Types 0-31; others are ignored.
    void SetTypeCost(int32_t type, int32_t cost);
    // SetTypeCost for types 0 to 10 in order.
    void SetTypeCosts(int32_t cost0, int32_t cost1, int32_t cost2, int32_t cost3, int32_t cost4, int32_t cost5,
                      int32_t cost6, int32_t cost7, int32_t cost8, int32_t cost9, int32_t cost10);
    void SetOptions(bool diagonals, bool manhattan, bool avoidBlocked);
    Settings GetSettings() const;
    // Sends the settings again, so that a search of its own kind leaves the next request's settings as they were.
    void RestoreSettings(const Settings& settings);
    // Always queued; a cell outside the grid is ignored.
    void SetCellType(int32_t cell, int32_t type);
    void SetCellBlocked(int32_t cell, bool blocked);

    // Reserves a slot and queues the search. A start or goal outside the grid gives the invalid handle {-1, 0}
    // and queues nothing.
    PathHandle RequestPath(int32_t start, int32_t goal);
    // True when the handle's slot exists, still has the handle's serial, was not released and holds its result.
    bool IsPathReady(const PathHandle& handle) const;
    // The number of cells of a ready result; 0 while the handle is not ready.
    int32_t GetPathLength(const PathHandle& handle) const;
    // Copies the first min(max, length) cells of a ready result (start first) into cells, frees the slot, sets the
    // handle to {-1, 0} and returns the number copied. A handle that is not ready is left alone and gives 0.
    int32_t TakePath(PathHandle& handle, int32_t* cells, int32_t max);
    // Gives up a request whose path its holder will not take, ready or not, and sets the handle to {-1, 0}: a ready
    // slot is free at once; the slot of a search still queued or under way is free once the worker has finished it,
    // its cells dropped. A handle that is not live is only reset.
    void ReleasePath(PathHandle& handle);
    // Sets the passable mask, requests the path and sleeps on the worker's result signal until it is there, then
    // takes at most max cells of it. 0 when there is no path or the request is refused.
    int32_t FindPathBlocking(int32_t start, int32_t goal, uint32_t mask, int32_t* cells, int32_t max);
    // Returns once the queue is empty and the worker has finished its run.
    void WaitForIdle();

    // The worker's grid, for the map's first copy of its tiles only.
    PathGrid& GetGrid() { return _grid; }
    int32_t GetSlotCount() const { return _results.GetCount(); }
    // The serial the next request gets.
    int32_t GetNextSerial() const { return _nextSerial; }
    void SetNextSerial(int32_t serial) { _nextSerial = serial; }
    // Commands queued since the thread was made (setters that changed nothing queue none).
    uint32_t GetQueuedCommandCount() const { return _queuedCommandCount; }
    // Synchronous mode: each command is carried out on the calling thread before the call that gives it returns,
    // after the worker has finished what was queued before, so that a path is ready as soon as it is asked for and a
    // scripted run repeats exactly. Off at construction.
    void SetSynchronous(bool synchronous) { _synchronous = synchronous; }
    bool IsSynchronous() const { return _synchronous; }

protected:
    void Run() override;

private:
    void Execute(const PathCommand& command);
    void Enqueue(const PathCommand& command);
    // The first free slot, or a new one, with the next serial. A released slot whose search has been published is
    // free.
    int32_t ReserveSlot();
    // Empties a slot the worker is done with.
    static void FreeSlot(PathResult& result);

    System::CriticalSection _lock;
    HANDLE _resultEvent;  // auto-reset: signalled by the worker whenever it has published a result
    int32_t _nextSerial;
    Collection::LinkedList<PathCommand> _queue;  // new commands at the front, the worker takes from the back
    bool _workerBusy;                            // under the lock: a run has been started and has not yet found
                                                 // the queue empty
    PathGrid _grid;
    Collection::Array<PathResult> _results;
    int32_t _costShadows[PathGrid::TypeCount];
    uint32_t _passableMaskShadow;
    bool _diagonalsShadow;
    bool _manhattanShadow;
    bool _avoidBlockedShadow;
    uint32_t _queuedCommandCount;
    bool _synchronous;
};
