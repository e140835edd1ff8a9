#pragma once

// Compiled files of the interface's resources (sprite sheets, fonts, string tables, character sets), written byte
// for byte in the form the engine reads, from descriptions written as they stand: nothing is checked, so a
// description may also make a file the engine refuses. Resource references are given by path (an empty path stores
// an absent reference) and written in the path form.
//
// The ...Data functions write the class's block on a binary stream, for composing files; the others write a whole
// compiled file (header, then the block) and return true when every byte was written.

#include "collection/Array.h"
#include "io/Stream.h"
#include "system/Filename.h"
#include "system/String.h"
#include "ui/Font.h"
#include "ui/SpriteCapture.h"
#include "ui/SpriteSheet.h"
#include "ui/StringTable.h"

#include <cstdint>

namespace ResourceWriter
{
    struct SpriteSheetDescription
    {
        System::String firstText;
        System::String secondText;
        int32_t textureWidth = 0;
        int32_t textureHeight = 0;
        bool flag = false;
        Collection::Array<UI::SpriteSheet::SpriteInfo> sprites;
        System::Filename material;
    };

    struct FontDescription
    {
        System::String buildText1;
        System::String buildText2;
        System::String buildText3;
        System::String buildText4;
        int32_t buildValue1 = 0;
        int32_t buildValue2 = 0;
        int32_t height = 0;
        int32_t baseline = 0;
        System::Filename characterSet;
        System::Filename sheet;
        System::Filename material;
        Collection::Array<uint16_t> glyphs;
        Collection::Array<UI::Font::Kerning> kerning;
    };

    struct SpriteCaptureDescription
    {
        Collection::Array<System::Filename> sheets;  // an empty path stores an absent sheet
        int32_t width = 0;
        int32_t height = 0;
        Collection::Array<UI::SpriteCapture::CapturedSprite> records;
    };

    void WriteSpriteSheetData(IO::Stream& stream, const SpriteSheetDescription& sheet);
    void WriteSpriteCaptureData(IO::Stream& stream, const SpriteCaptureDescription& capture);
    void WriteFontData(IO::Stream& stream, const FontDescription& font);
    void WriteStringTableData(IO::Stream& stream, const Collection::Array<UI::StringTable::Entry>& entries);
    void WriteCharacterSetData(IO::Stream& stream, const System::String& characters);

    bool WriteSpriteSheet(const System::Filename& file, const SpriteSheetDescription& sheet);
    bool WriteSpriteCapture(const System::Filename& file, const SpriteCaptureDescription& capture);
    bool WriteFont(const System::Filename& file, const FontDescription& font);
    bool WriteStringTable(const System::Filename& file, const Collection::Array<UI::StringTable::Entry>& entries);
    bool WriteCharacterSet(const System::Filename& file, const System::String& characters);
}
