/*
 * Measures, places and draws child elements as a row or column. ComputeSize turns the children's
 * padded sizes into _cellSizes and the ribbon's own extents; ComputeLayout runs it and then walks
 * the same cells to hand each counted child a rectangle. The cell array runs parallel to the child
 * list of the base class, so code indexing both stays within SlotCount.
 */
#include "ui/RibbonElement.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE(RibbonElement, Element);

    RibbonElement::RibbonElement() : _vertical(false), _uniform(false), _spacing(0) {}

    RibbonElement::~RibbonElement() {}

    void RibbonElement::AddItem(Element* element)
    {
        // A cell is added only when the child list accepted the element, which keeps the two
        // arrays in step.
        if (AddChild(element))
            _cellSizes.Add(0);
    }

    int32_t RibbonElement::SlotCount() const
    {
        // The shorter length wins: with 3 children and 2 cells the result is 2, so neither array
        // is indexed past its end.
        return _children.GetCount() < _cellSizes.GetCount() ? _children.GetCount() : _cellSizes.GetCount();
    }

    int32_t RibbonElement::GetCellSize(int32_t index) const
    {
        return index >= 0 && index < _cellSizes.GetCount() ? _cellSizes[index] : 0;
    }

    void RibbonElement::ComputeSize()
    {
        if (!NeedsSizeCalc())
            return;
        // The cells of slots beyond the children (removed behind the ribbon's back) are empty.
        for (int32_t i = 0; i < _cellSizes.GetCount(); ++i)
            _cellSizes[i] = 0;
        const int32_t slots = SlotCount();
        int32_t largestWidth = 0, largestHeight = 0, sumWidth = 0, sumHeight = 0, nonEmpty = 0;
        for (int32_t i = 0; i < slots; ++i)
        {
            Element* child = _children[i];
            if (!IsCounted(child))
                continue;
            int32_t w = 0, h = 0;
            child->GetPaddedSize(w, h);
            _cellSizes[i] = _vertical ? h : w;
            largestWidth = w > largestWidth ? w : largestWidth;
            largestHeight = h > largestHeight ? h : largestHeight;
            sumWidth += w;
            sumHeight += h;
            // A child with a zero extent in either direction still adds its size to the sums but
            // earns no gap.
            if (w > 0 && h > 0)
                ++nonEmpty;
        }
        if (_uniform)
        {
            for (int32_t i = 0; i < _cellSizes.GetCount(); ++i)
                _cellSizes[i] = _vertical ? largestHeight : largestWidth;
            // Every slot takes the largest cell, empty and hidden ones too.
            sumWidth = largestWidth * slots;
            sumHeight = largestHeight * slots;
        }
        // Widths 10, 30 and 20 with spacing 5 in a horizontal ribbon, all heights above 0, give 60
        // plus two gaps, 70 in all; when uniform the three cells are 30 each and the total is 100.
        const int32_t gaps = nonEmpty > 1 ? _spacing * (nonEmpty - 1) : 0;
        _layoutWidth = _vertical ? largestWidth : sumWidth + gaps;
        _layoutHeight = _vertical ? sumHeight + gaps : largestHeight;
        _flags &= ~FlagNeedsSize;
    }

    void RibbonElement::ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        Element::ComputeLayout(left, top, right, bottom);
        // The loop below reads _cellSizes, so they have to be brought up to date first.
        ComputeSize();
        PlaceAligned(left, top, right, bottom);

        const int32_t slots = SlotCount();
        const bool stretchLast = (_flags & (_vertical ? FlagFillHeight : FlagFillWidth)) != 0;
        int32_t offset = 0;
        for (int32_t i = 0; i < slots; ++i)
        {
            Element* child = _children[i];
            if (!IsCounted(child))
                continue;
            int32_t childWidth = 0, childHeight = 0;
            child->GetPaddedSize(childWidth, childHeight);
            // Only the rectangle handed to the child is stretched. The stored cell size keeps its
            // measured value, so GetCellLayout still reports the unstretched cell.
            const bool last = stretchLast && i == _children.GetCount() - 1;
            if (_vertical)
            {
                const int32_t end = last ? _layoutBottom : _layoutTop + offset + _cellSizes[i];
                child->ComputeLayout(_layoutLeft, _layoutTop + offset, _layoutRight, end);
            }
            else
            {
                const int32_t end = last ? _layoutRight : _layoutLeft + offset + _cellSizes[i];
                child->ComputeLayout(_layoutLeft + offset, _layoutTop, end, _layoutBottom);
            }
            offset += _cellSizes[i];
            if (childWidth > 0 && childHeight > 0)
                offset += _spacing;
        }
    }

    void RibbonElement::Draw(SpriteContext& context, unsigned char alpha) const
    {
        Element::Draw(context, alpha);
        // The shift rounds down, so 255 becomes 127. The ribbon's own border above was given the
        // full alpha.
        const unsigned char childAlpha = (_flags & FlagDimmed) != 0 ? static_cast<unsigned char>(alpha >> 1) : alpha;
        for (int32_t i = 0; i < _children.GetCount(); ++i)
        {
            if (IsCounted(_children[i]))
                _children[i]->Draw(context, childAlpha);
        }
    }

    void RibbonElement::GetCellLayout(int32_t index, int32_t& left, int32_t& top, int32_t& right,
                                      int32_t& bottom) const
    {
        left = _layoutLeft;
        top = _layoutTop;
        right = _layoutRight;
        bottom = _layoutBottom;
        if (index < 0 || index >= _cellSizes.GetCount())
        {
            right = left;
            bottom = top;
            return;
        }
        // With cells 10, 0 and 20 and spacing 5, cell 2 starts at 10 + 5 + 0 + 5 = 20, whereas
        // ComputeLayout places that child at 15 because the empty one adds no spacing.
        int32_t offset = 0;
        for (int32_t i = 0; i < index; ++i)
            offset += _cellSizes[i] + _spacing;
        if (_vertical)
        {
            top = _layoutTop + offset;
            bottom = top + _cellSizes[index];
        }
        else
        {
            left = _layoutLeft + offset;
            right = left + _cellSizes[index];
        }
    }
}
