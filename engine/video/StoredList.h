#pragma once

// Lists in the stored forms of the video resources: an i32 count, then the elements. Internal to the video layer.

#include "collection/Array.h"
#include "io/Serializer.h"
#include "io/Stream.h"

#include <cstdint>

namespace Video
{
    // Writes or reads the count and the elements. Reading starts from default elements and refuses a count the block
    // cannot hold at storedSize bytes per element, or whose elements would take more memory than is left of the load
    // budget (the block fails, the list is left empty).
    template <typename T>
    void SerializeList(IO::Serializer& serializer, Collection::Array<T>& list, uint32_t storedSize)
    {
        bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
        int32_t count = list.GetCount();
        if (reading)
            list.Clear();
        if (!serializer.SerializeCount(count, storedSize, sizeof(T)))
            return;
        if (reading)
            list.SetCount(count);
        for (int32_t i = 0; i < count && !serializer.HasFailed(); ++i)
            serializer.Serialize(list[i]);
    }
}
