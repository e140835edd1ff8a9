#pragma once

#include "system/Api.h"
#include "system/CriticalSection.h"

#include <cstdint>

namespace System
{
    // The one heap of the process. Every object, container block and string buffer of the engine library, the
    // renderer plug-in and the game is taken from it, so a block allocated in one module may be freed in another.
    //
    // One contiguous range is reserved at Startup; pages are committed as the top of the heap rises and decommitted
    // when it falls. Free blocks are kept in 160 segregated bins and merged with their neighbours through boundary
    // tags (see MemoryTag).
    class QUENDLE_API MemoryAllocator
    {
    public:
        static constexpr int BinCount = 160;

        // The 32-bit tag in front of every block.
        //   bits 0-27  size of the whole block in 4-byte units, tag included
        //   bits 28-29 with bit 30: size in units (1 to 3) of the free block below; 0 = stored in that block's footer
        //   bit 30     the block just below is free
        //   bit 31     this block is free
        using MemoryTag = uint32_t;

        // The links of a free block of 3 units or more, right after its tag: byte offsets from this FreeTag to the
        // neighbouring FreeTags of the same bin, 0 for none.
        struct FreeTag
        {
            int32_t next;
            int32_t previous;
        };

        MemoryAllocator();
        ~MemoryAllocator();
        MemoryAllocator(const MemoryAllocator&) = delete;
        MemoryAllocator& operator=(const MemoryAllocator&) = delete;

        // Reserves the region (size: a multiple of 4 and of the page size, below 1 GiB) and makes it one free block.
        bool Startup(uint32_t size);
        // Releases the whole reserved range.
        void Shutdown();

        // The caller holds the lock. A request that cannot be met is fatal; null is never returned.
        void* Allocate(uint32_t size, int32_t alignment);
        void Free(void* pointer);

        // The allocation entries of every module: Allocate and Free inside the lock.
        static void* MemAlloc(uint64_t size, int32_t alignment);
        static void MemFree(void* pointer);

        static MemoryAllocator* Get() { return _singleton; }

        // Size in bytes of the block holding the pointer, tag and slack included.
        static uint32_t GetAllocationSize(const void* pointer);

        static int GetBinForSize(uint32_t size);
        static int GetBinForLargeSize(uint32_t size);

        CriticalSection& GetLock() { return _lock; }

        // Read-only views for diagnostics and tests.
        uint8_t* GetRegionBase() const { return _regionBase; }
        uint8_t* GetRegionEnd() const { return _regionEnd; }
        uint32_t GetReservedSize() const { return _reservedSize; }
        uint32_t GetCommittedSize() const { return _committedSize; }
        uint32_t GetPageSize() const { return _pageSize; }
        int32_t GetLowestBin() const { return _lowestBin; }
        FreeTag* GetBinHead(int bin) const { return _bins[bin]; }
        int32_t GetBytesInUse() const { return _bytesInUse; }
        int32_t GetAllocationCount() const { return _allocationCount; }
        int32_t GetFreeBlockCount() const { return _freeBlockCount; }

        static int32_t PointerOffset(const void* p, const void* q)
        {
            return static_cast<int32_t>(static_cast<const uint8_t*>(p) - static_cast<const uint8_t*>(q));
        }

    private:
        bool PlatformStartup(uint32_t size);
        void PlatformShutdown();
        void* PlatformAllocate(uint32_t size, void* address, bool commit);
        void PlatformFree(void* address);
        void CommitToPage(void* pointer);
        void ReleaseToPage(void* pointer);

        void LinkFreeTag(MemoryTag* tag);
        void UnlinkFreeTag(MemoryTag* tag);

        uint8_t* _regionBase;
        uint8_t* _regionEnd;
        uint32_t _reservedSize;
        FreeTag* _bins[BinCount];
        int32_t _lowestBin;
        int32_t _bytesInUse;
        int32_t _allocationCount;
        int32_t _freeBlockCount;
        CriticalSection _lock;
        uint32_t _pageSize;
        uint32_t _committedSize;

        static MemoryAllocator* _singleton;
    };
}
