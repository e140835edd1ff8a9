#pragma once

#include "collection/Array.h"
#include "graphics/MaterialInstance.h"
#include "object/External.h"
#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "system/String.h"
#include "ui/CharacterSet.h"
#include "ui/SpriteSheet.h"

#include <cstdint>

namespace IO
{
    class Serializer;
    class Stream;
}

namespace UI
{
    // A bitmap font: each UTF-16 code unit maps through the glyph table to a glyph, which is at once a sprite of
    // the font's sheet and a spacing record. A glyph takes lead + advance + trail pixels of a line: its sprite is
    // drawn with its left edge at the pen after the lead and its bottom at the baseline less the offset, and its
    // trail is added before the next glyph (and counted after a line's last one). A line is height pixels high,
    // its baseline baseline pixels above its bottom.
    //
    // Measuring and the sprite batcher's wrapping break lines alike (BreakLines): without wrapping a text is one
    // line, newlines and tabs taking no room; with wrapping a newline ends a line, a tab moves the pen to the next
    // multiple of 32 pixels (ending the line when that passes the width), and a line whose width reaches the
    // width breaks after its last space, or else moves its last two characters to the next line. A line always
    // keeps its first character, so that a narrow width (0 or less included) gives one character a line.
    //
    // Compiled form (file version 8), one serializer block of version 0:
    //   string buildText1, i32 height, string buildText3, i32 buildValue1, i32 buildValue2, string buildText4,
    //   string buildText2, character set, sheet and material (resource references), i32 glyph table count G and
    //   G u16 glyph values, i32 kerning count K and K records {i32 lead, i32 trail, i32 advance, i32 offset},
    //   i32 baseline
    // The build texts and values record how the font was made; nothing in the engine reads them. A file loads only
    // when every glyph value of the table is 0xFFFF or has its kerning record.
    class QUENDLE_API Font : public Object::External
    {
        REFLECTED_TYPE(Font);

    public:
        static constexpr int32_t FileVersion = 8;
        // The glyph value of a character the font does not have: it takes no room and draws nothing.
        static constexpr uint16_t NoGlyph = 0xFFFF;
        // Tab stops are the multiples of this many pixels.
        static constexpr int32_t TabSpacing = 32;
        static constexpr wchar_t Newline = L'\n';
        static constexpr wchar_t Tab = L'\t';
        static constexpr wchar_t Space = L' ';

        // A glyph's spacing, in pixels.
        struct Kerning
        {
            int32_t lead = 0;     // room before the glyph
            int32_t trail = 0;    // room after it, added before the next glyph
            int32_t advance = 0;  // how far the pen moves after placing the glyph's sprite
            int32_t offset = 0;   // height of the sprite's bottom edge above the baseline (negative below)

            void Serialize(IO::Serializer& serializer);
        };

        // A line of a text as the font breaks it: the characters from first up to end are on it, and it measures
        // width pixels (as measuring counts it). Drawing shows the characters from first up to shownEnd: a line
        // broken after a space leaves that space out, every other line shows all of its characters.
        struct Line
        {
            int32_t first;
            int32_t end;
            int32_t width;
            int32_t shownEnd;
        };

        // No glyphs, height and baseline 0.
        Font();
        Font(const Font& source) = default;
        Font& operator=(const Font& source) = default;
        ~Font() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // Reading replaces every field; false when the block cannot be read whole or a glyph has no kerning record.
        bool Serialize(IO::Stream& stream) override;
        Object::External* Reconstruct() override;
        void Destruct() override;
        Object::External* Construct();

        Object::ExternalPtr<SpriteSheet> GetSpriteSheet() const { return _sheet; }
        Object::ExternalPtr<CharacterSet> GetCharacterSet() const { return _characterSet; }
        Object::ExternalPtr<Graphics::MaterialInstance> GetMaterialInstance() const { return _material; }
        int32_t GetHeight() const { return _height; }
        int32_t GetBaseLine() const { return _baseline; }

        // The glyph of a code unit; -1 when the font does not have it (also for units past the glyph table).
        int32_t GetSpriteIndex(int32_t character) const
        {
            if (character < 0 || character >= _glyphs.GetCount())
                return -1;
            const uint16_t glyph = _glyphs[character];
            return glyph == NoGlyph ? -1 : glyph;
        }
        // The glyph's spacing; all 0 for a glyph the font does not have.
        Kerning GetKern(int32_t glyph) const
        {
            return glyph >= 0 && glyph < _kerning.GetCount() ? _kerning[glyph] : Kerning();
        }

        // The size of the whole text: the widest line and height times the number of lines.
        void ComputeStringWidthHeight(const System::String& text, bool wrap, int32_t width, int32_t& outWidth,
                                      int32_t& outHeight) const;
        // The same for the characters before index maxChars (-1: all). Without wrapping, newlines and tabs are not
        // compared with maxChars.
        void ComputeStringWidthHeight(const System::String& text, bool wrap, int32_t width, int32_t maxChars,
                                      int32_t& outWidth, int32_t& outHeight) const;
        // The pen's distance from the start of the text before character index, unwrapped. Newlines and tabs take
        // no room and are not compared with the index, so an index on one measures the characters after it too.
        int32_t ComputeCharacterPosition(const System::String& text, int32_t index) const;

        // Calls onLine(const Line&) for each line of the text's first length units, in order: the lines that
        // measuring counts and the sprite batcher draws. Characters from maxChars on (-1: none) are left out.
        template <typename OnLine>
        void BreakLines(const wchar_t* text, int32_t length, bool wrap, int32_t width, int32_t maxChars,
                        OnLine&& onLine) const;

    private:
        // Places the character's glyph, if it has one, after the pen: sum gains the trail before it, its lead and
        // its advance; its trail waits in trail.
        void Place(wchar_t character, int32_t& sum, int32_t& trail) const
        {
            const int32_t glyph = GetSpriteIndex(character);
            if (glyph >= 0)
                PlaceGlyph(glyph, sum, trail);
        }
        // The same for a glyph the font has.
        void PlaceGlyph(int32_t glyph, int32_t& sum, int32_t& trail) const
        {
            const Kerning& kerning = _kerning[glyph];
            sum += trail + kerning.lead + kerning.advance;
            trail = kerning.trail;
        }

        System::String _buildText1;
        System::String _buildText2;
        System::String _buildText3;
        System::String _buildText4;
        int32_t _buildValue1;
        int32_t _buildValue2;
        Object::ExternalPtr<CharacterSet> _characterSet;
        Object::ExternalPtr<SpriteSheet> _sheet;
        Object::ExternalPtr<Graphics::MaterialInstance> _material;
        Collection::Array<uint16_t> _glyphs;
        Collection::Array<Kerning> _kerning;
        int32_t _height;
        int32_t _baseline;
    };

    template <typename OnLine>
    void Font::BreakLines(const wchar_t* text, int32_t length, bool wrap, int32_t width, int32_t maxChars,
                          OnLine&& onLine) const
    {
        int32_t sum = 0;
        int32_t trail = 0;
        int32_t at = 0;
        if (!wrap)
        {
            for (; at < length; ++at)
            {
                const wchar_t character = text[at];
                if (character == Newline || character == Tab)
                    continue;
                if (at == maxChars)
                    break;
                Place(character, sum, trail);
            }
            onLine(Line{0, at, sum + trail, at});
            return;
        }

        int32_t lineStart = 0;
        int32_t lastSpace = -1;
        int32_t widthAtSpace = 0;
        int32_t before = 0;      // the line's width before its latest glyph
        int32_t firstWidth = 0;  // the line's width after its first character
        for (; at < length && at != maxChars; ++at)
        {
            const wchar_t character = text[at];
            if (character == Newline)
            {
                onLine(Line{lineStart, at, sum + trail, at});
                sum = trail = before = 0;
                lastSpace = -1;
                lineStart = at + 1;
                continue;
            }
            if (character == Tab)
            {
                const int32_t pen = sum + trail;
                const int32_t stop = (pen + TabSpacing) / TabSpacing * TabSpacing;
                trail = 0;
                lastSpace = -1;
                if (stop > width)
                {
                    onLine(Line{lineStart, at + 1, pen, at + 1});
                    sum = before = 0;
                    lineStart = at + 1;
                    continue;
                }
                sum = stop;
            }
            else if (character == Space)
            {
                lastSpace = at;
                widthAtSpace = sum + trail;
            }
            const int32_t glyph = GetSpriteIndex(character);
            if (glyph >= 0)
            {
                before = sum;
                PlaceGlyph(glyph, sum, trail);
            }
            if (at == lineStart)
            {
                firstWidth = sum;
                continue;
            }
            if (sum + trail < width)
                continue;

            // The line is full: it ends after its last space; without one the character before this one moves
            // to the next line with it, unless that would leave the line empty.
            int32_t next;
            if (lastSpace >= 0)
            {
                next = lastSpace + 1;
                onLine(Line{lineStart, next, widthAtSpace, lastSpace});
            }
            else if (at == lineStart + 1)
            {
                next = at;
                onLine(Line{lineStart, next, widthAtSpace > firstWidth ? widthAtSpace : firstWidth, next});
            }
            else
            {
                next = at - 1;
                onLine(Line{lineStart, next, widthAtSpace > before ? widthAtSpace : before, next});
            }
            sum = trail = before = 0;
            lastSpace = -1;
            lineStart = next;
            at = next - 1;
        }
        onLine(Line{lineStart, at, sum + trail, at});
    }
}
