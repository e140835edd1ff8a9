/*
 * Measures, lays out and draws a bar whose fill follows current / maximum, with an optional text
 * that moves along with the fill. ComputeSize gives the smallest width that holds the pieces,
 * ComputeLayout fixes the rectangle and then the text's place and colour, and Draw paints
 * background, fill and text in that order. ComputeFillWidth serves both layout and drawing and
 * needs the laid-out edges, so it is meaningful only after PlaceAligned has run.
 */
#include "ui/ProgressElement.h"

#include "ui/SpriteContext.h"
#include "ui/TextElement.h"

#include <algorithm>
#include <cmath>

namespace UI
{
    REFLECTED_TYPE_DEFINE(ProgressElement, Element);

    namespace
    {
        constexpr uint32_t ProgressTextOutsideColor = 0xFFFFFFFF;
        constexpr uint32_t ProgressTextInsideColor = 0xFF000000;
        constexpr float ProgressFillLimit = 2147483648.0f;  // 2^31: the first float past int32
    }

    ProgressElement::ProgressElement() : _backgroundColor(0xFFFFFFFF), _maximum(1.0f), _current(0.25f) {}

    ProgressElement::~ProgressElement() {}

    void ProgressElement::ComputeSize()
    {
        if (!NeedsSizeCalc())
            return;
        const int32_t fillWidth = _sprites[PieceFillLeft].Width() + _sprites[PieceFillMiddle].Width() +
                                  _sprites[PieceFillRight].Width();
        const int32_t backgroundWidth = _sprites[PieceBackgroundLeft].Width() +
                                        _sprites[PieceBackgroundMiddle].Width() +
                                        _sprites[PieceBackgroundRight].Width();
        // Only the text's height counts towards the bar; its width is not added, as the text lies
        // over the bar.
        int32_t textWidth = 0, textHeight = 0;
        if (ChildCount() > SlotText && Child(SlotText) != nullptr)
            Child(SlotText)->GetPaddedSize(textWidth, textHeight);
        _layoutWidth = std::max(fillWidth, backgroundWidth);
        // The heights of the middle and right pieces are not considered, so the left ends decide
        // for their row.
        _layoutHeight = std::max(
            {textHeight, _sprites[PieceFillLeft].Height(), _sprites[PieceBackgroundLeft].Height()});
        _flags &= ~FlagNeedsSize;
    }

    int32_t ProgressElement::ComputeFillWidth() const
    {
        const float width = static_cast<float>(_layoutRight - _layoutLeft);
        // With current 0.25, maximum 1 and a width of 200 the fill is 50; if the pieces measure
        // 60, the result is 60.
        const float fill = std::trunc(_current / _maximum * width);
        // A quotient that gives no width (a maximum of 0, NaN, or past the int32 range) leaves the measured width.
        if (!(fill > -ProgressFillLimit && fill < ProgressFillLimit))
            return _layoutWidth;
        // The cast is defined only because the test above let through values inside the int32
        // range; NaN fails both comparisons, which is why that test is written as a negation. The
        // lower bound keeps room for both end pieces.
        return std::max(static_cast<int32_t>(fill), _layoutWidth);
    }

    void ProgressElement::ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        Element::ComputeLayout(left, top, right, bottom);
        // Filling the width, the bar runs to the padded right whatever its alignment column.
        PlaceAligned(left, top, right, bottom, true, false);

        Element* text = ChildCount() > SlotText ? Child(SlotText) : nullptr;
        if (text == nullptr)
            return;
        int32_t textWidth = 0, textHeight = 0;
        text->GetPaddedSize(textWidth, textHeight);
        const int32_t width = _layoutRight - _layoutLeft;
        int32_t textLeft = 0;
        uint32_t color = ProgressTextOutsideColor;
        // At 0 no fill is drawn, so the text starts one left-end width in, where the fill's left
        // piece would have ended, and keeps the outside colour.
        if (_current == 0.0f)
        {
            textLeft = _layoutLeft + _sprites[PieceFillLeft].Width();
        }
        else
        {
            const int32_t fill = ComputeFillWidth();
            const int32_t end = _sprites[PieceFillRight].Width();
            // For a width of 200, an end piece of 4 and a text of 30: a fill of 50 gives 80 < 196,
            // so the text starts at left + 50. A fill of 180 gives 210, so it moves inside and
            // starts at left + 180 - 4 - 30 = left + 146, clear of the fill's right end.
            if (fill + textWidth < width - end)
            {
                textLeft = _layoutLeft + fill;
            }
            else
            {
                textLeft = _layoutLeft + fill - end - textWidth;
                color = ProgressTextInsideColor;
            }
        }
        // Each layout overwrites the child's own colour, so a colour set on the text from
        // elsewhere lasts only until the next one.
        text->SetColor(color);
        text->ComputeLayout(textLeft, _layoutTop, textLeft + textWidth, _layoutBottom);
    }

    void ProgressElement::Draw(SpriteContext& context, unsigned char alpha) const
    {
        Element::Draw(context, alpha);
        const uint32_t background = ComputeColor(_backgroundColor, alpha);
        const uint32_t fillColor = ComputeColor(_color, alpha);
        const int32_t top = _layoutTop;
        const Sprite& backLeft = _sprites[PieceBackgroundLeft];
        const Sprite& backMiddle = _sprites[PieceBackgroundMiddle];
        const Sprite& backRight = _sprites[PieceBackgroundRight];
        context.AddSprite(backLeft, _layoutLeft, top, background);
        // The middle spans the gap between the two ends and keeps its own height: in a bar from 0
        // to 200 with ends of 8 and 6 it runs from 8 to 194.
        context.AddSprite(backMiddle, _layoutLeft + backLeft.Width(), top, _layoutRight - backRight.Width(),
                          top + backMiddle.Height(), background);
        context.AddSprite(backRight, _layoutRight - backRight.Width(), top, background);
        // Painted after the background so that it covers it; the pieces are placed as above, but
        // against the fill's right edge instead of the bar's.
        if (_current > 0.0f)
        {
            const int32_t fillRight = _layoutLeft + ComputeFillWidth();
            const Sprite& fillLeft = _sprites[PieceFillLeft];
            const Sprite& fillMiddle = _sprites[PieceFillMiddle];
            const Sprite& fillEnd = _sprites[PieceFillRight];
            context.AddSprite(fillLeft, _layoutLeft, top, fillColor);
            context.AddSprite(fillMiddle, _layoutLeft + fillLeft.Width(), top, fillRight - fillEnd.Width(),
                              top + fillMiddle.Height(), fillColor);
            context.AddSprite(fillEnd, fillRight - fillEnd.Width(), top, fillColor);
        }
        if (ChildCount() > SlotText && Child(SlotText) != nullptr)
            Child(SlotText)->Draw(context, alpha);
    }

    TextElement* ProgressElement::GetTextChild() const
    {
        // The type check guards the static_cast below: the slot may hold another kind of element,
        // which is still laid out and drawn but takes no text.
        Element* child = ChildCount() > SlotText ? Child(SlotText) : nullptr;
        if (child == nullptr || !child->IsDerivedFrom(TextElement::TypeId()))
            return nullptr;
        return static_cast<TextElement*>(child);
    }

    void ProgressElement::SetProgressText(const UI::String& text)
    {
        if (TextElement* child = GetTextChild())
            child->SetText(text);
    }

    void ProgressElement::SetProgressTextParameter(int32_t index, const System::String& text)
    {
        if (TextElement* child = GetTextChild())
            child->SetParameter(index, text);
    }
}
