// The engine heap (MemAlloc/MemFree) against the process heap (HeapAlloc/HeapFree) and the C runtime's malloc/free,
// on the same scripted requests:
//   - a game-like mix: sizes mostly 16-256 bytes with a tail to 64 KB, short, medium and long lifetimes; on one
//     thread and on four threads at once, each thread with its own script;
//   - refill: a thousand blocks of 16-256 bytes at the top released (last first) and allocated again;
//   - steady state: 10^3 and 10^6 live blocks of 16-256 bytes, each step releasing one at random and allocating a
//     new one in its place.
// The scripts and slot tables live outside all three heaps, so that no heap measures another's leftovers.
// Arguments (optional): the number of rounds, then a text that picks the figures whose measure contains it.
#include "BenchComparison.h"
#include "system/MemoryAllocator.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <queue>
#include <vector>

namespace
{
    int rounds = 11;
    // With a second argument, only the figures whose measure contains it.
    const char* only = nullptr;
    constexpr int ThreadCount = 4;
    constexpr uint32_t MixAllocations = 50000;
    constexpr uint32_t RefillBlocks = 1000;
    constexpr int RefillRepeats = 25;
    constexpr uint32_t SteadySteps = 100000;

    // Plain allocations are pointer-aligned; objects holding 128-bit math values ask for 16.
    constexpr uint8_t PointerAlignment = sizeof(void*);
    constexpr uint8_t MathAlignment = 16;

    uint32_t NextRandom(uint32_t& state)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }

    // A block outside every heap under test.
    template <typename T>
    T* Outside(size_t count)
    {
        void* memory = VirtualAlloc(nullptr, sizeof(T) * count, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        if (memory == nullptr)
        {
            fprintf(stderr, "The benchmark's scripts could not be allocated.\n");
            exit(1);
        }
        return static_cast<T*>(memory);
    }

    uint32_t SmallSize(uint32_t& state)
    {
        // 16-256 bytes, smaller sizes more often.
        const uint32_t a = NextRandom(state) % 241;
        const uint32_t b = NextRandom(state) % 241;
        return 16 + (a < b ? a : b);
    }

    uint32_t MixSize(uint32_t& state)
    {
        const uint32_t kind = NextRandom(state) % 1000;
        if (kind < 850)
            return SmallSize(state);  // nodes, strings, small objects
        if (kind < 970)
            return 257 + NextRandom(state) % 3840;  // arrays and larger objects
        const uint32_t base = 4096u << (NextRandom(state) % 4);
        return base + NextRandom(state) % base;  // buffers up to 64 KB
    }

    uint8_t MixAlignment(uint32_t& state)
    {
        return NextRandom(state) % 10 == 0 ? MathAlignment : PointerAlignment;
    }

    // One request of a script: a block of this size and alignment into the slot, or the slot's block released.
    struct Step
    {
        uint32_t size;  // 0: release
        uint32_t slot;
        uint8_t alignment;
    };

    struct Script
    {
        Step* steps = nullptr;
        uint32_t count = 0;
        uint32_t slotCount = 0;
    };

    // The game-like mix. Lifetimes are counted in later allocations: 60% short (1-16), 30% medium (16-4096), 9%
    // long (4096-65536), 1% to the end of the script.
    Script MakeMix(uint32_t seed)
    {
        struct Release
        {
            uint32_t due;
            uint32_t slot;
            bool operator<(const Release& other) const { return due > other.due; }
        };
        std::priority_queue<Release> pending;
        std::vector<uint32_t> freeSlots;
        uint32_t slotCount = 0;
        Script script;
        script.steps = Outside<Step>(MixAllocations * 2);
        uint32_t state = seed;
        for (uint32_t n = 0; n < MixAllocations; ++n)
        {
            while (!pending.empty() && pending.top().due <= n)
            {
                script.steps[script.count++] = {0, pending.top().slot, 0};
                freeSlots.push_back(pending.top().slot);
                pending.pop();
            }
            uint32_t slot;
            if (freeSlots.empty())
                slot = slotCount++;
            else
            {
                slot = freeSlots.back();
                freeSlots.pop_back();
            }
            script.steps[script.count++] = {MixSize(state), slot, MixAlignment(state)};
            const uint32_t life = NextRandom(state) % 100;
            uint32_t lifetime;
            if (life < 60)
                lifetime = 1 + NextRandom(state) % 16;
            else if (life < 90)
                lifetime = 16u << (NextRandom(state) % 8);
            else if (life < 99)
                lifetime = 4096u << (NextRandom(state) % 4);
            else
                lifetime = MixAllocations;
            pending.push({n + lifetime + NextRandom(state) % lifetime, slot});
        }
        while (!pending.empty())
        {
            script.steps[script.count++] = {0, pending.top().slot, 0};
            pending.pop();
        }
        script.slotCount = slotCount;
        return script;
    }

    struct EngineHeap
    {
        static void* Allocate(uint32_t size, int32_t alignment)
        {
            return System::MemoryAllocator::MemAlloc(size, alignment);
        }
        static void Free(void* pointer) { System::MemoryAllocator::MemFree(pointer); }
    };

    struct ProcessHeap
    {
        static void* Allocate(uint32_t size, int32_t) { return HeapAlloc(GetProcessHeap(), 0, size); }
        static void Free(void* pointer) { HeapFree(GetProcessHeap(), 0, pointer); }
    };

    struct RuntimeHeap
    {
        static void* Allocate(uint32_t size, int32_t) { return malloc(size); }
        static void Free(void* pointer) { free(pointer); }
    };

    // Every block is written at both ends, as its user would.
    template <typename Heap>
    void* Take(uint32_t size, int32_t alignment)
    {
        uint8_t* block = static_cast<uint8_t*>(Heap::Allocate(size, alignment));
        block[0] = 1;
        block[size - 1] = 1;
        return block;
    }

    template <typename Heap>
    void PlayScript(const Script& script, void** slots)
    {
        for (uint32_t i = 0; i < script.count; ++i)
        {
            const Step& step = script.steps[i];
            if (step.size == 0)
                Heap::Free(slots[step.slot]);
            else
                slots[step.slot] = Take<Heap>(step.size, step.alignment);
        }
    }

    enum class HeapKind
    {
        Engine,
        Process,
        Runtime,
    };

    template <template <typename> class Action, typename... Arguments>
    auto WithHeap(HeapKind kind, Arguments&&... arguments)
    {
        switch (kind)
        {
        case HeapKind::Engine: return Action<EngineHeap>::Run(arguments...);
        case HeapKind::Process: return Action<ProcessHeap>::Run(arguments...);
        default: return Action<RuntimeHeap>::Run(arguments...);
        }
    }

    template <typename Heap>
    struct PlayMix
    {
        static int Run(const Script& script, void** slots)
        {
            PlayScript<Heap>(script, slots);
            return 0;
        }
    };

    // Threads that each play their own script on the heap named for the round, all started at once.
    class WorkerPool
    {
    public:
        explicit WorkerPool(const Script* scripts)
        {
            for (int i = 0; i < ThreadCount; ++i)
            {
                Worker& worker = _workers[i];
                worker.script = &scripts[i];
                worker.slots = Outside<void*>(scripts[i].slotCount);
                worker.go = CreateEventW(nullptr, FALSE, FALSE, nullptr);
                worker.done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
                worker.pool = this;
                _done[i] = worker.done;
                _threads[i] = CreateThread(nullptr, 0, &WorkerPool::Entry, &worker, 0, nullptr);
            }
        }

        ~WorkerPool()
        {
            _stopping = true;
            for (Worker& worker : _workers)
                SetEvent(worker.go);
            WaitForMultipleObjects(ThreadCount, _threads, TRUE, INFINITE);
            for (int i = 0; i < ThreadCount; ++i)
            {
                CloseHandle(_threads[i]);
                CloseHandle(_workers[i].go);
                CloseHandle(_workers[i].done);
            }
        }

        // Seconds from the start signal until the last thread is done.
        double Play(HeapKind kind)
        {
            _kind = kind;
            const double start = Bench::Now();
            for (Worker& worker : _workers)
                SetEvent(worker.go);
            WaitForMultipleObjects(ThreadCount, _done, TRUE, INFINITE);
            return Bench::Now() - start;
        }

    private:
        struct Worker
        {
            const Script* script;
            void** slots;
            HANDLE go;
            HANDLE done;
            WorkerPool* pool;
        };

        static DWORD WINAPI Entry(void* parameter)
        {
            Worker& worker = *static_cast<Worker*>(parameter);
            for (;;)
            {
                WaitForSingleObject(worker.go, INFINITE);
                if (worker.pool->_stopping)
                    return 0;
                WithHeap<PlayMix>(worker.pool->_kind, *worker.script, worker.slots);
                SetEvent(worker.done);
            }
        }

        Worker _workers[ThreadCount];
        HANDLE _threads[ThreadCount];
        HANDLE _done[ThreadCount];
        volatile HeapKind _kind = HeapKind::Engine;
        volatile bool _stopping = false;
    };

    // Refill: the blocks are allocated once, then released last first and allocated again, repeatedly. The timed
    // part is the repeats.
    template <typename Heap>
    struct PlayRefill
    {
        static double Run(const uint32_t* sizes, void** slots)
        {
            for (uint32_t i = 0; i < RefillBlocks; ++i)
                slots[i] = Take<Heap>(sizes[i], PointerAlignment);
            const double start = Bench::Now();
            for (int repeat = 0; repeat < RefillRepeats; ++repeat)
            {
                for (uint32_t i = RefillBlocks; i-- > 0;)
                    Heap::Free(slots[i]);
                for (uint32_t i = 0; i < RefillBlocks; ++i)
                    slots[i] = Take<Heap>(sizes[i], PointerAlignment);
            }
            const double seconds = Bench::Now() - start;
            for (uint32_t i = RefillBlocks; i-- > 0;)
                Heap::Free(slots[i]);
            return seconds;
        }
    };

    // Steady state: each heap's live blocks are made in its first round and kept to the end; the timed part releases a
    // block at random and puts a new one in its place, step after step.
    struct SteadyScript
    {
        uint32_t live;
        uint32_t* fillSizes;
        uint32_t* slots;
        uint32_t* sizes;
        void** blocks[3];  // by HeapKind; null until the heap's live blocks are made
    };

    SteadyScript MakeSteady(uint32_t live, uint32_t seed)
    {
        SteadyScript script{live, Outside<uint32_t>(live), Outside<uint32_t>(SteadySteps),
                            Outside<uint32_t>(SteadySteps), {}};
        uint32_t state = seed;
        for (uint32_t i = 0; i < live; ++i)
            script.fillSizes[i] = SmallSize(state);
        for (uint32_t i = 0; i < SteadySteps; ++i)
        {
            script.slots[i] = NextRandom(state) % live;
            script.sizes[i] = SmallSize(state);
        }
        return script;
    }

    template <typename Heap>
    struct PlaySteady
    {
        static double Run(SteadyScript& script, HeapKind kind)
        {
            void**& blocks = script.blocks[static_cast<int>(kind)];
            if (blocks == nullptr)
            {
                blocks = Outside<void*>(script.live);
                for (uint32_t i = 0; i < script.live; ++i)
                    blocks[i] = Take<Heap>(script.fillSizes[i], PointerAlignment);
            }
            const double start = Bench::Now();
            for (uint32_t i = 0; i < SteadySteps; ++i)
            {
                void*& block = blocks[script.slots[i]];
                Heap::Free(block);
                block = Take<Heap>(script.sizes[i], PointerAlignment);
            }
            return Bench::Now() - start;
        }
    };

    template <typename Heap>
    struct ReleaseSteady
    {
        static int Run(SteadyScript& script, HeapKind kind)
        {
            void** blocks = script.blocks[static_cast<int>(kind)];
            if (blocks != nullptr)
            {
                for (uint32_t i = 0; i < script.live; ++i)
                    Heap::Free(blocks[i]);
                VirtualFree(blocks, 0, MEM_RELEASE);
            }
            return 0;
        }
    };

    // The engine heap against both references, each side running the same round.
    void Compare(const char* measure, double operations, const std::function<double(HeapKind)>& round)
    {
        if (only != nullptr && strstr(measure, only) == nullptr)
            return;
        Bench::Comparison(measure, Bench::Unit::NanosecondsPer(operations))
            .Engine([&] { return round(HeapKind::Engine); })
            .Reference("HeapAlloc/HeapFree", [&] { return round(HeapKind::Process); })
            .Reference("malloc/free", [&] { return round(HeapKind::Runtime); })
            .Run(rounds);
    }
}

int RunBenchmark(int argc, char** argv)
{
    if (argc > 1)
        rounds = atoi(argv[1]);
    if (argc > 2)
        only = argv[2];
    printf("Engine heap against the process heap and the C runtime heap, %d-bit build; ns per request (allocation or "
           "release)\n", static_cast<int>(sizeof(void*) * 8));

    Script scripts[ThreadCount];
    for (int i = 0; i < ThreadCount; ++i)
        scripts[i] = MakeMix(0x9E3779B9u * static_cast<uint32_t>(i + 1));

    void** slots = Outside<void*>(scripts[0].slotCount);
    Compare("heap game-like mix, 1 thread", scripts[0].count, [&](HeapKind kind) {
        const double start = Bench::Now();
        WithHeap<PlayMix>(kind, scripts[0], slots);
        return Bench::Now() - start;
    });

    {
        WorkerPool pool(scripts);
        double operations = 0;
        for (const Script& script : scripts)
            operations += script.count;
        Compare("heap game-like mix, 4 threads", operations, [&](HeapKind kind) { return pool.Play(kind); });
    }

    uint32_t* refillSizes = Outside<uint32_t>(RefillBlocks);
    uint32_t state = 12345;
    for (uint32_t i = 0; i < RefillBlocks; ++i)
        refillSizes[i] = SmallSize(state);
    void** refillSlots = Outside<void*>(RefillBlocks);
    Compare("heap refill of 1000 blocks of 16-256 bytes at the top", 2.0 * RefillBlocks * RefillRepeats,
            [&](HeapKind kind) { return WithHeap<PlayRefill>(kind, refillSizes, refillSlots); });

    for (uint32_t live : {1000u, 1000000u})
    {
        SteadyScript script = MakeSteady(live, 777 + live);
        char measure[96];
        snprintf(measure, sizeof(measure), "heap steady state, %u live blocks of 16-256 bytes", live);
        Compare(measure, 2.0 * SteadySteps, [&](HeapKind kind) { return WithHeap<PlaySteady>(kind, script, kind); });
        for (HeapKind kind : {HeapKind::Engine, HeapKind::Process, HeapKind::Runtime})
            WithHeap<ReleaseSteady>(kind, script, kind);
    }
    return 0;
}
