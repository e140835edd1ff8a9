#pragma once

#include "system/Api.h"
#include "system/PlatformHandles.h"

#include <cstdint>

namespace System
{
    // A worker that sleeps until started, runs one job (Run, then OnCompleted) per start, reports completion through
    // the done event and ends when its object is destroyed.
    //
    // The worker keeps part of its stack for the handling of an overflow (Debug::PrepareThreadStack), so that an
    // overflow in a job reaches the crash handler like any other crash.
    //
    // A worker can also end in the middle of a job: a job that ends its own thread, or a thread the platform ends.
    // The job then never completes: the waits end all the same, HasDied tells, and the next Start makes a new worker.
    //
    // The worker calls the subclass's virtual functions, so it must end before the subclass's part of the object
    // dies: every subclass calls StopThread() first in its own destructor. A job that was started is still run to its
    // end before the worker stops.
    class QUENDLE_API Thread
    {
    public:
        static constexpr uint32_t RunningFlag = 0x1;

        explicit Thread(uint32_t stackSize);
        ~Thread();
        Thread(const Thread&) = delete;
        Thread& operator=(const Thread&) = delete;

        // Resets the done event, then signals the start event. A start while the job runs runs it once more. A
        // worker that has died is replaced by a new one first.
        void Start();
        // Waits without time limit for the done event or the worker's death (returns at once when the thread was
        // never started).
        void WaitForFinish();
        // A hint: true while the job runs on a living worker. WaitForFinish is the reliable wait.
        bool IsRunning() const;
        // True when the worker has ended without being stopped: the job it was running never completed. Stays true
        // until the next Start.
        bool HasDied() const;

    protected:
        virtual void Run() = 0;
        virtual void OnCompleted() {}

        // Signals the exit event and waits for the worker to end, letting a started job finish first. Safe to call
        // more than once; the destructor calls it too.
        void StopThread();

    private:
        static unsigned __stdcall ThreadFunc(void* object);
        // Makes the worker and lets it wait for its first start.
        void CreateWorker();

        uint32_t _stackSize;
        volatile uint32_t _flags;
        HANDLE _thread;
        HANDLE _startEvent;
        HANDLE _exitEvent;
        HANDLE _doneEvent;
    };
}
