/*
 * Measures, places and draws a rectangular frame from nine sprites held by value and indexed by
 * piece. ComputeSize derives the natural size from the four corners, ComputeLayout stores the
 * padded rectangle, and Draw reads that rectangle, so a layout has to come before drawing. Draw
 * takes piece sizes from the sprites at that moment, so the joints between pieces follow whatever
 * sprites are set.
 */
#include "ui/BorderElement.h"

#include "ui/SpriteContext.h"

#include <algorithm>

namespace UI
{
    REFLECTED_TYPE_DEFINE(BorderElement, Element);

    BorderElement::~BorderElement() {}

    void BorderElement::ComputeSize()
    {
        if (!NeedsSizeCalc())
            return;
        const Sprite* s = _sprites;
        // Edges and centre do not count, because they stretch. Top corners 8 and 8 wide over
        // bottom corners 10 and 10 give a width of 20.
        _layoutWidth = std::max(s[PieceTopLeft].Width() + s[PieceTopRight].Width(),
                                s[PieceBottomLeft].Width() + s[PieceBottomRight].Width());
        _layoutHeight = std::max(s[PieceTopLeft].Height() + s[PieceBottomLeft].Height(),
                                 s[PieceTopRight].Height() + s[PieceBottomRight].Height());
        _flags &= ~FlagNeedsSize;
    }

    void BorderElement::ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        // The base gets the rectangle without the padding taken off.
        Element::ComputeLayout(left, top, right, bottom);
        _layoutLeft = left + _paddingLeft;
        _layoutTop = top + _paddingTop;
        _layoutRight = right - _paddingRight;
        _layoutBottom = bottom - _paddingBottom;
    }

    void BorderElement::Draw(SpriteContext& context, unsigned char alpha) const
    {
        Element::Draw(context, alpha);
        const uint32_t color = ComputeColor(_color, alpha);
        const int32_t l = _layoutLeft;
        const int32_t t = _layoutTop;
        const int32_t r = _layoutRight;
        const int32_t b = _layoutBottom;
        const Sprite* s = _sprites;
        auto w = [s](Piece piece) { return s[piece].Width(); };
        auto h = [s](Piece piece) { return s[piece].Height(); };
        context.AddSprite(s[PieceTopLeft], l, t, color);
        // Corners pass a position alone and edges a full rectangle. With l = 0, r = 100 and
        // corners 8 and 10 wide, this edge spans 8 to 90.
        context.AddSprite(s[PieceTop], l + w(PieceTopLeft), t, r - w(PieceTopRight), t + h(PieceTop), color);
        context.AddSprite(s[PieceTopRight], r - w(PieceTopRight), t, color);
        context.AddSprite(s[PieceLeft], l, t + h(PieceTopLeft), l + w(PieceLeft), b - h(PieceBottomLeft), color);
        // The centre is bounded by the thickness of the edges, not by the corners.
        context.AddSprite(s[PieceCenter], l + w(PieceLeft), t + h(PieceTop), r - w(PieceRight), b - h(PieceBottom),
                          color);
        context.AddSprite(s[PieceRight], r - w(PieceRight), t + h(PieceTopRight), r, b - h(PieceBottomRight), color);
        context.AddSprite(s[PieceBottomLeft], l, b - h(PieceBottomLeft), color);
        context.AddSprite(s[PieceBottom], l + w(PieceBottomLeft), b - h(PieceBottom), r - w(PieceBottomRight), b,
                          color);
        context.AddSprite(s[PieceBottomRight], r - w(PieceBottomRight), b - h(PieceBottomRight), color);
    }
}
