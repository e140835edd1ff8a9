#pragma once

// Compiled files of combo-box descriptions, written byte for byte in the form the engine reads (see
// ElementDescriptionWriter.h): the base block, the button's block, then the combo's own block.

#include "io/Stream.h"
#include "resource-writer/ButtonDescriptionWriter.h"
#include "system/Filename.h"

namespace ResourceWriter
{
    struct ComboFields
    {
        ButtonFields button;
        // The drop-down list's description, one item's description, and the string table of the items.
        System::Filename listDescription;
        System::Filename itemDescription;
        System::Filename table;
    };

    void WriteComboDescriptionData(IO::Stream& stream, const ComboFields& combo);

    bool WriteComboDescription(const System::Filename& file, const ComboFields& combo);
}
