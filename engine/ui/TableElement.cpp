/*
 * Lays out a grid whose cells are child slots stored row by row. SetSize creates the slots and
 * SetChild fills them, and both mark the table for measuring. ComputeSize then records column
 * widths and row heights, which ComputeLayout adds up into cell rectangles. IsCounted gates
 * measuring, placing and drawing alike, so a hidden cell keeps its slot but adds nothing to the
 * size.
 */
#include "ui/TableElement.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE(TableElement, Element);

    TableElement::TableElement() : _rows(1), _columns(1), _spacing(0)
    {
        // These arrays must be as long as the row and column counts, since measuring and layout
        // index them without a check. No child slot exists yet, which CellAt answers with null.
        _rowHeights.SetCount(1, 0);
        _columnWidths.SetCount(1, 0);
    }

    TableElement::~TableElement() {}

    void TableElement::SetSize(int32_t rows, int32_t columns)
    {
        if (rows < 1 || columns < 1 || static_cast<int64_t>(rows) * columns > MaxCells)
            return;
        _rows = rows;
        _columns = columns;
        _rowHeights.SetCount(rows, 0);
        _columnWidths.SetCount(columns, 0);
        // The old children go before the new slots are added, so that slot numbers start at 0 and
        // match the new column count.
        RemoveChildren();
        for (int32_t slot = 0; slot < rows * columns; ++slot)
            _children.Add(nullptr);
        SetNeedsSizeCalc();
    }

    void TableElement::SetChild(Element* element, int32_t index)
    {
        if (element == nullptr || index < 0 || index >= _children.GetCount() || index >= _rows * _columns)
            return;
        // The parent is set before the comparison, so putting an element back into its own slot
        // still renews its parent link.
        element->SetParent(this);
        // Has to come before the delete, which would otherwise destroy the very element being
        // stored.
        if (_children[index] == element)
            return;
        delete _children[index];
        SetNeedsSizeCalc();
        _children[index] = element;
    }

    void TableElement::SetChild(Element* element, int32_t row, int32_t column)
    {
        if (row < 0 || row >= _rows || column < 0 || column >= _columns)
            return;
        // Row 1, column 2 of a table with 3 columns is slot 2 + 1 x 3 = 5. The checks above are
        // needed because column 3 of row 0 would land on slot 3, the start of row 1.
        SetChild(element, column + row * _columns);
    }

    Element* TableElement::CellAt(int32_t row, int32_t column) const
    {
        const int32_t slot = column + row * _columns;
        // Tests just the upper end, so callers must pass a row and column that are not negative.
        return slot < _children.GetCount() ? _children[slot] : nullptr;
    }

    int32_t TableElement::GetRowHeight(int32_t row)
    {
        if (row < 0 || row >= _rows)
            return 0;
        int32_t largest = 0;
        for (int32_t column = 0; column < _columns; ++column)
        {
            Element* cell = CellAt(row, column);
            if (!IsCounted(cell))
                continue;
            int32_t w = 0, h = 0;
            cell->GetPaddedSize(w, h);
            if (h > largest)
                largest = h;
        }
        return largest;
    }

    int32_t TableElement::GetColumnWidth(int32_t column)
    {
        if (column < 0 || column >= _columns)
            return 0;
        int32_t largest = 0;
        for (int32_t row = 0; row < _rows; ++row)
        {
            Element* cell = CellAt(row, column);
            if (!IsCounted(cell))
                continue;
            int32_t w = 0, h = 0;
            cell->GetPaddedSize(w, h);
            if (w > largest)
                largest = w;
        }
        return largest;
    }

    void TableElement::ComputeSize()
    {
        if (!NeedsSizeCalc())
            return;
        // The spacing goes only between non-empty columns (rows): before one that follows another non-empty one.
        _layoutWidth = 0;
        bool widthBefore = false;
        for (int32_t column = 0; column < _columns; ++column)
        {
            const int32_t width = GetColumnWidth(column);
            _columnWidths[column] = width;
            _layoutWidth += width;
            // Widths 10, 0 and 20 with spacing 5 give 10 + 20 + 5 = 35: the empty column adds
            // neither width nor a gap.
            if (width != 0 && widthBefore)
                _layoutWidth += _spacing;
            widthBefore = widthBefore || width != 0;
        }
        _layoutHeight = 0;
        bool heightBefore = false;
        for (int32_t row = 0; row < _rows; ++row)
        {
            const int32_t height = GetRowHeight(row);
            _rowHeights[row] = height;
            _layoutHeight += height;
            if (height != 0 && heightBefore)
                _layoutHeight += _spacing;
            heightBefore = heightBefore || height != 0;
        }
        _flags &= ~FlagNeedsSize;
    }

    void TableElement::ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        Element::ComputeLayout(left, top, right, bottom);
        // Must run before the cells are placed, as it refreshes the widths and heights read below;
        // it returns at once when nothing has changed.
        ComputeSize();
        PlaceAligned(left, top, right, bottom);

        int32_t cellTop = _layoutTop;
        for (int32_t row = 0; row < _rows; ++row)
        {
            const int32_t height = _rowHeights[row];
            int32_t cellLeft = _layoutLeft;
            for (int32_t column = 0; column < _columns; ++column)
            {
                const int32_t width = _columnWidths[column];
                Element* cell = CellAt(row, column);
                if (IsCounted(cell))
                    cell->ComputeLayout(cellLeft, cellTop, cellLeft + width, cellTop + height);
                cellLeft += width;
                // Follows the same rule as ComputeSize: widths 10, 0 and 20 with spacing 5 put the
                // columns at 0, 15 and 15, and the last ends at 35, the measured width. Spacing
                // added after the last column moves nothing.
                if (width != 0)
                    cellLeft += _spacing;
            }
            cellTop += height;
            if (height != 0)
                cellTop += _spacing;
        }
    }

    void TableElement::Draw(SpriteContext& context, unsigned char alpha) const
    {
        Element::Draw(context, alpha);
        // The border above has already been drawn with the full alpha; a dimmed table passes 255
        // on to its cells as 127.
        const unsigned char cellAlpha = (_flags & FlagDimmed) != 0 ? static_cast<unsigned char>(alpha >> 1) : alpha;
        for (int32_t row = 0; row < _rows; ++row)
        {
            for (int32_t column = 0; column < _columns; ++column)
            {
                const Element* cell = CellAt(row, column);
                if (IsCounted(cell))
                    cell->Draw(context, cellAlpha);
            }
        }
    }
}
