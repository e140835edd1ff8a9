/*
 * Checks how a packed 32-bit colour splits into channels and how it travels to text and back.
 * SerializeText goes both ways: over a created stream it fills the String from the colour, over an
 * opened one it parses the String into the colour. The tests share no state.
 */
#include "system/Color.h"

#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "system/String.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cwchar>

using System::Color;

TEST(ColorTest, ChannelsComeFromTheirBits)
{
    EXPECT_EQ(0u, Color().AsUInt());
    // Four different bytes, so that a swapped channel shows: 0x80 is alpha, 0xFF red, 0x40 green,
    // 0x01 blue.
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
    // Eleven units just hold the two prefix characters, eight digits and the terminator, which the
    // returned 10 leaves out.
    EXPECT_EQ(10, Color(0x1Fu).FormatText(text, 11));
    EXPECT_STREQ(L"0x0000001F", text);

    // No room for the terminator: nothing is written but an empty text.
    wmemset(text, L'#', 16);
    EXPECT_EQ(0, Color(0x1Fu).FormatText(text, 10));
    EXPECT_EQ(L'\0', text[0]);
    EXPECT_EQ(L'#', text[1]);
    EXPECT_EQ(0, Color(0x1Fu).FormatText(text, 0));
}

TEST(ColorTest, TextFormReadsOnlyTheLowerCasePrefix)
{
    IO::MemoryStream writing;
    writing.Create(64);
    IO::Serializer writer(writing, 0);
    System::String text;
    Color color(0xFF00A0B1u);
    Color::SerializeText(writer, &color, text, L"colour", 0);
    EXPECT_EQ(System::String(L"0xFF00A0B1"), text);

    uint8_t none[1] = {};
    IO::MemoryStream reading;
    reading.Open(none, 0);
    IO::Serializer reader(reading, 0);
    struct Case
    {
        const wchar_t* text;
        uint32_t value;
    };
    // After the prefix a bad digit gives 0, not the part read so far; a missing prefix or missing
    // digits give 0xFFFFFFFF.
    const Case cases[] = {
        {L"0x80FF4001", 0x80FF4001u}, {L"0x1f", 0x1Fu},        {L"0x12G4", 0u},   {L"FF0000", 0xFFFFFFFFu},
        {L"0X12", 0xFFFFFFFFu},       {L"0x", 0xFFFFFFFFu},    {L"", 0xFFFFFFFFu}, {L" 0x12", 0xFFFFFFFFu},
    };
    for (const Case& c : cases)
    {
        System::String input(c.text);
        // No case expects this start value, so a read that leaves the colour alone fails.
        Color read(0x12345678u);
        Color::SerializeText(reader, &read, input, nullptr, 0);
        EXPECT_EQ(c.value, read.AsUInt()) << testing::PrintToString(std::wstring(c.text));
    }
    System::String null;
    Color read(1);
    Color::SerializeText(reader, &read, null, nullptr, 0);
    EXPECT_EQ(0xFFFFFFFFu, read.AsUInt());
}
