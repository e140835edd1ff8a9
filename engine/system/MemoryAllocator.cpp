/*
 * Runs a heap inside one reserved address range, handing out blocks that each start with a
 * four-byte tag holding size and state. Free blocks are chained into bins by size, and a bitmap of
 * non-empty bins leads an allocation to the first bin worth searching. Allocating splits a block
 * and commits pages as the used part grows; freeing merges a block with its free neighbours and
 * gives pages at the top back. MemAlloc and MemFree wrap this in a lock and use the C runtime
 * while no region exists, so the address of a block decides who frees it. A request that cannot be
 * met ends the process.
 */
#include "system/MemoryAllocator.h"

#include "system/Error.h"

#include <bit>

#include <malloc.h>
#include <windows.h>

namespace System
{
    // Null from constant initialisation on, so operator new calls made by static constructors
    // before the allocator object exists take the C runtime path in MemAlloc.
    MemoryAllocator* MemoryAllocator::_singleton = nullptr;

    // Exported, so that other modules may bind the constants to references.
    constexpr int MemoryAllocator::BinCount;
    constexpr int MemoryAllocator::BinMapWordBits;
    constexpr int MemoryAllocator::BinMapWords;
    constexpr MemoryAllocator::MemoryTag MemoryAllocator::SizeMask;
    constexpr MemoryAllocator::MemoryTag MemoryAllocator::LowerSizeMask;
    constexpr int MemoryAllocator::LowerSizeShift;
    constexpr MemoryAllocator::MemoryTag MemoryAllocator::LowerFreeFlag;
    constexpr MemoryAllocator::MemoryTag MemoryAllocator::FreeFlag;
    constexpr uint32_t MemoryAllocator::MinimumLinkedSize;
    constexpr uint32_t MemoryAllocator::MaximumBlockSize;
    constexpr unsigned MemoryAllocator::FatalExitCode;

    namespace
    {
        using MemoryTag = MemoryAllocator::MemoryTag;
        using FreeTag = MemoryAllocator::FreeTag;

        // The region lies below 1 GiB, so offsets and sizes inside it fit 32 bits.
        inline MemoryTag* TagAt(void* base, uint32_t offset)
        {
            return reinterpret_cast<MemoryTag*>(static_cast<uint8_t*>(base) + offset);
        }

        // The list links sit in the payload of a free block, right behind its tag, so they cost an
        // allocated block nothing. A block below MinimumLinkedSize cannot carry them.
        inline FreeTag* FreeTagOf(MemoryTag* tag)
        {
            return reinterpret_cast<FreeTag*>(tag + 1);
        }

        inline MemoryTag* TagOf(FreeTag* freeTag)
        {
            return reinterpret_cast<MemoryTag*>(freeTag) - 1;
        }

        // Links are signed byte offsets from the free tag that holds them, not addresses. 0 stands
        // for no neighbour, which is unambiguous because a tag is not linked to itself.
        inline FreeTag* Follow(FreeTag* freeTag, int32_t offset)
        {
            return reinterpret_cast<FreeTag*>(reinterpret_cast<uint8_t*>(freeTag) + offset);
        }

        // A tag counts its block in units of 4 bytes, with the tag itself included: a 24-byte
        // block stores 6. The mask drops the flags and the data about the block below.
        inline uint32_t BlockSize(MemoryTag tag)
        {
            return (tag & MemoryAllocator::SizeMask) * 4;
        }

        // Writes the decimal digits of value to the end of buffer, returning the first digit.
        wchar_t* FormatDecimal(wchar_t* end, uint64_t value)
        {
            // The test comes last so that 0 still gives one digit. The caller must leave 20
            // characters in front of end, the length of the largest 64-bit value.
            do
            {
                *--end = static_cast<wchar_t>(L'0' + value % 10);
                value /= 10;
            } while (value != 0);
            return end;
        }
    }

    // Registers the object but reserves nothing: until Startup sets _regionBase, requests still go
    // to the C runtime. The last bin is the starting value of _lowestBin, so that linking a block
    // into a lower bin pulls it down.
    MemoryAllocator::MemoryAllocator()
        : _regionBase(nullptr), _regionEnd(nullptr), _reservedSize(0), _bins(), _lowestBin(BinCount - 1), _binMap(),
          _bytesInUse(0), _allocationCount(0), _freeBlockCount(0), _callCount(0), _pageSize(0), _committedSize(0)
    {
        _singleton = this;
    }

    MemoryAllocator::~MemoryAllocator()
    {
        _singleton = nullptr;
    }

    bool MemoryAllocator::Startup(uint32_t size)
    {
        // The order matters: PlatformStartup sets the base and the page size that CommitToPage
        // computes with. The commit makes room for the tag and links of the first free block,
        // written below.
        if (!PlatformStartup(size) || !CommitToPage(_regionBase + MinimumLinkedSize))
        {
            // The base is set only once the reservation has succeeded, so a non-null base here
            // means that the commit failed and the range has to be given back.
            if (_regionBase != nullptr)
                PlatformShutdown();
            _regionBase = nullptr;
            _regionEnd = nullptr;
            _reservedSize = 0;
            _committedSize = 0;
            Error::SetText(L"Memory: The application failed to initialize the memory allocator!", false);
            return false;
        }

        // The whole region starts as one free block, although little of it is committed yet.
        // AllocateBlock commits what it hands out, so a free block may extend over uncommitted
        // pages.
        MemoryTag* tag = TagAt(_regionBase, 0);
        *tag = FreeFlag | (_reservedSize / 4);
        FreeTagOf(tag)->next = 0;
        FreeTagOf(tag)->previous = 0;
        LinkFreeTag(tag);
        return true;
    }

    void MemoryAllocator::Shutdown()
    {
        if (_regionBase == nullptr)
            return;
        PlatformShutdown();
        _regionBase = nullptr;
        _regionEnd = nullptr;
        _reservedSize = 0;
        _committedSize = 0;
        // The bins point into the range just released, so they and the bitmap must be emptied
        // before another Startup links its first block.
        for (FreeTag*& head : _bins)
            head = nullptr;
        for (uint32_t& word : _binMap)
            word = 0;
        _lowestBin = BinCount - 1;
        _bytesInUse = 0;
        _allocationCount = 0;
        _freeBlockCount = 0;
    }

    // Takes no lock, unlike MemAlloc; the caller must make sure that no other thread is using the
    // heap.
    void* MemoryAllocator::Allocate(uint32_t size, int32_t alignment)
    {
        if (_regionBase == nullptr)
            return FallbackAllocate(size, alignment);
        uint32_t align;
        const uint32_t need = GetBlockNeed(size, alignment, align);
        return AllocateBlock(need, align, size);
    }

    uint32_t MemoryAllocator::GetBlockNeed(uint64_t size, int32_t alignment, uint32_t& align)
    {
        // Alignments below 4 act as 4; the others are rounded up to a multiple of 4.
        align = alignment <= 4 ? 4u : (static_cast<uint32_t>(alignment) + 3u) & ~3u;

        // Room for the worst alignment gap, at least 8 payload bytes, and the tag. Computed wide so that no request
        // wraps to a small block.
        if (size > MaximumBlockSize)
            FailRequest(size);
        // Payloads lie on multiples of 4, so the gap is at most align - 4. For 10 bytes aligned to
        // 16: 12 for the payload, plus 12 for the gap, plus 4 for the tag gives 28.
        uint64_t wideNeed = ((size + 3) & ~uint64_t(3)) + align - 4;
        if (wideNeed < 8)
            wideNeed = 8;
        wideNeed += 4;
        if (wideNeed > MaximumBlockSize)
            FailRequest(size);
        return static_cast<uint32_t>(wideNeed);
    }

    // Expects the lock to be held and need to come from GetBlockNeed. Nothing is rolled back on
    // failure, since FailRequest does not return.
    void* MemoryAllocator::AllocateBlock(uint32_t need, uint32_t align, uint64_t size)
    {
        // The first block that fits, from the need's bin upwards, visiting only the bins in use. Exact-size bins
        // always fit at their head; in a logarithmic bin smaller blocks are skipped.
        int bin = GetBinForSize(need);
        if (bin < _lowestBin)
            bin = _lowestBin;
        MemoryTag* tag = nullptr;
        uint32_t blockSize = 0;
        for (bin = GetNextMarkedBin(bin); bin < BinCount; bin = GetNextMarkedBin(bin + 1))
        {
            // The first fit in list order is taken, not the best one. LinkFreeTag adds at the
            // head, so the block freed last is tried first.
            FreeTag* freeTag = _bins[bin];
            while (freeTag != nullptr)
            {
                uint32_t candidateSize = BlockSize(*TagOf(freeTag));
                if (candidateSize >= need)
                {
                    tag = TagOf(freeTag);
                    blockSize = candidateSize;
                    UnlinkFreeTag(freeTag, bin);
                    break;
                }
                freeTag = freeTag->next != 0 ? Follow(freeTag, freeTag->next) : nullptr;
            }
            if (tag != nullptr)
                break;
        }
        if (tag == nullptr)
            FailRequest(size);

        // The aligned payload. The gap in front of it, if any, stays behind as a free block of its own.
        const uintptr_t payload = reinterpret_cast<uintptr_t>(tag + 1);
        // The mask works for powers of two; other multiples of 4, such as 12, need the division.
        const uintptr_t aligned = (align & (align - 1)) == 0 ? (payload + align - 1) & ~static_cast<uintptr_t>(align - 1)
                                                             : (payload + align - 1) / align * align;
        const uint32_t gap = static_cast<uint32_t>(aligned - payload);
        // Continuing the 28-byte example in a fresh region: the payload would start at offset 4,
        // is moved to 16 and leaves a gap of 12. The new tag lies at offset 12, and the need drops
        // to 16, a tag and 12 payload bytes.
        MemoryTag* block = reinterpret_cast<MemoryTag*>(aligned) - 1;
        blockSize -= gap;
        need -= gap;

        // A leftover too small to be linked stays in the block as slack.
        const uint32_t rest = blockSize - need;
        const bool split = rest >= MinimumLinkedSize;
        if (split)
            blockSize = need;
        uint8_t* blockEnd = reinterpret_cast<uint8_t*>(block) + blockSize;
        // Must precede the tag writes below: with a split, the tag and links of the leftover lie
        // beyond blockEnd and may fall on a page not yet committed.
        if (!CommitToPage(split ? blockEnd + MinimumLinkedSize : blockEnd))
            FailRequest(size);

        if (gap != 0)
        {
            // The block below the gap is allocated, since the found block was free.
            *tag = FreeFlag | (gap / 4);
            LinkFreeTag(tag);
            *block = blockSize / 4;
            // Comes after the tag has been written, because SetLowerFree keeps the size bits it
            // finds there.
            SetLowerFree(block, gap);
        }
        else
        {
            // Allocated, and the block below is allocated too: free blocks never touch.
            *block = blockSize / 4;
        }

        if (split)
        {
            MemoryTag* tail = reinterpret_cast<MemoryTag*>(blockEnd);
            *tail = FreeFlag | (rest / 4);
            uint8_t* above = blockEnd + rest;
            // The block above is allocated, as free blocks do not touch, and must now record the
            // smaller leftover below it. At the end of the region there is no tag to update.
            if (above != _regionEnd)
                SetLowerFree(reinterpret_cast<MemoryTag*>(above), rest);
            LinkFreeTag(tail);
        }
        else if (blockEnd != _regionEnd)
        {
            *reinterpret_cast<MemoryTag*>(blockEnd) &= ~(LowerFreeFlag | LowerSizeMask);
        }

        // Counts the whole block with tag and slack, the same figure that Free later reads from
        // the tag and subtracts. An alignment gap is not included.
        _bytesInUse += static_cast<int32_t>(blockSize);
        ++_allocationCount;
        ++_callCount;
        return block + 1;
    }

    // Expects the lock to be held when threads share the heap. Merging at once with the free
    // blocks on both sides keeps the rule that free blocks never touch, on which AllocateBlock
    // relies.
    void MemoryAllocator::Free(void* pointer)
    {
        if (pointer == nullptr)
            return;
        if (!Contains(pointer))
        {
            FallbackFree(pointer);
            return;
        }

        MemoryTag* tag = static_cast<MemoryTag*>(pointer) - 1;
        const MemoryTag value = *tag;
        const uint32_t size = BlockSize(value);
        --_allocationCount;
        ++_callCount;
        _bytesInUse -= static_cast<int32_t>(size);

        MemoryTag* start = tag;
        uint32_t total = size;
        if ((value & LowerFreeFlag) != 0)
        {
            // A small free block below has its size in this tag; 0 units means that the size in
            // bytes stands in the word just under the tag, as SetLowerFree left it.
            const uint32_t units = (value & LowerSizeMask) >> LowerSizeShift;
            const uint32_t lowerSize = units != 0 ? units * 4 : tag[-1];
            start = reinterpret_cast<MemoryTag*>(reinterpret_cast<uint8_t*>(tag) - lowerSize);
            // Has to happen while the lower tag still holds its old size, since the bin is found
            // from that size.
            UnlinkFreeTag(start);
            total += lowerSize;
        }

        uint8_t* above = reinterpret_cast<uint8_t*>(start) + total;
        if (above != _regionEnd)
        {
            MemoryTag* aboveTag = reinterpret_cast<MemoryTag*>(above);
            if ((*aboveTag & FreeFlag) != 0)
            {
                // The block beyond this free one is allocated, so one merge is enough. Its tag
                // must then learn the new total, or freeing it later would step back to the wrong
                // start.
                UnlinkFreeTag(aboveTag);
                total += BlockSize(*aboveTag);
                uint8_t* next = reinterpret_cast<uint8_t*>(start) + total;
                if (next != _regionEnd)
                    SetLowerFree(reinterpret_cast<MemoryTag*>(next), total);
            }
            else
            {
                SetLowerFree(aboveTag, total);
            }
        }

        // The last block of the region keeps just the pages that hold its tag and links; the rest
        // are decommitted.
        if (reinterpret_cast<uint8_t*>(start) + total == _regionEnd)
            ReleaseToPage(reinterpret_cast<uint8_t*>(start) + MinimumLinkedSize);

        *start = FreeFlag | (total / 4);
        // The new tag carries no lower-free flag: whatever lies below the merged block is
        // allocated, since a free one would have been merged.
        LinkFreeTag(start);
    }

    void* MemoryAllocator::MemAlloc(uint64_t size, int32_t alignment)
    {
        MemoryAllocator* heap = _singleton;
        // The singleton and the region are looked at before the lock is taken, so Startup and
        // Shutdown must not run while other threads allocate or free.
        if (heap == nullptr || heap->_regionBase == nullptr)
            return FallbackAllocate(size, alignment);
        uint32_t align;
        // Uses no state of the heap, so it stays outside the lock.
        const uint32_t need = GetBlockNeed(size, alignment, align);
        StackCriticalSection lock(heap->_lock);
        return heap->AllocateBlock(need, align, size);
    }

    void MemoryAllocator::MemFree(void* pointer)
    {
        if (pointer == nullptr)
            return;
        MemoryAllocator* heap = _singleton;
        // Blocks handed out by the C runtime before Startup may be freed long after it; their
        // address outside the region sends them back there.
        if (heap == nullptr || !heap->Contains(pointer))
        {
            FallbackFree(pointer);
            return;
        }
        StackCriticalSection lock(heap->_lock);
        heap->Free(pointer);
    }

    // Gives the size of the whole block, not the size asked for: 10 bytes at alignment 4 give 16.
    // Valid for blocks of the region alone, as the C runtime's blocks have no such tag.
    uint32_t MemoryAllocator::GetAllocationSize(const void* pointer)
    {
        return BlockSize(static_cast<const MemoryTag*>(pointer)[-1]);
    }

    int MemoryAllocator::GetBinForSize(uint32_t size)
    {
        // Both formulas meet in bin 128: 512 / 4 is 128, and 516 to 1020 have a bit width of 10,
        // plus 118. So bin 128 already mixes sizes, and 508 is the largest size with a bin to
        // itself.
        return size <= 512 ? static_cast<int>(size / 4) : GetBinForLargeSize(size);
    }

    int MemoryAllocator::GetBinForLargeSize(uint32_t size)
    {
        // 119 + the index of the highest set bit (0 counts as 1).
        return static_cast<int>(std::bit_width(size | 1u)) + 118;
    }

    // The search includes bin itself. With 32-bit words, bin 35 starts in word 1 with the lowest
    // three bits masked off. BinCount means that no bin from there on is in use, and is also
    // accepted as an argument.
    int MemoryAllocator::GetNextMarkedBin(int bin) const
    {
        int word = bin / BinMapWordBits;
        if (word >= BinMapWords)
            return BinCount;
        uint32_t bits = _binMap[word] & (~0u << (bin % BinMapWordBits));
        while (bits == 0)
        {
            if (++word == BinMapWords)
                return BinCount;
            bits = _binMap[word];
        }
        return word * BinMapWordBits + std::countr_zero(bits);
    }

    void MemoryAllocator::LinkFreeTag(MemoryTag* tag)
    {
        const uint32_t size = BlockSize(*tag);
        // Such a block is free by its tag but in no list; it becomes usable again when a neighbour
        // is freed and absorbs it.
        if (size < MinimumLinkedSize)
            return;
        const int bin = GetBinForSize(size);
        FreeTag* freeTag = FreeTagOf(tag);
        FreeTag* head = _bins[bin];
        freeTag->previous = 0;
        if (head != nullptr)
        {
            // The first argument is the target and the second the tag holding the link, matching
            // what Follow adds back.
            freeTag->next = PointerOffset(head, freeTag);
            head->previous = PointerOffset(freeTag, head);
        }
        else
        {
            freeTag->next = 0;
        }
        _bins[bin] = freeTag;
        _binMap[bin / BinMapWordBits] |= 1u << (bin % BinMapWordBits);
        if (bin < _lowestBin)
            _lowestBin = bin;
        ++_freeBlockCount;
    }

    void MemoryAllocator::UnlinkFreeTag(MemoryTag* tag)
    {
        const uint32_t size = BlockSize(*tag);
        // The same test as in LinkFreeTag, so blocks that were never linked are left alone and
        // _freeBlockCount stays right.
        if (size >= MinimumLinkedSize)
            UnlinkFreeTag(FreeTagOf(tag), GetBinForSize(size));
    }

    void MemoryAllocator::UnlinkFreeTag(FreeTag* freeTag, int bin)
    {
        FreeTag* next = freeTag->next != 0 ? Follow(freeTag, freeTag->next) : nullptr;
        // A previous link of 0 marks the head of the list, so the bin itself must be moved on to
        // the next block.
        if (freeTag->previous == 0)
        {
            _bins[bin] = next;
            if (next != nullptr)
                next->previous = 0;
        }
        else
        {
            FreeTag* previous = Follow(freeTag, freeTag->previous);
            if (next != nullptr)
            {
                previous->next = PointerOffset(next, previous);
                next->previous = PointerOffset(previous, next);
            }
            else
            {
                previous->next = 0;
            }
        }
        freeTag->next = 0;
        freeTag->previous = 0;

        if (_bins[bin] == nullptr)
        {
            // The bit is cleared first; otherwise the search below would find this bin again. When
            // no bin is left, _lowestBin becomes BinCount, and the next link lowers it.
            _binMap[bin / BinMapWordBits] &= ~(1u << (bin % BinMapWordBits));
            if (bin == _lowestBin)
                _lowestBin = GetNextMarkedBin(bin);
        }
        --_freeBlockCount;
    }

    // Tells an allocated block that the one below it is free, so that Free can find its start. Up
    // to 12 bytes the size goes into the tag, because the last word of so small a block may be its
    // own tag or a link. From 16 bytes on, the last word is spare and takes the size.
    void MemoryAllocator::SetLowerFree(MemoryTag* tag, uint32_t freeSize)
    {
        const uint32_t units = freeSize / 4;
        MemoryTag value = (*tag & ~(LowerFreeFlag | LowerSizeMask)) | LowerFreeFlag;
        if (units <= 3)
            value |= units << LowerSizeShift;
        else
            tag[-1] = freeSize;
        *tag = value;
    }

    // Committed memory is one run from the base up to _committedSize. With 4096-byte pages and
    // 4096 bytes committed, offset 5000 gives a target of 8192 and commits one more page. The mask
    // needs the power-of-two page size that PlatformStartup checks for.
    bool MemoryAllocator::CommitToPage(void* pointer)
    {
        const uint32_t offset = static_cast<uint32_t>(static_cast<uint8_t*>(pointer) - _regionBase);
        if (offset <= _committedSize)
            return true;
        const uint32_t target = (offset + _pageSize - 1) & ~(_pageSize - 1);
        if (PlatformAllocate(target - _committedSize, _regionBase + _committedSize, true) == nullptr)
            return false;
        _committedSize = target;
        return true;
    }

    void MemoryAllocator::ReleaseToPage(void* pointer)
    {
        const uint32_t offset = static_cast<uint32_t>(static_cast<uint8_t*>(pointer) - _regionBase);
        // Rounding up keeps the page that holds the bytes before pointer: offset 5000 keeps 8192
        // bytes.
        const uint32_t target = (offset + _pageSize - 1) & ~(_pageSize - 1);
        if (target >= _committedSize)
            return;
        PlatformDecommit(_regionBase + target, _committedSize - target);
        _committedSize = target;
    }

    bool MemoryAllocator::PlatformStartup(uint32_t size)
    {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        _pageSize = info.dwPageSize;
        if (_pageSize == 0 || (_pageSize & (_pageSize - 1)) != 0 || size == 0)
            return false;

        // The tags describe blocks of just under 1 GiB.
        const uint64_t reserved = (static_cast<uint64_t>(size) + _pageSize - 1) / _pageSize * _pageSize;
        if (reserved > MaximumBlockSize)
            return false;

        // Reserves addresses without memory behind them; CommitToPage supplies that later. The
        // members are set only after this succeeds, which Startup relies on when cleaning up.
        void* base = PlatformAllocate(static_cast<uint32_t>(reserved), nullptr, false);
        if (base == nullptr)
            return false;
        _regionBase = static_cast<uint8_t*>(base);
        _reservedSize = static_cast<uint32_t>(reserved);
        _regionEnd = _regionBase + _reservedSize;
        _committedSize = 0;
        return true;
    }

    void MemoryAllocator::PlatformShutdown()
    {
        PlatformFree(_regionBase);
    }

    void* MemoryAllocator::PlatformAllocate(uint32_t size, void* address, bool commit)
    {
        return VirtualAlloc(address, size, commit ? MEM_COMMIT : MEM_RESERVE, PAGE_READWRITE);
    }

    void MemoryAllocator::PlatformFree(void* address)
    {
        // MEM_RELEASE requires a size of 0 and the base of the reservation, and frees committed
        // pages along with the range.
        VirtualFree(address, 0, MEM_RELEASE);
    }

    void MemoryAllocator::PlatformDecommit(void* address, uint32_t size)
    {
        // The addresses stay reserved, so CommitToPage can bring the same pages back.
        VirtualFree(address, size, MEM_DECOMMIT);
    }

    void* MemoryAllocator::FallbackAllocate(uint64_t size, int32_t alignment)
    {
        // The C runtime takes power-of-two alignments only.
        size_t align = 4;
        // Rounds up to a power of two: 12 becomes 16. Zero and negative alignments leave the 4.
        while (alignment > 0 && align < static_cast<size_t>(alignment))
            align <<= 1;
        // Leaves headroom for the alignment, and on 32-bit keeps the cast below from cutting a
        // large size short.
        if (size > SIZE_MAX - align)
            FailRequest(size);
        // A request for 0 bytes is raised to 1, so that it too gets a valid pointer.
        void* pointer = _aligned_malloc(size != 0 ? static_cast<size_t>(size) : 1, align);
        if (pointer == nullptr)
            FailRequest(size);
        return pointer;
    }

    void MemoryAllocator::FallbackFree(void* pointer)
    {
        _aligned_free(pointer);
    }

    // Does not return; callers go on without checking a result. The text is put together on the
    // stack, as no heap can be counted on here.
    void MemoryAllocator::FailRequest(uint64_t size)
    {
        static const wchar_t prefix[] = L"Memory: The application ran out of memory (a request for ";
        static const wchar_t suffix[] = L" bytes could not be met).";

        wchar_t text[sizeof(prefix) / sizeof(wchar_t) + 20 + sizeof(suffix) / sizeof(wchar_t)];
        wchar_t* out = text;
        for (const wchar_t* in = prefix; *in != 0; ++in)
            *out++ = *in;
        wchar_t digits[20];
        for (const wchar_t* in = FormatDecimal(digits + 20, size); in != digits + 20; ++in)
            *out++ = *in;
        for (const wchar_t* in = suffix; *in != 0; ++in)
            *out++ = *in;
        *out = 0;

        Error::SetText(text, true);
        EndProcess();
    }

    void MemoryAllocator::EndProcess()
    {
        // Nothing here may allocate: the heap may be the thing that failed. A failure while the text is shown (a
        // window procedure run by the message box allocating again) ends the process at once.
        static volatile LONG ending = 0;
        // Only the first caller sees 0 and shows the text. A later one, from another thread or
        // from inside Show, goes straight to the termination.
        if (InterlockedExchange(&ending, 1) == 0)
            Error::Show();
        TerminateProcess(GetCurrentProcess(), FatalExitCode);
        for (;;)
            ExitProcess(FatalExitCode);
    }
}
