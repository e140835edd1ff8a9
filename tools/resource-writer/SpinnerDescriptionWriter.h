#pragma once

// Compiled files of spinner descriptions, written byte for byte in the form the engine reads (see
// ElementDescriptionWriter.h): the base block, then the spinner's block.

#include "io/Stream.h"
#include "resource-writer/ElementDescriptionWriter.h"
#include "system/Filename.h"
#include "ui/SpinnerDescription.h"
#include "ui/SpinnerElement.h"

#include <cstdint>

namespace ResourceWriter
{
    struct SpinnerFields
    {
        ElementFields element;
        // In slot order: the number edit, the increment button, the decrement button.
        System::Filename slots[UI::SpinnerElement::SlotCount];
        int32_t increment = UI::SpinnerDescription::DefaultIncrement;
    };

    void WriteSpinnerDescriptionData(IO::Stream& stream, const SpinnerFields& spinner);

    bool WriteSpinnerDescription(const System::Filename& file, const SpinnerFields& spinner);
}
