#pragma once

// Name lookups over the records of the interface's resources (sprite-sheet records, string-table entries).

#include "collection/Array.h"
#include "system/String.h"

#include <cstdint>

namespace UI
{
    // The index of the first record whose name has the text's length and the same UTF-16 units (letter case
    // counts); -1 when none does, and for no records.
    template <typename Record>
    int32_t FindFirstNamed(const Collection::Array<Record>& records, const System::String& name)
    {
        for (int32_t i = 0; i < records.GetCount(); ++i)
        {
            if (records[i].name == name)
                return i;
        }
        return -1;
    }
}
