/*
 * Checks the conversions between float seconds, ticks of a microsecond and raw counter readings,
 * then signed time arithmetic, then the running clock. The counter cases pass fixed readings and
 * frequencies, so they give the same result on any machine. Only the last test reads the live
 * timer, and it needs that timer started beforehand.
 */
#include "system/Time.h"
#include "system/Timer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <windows.h>

namespace System
{
    class TimerTestAccess
    {
    public:
        static int64_t CounterToTicks(int64_t counterTicks, int64_t frequency)
        {
            return Timer::CounterToTicks(counterTicks, frequency);
        }
    };
}

using System::Time;
using System::Timer;
using System::TimerTestAccess;

TEST(TimeTest, SecondsConvertToWholeTicksTowardZero)
{
    EXPECT_EQ(1500000, Time(1.5f).AsTicks());
    // 1.5 ticks below zero must give -1; rounding down or to nearest would give -2.
    EXPECT_EQ(-1, Time(-0.0000015f).AsTicks());
    EXPECT_EQ(1, Time(0.0000015f).AsTicks());
    EXPECT_EQ(0, Time(0.0f).AsTicks());
    EXPECT_EQ(0, Time().AsTicks());
    EXPECT_EQ(-2500000, Timer::SecondsToTicks(-2.5f));

    // These compare floats exactly: one tick must give the float nearest 1e-6, while 2.5 and -0.25
    // have exact float forms.
    EXPECT_EQ(static_cast<float>(1e-6), Time(int64_t(1)).AsSeconds());
    EXPECT_EQ(2.5f, Time(int64_t(2500000)).AsSeconds());
    EXPECT_EQ(-0.25f, Timer::TicksToSeconds(-250000));
    EXPECT_EQ(int64_t(42), static_cast<int64_t>(Time(int64_t(42))));
}

TEST(TimeTest, ArithmeticAndSignedOrder)
{
    Time t(int64_t(10));
    t += Time(int64_t(5));
    EXPECT_EQ(15, t.AsTicks());
    t -= Time(int64_t(20));
    EXPECT_EQ(-5, t.AsTicks());
    EXPECT_EQ(-8, (t - Time(int64_t(3))).AsTicks());

    Time negative(int64_t(-1));
    Time zero;
    // Compared as unsigned, -1 would be the largest value and these orderings would turn round.
    EXPECT_TRUE(negative < zero);
    EXPECT_TRUE(zero > negative);
    EXPECT_TRUE(negative <= negative);
    EXPECT_TRUE(negative >= negative);
    EXPECT_FALSE(zero <= negative);
    EXPECT_TRUE(negative != zero);
    EXPECT_TRUE(Time(int64_t(0)) == zero);
}

TEST(TimerTest, CounterConversionIsExactForLongRuns)
{
    const int64_t max = std::numeric_limits<int64_t>::max();
    struct Case
    {
        int64_t counterTicks;
        int64_t frequency;
        int64_t ticks;
    };
    // Expected values near the limit are written as quotients (10 MHz / 1 MHz = 10, 2.5 GHz / 1
    // MHz = 2500), because max * 1000000 would overflow in the test itself.
    const Case cases[] = {
        // A 10 MHz counter (Wine's): a tenth, truncated toward zero.
        {0, 10000000, 0},
        {9, 10000000, 0},
        {10, 10000000, 1},
        {-15, 10000000, -1},
        {max, 10000000, max / 10},
        {(int64_t(1) << 62) + 7, 10000000, ((int64_t(1) << 62) + 7) / 10},
        // Counters at the engine rate and at 2.5 GHz.
        {max, 1000000, max},
        {-max, 1000000, -max},
        {max, 2500000000LL, max / 2500},
        // While the product fits, the plain formula.
        {123456789, 3579545, 123456789LL * 1000000 / 3579545},
        {-123456789, 3579545, -123456789LL * 1000000 / 3579545},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.ticks, TimerTestAccess::CounterToTicks(c.counterTicks, c.frequency))
            << c.counterTicks << " at " << c.frequency;

    // Increasing across the point where counter x 1,000,000 leaves the 64-bit range.
    const int64_t edge = max / 1000000;
    // At 10 MHz the result is counter / 10, so neighbouring counters may share a tick; hence "not
    // less" rather than "greater".
    int64_t previous = TimerTestAccess::CounterToTicks(edge - 20, 10000000);
    for (int64_t counter = edge - 19; counter <= edge + 20; ++counter)
    {
        int64_t ticks = TimerTestAccess::CounterToTicks(counter, 10000000);
        EXPECT_EQ(counter / 10, ticks);
        EXPECT_GE(ticks, previous);
        previous = ticks;
    }
}

TEST(TimerTest, RunsFromStartup)
{
    // The engine started the timer.
    int64_t start = Timer::CurrentTimeTicks();
    EXPECT_GE(start, 0);
    int64_t previous = start;
    for (int i = 0; i < 1000; ++i)
    {
        int64_t now = Timer::CurrentTimeTicks();
        ASSERT_GE(now, previous);
        previous = now;
    }
    Sleep(30);
    int64_t later = Timer::CurrentTimeTicks();
    // 30 ms is 30000 ticks; the lower bound leaves room for Sleep waking early.
    EXPECT_GE(later - start, 20000);
    EXPECT_GE(Timer::CurrentTime(), Timer::TicksToSeconds(later));
}
