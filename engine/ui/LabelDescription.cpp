/*
 * Loads and saves what a label adds to a text description, and makes the LabelElement from both.
 * In Serialize and in CreateInstance the text part runs first and the label's part follows. The
 * icon's name is resolved to a sheet index when the element is made, so the element does not look
 * it up by name again.
 */
#include "ui/LabelDescription.h"

#include "io/Serializer.h"
#include "io/Stream.h"
#include "ui/LabelElement.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE(LabelDescription, TextDescription);

    LabelDescription::LabelDescription()
        : _textAlignment(AlignMiddleLeft), _iconPlacement(LabelElement::IconLeft), _minTextWidth(0),
          _gap(LabelElement::InitialGap), _iconWidth(LabelElement::SpriteIconSize),
          _iconHeight(LabelElement::SpriteIconSize)
    {
    }

    LabelDescription::~LabelDescription() {}

    bool LabelDescription::Serialize(IO::Stream& stream)
    {
        // The text blocks come first in the stream; if they fail, the label's block is not
        // attempted.
        if (!TextDescription::Serialize(stream))
            return false;
        IO::Serializer serializer(stream, 0);
        if (serializer.GetDirection() == IO::Stream::DirectionRead)
        {
            // Cleared so that a read which breaks off cannot leave the previous icon behind.
            _iconSheet = Object::ExternalPtr<SpriteSheet>();
            _iconName = System::String();
        }
        // The icon comes before the numbers here, unlike the member order in the class; the stored
        // layout follows these calls.
        _iconSheet.Serialize(serializer);
        serializer.SerializeString(_iconName);
        serializer.Serialize(_textAlignment);
        serializer.Serialize(_iconPlacement);
        serializer.Serialize(_minTextWidth);
        serializer.Serialize(_gap);
        serializer.Serialize(_iconWidth);
        serializer.Serialize(_iconHeight);
        return !serializer.HasFailed();
    }

    Object::External* LabelDescription::Reconstruct()
    {
        // Runs first so that the icon sheet and the strings are released before their memory is
        // built over.
        this->~LabelDescription();
        return new (this) LabelDescription();
    }

    void LabelDescription::Destruct() { this->~LabelDescription(); }

    Object::External* LabelDescription::Construct() { return new (this) LabelDescription(); }

    Element* LabelDescription::CreateInstance(const Dialog* dialog) const
    {
        LabelElement* element = new LabelElement();
        if (element == nullptr)
            return nullptr;
        TextDescription::CreateInstance(element, dialog);
        const int32_t index = _iconSheet.IsValid() ? _iconSheet->GetSpriteIndexFromName(_iconName) : -1;
        // Without a sheet the element gets a default Sprite, not one made from an empty reference
        // and -1.
        element->SetSprite(_iconSheet.IsValid() ? Sprite(_iconSheet, index) : Sprite());
        element->_textAlignment = _textAlignment;
        element->_iconPlacement = _iconPlacement;
        element->_minTextWidth = _minTextWidth;
        element->_gap = _gap;
        element->_iconWidth = _iconWidth;
        element->_iconHeight = _iconHeight;
        // Copied once from the description's colour, so changing the description later leaves this
        // icon as it is.
        element->_iconColor = GetColor();
        return element;
    }
}
