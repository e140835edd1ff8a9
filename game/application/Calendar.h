#pragma once

#include "system/Time.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

// The game's clock of years and months, advanced by the game loop in every simulation step. A year lasts 3600 s of
// game time (one hour at speed 1): a month is 300 s, a quarter month 75 s. Months and quarter months are always
// reckoned on that fixed year, whatever the year length is.
//
// Stored form (Persist), one serializer block of version 0: i32 year, the time of year (i64 ticks). The year
// length is not stored: a read calendar has the standard one. A time of year outside 0 to 3600 s fails the block
// and starts the year over.
class Calendar
{
public:
    static constexpr int32_t MonthCount = 12;
    static constexpr int32_t QuarterMonthCount = 48;
    // Game seconds in a month, the unit of the durations that descriptions give in months.
    static constexpr float MonthSeconds = 300.0f;
    static constexpr int64_t StandardYearTicks = 3600ll * 1000000;

    // Year 1, time of year 0, the standard year length.
    Calendar();

    // Adds the step to the time of year; reaching the year length starts the next year with the surplus (at most
    // one year a call).
    void Advance(const System::Time& dt);

    int32_t GetYear() const { return _year; }
    System::Time GetTimeOfYear() const { return _timeOfYear; }
    // Moves the calendar within its year (the developer panel's day slider); the year stays.
    void SetTimeOfYear(const System::Time& timeOfYear) { _timeOfYear = timeOfYear; }
    System::Time GetYearLength() const { return _yearLength; }
    // 0 to 11, the whole twelfths of the standard year gone by.
    int32_t GetMonth() const;
    // 0 to 47, the whole 48ths of the standard year gone by.
    int32_t GetQuarterMonth() const;

    void Persist(IO::Stream& stream);

private:
    // The whole parts of the standard year gone by, counting parts a year; 0 past the last.
    int32_t PartsOfYear(int32_t parts) const;

    int32_t _year;
    System::Time _timeOfYear;
    System::Time _yearLength;
};
