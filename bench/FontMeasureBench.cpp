// Font measuring against a plain loop: 1,000 glyphs of text wrapped into lines by UI::Font::ComputeStringWidthHeight,
// against a loop that only sums the same glyphs' spacing records through the same glyph table. Each figure is the
// best of several rounds; the ratio is font time / loop time (goal: at most 3).
#include "BenchClock.h"
#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "system/String.h"
#include "ui/Font.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace
{
    constexpr int Rounds = 11;
    // One round measures 2,000 passes over 1,000 glyphs, or 2 million glyphs. The font and the
    // plain loop both use this count, so their ratio holds per glyph.
    constexpr int Passes = 2000;
    constexpr int GlyphCount = 1000;
    constexpr int32_t WrapWidth = 300;
    constexpr int32_t LineHeight = 16;
    constexpr uint16_t NoGlyph = UI::Font::NoGlyph;

    // Each timed body stores its sum here; the volatile write keeps the compiler from dropping the
    // loops as having no effect.
    volatile int64_t sink;

    struct Record
    {
        int32_t lead, trail, advance, offset;
    };

    // Runs the work Rounds times and keeps the shortest time, since interruptions can only
    // lengthen a round. The huge start value gives way to the first round.
    template <typename Work>
    double Best(Work work)
    {
        double best = 1e30;
        for (int round = 0; round < Rounds; ++round)
        {
            double start = BenchNow();
            work();
            best = std::min(best, BenchNow() - start);
        }
        return best;
    }

    // The font's stored block: no build texts or references, the glyph table, the records, the baseline.
    void WriteFont(IO::Stream& stream, std::vector<uint16_t>& table, std::vector<Record>& records)
    {
        // The order and width of these writes must match what Font::Serialize reads in main's
        // setup; each array is preceded by its element count.
        IO::Serializer serializer(stream, 0);
        System::String none;
        int32_t height = LineHeight;
        int32_t zero = 0;
        bool absent = false;
        serializer.SerializeString(none);
        serializer.Serialize(height);
        serializer.SerializeString(none);
        serializer.Serialize(zero);
        serializer.Serialize(zero);
        serializer.SerializeString(none);
        serializer.SerializeString(none);
        for (int i = 0; i < 3; ++i)
            serializer.Serialize(absent);
        int32_t count = static_cast<int32_t>(table.size());
        serializer.Serialize(count);
        serializer.Serialize(count, table.data());
        count = static_cast<int32_t>(records.size());
        serializer.Serialize(count);
        for (Record& record : records)
        {
            serializer.Serialize(record.lead);
            serializer.Serialize(record.trail);
            serializer.Serialize(record.advance);
            serializer.Serialize(record.offset);
        }
        int32_t baseline = 4;
        serializer.Serialize(baseline);
    }
}

int RunBenchmark(int, char**)
{
    // Glyphs for the space and the letters, spaced like a small interface font.
    std::vector<uint16_t> table(128, NoGlyph);
    std::vector<Record> records;
    // The fixed seed gives the same spacings and text on every run. The text continues the same
    // sequence, so an extra draw here would change it too.
    std::mt19937 random(37);
    for (wchar_t character = L' '; character <= L'z'; ++character)
    {
        if (character != L' ' && (character < L'a' || character > L'z') && (character < L'A' || character > L'Z'))
            continue;
        // Glyph numbers follow character order: space is 0, 'A' to 'Z' are 1 to 26, 'a' to 'z' are
        // 27 to 52. Skipped characters keep NoGlyph.
        table[character] = static_cast<uint16_t>(records.size());
        // Braces evaluate left to right, so the draws fall in field order. Letters advance by 4 to
        // 9; the space has only its lead and trail, 0 to 2 in total.
        records.push_back(Record{static_cast<int32_t>(random() % 2), static_cast<int32_t>(random() % 2),
                                 character == L' ' ? 0 : static_cast<int32_t>(4 + random() % 6), 0});
    }
    IO::MemoryStream stored;
    stored.Create(1 << 16);
    WriteFont(stored, table, records);
    IO::MemoryStream reading;
    reading.Open(stored.GetData(), stored.GetCurrentPos());
    UI::Font font;
    if (!font.Serialize(reading))
    {
        fprintf(stderr, "The benchmark's font does not read.\n");
        return 1;
    }

    // Words of 2 to 9 letters.
    std::wstring text;
    // Letters stop at 999 so that the closing space still fits: at 995 a 7-letter word is cut to 4
    // letters, and the space makes exactly 1,000.
    while (static_cast<int>(text.size()) < GlyphCount)
    {
        const int letters = 2 + static_cast<int>(random() % 8);
        for (int i = 0; i < letters && static_cast<int>(text.size()) < GlyphCount - 1; ++i)
            text += static_cast<wchar_t>(L'a' + random() % 26);
        text += L' ';
    }
    text.resize(GlyphCount);
    const System::String measured(text.c_str());

    double loop = Best([&] {
        int64_t sum = 0;
        for (int pass = 0; pass < Passes; ++pass)
        {
            for (wchar_t character : text)
            {
                // The text holds only spaces and lowercase letters, so both checks pass for each
                // character, but their cost belongs to the baseline.
                const uint16_t glyph = character < table.size() ? table[character] : NoGlyph;
                if (glyph != NoGlyph)
                    sum += records[glyph].lead + records[glyph].advance + records[glyph].trail;
            }
        }
        sink = sum;
    });
    int32_t width = 0;
    int32_t height = 0;
    double measuring = Best([&] {
        int64_t sum = 0;
        for (int pass = 0; pass < Passes; ++pass)
        {
            // The results land in variables outside the lambda, so the last pass's height is still
            // there for the line count printed below.
            font.ComputeStringWidthHeight(measured, true, WrapWidth, width, height);
            sum += width + height;
        }
        sink = sum;
    });

    printf("%d glyphs wrapped at %d pixels into %d lines, %d times per figure\n", GlyphCount, WrapWidth,
           height / LineHeight, Passes);
    // Times are in seconds, hence the factor 1e3. A figure covers all passes of a round, so 1 ms
    // means 0.5 ns per glyph.
    printf("%-52s font %9.3f ms   plain loop %9.3f ms   ratio %.2f\n", "ComputeStringWidthHeight, wrapped",
           measuring * 1e3, loop * 1e3, measuring / loop);
    return 0;
}
