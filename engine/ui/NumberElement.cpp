/*
 * Turns a whole or fractional value into text and draws that text in a font. A changed value
 * rebuilds the cached string and asks for a new measurement; ComputeSize takes the width from that
 * string, and Draw renders the same string at the laid-out position. Code that changes the value,
 * its type or the sign setting therefore has to call CacheText as well.
 */
#include "ui/NumberElement.h"

#include "ui/SpriteContext.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE(NumberElement, Element);

    NumberElement::NumberElement()
        : _numberType(NumberDescription::NumberInteger), _intValue(0), _floatValue(0.0f), _showSign(false)
    {
        CacheText();
    }

    NumberElement::~NumberElement() {}

    void NumberElement::ComputeSize()
    {
        if (!NeedsSizeCalc())
            return;
        _layoutWidth = _font.IsValid() ? _font->ComputeCharacterPosition(_cachedText, _cachedText.GetLength()) : 0;
        _layoutHeight = _font.IsValid() ? _font->GetHeight() : 0;
        _flags &= ~FlagNeedsSize;
    }

    void NumberElement::ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        Element::ComputeLayout(left, top, right, bottom);
        PlaceAligned(left, top, right, bottom);
    }

    void NumberElement::Draw(SpriteContext& context, unsigned char alpha) const
    {
        Element::Draw(context, alpha);
        // Only the plain disabled flag on its own hides the number. With the system-disabled flag
        // also set, or set alone, the text is still drawn.
        if ((_flags & (FlagDisabled | FlagSystemDisabled)) == FlagDisabled)
            return;
        const uint32_t color = ComputeColor(_color, alpha);
        if (!_font.IsValid())
            return;
        // With a top of 10, a font height of 20 and a baseline of 4, y is 26.
        const int32_t y = _layoutTop + _font->GetHeight() - _font->GetBaseLine();
        context.AddFont(_font, _cachedText, false, 0, 0, _layoutLeft, y, color);
    }

    void NumberElement::SetValue(int32_t value)
    {
        // The type has to be compared too: after SetValue(2.5f) the whole value is 0, so
        // SetValue(0) would otherwise leave "2.50" showing.
        if (_numberType == NumberDescription::NumberInteger && value == _intValue)
            return;
        _intValue = value;
        _floatValue = 0.0f;
        _numberType = NumberDescription::NumberInteger;
        SetNeedsSizeCalc();
        CacheText();
    }

    void NumberElement::SetValue(float value)
    {
        if (_numberType == NumberDescription::NumberFloat && value == _floatValue)
            return;
        _floatValue = value;
        _intValue = 0;
        _numberType = NumberDescription::NumberFloat;
        SetNeedsSizeCalc();
        CacheText();
    }

    void NumberElement::CacheText()
    {
        // 3.14159 becomes "3.14", or "+3.14" with the sign; a whole 0 with the sign becomes "+0".
        if (_numberType == NumberDescription::NumberFloat)
            _cachedText = System::String::Format(_showSign ? L"%+.2f" : L"%.2f", static_cast<double>(_floatValue));
        else
            _cachedText = System::String::Format(_showSign ? L"%+i" : L"%i", _intValue);
    }
}
