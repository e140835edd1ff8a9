/*
 * Checks how SetText collects messages in one fixed buffer and how the stop flag follows the
 * latest call. Both are static, so the fixture clears them around each test.
 */
#include "system/Error.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    struct ErrorText : testing::Test
    {
        void SetUp() override { System::Error::Clear(); }
        void TearDown() override { System::Error::Clear(); }
    };
}

TEST_F(ErrorText, MessagesAppendWithLineFeedsAndTheLastStopFlagWins)
{
    System::Error::SetText(L"Memory: first", true);
    // The flag is replaced and not accumulated: false here takes back the true of the first
    // message.
    System::Error::SetText(L"Timer: second", false);
    EXPECT_EQ(std::wstring(System::Error::GetText()), L"Memory: first\nTimer: second\n");
    EXPECT_FALSE(System::Error::GetStopApplication());
    System::Error::SetText(L"Video: third", true);
    EXPECT_TRUE(System::Error::GetStopApplication());
}

TEST_F(ErrorText, NeverWritesPastItsBufferAndKeepsEndingInALineFeed)
{
    // Five messages of 3001 units with their line feeds make 15005, more than the buffer takes.
    std::wstring chunk(3000, L'x');
    for (int i = 0; i < 5; ++i)
        System::Error::SetText(chunk.c_str(), false);
    std::wstring text = System::Error::GetText();
    // TextCapacity counts the terminator, so a full text is one unit shorter.
    ASSERT_EQ(text.size(), System::Error::TextCapacity - 1);
    EXPECT_EQ(text.back(), L'\n');
    // Once full, further messages are dropped whole; the stop flag still follows the last call.
    System::Error::SetText(L"late", true);
    EXPECT_EQ(std::wstring(System::Error::GetText()), text);
    EXPECT_TRUE(System::Error::GetStopApplication());
}

TEST_F(ErrorText, NullTextStillAddsItsLineFeed)
{
    System::Error::SetText(nullptr, false);
    EXPECT_EQ(std::wstring(System::Error::GetText()), L"\n");
}
