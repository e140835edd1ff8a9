/*
 * Stores the setup of a number field in a stream and turns it into NumberEditElement objects.
 * CreateInstance writes the element's fields directly, replacing the range and text that its
 * constructor gave it.
 */
#include "ui/NumberEditDescription.h"

#include "io/Serializer.h"
#include "io/Stream.h"
#include "ui/NumberEditElement.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE(NumberEditDescription, ElementDescription);

    NumberEditDescription::NumberEditDescription()
        : _initialValue(0), _maxLength(DefaultMaxLength), _minimum(DefaultMinimum), _maximum(DefaultMaximum),
          _allowNegative(true)
    {
    }

    NumberEditDescription::~NumberEditDescription() {}

    bool NumberEditDescription::Serialize(IO::Stream& stream)
    {
        if (!ElementDescription::Serialize(stream))
            return false;
        IO::Serializer serializer(stream, 0);
        if (serializer.GetDirection() == IO::Stream::DirectionRead)
        {
            _font = Object::ExternalPtr<Font>();
            _initialValue = 0;
            _maxLength = DefaultMaxLength;
            _minimum = DefaultMinimum;
            _maximum = DefaultMaximum;
            _allowNegative = true;
        }
        _font.Serialize(serializer);
        serializer.Serialize(_initialValue);
        // The range is stored before the max length, unlike the member order. All three are i32,
        // so swapping the calls would mix up the values of existing data without any read failing.
        serializer.Serialize(_minimum);
        serializer.Serialize(_maximum);
        serializer.Serialize(_maxLength);
        serializer.Serialize(_allowNegative);
        return !serializer.HasFailed();
    }

    Object::External* NumberEditDescription::Reconstruct()
    {
        this->~NumberEditDescription();
        return new (this) NumberEditDescription();
    }

    void NumberEditDescription::Destruct() { this->~NumberEditDescription(); }

    Element* NumberEditDescription::CreateInstance(const Dialog*) const
    {
        NumberEditElement* element = new NumberEditElement();
        if (element == nullptr)
            return nullptr;
        ElementDescription::CreateInstance(element);
        element->_font = _font;
        // Set directly rather than through SetValue, which would clamp to the element's
        // constructed range. An initial value of 40000 under the default maximum thus shows as
        // 40000 until FinalizeText makes it 32767.
        element->_text = NumberEditElement::FormatValue(_initialValue);
        element->_maxLength = _maxLength;
        element->_allowedCharacters = System::String(_allowNegative ? SignedDigits : Digits);
        element->_minimum = _minimum;
        element->_maximum = _maximum;
        return element;
    }
}
