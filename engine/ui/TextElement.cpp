/*
 * Measures and draws one text from a cached string. SetText and SetParameter change the inputs,
 * mark the size stale and call CacheText, which puts the parameters into the localized text;
 * ComputeSize and DrawText then read only that cached result. Code that changes the text or a
 * parameter by another way has to do both steps itself.
 */
#include "ui/TextElement.h"

#include "ui/SpriteContext.h"

#include <algorithm>

namespace UI
{
    REFLECTED_TYPE_DEFINE(TextElement, Element);

    namespace
    {
        constexpr int32_t TextInitialWrapWidth = 100;
        constexpr uint32_t TextShadowColor = 0xFF000000;
        constexpr int32_t TextShadowOffset = 1;
    }

    TextElement::TextElement()
        : _shadow(false), _wrap(false), _wrapWidth(TextInitialWrapWidth), _lineAlignment(LineLeft)
    {
        CacheText();
    }

    TextElement::~TextElement() {}

    void TextElement::ComputeSize()
    {
        if (!NeedsSizeCalc())
            return;
        int32_t width = 0;
        int32_t height = 0;
        if (_font.IsValid())
            _font->ComputeStringWidthHeight(_displayText, _wrap, _wrapWidth, width, height);
        _layoutWidth = std::max(width, _minWidth);
        _layoutHeight = std::max(height, _minHeight);
        // Cleared once both dimensions are stored; until SetNeedsSizeCalc marks the element again,
        // further calls return early.
        _flags &= ~FlagNeedsSize;
    }

    void TextElement::ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        Element::ComputeLayout(left, top, right, bottom);
        PlaceAligned(left, top, right, bottom);
    }

    void TextElement::Draw(SpriteContext& context, unsigned char alpha) const
    {
        Element::Draw(context, alpha);
        const uint32_t color = ComputeColor(_color, alpha);
        DrawText(context, _layoutLeft, _layoutTop, color);
    }

    void TextElement::DrawText(SpriteContext& context, int32_t x, int32_t y, uint32_t color) const
    {
        if (!_font.IsValid())
            return;
        // AddFont is given a baseline, not a top edge: y 100 with a font height of 20 and a base
        // line of 5 gives 115.
        const int32_t baseline = y + _font->GetHeight() - _font->GetBaseLine();
        // The shadow goes in first so that the text covers it where they overlap.
        if (_shadow)
        {
            context.AddFont(_font, _displayText, _wrap, _wrapWidth, _lineAlignment, x + TextShadowOffset,
                            baseline + TextShadowOffset, TextShadowColor);
        }
        context.AddFont(_font, _displayText, _wrap, _wrapWidth, _lineAlignment, x, baseline, color);
    }

    void TextElement::SetText(const UI::String& text)
    {
        _text = text;
        SetNeedsSizeCalc();
        CacheText();
    }

    void TextElement::SetParameter(int32_t index, const System::String& value)
    {
        if (index < 0 || index >= _parameters.GetCount())
            return;
        SetNeedsSizeCalc();
        _parameters[index] = value;
        CacheText();
    }

    void TextElement::SetParameterCount()
    {
        const System::String localized = _text;
        const int32_t count = System::String::FormatParamCount(localized);
        if (count != _parameters.GetCount())
            _parameters.SetCount(count);
    }

    void TextElement::CacheText()
    {
        const System::String localized = _text;
        // Has to run before the formatting, which reads one value per placeholder: "@0 of @1"
        // needs two entries.
        SetParameterCount();
        _displayText = _parameters.GetCount() > 0 ? System::String::FormatParamList(localized, _parameters) : localized;
    }
}
