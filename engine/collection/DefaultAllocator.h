#pragma once

#include "system/MemoryAllocator.h"

#include <cstddef>
#include <cstdint>

namespace Collection
{
    // The node allocator of lists, maps and sets: one block per node from the engine heap.
    class DefaultAllocator
    {
    public:
        static constexpr int32_t DefaultAlignment = 8;

        // Nodes are 8-aligned; a node holding a wider-aligned value (128-bit math values) asks for that alignment.
        static void* Allocate(size_t size, int32_t alignment = DefaultAlignment)
        {
            return System::MemoryAllocator::MemAlloc(size, alignment > DefaultAlignment ? alignment : DefaultAlignment);
        }

        static void Free(void* pointer)
        {
            if (pointer != nullptr)
                System::MemoryAllocator::MemFree(pointer);
        }
    };
}
