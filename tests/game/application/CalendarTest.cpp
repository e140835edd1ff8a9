/*
 * Checks a calendar whose year has a fixed length of 3600 seconds. Advance is driven with chosen
 * tick counts, and the year, month and quarter month that follow are compared at their exact
 * boundaries. The saving tests build blocks by hand, compare them with what Persist writes, and
 * wrap them in an outer block to learn whether a read was refused.
 */
#include "application/Calendar.h"
#include "io/MemoryStream.h"
#include "io/Serializer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
    // Time is counted in microsecond ticks.
    constexpr int64_t CalendarTestSecond = 1000000;

    std::vector<uint8_t> CalendarBlock(int32_t year, int64_t ticks)
    {
        IO::MemoryStream stream;
        // The inner scope ends the Serializer, and with it the block, before the bytes are copied
        // out.
        stream.Create(256);
        {
            IO::Serializer serializer(stream, 0);
            serializer.Serialize(year);
            serializer.Serialize(ticks);
        }
        return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    bool ReadCalendar(Calendar& calendar, std::vector<uint8_t> bytes)
    {
        // The bytes must come from CalendarWrapped, because the outer Serializer takes the first
        // block head for itself. The vector is passed by value, so the stream has its own writable
        // copy for the whole read.
        IO::MemoryStream stream;
        stream.Open(bytes.data(), static_cast<int32_t>(bytes.size()));
        // The outer block tells whether the calendar's block was refused.
        IO::Serializer outer(stream, 0);
        calendar.Persist(stream);
        return !outer.HasFailed();
    }

    std::vector<uint8_t> CalendarWrapped(const std::vector<uint8_t>& inner)
    {
        IO::MemoryStream stream;
        stream.Create(256);
        {
            IO::Serializer outer(stream, 0);
            // The finished calendar block goes in raw, as the payload of the outer one.
            stream.Write(static_cast<int32_t>(inner.size()), inner.data());
        }
        return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }
}

TEST(CalendarTest, MonthsAndQuarterMonthsAreWholePartsOfTheFixedYear)
{
    const Calendar fresh;
    EXPECT_EQ(1, fresh.GetYear());
    EXPECT_EQ(0, fresh.GetTimeOfYear().AsTicks());
    EXPECT_EQ(3600 * CalendarTestSecond, fresh.GetYearLength().AsTicks());

    struct Case
    {
        int64_t ticks;
        int32_t month;
        int32_t quarter;
    };
    // A month is 3600 / 12 = 300 s and a quarter month 75 s, so 1800 s is month 6 and quarter 24.
    // The quarter counts through the whole year, 0 to 47. One tick before a boundary still belongs
    // to the earlier part.
    const Case cases[] = {
        {0, 0, 0},
        {75 * CalendarTestSecond - 1, 0, 0},
        {75 * CalendarTestSecond, 0, 1},
        {300 * CalendarTestSecond - 1, 0, 3},
        {300 * CalendarTestSecond, 1, 4},
        {1800 * CalendarTestSecond, 6, 24},
        {3599990000, 11, 47},
        {3600 * CalendarTestSecond - 1, 11, 47},
    };
    for (const Case& c : cases)
    {
        Calendar calendar;
        calendar.Advance(System::Time(c.ticks));
        EXPECT_EQ(1, calendar.GetYear()) << c.ticks;
        EXPECT_EQ(c.month, calendar.GetMonth()) << c.ticks;
        EXPECT_EQ(c.quarter, calendar.GetQuarterMonth()) << c.ticks;
    }
}

TEST(CalendarTest, AStepAcrossTheYearEndCarriesTheSurplusIntoTheNextYear)
{
    Calendar calendar;
    calendar.Advance(System::Time(int64_t(3599990000)));
    // A sixtieth of a second becomes 16666 whole ticks, the fraction dropped. 3599990000 + 16666
    // is 6666 past the year's 3600000000.
    calendar.Advance(System::Time(1.0f / 60.0f));
    EXPECT_EQ(2, calendar.GetYear());
    EXPECT_EQ(6666, calendar.GetTimeOfYear().AsTicks());  // about 0.0067 s
    EXPECT_EQ(0, calendar.GetMonth());

    // Reaching the year length exactly starts the next year at 0: 3600 s never remains.
    calendar.Advance(System::Time(3600 * CalendarTestSecond - 6666));
    EXPECT_EQ(3, calendar.GetYear());
    EXPECT_EQ(0, calendar.GetTimeOfYear().AsTicks());
}

TEST(CalendarTest, PersistKeepsYearAndTimeOfYearAndNothingElse)
{
    Calendar calendar;
    // Three steps make 5100 s: one full year and 1500 s of the second, which is month 1500 / 300 =
    // 5.
    for (int32_t step = 0; step < 3; ++step)
        calendar.Advance(System::Time(int64_t(1700) * CalendarTestSecond));
    ASSERT_EQ(2, calendar.GetYear());
    IO::MemoryStream stream;
    stream.Create(256);
    calendar.Persist(stream);
    const std::vector<uint8_t> written(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    EXPECT_EQ(CalendarBlock(2, 1500 * CalendarTestSecond), written);

    Calendar read;
    ASSERT_TRUE(ReadCalendar(read, CalendarWrapped(written)));
    EXPECT_EQ(2, read.GetYear());
    EXPECT_EQ(1500 * CalendarTestSecond, read.GetTimeOfYear().AsTicks());
    EXPECT_EQ(5, read.GetMonth());
    EXPECT_EQ(3600 * CalendarTestSecond, read.GetYearLength().AsTicks());
}

TEST(CalendarTest, ASavedTimeOutsideTheYearIsRefused)
{
    // One tick too early, the first tick past the end, and the largest value there is.
    for (int64_t ticks : {int64_t(-1), 3600 * CalendarTestSecond, INT64_MAX})
    {
        Calendar read;
        EXPECT_FALSE(ReadCalendar(read, CalendarWrapped(CalendarBlock(7, ticks)))) << ticks;
        // A refused time must not reach the calendar, which stays at its initial 0.
        EXPECT_EQ(0, read.GetTimeOfYear().AsTicks()) << ticks;
        EXPECT_GE(read.GetMonth(), 0);
    }
    Calendar last;
    // The last tick of the year is the highest value accepted.
    EXPECT_TRUE(ReadCalendar(last, CalendarWrapped(CalendarBlock(7, 3600 * CalendarTestSecond - 1))));
    EXPECT_EQ(7, last.GetYear());
    EXPECT_EQ(11, last.GetMonth());
}
