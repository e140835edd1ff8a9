#pragma once

#include "system/Api.h"

#include <cstdint>

namespace System
{
    // The engine clock: the platform's high-resolution counter converted to engine ticks, 1,000,000 per second,
    // counted from start-up. The state is written once by Startup on the main thread and only read afterwards.
    class QUENDLE_API Timer
    {
    public:
        // Fails (with a fatal-error text) when the platform has no high-resolution counter.
        static bool Startup();
        static void Shutdown() { PlatformShutdown(); }

        // Engine ticks since start-up. Exact for any run length: whole seconds of the counter and the remainder are
        // converted separately, so nothing overflows before the tick count itself would.
        static int64_t CurrentTimeTicks();
        // Seconds since start-up.
        static float CurrentTime();

        // Truncated toward zero.
        static int64_t SecondsToTicks(float seconds);
        static float TicksToSeconds(int64_t ticks);

        Timer& operator=(const Timer&) { return *this; }

    private:
        friend class TimerTestAccess;

        static bool PlatformStartup();
        static void PlatformShutdown() {}
        static int64_t GetTicks();

        // counterTicks x ticks per second / counter frequency, truncating, without forming the product.
        static int64_t CounterToTicks(int64_t counterTicks, int64_t counterFrequency);

        static int64_t _ticksPerSecond;
        static double _secondsPerTick;
        static int64_t _systemTicksPerSecond;
        static double _systemSecondsPerTick;
        static int64_t _systemInitialTick;
    };
}
