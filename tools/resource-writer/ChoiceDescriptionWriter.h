#pragma once

// Compiled files of the list, radio group, page set and tab set descriptions, written byte for byte in the form the
// engine reads (ElementDescriptionWriter.h tells the conventions): nothing is checked, an empty path stores an
// absent reference.

#include "collection/Array.h"
#include "io/Stream.h"
#include "resource-writer/ContainerDescriptionWriter.h"
#include "resource-writer/ElementDescriptionWriter.h"
#include "system/Filename.h"
#include "system/String.h"
#include "ui/TabElement.h"

#include <cstdint>

namespace ResourceWriter
{
    struct ListFields
    {
        ElementFields element;
        System::Filename background;
        System::Filename content;
        System::Filename highlightSheet;
        System::String highlightName;
        uint32_t hoverColor = 0xFF808080;
        uint32_t selectionColor = 0xFFFFFFFF;
    };

    struct RadioFields
    {
        GroupFields group;
        int32_t initialRadio = -1;
    };

    struct PageFields
    {
        GroupFields group;
        int32_t initialPage = 0;
    };

    struct TabFields
    {
        struct Tab
        {
            System::Filename button;
            System::Filename container;
        };

        ElementFields element;
        System::Filename strip;
        System::Filename body;
        System::Filename frame;
        System::Filename connectorSheet;
        System::String connectorNames[UI::TabElement::ConnectorPieceCount];  // left, middle, right
        int32_t margin = 0;
        Collection::Array<Tab> tabs;
    };

    void WriteListDescriptionData(IO::Stream& stream, const ListFields& list);
    void WriteRadioDescriptionData(IO::Stream& stream, const RadioFields& radio);
    void WritePageDescriptionData(IO::Stream& stream, const PageFields& pages);
    void WriteTabDescriptionData(IO::Stream& stream, const TabFields& tabs);

    bool WriteListDescription(const System::Filename& file, const ListFields& list);
    bool WriteRadioDescription(const System::Filename& file, const RadioFields& radio);
    bool WritePageDescription(const System::Filename& file, const PageFields& pages);
    bool WriteTabDescription(const System::Filename& file, const TabFields& tabs);
}
