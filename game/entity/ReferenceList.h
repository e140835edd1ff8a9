#pragma once

#include "collection/Array.h"
#include "io/Serializer.h"
#include "object/InternalPtr.h"

#include <cstdint>

// A list of persisted-object references of the class T in a block: an i32 count (bounded by the bytes left), then
// each reference; a reference of another class fails the block. With dropNull, null entries are taken out after
// reading.
template <typename T>
void SerializeReferenceList(IO::Serializer& serializer, Collection::Array<T*>& list, bool dropNull)
{
    // The fewest bytes a stored reference takes: a null one's presence flag.
    constexpr uint32_t StoredReferenceSize = 1;
    int32_t count = list.GetCount();
    if (!serializer.SerializeCount(count, StoredReferenceSize, sizeof(T*)))
        return;
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    if (reading)
        list.SetCount(count);
    for (int32_t i = 0; i < count && !serializer.HasFailed(); ++i)
    {
        Object::InternalPtr<T> stored(list[i]);
        stored.Serialize(serializer);
        list[i] = stored.Get();
    }
    if (reading && dropNull)
        list.RemoveValue(nullptr);
}

// How many times the list holds the element: the other side of a link that a restored game checks (a herd's
// members, a home's family) holds its member once.
template <typename T>
int32_t CountReferences(const Collection::Array<T*>& list, const T* element)
{
    int32_t count = 0;
    for (int32_t i = 0; i < list.GetCount(); ++i)
        count += list[i] == element ? 1 : 0;
    return count;
}
