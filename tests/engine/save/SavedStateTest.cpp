#include "SaveLoadFixture.h"

#include "io/CompressedMemoryStream.h"
#include "io/DeferredCompressedStream.h"
#include "io/MemoryStream.h"
#include "io/Persistence.h"
#include "save/SavedState.h"
#include "system/MemoryAllocator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using SaveLoadFixture::Bytes;

// Store takes the bytes written so far, Retrieve hands the reader a copy of its own, Discard and the destructor free
// the block.
TEST(SavedStateTest, StoreTakesTheWrittenBytesAndRetrieveHandsACopy)
{
    const int32_t allocations = System::MemoryAllocator::Get()->GetAllocationCount();
    {
        IO::MemoryStream written;
        ASSERT_TRUE(written.Create(16));
        ASSERT_TRUE(written.Write(5, "abcde"));
        Save::SavedState state(7);
        state.Store(written);
        ASSERT_EQ(5u, state.GetSize());
        EXPECT_EQ(0, std::memcmp(state.GetData(), "abcde", 5));
        const IO::Persistence::SaveBlock block = state.GetSaveBlock();
        EXPECT_EQ(state.GetData(), block.data);
        EXPECT_EQ(5u, block.size);
        EXPECT_EQ(7u, block.id);

        IO::MemoryStream reader;
        ASSERT_TRUE(state.Retrieve(reader));
        EXPECT_EQ(5u, reader.GetSize());
        EXPECT_EQ(0u, reader.GetCurrentPos());
        EXPECT_NE(state.GetData(), reader.GetData());
        char read[5] = {};
        ASSERT_TRUE(reader.Read(5, read));
        EXPECT_EQ(0, std::memcmp(read, "abcde", 5));
        reader.GetData()[0] = 'z';
        EXPECT_EQ('a', state.GetData()[0]);

        // Storing again replaces the block; a position set past the end takes only what the stream holds.
        written.SetCurrentPos(40);
        state.Store(written);
        EXPECT_EQ(16u, state.GetSize());
        state.Discard();
        EXPECT_EQ(0u, state.GetSize());
        EXPECT_EQ(nullptr, state.GetData());
        state.Store(written);
    }
    EXPECT_EQ(allocations, System::MemoryAllocator::Get()->GetAllocationCount());

    Save::SavedState unnamed;
    EXPECT_EQ(0u, unnamed.GetId());
    unnamed.SetId(3);
    EXPECT_EQ(3u, unnamed.GetId());
}

class SavedStateFiles : public SaveLoadFixture::SaveFolder
{
};

// SetupLoad sizes the block from the table the worker read last: the block's size, 0 for an id the file lacks and 0
// while the worker runs.
TEST_F(SavedStateFiles, SetupLoadSizesTheBlockFromTheWorkersTable)
{
    SaveLoadFixture::WriteFileBytes(PathOf(L"Save0"), SaveLoadFixture::SaveFileOf({{0, Bytes(3, 1)}, {1, Bytes(9, 2)}}));
    ASSERT_TRUE(store->BeginGetSaveGameInfo(System::String(L"Save0")));
    ASSERT_EQ(1u, Wait());

    Save::SavedState game(1);
    IO::Persistence::SaveBlock block = game.SetupLoad();
    EXPECT_EQ(9u, block.size);
    EXPECT_EQ(1u, block.id);
    EXPECT_NE(nullptr, block.data);
    EXPECT_EQ(9u, game.GetSize());
    Save::SavedState missing(5);
    EXPECT_EQ(0u, missing.SetupLoad().size);

    ASSERT_TRUE(store->BeginLoad(System::String(L"Save0"), 1, &block));
    ASSERT_EQ(1u, Wait());
    EXPECT_EQ(Bytes(9, 2), Bytes(game.GetData(), game.GetData() + game.GetSize()));

    // The worker is kept from finishing by the heap's lock, which this thread holds (it is re-entrant).
    System::CriticalSection& heapLock = System::MemoryAllocator::Get()->GetLock();
    heapLock.Lock();
    const bool begun = store->BeginGetSaveGameInfo(System::String(L"Save0"));
    const uint32_t sizeWhileRunning = game.SetupLoad().size;
    heapLock.Unlock();
    EXPECT_TRUE(begun);
    EXPECT_EQ(0u, sizeWhileRunning);
    EXPECT_EQ(nullptr, game.GetData());
    ASSERT_EQ(1u, Wait());
    EXPECT_EQ(9u, game.SetupLoad().size);
}

// A deferred writer goes to the worker as it is; a reader here has the container made first, as the worker makes it.
// Storing, discarding and the destructor free the writer.
TEST(SavedStateTest, ADeferredWriterGoesToTheWorkerAsItIsAndIsPackedWhenRead)
{
    const int32_t allocations = System::MemoryAllocator::Get()->GetAllocationCount();
    {
        IO::CompressedMemoryStream expected;
        ASSERT_TRUE(expected.Create());
        ASSERT_TRUE(expected.Write(5, "abcde"));
        ASSERT_TRUE(expected.Close());
        IO::DeferredCompressedStream* body = new IO::DeferredCompressedStream();
        ASSERT_TRUE(body->Write(5, "abcde"));

        Save::SavedState state(1);
        state.StoreDeferred(body);
        const IO::Persistence::SaveBlock handed = state.GetSaveBlock();
        EXPECT_EQ(body, handed.deferred);
        EXPECT_EQ(nullptr, handed.data);
        EXPECT_EQ(1u, handed.id);

        IO::MemoryStream& container = expected.GetMemoryStream();
        ASSERT_EQ(container.GetSize(), state.GetSize());
        EXPECT_EQ(0, std::memcmp(container.GetData(), state.GetData(), state.GetSize()));
        EXPECT_EQ(nullptr, state.GetSaveBlock().deferred);
        EXPECT_EQ(state.GetData(), state.GetSaveBlock().data);

        state.StoreDeferred(new IO::DeferredCompressedStream());
        state.Discard();
        EXPECT_EQ(nullptr, state.GetSaveBlock().deferred);
        EXPECT_EQ(0u, state.GetSize());
        state.StoreDeferred(new IO::DeferredCompressedStream());
        IO::MemoryStream written;
        ASSERT_TRUE(written.Create(4));
        ASSERT_TRUE(written.Write(2, "xy"));
        state.Store(written);
        EXPECT_EQ(nullptr, state.GetSaveBlock().deferred);
        EXPECT_EQ(2u, state.GetSize());
        state.StoreDeferred(new IO::DeferredCompressedStream());
    }
    EXPECT_EQ(allocations, System::MemoryAllocator::Get()->GetAllocationCount());
}
