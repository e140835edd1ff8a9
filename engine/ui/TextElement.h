#pragma once

#include "collection/Array.h"
#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "system/String.h"
#include "ui/Element.h"
#include "ui/Font.h"
#include "ui/String.h"

#include <cstdint>

namespace UI
{
    class TextDescription;

    // One localized text of a string table drawn in a bitmap font, optionally wrapped to a width and optionally
    // with a drop shadow. The text may hold numbered parameters "@0" to "@9": the element keeps one value per
    // parameter of its current text and caches the text with the values put in (the display text), which is what
    // is measured and drawn. The parameter count follows the text: the highest digit after an "@" plus one, so
    // parameters are set after the text whose placeholders they fill, and a new text keeps the values below its
    // own count.
    //
    // Without a font the element measures 0 x 0 (raised to its minimum size) and draws no text.
    class QUENDLE_API TextElement : public Element
    {
        REFLECTED_TYPE(TextElement);

    public:
        // Where each line of a wrapped text sits within the wrap width.
        enum LineAlignment : int32_t
        {
            LineLeft = 0,
            LineCenter = 1,
            LineRight = 2,
        };

        // No font, table or text, no parameters, no shadow, not wrapped, wrap width 100, lines left-aligned.
        TextElement();
        // Copies every field: the display text is shared, the parameter array copied.
        TextElement(const TextElement& source) = default;
        TextElement& operator=(const TextElement& source) = default;
        ~TextElement() override;

        // The display text's size in the font, each dimension raised to the minimum size; only while needs-size
        // is set.
        void ComputeSize() override;
        // The border over the rectangle; the element measured and placed in it by its alignment.
        void ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
        // The border, then (with a font) the shadow, opaque black one unit right and down and not faded, and the
        // display text in the element's colour with the alpha (halved when dimmed), its first baseline at the top
        // plus the font's height less its baseline.
        void Draw(SpriteContext& context, unsigned char alpha) const override;

        // Stores the text, marks needs-size up the chain and rebuilds the display text.
        void SetText(const UI::String& text);
        UI::String GetText() const { return _text; }
        // Stores the value of a parameter of the current text, marks needs-size up the chain and rebuilds the
        // display text; an index outside the parameter count is ignored.
        void SetParameter(int32_t index, const System::String& value);
        int32_t GetParameterCount() const { return _parameters.GetCount(); }
        System::String GetParameter(int32_t index) const { return _parameters[index]; }
        System::String GetDisplayText() const { return _displayText; }

        Object::ExternalPtr<Font> GetFont() const { return _font; }
        bool HasShadow() const { return _shadow; }
        bool IsWrapped() const { return _wrap; }
        int32_t GetWrapWidth() const { return _wrapWidth; }
        int32_t GetLineAlignment() const { return _lineAlignment; }

    protected:
        // Draws the shadow and the display text with the first line's top-left corner at (x, y).
        void DrawText(SpriteContext& context, int32_t x, int32_t y, uint32_t color) const;

        Object::ExternalPtr<Font> _font;
        Collection::Array<System::String> _parameters;
        UI::String _text;
        bool _shadow;
        bool _wrap;
        int32_t _wrapWidth;
        int32_t _lineAlignment;
        System::String _displayText;

    private:
        friend class TextDescription;

        // Resizes the parameters to the count of the localized text: values below it stay, new ones are empty.
        void SetParameterCount();
        // The localized text with the parameters put in; the text itself when it has none.
        void CacheText();
    };
}
