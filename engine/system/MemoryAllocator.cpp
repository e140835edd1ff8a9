// Interim heap: the region allocator replaces this file.
#include "system/MemoryAllocator.h"

#include <malloc.h>
#include <cstring>

namespace System
{
    MemoryAllocator* MemoryAllocator::_singleton = nullptr;

    MemoryAllocator::MemoryAllocator()
        : _regionBase(nullptr), _regionEnd(nullptr), _reservedSize(0), _bins(), _lowestBin(BinCount - 1),
          _bytesInUse(0), _allocationCount(0), _freeBlockCount(0), _pageSize(0), _committedSize(0)
    {
        _singleton = this;
    }

    MemoryAllocator::~MemoryAllocator() { _singleton = nullptr; }
    bool MemoryAllocator::Startup(uint32_t) { return true; }
    void MemoryAllocator::Shutdown() {}
    void* MemoryAllocator::Allocate(uint32_t size, int32_t alignment) { return _aligned_malloc(size ? size : 1, alignment < 4 ? 4 : alignment); }
    void MemoryAllocator::Free(void* pointer) { _aligned_free(pointer); }
    void* MemoryAllocator::MemAlloc(uint64_t size, int32_t alignment) { return _aligned_malloc(size ? size : 1, alignment < 4 ? 4 : alignment); }
    void MemoryAllocator::MemFree(void* pointer) { _aligned_free(pointer); }
}
