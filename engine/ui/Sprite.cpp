/*
 * Resolves a sprite's name to its sheet index at construction, giving -1 without a sheet, and
 * passes the sheet reference and index through one serializer in either direction.
 */
#include "ui/Sprite.h"

#include "io/Serializer.h"
#include "io/Stream.h"

namespace UI
{
    Sprite::Sprite(Object::ExternalPtr<SpriteSheet> sheet, const System::String& name)
        : _sheet(sheet), _index(sheet.IsValid() ? sheet->GetSpriteIndexFromName(name) : -1)
    {
    }

    void Sprite::Serialize(IO::Serializer& serializer)
    {
        if (serializer.GetDirection() == IO::Stream::DirectionRead)
            _sheet = Object::ExternalPtr<SpriteSheet>();
        _sheet.Serialize(serializer);
        serializer.Serialize(_index);
    }
}
