#include "system/Color.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cwchar>

using System::Color;

TEST(ColorTest, ChannelsComeFromTheirBits)
{
    EXPECT_EQ(0u, Color().AsUInt());
    Color color(0x80FF4001u);
    EXPECT_EQ(0x80, color.Alpha());
    EXPECT_EQ(0xFF, color.Red());
    EXPECT_EQ(0x40, color.Green());
    EXPECT_EQ(0x01, color.Blue());
    EXPECT_EQ(128.0f / 255.0f, color.NormalizedAlpha());
    EXPECT_EQ(1.0f, color.NormalizedRed());
    EXPECT_EQ(64.0f / 255.0f, color.NormalizedGreen());
    EXPECT_EQ(1.0f / 255.0f, color.NormalizedBlue());
    uint32_t value = color;
    EXPECT_EQ(0x80FF4001u, value);
    Color copy;
    copy = color;
    EXPECT_EQ(0x80FF4001u, copy.AsUInt());
}

TEST(ColorTest, TextFormIsEightUpperCaseDigits)
{
    wchar_t text[16];
    EXPECT_EQ(10, Color(0xFF00A0B1u).FormatText(text, 16));
    EXPECT_STREQ(L"0xFF00A0B1", text);
    EXPECT_EQ(10, Color(0x1Fu).FormatText(text, 11));
    EXPECT_STREQ(L"0x0000001F", text);

    // No room for the terminator: nothing is written but an empty text.
    wmemset(text, L'#', 16);
    EXPECT_EQ(0, Color(0x1Fu).FormatText(text, 10));
    EXPECT_EQ(L'\0', text[0]);
    EXPECT_EQ(L'#', text[1]);
    EXPECT_EQ(0, Color(0x1Fu).FormatText(text, 0));
}
