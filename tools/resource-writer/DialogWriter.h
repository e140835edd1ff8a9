#pragma once

// Compiled files of dialogs, written byte for byte in the form the engine reads, from fields written as they
// stand: nothing is checked. Resource references are given by path (an empty path stores an absent reference).

#include "collection/Array.h"
#include "io/Stream.h"
#include "system/Filename.h"
#include "system/String.h"

#include <cstdint>

namespace ResourceWriter
{
    struct DialogControllerFields
    {
        uint32_t typeId = 0;
        System::Filename description;
        System::Filename configuration;
        System::String groupName;
    };

    struct DialogOverrideFields
    {
        System::Filename description;
        System::String name;
    };

    struct DialogFields
    {
        uint32_t flags = 0;
        System::Filename root;
        System::Filename backgroundSheet;
        System::String backgroundSprite;
        uint32_t backgroundColor = 0xFFFFFFFF;
        Collection::Array<DialogOverrideFields> overrides;
        Collection::Array<System::Filename> templates;
        Collection::Array<DialogControllerFields> controllers;
        Collection::Array<System::Filename> references;
        int32_t drawLevel = 0;
    };

    void WriteDialogData(IO::Stream& stream, const DialogFields& dialog);

    bool WriteDialog(const System::Filename& file, const DialogFields& dialog);
}
