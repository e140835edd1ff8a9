#include "TestTimeLimit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <windows.h>

namespace TestTimeLimit
{
    namespace
    {
        // The death test framework starts its children with this flag; a child runs one test of its parent's.
        constexpr const char* DeathTestChildFlag = "--gtest_internal_run_death_test";
        // How often the watchdog looks at the clock, in milliseconds.
        constexpr DWORD CheckInterval = 250;
        // Characters of a limit's variable, its end included.
        constexpr DWORD VariableLength = 32;
        constexpr uint64_t MsPerSecond = 1000;

        CRITICAL_SECTION lock;
        Limits limits;
        // The test running now (empty between tests) and when it began; when the last test ended, and how many
        // did. Nothing here allocates: tests that watch the heap see none of it.
        char currentTest[512] = {};
        Progress progress;

        // Keeps the name of the running test and the end of the last one for the watchdog.
        class Recorder : public testing::EmptyTestEventListener
        {
            void OnTestStart(const testing::TestInfo& info) override
            {
                EnterCriticalSection(&lock);
                std::snprintf(currentTest, sizeof currentTest, "%s.%s", info.test_suite_name(), info.name());
                progress.currentStart = GetTickCount64();
                LeaveCriticalSection(&lock);
            }

            void OnTestEnd(const testing::TestInfo&) override
            {
                EnterCriticalSection(&lock);
                currentTest[0] = 0;
                progress.lastEnd = GetTickCount64();
                ++progress.testsEnded;
                LeaveCriticalSection(&lock);
            }
        };

        DWORD WINAPI Watchdog(void*)
        {
            char message[1024];
            for (;;)
            {
                Sleep(CheckInterval);
                EnterCriticalSection(&lock);
                progress.now = GetTickCount64();
                progress.currentTest = currentTest;
                const bool reached = Verdict(limits, progress, message, sizeof message);
                LeaveCriticalSection(&lock);
                if (!reached)
                    continue;
                // Where the test framework writes its verdicts.
                std::fputs(message, stdout);
                std::fflush(stdout);
                // At once: whatever the test holds (a device, a child process, a lock) may be what hangs.
                TerminateProcess(GetCurrentProcess(), static_cast<UINT>(ExitCode));
            }
        }

        // The variable's whole seconds as milliseconds; 0 when it is unset or holds no positive number.
        uint64_t ReadLimit(const wchar_t* variable)
        {
            wchar_t text[VariableLength] = {};
            const DWORD length = GetEnvironmentVariableW(variable, text, VariableLength);
            if (length == 0 || length >= VariableLength)
                return 0;
            const long seconds = std::wcstol(text, nullptr, 10);
            return seconds > 0 ? static_cast<uint64_t>(seconds) * MsPerSecond : 0;
        }
    }

    bool Verdict(const Limits& given, const Progress& seen, char* message, size_t size)
    {
        const unsigned long long sinceEnd = (seen.now - seen.lastEnd) / MsPerSecond;
        const unsigned long long running = (seen.now - seen.currentStart) / MsPerSecond;
        const bool between = seen.currentTest[0] == 0;
        if (given.stallMs != 0 && seen.now - seen.lastEnd >= given.stallMs)
        {
            if (between)
                std::snprintf(message, size,
                              "[  FAILED  ] the run is hung between tests: no test has ended for %llu s, the limit "
                              "without progress (%d tests had ended)\n",
                              sinceEnd, seen.testsEnded);
            else
                std::snprintf(message, size,
                              "[  FAILED  ] %s is hung: it had run for %llu s and no test had ended for %llu s, the "
                              "limit without progress (%d tests had ended before it)\n",
                              seen.currentTest, running, sinceEnd, seen.testsEnded);
            return true;
        }
        if (given.runMs != 0 && seen.now - seen.runStart >= given.runMs)
        {
            const unsigned long long limit = given.runMs / MsPerSecond;
            if (between)
                std::snprintf(message, size,
                              "[  FAILED  ] the run reached its time limit of %llu s between tests, after %d tests "
                              "had ended\n",
                              limit, seen.testsEnded);
            else
                std::snprintf(message, size,
                              "[  FAILED  ] %s had run for %llu s when the run reached its time limit of %llu s (%d "
                              "tests had ended before it)\n",
                              seen.currentTest, running, limit, seen.testsEnded);
            return true;
        }
        return false;
    }

    void Watch(int argc, char** argv)
    {
        for (int i = 1; i < argc; ++i)
        {
            if (std::strncmp(argv[i], DeathTestChildFlag, std::strlen(DeathTestChildFlag)) == 0)
                return;
        }
        limits.runMs = ReadLimit(Variable);
        limits.stallMs = ReadLimit(StallVariable);
        if (limits.runMs == 0 && limits.stallMs == 0)
            return;

        InitializeCriticalSection(&lock);
        progress.runStart = GetTickCount64();
        progress.lastEnd = progress.runStart;
        testing::UnitTest::GetInstance()->listeners().Append(new Recorder);
        HANDLE thread = CreateThread(nullptr, 0, Watchdog, nullptr, 0, nullptr);
        if (thread != nullptr)
            CloseHandle(thread);
    }
}
