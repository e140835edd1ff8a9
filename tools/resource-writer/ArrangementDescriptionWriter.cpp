/*
 * Writes tables, ribbons and relative layouts as compiled files. Each block begins with the shared
 * element block, written by WriteElementDescriptionData, and the class's own fields follow on the
 * same stream. Lists are stored as a count and then their entries, and the order of the calls is
 * the format the reader depends on.
 */
#include "resource-writer/ArrangementDescriptionWriter.h"

#include "io/Serializer.h"
#include "resource-writer/CompiledFile.h"
#include "resource-writer/StoredValues.h"
#include "ui/LayoutDescription.h"
#include "ui/RibbonDescription.h"
#include "ui/TableDescription.h"

namespace ResourceWriter
{
    void WriteTableDescriptionData(IO::Stream& stream, const TableFields& table)
    {
        // The base block is written to the stream before this function makes its own serializer,
        // so the table's fields start right where the base block ends.
        WriteElementDescriptionData(stream, table.element);
        IO::Serializer serializer(stream, 0);
        WriteInt(serializer, table.columns);
        WriteInt(serializer, table.rows);
        WriteInt(serializer, table.spacing);
        // The cell count is stored on its own and need not equal columns x rows: a table may leave
        // places empty, and a negative column or row makes one cell stand for several.
        WriteInt(serializer, table.cells.GetCount());
        for (int32_t i = 0; i < table.cells.GetCount(); ++i)
        {
            WriteInt(serializer, table.cells[i].column);
            WriteInt(serializer, table.cells[i].row);
            WriteReference(serializer, table.cells[i].description);
        }
    }

    void WriteRibbonDescriptionData(IO::Stream& stream, const RibbonFields& ribbon)
    {
        WriteElementDescriptionData(stream, ribbon.element);
        IO::Serializer serializer(stream, 0);
        WriteBool(serializer, ribbon.vertical);
        WriteBool(serializer, ribbon.uniform);
        WriteInt(serializer, ribbon.spacing);
        WriteInt(serializer, ribbon.items.GetCount());
        for (int32_t i = 0; i < ribbon.items.GetCount(); ++i)
            WriteReference(serializer, ribbon.items[i]);
    }

    void WriteLayoutDescriptionData(IO::Stream& stream, const LayoutFields& layout)
    {
        WriteElementDescriptionData(stream, layout.element);
        IO::Serializer serializer(stream, 0);
        WriteInt(serializer, layout.items.GetCount());
        for (int32_t i = 0; i < layout.items.GetCount(); ++i)
        {
            // Each item is a fixed run of nine values without a length, so adding or moving one
            // shifts everything read after it.
            const LayoutItemFields& item = layout.items[i];
            WriteReference(serializer, item.description);
            WriteString(serializer, item.name);
            WriteString(serializer, item.horizontalAnchor);
            WriteString(serializer, item.verticalAnchor);
            WriteUnsigned(serializer, item.horizontalMode);
            WriteUnsigned(serializer, item.verticalMode);
            WriteInt(serializer, item.xOffset);
            WriteInt(serializer, item.yOffset);
            WriteBool(serializer, item.keepSpace);
        }
    }

    // The template argument names the engine class the file is for; the function passed must be
    // the one that writes that class's block.
    bool WriteTableDescription(const System::Filename& file, const TableFields& table)
    {
        return CompiledFile::Write<UI::TableDescription>(file, table, &WriteTableDescriptionData);
    }

    bool WriteRibbonDescription(const System::Filename& file, const RibbonFields& ribbon)
    {
        return CompiledFile::Write<UI::RibbonDescription>(file, ribbon, &WriteRibbonDescriptionData);
    }

    bool WriteLayoutDescription(const System::Filename& file, const LayoutFields& layout)
    {
        return CompiledFile::Write<UI::LayoutDescription>(file, layout, &WriteLayoutDescriptionData);
    }
}
