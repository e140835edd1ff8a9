/*
 * Loads and saves an image's sheet, sprite name and draw size, and applies them to an
 * ImageElement. Making an element has two steps: one overload allocates it and the other fills an
 * element that already exists. The name becomes a sheet index only in the filling step, so loading
 * needs no lookup.
 */
#include "ui/ImageDescription.h"

#include "io/Serializer.h"
#include "io/Stream.h"
#include "ui/ImageElement.h"
#include "ui/Sprite.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE(ImageDescription, ElementDescription);

    ImageDescription::ImageDescription() : _width(-1), _height(-1) {}

    ImageDescription::~ImageDescription() {}

    bool ImageDescription::Serialize(IO::Stream& stream)
    {
        if (!ElementDescription::Serialize(stream))
            return false;
        IO::Serializer serializer(stream, 0);
        if (serializer.GetDirection() == IO::Stream::DirectionRead)
        {
            // Dropped first, so a failed read does not keep the earlier sheet or name.
            _sheet = Object::ExternalPtr<SpriteSheet>();
            _spriteName = System::String();
        }
        // This order is the stored layout for both directions; moving a line breaks existing data.
        _sheet.Serialize(serializer);
        serializer.SerializeString(_spriteName);
        serializer.Serialize(_width);
        serializer.Serialize(_height);
        return !serializer.HasFailed();
    }

    Object::External* ImageDescription::Reconstruct()
    {
        this->~ImageDescription();
        return new (this) ImageDescription();
    }

    void ImageDescription::Destruct() { this->~ImageDescription(); }

    Object::External* ImageDescription::Construct() { return new (this) ImageDescription(); }

    int32_t ImageDescription::FindSprite(const System::String& name) const
    {
        // The validity test comes first, so the sheet is never followed when there is none.
        return _sheet.IsValid() && !name.IsEmpty() ? _sheet->GetSpriteIndexFromName(name) : -1;
    }

    void ImageDescription::CreateInstance(ImageElement* element) const
    {
        if (element == nullptr)
            return;
        ElementDescription::CreateInstance(element);
        // Set through the setters, which mark the element for measuring when the sprite or size
        // differs.
        element->SetSprite(Sprite(_sheet, FindSprite(_spriteName)));
        element->SetWidthHeight(_width, _height);
    }

    Element* ImageDescription::CreateInstance(const Dialog*) const
    {
        ImageElement* element = new ImageElement();
        if (element == nullptr)
            return nullptr;
        // The ImageElement pointer selects the filling overload, so this does not call itself.
        CreateInstance(element);
        return element;
    }
}
