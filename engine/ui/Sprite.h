#pragma once

#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "system/String.h"
#include "ui/SpriteSheet.h"

#include <cstdint>

namespace IO
{
    class Serializer;
}

namespace UI
{
    // A sprite of a sheet, held by value: the sheet (not owned; the resource cache or the game keeps it) and the
    // sprite's index, -1 for none. A sprite is valid when it has a sheet and its index is one of the sheet's
    // records; an invalid sprite has size 0 and is not drawn.
    //
    // Stored form, inside the enclosing serializer block: the sheet as a resource reference, then i32 index.
    class QUENDLE_API Sprite
    {
    public:
        Sprite() : _index(-1) {}
        Sprite(Object::ExternalPtr<SpriteSheet> sheet, int32_t index) : _sheet(sheet), _index(index) {}
        // The sheet's first record of that name; index -1 when the sheet is absent or has no such record.
        Sprite(Object::ExternalPtr<SpriteSheet> sheet, const System::String& name);

        int32_t Index() const { return _index; }
        Object::ExternalPtr<SpriteSheet> GetSpriteSheet() const { return _sheet; }
        bool IsValid() const { return _sheet.IsValid() && _sheet->IsIndexValid(_index); }
        // The pixel size of the sheet's record; 0 for an invalid sprite.
        int32_t Width() const { return _sheet.IsValid() ? _sheet->Width(_index) : 0; }
        int32_t Height() const { return _sheet.IsValid() ? _sheet->Height(_index) : 0; }

        bool operator==(const Sprite& other) const { return _sheet == other._sheet && _index == other._index; }
        bool operator!=(const Sprite& other) const { return !(*this == other); }

        // Reading starts from no sheet, so that a stored absent sheet gives none.
        void Serialize(IO::Serializer& serializer);

    private:
        Object::ExternalPtr<SpriteSheet> _sheet;
        int32_t _index;
    };
}
