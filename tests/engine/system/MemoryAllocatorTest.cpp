/*
 * Checks the engine's allocator by walking its raw region: block tags, footers, bins and counters
 * must agree with each other after hand-built cases, random churn on one or several threads, and
 * failed requests. LocalHeap gives a test a private region while the process heap stays the
 * singleton. Churn drives a heap through two function pointers, so the same load runs on a local
 * heap or on the process heap. The walk records what it finds in static arrays, so only one walk
 * may run at a time, and the heap must not change under it.
 */
#include "system/MemoryAllocator.h"

#include "system/Error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <windows.h>

namespace System
{
    // Lets the tests run heaps of their own next to the process heap: constructing an allocator makes it the
    // singleton, which the tests put back at once.
    class MemoryAllocatorTestAccess
    {
    public:
        // Writes the pointer without a lock, so it must not run while another thread allocates
        // through the singleton.
        static void SetSingleton(MemoryAllocator* heap) { MemoryAllocator::_singleton = heap; }
    };
}

namespace
{
    using System::MemoryAllocator;
    using System::MemoryAllocatorTestAccess;
    using MemoryTag = MemoryAllocator::MemoryTag;
    using FreeTag = MemoryAllocator::FreeTag;

    // A heap of the test's own, started with a small region; the process heap stays the singleton throughout.
    class LocalHeap
    {
    public:
        // Size 0 leaves the heap constructed but not started, for tests that call Startup
        // themselves or want a heap without a region.
        explicit LocalHeap(uint32_t size)
        {
            MemoryAllocator* processHeap = MemoryAllocator::Get();
            _heap = new (_storage) MemoryAllocator();
            MemoryAllocatorTestAccess::SetSingleton(processHeap);
            _started = size != 0 && _heap->Startup(size);
        }

        ~LocalHeap()
        {
            // The singleton is read before the destructor runs and written back after it, so
            // nothing the destructor does to it lasts. Whatever is the singleton at this moment is
            // what stays, so a test that swapped it must restore it before its LocalHeap goes out
            // of scope.
            _heap->Shutdown();
            MemoryAllocator* processHeap = MemoryAllocator::Get();
            _heap->~MemoryAllocator();
            MemoryAllocatorTestAccess::SetSingleton(processHeap);
        }

        // _heap points into the object's own _storage, so a copy would use the storage of its
        // source.
        LocalHeap(const LocalHeap&) = delete;
        LocalHeap& operator=(const LocalHeap&) = delete;

        MemoryAllocator& operator*() { return *_heap; }
        MemoryAllocator* operator->() { return _heap; }
        bool Started() const { return _started; }

    private:
        // Raw storage delays the allocator's constructor until the body of LocalHeap's constructor
        // has saved the singleton. A plain member would be constructed before that.
        alignas(MemoryAllocator) unsigned char _storage[sizeof(MemoryAllocator)];
        MemoryAllocator* _heap;
        bool _started;
    };

    // The tag is the 4 bytes directly below the payload. The payload must come from a heap region,
    // since blocks from the C runtime carry no such tag.
    MemoryTag& TagOf(void* payload)
    {
        return static_cast<MemoryTag*>(payload)[-1];
    }

    // The offset is in bytes from the region base and must be the start of a block; anywhere else
    // the value read is payload, a link or a footer.
    MemoryTag& TagAt(MemoryAllocator& heap, uint32_t offset)
    {
        return *reinterpret_cast<MemoryTag*>(heap.GetRegionBase() + offset);
    }

    // What a walk of the region found.
    struct HeapShape
    {
        int32_t freeBlocks = 0;  // all free blocks, the unlinked gaps included
        int32_t linkedBlocks = 0;
        int32_t allocatedBlocks = 0;
        // Whole blocks, tags and rounding included, so it can be compared with GetBytesInUse.
        int64_t allocatedBytes = 0;
    };

    // Walks every block of the region and every bin and checks them against each other. It allocates nothing, so
    // it can run on the process heap inside its lock. Returns null when the heap is sound, else what is wrong.
    constexpr size_t MaximumCheckedFreeBlocks = 1 << 18;
    // Start addresses of the free blocks big enough for a bin, in ascending order because the
    // region is walked upwards. The bin check relies on that order for its binary search. Static
    // arrays keep the walk free of allocations and keep megabytes off the stack.
    uint8_t* walkedFreeBlocks[MaximumCheckedFreeBlocks];
    bool walkedFreeBlockLinked[MaximumCheckedFreeBlocks];

    // Works in two passes. The first goes from tag to tag through the region and collects the
    // linkable free blocks; the second follows the lists of the bins and ticks those blocks off.
    // The counters are compared last. It returns at the first fault, so shape is complete only
    // when the result is null.
    const char* WalkHeap(const MemoryAllocator& heap, HeapShape& shape)
    {
        shape = HeapShape();
        uint8_t* const base = heap.GetRegionBase();
        uint8_t* const end = heap.GetRegionEnd();
        if (base == nullptr || static_cast<uint32_t>(end - base) != heap.GetReservedSize())
            return "the region is not where the heap says";
        uint8_t* const committedEnd = base + heap.GetCommittedSize();

        // The blocks must tile the region; each tag's bits 28-30 must describe the block below.
        size_t linkable = 0;
        // Starts as false because nothing lies below the first block, so its tag must have bits
        // 28-30 clear.
        bool lowerFree = false;
        uint32_t lowerSize = 0;
        uint8_t* top = base;
        uint8_t* p = base;
        while (p < end)
        {
            // Must come before the tag is read: touching a reserved page that is not committed
            // would crash the test instead of reporting a fault.
            if (p + 4 > committedEnd)
                return "a tag lies in uncommitted pages";
            const MemoryTag tag = *reinterpret_cast<MemoryTag*>(p);
            // Tags count in units of 4 bytes: a 64-byte block stores 16.
            const uint32_t size = (tag & MemoryAllocator::SizeMask) * 4;
            // A size of 0 would keep p in place and the loop would never end.
            if (size == 0)
                return "a block of size 0";
            if (size > static_cast<uint32_t>(end - p))
                return "a block runs past the region end";
            const uint32_t lowerBits = (tag & MemoryAllocator::LowerSizeMask) >> MemoryAllocator::LowerSizeShift;
            if (((tag & MemoryAllocator::LowerFreeFlag) != 0) != lowerFree)
                return "bit 30 disagrees with the block below";
            // A free block of 4, 8 or 12 bytes has its size in the tag above it, as 1, 2 or 3 in
            // bits 28-29.
            if (lowerFree && lowerSize <= 12 && lowerBits != lowerSize / 4)
                return "bits 28-29 disagree with the small free block below";
            // A larger free block leaves those bits 0 and keeps its size, in bytes, in its own
            // last 4 bytes. These lie just below p, whose page was checked above, so they can be
            // read.
            if (lowerFree && lowerSize > 12 &&
                (lowerBits != 0 || reinterpret_cast<uint32_t*>(p)[-1] != lowerSize))
                return "the footer disagrees with the free block below";
            if (!lowerFree && lowerBits != 0)
                return "bits 28-29 set without bit 30";

            const bool free = (tag & MemoryAllocator::FreeFlag) != 0;
            if (free)
            {
                // Freeing merges a block with its free neighbours at once, so two free blocks in a
                // row mean that a merge was missed.
                if (lowerFree)
                    return "two free blocks touch";
                ++shape.freeBlocks;
                // Gaps of 4 or 8 bytes count as free blocks but belong to no bin. They come back
                // only when a neighbour is freed.
                if (size >= MemoryAllocator::MinimumLinkedSize)
                {
                    if (linkable == MaximumCheckedFreeBlocks)
                        return "too many free blocks to check";
                    walkedFreeBlocks[linkable++] = p;
                }
            }
            else
            {
                // Only an allocated block must be committed to its end; the free block at the top
                // may reach far into pages that are just reserved.
                if (p + size > committedEnd)
                    return "an allocated block reaches into uncommitted pages";
                ++shape.allocatedBlocks;
                shape.allocatedBytes += size;
            }
            lowerFree = free;
            lowerSize = size;
            // After the loop, top is the start of the last block, and lowerFree tells whether that
            // block is free.
            top = p;
            p += size;
        }
        if (p != end)
            return "the blocks do not end at the region end";

        // Committed: up to the top block's first 12 bytes when it is free, else everything.
        const uint32_t page = heap.GetPageSize();
        // Rounds up to whole pages. With 4096-byte pages a top block at offset 0 needs 12 bytes,
        // so one page; at offset 4088 it needs 4100 bytes, so two pages.
        const uint32_t expectedCommitted =
            lowerFree ? (static_cast<uint32_t>(top - base) + 12 + page - 1) / page * page : heap.GetReservedSize();
        if (heap.GetCommittedSize() != expectedCommitted)
            return "the committed size does not follow the top of the heap";

        // Every free block of 12 bytes or more is in exactly one bin, the right one, and nothing else is.
        std::fill(walkedFreeBlockLinked, walkedFreeBlockLinked + linkable, false);
        int firstUsedBin = -1;
        for (int bin = 0; bin < MemoryAllocator::BinCount; ++bin)
        {
            if (heap.IsBinMarked(bin) != (heap.GetBinHead(bin) != nullptr))
                return "the map of bins in use does not match the bins";
            FreeTag* previous = nullptr;
            for (FreeTag* link = heap.GetBinHead(bin); link != nullptr;)
            {
                if (firstUsedBin < 0)
                    firstUsedBin = bin;
                // A link lies right after the block's tag, where the payload of an allocated block
                // would start.
                uint8_t* tag = reinterpret_cast<uint8_t*>(link) - 4;
                // The address is looked up among the blocks found by the first pass before
                // anything is read through it, so a broken link is reported instead of followed.
                uint8_t** found = std::lower_bound(walkedFreeBlocks, walkedFreeBlocks + linkable, tag);
                if (found == walkedFreeBlocks + linkable || *found != tag)
                    return "a bin holds something that is not a free block";
                bool& linked = walkedFreeBlockLinked[found - walkedFreeBlocks];
                // This also ends the walk of a list that has turned into a ring.
                if (linked)
                    return "a free block is linked twice";
                linked = true;
                const uint32_t size = (*reinterpret_cast<MemoryTag*>(tag) & MemoryAllocator::SizeMask) * 4;
                if (MemoryAllocator::GetBinForSize(size) != bin)
                    return "a free block is in the wrong bin";
                // Links are byte offsets relative to the link that holds them, and 0 means none.
                // The head must therefore have previous 0, and any other link must lead back
                // exactly to the one visited before it.
                if (previous == nullptr ? link->previous != 0
                                        : reinterpret_cast<uint8_t*>(link) + link->previous !=
                                              reinterpret_cast<uint8_t*>(previous))
                    return "a previous link is wrong";
                ++shape.linkedBlocks;
                previous = link;
                link = link->next != 0 ? reinterpret_cast<FreeTag*>(reinterpret_cast<uint8_t*>(link) + link->next)
                                       : nullptr;
            }
        }
        // Each linked block was found in the first pass and none came twice, so equal counts prove
        // that no linkable block was left out.
        if (static_cast<size_t>(shape.linkedBlocks) != linkable)
            return "a free block is in no bin";
        if (heap.GetFreeBlockCount() != shape.linkedBlocks)
            return "the free block count is wrong";
        // When no bin is in use, the value of GetLowestBin is not checked.
        if (firstUsedBin >= 0 && heap.GetLowestBin() != firstUsedBin)
            return "the lowest bin is not the first bin in use";
        if (heap.GetAllocationCount() != shape.allocatedBlocks)
            return "the allocation count is wrong";
        if (heap.GetBytesInUse() != shape.allocatedBytes)
            return "the bytes in use are wrong";
        return nullptr;
    }

    // Takes no lock, so it is for heaps that no other thread is using. The text after << is
    // evaluated only on failure, so a null fault is never printed.
    HeapShape ExpectSound(const MemoryAllocator& heap)
    {
        HeapShape shape;
        const char* fault = WalkHeap(heap, shape);
        EXPECT_EQ(nullptr, fault) << fault;
        return shape;
    }

    // For the process heap, which other code may use at any moment. The expectation waits until
    // the lock is released, because gtest allocates when it builds a failure message.
    HeapShape ExpectSoundUnderLock(MemoryAllocator& heap)
    {
        HeapShape shape;
        const char* fault;
        {
            System::StackCriticalSection lock(heap.GetLock());
            fault = WalkHeap(heap, shape);
        }
        EXPECT_EQ(nullptr, fault) << fault;
        return shape;
    }

    // The state of a heap whose every block was returned: one free block over the whole region.
    void ExpectEmpty(MemoryAllocator& heap)
    {
        HeapShape shape = ExpectSound(heap);
        EXPECT_EQ(1, shape.freeBlocks);
        EXPECT_EQ(0, shape.allocatedBlocks);
        // Compares the whole tag, so the bits about a block below must be 0 as well.
        EXPECT_EQ(MemoryAllocator::FreeFlag | (heap.GetReservedSize() / 4), TagAt(heap, 0));
        EXPECT_EQ(MemoryAllocator::GetBinForSize(heap.GetReservedSize()), heap.GetLowestBin());
        // Only the page with the first 12 bytes of the single free block may stay committed; the
        // pages used before must have been given back.
        EXPECT_EQ(heap.GetPageSize(), heap.GetCommittedSize());
        EXPECT_EQ(0, heap.GetBytesInUse());
        EXPECT_EQ(0, heap.GetAllocationCount());
    }

    // A 32-bit xorshift generator. A state of 0 would stay 0 for good, so seeds must not be 0; any
    // other seed never reaches 0.
    uint32_t NextRandom(uint32_t& state)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }

    // Mostly small blocks, some medium, a few large.
    uint32_t RandomSize(uint32_t& state)
    {
        // The ranges join without a gap: 0-64 for 60 percent of the requests, 65-1024 for 30,
        // 8193-65536 for 1, and 1025-8192 for the remaining 9. Size 0 is included on purpose of
        // coverage: it must yield a valid block too.
        const uint32_t kind = NextRandom(state) % 100;
        if (kind < 60)
            return NextRandom(state) % 65;
        if (kind < 90)
            return 65 + NextRandom(state) % 960;
        if (kind < 99)
            return 1025 + NextRandom(state) % 7168;
        return 8193 + NextRandom(state) % 57344;
    }

    const int32_t systemAlignments[] = {1, 2, 4, 8, 16};

    // Random allocate and free on a set of slots; every block is filled with a byte of its own and checked when it
    // is returned, so blocks that overlap are found.
    struct Churn
    {
        void* (*allocate)(uint32_t size, int32_t alignment);
        void (*free)(void* pointer);
        uint32_t state;
        int operations;
        // Null makes Run start at once on the calling thread; otherwise Run waits for this event
        // first.
        HANDLE go;
        // The last fault seen, or null. Run only records it, and the test checks it after the
        // threads have ended.
        const char* fault;

        static constexpr int SlotCount = 512;
        void* blocks[SlotCount];
        uint32_t sizes[SlotCount];
        uint8_t marks[SlotCount];

        // Stops at the first wrong byte but returns the block all the same, so the counts of the
        // heap still work out after a fault.
        void Release(int slot)
        {
            const uint8_t* bytes = static_cast<const uint8_t*>(blocks[slot]);
            for (uint32_t i = 0; i < sizes[slot]; ++i)
            {
                if (bytes[i] != marks[slot])
                {
                    fault = "a block was overwritten while it was allocated";
                    break;
                }
            }
            free(blocks[slot]);
            blocks[slot] = nullptr;
        }

        void Run()
        {
            if (go != nullptr)
                WaitForSingleObject(go, INFINITE);
            for (int i = 0; i < operations; ++i)
            {
                const int slot = static_cast<int>(NextRandom(state) % SlotCount);
                // An operation flips its slot: a used one is released, an empty one filled. The
                // number of live blocks thus settles around half of SlotCount instead of growing
                // with the operations.
                if (blocks[slot] != nullptr)
                {
                    Release(slot);
                    continue;
                }
                const int32_t alignment = systemAlignments[NextRandom(state) % 5];
                const uint32_t size = RandomSize(state);
                void* block = allocate(size, alignment);
                // Alignments 1 and 2 act as 4, so 4 is the least that is expected.
                if (reinterpret_cast<uintptr_t>(block) % std::max(alignment, 4) != 0)
                    fault = "a block came back misaligned";
                blocks[slot] = block;
                sizes[slot] = size;
                marks[slot] = static_cast<uint8_t>(NextRandom(state));
                memset(block, marks[slot], size);
            }
        }

        // Returns what Run left behind. After a concurrent run the test's own thread calls it, so
        // those blocks are freed by a thread other than the one that allocated them.
        void ReleaseAll()
        {
            for (int slot = 0; slot < SlotCount; ++slot)
            {
                if (blocks[slot] != nullptr)
                    Release(slot);
            }
        }

        static DWORD WINAPI ThreadEntry(void* churn)
        {
            static_cast<Churn*>(churn)->Run();
            return 0;
        }
    };

    // Runs churns on several threads at once and leaves their blocks allocated.
    void RunConcurrently(Churn* churns, int count)
    {
        // A manual-reset event: one SetEvent releases all threads, also one that reaches its wait
        // later. The threads then start churning close together, which makes them compete for the
        // heap.
        HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        // Limits count to 8.
        HANDLE threads[8];
        for (int i = 0; i < count; ++i)
        {
            churns[i].go = go;
            threads[i] = CreateThread(nullptr, 0, &Churn::ThreadEntry, &churns[i], 0, nullptr);
            ASSERT_NE(nullptr, threads[i]);
        }
        SetEvent(go);
        WaitForMultipleObjects(count, threads, TRUE, INFINITE);
        for (int i = 0; i < count; ++i)
            CloseHandle(threads[i]);
        // The churns still hold this closed handle in go. They can be released afterwards, but go
        // must be set anew before Run is used again.
        CloseHandle(go);
    }

    Churn MakeChurn(void* (*allocate)(uint32_t, int32_t), void (*free)(void*), uint32_t seed, int operations)
    {
        // Zeroing matters: null blocks mark the slots as empty, and a null go lets Run start
        // without waiting.
        Churn churn{};
        churn.allocate = allocate;
        churn.free = free;
        churn.state = seed;
        churn.operations = operations;
        return churn;
    }

    // Adapts MemAlloc, which takes wider sizes, to the signature Churn expects. It takes no lock,
    // so the concurrent test depends on the locking done by MemAlloc and MemFree themselves.
    void* ProcessAllocate(uint32_t size, int32_t alignment)
    {
        return MemoryAllocator::MemAlloc(size, alignment);
    }

    void ProcessFree(void* pointer)
    {
        MemoryAllocator::MemFree(pointer);
    }

    // The heap of the tests that churn a local heap from several threads; the threads take its lock themselves.
    MemoryAllocator* churnHeap = nullptr;

    // churnHeap must point to a started heap before a churn runs. Allocate and Free are both
    // called under the heap's lock here, so the concurrent test checks the block handling and not
    // the locking of the entry points.
    void* LocalAllocate(uint32_t size, int32_t alignment)
    {
        System::StackCriticalSection lock(churnHeap->GetLock());
        return churnHeap->Allocate(size, alignment);
    }

    void LocalFree(void* pointer)
    {
        System::StackCriticalSection lock(churnHeap->GetLock());
        churnHeap->Free(pointer);
    }
}

// Below 512 bytes a bin holds one size, size / 4: 508 gives 127. From 512 on a bin covers a power
// of two: 512-1020 share bin 128, 1024 starts bin 129, and 0x10000000, which is 2 to the 28th,
// lands in 119 + 28 = 147.
TEST(MemoryAllocatorTest, BinsOfBlockSizes)
{
    struct Case
    {
        uint32_t size;
        int bin;
    };
    const Case cases[] = {
        {12, 3},       {16, 4},        {508, 127},     {512, 128},    {516, 128},
        {1020, 128},   {1024, 129},    {2047, 129},    {2048, 130},   {0x10000000, 147},
        {0x3FFFFFFC, 148},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.bin, MemoryAllocator::GetBinForSize(c.size)) << "size " << c.size;
    EXPECT_EQ(148, MemoryAllocator::GetBinForLargeSize(MemoryAllocator::MaximumBlockSize));
}

// Reserves 256 MiB, yet ExpectEmpty accepts only one committed page.
TEST(MemoryAllocatorTest, StartupMakesTheRegionOneFreeBlock)
{
    LocalHeap heap(0x10000000);
    ASSERT_TRUE(heap.Started());
    EXPECT_EQ(0x10000000u, heap->GetReservedSize());
    EXPECT_EQ(147, heap->GetLowestBin());
    EXPECT_NE(nullptr, heap->GetBinHead(147));
    EXPECT_EQ(1, heap->GetFreeBlockCount());
    ExpectEmpty(*heap);
}

TEST(MemoryAllocatorTest, StartupFailureIsReported)
{
    // A region of 1 GiB or more cannot be described by the tags; size 0 is no region at all.
    for (uint32_t size : {0x40000000u, 0xFFFFF000u, 0u})
    {
        System::Error::Clear();
        // Constructed without starting, so that the test can see the result of Startup. The
        // destructor still calls Shutdown, which must cope with a heap that has no region.
        LocalHeap heap(0);
        EXPECT_FALSE(heap->Startup(size)) << size;
        EXPECT_EQ(nullptr, heap->GetRegionBase());
        EXPECT_STREQ(L"Memory: The application failed to initialize the memory allocator!\n",
                     System::Error::GetText());
        EXPECT_FALSE(System::Error::GetStopApplication());
    }
    // Keeps the error text of the last case from reaching later tests.
    System::Error::Clear();
}

TEST(MemoryAllocatorTest, BlocksComeBackAlignedAndSized)
{
    LocalHeap heap(0x100000);
    ASSERT_TRUE(heap.Started());
    void* blocks[5][6];
    const uint32_t sizes[] = {0, 1, 7, 8, 13, 100};
    for (int a = 0; a < 5; ++a)
    {
        for (int s = 0; s < 6; ++s)
        {
            void* block = heap->Allocate(sizes[s], systemAlignments[a]);
            blocks[a][s] = block;
            EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % std::max(systemAlignments[a], 4))
                << "alignment " << systemAlignments[a] << ", size " << sizes[s];
            // GetAllocationSize gives the size of the whole block, so the 4 bytes of the tag come
            // on top of the request.
            EXPECT_GE(MemoryAllocator::GetAllocationSize(block), sizes[s] + 4);
        }
    }
    // A request for nothing is a 12-byte block; alignments 1 and 2 act as 4 (the heap is filled in order, so the
    // same requests give the same blocks).
    EXPECT_EQ(12u, MemoryAllocator::GetAllocationSize(blocks[2][0]));
    for (int s = 0; s < 6; ++s)
    {
        EXPECT_EQ(MemoryAllocator::GetAllocationSize(blocks[0][s]), MemoryAllocator::GetAllocationSize(blocks[2][s]));
        EXPECT_EQ(MemoryAllocator::GetAllocationSize(blocks[1][s]), MemoryAllocator::GetAllocationSize(blocks[2][s]));
    }
    ExpectSound(*heap);
    for (auto& row : blocks)
        for (void* block : row)
            heap->Free(block);
    ExpectEmpty(*heap);

    // The process heap, through the allocation entry.
    for (int32_t alignment : systemAlignments)
    {
        void* block = MemoryAllocator::MemAlloc(24, alignment);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % std::max(alignment, 4));
        MemoryAllocator::MemFree(block);
    }
    // Freeing null must do nothing.
    MemoryAllocator::MemFree(nullptr);
}

// A 16-byte-aligned request whose free block starts 4 or 8 bytes off leaves a gap that no bin holds; freeing either
// neighbour merges the gap back.
TEST(MemoryAllocatorTest, AlignmentGapMergesBack)
{
    struct Case
    {
        uint32_t firstSize;  // gives a first block of firstSize + 4 bytes
        uint32_t gap;
        bool alignedFirst;  // free the aligned block before the first one
    };
    // With the region base on a page boundary, a first block of 24 bytes would put the next
    // payload at 28; moving it to 32 leaves a gap of 4. A first block of 20 bytes would put it at
    // 24, and moving it to 32 leaves 8.
    const Case cases[] = {{20, 4, true}, {20, 4, false}, {16, 8, true}, {16, 8, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "gap " << c.gap << (c.alignedFirst ? ", aligned block freed first" : ""));
        LocalHeap heap(0x10000);
        ASSERT_TRUE(heap.Started());
        void* first = heap->Allocate(c.firstSize, 4);
        void* aligned = heap->Allocate(16, 16);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(aligned) % 16);

        const uint32_t gapOffset = c.firstSize + 4;
        EXPECT_EQ(MemoryAllocator::FreeFlag | (c.gap / 4), TagAt(*heap, gapOffset));
        EXPECT_EQ(heap->GetRegionBase() + gapOffset + c.gap + 4, aligned);
        EXPECT_EQ(MemoryAllocator::LowerFreeFlag | ((c.gap / 4) << MemoryAllocator::LowerSizeShift),
                  TagOf(aligned) & ~MemoryAllocator::SizeMask);
        HeapShape shape = ExpectSound(*heap);
        EXPECT_EQ(2, shape.freeBlocks);  // the gap, unlinked, and the rest of the region
        EXPECT_EQ(1, shape.linkedBlocks);

        heap->Free(c.alignedFirst ? aligned : first);
        shape = ExpectSound(*heap);
        // Freeing the aligned block joins the gap below and the rest above into one free block.
        // Freeing the first block joins only the gap, and the aligned block still separates it
        // from the rest.
        EXPECT_EQ(c.alignedFirst ? 1 : 2, shape.freeBlocks);
        heap->Free(c.alignedFirst ? first : aligned);
        ExpectEmpty(*heap);
    }
}

// A leftover below 12 bytes cannot be linked, so the whole block is handed out; 12 bytes or more are cut off.
TEST(MemoryAllocatorTest, SmallLeftoverStaysInTheBlock)
{
    struct Case
    {
        uint32_t request;
        uint32_t blockSize;
    };
    // The hole is 64 bytes. Request 56 needs 60 and would leave 4, request 52 needs 56 and would
    // leave 8, so both get all 64. Request 48 needs 52 and leaves 12, which is cut off.
    const Case cases[] = {{60, 64}, {56, 64}, {52, 64}, {48, 52}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "request " << c.request);
        LocalHeap heap(0x10000);
        ASSERT_TRUE(heap.Started());
        void* hole = heap->Allocate(60, 4);
        // A smallest block above the hole keeps it from merging with the free rest of the region.
        void* guard = heap->Allocate(0, 4);
        heap->Free(hole);
        EXPECT_EQ(MemoryAllocator::LowerFreeFlag, TagOf(guard) & ~MemoryAllocator::SizeMask);
        // Index -1 from the payload is the guard's own tag, so -2 is the last word of the hole
        // below it.
        EXPECT_EQ(64u, reinterpret_cast<uint32_t*>(guard)[-2]);  // the hole's footer

        void* block = heap->Allocate(c.request, 4);
        EXPECT_EQ(hole, block);
        EXPECT_EQ(c.blockSize, MemoryAllocator::GetAllocationSize(block));
        const uint32_t leftover = 64 - c.blockSize;
        // For request 48 the 12 bytes left over appear in the guard's tag as 3 in bits 28-29.
        EXPECT_EQ(leftover == 0 ? 0 : MemoryAllocator::LowerFreeFlag | ((leftover / 4) << MemoryAllocator::LowerSizeShift),
                  TagOf(guard) & ~MemoryAllocator::SizeMask);
        ExpectSound(*heap);
        heap->Free(block);
        heap->Free(guard);
        ExpectEmpty(*heap);
    }
}

// Bin 128 holds the exact 512-byte blocks and the 516-1020-byte ones: a 512-byte request takes the head, a 516-byte
// request skips a 512-byte head.
TEST(MemoryAllocatorTest, SharedBinSkipsBlocksTooSmall)
{
    LocalHeap heap(0x10000);
    ASSERT_TRUE(heap.Started());
    void* larger = heap->Allocate(596, 4);  // 600-byte block
    void* guard1 = heap->Allocate(0, 4);
    void* exact = heap->Allocate(508, 4);  // 512-byte block
    void* guard2 = heap->Allocate(0, 4);
    heap->Free(larger);
    heap->Free(exact);
    // The block freed last is at the head, so the 512-byte block stands in front of the 600-byte
    // one. Without this order the next request would not have to skip anything.
    ASSERT_EQ(reinterpret_cast<FreeTag*>(exact), heap->GetBinHead(128));

    // The request needs 516 bytes, so the 512-byte head is passed over and the 600-byte block is
    // split. The 84 bytes left over go to a lower bin.
    EXPECT_EQ(larger, heap->Allocate(512, 4));
    EXPECT_EQ(exact, heap->Allocate(508, 4));
    ExpectSound(*heap);
    for (void* block : {larger, exact, guard1, guard2})
        heap->Free(block);
    ExpectEmpty(*heap);
}

TEST(MemoryAllocatorTest, RandomChurnKeepsTheRegionSound)
{
    LocalHeap heap(0x1000000);
    ASSERT_TRUE(heap.Started());
    churnHeap = &*heap;
    // The 0 operations are replaced in each round. The random state and the live blocks carry
    // over, so the rounds form one long run with a check after every 3000 steps.
    Churn churn = MakeChurn(&LocalAllocate, &LocalFree, 0x2545F491u, 0);
    for (int round = 0; round < 8; ++round)
    {
        churn.operations = 3000;
        churn.Run();
        ExpectSound(*heap);
    }
    churn.ReleaseAll();
    EXPECT_EQ(nullptr, churn.fault) << churn.fault;
    ExpectEmpty(*heap);
}

TEST(MemoryAllocatorTest, ConcurrentChurnOnALocalHeap)
{
    LocalHeap heap(0x1000000);
    ASSERT_TRUE(heap.Started());
    churnHeap = &*heap;
    Churn churns[4];
    for (int i = 0; i < 4; ++i)
        churns[i] = MakeChurn(&LocalAllocate, &LocalFree, 0x9E3779B9u * (i + 1), 20000);
    RunConcurrently(churns, 4);
    // No lock is needed, since RunConcurrently returns after its threads have ended.
    HeapShape shape = ExpectSound(*heap);
    EXPECT_GT(shape.allocatedBlocks, 0);
    for (Churn& churn : churns)
    {
        churn.ReleaseAll();
        EXPECT_EQ(nullptr, churn.fault) << churn.fault;
    }
    ExpectEmpty(*heap);
}

// Several threads through MemAlloc and MemFree on the process heap at once.
TEST(MemoryAllocatorTest, ConcurrentChurnOnTheProcessHeap)
{
    MemoryAllocator& heap = *MemoryAllocator::Get();
    ASSERT_NE(nullptr, heap.GetRegionBase());
    // The process heap may already hold blocks of other code, so the test compares with this
    // starting point instead of expecting an empty heap.
    const HeapShape before = ExpectSoundUnderLock(heap);

    Churn churns[4];
    for (int i = 0; i < 4; ++i)
        churns[i] = MakeChurn(&ProcessAllocate, &ProcessFree, 0x6C8E9CF5u * (i + 1), 20000);
    RunConcurrently(churns, 4);
    HeapShape during = ExpectSoundUnderLock(heap);
    EXPECT_GT(during.allocatedBlocks, before.allocatedBlocks);
    for (Churn& churn : churns)
    {
        churn.ReleaseAll();
        EXPECT_EQ(nullptr, churn.fault) << churn.fault;
    }
    HeapShape after = ExpectSoundUnderLock(heap);
    // Holds only while nothing else between the two walks keeps or returns a block of the process
    // heap.
    EXPECT_EQ(before.allocatedBlocks, after.allocatedBlocks);
    EXPECT_EQ(before.allocatedBytes, after.allocatedBytes);
}

// Before the heap is started, and when there is no heap, blocks come from the C runtime; releasing them later goes
// back there, also once the heap runs.
TEST(MemoryAllocatorTest, BlocksFromBeforeStartup)
{
    MemoryAllocator* processHeap = MemoryAllocator::Get();
    void* early[3];
    {
        LocalHeap unstarted(0);
        MemoryAllocatorTestAccess::SetSingleton(&*unstarted);
        early[0] = MemoryAllocator::MemAlloc(24, 16);
        early[1] = unstarted->Allocate(24, 4);
        // With no singleton at all, MemAlloc and MemFree must still work.
        MemoryAllocatorTestAccess::SetSingleton(nullptr);
        early[2] = MemoryAllocator::MemAlloc(100, 8);
        MemoryAllocator::MemFree(nullptr);
        // Must happen before the scope ends: the destructor of LocalHeap puts back the singleton
        // it finds, which would otherwise be null.
        MemoryAllocatorTestAccess::SetSingleton(processHeap);
        EXPECT_EQ(0, unstarted->GetAllocationCount());
    }
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(early[0]) % 16);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(early[2]) % 8);
    for (void* block : early)
    {
        ASSERT_NE(nullptr, block);
        EXPECT_FALSE(static_cast<uint8_t*>(block) >= processHeap->GetRegionBase() &&
                     static_cast<uint8_t*>(block) < processHeap->GetRegionEnd());
        // 24 bytes is the smallest of the three requests, so the fill stays inside each block.
        memset(block, 0xA5, 24);
    }
    const int32_t count = processHeap->GetAllocationCount();
    MemoryAllocator::MemFree(early[0]);
    MemoryAllocator::MemFree(early[1]);
    {
        // Free is called directly here, so the test takes the lock itself.
        System::StackCriticalSection lock(processHeap->GetLock());
        processHeap->Free(early[2]);
    }
    // Blocks from the C runtime must not be subtracted from a count they were never added to.
    EXPECT_EQ(count, processHeap->GetAllocationCount());
}

// A request that cannot be met ends the process with the fatal-error text; it never wraps to a small block.
TEST(MemoryAllocatorDeathTest, UnmetRequestEndsTheProcess)
{
    const int exitCode = static_cast<int>(MemoryAllocator::FatalExitCode);
    // Cut to 32 bits this size would be 16, and the request would wrongly succeed with a tiny
    // block. The full number in the message shows that no bits were lost.
    EXPECT_EXIT(MemoryAllocator::MemAlloc(0x100000010ull, 4), testing::ExitedWithCode(exitCode),
                "Memory: The application ran out of memory \\(a request for 4294967312 bytes could not be met\\)\\.");
    // Fits in 32 bits, but 8 more bytes for the tag and the alignment would already wrap it round
    // to 0.
    EXPECT_EXIT(MemoryAllocator::MemAlloc(0xFFFFFFF8u, 16), testing::ExitedWithCode(exitCode),
                "a request for 4294967288 bytes");
    // Blocks of 60004 bytes fit 17 times into the 1 MiB region, so the 18th request must end the
    // process. EXPECT_EXIT runs this in a child process, and the heaps of the test run itself are
    // not touched.
    EXPECT_EXIT(
        {
            LocalHeap heap(0x100000);
            for (;;)
                heap->Allocate(60000, 4);
        },
        testing::ExitedWithCode(exitCode), "a request for 60000 bytes");
}
