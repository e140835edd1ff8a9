/*
 * Resolves an entry name to an index at construction and fetches the text from the table on each
 * conversion.
 */
#include "ui/String.h"

namespace UI
{
    String::String(Object::ExternalPtr<StringTable> table, const System::String& name)
        : _table(table), _index(table.IsValid() ? table->GetIndexFromName(name) : -1)
    {
    }

    String::operator System::String() const { return _table.IsValid() ? _table->GetText(_index) : System::String(); }
}
