/*
 * Arranges children relative to the layout or to each other in one forward pass, which works
 * because an anchor's index is lower than that of the child using it. AddLayoutChild pairs each
 * child slot with a record holding its modes, anchors, size and placements. ComputeSize stores the
 * children's sizes in the records and places them against an empty rectangle to find the extent.
 * ComputeLayout places them again with those stored sizes against the real rectangle, then shifts
 * the whole group. The two passes write separate placements, so neither disturbs the other's
 * results.
 */
#include "ui/LayoutElement.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE(LayoutElement, Element);

    namespace
    {
        // Both axes use the same mode numbers; the vertical ones are read as the horizontal ones.
        constexpr bool LayoutElementSameMode(LayoutDescription::LayoutVertical vertical,
                                             LayoutDescription::LayoutHorizontal horizontal)
        {
            return static_cast<uint32_t>(vertical) == static_cast<uint32_t>(horizontal);
        }
        // GetChildLayoutY casts its mode to the horizontal enum, so renumbering one enum alone
        // would place children by the wrong rule. This stops the build instead.
        static_assert(LayoutElementSameMode(LayoutDescription::VerticalTop, LayoutDescription::HorizontalLeft) &&
                      LayoutElementSameMode(LayoutDescription::VerticalBelow, LayoutDescription::HorizontalRightOf) &&
                      LayoutElementSameMode(LayoutDescription::VerticalAbove, LayoutDescription::HorizontalLeftOf) &&
                      LayoutElementSameMode(LayoutDescription::VerticalBottom, LayoutDescription::HorizontalRight) &&
                      LayoutElementSameMode(LayoutDescription::VerticalCenter, LayoutDescription::HorizontalCenter));

        // Where the arrangement's smallest left and top are looked for from.
        constexpr int32_t LayoutElementFarCorner = 10000;
    }

    LayoutElement::~LayoutElement() {}

    void LayoutElement::AddLayoutChild(Element* child, const ChildRecord& record)
    {
        // The record is added only when the child was, since both arrays are read with the same
        // index and anchors are stored as such indexes.
        if (AddChild(child))
            _records.Add(record);
    }

    bool LayoutElement::TakesSpace(int32_t index) const
    {
        const Element* child = _children[index];
        // A true result also guarantees a non-null child, which ComputeSize relies on when it asks
        // for the padded size.
        return child != nullptr && (child->IsVisible() || _records[index].keepSpace);
    }

    int32_t LayoutElement::GetChildLayoutX(LayoutDescription::LayoutHorizontal mode, int32_t referenceStart,
                                           int32_t referenceEnd, int32_t size, int32_t offset)
    {
        // For a reference from 100 to 200, size 30 and offset 5: left gives 105, right-of 205,
        // left-of 75, right 175 and centre 150 - 15 + 5 = 140. The plain offset gives 5, a
        // coordinate that does not depend on the reference.
        switch (mode)
        {
        case LayoutDescription::HorizontalLeft:
            return referenceStart + offset;
        case LayoutDescription::HorizontalRightOf:
            return referenceEnd + offset;
        case LayoutDescription::HorizontalLeftOf:
            return referenceStart - size + offset;
        case LayoutDescription::HorizontalRight:
            return referenceEnd - size + offset;
        case LayoutDescription::HorizontalCenter:
            return ((referenceStart + referenceEnd) >> 1) - (size >> 1) + offset;
        case LayoutDescription::HorizontalOffset:
        default:
            return offset;
        }
    }

    int32_t LayoutElement::GetChildLayoutY(LayoutDescription::LayoutVertical mode, int32_t referenceStart,
                                           int32_t referenceEnd, int32_t size, int32_t offset)
    {
        return GetChildLayoutX(static_cast<LayoutDescription::LayoutHorizontal>(mode), referenceStart, referenceEnd,
                               size, offset);
    }

    void LayoutElement::GetChildLayout(int32_t index, int32_t placement, int32_t left, int32_t top, int32_t right,
                                       int32_t bottom, bool applyOffsets)
    {
        ChildRecord& record = _records[index];
        const int32_t xOffset = applyOffsets ? record.xOffset : 0;
        const int32_t yOffset = applyOffsets ? record.yOffset : 0;
        int32_t referenceLeft = left, referenceRight = right, referenceTop = top, referenceBottom = bottom;
        // Each axis has its own anchor, so a child can take left and right from one sibling and
        // top and bottom from another. The anchor's rectangle must already have been computed in
        // this pass, or a stale one is used; callers ensure this by going through the indexes
        // upwards.
        if (record.horizontalAnchor >= 0)
        {
            const Rectangle& anchor = _records[record.horizontalAnchor].placements[placement];
            referenceLeft = anchor.left;
            referenceRight = anchor.right;
        }
        if (record.verticalAnchor >= 0)
        {
            const Rectangle& anchor = _records[record.verticalAnchor].placements[placement];
            referenceTop = anchor.top;
            referenceBottom = anchor.bottom;
        }
        Rectangle& placed = record.placements[placement];
        placed.left = GetChildLayoutX(static_cast<LayoutDescription::LayoutHorizontal>(record.horizontalMode),
                                      referenceLeft, referenceRight, record.width, xOffset);
        placed.top = GetChildLayoutY(static_cast<LayoutDescription::LayoutVertical>(record.verticalMode),
                                     referenceTop, referenceBottom, record.height, yOffset);
        placed.right = placed.left + record.width;
        placed.bottom = placed.top + record.height;
    }

    void LayoutElement::ComputeSize()
    {
        if (!NeedsSizeCalc())
            return;
        int32_t smallestLeft = 0, smallestTop = 0, largestRight = 0, largestBottom = 0;
        for (int32_t i = 0; i < _records.GetCount() && i < _children.GetCount(); ++i)
        {
            ChildRecord& record = _records[i];
            const bool takesSpace = TakesSpace(i);
            // Cleared first because the records outlive a measuring: a child hidden since the last
            // one would otherwise keep its old size.
            record.width = 0;
            record.height = 0;
            if (takesSpace)
                _children[i]->GetPaddedSize(record.width, record.height);
            // With the empty rectangle, a right-aligned child 50 wide without an offset lands at
            // -50 to 0, which is why the smallest edges are tracked as well. A child 40 wide at 0
            // and another 20 wide to its right with offset 5 reach 65.
            GetChildLayout(i, PlacementMeasuring, 0, 0, 0, 0, takesSpace);
            const Rectangle& placed = record.placements[PlacementMeasuring];
            smallestLeft = placed.left < smallestLeft ? placed.left : smallestLeft;
            smallestTop = placed.top < smallestTop ? placed.top : smallestTop;
            largestRight = placed.right > largestRight ? placed.right : largestRight;
            largestBottom = placed.bottom > largestBottom ? placed.bottom : largestBottom;
        }
        _layoutWidth = largestRight - smallestLeft;
        _layoutHeight = largestBottom - smallestTop;
        _flags &= ~FlagNeedsSize;
    }

    void LayoutElement::ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        Element::ComputeLayout(left, top, right, bottom);
        // Must come before the lines below, which use the measured size and the widths and heights
        // in the records. It returns at once when nothing needs measuring.
        ComputeSize();
        // The layout fills what it is granted whatever its alignment and fill flags.
        _layoutLeft = (left < right - _layoutWidth ? left : right - _layoutWidth) + _paddingLeft;
        // When the measured size exceeds the space, the start moves back: top 0, bottom 50 and
        // height 80 start at -30, before padding.
        _layoutTop = (top < bottom - _layoutHeight ? top : bottom - _layoutHeight) + _paddingTop;
        _layoutRight = right - _paddingRight;
        _layoutBottom = bottom - _paddingBottom;

        const int32_t count = _records.GetCount() < _children.GetCount() ? _records.GetCount() : _children.GetCount();
        int32_t smallestLeft = LayoutElementFarCorner, smallestTop = LayoutElementFarCorner;
        for (int32_t i = 0; i < count; ++i)
        {
            // Null slots are placed too, because later children may be anchored to them and they
            // count towards the smallest corner.
            GetChildLayout(i, PlacementLayout, _layoutLeft, _layoutTop, _layoutRight, _layoutBottom, TakesSpace(i));
            const Rectangle& placed = _records[i].placements[PlacementLayout];
            if (_children[i] != nullptr)
                _children[i]->ComputeLayout(placed.left, placed.top, placed.right, placed.bottom);
            smallestLeft = placed.left < smallestLeft ? placed.left : smallestLeft;
            smallestTop = placed.top < smallestTop ? placed.top : smallestTop;
        }
        // The shift is known only once every child is placed, hence the second loop. A lone
        // right-aligned child 30 wide without an offset, in a layout from 10 to 110, is placed at
        // 80 and moved by -70 to 10; alignment to the layout therefore shows only in relation to
        // the other children.
        const int32_t dx = _layoutLeft - smallestLeft;
        const int32_t dy = _layoutTop - smallestTop;
        for (int32_t i = 0; i < count; ++i)
        {
            // Moves the children but not the placements in the records, which keep the unshifted
            // coordinates until the next layout pass.
            if (_children[i] != nullptr)
                _children[i]->AdjustUpperLeft(dx, dy);
        }
    }

    void LayoutElement::Draw(SpriteContext& context, unsigned char alpha) const
    {
        Element::Draw(context, alpha);
        // Children are drawn in slot order, the order in which they were added.
        for (int32_t i = 0; i < _children.GetCount(); ++i)
        {
            if (_children[i] != nullptr && _children[i]->IsVisible())
                _children[i]->Draw(context, alpha);
        }
    }
}
