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

        CRITICAL_SECTION lock;
        ULONGLONG runStart = 0;
        ULONGLONG limitMs = 0;
        // The test running now (empty between tests) and when it began; the tests that ended. Nothing here
        // allocates: tests that watch the heap see none of it.
        char currentTest[512] = {};
        ULONGLONG currentStart = 0;
        int testsEnded = 0;

        // Keeps the name of the running test for the watchdog.
        class Recorder : public testing::EmptyTestEventListener
        {
            void OnTestStart(const testing::TestInfo& info) override
            {
                EnterCriticalSection(&lock);
                std::snprintf(currentTest, sizeof currentTest, "%s.%s", info.test_suite_name(), info.name());
                currentStart = GetTickCount64();
                LeaveCriticalSection(&lock);
            }

            void OnTestEnd(const testing::TestInfo&) override
            {
                EnterCriticalSection(&lock);
                currentTest[0] = 0;
                ++testsEnded;
                LeaveCriticalSection(&lock);
            }
        };

        DWORD WINAPI Watchdog(void*)
        {
            for (;;)
            {
                Sleep(CheckInterval);
                const ULONGLONG now = GetTickCount64();
                if (now - runStart < limitMs)
                    continue;

                EnterCriticalSection(&lock);
                char message[1024];
                if (currentTest[0] == 0)
                    std::snprintf(message, sizeof message,
                                  "[  FAILED  ] the run reached its time limit of %llu s between tests, after %d "
                                  "tests had ended\n",
                                  limitMs / 1000, testsEnded);
                else
                    std::snprintf(message, sizeof message,
                                  "[  FAILED  ] %s had run for %llu s when the run reached its time limit of %llu s "
                                  "(%d tests had ended before it)\n",
                                  currentTest, (now - currentStart) / 1000, limitMs / 1000, testsEnded);
                LeaveCriticalSection(&lock);
                // Where the test framework writes its verdicts.
                std::fputs(message, stdout);
                std::fflush(stdout);
                // At once: whatever the test holds (a device, a child process, a lock) may be what hangs.
                TerminateProcess(GetCurrentProcess(), static_cast<UINT>(ExitCode));
            }
        }
    }

    void Watch(int argc, char** argv)
    {
        for (int i = 1; i < argc; ++i)
        {
            if (std::strncmp(argv[i], DeathTestChildFlag, std::strlen(DeathTestChildFlag)) == 0)
                return;
        }
        wchar_t text[32] = {};
        const DWORD length = GetEnvironmentVariableW(Variable, text, 32);
        if (length == 0 || length >= 32)
            return;
        const long seconds = std::wcstol(text, nullptr, 10);
        if (seconds <= 0)
            return;

        InitializeCriticalSection(&lock);
        runStart = GetTickCount64();
        limitMs = static_cast<ULONGLONG>(seconds) * 1000;
        testing::UnitTest::GetInstance()->listeners().Append(new Recorder);
        HANDLE thread = CreateThread(nullptr, 0, Watchdog, nullptr, 0, nullptr);
        if (thread != nullptr)
            CloseHandle(thread);
    }
}
