#pragma once

#include <cstdlib>

namespace TestSupport
{
    // Where the kernel cannot run 32-bit programs, the 32-bit Wine runs under user-mode emulation, which does not
    // survive several threads contending inside Wine (the emulator itself crashes). scripts/env.sh says so through
    // QUENDLE_EMULATED_X32; tests that need real contention between threads skip there and run on every other setup.
    inline bool ContendedThreadsUnavailable()
    {
        return sizeof(void*) == 4 && std::getenv("QUENDLE_EMULATED_X32") != nullptr;
    }
}

#define SKIP_WITHOUT_CONTENDED_THREADS()                                                                              \
    do                                                                                                                \
    {                                                                                                                 \
        if (TestSupport::ContendedThreadsUnavailable())                                                               \
            GTEST_SKIP() << "32-bit programs run emulated here; contended threads crash the emulator";                \
    } while (false)
