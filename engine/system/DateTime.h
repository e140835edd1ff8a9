#pragma once

#include "system/Api.h"
#include "system/PlatformHandles.h"
#include "system/String.h"

#include <cstdint>

namespace IO
{
    class Serializer;
}

namespace System
{
    // A calendar time stamp: 100-nanosecond intervals since 1 January 1601, UTC, as a file time. Shown to the
    // player in the user's locale.
    class QUENDLE_API DateTime
    {
    public:
        DateTime() : _fileTime(0) {}
        DateTime(const FILETIME& fileTime);
        // The stamp as one 64-bit file time (high part above the low part), as file listings carry it.
        explicit DateTime(uint64_t fileTime) : _fileTime(fileTime) {}
        ~DateTime() {}

        bool operator<(const DateTime& other) const { return _fileTime < other._fileTime; }
        bool operator>(const DateTime& other) const { return _fileTime > other._fileTime; }

        // The local date in the user's short date format; empty when the platform cannot format it.
        String DateAsString() const;
        // The local time of day in the user's format, without seconds; empty when the platform cannot format it.
        String TimeAsString() const;
        // Date and time joined by one blank.
        String AsString() const;

        // The stored form: the low 32 bits, then the high 32 bits, each as a u32. A stamp that cannot be read
        // whole is left as it was.
        void Serialize(IO::Serializer& serializer);

    private:
        // The stamp as local calendar fields; false when it cannot be converted.
        bool ToLocalFields(SYSTEMTIME& local) const;

        uint64_t _fileTime;
    };
}
