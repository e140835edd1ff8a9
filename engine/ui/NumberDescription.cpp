/*
 * Stores the setup of a number display in a stream and builds NumberElement objects from it. Both
 * the whole and the fractional value are stored and handed over whatever the number type is.
 * Serialize uses one sequence of calls for both directions, so the order of those calls is the
 * stored layout.
 */
#include "ui/NumberDescription.h"

#include "io/Serializer.h"
#include "io/Stream.h"
#include "ui/NumberElement.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE(NumberDescription, ElementDescription);

    NumberDescription::NumberDescription()
        : _numberType(NumberInteger), _intValue(0), _floatValue(0.0f), _showSign(false)
    {
    }

    NumberDescription::~NumberDescription() {}

    bool NumberDescription::Serialize(IO::Stream& stream)
    {
        if (!ElementDescription::Serialize(stream))
            return false;
        IO::Serializer serializer(stream, 0);
        if (serializer.GetDirection() == IO::Stream::DirectionRead)
            _font = Object::ExternalPtr<Font>();
        _font.Serialize(serializer);
        // The enum passes through a plain u32 so that it can be serialized by reference. When
        // writing, the cast back restores the value it already had.
        uint32_t numberType = _numberType;
        serializer.Serialize(numberType);
        _numberType = static_cast<NumberType>(numberType);
        serializer.Serialize(_intValue);
        serializer.Serialize(_floatValue);
        serializer.Serialize(_showSign);
        return !serializer.HasFailed();
    }

    Object::External* NumberDescription::Reconstruct()
    {
        this->~NumberDescription();
        return new (this) NumberDescription();
    }

    void NumberDescription::Destruct() { this->~NumberDescription(); }

    Object::External* NumberDescription::Construct() { return new (this) NumberDescription(); }

    Element* NumberDescription::CreateInstance(const Dialog*) const
    {
        NumberElement* element = new NumberElement();
        if (element == nullptr)
            return nullptr;
        ElementDescription::CreateInstance(element);
        element->_font = _font;
        element->_numberType = _numberType;
        element->_intValue = _intValue;
        element->_floatValue = _floatValue;
        element->_showSign = _showSign;
        // Comes last because the text is built from the fields set above.
        element->CacheText();
        return element;
    }
}
