#pragma once

// Compiled files of the arranging element descriptions (tables, ribbons, relative layouts), written byte for byte
// in the form the engine reads, from fields written as they stand: nothing is checked, so fields may also make a
// file the engine refuses. Resource references are given by path (an empty path stores an absent reference).
//
// Each ...Data function writes the element description's base block and then the class's own block.

#include "collection/Array.h"
#include "io/Stream.h"
#include "resource-writer/ElementDescriptionWriter.h"
#include "system/Filename.h"
#include "system/String.h"

#include <cstdint>

namespace ResourceWriter
{
    struct TableCellFields
    {
        int32_t column = 0;  // below 0: every column
        int32_t row = 0;     // below 0: every row
        System::Filename description;
    };

    struct TableFields
    {
        ElementFields element;
        int32_t columns = 1;
        int32_t rows = 1;
        int32_t spacing = 0;
        Collection::Array<TableCellFields> cells;
    };

    struct RibbonFields
    {
        ElementFields element;
        bool vertical = false;
        bool uniform = false;
        int32_t spacing = 0;
        Collection::Array<System::Filename> items;
    };

    struct LayoutItemFields
    {
        System::Filename description;
        System::String name;
        System::String horizontalAnchor;
        System::String verticalAnchor;
        uint32_t horizontalMode = 2;
        uint32_t verticalMode = 1;
        int32_t xOffset = 0;
        int32_t yOffset = 0;
        bool keepSpace = false;
    };

    struct LayoutFields
    {
        ElementFields element;
        Collection::Array<LayoutItemFields> items;
    };

    void WriteTableDescriptionData(IO::Stream& stream, const TableFields& table);
    void WriteRibbonDescriptionData(IO::Stream& stream, const RibbonFields& ribbon);
    void WriteLayoutDescriptionData(IO::Stream& stream, const LayoutFields& layout);

    bool WriteTableDescription(const System::Filename& file, const TableFields& table);
    bool WriteRibbonDescription(const System::Filename& file, const RibbonFields& ribbon);
    bool WriteLayoutDescription(const System::Filename& file, const LayoutFields& layout);
}
