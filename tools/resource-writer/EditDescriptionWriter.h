#pragma once

// Compiled files of the edit field descriptions (text and number fields), in the form ElementDescriptionWriter.h
// writes the others: fields as they stand, references by path.

#include "io/Stream.h"
#include "resource-writer/ElementDescriptionWriter.h"
#include "system/Filename.h"
#include "system/String.h"

#include <cstdint>

namespace ResourceWriter
{
    struct EditFields
    {
        ElementFields element;
        System::Filename font;
        System::String initialText;
        int32_t maxLength = 0;
        bool password = false;
        System::String allowedCharacters;
    };

    struct NumberEditFields
    {
        ElementFields element;
        System::Filename font;
        int32_t initialValue = 0;
        int32_t maxLength = 6;
        int32_t minimum = -32767;
        int32_t maximum = 32767;
        bool allowNegative = true;
    };

    void WriteEditDescriptionData(IO::Stream& stream, const EditFields& edit);
    void WriteNumberEditDescriptionData(IO::Stream& stream, const NumberEditFields& edit);

    bool WriteEditDescription(const System::Filename& file, const EditFields& edit);
    bool WriteNumberEditDescription(const System::Filename& file, const NumberEditFields& edit);
}
