#pragma once

#include "system/Api.h"
#include "system/String.h"
#include "ui/Element.h"
#include "ui/Sprite.h"
#include "ui/String.h"

#include <cstdint>

namespace UI
{
    class ProgressDescription;

    // A horizontal bar filled in proportion to current / maximum over a background, each drawn from a left end,
    // a stretched middle and a right end. An optional text child (child 0, usually a TextElement) follows the end
    // of the fill: just right of it in white while it fits there, else inside the fill's end in black.
    //
    // The bar always takes the whole width granted (less its padding); the fill is at least the measured width.
    class QUENDLE_API ProgressElement : public Element
    {
        REFLECTED_TYPE(ProgressElement);

    public:
        // The sprites, in the order they are stored.
        enum Piece : int32_t
        {
            PieceFillLeft = 0,
            PieceFillMiddle = 1,
            PieceFillRight = 2,
            PieceBackgroundLeft = 3,
            PieceBackgroundMiddle = 4,
            PieceBackgroundRight = 5,
        };
        static constexpr int32_t PieceCount = 6;
        static constexpr int32_t SlotText = 0;

        // No sprites or children, background white, maximum 1, current 0.25.
        ProgressElement();
        ProgressElement(const ProgressElement& source) = default;
        ProgressElement& operator=(const ProgressElement& source) = default;
        ~ProgressElement() override;

        // Width: the wider of the fill's and the background's three pieces; height: the tallest of the text
        // child's padded height and the two left ends; only while needs-size is set.
        void ComputeSize() override;
        // The border, then the bar over the whole granted width (less its padding) and placed vertically by its
        // alignment; the text child after the fill's end, white, or inside it, black, when it does not fit.
        void ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
        // The border; the background in the background colour with the alpha (halved when dimmed); the fill, when
        // current is above 0, and the text child in the element's colour with the alpha halved once more when
        // dimmed.
        void Draw(SpriteContext& context, unsigned char alpha) const override;

        // Stored as given, without clamping or re-layout.
        void SetMaximumValue(float value) { _maximum = value; }
        void SetCurrentValue(float value) { _current = value; }
        void SetBackgroundColor(uint32_t color) { _backgroundColor = color; }
        float GetMaximumValue() const { return _maximum; }
        float GetCurrentValue() const { return _current; }
        uint32_t GetBackgroundColor() const { return _backgroundColor; }
        Sprite GetSprite(int32_t piece) const { return _sprites[piece]; }

        // The text child's text (a TextElement's SetText); nothing without a text child.
        void SetProgressText(const UI::String& text);
        // A parameter of the text child's text (a TextElement's SetParameter); nothing without a text child or for
        // an index outside its parameter count.
        void SetProgressTextParameter(int32_t index, const System::String& text);

        // The fill's width in the rectangle laid out: trunc(current / maximum x width), at least the measured
        // width (also when the quotient cannot be represented, as with a maximum of 0).
        int32_t ComputeFillWidth() const;

    private:
        friend class ProgressDescription;

        // The text child when it is a TextElement; else null.
        class TextElement* GetTextChild() const;

        Sprite _sprites[PieceCount];
        uint32_t _backgroundColor;
        float _maximum;
        float _current;
    };
}
