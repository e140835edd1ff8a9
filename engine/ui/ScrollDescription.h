#pragma once

#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "system/String.h"
#include "ui/ElementDescription.h"
#include "ui/ScrollElement.h"
#include "ui/SpriteSheet.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace UI
{
    // The description of a scroll bar: a sprite sheet and the names of its nine pieces in piece order
    // (ScrollElement::Piece), its direction, the end inset kept free at both ends of the track and the bar's colour.
    // The sprites are looked up by name once, when the element is made; a missing sheet, an empty name or a name the
    // sheet lacks gives an invalid sprite, which is not drawn and counts 0.
    //
    // Stored form (file version 0x104): the element description's block, then one serializer block of version 0:
    //   sprite sheet (resource reference), nine strings, the piece names, bool vertical, i32 end inset,
    //   u32 bar colour, u32 reserved (kept, used by nothing)
    class QUENDLE_API ScrollDescription : public ElementDescription
    {
        REFLECTED_TYPE(ScrollDescription);

    public:
        static constexpr int32_t FileVersion = 0x100 + ElementDescription::FileVersion;

        // No sheet, empty names, vertical, end inset 1, white bar, reserved 0xFFFFFFFF.
        ScrollDescription();
        ScrollDescription(const ScrollDescription& source) = default;
        ScrollDescription& operator=(const ScrollDescription& source) = default;
        ~ScrollDescription() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // Reading starts from the defaults; false when either block cannot be read whole.
        bool Serialize(IO::Stream& stream) override;
        Object::External* Reconstruct() override;
        void Destruct() override;
        // A new ScrollElement with the base fields, the nine sprites, direction, end inset and bar colour, owned by
        // the caller.
        Element* CreateInstance(const Dialog* dialog) const override;
        Object::External* Construct();

        Object::ExternalPtr<SpriteSheet> GetSpriteSheet() const { return _sheet; }
        System::String GetSpriteName(int32_t piece) const { return _names[piece]; }
        bool IsVertical() const { return _vertical; }
        int32_t GetEndInset() const { return _endInset; }
        uint32_t GetBarColor() const { return _barColor; }
        uint32_t GetReserved() const { return _reserved; }

    private:
        Object::ExternalPtr<SpriteSheet> _sheet;
        System::String _names[ScrollElement::PieceCount];
        bool _vertical;
        int32_t _endInset;
        uint32_t _barColor;
        uint32_t _reserved;
    };
}
