#pragma once

// Tests too heavy for the 32-bit build's run, where 32-bit programs may run under an emulator several times slower
// (CI's machines do): a test that plays minutes of game time, loads the built data several times over or draws a long
// clicked run runs on x64 alone, where the 32-bit build's outcome is shown the same another way (the saves and digests
// both architectures compare byte for byte, a lighter test of the same behaviour). The reason says where.
//
//     X64_ONLY("the 32-bit month is compared byte for byte by TownAutopilot");

#include <gtest/gtest.h>

#if defined(_WIN64)
#define X64_ONLY(reason) static_cast<void>(0)
#else
#define X64_ONLY(reason) GTEST_SKIP() << "64-bit only: " << reason
#endif
