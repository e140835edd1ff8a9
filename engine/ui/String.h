#pragma once

#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "system/String.h"
#include "ui/StringTable.h"

#include <cstdint>

namespace UI
{
    // A text of a string table, held by value: the table (not owned) and the entry's index, -1 for none. Valid
    // when it has a table and an index of 0 or more; its text is empty when either is missing or the index is
    // past the table's entries.
    class QUENDLE_API String
    {
    public:
        String() : _index(-1) {}
        String(Object::ExternalPtr<StringTable> table, int32_t index) : _table(table), _index(index) {}
        // The table's first entry of that name; index -1 when the table is absent or has no such entry.
        String(Object::ExternalPtr<StringTable> table, const System::String& name);

        operator System::String() const;

        int32_t Index() const { return _index; }
        bool IsValid() const { return _table.IsValid() && _index >= 0; }
        Object::ExternalPtr<StringTable> GetStringTable() const { return _table; }

    private:
        Object::ExternalPtr<StringTable> _table;
        int32_t _index;
    };
}
