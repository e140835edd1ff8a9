#pragma once

// Compiled files of the scroll bar, group, clip region and container descriptions, written byte for byte in the
// form the engine reads (ElementDescriptionWriter.h tells the conventions): nothing is checked, an empty path stores
// an absent reference.

#include "collection/Array.h"
#include "io/Stream.h"
#include "resource-writer/ElementDescriptionWriter.h"
#include "system/Filename.h"
#include "system/String.h"
#include "ui/ScrollElement.h"

#include <cstdint>

namespace ResourceWriter
{
    struct ScrollFields
    {
        ElementFields element;
        System::Filename sheet;
        System::String names[UI::ScrollElement::PieceCount];  // in piece order
        bool vertical = true;
        int32_t endInset = 1;
        uint32_t barColor = 0xFFFFFFFF;
        uint32_t reserved = 0xFFFFFFFF;
    };

    struct GroupFields
    {
        ElementFields element;
        Collection::Array<System::Filename> children;
    };

    struct ClipRegionFields
    {
        ElementFields element;
        int32_t width = 100;
        int32_t height = 100;
        System::Filename content;
    };

    struct ContainerFields
    {
        ElementFields element;
        int32_t width = 100;
        int32_t height = 100;
        int32_t spacing = 0;
        System::Filename horizontalBar;
        System::Filename verticalBar;
        System::Filename content;
        bool shrinkWidth = false;
        bool shrinkHeight = false;
    };

    void WriteScrollDescriptionData(IO::Stream& stream, const ScrollFields& scroll);
    void WriteGroupDescriptionData(IO::Stream& stream, const GroupFields& group);
    void WriteClipRegionDescriptionData(IO::Stream& stream, const ClipRegionFields& clip);
    void WriteContainerDescriptionData(IO::Stream& stream, const ContainerFields& container);

    bool WriteScrollDescription(const System::Filename& file, const ScrollFields& scroll);
    bool WriteGroupDescription(const System::Filename& file, const GroupFields& group);
    bool WriteClipRegionDescription(const System::Filename& file, const ClipRegionFields& clip);
    bool WriteContainerDescription(const System::Filename& file, const ContainerFields& container);
}
