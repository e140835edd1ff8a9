#pragma once

#include "system/Api.h"
#include "collection/Array.h"
#include "collection/Map.h"
#include "object/Base.h"
#include "object/BaseTypeInfo.h"

#include <cstdint>

namespace Object
{
    // The type table: every linked type record keyed by its type id, each linked to its parent and its children.
    // Built once by Startup on the main thread; afterwards only read, from any thread.
    //
    // Lookups of an id that is not in the table fail cleanly: null, false, 0 or no children.
    class QUENDLE_API Factory
    {
    public:
        struct TypeEntry
        {
            uint32_t id;
            BaseTypeInfo* info;
            TypeEntry* parent;                       // null for the root and for a parent that is not registered
            Collection::Array<TypeEntry*> children;  // ascending type id
        };

        // An empty table; the new factory becomes the singleton.
        Factory();
        // Copies are deep: their entries link among themselves. A copy does not become the singleton.
        Factory(const Factory& source);
        Factory& operator=(const Factory& source);
        // Stops being the singleton when it is the one.
        ~Factory();

        static Factory* Get() { return _singleton; }

        // Gives every linked record its type id and builds the table from them. Among records of one name the one
        // linked last is kept. A record whose parent is not registered stays without a parent. Always true.
        bool Startup();
        void Shutdown() {}

        // The type's create callback; null for an unknown id and for types that cannot be made.
        Base* CreateObject(uint32_t id) const;
        // The type's create-in-place callback on the memory; null for an unknown id and for types that cannot be
        // made in place.
        Base* CreateObject(uint32_t id, void* memory) const;

        // The record's unqualified name; null for an unknown id.
        const wchar_t* GetTypeName(uint32_t id) const;
        bool IsTypeValid(uint32_t id) const;
        // True when the ids are equal or base is an ancestor of type.
        bool IsDerivedFrom(uint32_t type, uint32_t base) const;

        int32_t GetChildTypeCount(uint32_t id) const;
        // The id of a direct child (children in ascending id); 0 for an unknown id or an index out of range.
        uint32_t GetChildType(uint32_t id, int32_t index) const;

        // The first type in ascending id whose file extension equals the text ignoring letter case; 0 for none.
        uint32_t GetTypeIdForFileExtension(const wchar_t* extension) const;

        // The type id of a name: CRC-32 of its UTF-16LE units, the text taken as it is (no namespace stripped).
        // 0 for an empty or null text.
        static uint32_t GetTypeIdFromName(const wchar_t* name);

    private:
        const TypeEntry* FindEntry(uint32_t id) const;
        // Points the parent and children links of every entry at this table's own entries, following the other
        // table's links.
        void LinkLike(const Factory& source);

        Collection::Map<uint32_t, TypeEntry> _types;

        static Factory* _singleton;
    };
}
