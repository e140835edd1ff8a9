/*
 * Keeps a whole number as the text of an edit field and converts it on demand. There is no
 * separate numeric copy: GetValue parses the text, and writers clamp before formatting.
 */
#include "ui/NumberEditElement.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE(NumberEditElement, EditElement);

    NumberEditElement::NumberEditElement() : _minimum(ConstructedMinimum), _maximum(ConstructedMaximum) {}

    NumberEditElement::~NumberEditElement() {}

    System::String NumberEditElement::FormatValue(int32_t value) { return System::String::Format(L"%i", value); }

    int32_t NumberEditElement::Clamp(int32_t value) const
    {
        if (value < _minimum)
            return _minimum;
        return value > _maximum ? _maximum : value;
    }

    int32_t NumberEditElement::GetValue() const
    {
        return _text.IsEmpty() ? 0 : System::String::ToInteger(_text.Get());
    }

    void NumberEditElement::SetValue(int32_t value) { SetText(FormatValue(Clamp(value))); }

    void NumberEditElement::SetMinMax(int32_t minimum, int32_t maximum)
    {
        _minimum = minimum;
        _maximum = maximum;
        // Runs after both bounds are stored, so the current value is clamped to the new range.
        SetValue(GetValue());
    }

    // An empty field counts as 0, so with a range of 5 to 10 it ends up as 5.
    void NumberEditElement::FinalizeText() { _text = FormatValue(Clamp(GetValue())); }
}
