#pragma once

#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "system/String.h"
#include "ui/Element.h"
#include "ui/Font.h"
#include "ui/NumberDescription.h"

#include <cstdint>

namespace UI
{
    // One number, whole or fractional, drawn as one run of text in a font, optionally with its sign always shown.
    // The formatted text is kept (the cached text) and rebuilt only when the value or its type changes: whole
    // numbers as "%i" ("%+i" with the sign shown), fractional ones as "%.2f" ("%+.2f"). A new element shows 0.
    //
    // Without a font the element measures 0 wide and high and draws nothing.
    class QUENDLE_API NumberElement : public Element
    {
        REFLECTED_TYPE(NumberElement);

    public:
        // No font, whole 0 shown as "0", sign not shown.
        NumberElement();
        NumberElement(const NumberElement& source) = default;
        NumberElement& operator=(const NumberElement& source) = default;
        ~NumberElement() override;

        // The cached text's width in the font and the font's height; only while needs-size is set.
        void ComputeSize() override;
        // The border over the rectangle; the element measured and placed in it by its alignment.
        void ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
        // The border; then, unless disabled but not system-disabled, the cached text in the element's colour with
        // the alpha (halved when dimmed), its baseline at the top plus the font's height less its baseline.
        void Draw(SpriteContext& context, unsigned char alpha) const override;

        // Shows a whole number: nothing happens when it is already shown as one; otherwise the fractional value
        // becomes 0, needs-size is marked up the chain and the text rebuilt.
        void SetValue(int32_t value);
        // Shows a fractional number: nothing happens when it is already shown as one (a NaN always changes);
        // otherwise the whole value becomes 0, needs-size is marked up the chain and the text rebuilt.
        void SetValue(float value);

        int32_t GetIntValue() const { return _intValue; }
        float GetFloatValue() const { return _floatValue; }
        NumberDescription::NumberType GetNumberType() const { return _numberType; }
        bool IsSignShown() const { return _showSign; }
        Object::ExternalPtr<Font> GetFont() const { return _font; }
        System::String GetCachedText() const { return _cachedText; }

    private:
        friend class NumberDescription;

        // Formats the current value into the cached text.
        void CacheText();

        Object::ExternalPtr<Font> _font;
        NumberDescription::NumberType _numberType;
        System::String _cachedText;
        int32_t _intValue;
        float _floatValue;
        bool _showSign;
    };
}
