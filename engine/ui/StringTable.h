#pragma once

#include "collection/Array.h"
#include "object/External.h"
#include "system/Api.h"
#include "system/String.h"

#include <cstdint>

namespace IO
{
    class Serializer;
    class Stream;
}

namespace UI
{
    // Named texts, in stored order: all text the player sees comes from string tables. Entries are found by name
    // (exactly, letter case counting; the first entry of a name wins) or by index. The texts keep their "@"
    // parameters and "^" markup for whoever shows them.
    //
    // Compiled form (file version 1), one serializer block of version 0:
    //   i32 entry count N, N entries {string name, string text}
    class QUENDLE_API StringTable : public Object::External
    {
        REFLECTED_TYPE(StringTable);

    public:
        static constexpr int32_t FileVersion = 1;

        struct Entry
        {
            System::String name;
            System::String text;

            void Serialize(IO::Serializer& serializer);
        };

        StringTable() = default;
        StringTable(const StringTable& source) = default;
        StringTable& operator=(const StringTable& source) = default;
        ~StringTable() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // Reading replaces the entries; false when the block cannot be read whole.
        bool Serialize(IO::Stream& stream) override;
        Object::External* Reconstruct() override;
        void Destruct() override;
        Object::External* Construct();

        int32_t GetCount() const { return _entries.GetCount(); }
        // The first entry of that name; -1 when none (and for an empty table).
        int32_t GetIndexFromName(const System::String& name) const;
        // The entry's text, sharing its buffer; empty for an index below 0 or at or past the count.
        System::String GetText(int32_t index) const;
        System::String GetText(const System::String& name) const { return GetText(GetIndexFromName(name)); }

    private:
        Collection::Array<Entry> _entries;
    };
}
