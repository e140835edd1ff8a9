#pragma once

#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "system/String.h"
#include "ui/BorderElement.h"
#include "ui/ElementDescription.h"
#include "ui/SpriteSheet.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace UI
{
    // The description of a nine-piece border: a sprite sheet and the names of the nine pieces in piece order
    // (BorderElement::Piece). The sprites are looked up by name once, when the element is made; a missing sheet, an
    // empty name or a name the sheet lacks gives an invalid sprite, which is not drawn and counts 0.
    //
    // Stored form (file version 0x104): the element description's block, then one serializer block of version 0:
    //   sprite sheet (resource reference), nine strings, the piece names
    class QUENDLE_API BorderDescription : public ElementDescription
    {
        REFLECTED_TYPE(BorderDescription);

    public:
        static constexpr int32_t FileVersion = 0x100 + ElementDescription::FileVersion;

        BorderDescription() = default;
        BorderDescription(const BorderDescription& source) = default;
        BorderDescription& operator=(const BorderDescription& source) = default;
        ~BorderDescription() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // Reading starts from no sheet and empty names; false when either block cannot be read whole.
        bool Serialize(IO::Stream& stream) override;
        Object::External* Reconstruct() override;
        void Destruct() override;
        // A new BorderElement with the base fields and the nine sprites, owned by the caller.
        Element* CreateInstance(const Dialog* dialog) const override;
        Object::External* Construct();

        Object::ExternalPtr<SpriteSheet> GetSpriteSheet() const { return _sheet; }
        System::String GetSpriteName(int32_t piece) const { return _names[piece]; }

    private:
        Object::ExternalPtr<SpriteSheet> _sheet;
        System::String _names[BorderElement::PieceCount];
    };
}
