/*
 * Turns descriptions of sprite sheets, sprite captures, fonts, string tables and character sets
 * into binary blocks, and wraps those blocks into compiled files. Each block function makes one
 * serializer on the caller's stream and writes the fields in a fixed sequence, with a count ahead
 * of every list. The file functions hand CompiledFile::Write a type id, a file version and a
 * lambda that runs the block function. The sequence of calls is the stored layout, and it differs
 * in places from the order in which the structs declare their fields.
 */
#include "resource-writer/InterfaceResourceWriter.h"

#include "io/Serializer.h"
#include "resource-writer/CompiledFile.h"
#include "resource-writer/StoredValues.h"
#include "ui/CharacterSet.h"

#include <functional>

namespace ResourceWriter
{
    void WriteSpriteSheetData(IO::Stream& stream, const SpriteSheetDescription& sheet)
    {
        IO::Serializer serializer(stream, 0);
        // The second text is stored ahead of the first, the reverse of the declaration. Both are
        // strings, so swapping the lines would still compile and yet change the file.
        WriteString(serializer, sheet.secondText);
        WriteString(serializer, sheet.firstText);
        WriteInt(serializer, sheet.textureWidth);
        WriteInt(serializer, sheet.textureHeight);
        WriteBool(serializer, sheet.flag);
        WriteInt(serializer, sheet.sprites.GetCount());
        // Every sprite takes eleven values: two strings, five integers and four floats. The
        // texture coordinates are written as given and are not worked out from the pixel rectangle
        // and the texture size.
        for (int32_t i = 0; i < sheet.sprites.GetCount(); ++i)
        {
            const UI::SpriteSheet::SpriteInfo& sprite = sheet.sprites[i];
            WriteString(serializer, sprite.name);
            WriteString(serializer, sprite.source);
            WriteInt(serializer, sprite.x);
            WriteInt(serializer, sprite.y);
            WriteInt(serializer, sprite.width);
            WriteInt(serializer, sprite.height);
            WriteInt(serializer, sprite.extra);
            WriteFloat(serializer, sprite.uLeft);
            WriteFloat(serializer, sprite.vTop);
            WriteFloat(serializer, sprite.uRight);
            WriteFloat(serializer, sprite.vBottom);
        }
        // The material comes after the sprite records, so its position in the block depends on how
        // many sprites there are and how long their strings are.
        WriteReference(serializer, sheet.material);
    }

    void WriteSpriteCaptureData(IO::Stream& stream, const SpriteCaptureDescription& capture)
    {
        IO::Serializer serializer(stream, 0);
        WriteInt(serializer, capture.sheets.GetCount());
        // An empty path still writes an entry, so the stored count stays right and later sheets
        // keep their positions.
        for (int32_t i = 0; i < capture.sheets.GetCount(); ++i)
            WriteReference(serializer, capture.sheets[i]);
        WriteInt(serializer, capture.width);
        WriteInt(serializer, capture.height);
        WriteInt(serializer, capture.records.GetCount());
        for (int32_t i = 0; i < capture.records.GetCount(); ++i)
        {
            const UI::SpriteCapture::CapturedSprite& record = capture.records[i];
            // The slot is written without being compared with the number of sheets above.
            WriteInt(serializer, record.slot);
            WriteString(serializer, record.name);
            WriteInt(serializer, record.left);
            WriteInt(serializer, record.top);
            WriteInt(serializer, record.right);
            WriteInt(serializer, record.bottom);
            WriteFloat(serializer, record.rotation);
            WriteUnsigned(serializer, record.color);
        }
    }

    void WriteFontData(IO::Stream& stream, const FontDescription& font)
    {
        IO::Serializer serializer(stream, 0);
        // The build texts and values are stored in the order text 1, height, text 3, value 1,
        // value 2, text 4, text 2. Keep it when editing, since neighbours of the same type can be
        // swapped without a compile error.
        WriteString(serializer, font.buildText1);
        WriteInt(serializer, font.height);
        WriteString(serializer, font.buildText3);
        WriteInt(serializer, font.buildValue1);
        WriteInt(serializer, font.buildValue2);
        WriteString(serializer, font.buildText4);
        WriteString(serializer, font.buildText2);
        WriteReference(serializer, font.characterSet);
        WriteReference(serializer, font.sheet);
        WriteReference(serializer, font.material);
        WriteInt(serializer, font.glyphs.GetCount());
        for (int32_t i = 0; i < font.glyphs.GetCount(); ++i)
        {
            // The font is const, so Serialize is given a local copy. Its uint16_t type matters as
            // well, because the glyphs do not go through WriteInt as the counts around them do.
            uint16_t glyph = font.glyphs[i];
            serializer.Serialize(glyph);
        }
        WriteInt(serializer, font.kerning.GetCount());
        for (int32_t i = 0; i < font.kerning.GetCount(); ++i)
        {
            const UI::Font::Kerning& kerning = font.kerning[i];
            // A kerning record is four integers in a row, so two pairs store the count 2 and then
            // eight integers.
            WriteInt(serializer, kerning.lead);
            WriteInt(serializer, kerning.trail);
            WriteInt(serializer, kerning.advance);
            WriteInt(serializer, kerning.offset);
        }
        // The baseline closes the block, behind both lists, although the height is stored near the
        // start.
        WriteInt(serializer, font.baseline);
    }

    void WriteStringTableData(IO::Stream& stream, const Collection::Array<UI::StringTable::Entry>& entries)
    {
        IO::Serializer serializer(stream, 0);
        // Entries keep the order of the array. Nothing is sorted or merged, so two entries with
        // the same name are both stored and counted.
        WriteInt(serializer, entries.GetCount());
        for (int32_t i = 0; i < entries.GetCount(); ++i)
        {
            WriteString(serializer, entries[i].name);
            WriteString(serializer, entries[i].text);
        }
    }

    void WriteCharacterSetData(IO::Stream& stream, const System::String& characters)
    {
        IO::Serializer serializer(stream, 0);
        // The whole set is one string, with no separate count written here.
        WriteString(serializer, characters);
    }

    bool WriteSpriteSheet(const System::Filename& file, const SpriteSheetDescription& sheet)
    {
        // The lambda binds the description, leaving a callback that needs only the stream. It
        // captures by reference, so it must run before this function returns.
        return CompiledFile::Write(file, UI::SpriteSheet::TypeId(), UI::SpriteSheet::FileVersion,
                         [&](IO::Stream& stream) { WriteSpriteSheetData(stream, sheet); });
    }

    bool WriteSpriteCapture(const System::Filename& file, const SpriteCaptureDescription& capture)
    {
        return CompiledFile::Write(file, UI::SpriteCapture::TypeId(), UI::SpriteCapture::FileVersion,
                         [&](IO::Stream& stream) { WriteSpriteCaptureData(stream, capture); });
    }

    bool WriteFont(const System::Filename& file, const FontDescription& font)
    {
        // The type id, the version and the block function must all belong to the same class. A
        // change to the layout in WriteFontData has to agree with the FileVersion passed here.
        return CompiledFile::Write(file, UI::Font::TypeId(), UI::Font::FileVersion,
                         [&](IO::Stream& stream) { WriteFontData(stream, font); });
    }

    bool WriteStringTable(const System::Filename& file, const Collection::Array<UI::StringTable::Entry>& entries)
    {
        return CompiledFile::Write(file, UI::StringTable::TypeId(), UI::StringTable::FileVersion,
                         [&](IO::Stream& stream) { WriteStringTableData(stream, entries); });
    }

    bool WriteCharacterSet(const System::Filename& file, const System::String& characters)
    {
        return CompiledFile::Write(file, UI::CharacterSet::TypeId(), UI::CharacterSet::FileVersion,
                         [&](IO::Stream& stream) { WriteCharacterSetData(stream, characters); });
    }
}
