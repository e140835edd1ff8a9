#pragma once

#include "collection/Array.h"
#include "system/Api.h"
#include "ui/Element.h"

#include <cstdint>

namespace UI
{
    // A grid of rows by columns: every column is as wide as its widest visible cell and every row as high as its
    // highest, with the spacing between non-empty columns and between non-empty rows. The cell in row r and
    // column c is child slot c + r x columns; an empty cell holds null. The game sizes tables and fills their
    // cells at run time (SetSize, SetChild).
    //
    // A cell counts when its slot is not null and it is not hidden; cells that do not count are not measured,
    // placed or drawn. A dimmed table halves the alpha it passes to its cells.
    class TableDescription;

    class QUENDLE_API TableElement : public Element
    {
        REFLECTED_TYPE(TableElement);

    public:
        // The most cells a table holds: larger sizes, from data or from SetSize, are refused.
        static constexpr int32_t MaxCells = 65536;

        // One row, one column, no spacing, no slots.
        TableElement();
        // Copy the fields; the copy starts without children (see Element).
        TableElement(const TableElement& source) = default;
        TableElement& operator=(const TableElement& source) = default;
        ~TableElement() override;

        // Columns side by side and rows one below the other, each as large as its largest counted cell.
        void ComputeSize() override;
        // Its border over the rectangle given; itself by its alignment; every counted cell over its column's width
        // and its row's height, where the cell places itself.
        void ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
        // Its border, then the counted cells row by row, left to right.
        void Draw(SpriteContext& context, unsigned char alpha) const override;

        int32_t GetRowCount() const { return _rows; }
        int32_t GetColumnCount() const { return _columns; }
        int32_t GetSpacing() const { return _spacing; }

        // Deletes every child, also the ones placed by SetChild, and makes rows x columns empty cells; marks the
        // table for re-measuring. A size below one row or one column, or of more than MaxCells cells, changes
        // nothing.
        void SetSize(int32_t rows, int32_t columns);
        // Puts the element into slot index (column + row x columns), owned by the table from then on; the element
        // held before is deleted and the table marked for re-measuring. With the element already in the slot
        // nothing changes. A null element or an index outside the cells does nothing (the caller keeps the
        // element).
        void SetChild(Element* element, int32_t index);
        // The same for the cell at row and column; a row or column outside the table does nothing.
        void SetChild(Element* element, int32_t row, int32_t column);

        // The largest padded height of the row's counted cells (which measures them); 0 without any or outside
        // the table.
        int32_t GetRowHeight(int32_t row);
        // The largest padded width of the column's counted cells; 0 without any or outside the table.
        int32_t GetColumnWidth(int32_t column);

    private:
        friend class TableDescription;

        // The slot of the cell when the table holds it (the game may have emptied the slot list), else null.
        Element* CellAt(int32_t row, int32_t column) const;
        static bool IsCounted(const Element* cell) { return cell != nullptr && cell->IsVisible(); }

        int32_t _rows;
        int32_t _columns;
        int32_t _spacing;
        Collection::Array<int32_t> _rowHeights;     // from the last measuring
        Collection::Array<int32_t> _columnWidths;
    };
}
