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

namespace X64Only
{
    // Why a test that plays minutes of game time runs on x64 alone.
    constexpr const char* SameGame = "the 32-bit game plays the same bits, which the scripted town's month shows: its "
                                     "save is compared byte for byte with the 64-bit one (TownAutopilot)";
    // Why a clicked run of a game on the real plug-in runs on x64 alone.
    constexpr const char* ClickedRun = "the 32-bit plug-in draws a game the menu starts in the menu run, and what the "
                                       "player does here is the game's own tests' on both architectures";
}
