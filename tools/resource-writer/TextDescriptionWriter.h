/*
 * Holds the inputs for text and label files and declares their writers. The structs nest as the
 * stored blocks follow each other: a LabelFields contains a TextFields, which contains an
 * ElementFields.
 */
#pragma once

// Compiled files of text and label descriptions, in the form of ElementDescriptionWriter.h: fields as they stand,
// references by path (empty: absent).

#include "io/Stream.h"
#include "resource-writer/ElementDescriptionWriter.h"
#include "system/Filename.h"
#include "system/String.h"

#include <cstdint>

namespace ResourceWriter
{
    struct TextFields
    {
        ElementFields element;
        System::Filename font;
        System::Filename table;
        System::String textName;
        uint32_t lineAlignment = 0;
        bool shadow = false;
        bool wrap = false;
        int32_t wrapWidth = 200;
    };

    // The members may be reordered without changing the file, since the writer names each one in
    // its own order.
    struct LabelFields
    {
        TextFields text;
        uint32_t textAlignment = 3;
        uint32_t iconPlacement = 1;
        int32_t minTextWidth = 0;
        int32_t gap = 2;
        int32_t iconWidth = -1;
        int32_t iconHeight = -1;
        System::Filename iconSheet;
        System::String iconName;
    };

    // These report no failure. The label one includes the text data, so calling both on a stream
    // would store the text part twice.
    void WriteTextDescriptionData(IO::Stream& stream, const TextFields& text);
    void WriteLabelDescriptionData(IO::Stream& stream, const LabelFields& label);

    bool WriteTextDescription(const System::Filename& file, const TextFields& text);
    bool WriteLabelDescription(const System::Filename& file, const LabelFields& label);
}
