#pragma once

// Compiled files of button and check-box descriptions, written byte for byte in the form the engine reads (see
// ElementDescriptionWriter.h): the base block, the button's block, and for a check box its own block after those.

#include "io/Stream.h"
#include "resource-writer/ElementDescriptionWriter.h"
#include "system/Filename.h"
#include "ui/ButtonElement.h"

#include <cstdint>

namespace ResourceWriter
{
    struct ButtonFields
    {
        ElementFields element;
        // In slot order: the normal, disabled, hover and pressed visuals, then the label.
        System::Filename slots[UI::ButtonElement::SlotCount];
        // Normal, disabled, hover, pressed.
        uint32_t colors[UI::ButtonElement::StateCount] = {};
    };

    struct CheckFields
    {
        ButtonFields button;
        System::Filename checkMark;
    };

    void WriteButtonDescriptionData(IO::Stream& stream, const ButtonFields& button);
    void WriteCheckDescriptionData(IO::Stream& stream, const CheckFields& check);

    bool WriteButtonDescription(const System::Filename& file, const ButtonFields& button);
    bool WriteCheckDescription(const System::Filename& file, const CheckFields& check);
}
