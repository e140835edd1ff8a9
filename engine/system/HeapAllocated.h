#pragma once

#include "system/MemoryAllocator.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace System
{
    // Class operators new and delete on the engine heap for a class allocated on its own: derive from this with the
    // class's alignment (8, or 16 for classes holding 128-bit values). A derived class asking for more through the
    // aligned forms gets the larger alignment. Placement forms stay available for building in given memory.
    template <int32_t Alignment>
    class HeapAllocated
    {
    public:
        static void* operator new(std::size_t size) noexcept { return MemoryAllocator::MemAlloc(size, Alignment); }
        static void* operator new(std::size_t size, std::align_val_t alignment) noexcept
        {
            const int32_t wanted = static_cast<int32_t>(alignment);
            return MemoryAllocator::MemAlloc(size, wanted > Alignment ? wanted : Alignment);
        }
        static void* operator new(std::size_t, void* memory) noexcept { return memory; }
        static void operator delete(void* pointer) noexcept { MemoryAllocator::MemFree(pointer); }
        static void operator delete(void* pointer, std::align_val_t) noexcept { MemoryAllocator::MemFree(pointer); }
        static void operator delete(void*, void*) noexcept {}
    };
}
