/*
 * Keeps a list of named rectangles with their texture coordinates, plus the material instance they
 * are drawn with. Serialize reads or writes the whole sheet with the same sequence of calls, while
 * Set, AddSpriteInfo and SetSpriteInfo fill one in by hand. Lookups go from a name to an index and
 * from an index to the record's values, and a bad index gives zeros or an empty name.
 */
#include "ui/SpriteSheet.h"

#include "io/Serializer.h"
#include "io/Stream.h"
#include "ui/NamedRecords.h"
#include "video/StoredList.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE(SpriteSheet, Object::External);

    namespace
    {
        // The fewest bytes a stored record takes: two empty texts' counts, five integers and four floats.
        constexpr uint32_t SpriteInfoStoredSize = 2 * 4 + 5 * 4 + 4 * 4;
    }

    void SpriteSheet::SpriteInfo::Serialize(IO::Serializer& serializer)
    {
        // The order of these calls is the stored layout, so changing it makes existing files
        // unreadable. A new field must also be counted in SpriteInfoStoredSize, now 8 + 20 + 16 =
        // 44 bytes.
        serializer.Serialize(name);
        serializer.Serialize(source);
        serializer.Serialize(x);
        serializer.Serialize(y);
        serializer.Serialize(width);
        serializer.Serialize(height);
        serializer.Serialize(extra);
        serializer.Serialize(uLeft);
        serializer.Serialize(vTop);
        serializer.Serialize(uRight);
        serializer.Serialize(vBottom);
    }

    SpriteSheet::SpriteSheet() : _textureWidth(0), _textureHeight(0), _flag(false) {}

    SpriteSheet::~SpriteSheet() {}

    bool SpriteSheet::Serialize(IO::Stream& stream)
    {
        IO::Serializer serializer(stream, 0);
        // A stored empty text or absent reference leaves a field as it was: reading starts from defaults.
        if (serializer.GetDirection() == IO::Stream::DirectionRead)
        {
            _secondText = System::String();
            _firstText = System::String();
            _material = Object::ExternalPtr<Graphics::MaterialInstance>();
        }
        // The second text is stored ahead of the first, the reverse of the parameter order in Set.
        serializer.Serialize(_secondText);
        serializer.Serialize(_firstText);
        serializer.Serialize(_textureWidth);
        serializer.Serialize(_textureHeight);
        serializer.Serialize(_flag);
        Video::SerializeList(serializer, _sprites, SpriteInfoStoredSize);
        // Skipped after a failure, which leaves the material empty on a read. Nothing is rolled
        // back, so fields read before the failure keep their new values.
        if (!serializer.HasFailed())
            _material.Serialize(serializer);
        return !serializer.HasFailed();
    }

    Object::External* SpriteSheet::Reconstruct()
    {
        // The sheet is rebuilt at the same address. The destructor has to run first, or the old
        // texts and records would never be released.
        this->~SpriteSheet();
        return new (this) SpriteSheet();
    }

    void SpriteSheet::Destruct() { this->~SpriteSheet(); }

    // Expects storage without a live sheet in it, because no destructor runs here.
    Object::External* SpriteSheet::Construct() { return new (this) SpriteSheet(); }

    int32_t SpriteSheet::GetSpriteIndexFromName(const System::String& name) const
    {
        // A miss can be passed straight on: -1 fails IsIndexValid, so GetUVs, Width and Height
        // answer it with zeros.
        return FindFirstNamed(_sprites, name);
    }

    System::String SpriteSheet::GetSpriteNameFromIndex(int32_t index) const
    {
        return IsIndexValid(index) ? _sprites[index].name : System::String();
    }

    void SpriteSheet::GetUVs(int32_t index, float& uLeft, float& vTop, float& uRight, float& vBottom) const
    {
        if (!IsIndexValid(index))
        {
            // All four outputs are written on this path too, so callers may pass uninitialised
            // variables.
            uLeft = vTop = uRight = vBottom = 0.0f;
            return;
        }
        const SpriteInfo& info = _sprites[index];
        uLeft = info.uLeft;
        vTop = info.vTop;
        uRight = info.uRight;
        vBottom = info.vBottom;
    }

    void SpriteSheet::AddSpriteInfo(const System::String& name, const System::String& source, int32_t x, int32_t y,
                                    int32_t width, int32_t height)
    {
        SpriteInfo info;
        info.name = name;
        info.source = source;
        info.x = x;
        info.y = y;
        info.width = width;
        info.height = height;
        // Names are not checked for duplicates; a repeated name is appended and can then be
        // reached by index only. With 3 records present the new one gets index 3, the index to
        // pass to SetSpriteInfo for its texture coordinates.
        _sprites.Add(info);
    }

    void SpriteSheet::SetSpriteInfo(int32_t index, int32_t width, int32_t height, float uLeft, float vTop,
                                    float uRight, float vBottom)
    {
        if (!IsIndexValid(index))
            return;
        SpriteInfo& info = _sprites[index];
        info.width = width;
        info.height = height;
        info.uLeft = uLeft;
        info.vTop = vTop;
        info.uRight = uRight;
        info.vBottom = vBottom;
    }

    void SpriteSheet::Set(int32_t textureWidth, int32_t textureHeight, const System::String& firstText,
                          const System::String& secondText, bool flag)
    {
        _textureWidth = textureWidth;
        _textureHeight = textureHeight;
        _firstText = firstText;
        _secondText = secondText;
        _flag = flag;
    }
}
