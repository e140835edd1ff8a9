#include "system/CriticalSection.h"
#include "system/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>
#include <windows.h>

namespace
{
    // A job that counts its runs and can be held inside Run until released.
    class CountingThread : public System::Thread
    {
    public:
        explicit CountingThread(bool holdInRun = false)
            : System::Thread(0x8000), _hold(holdInRun), _release(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
              _entered(CreateEventW(nullptr, TRUE, FALSE, nullptr))
        {
        }

        ~CountingThread()
        {
            StopThread();
            CloseHandle(_release);
            CloseHandle(_entered);
        }

        void Release() { SetEvent(_release); }
        void WaitEntered() { WaitForSingleObject(_entered, INFINITE); }

        std::atomic<int> runs{0};
        std::atomic<int> completions{0};
        std::atomic<bool> runningSeenInCompleted{false};
        std::vector<int> order;  // written only on the worker

    protected:
        void Run() override
        {
            SetEvent(_entered);
            if (_hold)
                WaitForSingleObject(_release, INFINITE);
            order.push_back(1);
            ++runs;
        }

        void OnCompleted() override
        {
            order.push_back(2);
            runningSeenInCompleted = IsRunning();
            ++completions;
        }

    private:
        bool _hold;
        HANDLE _release;
        HANDLE _entered;
    };
}

TEST(Thread, WaitForFinishReturnsAtOnceWhenNeverStarted)
{
    CountingThread thread;
    thread.WaitForFinish();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(thread.runs, 0);
}

TEST(Thread, DestroyingAnIdleThreadRunsNothing)
{
    int runs = -1;
    {
        CountingThread thread;
        Sleep(10);
        runs = thread.runs;
    }
    EXPECT_EQ(runs, 0);
}

TEST(Thread, StartRunsTheJobThenOnCompletedThenSignalsDone)
{
    CountingThread thread;
    for (int i = 1; i <= 3; ++i)
    {
        thread.Start();
        thread.WaitForFinish();
        EXPECT_EQ(thread.runs, i);
        EXPECT_EQ(thread.completions, i);
        EXPECT_FALSE(thread.IsRunning());
    }
    EXPECT_TRUE(thread.runningSeenInCompleted);
    EXPECT_EQ(thread.order, (std::vector<int>{1, 2, 1, 2, 1, 2}));
}

TEST(Thread, IsRunningWhileTheJobRuns)
{
    CountingThread thread(true);
    thread.Start();
    thread.WaitEntered();
    EXPECT_TRUE(thread.IsRunning());
    thread.Release();
    thread.WaitForFinish();
    EXPECT_FALSE(thread.IsRunning());
}

TEST(Thread, StartFollowedAtOnceByDestructionRunsTheJobExactlyOnce)
{
    // The counter lives outside the object; the job must still run once (never a pure virtual call on a half
    // destroyed object). Repeated, since the worker may or may not have reached its wait when the exit arrives.
    struct External : System::Thread
    {
        std::atomic<int>* runs;
        explicit External(std::atomic<int>* r) : System::Thread(0x8000), runs(r) {}
        ~External() { StopThread(); }
        void Run() override { ++*runs; }
    };
    for (int i = 0; i < 50; ++i)
    {
        std::atomic<int> runs{0};
        {
            External thread(&runs);
            thread.Start();
        }
        EXPECT_EQ(runs, 1) << "iteration " << i;
    }
}

TEST(Thread, JobStartedBeforeDestructionFinishesBeforeTheDestructorReturns)
{
    int runsAfterDestruction = 0;
    struct Probe : CountingThread
    {
        int* out;
        explicit Probe(int* o) : CountingThread(true), out(o) {}
        ~Probe()
        {
            Release();
            StopThread();
            *out = runs;
        }
    };
    {
        Probe thread(&runsAfterDestruction);
        thread.Start();
        thread.WaitEntered();
    }
    EXPECT_EQ(runsAfterDestruction, 1);
}

TEST(Thread, StartWhileRunningRunsOnceMore)
{
    CountingThread thread(true);
    thread.Start();
    thread.WaitEntered();
    thread.Start();
    thread.Release();
    for (int i = 0; i < 1000 && thread.runs < 2; ++i)
        Sleep(1);
    thread.WaitForFinish();
    EXPECT_EQ(thread.runs, 2);
}

// A worker that ends in the middle of its job (here the job ends its own thread, as the platform ends a thread whose
// stack overflow leaves no room for a handler): the wait ends, the job counts as neither running nor completed, and
// the next start runs the job on a new worker.
TEST(Thread, AWorkerThatDiesInItsJobEndsTheWaitAndTheNextStartMakesANewOne)
{
    struct Dying : System::Thread
    {
        std::atomic<int> runs{0};
        std::atomic<int> completions{0};
        bool die = true;
        Dying() : System::Thread(0x8000) {}
        ~Dying() { StopThread(); }
        void Run() override
        {
            ++runs;
            if (die)
                ExitThread(0);
        }
        void OnCompleted() override { ++completions; }
    };
    Dying thread;
    EXPECT_FALSE(thread.HasDied());
    thread.Start();
    thread.WaitForFinish();
    EXPECT_EQ(thread.runs, 1);
    EXPECT_EQ(thread.completions, 0);
    EXPECT_TRUE(thread.HasDied());
    EXPECT_FALSE(thread.IsRunning());
    thread.WaitForFinish();  // a dead worker never holds a wait

    thread.die = false;
    thread.Start();
    thread.WaitForFinish();
    EXPECT_FALSE(thread.HasDied());
    EXPECT_EQ(thread.runs, 2);
    EXPECT_EQ(thread.completions, 1);
}

TEST(CriticalSection, IsReentrantAndExcludesOtherThreads)
{
    System::CriticalSection lock;
    {
        System::StackCriticalSection outer(lock);
        System::StackCriticalSection inner(lock);  // same thread: no deadlock
    }

    struct Adder : System::Thread
    {
        System::CriticalSection* lock;
        long long* total;
        Adder(System::CriticalSection* l, long long* t) : System::Thread(0x8000), lock(l), total(t) {}
        ~Adder() { StopThread(); }
        void Run() override
        {
            for (int i = 0; i < 20000; ++i)
            {
                System::StackCriticalSection hold(*lock);
                long long value = *total;
                *total = value + 1;
            }
        }
    };
    long long total = 0;
    {
        Adder a(&lock, &total), b(&lock, &total), c(&lock, &total);
        a.Start();
        b.Start();
        c.Start();
        a.WaitForFinish();
        b.WaitForFinish();
        c.WaitForFinish();
    }
    EXPECT_EQ(total, 60000);
}
