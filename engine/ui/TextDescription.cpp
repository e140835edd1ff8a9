/*
 * Stores the font, string table, text name and line settings of a text, and copies them into a
 * TextElement. The text is kept as a name and looked up in the string table when an element is
 * made. The CreateInstance overload that takes an element does the filling, so it can also serve
 * one that already exists.
 */
#include "ui/TextDescription.h"

#include "io/Serializer.h"
#include "io/Stream.h"
#include "ui/TextElement.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE(TextDescription, ElementDescription);

    namespace
    {
        constexpr int32_t TextDescriptionWrapWidth = 200;
    }

    TextDescription::TextDescription()
        : _lineAlignment(TextElement::LineLeft), _shadow(false), _wrap(false), _wrapWidth(TextDescriptionWrapWidth)
    {
    }

    TextDescription::~TextDescription() {}

    bool TextDescription::Serialize(IO::Stream& stream)
    {
        if (!ElementDescription::Serialize(stream))
            return false;
        IO::Serializer serializer(stream, 0);
        if (serializer.GetDirection() == IO::Stream::DirectionRead)
        {
            // Clears the references and the name before reading; the remaining fields keep their
            // values until the calls below replace them.
            _font = Object::ExternalPtr<Font>();
            _table = Object::ExternalPtr<StringTable>();
            _textName = System::String();
        }
        // The order of these calls is the stored layout, so moving one changes the format for
        // reading and writing alike.
        _font.Serialize(serializer);
        if (!serializer.HasFailed())
            _table.Serialize(serializer);
        serializer.SerializeString(_textName);
        serializer.Serialize(_shadow);
        serializer.Serialize(_wrap);
        serializer.Serialize(_wrapWidth);
        serializer.Serialize(_lineAlignment);
        return !serializer.HasFailed();
    }

    Object::External* TextDescription::Reconstruct()
    {
        this->~TextDescription();
        return new (this) TextDescription();
    }

    void TextDescription::Destruct() { this->~TextDescription(); }

    Object::External* TextDescription::Construct() { return new (this) TextDescription(); }

    Element* TextDescription::CreateInstance(const Dialog* dialog) const
    {
        TextElement* element = new TextElement();
        if (element == nullptr)
            return nullptr;
        CreateInstance(element, dialog);
        return element;
    }

    void TextDescription::CreateInstance(TextElement* element, const Dialog*) const
    {
        if (element == nullptr)
            return;
        ElementDescription::CreateInstance(element);
        element->_font = _font;
        // Without a valid table the name is ignored and the element gets a default string, which
        // also avoids using an empty table pointer.
        element->_text = _table.IsValid() ? UI::String(_table, _table->GetIndexFromName(_textName)) : UI::String();
        element->SetNeedsSizeCalc();
        // Runs after the font and text are assigned, so that it works on the new text and not on
        // the element's former one.
        element->CacheText();
        element->_shadow = _shadow;
        element->_wrap = _wrap;
        element->_wrapWidth = _wrapWidth;
        element->_lineAlignment = static_cast<int32_t>(_lineAlignment);
    }
}
