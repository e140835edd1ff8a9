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
    // tags (see MemoryTag). A bit per bin marks the bins that hold blocks, so that the search for a block finds the
    // next bin in use in a few word tests instead of looking at every bin on the way.
    //
    // Before Startup (static initialisers of every module allocate before the engine starts the heap) and when no
    // allocator exists, blocks come from the C runtime's aligned heap; releasing a pointer that lies outside the
    // region returns it there. A request that cannot be met ends the process with a fatal-error text.
    class QUENDLE_API MemoryAllocator
    {
    public:
        static constexpr int BinCount = 160;
        // The map of bins in use: bit b % BinMapWordBits of word b / BinMapWordBits is set while bin b holds a block.
        static constexpr int BinMapWordBits = 32;
        static constexpr int BinMapWords = (BinCount + BinMapWordBits - 1) / BinMapWordBits;

        // The 32-bit tag in front of every block.
        //   bits 0-27  size of the whole block in 4-byte units, tag included
        //   bits 28-29 with bit 30: size in units (1 to 3) of the free block below; 0 = stored in that block's footer
        //   bit 30     the block just below is free
        //   bit 31     this block is free
        using MemoryTag = uint32_t;

        static constexpr MemoryTag SizeMask = 0x0FFFFFFF;
        static constexpr MemoryTag LowerSizeMask = 0x30000000;
        static constexpr int LowerSizeShift = 28;
        static constexpr MemoryTag LowerFreeFlag = 0x40000000;
        static constexpr MemoryTag FreeFlag = 0x80000000;

        // The smallest block that can be linked into a bin: a tag and a FreeTag.
        static constexpr uint32_t MinimumLinkedSize = 12;
        // The largest block the tag can describe, in bytes.
        static constexpr uint32_t MaximumBlockSize = SizeMask * 4;

        // Exit code of the process after a fatal heap failure.
        static constexpr unsigned FatalExitCode = 3;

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

        // The allocation entries of every module: Allocate and Free inside the lock; the block size a request needs is
        // worked out before the lock is taken.
        static void* MemAlloc(uint64_t size, int32_t alignment);
        static void MemFree(void* pointer);

        static MemoryAllocator* Get() { return _singleton; }

        // Size in bytes of the block holding the pointer, tag and slack included. Only for blocks of the region.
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
        bool IsBinMarked(int bin) const
        {
            return (_binMap[bin / BinMapWordBits] & (1u << (bin % BinMapWordBits))) != 0;
        }
        int32_t GetBytesInUse() const { return _bytesInUse; }
        int32_t GetAllocationCount() const { return _allocationCount; }
        int32_t GetFreeBlockCount() const { return _freeBlockCount; }
        // Blocks of the region handed out and returned, counted together (wraps around): a test sees any heap call.
        uint32_t GetCallCount() const { return _callCount; }

        static int32_t PointerOffset(const void* p, const void* q)
        {
            return static_cast<int32_t>(static_cast<const uint8_t*>(p) - static_cast<const uint8_t*>(q));
        }

    private:
        friend class MemoryAllocatorTestAccess;

        bool PlatformStartup(uint32_t size);
        void PlatformShutdown();
        void* PlatformAllocate(uint32_t size, void* address, bool commit);
        void PlatformFree(void* address);
        void PlatformDecommit(void* address, uint32_t size);
        bool CommitToPage(void* pointer);
        void ReleaseToPage(void* pointer);

        // The size of the block a request needs (the worst alignment gap, at least 8 payload bytes and the tag) and
        // the alignment it is placed at. A request no block can describe is fatal.
        static uint32_t GetBlockNeed(uint64_t size, int32_t alignment, uint32_t& align);
        // Allocate once the need is known: takes the first block that fits from the need's bin upwards.
        void* AllocateBlock(uint32_t need, uint32_t align, uint64_t size);
        // The first bin at or above the given one that holds a block; BinCount when there is none.
        int GetNextMarkedBin(int bin) const;

        void LinkFreeTag(MemoryTag* tag);
        void UnlinkFreeTag(MemoryTag* tag);
        void UnlinkFreeTag(FreeTag* freeTag, int bin);

        // Records a free block of the given size as the lower neighbour of the block at tag: bit 30 and the size in
        // bits 28-29 when it is 1 to 3 units, else in the free block's footer just below the tag.
        static void SetLowerFree(MemoryTag* tag, uint32_t freeSize);

        bool Contains(const void* pointer) const
        {
            return static_cast<const uint8_t*>(pointer) >= _regionBase &&
                   static_cast<const uint8_t*>(pointer) < _regionEnd;
        }

        // Blocks taken before the region exists, from the C runtime's aligned heap.
        static void* FallbackAllocate(uint64_t size, int32_t alignment);
        static void FallbackFree(void* pointer);

        // A request that cannot be met: appends the fatal-error text and ends the process.
        [[noreturn]] static void FailRequest(uint64_t size);
        // The end of the process after a fatal heap failure: the error text is shown as Error::Display shows it,
        // then the process ends with FatalExitCode.
        [[noreturn]] static void EndProcess();

        uint8_t* _regionBase;
        uint8_t* _regionEnd;
        uint32_t _reservedSize;
        FreeTag* _bins[BinCount];
        int32_t _lowestBin;
        uint32_t _binMap[BinMapWords];
        int32_t _bytesInUse;
        int32_t _allocationCount;
        int32_t _freeBlockCount;
        uint32_t _callCount;
        CriticalSection _lock;
        uint32_t _pageSize;
        uint32_t _committedSize;

        static MemoryAllocator* _singleton;
    };
}
