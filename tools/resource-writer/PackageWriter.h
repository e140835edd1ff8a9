#pragma once

// The data package "data0.pkg", written from loose files: u32 D, the files' bytes back to back from offset 4, and at
// D the directory: u32 S, then S bytes of a compressed block container over {i32 entry count, per entry {i32 name
// length in bytes, the UTF-16 name relative to the data folder with its 0 unit, u32 offset, u32 size}}.

#include "collection/Array.h"
#include "system/Filename.h"

namespace ResourceWriter
{
    struct PackageFile
    {
        System::Filename name;  // relative to the data folder, "\" separators: how the engine asks for it
        System::Filename path;  // where its bytes are now
    };

    // Writes the package with the files in the order given. False when a file cannot be read, the package would
    // pass 4 GB, or the package cannot be written whole; what was written may then be incomplete.
    bool WritePackage(const System::Filename& file, const Collection::Array<PackageFile>& files);
}
