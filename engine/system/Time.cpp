#include "system/Time.h"
#include "system/Timer.h"

namespace System
{
    Time::Time(float seconds) : _ticks(Timer::SecondsToTicks(seconds))
    {
    }

    float Time::AsSeconds() const
    {
        return Timer::TicksToSeconds(_ticks);
    }
}
