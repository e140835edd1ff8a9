#pragma once

// Compiled files of element descriptions, written byte for byte in the form the engine reads, from fields written
// as they stand: nothing is checked. Resource references are given by path (an empty path stores an absent
// reference) and written in the path form.
//
// WriteElementDescriptionData writes the base block every description stores first; a widget's ...Data function
// writes the base block and then its own.

#include "io/Stream.h"
#include "system/Filename.h"
#include "system/String.h"
#include "ui/BorderElement.h"

#include <cstdint>

namespace ResourceWriter
{
    struct ElementFields
    {
        int32_t paddingLeft = 0;
        int32_t paddingRight = 0;
        int32_t paddingTop = 0;
        int32_t paddingBottom = 0;
        int32_t minWidth = 0;
        int32_t minHeight = 0;
        uint32_t alignment = 3;
        uint32_t flags = 0;
        uint32_t color = 0xFFFFFFFF;
        int32_t cursorIndex = 0;
        System::Filename border;
        System::Filename toolTipDialog;
        System::Filename toolTipTable;
        System::String toolTipName;
    };

    struct BorderFields
    {
        ElementFields element;
        System::Filename sheet;
        System::String names[UI::BorderElement::PieceCount];  // in piece order
    };

    void WriteElementDescriptionData(IO::Stream& stream, const ElementFields& element);
    void WriteBorderDescriptionData(IO::Stream& stream, const BorderFields& border);

    bool WriteBorderDescription(const System::Filename& file, const BorderFields& border);
}
