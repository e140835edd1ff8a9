/*
 * Loads, saves and resets the stored settings of a text field and builds live fields from them.
 * Serialize uses the same sequence of calls for reading and writing, so that sequence is the
 * stored layout. CreateInstance copies the settings into a new EditElement, whose later edits
 * leave the description unchanged.
 */
#include "ui/EditDescription.h"

#include "io/Serializer.h"
#include "io/Stream.h"
#include "ui/EditElement.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE(EditDescription, ElementDescription);

    EditDescription::EditDescription() : _maxLength(0), _password(false) {}

    EditDescription::~EditDescription() {}

    bool EditDescription::Serialize(IO::Stream& stream)
    {
        if (!ElementDescription::Serialize(stream))
            return false;
        IO::Serializer serializer(stream, 0);
        if (serializer.GetDirection() == IO::Stream::DirectionRead)
        {
            // Reading clears the old values first, so a read that fails partway leaves no mix with
            // what the object held before.
            _font = Object::ExternalPtr<Font>();
            _initialText = System::String();
            _maxLength = 0;
            _password = false;
            _allowedCharacters = System::String();
        }
        _font.Serialize(serializer);
        serializer.SerializeString(_initialText);
        serializer.Serialize(_maxLength);
        serializer.Serialize(_password);
        serializer.SerializeString(_allowedCharacters);
        return !serializer.HasFailed();
    }

    Object::External* EditDescription::Reconstruct()
    {
        // The old font reference and strings must be released before the constructor builds over
        // the same memory; the object's address stays the same.
        this->~EditDescription();
        return new (this) EditDescription();
    }

    void EditDescription::Destruct() { this->~EditDescription(); }

    Element* EditDescription::CreateInstance(const Dialog*) const
    {
        EditElement* element = new EditElement();
        if (element == nullptr)
            return nullptr;
        ElementDescription::CreateInstance(element);
        element->_font = _font;
        element->_text = _initialText;
        element->_maxLength = _maxLength;
        element->_allowedCharacters = _allowedCharacters;
        element->_password = _password;
        return element;
    }
}
