/*
 * Checks what Display shows for the collected error text and whether it returns or ends the
 * process. Text and stop flag are static state of Error: SetText fills them, Display reads them,
 * Clear resets them. Cases that return capture standard error; cases that end the process run as
 * death tests in a child, where exit code and output are checked.
 */
#include "system/Error.h"
#include "system/MemoryAllocator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <windows.h>

// The test program sends the text to standard error (see TestMain.cpp), so these run without a click.

namespace
{
    // Clears on both sides of a test, so that no message from another test is shown and none is
    // left behind.
    struct ErrorDisplay : testing::Test
    {
        void SetUp() override { System::Error::Clear(); }
        void TearDown() override { System::Error::Clear(); }
    };
}

TEST_F(ErrorDisplay, WithoutTheStopFlagShowsTheTextUnderItsHeadingAndReturns)
{
    System::Error::SetText(L"Timer: The high performance system timer isn't available.", false);
    System::Error::SetText(L"Application: The application failed to create window properly.", false);
    // Capturing starts just before Display and must be closed by GetCapturedStderr before another
    // capture can begin.
    testing::internal::CaptureStderr();
    System::Error::Display();
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_EQ("A fatal error has occurred and the application cannot continue.\n\n"
              "Timer: The high performance system timer isn't available.\n"
              "Application: The application failed to create window properly.\n",
              shown);
    // The text stays.
    EXPECT_EQ(std::wstring(L"Timer: The high performance system timer isn't available.\n"
                           L"Application: The application failed to create window properly.\n"),
              System::Error::GetText());
}

TEST_F(ErrorDisplay, ShowsAtMost4095Units)
{
    // Two chunks with their line feeds come to 6002 units. The heading with its blank line takes
    // 65 and the first message 3001, so the cut at 4095 falls inside the second chunk and the last
    // unit is a 'y'.
    std::wstring chunk(3000, L'y');
    System::Error::SetText(chunk.c_str(), false);
    System::Error::SetText(chunk.c_str(), false);
    testing::internal::CaptureStderr();
    System::Error::Display();
    const std::string shown = testing::internal::GetCapturedStderr();
    ASSERT_EQ(4095u, shown.size());
    EXPECT_EQ('y', shown.back());
}

TEST(ErrorDisplayDeathTest, WithTheStopFlagEndsTheProcessWithMinusOne)
{
    // The block runs in a child process, so its text and stop flag do not reach the other tests.
    // There is no fixture here, hence its own Clear.
    EXPECT_EXIT(
        {
            System::Error::Clear();
            System::Error::SetText(L"Video: The video driver failed.", true);
            System::Error::Display();
            exit(5);  // not reached
        },
        testing::ExitedWithCode(System::Error::StopExitCode),
        "A fatal error has occurred and the application cannot continue\\.\n\nVideo: The video driver failed\\.");
}

// The heap's own failure is shown the same way, without allocating, and keeps the heap's exit code.
TEST(ErrorDisplayDeathTest, HeapFailureIsShownAndKeepsItsExitCode)
{
    // The size is 4 GiB plus 16 bytes; cut to 32 bits it would be only 16 and could succeed. If
    // the call returned, the death test would fail by itself.
    EXPECT_EXIT(System::MemoryAllocator::MemAlloc(0x100000010ull, 4),
                testing::ExitedWithCode(static_cast<int>(System::MemoryAllocator::FatalExitCode)),
                "cannot continue\\.\n\nMemory: The application ran out of memory");
}
