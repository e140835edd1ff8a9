/*
 * Measures and draws a label made of an icon and a text, split along the axis set by the icon
 * placement. ComputeSize adds the two sizes and the gap along that axis and takes the larger one
 * across it, keeping the text's real width in _measuredTextWidth. Draw then divides the finished
 * layout rectangle the same way and aligns the text in what the icon leaves, so it needs a
 * measuring made with the current text and font. Both get the icon's size from GetIconWidth and
 * GetIconHeight, which keeps the measured and drawn icon equal.
 */
#include "ui/LabelElement.h"

#include "ui/ElementDescription.h"
#include "ui/SpriteContext.h"

#include <algorithm>

namespace UI
{
    REFLECTED_TYPE_DEFINE(LabelElement, TextElement);

    namespace
    {
        constexpr uint32_t LabelAlignmentColumns = 3;
        constexpr uint32_t LabelAlignmentColumnCenter = 1;
        constexpr uint32_t LabelAlignmentColumnRight = 2;
        constexpr uint32_t LabelAlignmentRowMiddle = 1;
        constexpr uint32_t LabelAlignmentRowBottom = 2;

        // The start of a box of the size on the axis, pushed back when it passes the end, then centred between
        // that start and the end (the shifts apply to each term).
        int32_t LabelCentredStart(int32_t start, int32_t end, int32_t size)
        {
            // With start 0 and end 10, size 4 gives 0 + 5 - 2 = 3. Size 14 is first pushed back to
            // -4, and centring leaves it there, so an oversized box ends at the end and overhangs
            // the start.
            int32_t at = start + size > end ? end - size : start;
            return at + ((end - at) >> 1) - (size >> 1);
        }
    }

    LabelElement::LabelElement()
        : _textAlignment(ElementDescription::AlignMiddleLeft), _iconPlacement(IconLeft), _minTextWidth(0),
          _gap(InitialGap), _iconWidth(SpriteIconSize), _iconHeight(SpriteIconSize), _iconColor(0xFFFFFFFF), _measuredTextWidth(0)
    {
    }

    LabelElement::~LabelElement() {}

    int32_t LabelElement::GetIconWidth() const
    {
        // Zero falls through to the sprite just as SpriteIconSize does. Width and height are
        // decided separately, so fixing one does not scale the other.
        if (_iconWidth > 0)
            return _iconWidth;
        return _icon.IsValid() ? _icon.Width() : 0;
    }

    int32_t LabelElement::GetIconHeight() const
    {
        if (_iconHeight > 0)
            return _iconHeight;
        return _icon.IsValid() ? _icon.Height() : 0;
    }

    void LabelElement::ComputeSize()
    {
        if (!NeedsSizeCalc())
            return;
        int32_t textWidth = 0;
        int32_t textHeight = 0;
        if (HasDrawnText())
        {
            int32_t measured = 0;
            _font->ComputeStringWidthHeight(_displayText, _wrap, _wrapWidth, measured, textHeight);
            // Kept without the minimum, because Draw aligns by the real width. With icon 16, gap
            // 2, text 30 and minimum 40 the label is 58 wide, and the spare 10 is left for the
            // alignment to share out.
            _measuredTextWidth = measured;
            textWidth = std::max(measured, _minTextWidth);
        }
        const int32_t iconWidth = GetIconWidth();
        const int32_t iconHeight = GetIconHeight();
        if (IsSideBySide())
        {
            _layoutWidth = iconWidth + _gap + textWidth;
            _layoutHeight = std::max(iconHeight, textHeight);
        }
        else
        {
            _layoutWidth = std::max(iconWidth, textWidth);
            _layoutHeight = iconHeight + _gap + textHeight;
        }
        _flags &= ~FlagNeedsSize;
    }

    void LabelElement::Draw(SpriteContext& context, unsigned char alpha) const
    {
        Element::Draw(context, alpha);
        const uint32_t color = ComputeColor(_color, alpha);
        const int32_t l = _layoutLeft;
        const int32_t t = _layoutTop;
        const int32_t r = _layoutRight;
        const int32_t b = _layoutBottom;
        const int32_t iw = GetIconWidth();
        const int32_t ih = GetIconHeight();
        const bool drawsText = HasDrawnText();
        const int32_t tw = drawsText ? _measuredTextWidth : 0;
        const int32_t th = drawsText ? _font->GetHeight() : 0;

        // The text's part of the label and the icon's corner.
        int32_t x0 = l, x1 = r, y0 = t, y1 = b;
        int32_t iconX = 0, iconY = 0;
        switch (_iconPlacement)
        {
        case IconRight:
            x1 = r - _gap - iw;
            iconX = r - iw;
            iconY = LabelCentredStart(t, b, ih);
            break;
        case IconLeft:
            x0 = l + _gap + iw;
            iconX = l;
            iconY = LabelCentredStart(t, b, ih);
            break;
        case IconAbove:
            y0 = t + _gap + ih;
            iconY = t;
            iconX = LabelCentredStart(l, r, iw);
            break;
        default:
            y1 = b - _gap - ih;
            iconY = b - ih;
            iconX = LabelCentredStart(l, r, iw);
            break;
        }
        context.AddSprite(_icon, iconX, iconY, iconX + iw, iconY + ih, _iconColor);
        // Leaves after the icon is added, so a label without text still shows its icon.
        if (!drawsText)
            return;

        // Text too wide for its part ends at x1 and runs back over the icon's side: x0 20, x1 60
        // and width 50 give x 10. The centre and right columns below arrive at the same 10.
        int32_t x = x0 + tw > x1 ? x1 - tw : x0;
        int32_t y = y0 + th > y1 ? y1 - th : y0;
        const bool aligned = _textAlignment <= ElementDescription::AlignBottomRight;
        // The alignment number is row * 3 + column, so 5 means row 1, column 2: middle right.
        // Numbers past AlignBottomRight fall back to the top left.
        const uint32_t column = aligned ? _textAlignment % LabelAlignmentColumns : 0;
        const uint32_t row = aligned ? _textAlignment / LabelAlignmentColumns : 0;
        if (column == LabelAlignmentColumnCenter)
            x = x + ((x1 - x) >> 1) - (tw >> 1);
        else if (column == LabelAlignmentColumnRight)
            x = x1 - tw;
        if (row == LabelAlignmentRowMiddle)
            y = y + ((y1 - y) >> 1) - (th >> 1);
        else if (row == LabelAlignmentRowBottom)
            y = y1 - th;
        DrawText(context, x, y, color);
    }

    void LabelElement::SetColor(uint32_t color)
    {
        // This overwrites an icon colour set earlier, so SetSpriteColor has to come after it to
        // give the icon a different one.
        TextElement::SetColor(color);
        _iconColor = color;
    }

    void LabelElement::SetSprite(const Sprite& sprite)
    {
        if (sprite == _icon)
            return;
        _icon = sprite;
        SetNeedsSizeCalc();
    }
}
