/*
 * Stores a border's sprite sheet and piece names and builds border elements from them. Serialize
 * runs the base part first and then its own block, with the sheet before the names; CreateInstance
 * resolves each name to an index in that sheet and hands the sprites to the new element.
 */
#include "ui/BorderDescription.h"

#include "io/Serializer.h"
#include "io/Stream.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE(BorderDescription, ElementDescription);

    BorderDescription::~BorderDescription() {}

    bool BorderDescription::Serialize(IO::Stream& stream)
    {
        if (!ElementDescription::Serialize(stream))
            return false;
        IO::Serializer serializer(stream, 0);
        if (serializer.GetDirection() == IO::Stream::DirectionRead)
        {
            _sheet = Object::ExternalPtr<SpriteSheet>();
            for (System::String& name : _names)
                name = System::String();
        }
        _sheet.Serialize(serializer);
        // The names carry no piece number in the stream; their position alone assigns them, so
        // changing the order of the pieces would change what existing data means.
        for (System::String& name : _names)
            serializer.SerializeString(name);
        return !serializer.HasFailed();
    }

    Object::External* BorderDescription::Reconstruct()
    {
        this->~BorderDescription();
        return new (this) BorderDescription();
    }

    void BorderDescription::Destruct() { this->~BorderDescription(); }

    Object::External* BorderDescription::Construct() { return new (this) BorderDescription(); }

    Element* BorderDescription::CreateInstance(const Dialog*) const
    {
        BorderElement* element = new BorderElement();
        if (element == nullptr)
            return nullptr;
        ElementDescription::CreateInstance(element);
        for (int32_t piece = 0; piece < BorderElement::PieceCount; ++piece)
        {
            // The sheet is tested before it is dereferenced; without a sheet or a name the index
            // is -1, and the piece is still set.
            const int32_t index =
                _sheet.IsValid() && !_names[piece].IsEmpty() ? _sheet->GetSpriteIndexFromName(_names[piece]) : -1;
            element->SetSprite(piece, Sprite(_sheet, index));
        }
        return element;
    }
}
