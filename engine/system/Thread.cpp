/*
 * Runs jobs on a worker thread driven by three events. Start signals the start event; ThreadFunc
 * wakes, calls Run and OnCompleted, then sets the done event that WaitForFinish waits on.
 * StopThread signals the exit event and waits for the thread to end. The worker changes _flags
 * around a job, and Start clears them only once that worker has ended, so the two don't write them
 * at the same time.
 */
#include "system/Thread.h"

#include "system/Debug.h"

#include <process.h>
#include <windows.h>

namespace System
{
    Thread::Thread(uint32_t stackSize)
        : _stackSize(stackSize), _flags(0), _thread(nullptr), _startEvent(nullptr), _exitEvent(nullptr),
          _doneEvent(nullptr)
    {
        // Auto-reset: the wait that wakes the worker also clears the event, so two starts before
        // it wakes give one job.
        _startEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        _exitEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        // Manual-reset and signalled from the beginning: a wait before the first start returns at
        // once, and a finished job stays visible to later waits until the next Start.
        _doneEvent = CreateEventW(nullptr, TRUE, TRUE, nullptr);
        CreateWorker();
    }

    void Thread::CreateWorker()
    {
        _thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, _stackSize, &Thread::ThreadFunc, this,
                                                          CREATE_SUSPENDED, nullptr));
        if (_thread == nullptr)
            return;
        SetThreadPriority(_thread, THREAD_PRIORITY_NORMAL);
        ResumeThread(_thread);
    }

    Thread::~Thread()
    {
        StopThread();
        CloseHandle(_startEvent);
        CloseHandle(_exitEvent);
        CloseHandle(_doneEvent);
    }

    void Thread::StopThread()
    {
        if (_thread == nullptr)
            return;
        // At process exit the worker has been ended already, and a library's static one is stopped only then:
        // nothing would answer the exit event.
        DWORD exitCode = 0;
        if (GetExitCodeThread(_thread, &exitCode) && exitCode == STILL_ACTIVE)
        {
            SetEvent(_exitEvent);
            WaitForSingleObject(_thread, INFINITE);
        }
        CloseHandle(_thread);
        _thread = nullptr;
    }

    void Thread::Start()
    {
        if (HasDied())
        {
            CloseHandle(_thread);
            _thread = nullptr;
            // A worker that died inside a job left RunningFlag set.
            _flags = 0;
            CreateWorker();
        }
        // Without a worker nothing would ever signal the end of the job.
        if (_thread == nullptr)
            return;
        // Reset before the signal: the other way round, a short job could finish first and have
        // its completion wiped.
        ResetEvent(_doneEvent);
        SetEvent(_startEvent);
    }

    void Thread::WaitForFinish()
    {
        if (_thread == nullptr)
        {
            WaitForSingleObject(_doneEvent, INFINITE);
            return;
        }
        // The thread handle ends the wait when the worker dies in mid-job and the done event is
        // never set.
        HANDLE ends[2] = {_doneEvent, _thread};
        WaitForMultipleObjects(2, ends, FALSE, INFINITE);
    }

    bool Thread::IsRunning() const { return (_flags & RunningFlag) != 0 && !HasDied(); }

    bool Thread::HasDied() const { return _thread != nullptr && WaitForSingleObject(_thread, 0) == WAIT_OBJECT_0; }

    unsigned __stdcall Thread::ThreadFunc(void* object)
    {
        Thread* thread = static_cast<Thread*>(object);
        Debug::PrepareThreadStack();
        // The start event comes first: when both are signalled, the pending job runs before the worker ends.
        HANDLE events[2] = {thread->_startEvent, thread->_exitEvent};
        for (;;)
        {
            DWORD result = WaitForMultipleObjects(2, events, FALSE, INFINITE);
            if (result == WAIT_OBJECT_0)
            {
                thread->_flags = thread->_flags | RunningFlag;
                thread->Run();
                thread->OnCompleted();
                // Cleared before the done event is set, so a waiter that it releases doesn't see
                // the finished job as running.
                thread->_flags = thread->_flags & ~RunningFlag;
                SetEvent(thread->_doneEvent);
            }
            else if (result == WAIT_OBJECT_0 + 1)
            {
                return 0;
            }
            else
            {
                return 0xFFFFFFFFu;
            }
        }
    }
}
