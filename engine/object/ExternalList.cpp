/*
 * Reads and writes the list of resource pointers through a single serializer block, and searches
 * it front to back by path.
 */
#include "object/ExternalList.h"

#include "io/Serializer.h"

#include <cwchar>

namespace Object
{
    REFLECTED_TYPE_DEFINE(ExternalList, Object::External);

    ExternalList::~ExternalList() {}

    bool ExternalList::Serialize(IO::Stream& stream)
    {
        IO::Serializer serializer(stream, 0);
        serializer.Serialize(_resources);
        return true;
    }

    ExternalPtr<External> ExternalList::Find(const System::Filename& name, Object::Type) const
    {
        System::String key = name;
        // A key without an identifier gets one, so "a\b" is searched for as "a\b:resource".
        if (name.GetPathIdentifer().IsEmpty())
            key = name + L":resource";
        int32_t length = key.GetLength();
        for (int32_t i = 0; i < _resources.GetCount(); ++i)
        {
            const External* resource = _resources[i].Get();
            if (resource == nullptr)
                continue;
            System::Filename path = resource->GetPath();
            // Comparing lengths first keeps wmemcmp within both texts and stops a shorter key from
            // matching a path that merely begins with it.
            if (path.GetLength() == length &&
                (length == 0 || std::wmemcmp(path, key, static_cast<size_t>(length)) == 0))
                return _resources[i];
        }
        return ExternalPtr<External>();
    }
}
