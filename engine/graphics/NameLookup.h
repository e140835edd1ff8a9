#pragma once

#include "collection/Array.h"
#include "system/String.h"

#include <cstdint>
#include <cwchar>

namespace Graphics
{
    // The first entry whose name (nameOf(entry), a const System::String&) has exactly the UTF-16 units of name, compared case-sensitively; a null
    // name finds an entry whose name is empty. -1 when none does.
    template <typename Entry, typename NameOf>
    int32_t FindEntryByName(const Collection::Array<Entry>& entries, NameOf nameOf, const wchar_t* name)
    {
        const size_t length = name != nullptr ? std::wcslen(name) : 0;
        for (int32_t i = 0; i < entries.GetCount(); ++i)
        {
            const System::String& candidate = nameOf(entries[i]);
            if (static_cast<size_t>(candidate.GetLength()) != length)
                continue;
            if (length == 0 || std::wmemcmp(candidate.Get(), name, length) == 0)
                return i;
        }
        return -1;
    }
}
