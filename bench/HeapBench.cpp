// The engine heap against the platform's process heap on a game-like mix of requests: many small blocks, some
// medium, a few large, with random lifetimes; on one thread and on four threads at once.
#include "system/MemoryAllocator.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>

namespace
{
    constexpr int SlotCount = 4096;
    constexpr int OperationsPerThread = 2000000;
    constexpr int ThreadCount = 4;

    // One step of a script: the slot to use; when it is empty, a block of this size and alignment is put there,
    // otherwise the slot's block is released.
    struct Step
    {
        uint32_t size;
        uint16_t slot;
        uint8_t alignment;
    };

    uint32_t NextRandom(uint32_t& state)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }

    // Scripts live outside both heaps, so that neither heap measures the other's leftovers.
    Step* MakeScript(uint32_t seed)
    {
        Step* steps = static_cast<Step*>(
            VirtualAlloc(nullptr, sizeof(Step) * OperationsPerThread, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        if (steps == nullptr)
            return nullptr;
        uint32_t state = seed;
        for (int i = 0; i < OperationsPerThread; ++i)
        {
            Step& step = steps[i];
            step.slot = static_cast<uint16_t>(NextRandom(state) % SlotCount);
            const uint32_t kind = NextRandom(state) % 1000;
            if (kind < 700)
                step.size = 8 + NextRandom(state) % 57;  // 8-64: nodes, strings, small records
            else if (kind < 950)
                step.size = 65 + NextRandom(state) % 960;  // arrays and objects
            else if (kind < 995)
                step.size = 1025 + NextRandom(state) % 15360;  // buffers
            else
                step.size = 16385 + NextRandom(state) % 245760;  // images, meshes, streams
            const uint32_t alignment = NextRandom(state) % 20;
            step.alignment = static_cast<uint8_t>(alignment < 3 ? 4 : alignment < 4 ? 16 : sizeof(void*));
        }
        return steps;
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

    struct Worker
    {
        const Step* script;
        void* slots[SlotCount];
        HANDLE go;
        bool engine;
    };

    template <typename Heap>
    void Play(Worker& worker)
    {
        for (int i = 0; i < OperationsPerThread; ++i)
        {
            const Step& step = worker.script[i];
            void*& slot = worker.slots[step.slot];
            if (slot != nullptr)
            {
                Heap::Free(slot);
                slot = nullptr;
            }
            else
            {
                slot = Heap::Allocate(step.size, step.alignment);
                *static_cast<volatile uint8_t*>(slot) = 1;
            }
        }
        for (void*& slot : worker.slots)
        {
            if (slot != nullptr)
            {
                Heap::Free(slot);
                slot = nullptr;
            }
        }
    }

    DWORD WINAPI WorkerEntry(void* parameter)
    {
        Worker& worker = *static_cast<Worker*>(parameter);
        if (worker.go != nullptr)
            WaitForSingleObject(worker.go, INFINITE);
        if (worker.engine)
            Play<EngineHeap>(worker);
        else
            Play<ProcessHeap>(worker);
        return 0;
    }

    double Seconds(const LARGE_INTEGER& start, const LARGE_INTEGER& end)
    {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
    }

    // Nanoseconds per operation of the workers run at once, each on its own thread.
    double Measure(Worker* workers, int count, bool engine)
    {
        HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        HANDLE threads[ThreadCount];
        for (int i = 0; i < count; ++i)
        {
            workers[i].engine = engine;
            workers[i].go = go;
            threads[i] = CreateThread(nullptr, 0, &WorkerEntry, &workers[i], 0, nullptr);
        }
        Sleep(20);  // let every thread reach the start line
        LARGE_INTEGER start, end;
        QueryPerformanceCounter(&start);
        SetEvent(go);
        WaitForMultipleObjects(count, threads, TRUE, INFINITE);
        QueryPerformanceCounter(&end);
        for (int i = 0; i < count; ++i)
            CloseHandle(threads[i]);
        CloseHandle(go);
        return Seconds(start, end) * 1e9 / (static_cast<double>(OperationsPerThread) * count);
    }

    void Compare(const char* name, Worker* workers, int count)
    {
        // A first round of each warms the caches and commits the pages both heaps will use.
        Measure(workers, count, true);
        Measure(workers, count, false);
        const double engine = Measure(workers, count, true);
        const double process = Measure(workers, count, false);
        printf("heap %s: MemAlloc/MemFree %.1f ns/op, HeapAlloc/HeapFree %.1f ns/op, ratio %.2f\n", name, engine,
               process, engine / process);
        fflush(stdout);
    }

    Worker workers[ThreadCount];
}

int RunBenchmark(int argc, char** argv)
{
    for (int i = 0; i < ThreadCount; ++i)
    {
        workers[i].script = MakeScript(0x9E3779B9u * static_cast<uint32_t>(i + 1));
        if (workers[i].script == nullptr)
        {
            fprintf(stderr, "The benchmark scripts could not be allocated.\n");
            return 1;
        }
    }
    Compare("single-thread", workers, 1);
    Compare("four threads", workers, ThreadCount);
    return 0;
}
