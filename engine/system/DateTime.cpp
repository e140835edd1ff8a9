/*
 * Holds a moment as a 64-bit count in universal time and turns it into the user's local date and
 * time texts on request. Both texts go through the same conversion to local fields, and a failure
 * there or in formatting yields an empty text.
 */
#include "system/DateTime.h"

#include "io/Serializer.h"

#include <windows.h>

namespace System
{
    namespace
    {
        constexpr int FormatBufferLength = 256;
    }

    DateTime::DateTime(const FILETIME& fileTime)
        : _fileTime(static_cast<uint64_t>(fileTime.dwHighDateTime) << 32 | fileTime.dwLowDateTime)
    {
    }

    bool DateTime::ToLocalFields(SYSTEMTIME& local) const
    {
        FILETIME universal;
        universal.dwLowDateTime = static_cast<DWORD>(_fileTime);
        universal.dwHighDateTime = static_cast<DWORD>(_fileTime >> 32);
        // The zone's rules for that date, daylight saving included, rather than today's offset.
        SYSTEMTIME universalFields;
        // The null zone means the one currently set on the machine, so the same stored value can
        // read differently elsewhere.
        return FileTimeToSystemTime(&universal, &universalFields) &&
               SystemTimeToTzSpecificLocalTime(nullptr, &universalFields, &local);
    }

    String DateTime::DateAsString() const
    {
        wchar_t buffer[FormatBufferLength] = {};
        SYSTEMTIME local;
        if (!ToLocalFields(local) ||
            GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &local, nullptr, buffer, FormatBufferLength) == 0)
            buffer[0] = 0;
        return String(buffer);
    }

    String DateTime::TimeAsString() const
    {
        wchar_t buffer[FormatBufferLength] = {};
        SYSTEMTIME local;
        if (!ToLocalFields(local) ||
            GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &local, nullptr, buffer, FormatBufferLength) == 0)
            buffer[0] = 0;
        return String(buffer);
    }

    String DateTime::AsString() const
    {
        String date = DateAsString();
        String time = TimeAsString();
        // The blank is part of the format, so it remains even when the date or the time is empty.
        return String::Format(L"%s %s", date.IsEmpty() ? L"" : date.Get(), time.IsEmpty() ? L"" : time.Get());
    }

    void DateTime::Serialize(IO::Serializer& serializer)
    {
        // Stored as two 32-bit halves, low first. Working on locals keeps the old time whole when
        // a read fails midway.
        uint32_t low = static_cast<uint32_t>(_fileTime);
        uint32_t high = static_cast<uint32_t>(_fileTime >> 32);
        serializer.Serialize(low);
        serializer.Serialize(high);
        if (!serializer.HasFailed())
            _fileTime = static_cast<uint64_t>(high) << 32 | low;
    }
}
