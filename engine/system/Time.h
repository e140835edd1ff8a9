#pragma once

#include "system/Api.h"

#include <cstdint>

namespace System
{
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
        Time operator-(Time other) const { return Time(_ticks - other._ticks); }

        bool operator==(Time other) const { return _ticks == other._ticks; }
        bool operator!=(Time other) const { return _ticks != other._ticks; }
        bool operator<(Time other) const { return _ticks < other._ticks; }
        bool operator>(Time other) const { return _ticks > other._ticks; }
        bool operator<=(Time other) const { return _ticks <= other._ticks; }
        bool operator>=(Time other) const { return _ticks >= other._ticks; }

    private:
        int64_t _ticks;
    };
}
