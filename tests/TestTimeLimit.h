#pragma once

// The time limit of a test program's run. CTest runs each test program as shards with a time-out planned from the
// shard's measured time (cmake/PlanTestShards.cmake) and passes the program a limit a little below it. A watchdog
// thread ends a run that reaches the limit itself, naming the test that was running and how long it had run, so that
// a slow machine fails with a message that says where the time went instead of a bare time-out. Without the variable
// (a run by hand) nothing is watched.

namespace TestTimeLimit
{
    // Seconds the run may take, counted from the call of Watch.
    constexpr const wchar_t* Variable = L"DUSKHOLD_TEST_TIME_LIMIT";
    // The exit code of a run ended by the watchdog.
    constexpr int ExitCode = 124;

    // Starts watching the run when the variable holds a limit and the command line runs tests (not a death test's
    // child, which its parent's run covers). Call first thing in main, before the test framework takes its flags
    // from the command line.
    void Watch(int argc, char** argv);
}
