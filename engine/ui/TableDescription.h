#pragma once

#include "collection/Array.h"
#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "ui/ElementDescription.h"

#include <cstdint>

namespace IO
{
    class Serializer;
    class Stream;
}

namespace UI
{
    // The description of a table: its columns, rows and spacing, and cell entries that say which description
    // makes the element of which cells. A column or row below 0 in an entry is a wildcard. Each cell takes one
    // entry: the first for exactly its column and row; else the first for its whole row (column wildcard); else
    // the first for its whole column (row wildcard); else the last with both wildcards. Every cell an entry covers
    // gets an element of its own; a cell no entry covers stays empty, and entries outside the table are ignored.
    //
    // Stored form (file version 0x204): the element description's block, then one serializer block of version 0:
    //   i32 columns, i32 rows, i32 spacing, i32 entry count, per entry {i32 column, i32 row, description}
    // A size below one row or column, or of more than TableElement::MaxCells cells, is refused.
    class QUENDLE_API TableDescription : public ElementDescription
    {
        REFLECTED_TYPE(TableDescription);

    public:
        static constexpr int32_t FileVersion = 0x200 + ElementDescription::FileVersion;

        struct QUENDLE_API CellEntry
        {
            // The fewest bytes one entry takes in a stored block.
            static constexpr uint32_t StoredSize = 4 + 4 + 1;

            int32_t column = 0;
            int32_t row = 0;
            Object::ExternalPtr<ElementDescription> description;

            void Serialize(IO::Serializer& serializer);
        };

        // One column and one row, no spacing, no entries.
        TableDescription();
        TableDescription(const TableDescription& source) = default;
        TableDescription& operator=(const TableDescription& source) = default;
        ~TableDescription() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // Reading starts from the defaults; false when either block cannot be read whole or the size is refused.
        bool Serialize(IO::Stream& stream) override;
        Object::External* Reconstruct() override;
        void Destruct() override;
        Object::External* Construct();
        // A new TableElement with the base fields, the size and spacing, and each covered cell's element made
        // through the dialog (columns outer, rows inner), owned by the caller. Without a dialog the cells stay
        // empty.
        Element* CreateInstance(const Dialog* dialog) const override;

        int32_t GetColumns() const { return _columns; }
        int32_t GetRows() const { return _rows; }
        int32_t GetSpacing() const { return _spacing; }
        int32_t GetCellCount() const { return _cells.GetCount(); }
        const CellEntry& GetCell(int32_t index) const { return _cells[index]; }

    private:
        int32_t _columns;
        int32_t _rows;
        int32_t _spacing;
        Collection::Array<CellEntry> _cells;
    };
}
