/*
 * Checks the order of time stamps and their text in the user's locale and time zone. Two helpers
 * make the stamps, one from universal calendar fields and one from raw 64 bits for values at the
 * edge of the range. Expected texts come from the same Windows locale functions or from comparing
 * two results, so no test depends on a particular language or zone.
 */
#include "system/DateTime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <windows.h>

using System::DateTime;
using System::String;

namespace
{
    // The milliseconds stay zero, and SystemTimeToFileTime ignores the day of the week, so neither
    // needs to be set.
    FILETIME FromUniversal(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second)
    {
        SYSTEMTIME fields = {};
        fields.wYear = year;
        fields.wMonth = month;
        fields.wDay = day;
        fields.wHour = hour;
        fields.wMinute = minute;
        fields.wSecond = second;
        FILETIME stamp = {};
        SystemTimeToFileTime(&fields, &stamp);
        return stamp;
    }

    // Splits the number into the two halves of a FILETIME: 0x8000000000000000 becomes low 0 and
    // high 0x80000000.
    FILETIME FromBits(uint64_t bits)
    {
        FILETIME stamp;
        stamp.dwLowDateTime = static_cast<DWORD>(bits);
        stamp.dwHighDateTime = static_cast<DWORD>(bits >> 32);
        return stamp;
    }

    std::wstring Shown(const String& s)
    {
        return s.IsEmpty() ? std::wstring() : std::wstring(s.Get());
    }
}

TEST(DateTimeTest, OrdersAsUnsignedStamps)
{
    // Neighbouring values on both sides of the sign bit. A signed comparison would put the high
    // one first, and so would comparing the low halves first, 0 against 0xFFFFFFFF.
    DateTime high(FromBits(0x8000000000000000ull));
    DateTime belowHigh(FromBits(0x7FFFFFFFFFFFFFFFull));
    EXPECT_TRUE(belowHigh < high);
    EXPECT_TRUE(high > belowHigh);
    EXPECT_FALSE(high < belowHigh);
    // Both comparisons are strict, so a stamp is neither before nor after itself.
    EXPECT_FALSE(high < high);
    EXPECT_FALSE(high > high);
    EXPECT_TRUE(DateTime() < belowHigh);
}

TEST(DateTimeTest, FormatsTheLocalTimeThroughTheLocale)
{
    FILETIME stamp = FromUniversal(2021, 3, 14, 15, 9, 26);
    DateTime date(stamp);

    // What the locale makes of the same local time.
    SYSTEMTIME universal;
    SYSTEMTIME local;
    ASSERT_TRUE(FileTimeToSystemTime(&stamp, &universal));
    // The null zone means the current one. This call applies the daylight saving rule of the
    // stamp's own date, so the expected hour does not change with the season in which the test
    // runs.
    ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local));
    wchar_t expectedDate[256] = {};
    wchar_t expectedTime[256] = {};
    ASSERT_NE(0, GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &local, nullptr, expectedDate, 256));
    ASSERT_NE(0, GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &local, nullptr, expectedTime, 256));

    EXPECT_EQ(std::wstring(expectedDate), Shown(date.DateAsString()));
    EXPECT_EQ(std::wstring(expectedTime), Shown(date.TimeAsString()));
    EXPECT_EQ(Shown(date.DateAsString()) + L" " + Shown(date.TimeAsString()), Shown(date.AsString()));
}

TEST(DateTimeTest, TimeShowsMinutesButNotSeconds)
{
    // The first two differ only in seconds, the third is one minute after the first, and the last
    // has the first one's clock time ten days later.
    DateTime start(FromUniversal(2021, 3, 14, 15, 9, 0));
    DateTime end(FromUniversal(2021, 3, 14, 15, 9, 59));
    DateTime next(FromUniversal(2021, 3, 14, 15, 10, 0));
    DateTime laterDay(FromUniversal(2021, 3, 24, 15, 9, 0));

    EXPECT_FALSE(start.TimeAsString().IsEmpty());
    EXPECT_EQ(Shown(start.TimeAsString()), Shown(end.TimeAsString()));
    EXPECT_NE(Shown(start.TimeAsString()), Shown(next.TimeAsString()));
    // Holds as long as the local offset from universal time is the same on both days.
    EXPECT_EQ(Shown(start.TimeAsString()), Shown(laterDay.TimeAsString()));
    EXPECT_NE(Shown(start.DateAsString()), Shown(laterDay.DateAsString()));
}

TEST(DateTimeTest, UnconvertibleStampGivesEmptyTexts)
{
    // File times from 2^63 on have no calendar form.
    DateTime invalid(FromBits(0x8000000000000000ull));
    EXPECT_TRUE(invalid.DateAsString().IsEmpty());
    EXPECT_TRUE(invalid.TimeAsString().IsEmpty());
    // The separating blank is added even between two empty texts, so the result is one blank and
    // not an empty string.
    EXPECT_EQ(std::wstring(L" "), Shown(invalid.AsString()));
}
