/*
 * Holds the stored settings of a document text and builds live elements from them. Serialize
 * passes the settings through one stream in a fixed order, with the same calls serving reading and
 * writing. The const CreateInstance overloads then copy them into a DocumentTextElement, and only
 * at that point are the text and sprite names turned into indexes. Making an element leaves the
 * description unchanged, so one description can serve many elements.
 */
#include "ui/DocumentTextDescription.h"

#include "io/Serializer.h"
#include "io/Stream.h"
#include "ui/DocumentTextElement.h"
#include "ui/Sprite.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE(DocumentTextDescription, ElementDescription);

    DocumentTextDescription::DocumentTextDescription()
        : _linkColor(DocumentTextElement::DefaultLinkColor), _hoverColor(DocumentTextElement::DefaultHoverColor),
          _pressedColor(DocumentTextElement::DefaultPressedColor), _indent(DocumentTextElement::DefaultIndent),
          _width(DocumentTextElement::DefaultWidth)
    {
    }

    DocumentTextDescription::~DocumentTextDescription() {}

    bool DocumentTextDescription::Serialize(IO::Stream& stream)
    {
        if (!ElementDescription::Serialize(stream))
            return false;
        IO::Serializer serializer(stream, 0);
        // References, names and lists are emptied before a read, so that loading into a used
        // description keeps none of its earlier entries.
        if (serializer.GetDirection() == IO::Stream::DirectionRead)
        {
            _table = Object::ExternalPtr<StringTable>();
            _textName = System::String();
            _sheet = Object::ExternalPtr<SpriteSheet>();
            _bulletNames.SetCount(0);
            _underlineName = System::String();
            _fonts.SetCount(0);
            _sheets.SetCount(0);
            _colors.SetCount(0);
            _drawings = Object::ExternalPtr<Object::ExternalList>();
        }
        // The order of these calls is the stored form, so moving one makes existing data
        // unreadable. The failure checks stop further references, and arrays of them, from being
        // loaded once the block has gone bad.
        _table.Serialize(serializer);
        serializer.SerializeString(_textName);
        if (!serializer.HasFailed())
            _sheet.Serialize(serializer);
        serializer.SerializeArray(_bulletNames);
        serializer.SerializeString(_underlineName);
        serializer.Serialize(_linkColor);
        serializer.Serialize(_hoverColor);
        serializer.Serialize(_pressedColor);
        serializer.Serialize(_indent);
        serializer.Serialize(_width);
        if (!serializer.HasFailed())
            serializer.SerializeArray(_fonts);
        if (!serializer.HasFailed())
            serializer.SerializeArray(_sheets);
        serializer.SerializeArray(_colors);
        if (!serializer.HasFailed())
            _drawings.Serialize(serializer);
        return !serializer.HasFailed();
    }

    // Resets the object in place: the destructor releases the members and placement new builds
    // defaults at the same address.
    Object::External* DocumentTextDescription::Reconstruct()
    {
        this->~DocumentTextDescription();
        return new (this) DocumentTextDescription();
    }

    void DocumentTextDescription::Destruct() { this->~DocumentTextDescription(); }

    Object::External* DocumentTextDescription::Construct() { return new (this) DocumentTextDescription(); }

    void DocumentTextDescription::CreateInstance(DocumentTextElement* element, const Dialog*) const
    {
        if (element == nullptr)
            return;
        ElementDescription::CreateInstance(element);
        // SetText only stores the text and flags the size, so the fields assigned after it still
        // reach the first layout. The index is -1 without a table or a text name.
        element->SetText(
            UI::String(_table, _table.IsValid() && !_textName.IsEmpty() ? _table->GetIndexFromName(_textName) : -1));
        element->_sheet = _sheet;
        auto spriteOf = [this](const System::String& name) {
            return Sprite(_sheet, _sheet.IsValid() && !name.IsEmpty() ? _sheet->GetSpriteIndexFromName(name) : -1);
        };
        element->_bullets.SetCount(0);
        // An empty name still adds a sprite, with index -1, because the element picks its bullet
        // by font slot and the positions must match.
        for (int32_t i = 0; i < _bulletNames.GetCount(); ++i)
            element->_bullets.Add(spriteOf(_bulletNames[i]));
        element->_underline = spriteOf(_underlineName);
        element->_linkColor = _linkColor;
        element->_hoverColor = _hoverColor;
        element->_pressedColor = _pressedColor;
        element->_indent = _indent;
        element->_width = _width;
        element->_fonts = _fonts;
        element->_sheets = _sheets;
        element->_colors = _colors;
        element->_drawings = _drawings;
    }

    Element* DocumentTextDescription::CreateInstance(const Dialog* dialog) const
    {
        DocumentTextElement* element = new DocumentTextElement();
        if (element == nullptr)
            return nullptr;
        CreateInstance(element, dialog);
        return element;
    }
}
