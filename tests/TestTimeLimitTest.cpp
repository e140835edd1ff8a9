// The test programs' watchdog: a run whose tests keep ending goes on however long it takes, a run that goes the
// limit without a test ending is named as hung (the test running, or between tests), and the run's own limit still
// ends a run that makes progress too slowly for its shard. A child run of a hanging test ends with the watchdog's
// exit code and names the test.
#include "ChildProcess.h"
#include "TestTimeLimit.h"

#include <gtest/gtest.h>

#include <string>
#include <windows.h>

namespace
{
    constexpr uint64_t Second = 1000;
    constexpr const char* HangingTest = "TestTimeLimitTest.DISABLED_HangsUntilTheWatchdogEndsTheRun";

    struct VerdictCase
    {
        const char* what;
        TestTimeLimit::Limits limits;
        TestTimeLimit::Progress progress;
        // The start of the verdict line; empty when the run goes on.
        std::string verdict;
    };

    std::string VerdictOf(const VerdictCase& entry)
    {
        char message[512] = {};
        if (!TestTimeLimit::Verdict(entry.limits, entry.progress, message, sizeof message))
            return std::string();
        return message;
    }

    // The program's own run of the hanging test alone, watched with a limit of one second without progress and none
    // on the run's length.
    int HangingRun(int, char**)
    {
        SetEnvironmentVariableW(TestTimeLimit::Variable, nullptr);
        SetEnvironmentVariableW(TestTimeLimit::StallVariable, L"1");
        const std::string filter = std::string("--gtest_filter=") + HangingTest;
        char program[] = "child";
        char also[] = "--gtest_also_run_disabled_tests";
        char* arguments[] = {program, const_cast<char*>(filter.c_str()), also, nullptr};
        int count = 3;
        TestTimeLimit::Watch(count, arguments);
        testing::InitGoogleTest(&count, arguments);
        return RUN_ALL_TESTS();
    }

    const ChildProcess::Registration hangingRun("test-time-limit-hanging-run", &HangingRun);
}

TEST(TestTimeLimitTest, AHungRunIsNamedAndASlowOneThatMakesProgressGoesOn)
{
    const TestTimeLimit::Limits stallOnly{0, 900 * Second};
    const TestTimeLimit::Limits both{3000 * Second, 900 * Second};
    const VerdictCase cases[] = {
        {"slow, a test ended a while ago", stallOnly,
         {5000 * Second, 0, 4200 * Second, "Suite.Slow", 4300 * Second, 400}, ""},
        {"a test running alone for nearly the limit", stallOnly,
         {950 * Second, 0, 51 * Second, "Suite.Slow", 51 * Second, 3}, ""},
        {"no test ended for the limit", stallOnly, {2000 * Second, 0, 1100 * Second, "Suite.Hangs", 1150 * Second, 7},
         "[  FAILED  ] Suite.Hangs is hung: it had run for 850 s and no test had ended for 900 s"},
        {"hung before the first test ended", stallOnly, {900 * Second, 0, 0, "Suite.First", 2 * Second, 0},
         "[  FAILED  ] Suite.First is hung: it had run for 898 s and no test had ended for 900 s"},
        {"hung between tests", stallOnly, {1000 * Second, 0, 100 * Second, "", 0, 12},
         "[  FAILED  ] the run is hung between tests: no test has ended for 900 s"},
        {"the run's length reached while tests end", both,
         {3000 * Second, 0, 2990 * Second, "Suite.Next", 2995 * Second, 90},
         "[  FAILED  ] Suite.Next had run for 5 s when the run reached its time limit of 3000 s"},
        {"hung and at the run's length: named as hung", both,
         {3000 * Second, 0, 2000 * Second, "Suite.Hangs", 2000 * Second, 90}, "[  FAILED  ] Suite.Hangs is hung"},
        {"nothing watched", {0, 0}, {100000 * Second, 0, 0, "Suite.Any", 0, 0}, ""},
    };
    for (const VerdictCase& entry : cases)
    {
        const std::string verdict = VerdictOf(entry);
        if (entry.verdict.empty())
            EXPECT_EQ("", verdict) << entry.what;
        else
            EXPECT_EQ(0u, verdict.rfind(entry.verdict, 0)) << entry.what << ": " << verdict;
    }
}

// Run only by the child below: it never ends by itself.
TEST(TestTimeLimitTest, DISABLED_HangsUntilTheWatchdogEndsTheRun)
{
    for (;;)
        Sleep(INFINITE);
}

TEST(TestTimeLimitTest, TheWatchdogEndsAHungRunNamingTheTest)
{
    ChildProcess::Child child;
    ASSERT_TRUE(child.Start(ChildProcess::ScenarioCommand(L"test-time-limit-hanging-run", L"")));
    ASSERT_TRUE(child.Wait()) << "the watchdog did not end the run";
    EXPECT_EQ(TestTimeLimit::ExitCode, child.GetExitCode());
    EXPECT_NE(std::string::npos, child.Output().find(std::string("[  FAILED  ] ") + HangingTest + " is hung"))
        << child.Output();
}
