/*
 * Stores a table's size, spacing and cell entries, and builds a TableElement from them. Serialize
 * handles the base block first and refuses impossible sizes before it touches the entries.
 * CreateInstance sizes the table, resolves the entries into lookup arrays by cell, row and column,
 * and then has the dialog make one element per covered cell.
 */
#include "ui/TableDescription.h"

#include "io/Serializer.h"
#include "io/Stream.h"
#include "ui/Dialog.h"
#include "ui/TableElement.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE(TableDescription, ElementDescription);

    void TableDescription::CellEntry::Serialize(IO::Serializer& serializer)
    {
        serializer.Serialize(column);
        serializer.Serialize(row);
        if (!serializer.HasFailed())
            description.Serialize(serializer);
    }

    TableDescription::TableDescription() : _columns(1), _rows(1), _spacing(0) {}

    TableDescription::~TableDescription() {}

    bool TableDescription::Serialize(IO::Stream& stream)
    {
        if (!ElementDescription::Serialize(stream))
            return false;
        IO::Serializer serializer(stream, 0);
        if (serializer.GetDirection() == IO::Stream::DirectionRead)
        {
            _columns = 1;
            _rows = 1;
            _spacing = 0;
            _cells.SetCount(0);
        }
        serializer.Serialize(_columns);
        serializer.Serialize(_rows);
        serializer.Serialize(_spacing);
        // The product is taken in 64 bits because 65536 x 65536 does not fit in 32 and could slip
        // under the limit. Failing here also keeps the entries of a refused table from being read.
        if (!serializer.HasFailed() &&
            (_columns < 1 || _rows < 1 || static_cast<int64_t>(_columns) * _rows > TableElement::MaxCells))
            serializer.SetFailed();
        if (!serializer.HasFailed())
            serializer.SerializeArray(_cells);
        return !serializer.HasFailed();
    }

    // Resets the object to its defaults in the same storage; the memory itself is not released. A
    // derived class needs its own override, or a plain TableDescription would be left in its
    // place.
    Object::External* TableDescription::Reconstruct()
    {
        this->~TableDescription();
        return new (this) TableDescription();
    }

    void TableDescription::Destruct() { this->~TableDescription(); }

    Object::External* TableDescription::Construct() { return new (this) TableDescription(); }

    Element* TableDescription::CreateInstance(const Dialog* dialog) const
    {
        TableElement* table = new TableElement();
        if (table == nullptr)
            return nullptr;
        ElementDescription::CreateInstance(table);
        table->_spacing = _spacing;
        table->SetSize(_rows, _columns);
        // SetSize leaves the table at 1 x 1 when it refuses a size, so a mismatch means there are
        // no slots to fill. Past this check _rows * _columns is at most MaxCells and fits in 32
        // bits.
        if (dialog == nullptr || table->GetRowCount() != _rows || table->GetColumnCount() != _columns)
            return table;

        // The entry each cell takes, found in one walk over the entries: the first exact entry of each cell, the
        // first whole-row entry of each row, the first whole-column entry of each column, the last for every cell.
        constexpr int32_t none = -1;
        Collection::Array<int32_t> exact;
        Collection::Array<int32_t> wholeRow;
        Collection::Array<int32_t> wholeColumn;
        exact.SetCount(_rows * _columns, none);
        wholeRow.SetCount(_rows, none);
        wholeColumn.SetCount(_columns, none);
        int32_t everyCell = none;
        // In a 2 x 2 table with entries (column, row) A (-1, -1), B (0, -1), C (-1, 0) and D (0,
        // 0), cell (0, 0) takes D, (1, 0) takes C, (0, 1) takes B and (1, 1) takes A.
        for (int32_t i = 0; i < _cells.GetCount(); ++i)
        {
            const CellEntry& entry = _cells[i];
            // Overwritten without a check, so the last such entry wins; the other kinds test for
            // none and keep the first.
            if (entry.column < 0 && entry.row < 0)
                everyCell = i;
            else if (entry.column < 0)
            {
                if (entry.row < _rows && wholeRow[entry.row] == none)
                    wholeRow[entry.row] = i;
            }
            else if (entry.row < 0)
            {
                if (entry.column < _columns && wholeColumn[entry.column] == none)
                    wholeColumn[entry.column] = i;
            }
            else if (entry.column < _columns && entry.row < _rows)
            {
                int32_t& cell = exact[entry.column + entry.row * _columns];
                if (cell == none)
                    cell = i;
            }
        }

        for (int32_t column = 0; column < _columns; ++column)
        {
            for (int32_t row = 0; row < _rows; ++row)
            {
                int32_t chosen = exact[column + row * _columns];
                if (chosen == none)
                    chosen = wholeRow[row];
                if (chosen == none)
                    chosen = wholeColumn[column];
                if (chosen == none)
                    chosen = everyCell;
                if (chosen == none)
                    continue;
                Element* element = dialog->CreateElement(_cells[chosen].description);
                // A null element leaves the slot empty. SetChild takes the row first, unlike the
                // (column, row) order of the entries.
                if (element != nullptr)
                    table->SetChild(element, row, column);
            }
        }
        return table;
    }
}
