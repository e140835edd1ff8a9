#include "system/Timer.h"
#include "system/Error.h"

#include <windows.h>

namespace System
{
    // The engine rate holds before Startup too, so that times can be built from seconds at any moment.
    int64_t Timer::_ticksPerSecond = 1000000;
    double Timer::_secondsPerTick = 1e-6;
    int64_t Timer::_systemTicksPerSecond = 0;
    double Timer::_systemSecondsPerTick = 0.0;
    int64_t Timer::_systemInitialTick = 0;

    bool Timer::Startup()
    {
        _ticksPerSecond = 1000000;
        _secondsPerTick = 1e-6;
        return PlatformStartup();
    }

    bool Timer::PlatformStartup()
    {
        LARGE_INTEGER frequency;
        if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart <= 0)
        {
            Error::SetText(L"Timer: The high performance system timer isn't available.", false);
            return false;
        }
        _systemTicksPerSecond = frequency.QuadPart;
        _systemSecondsPerTick = 1.0 / static_cast<double>(static_cast<uint64_t>(frequency.QuadPart));
        _systemInitialTick = GetTicks();
        return true;
    }

    int64_t Timer::GetTicks()
    {
        LARGE_INTEGER counter;
        QueryPerformanceCounter(&counter);
        return counter.QuadPart;
    }

    int64_t Timer::CounterToTicks(int64_t counterTicks, int64_t counterFrequency)
    {
        // counterTicks = q x frequency + r with |r| < frequency and r of counterTicks' sign, so the truncated
        // quotient of the full product is q x rate + the truncated quotient of r x rate.
        int64_t seconds = counterTicks / counterFrequency;
        int64_t remainder = counterTicks % counterFrequency;
        return seconds * _ticksPerSecond + remainder * _ticksPerSecond / counterFrequency;
    }

    int64_t Timer::CurrentTimeTicks()
    {
        return CounterToTicks(GetTicks() - _systemInitialTick, _systemTicksPerSecond);
    }

    float Timer::CurrentTime()
    {
        return static_cast<float>(static_cast<double>(CurrentTimeTicks()) * _secondsPerTick);
    }

    int64_t Timer::SecondsToTicks(float seconds)
    {
        return static_cast<int64_t>(static_cast<double>(seconds) / _secondsPerTick);
    }

    float Timer::TicksToSeconds(int64_t ticks)
    {
        return static_cast<float>(static_cast<double>(ticks) * _secondsPerTick);
    }
}
