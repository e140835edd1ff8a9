/*
 * Pins the exact bytes and text in which strings, times and date stamps are stored. The binary
 * tests write a value, compare the result with hand-made bytes wrapped by Block, read it back, and
 * then feed in damaged or shortened blocks, which must fail and leave the target unchanged. The
 * text tests call the static SerializeText functions, where the serializer's direction decides
 * whether the text is filled from the value or the value from the text.
 */
#include "engine/io/StoredFormBytes.h"

#include "io/Serializer.h"
#include "system/DateTime.h"
#include "system/String.h"
#include "system/Time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <windows.h>

using namespace StoredForm;
using IO::Serializer;
using System::String;
using System::Time;

namespace
{
    // A reading serializer for the text forms: they look only at its direction.
    struct TextReader
    {
        // Must stay declared before the serializer: members are built in declaration order, and
        // the serializer's initializer opens this stream before handing it over.
        IO::MemoryStream stream;
        Serializer serializer;
        TextReader() : serializer((stream.Open(nullptr, 0), stream), 0) {}
    };
    struct TextWriter
    {
        IO::MemoryStream stream;
        Serializer serializer;
        TextWriter() : serializer((stream.Create(64), stream), 0) {}
    };

    // Relies on operator< alone: two stamps are the same when neither is below the other.
    bool SameStamp(const System::DateTime& a, const System::DateTime& b) { return !(a < b) && !(b < a); }

    System::DateTime Stamp(uint32_t low, uint32_t high)
    {
        FILETIME fileTime;
        fileTime.dwLowDateTime = low;
        fileTime.dwHighDateTime = high;
        return System::DateTime(fileTime);
    }
}

TEST(StringStoredFormTest, NullEmptyAndTextHaveTheirCountsAndReadBack)
{
    struct Case
    {
        const char* what;
        String value;
        Bytes payload;
    };
    // The 32-bit count is stored low byte first and includes the closing zero: L"ab" stores 3 and
    // L"" stores 1, which leaves 0 for the null string. Each unit takes two bytes, so 0x263A
    // becomes 3A 26.
    const Case cases[] = {
        {"null string", String(), {0, 0, 0, 0}},
        {"block of length 0", String(L""), {1, 0, 0, 0, 0, 0}},
        {"text", String(L"ab"), {3, 0, 0, 0, 'a', 0, 'b', 0, 0, 0}},
        {"unit above 0xFF", String(L"\x263A"), {2, 0, 0, 0, 0x3A, 0x26, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        String value = c.value;
        // The member and the serializer's field entry write the same form.
        EXPECT_EQ(Block(c.payload), Write([&](Serializer& s) { value.Serialize(s); }));
        EXPECT_EQ(Block(c.payload), Write([&](Serializer& s) { s.Serialize(value, L"name"); }));

        // Read into a string that holds a text: a count of 0 leaves it as it was.
        String read(L"old");
        ASSERT_TRUE(Read(Block(c.payload), [&](Serializer& s) { read.Serialize(s); }));
        if (c.value.Get() == nullptr)
        {
            EXPECT_EQ(String(L"old"), read);
            continue;
        }
        ASSERT_NE(nullptr, read.Get());
        EXPECT_EQ(c.value.GetLength(), read.GetLength());
        EXPECT_EQ(c.value, read);
    }
}

TEST(StringStoredFormTest, DamagedInputFailsAndKeepsTheText)
{
    // Bytes 12 to 15 hold the count, right behind the block head; for "hello" it is 6, five
    // letters and the closing zero.
    const Bytes good = Block(Text(L"hello"));
    Bytes negative = good, huge = good, tooLong = good;
    negative[12] = 0xFE, negative[13] = negative[14] = negative[15] = 0xFF;  // count -2
    huge[12] = huge[13] = huge[14] = 0xFF, huge[15] = 0x7F;                  // count 2^31 - 1
    tooLong[12] = 7;  // one unit more than the payload holds
    const Bytes inputs[] = {negative, huge, tooLong, Truncated(good, 1), Truncated(good, 10)};
    for (const Bytes& input : inputs)
    {
        String kept(L"keep");
        EXPECT_FALSE(Read(input, [&](Serializer& s) { kept.Serialize(s); }));
        EXPECT_EQ(String(L"keep"), kept);
    }
}

TEST(StringStoredFormTest, TextFormQuotesWhenWritingAndSharesWhenReading)
{
    TextWriter writer;
    struct Case
    {
        String value;
        const wchar_t* text;
    };
    // Null and L"" both become a bare pair of quotes, so this form, unlike the binary one, cannot
    // tell them apart. Quotes inside the text are not escaped.
    const Case cases[] = {{String(L"abc"), L"\"abc\""}, {String(), L"\"\""}, {String(L""), L"\"\""},
                          {String(L"say \"hi\""), L"\"say \"hi\"\""}};
    for (const Case& c : cases)
    {
        String value = c.value, text(L"previous");
        String::SerializeText(writer.serializer, &value, text, L"name", 3);
        EXPECT_EQ(String(c.text), text);
        EXPECT_EQ(c.value, value);
    }

    // A text longer than the formatting buffer keeps all of it and its closing quote.
    std::wstring longText(5000, L'x');
    // A different last letter makes a cut or shifted text visible: behind the opening quote,
    // letter 4999 lands at 5000 and the closing quote at 5001, 5002 units in all.
    longText[4999] = L'y';
    String value(longText.c_str()), text;
    String::SerializeText(writer.serializer, &value, text, nullptr, 0);
    ASSERT_EQ(5002, text.GetLength());
    EXPECT_EQ(L'"', text.Get()[0]);
    EXPECT_EQ(L'y', text.Get()[5000]);
    EXPECT_EQ(L'"', text.Get()[5001]);

    // Reading takes the text as it is, sharing its block; no quotes are removed.
    TextReader reader;
    String quoted(L"\"q\""), read(L"old");
    String::SerializeText(reader.serializer, &read, quoted, nullptr, 0);
    // Equal pointers prove the sharing; comparing the texts would also pass for a copy.
    EXPECT_EQ(quoted.Get(), read.Get());
}

TEST(TimeStoredFormTest, TicksAreOneSigned64BitValue)
{
    // The fourth value has eight different bytes, so a wrong byte order cannot go unnoticed.
    const int64_t ticks[] = {0, -2, 1500000, 0x0102030405060708ll, INT64_MIN};
    for (int64_t t : ticks)
    {
        Time value(t);
        const Bytes bytes = Write([&](Serializer& s) { s.Serialize(value); });
        EXPECT_EQ(Block(I64(t)), bytes);
        // 99 is not among the ticks, so a read that stores nothing cannot pass.
        Time read(int64_t(99));
        ASSERT_TRUE(Read(bytes, [&](Serializer& s) { read.Serialize(s); }));
        EXPECT_EQ(t, read.AsTicks());

        // A block cut short fails and the time keeps its value.
        Time kept(int64_t(42));
        EXPECT_FALSE(Read(Truncated(bytes, 5), [&](Serializer& s) { kept.Serialize(s); }));
        EXPECT_EQ(42, kept.AsTicks());
    }
}

TEST(TimeStoredFormTest, TextFormIsSecondsWithSixDecimals)
{
    TextWriter writer;
    struct Written
    {
        int64_t ticks;
        const wchar_t* text;
    };
    // One second is 1,000,000 ticks, so a single tick is the last of the six decimals.
    const Written written[] = {{2000000, L"2.000000"}, {250000, L"0.250000"}, {-1500000, L"-1.500000"},
                               {0, L"0.000000"}, {1, L"0.000001"}};
    for (const Written& w : written)
    {
        Time value(w.ticks);
        String text;
        Time::SerializeText(writer.serializer, &value, text, L"time", 0);
        EXPECT_EQ(String(w.text), text);
    }

    TextReader reader;
    struct ReadCase
    {
        const wchar_t* text;
        int64_t ticks;
    };
    // Null and text without a number give 0; the value starts at 7 below, so that 0 must really be
    // stored.
    const ReadCase reads[] = {{L"0.25", 250000}, {L"2.000000", 2000000}, {L"-1.5", -1500000},
                              {L"", 0},          {L"abc", 0},           {nullptr, 0}};
    for (const ReadCase& r : reads)
    {
        String text(r.text);
        Time value(int64_t(7));
        Time::SerializeText(reader.serializer, &value, text, nullptr, 0);
        EXPECT_EQ(r.ticks, value.AsTicks()) << (r.text != nullptr ? testing::PrintToString(std::wstring(r.text)) : "null");
    }
}

TEST(DateTimeStoredFormTest, LowWordThenHighWord)
{
    // All eight bytes differ, which exposes both the byte order and the word order: the low word
    // gives EF CD AB 89, ahead of the high word's 67 45 23 01.
    System::DateTime stamp = Stamp(0x89ABCDEFu, 0x01234567u);
    const Bytes bytes = Write([&](Serializer& s) { s.Serialize(stamp); });
    EXPECT_EQ(Block(Bytes{0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01}), bytes);

    System::DateTime read;
    ASSERT_TRUE(Read(bytes, [&](Serializer& s) { read.Serialize(s); }));
    EXPECT_TRUE(SameStamp(stamp, read));

    System::DateTime kept = Stamp(1, 2);
    EXPECT_FALSE(Read(Truncated(bytes, 5), [&](Serializer& s) { kept.Serialize(s); }));
    EXPECT_TRUE(SameStamp(Stamp(1, 2), kept));
}
