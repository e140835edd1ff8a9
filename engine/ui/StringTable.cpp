/*
 * Stores name and text pairs and finds them by name or by position. The entry list is the table's
 * whole state, so Serialize handles nothing else.
 */
#include "ui/StringTable.h"

#include "io/Serializer.h"
#include "io/Stream.h"
#include "ui/NamedRecords.h"
#include "video/StoredList.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE(StringTable, Object::External);

    namespace
    {
        // The fewest bytes a stored entry takes: two empty texts' counts.
        constexpr uint32_t EntryStoredSize = 2 * 4;
    }

    void StringTable::Entry::Serialize(IO::Serializer& serializer)
    {
        // Name before text is the stored order; EntryStoredSize counts 4 bytes for each of the
        // two.
        serializer.Serialize(name);
        serializer.Serialize(text);
    }

    StringTable::~StringTable() {}

    bool StringTable::Serialize(IO::Stream& stream)
    {
        IO::Serializer serializer(stream, 0);
        Video::SerializeList(serializer, _entries, EntryStoredSize);
        return !serializer.HasFailed();
    }

    Object::External* StringTable::Reconstruct()
    {
        // Destroying first releases the old entries before a new, empty table takes over the same
        // memory.
        this->~StringTable();
        return new (this) StringTable();
    }

    void StringTable::Destruct() { this->~StringTable(); }

    Object::External* StringTable::Construct() { return new (this) StringTable(); }

    int32_t StringTable::GetIndexFromName(const System::String& name) const { return FindFirstNamed(_entries, name); }

    System::String StringTable::GetText(int32_t index) const
    {
        // The -1 of a failed name lookup ends here as well, so an unknown name yields an empty
        // text.
        return index >= 0 && index < _entries.GetCount() ? _entries[index].text : System::String();
    }
}
