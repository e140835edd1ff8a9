/*
 * Loads and stores a bitmap font and measures text with it. Serialize ends a read by checking the
 * glyph table against the kerning records, which lets measuring index those records without a
 * bounds test. Text size is gathered from the lines BreakLines reports, while
 * ComputeCharacterPosition walks the text itself; both keep the pen as a sum plus the last glyph's
 * trail.
 */
#include "ui/Font.h"

#include "io/Serializer.h"
#include "io/Stream.h"
#include "video/StoredList.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE(Font, Object::External);

    namespace
    {
        constexpr uint32_t GlyphStoredSize = 2;
        // Four i32 values make 16 bytes; this must change along with Kerning::Serialize.
        constexpr uint32_t KerningStoredSize = 4 * 4;
    }

    void Font::Kerning::Serialize(IO::Serializer& serializer)
    {
        serializer.Serialize(lead);
        serializer.Serialize(trail);
        serializer.Serialize(advance);
        serializer.Serialize(offset);
    }

    Font::Font() : _buildValue1(0), _buildValue2(0), _height(0), _baseline(0) {}

    Font::~Font() {}

    bool Font::Serialize(IO::Stream& stream)
    {
        IO::Serializer serializer(stream, 0);
        const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
        // A stored empty text or absent reference leaves a field as it was: reading starts from defaults.
        if (reading)
        {
            _buildText1 = _buildText2 = _buildText3 = _buildText4 = System::String();
            _characterSet = Object::ExternalPtr<CharacterSet>();
            _sheet = Object::ExternalPtr<SpriteSheet>();
            _material = Object::ExternalPtr<Graphics::MaterialInstance>();
            _glyphs.Clear();
        }
        serializer.Serialize(_buildText1);
        serializer.Serialize(_height);
        serializer.Serialize(_buildText3);
        serializer.Serialize(_buildValue1);
        serializer.Serialize(_buildValue2);
        serializer.Serialize(_buildText4);
        serializer.Serialize(_buildText2);
        _characterSet.Serialize(serializer);
        _sheet.Serialize(serializer);
        _material.Serialize(serializer);

        // The glyph table as one run of values.
        int32_t glyphCount = _glyphs.GetCount();
        if (serializer.SerializeCount(glyphCount, GlyphStoredSize, sizeof(uint16_t)))
        {
            // The array is sized before GetData is called, because the values are read straight
            // into its storage.
            if (reading)
                _glyphs.SetCount(glyphCount);
            serializer.Serialize(glyphCount, _glyphs.GetData());
        }
        Video::SerializeList(serializer, _kerning, KerningStoredSize);
        serializer.Serialize(_baseline);

        if (reading && !serializer.HasFailed())
        {
            const int32_t kerningCount = _kerning.GetCount();
            for (int32_t i = 0; i < _glyphs.GetCount(); ++i)
            {
                // With 3 records, glyph values 0 to 2 pass and 3 fails the read. NoGlyph is tested
                // first because as a number, 65535, it would exceed the count.
                if (_glyphs[i] != NoGlyph && _glyphs[i] >= kerningCount)
                {
                    serializer.SetFailed();
                    break;
                }
            }
        }
        return !serializer.HasFailed();
    }

    Object::External* Font::Reconstruct()
    {
        // Rebuilds the font in its own storage, so its address stays the same and no memory is
        // allocated for the object.
        this->~Font();
        return new (this) Font();
    }

    void Font::Destruct() { this->~Font(); }

    // Runs no destructor first, unlike Reconstruct, so the storage must not hold a live font.
    Object::External* Font::Construct() { return new (this) Font(); }

    void Font::ComputeStringWidthHeight(const System::String& text, bool wrap, int32_t width, int32_t& outWidth,
                                        int32_t& outHeight) const
    {
        // No index equals -1, so the limit never matches.
        ComputeStringWidthHeight(text, wrap, width, -1, outWidth, outHeight);
    }

    void Font::ComputeStringWidthHeight(const System::String& text, bool wrap, int32_t width, int32_t maxChars,
                                        int32_t& outWidth, int32_t& outHeight) const
    {
        // Every line counts with the widest; the only line of a one-line text gives its width as it is.
        int32_t lines = 0;
        // Each width waits in last until another line follows. Widths 40, 70, 55 leave widest at
        // 70 and last at 55, giving 70.
        int32_t widest = 0;
        int32_t last = 0;
        BreakLines(text.Get(), text.GetLength(), wrap, width, maxChars, [&](const Line& line) {
            if (lines > 0 && last > widest)
                widest = last;
            last = line.width;
            ++lines;
        });
        outWidth = lines == 1 || last > widest ? last : widest;
        // BreakLines reports at least one line, so an empty text is still one line high.
        outHeight = lines * _height;
    }

    int32_t Font::ComputeCharacterPosition(const System::String& text, int32_t index) const
    {
        const wchar_t* units = text.Get();
        const int32_t length = text.GetLength();
        int32_t sum = 0;
        int32_t trail = 0;
        for (int32_t at = 0; at < length; ++at)
        {
            const wchar_t character = units[at];
            if (character == Newline || character == Tab)
                continue;
            // Tested before placing, so the character at index is not counted. An index that is
            // negative or past the end measures the whole text.
            if (at == index)
                break;
            Place(character, sum, trail);
        }
        // With lead 1, advance 8 and trail 2 for each glyph, index 1 gives 9 + 2 = 11 and index 2
        // gives 20 + 2 = 22.
        return sum + trail;
    }
}
