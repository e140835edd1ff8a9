#include "application/Calendar.h"

#include "io/Serializer.h"

namespace
{
    constexpr int32_t CalendarBlockVersion = 0;
}

Calendar::Calendar() : _year(1), _timeOfYear(), _yearLength(StandardYearTicks) {}

void Calendar::Advance(const System::Time& dt)
{
    _timeOfYear += dt;
    if (_timeOfYear >= _yearLength)
    {
        ++_year;
        _timeOfYear -= _yearLength;
    }
}

int32_t Calendar::PartsOfYear(int32_t parts) const
{
    // Whole ticks: the truncation is exact and the same on every machine.
    const int64_t part = _timeOfYear.AsTicks() * parts / StandardYearTicks;
    return part >= 0 && part < parts ? static_cast<int32_t>(part) : 0;
}

int32_t Calendar::GetMonth() const
{
    return PartsOfYear(MonthCount);
}

int32_t Calendar::GetQuarterMonth() const
{
    return PartsOfYear(QuarterMonthCount);
}

void Calendar::Persist(IO::Stream& stream)
{
    IO::Serializer serializer(stream, CalendarBlockVersion);
    serializer.Serialize(_year);
    serializer.Serialize(_timeOfYear);
    if (serializer.GetDirection() != IO::Stream::DirectionRead)
        return;
    _yearLength = System::Time(StandardYearTicks);
    // A saved calendar always lies within its year: any other time would give months outside the year.
    if (_timeOfYear < System::Time() || _timeOfYear >= _yearLength)
    {
        _timeOfYear = System::Time();
        serializer.SetFailed();
    }
}
