#pragma once

// Compiled files of resource lists, written byte for byte in the form the engine reads: the listed resources are
// given by path (an empty path stores an absent entry) and written in the path form.

#include "collection/Array.h"
#include "io/Stream.h"
#include "system/Filename.h"

namespace ResourceWriter
{
    // The list's block on a binary stream: i32 count, then each entry as a resource pointer.
    void WriteExternalListData(IO::Stream& stream, const Collection::Array<System::Filename>& resources);
    // A whole compiled file; true when every byte was written.
    bool WriteExternalList(const System::Filename& file, const Collection::Array<System::Filename>& resources);
}
