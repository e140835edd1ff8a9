#pragma once

// The time limits of a test program's run. CTest runs each test program as shards with a time-out planned from the
// shard's measured time (cmake/PlanTestShards.cmake), ample enough for a machine several times slower than the one
// that measured it, and passes the program two limits: the run's length, a little below the time-out, and the time
// the run may go without any test ending. A watchdog thread ends a run that reaches either, naming the test that was
// running and how long it had run: a test that stops making progress is named as hung long before the shard's
// time-out, and a slow machine whose tests keep ending is never stopped for being slow. Without the variables (a run
// by hand) nothing is watched.

#include <cstddef>
#include <cstdint>

namespace TestTimeLimit
{
    // Seconds the run may take, counted from the call of Watch.
    constexpr const wchar_t* Variable = L"DUSKHOLD_TEST_TIME_LIMIT";
    // Seconds the run may go without a test ending, counted from the end of the last test (from the call of Watch
    // until the first one ends).
    constexpr const wchar_t* StallVariable = L"DUSKHOLD_TEST_STALL_LIMIT";
    // The exit code of a run ended by the watchdog.
    constexpr int ExitCode = 124;

    // The limits in milliseconds; 0 leaves a limit unwatched.
    struct Limits
    {
        uint64_t runMs = 0;
        uint64_t stallMs = 0;
    };

    // What the watchdog knows at one look at the clock; times in milliseconds of one clock.
    struct Progress
    {
        uint64_t now = 0;
        uint64_t runStart = 0;
        // When the last test ended, or the run started while none has.
        uint64_t lastEnd = 0;
        // The running test ("Suite.Name"), empty between tests, and when it began.
        const char* currentTest = "";
        uint64_t currentStart = 0;
        int testsEnded = 0;
    };

    // Writes the verdict line of a run that reached a limit into message (a test framework failure line naming the
    // test) and returns true; false while the run may go on. A run that has gone the stall limit without a test
    // ending is hung, whatever is left of its length.
    bool Verdict(const Limits& limits, const Progress& progress, char* message, size_t size);

    // Starts watching the run when a variable holds a limit and the command line runs tests (not a death test's
    // child, which its parent's run covers). Call first thing in main, before the test framework takes its flags
    // from the command line.
    void Watch(int argc, char** argv);
}
