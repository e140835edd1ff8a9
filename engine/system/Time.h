#pragma once

#include "system/Api.h"

#include <cstdint>

namespace IO
{
    class Serializer;
}

namespace System
{
    class String;

    // A duration or a point in time in engine ticks, 1,000,000 per second.
    class QUENDLE_API Time
    {
    public:
        Time() : _ticks(0) {}
        // Truncated toward zero to whole ticks.
        explicit Time(float seconds);
        explicit Time(int64_t ticks) : _ticks(ticks) {}

        float AsSeconds() const;
        int64_t AsTicks() const { return _ticks; }
        explicit operator int64_t() const { return _ticks; }

        void operator+=(Time other) { _ticks += other._ticks; }
        void operator-=(Time other) { _ticks -= other._ticks; }
        Time operator+(Time other) const { return Time(_ticks + other._ticks); }
        Time operator-(Time other) const { return Time(_ticks - other._ticks); }

        bool operator==(Time other) const { return _ticks == other._ticks; }
        bool operator!=(Time other) const { return _ticks != other._ticks; }
        bool operator<(Time other) const { return _ticks < other._ticks; }
        bool operator>(Time other) const { return _ticks > other._ticks; }
        bool operator<=(Time other) const { return _ticks <= other._ticks; }
        bool operator>=(Time other) const { return _ticks >= other._ticks; }

        // The stored form: the ticks as one i64.
        void Serialize(IO::Serializer& serializer);
        // The text form, value pointing to a Time. Writing sets the text to the seconds with six decimals ("%f");
        // reading takes the text as seconds and converts them to ticks as the float constructor does. The name and
        // flags are not used.
        static void SerializeText(IO::Serializer& serializer, void* value, String& text, const wchar_t* name,
                                  int32_t flags);

    private:
        int64_t _ticks;
    };
}
