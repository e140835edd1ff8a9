/*
 * Lays its children over one another in a shared rectangle. Measuring, layout and drawing all pass
 * over null and hidden children by the same test, so a hidden child affects neither the size nor
 * the picture.
 */
#include "ui/GroupElement.h"

#include <algorithm>

namespace UI
{
    REFLECTED_TYPE_DEFINE(GroupElement, Element);

    GroupElement::~GroupElement() {}

    void GroupElement::ComputeSize()
    {
        if (!NeedsSizeCalc())
            return;
        _layoutWidth = 0;
        _layoutHeight = 0;
        // Width and height may come from different children: 40 x 10 and 20 x 30 measure 40 x 30.
        for (int32_t i = 0; i < _children.GetCount(); ++i)
        {
            Element* child = _children[i];
            if (!Counts(child))
                continue;
            int32_t w = 0, h = 0;
            child->GetPaddedSize(w, h);
            _layoutWidth = std::max(_layoutWidth, w);
            _layoutHeight = std::max(_layoutHeight, h);
        }
        _flags &= ~FlagNeedsSize;
    }

    void GroupElement::ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        Element::ComputeLayout(left, top, right, bottom);
        // The lines below need the measured size; this returns at once when it is already known.
        ComputeSize();
        // With left 0, right 100 and a measured width of 120 the start moves to -20, then the
        // padding is added. The right edge stays put.
        _layoutLeft = std::min(left, right - _layoutWidth) + _paddingLeft;
        _layoutTop = std::min(top, bottom - _layoutHeight) + _paddingTop;
        _layoutRight = right - _paddingRight;
        _layoutBottom = bottom - _paddingBottom;
        for (int32_t i = 0; i < _children.GetCount(); ++i)
        {
            if (Counts(_children[i]))
                _children[i]->ComputeLayout(_layoutLeft, _layoutTop, _layoutRight, _layoutBottom);
        }
    }

    void GroupElement::Draw(SpriteContext& context, unsigned char alpha) const
    {
        Element::Draw(context, alpha);
        // Nested dimmed groups halve again: 255 becomes 127, then 63.
        const unsigned char childAlpha = ChildAlpha(*this, alpha);
        for (int32_t i = 0; i < _children.GetCount(); ++i)
        {
            if (Counts(_children[i]))
                _children[i]->Draw(context, childAlpha);
        }
    }
}
