#include "engine/ui/InterfaceFixture.h"
#include "resource-writer/InterfaceResourceWriter.h"
#include "ui/CharacterSet.h"
#include "ui/Font.h"
#include "ui/SpriteSheet.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using namespace InterfaceFixture;
using namespace StoredForm;
using UI::Font;

namespace
{
    constexpr int32_t LineHeight = 16;
    constexpr int32_t Baseline = 4;
    // The glyph table runs to 'i'.
    constexpr int32_t TableSize = L'i' + 1;

    struct Glyph
    {
        wchar_t character;
        Font::Kerning kerning;  // lead, trail, advance, offset
    };

    // Each glyph takes lead + advance + trail: a 8, b 7, c 4, space 4, W 31, i 1.
    const Glyph Glyphs[] = {
        {L'a', {1, 2, 5, 0}},  {L'b', {0, 1, 6, 0}},   {L'c', {1, 0, 3, -2}},
        {L' ', {0, 4, 0, 0}},  {L'W', {2, 3, 26, 0}},  {L'i', {0, 0, 1, 3}},
    };

    // A small font with known records: the glyphs above, in that order; every other unit has none.
    ResourceWriter::FontDescription Small()
    {
        ResourceWriter::FontDescription font;
        font.buildText1 = System::String(L"one");
        font.buildText2 = System::String(L"two");
        font.buildText3 = System::String(L"three");
        font.buildText4 = System::String(L"four");
        font.buildValue1 = 13;
        font.buildValue2 = 700;
        font.height = LineHeight;
        font.baseline = Baseline;
        font.glyphs.SetCount(TableSize, Font::NoGlyph);
        for (size_t i = 0; i < sizeof(Glyphs) / sizeof(Glyphs[0]); ++i)
        {
            font.glyphs[Glyphs[i].character] = static_cast<uint16_t>(i);
            font.kerning.Add(Glyphs[i].kerning);
        }
        return font;
    }

    // The same laid out by hand.
    Bytes SmallBytes()
    {
        Bytes table;
        for (int32_t unit = 0; unit < TableSize; ++unit)
        {
            uint16_t value = Font::NoGlyph;
            for (size_t i = 0; i < sizeof(Glyphs) / sizeof(Glyphs[0]); ++i)
            {
                if (Glyphs[i].character == unit)
                    value = static_cast<uint16_t>(i);
            }
            table = Concat({table, U16s({value})});
        }
        Bytes records;
        for (const Glyph& glyph : Glyphs)
        {
            records = Concat({records, I32(glyph.kerning.lead), I32(glyph.kerning.trail), I32(glyph.kerning.advance),
                              I32(glyph.kerning.offset)});
        }
        return Block(Concat({Text(L"one"), I32(LineHeight), Text(L"three"), I32(13), I32(700), Text(L"four"),
                             Text(L"two"), Bytes{0}, Bytes{0}, Bytes{0}, I32(TableSize), table, I32(6), records,
                             I32(Baseline)}));
    }

    class SmallFont : public testing::Test
    {
    protected:
        void SetUp() override { ASSERT_TRUE(Read(font, SmallBytes())); }

        struct Size
        {
            int32_t width;
            int32_t height;
            bool operator==(const Size& other) const { return width == other.width && height == other.height; }
        };

        Size Measure(const wchar_t* text, bool wrap, int32_t width, int32_t maxChars = -1) const
        {
            Size size = {-99, -99};
            font.ComputeStringWidthHeight(System::String(text), wrap, width, maxChars, size.width, size.height);
            return size;
        }

        Font font;
    };

    // Measuring every unit of the table and beyond ends, at every width, with whole lines.
    void ExpectSound(const Font& font)
    {
        std::wstring every;
        for (int32_t unit = 1; unit < 300; ++unit)
        {
            EXPECT_GE(font.GetSpriteIndex(unit), -1);
            every += static_cast<wchar_t>(unit);
        }
        for (int32_t width : {-1, 0, 1, 7, 1000})
        {
            int32_t outWidth = 0;
            int32_t outHeight = 0;
            font.ComputeStringWidthHeight(System::String(every.c_str()), true, width, outWidth, outHeight);
            if (font.GetHeight() != 0)
            {
                EXPECT_EQ(0, outHeight % font.GetHeight());
            }
        }
    }
}

TEST(FontTest, StoredFieldByFieldAndReadBackWhole)
{
    EXPECT_EQ(SmallBytes(), Data([](IO::Stream& stream) { ResourceWriter::WriteFontData(stream, Small()); }));

    Font font;
    ASSERT_TRUE(Read(font, SmallBytes()));
    EXPECT_EQ(LineHeight, font.GetHeight());
    EXPECT_EQ(Baseline, font.GetBaseLine());
    EXPECT_TRUE(font.GetSpriteSheet().IsNull());
    EXPECT_EQ(3, font.GetSpriteIndex(L' '));
    const Font::Kerning c = font.GetKern(font.GetSpriteIndex(L'c'));
    EXPECT_EQ(1, c.lead);
    EXPECT_EQ(0, c.trail);
    EXPECT_EQ(3, c.advance);
    EXPECT_EQ(-2, c.offset);

    EXPECT_EQ(SmallBytes(), Saved(font));
    Font copy(font);
    EXPECT_EQ(SmallBytes(), Saved(copy));
    Font assigned;
    assigned = font;
    EXPECT_EQ(SmallBytes(), Saved(assigned));
}

// Code units look their glyph up in the table; units without one, and units past the table, have none.
TEST_F(SmallFont, GlyphsOfCodeUnits)
{
    const struct
    {
        int32_t unit;
        int32_t glyph;
    } cases[] = {{L'a', 0}, {L'i', 5}, {L'?', -1}, {0, -1}, {TableSize, -1}, {0x4E00, -1}, {-1, -1}, {INT_MAX, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.glyph, font.GetSpriteIndex(c.unit)) << c.unit;
    for (int32_t glyph : {-1, 6, 0xFFFF})
    {
        const Font::Kerning none = font.GetKern(glyph);
        EXPECT_EQ(0, none.lead + none.trail + none.advance + none.offset) << glyph;
    }
}

TEST_F(SmallFont, MeasuresLinesOfGlyphs)
{
    const struct
    {
        const wchar_t* text;
        bool wrap;
        int32_t width;
        int32_t maxChars;
        Size size;
    } cases[] = {
        // Both glyphs' lead and advance, the first's trail between them and the second's at the end; one line.
        {L"ab", false, 0, -1, {1 + 5 + 2 + 0 + 6 + 1, LineHeight}},
        {L"", false, 0, -1, {0, LineHeight}},
        {L"", true, 100, -1, {0, LineHeight}},
        // Without wrapping, newlines and tabs take no room; units without a glyph neither.
        {L"a\nb", false, 0, -1, {15, LineHeight}},
        {L"a\tb\n", false, 0, -1, {15, LineHeight}},
        {L"a?\x4E00" L"b", false, 0, -1, {15, LineHeight}},
        // With wrapping, a newline ends a line; every line counts, the last one too.
        {L"a\nb", true, 1000, -1, {8, 2 * LineHeight}},
        {L"a\nbbb", true, 1000, -1, {21, 2 * LineHeight}},
        {L"a\n", true, 1000, -1, {8, 2 * LineHeight}},
        // Tab stops: at 0 to 32, at 31 to 32, at 32 to 64.
        {L"\tb", true, 1000, -1, {32 + 7, LineHeight}},
        {L"W\tb", true, 1000, -1, {32 + 7, LineHeight}},
        {L"Wi\tb", true, 1000, -1, {64 + 7, LineHeight}},
        // A stop past the width ends the line at the pen.
        {L"a\tb", true, 20, -1, {8, 2 * LineHeight}},
        // A width that reaches the limit breaks, the two last characters moving on: "a" (before c), then "bc".
        {L"abc", true, 19, -1, {14, 2 * LineHeight}},
        {L"abc", true, 20, -1, {19, LineHeight}},
        // After the last space: "ab " then "ab".
        {L"ab ab", true, 20, -1, {15, 2 * LineHeight}},
        // A word wider than the limit: "ab", "ab", "ab", each line as wide as before its overflowing glyph.
        {L"ababab", true, 30, -1, {21, 3 * LineHeight}},
        // maxChars stops the count; without wrapping a newline or tab is not compared with it.
        {L"abc", false, 0, 0, {0, LineHeight}},
        {L"abc", false, 0, 1, {8, LineHeight}},
        {L"abc", false, 0, 2, {15, LineHeight}},
        {L"abc", false, 0, 3, {19, LineHeight}},
        {L"abc", false, 0, 9, {19, LineHeight}},
        {L"a\nbc", false, 0, 1, {19, LineHeight}},
        {L"a\nbc", true, 1000, 1, {8, LineHeight}},
        {L"a\nbc", true, 1000, 3, {8, 2 * LineHeight}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.size, Measure(c.text, c.wrap, c.width, c.maxChars))
            << std::wstring(c.text) << (c.wrap ? " wrapped at " : " unwrapped, width ") << c.width << ", maxChars "
            << c.maxChars;
    }
}

// However narrow the width, a line keeps its first character: measuring ends, one character a line.
TEST_F(SmallFont, NarrowWidthsKeepACharacterALine)
{
    const struct
    {
        const wchar_t* text;
        int32_t width;
        Size size;
    } cases[] = {
        // Each ended line as wide as its glyph's lead and advance, the last one with its trail.
        {L"abc", 0, {6, 3 * LineHeight}},
        {L"abc", 1, {6, 3 * LineHeight}},
        {L"abc", -5, {6, 3 * LineHeight}},
        {L"aaa", 8, {8, 3 * LineHeight}},  // one glyph wide
        {L"a", 0, {8, LineHeight}},
        {L"W", 8, {31, LineHeight}},
        {L"a\nb", 0, {8, 2 * LineHeight}},
        {L"a b", 0, {8, 2 * LineHeight}},
        {L"a\tb", 0, {8, 2 * LineHeight}},
        {L"??", 0, {0, 2 * LineHeight}},
        {L"\t\t", 0, {0, 3 * LineHeight}},  // each tab ends its line
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.size, Measure(c.text, true, c.width)) << std::wstring(c.text) << " at " << c.width;
}

TEST_F(SmallFont, LinesAreTheCharactersBrokenOut)
{
    const struct
    {
        const wchar_t* text;
        int32_t width;
        std::vector<std::pair<int32_t, int32_t>> lines;
    } cases[] = {
        {L"ab ab", 20, {{0, 3}, {3, 5}}},
        {L"ababab", 30, {{0, 2}, {2, 4}, {4, 6}}},
        {L"a\nb", 1000, {{0, 1}, {2, 3}}},
        {L"a\tb", 20, {{0, 2}, {2, 3}}},
        {L"abc", 0, {{0, 1}, {1, 2}, {2, 3}}},
    };
    for (const auto& c : cases)
    {
        std::vector<std::pair<int32_t, int32_t>> lines;
        const std::wstring text = c.text;
        font.BreakLines(text.c_str(), static_cast<int32_t>(text.size()), true, c.width, -1,
                        [&](const Font::Line& line) { lines.emplace_back(line.first, line.end); });
        EXPECT_EQ(c.lines, lines) << text << " at " << c.width;
    }
}

TEST_F(SmallFont, CharacterPositions)
{
    const struct
    {
        const wchar_t* text;
        int32_t index;
        int32_t position;
    } cases[] = {
        {L"ab", 0, 0},
        {L"ab", 1, 8},
        {L"ab", 2, 15},   // at the length: the unwrapped width
        {L"abc", 3, 19},
        {L"", 0, 0},
        {L"ab", 9, 15},
        {L"ab", -1, 15},
        {L"a\nb", 2, 8},
        // An index on a newline or tab is not compared: the later characters count as well.
        {L"a\nb", 1, 15},
        {L"a\tb", 1, 15},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.position, font.ComputeCharacterPosition(System::String(c.text), c.index))
            << std::wstring(c.text) << " at " << c.index;
    }
    EXPECT_EQ(Measure(L"abcab", false, 0).width, font.ComputeCharacterPosition(System::String(L"abcab"), 5));
}

TEST(FontTest, UnsoundFontsAreRefused)
{
    const Bytes head = Concat({I32(0), I32(16), I32(0), I32(0), I32(0), I32(0), I32(0), Bytes{0}, Bytes{0}, Bytes{0}});
    const Bytes record = Concat({I32(1), I32(1), I32(1), I32(0)});
    const struct
    {
        const char* what;
        Bytes bytes;
        bool loads;
    } cases[] = {
        {"whole", Block(Concat({head, I32(3), U16s({0xFFFF, 1, 0}), I32(2), record, record, I32(4)})), true},
        {"a glyph without its kerning record", Block(Concat({head, I32(3), U16s({0xFFFF, 2, 0}), I32(2), record,
                                                             record, I32(4)})), false},
        {"0xFFFE without records", Block(Concat({head, I32(1), U16s({0xFFFE}), I32(0), I32(4)})), false},
        {"glyphs and no records", Block(Concat({head, I32(1), U16s({0}), I32(0), I32(4)})), false},
        {"cut short", Truncated(Block(Concat({head, I32(1), U16s({0}), I32(1), record, I32(4)})), 5), false},
        {"a huge glyph count", Block(Concat({head, I32(0x7FFFFFFF), U16s({0}), I32(1), record, I32(4)})), false},
        {"a negative glyph count", Block(Concat({head, I32(-1), I32(0), I32(4)})), false},
        {"more records than bytes", Block(Concat({head, I32(0), I32(3), record, I32(4)})), false},
        {"a negative record count", Block(Concat({head, I32(0), I32(-4), I32(4)})), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Font font;
        EXPECT_EQ(c.loads, Read(font, c.bytes));
    }
}

namespace
{
    struct FontFiles : ResourceFiles
    {
    };
}

// A font loads through the cache with its character set and sheet; mutated and cut-off files load sound or not at
// all, and measuring any text at any width of what loads ends.
TEST_F(FontFiles, LoadThroughTheCacheSoundOrNotAtAll)
{
    ASSERT_TRUE(ResourceWriter::WriteCharacterSet(FileOf(L"Font\\Set.rsc"), System::String(L" WabciW")));
    ResourceWriter::SpriteSheetDescription sheet;
    sheet.sprites.SetCount(6);
    ASSERT_TRUE(ResourceWriter::WriteSpriteSheet(FileOf(L"Font\\Small.rsc:sheet"), sheet));
    ResourceWriter::FontDescription description = Small();
    description.characterSet = System::Filename(L"Font\\Set.rsc");
    description.sheet = System::Filename(L"Font\\Small.rsc:sheet");
    ASSERT_TRUE(ResourceWriter::WriteFont(FileOf(L"Font\\Small.rsc"), description));

    Font* font = Load<Font>(L"Font/Small.rsc");
    ASSERT_NE(nullptr, font);
    EXPECT_EQ(Load<UI::SpriteSheet>(L"Font/Small.rsc:sheet"), font->GetSpriteSheet().Get());
    ASSERT_NE(nullptr, font->GetCharacterSet().Get());
    EXPECT_EQ(System::String(L" WabciW"), font->GetCharacterSet()->GetCharacters());
    ExpectSound(*font);

    const Bytes stored = Data([&](IO::Stream& stream) { ResourceWriter::WriteFontData(stream, description); });
    const int32_t loaded = LoadMutations<Font>(FileOf(L"Font\\Small.rsc"), stored.size(), 160,
                                               [](Font& read) { ExpectSound(read); });
    EXPECT_GT(loaded, 0);
    EXPECT_LT(loaded, 160);
}
