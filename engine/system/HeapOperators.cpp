// The global operator new and delete of a module, on the engine heap. Every module (the engine library, the game,
// the renderer plug-in, tools and tests) compiles this file once, so that a block allocated in one module can be
// released in any other.
#include "system/MemoryAllocator.h"

#include <cstddef>
#include <new>

namespace
{
    // Plain allocations are 4-byte aligned on 32-bit Windows; pointer-sized members need 8 on 64-bit Windows.
    constexpr int32_t DefaultAlignment = sizeof(void*) < 8 ? 4 : 8;
}

void* operator new(std::size_t size)
{
    return System::MemoryAllocator::MemAlloc(size, DefaultAlignment);
}

void* operator new[](std::size_t size)
{
    return System::MemoryAllocator::MemAlloc(size, DefaultAlignment);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return System::MemoryAllocator::MemAlloc(size, DefaultAlignment);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return System::MemoryAllocator::MemAlloc(size, DefaultAlignment);
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    return System::MemoryAllocator::MemAlloc(size, static_cast<int32_t>(alignment));
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return System::MemoryAllocator::MemAlloc(size, static_cast<int32_t>(alignment));
}

void operator delete(void* pointer) noexcept
{
    System::MemoryAllocator::MemFree(pointer);
}

void operator delete[](void* pointer) noexcept
{
    System::MemoryAllocator::MemFree(pointer);
}

void operator delete(void* pointer, std::size_t) noexcept
{
    System::MemoryAllocator::MemFree(pointer);
}

void operator delete[](void* pointer, std::size_t) noexcept
{
    System::MemoryAllocator::MemFree(pointer);
}

void operator delete(void* pointer, std::align_val_t) noexcept
{
    System::MemoryAllocator::MemFree(pointer);
}

void operator delete[](void* pointer, std::align_val_t) noexcept
{
    System::MemoryAllocator::MemFree(pointer);
}

void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept
{
    System::MemoryAllocator::MemFree(pointer);
}

void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept
{
    System::MemoryAllocator::MemFree(pointer);
}
