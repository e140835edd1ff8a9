/*
 * Builds a table of types from the linked list of type records and answers queries about creation,
 * ancestry, names and file extensions from it. Startup fills the table in one pass and links
 * parents and children in a second; the queries find nothing until it has run. The links are raw
 * pointers to entries inside the table itself, so copying a factory has to redirect them.
 */
#include "object/Factory.h"
#include "system/Crc32.h"

#include <cwchar>

namespace Object
{
    Factory* Factory::_singleton = nullptr;

    Factory::Factory()
    {
        _singleton = this;
    }

    Factory::Factory(const Factory& source) : _types(source._types)
    {
        LinkLike(source);
    }

    Factory& Factory::operator=(const Factory& source)
    {
        if (&source != this)
        {
            _types = source._types;
            LinkLike(source);
        }
        return *this;
    }

    Factory::~Factory()
    {
        // A factory made later may have taken over the singleton, and destroying the older one
        // must leave that registration in place.
        if (_singleton == this)
            _singleton = nullptr;
    }

    void Factory::LinkLike(const Factory& source)
    {
        // The copied entries still point into the source's table: look each link up again by id.
        for (auto it = _types.GetFirst(); it.IsValid(); it.Next())
        {
            TypeEntry& entry = it->value;
            // The old link is read through the source's entry, so the source must still be alive
            // and unchanged here. The copy holds the same ids as the source, which is why the
            // lookups are dereferenced without a test.
            if (entry.parent != nullptr)
                entry.parent = &_types.Find(entry.parent->id)->value;
            for (int32_t i = 0; i < entry.children.GetCount(); ++i)
                entry.children[i] = &_types.Find(entry.children[i]->id)->value;
        }
    }

    bool Factory::Startup()
    {
        // Starting from an empty table lets Startup run again without keeping entries or links
        // from the earlier run.
        _types.Clear();
        for (BaseTypeInfo* info = BaseTypeInfo::_firstTypeInfo; info != nullptr; info = info->next)
        {
            info->id = GetTypeIdFromName(info->name);
            // The list runs from the record linked last, so the first record met for an id is the one kept.
            _types.Insert(info->id, TypeEntry{info->id, info, nullptr, Collection::Array<TypeEntry*>()});
        }

        // In ascending id, so that every children array ends up in ascending id.
        for (auto it = _types.GetFirst(); it.IsValid(); it.Next())
        {
            TypeEntry& entry = it->value;
            if (entry.info->parentName == nullptr)
                continue;
            // Parents are looked up only after every record is in the table, so a type may be
            // linked before or after its parent. The name is hashed the same way as for the key.
            auto parent = _types.Find(GetTypeIdFromName(entry.info->parentName));
            if (!parent.IsValid())
                continue;
            // From here on entries hold each other's addresses, so inserting or removing entries
            // later would need the links rebuilt.
            entry.parent = &parent->value;
            parent->value.children.Add(&entry);
        }
        return true;
    }

    const Factory::TypeEntry* Factory::FindEntry(uint32_t id) const
    {
        auto it = _types.Find(id);
        return it.IsValid() ? &it->value : nullptr;
    }

    Base* Factory::CreateObject(uint32_t id) const
    {
        const TypeEntry* entry = FindEntry(id);
        if (entry == nullptr || entry->info->create == nullptr)
            return nullptr;
        return entry->info->create();
    }

    Base* Factory::CreateObject(uint32_t id, void* memory) const
    {
        const TypeEntry* entry = FindEntry(id);
        if (entry == nullptr || entry->info->createInPlace == nullptr)
            return nullptr;
        return entry->info->createInPlace(memory);
    }

    const wchar_t* Factory::GetTypeName(uint32_t id) const
    {
        const TypeEntry* entry = FindEntry(id);
        return entry != nullptr ? entry->info->name : nullptr;
    }

    bool Factory::IsTypeValid(uint32_t id) const
    {
        return FindEntry(id) != nullptr;
    }

    bool Factory::IsDerivedFrom(uint32_t type, uint32_t base) const
    {
        // Equality is tested before the lookup, so an id that is not in the table still counts as
        // derived from itself.
        if (type == base)
            return true;
        const TypeEntry* entry = FindEntry(type);
        if (entry == nullptr)
            return false;
        // Climbs one parent at a time: with C under B under A, asking whether C derives from A
        // visits B, then A, and stops. A missing parent link ends the climb with false.
        for (const TypeEntry* ancestor = entry->parent; ancestor != nullptr; ancestor = ancestor->parent)
        {
            if (ancestor->id == base)
                return true;
        }
        return false;
    }

    int32_t Factory::GetChildTypeCount(uint32_t id) const
    {
        const TypeEntry* entry = FindEntry(id);
        return entry != nullptr ? entry->children.GetCount() : 0;
    }

    uint32_t Factory::GetChildType(uint32_t id, int32_t index) const
    {
        const TypeEntry* entry = FindEntry(id);
        if (entry == nullptr || index < 0 || index >= entry->children.GetCount())
            return 0;
        return entry->children[index]->id;
    }

    uint32_t Factory::GetTypeIdForFileExtension(const wchar_t* extension) const
    {
        if (extension == nullptr)
            return 0;
        for (auto it = _types.GetFirst(); it.IsValid(); it.Next())
        {
            const wchar_t* own = it->value.info->extension;
            // Types without an extension are passed over, and the ascending walk makes the lowest
            // id win when two types share one.
            if (own != nullptr && _wcsicmp(own, extension) == 0)
                return it->key;
        }
        return 0;
    }

    uint32_t Factory::GetTypeIdFromName(const wchar_t* name)
    {
        // An empty text gives the complement of the start value, 0.
        return System::CRC::Compute(name, 0xFFFFFFFFu);
    }
}
