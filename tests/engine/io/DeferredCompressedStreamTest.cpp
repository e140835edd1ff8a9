#include "engine/io/ContainerTable.h"
#include "io/CompressedMemoryStream.h"
#include "io/DeferredCompressedStream.h"
#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "system/MemoryAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

using IO::CompressedMemoryStream;
using IO::CompressedStream;
using IO::DeferredCompressedStream;

// Named apart: the test sources of a folder are compiled together.
namespace DeferredStreamCases
{
    using ContainerTable::Bytes;
    constexpr int32_t BlockSize = CompressedStream::BlockSize;

    // Text-like bytes that pack well, so that the codec's table finds matches left by earlier blocks.
    Bytes Text(size_t size)
    {
        Bytes out(size);
        for (size_t k = 0; k < size; ++k)
            out[k] = static_cast<uint8_t>("oak, flax, iron ore; "[k % 21] + (k / 3000) % 5);
        return out;
    }

    using Script = std::function<void(IO::Stream&)>;

    // The writes of a game's save: serializer blocks nested three deep over many container blocks, each block's
    // size written back at its start when it closes (the outer one into block 0, long packed by then), values of
    // one to nine bytes, runs that cross block ends.
    void NestedBlocks(IO::Stream& stream)
    {
        Bytes text = Text(7 * BlockSize + 333);
        IO::Serializer outer(stream, 3);
        size_t at = 0;
        for (int32_t part = 0; part < 5; ++part)
        {
            IO::Serializer middle(stream, part);
            for (int32_t piece = 0; piece < 4; ++piece)
            {
                IO::Serializer inner(stream, piece);
                for (size_t size = 1; size <= 9 && at + size <= text.size(); at += size, ++size)
                    inner.SerializeBytes(static_cast<int32_t>(size), text.data() + at);
                const size_t run = std::min<size_t>(BlockSize / 3 + 17 * piece, text.size() - at);
                inner.SerializeBytes(static_cast<int32_t>(run), text.data() + at);
                at += run;
            }
        }
    }

    // Serializer blocks whose heads lie in a block that the writer packed away and took back before they close, and
    // one whose head goes into such a block: their sizes can no longer change in the kept bytes.
    void HeadsInBlocksTakenBack(IO::Stream& stream)
    {
        Bytes text = Text(3 * BlockSize);
        IO::Serializer outer(stream, 1);
        outer.SerializeBytes(2 * BlockSize + 100, text.data());
        {
            IO::Serializer inner(stream, 2);
            inner.SerializeBytes(50, text.data());
            const int32_t end = static_cast<int32_t>(stream.GetCurrentPos());
            // Block 0 back into a window packs block 1 away, block 1 back packs block 2, which the end takes back.
            stream.SetCurrentPos(10);
            stream.Write(6, text.data() + 7);
            stream.SetCurrentPos(BlockSize + 5);
            stream.Write(3, text.data());
            stream.SetCurrentPos(end);
            inner.SerializeBytes(70, text.data() + 9);
        }
        IO::Serializer last(stream, 3);
        last.SerializeBytes(BlockSize, text.data() + 11);
    }

    // Positions set beyond the end (blocks of zeros), writes back into the gap, an overwrite across a block's end in
    // a block packed away, and a position beyond the end set last.
    void JumpsAndOverwrites(IO::Stream& stream)
    {
        const Bytes text = Text(3 * BlockSize);
        stream.Write(static_cast<int32_t>(text.size()), text.data());
        stream.SetCurrentPos(5 * BlockSize + 10);
        stream.Write(100, text.data());
        stream.SetCurrentPos(4 * BlockSize - 3);
        stream.Write(7, text.data() + 50);
        stream.SetCurrentPos(BlockSize - 2);
        stream.Write(5, text.data() + 9);
        stream.SetCurrentPos(5 * BlockSize + 110);
        stream.Write(1000, text.data() + 11);
        stream.SetCurrentPos(7 * BlockSize + 1);
    }

    // Values put one by one (a serializer's fields) over block ends, sizes patched back into the block in use, into
    // one packed away and across the position, and the last values put just before the container is made.
    void PutsAndPatches(IO::Stream& stream)
    {
        const Bytes text = Text(BlockSize);
        size_t at = 0;
        for (int32_t value = 0; value < 3 * BlockSize / 5; ++value, at = (at + 7) % (text.size() - 8))
        {
            const int32_t size = 1 + value % 8;
            EXPECT_TRUE(stream.Put(size, text.data() + at));
            if (value % 1000 == 999)
            {
                const int32_t position = static_cast<int32_t>(stream.GetCurrentPos());
                EXPECT_TRUE(stream.Patch(position - 10, 4, &value));
                EXPECT_TRUE(stream.Patch(position / 3, 8, text.data() + value % 100));
                EXPECT_EQ(static_cast<uint32_t>(position), stream.GetCurrentPos());
                EXPECT_EQ(static_cast<uint32_t>(position), stream.GetSize());
            }
        }
        const int32_t end = static_cast<int32_t>(stream.GetCurrentPos());
        EXPECT_TRUE(stream.Patch(end - 2, 4, text.data()));
        EXPECT_EQ(static_cast<uint32_t>(end), stream.GetCurrentPos());
        EXPECT_TRUE(stream.Put(3, text.data() + 5));
    }

    Bytes Contents(CompressedMemoryStream& stream)
    {
        IO::MemoryStream& memory = stream.GetMemoryStream();
        return Bytes(memory.GetData(), memory.GetData() + memory.GetSize());
    }

    struct Written
    {
        Bytes container;
        uint32_t position;
        uint32_t size;
    };

    Written ThroughCompressedStream(const Script& script)
    {
        CompressedMemoryStream stream;
        EXPECT_TRUE(stream.Create());
        script(stream);
        Written written{Bytes(), stream.GetCurrentPos(), stream.GetSize()};
        EXPECT_TRUE(stream.Close());
        written.container = Contents(stream);
        return written;
    }

    Written ThroughDeferredStream(const Script& script)
    {
        DeferredCompressedStream deferred;
        EXPECT_EQ(IO::Stream::DirectionWrite, deferred.GetDirection());
        EXPECT_EQ(IO::Stream::EncodingBinary, deferred.GetEncoding());
        script(deferred);
        EXPECT_TRUE(deferred.IsSound());
        CompressedMemoryStream packed;
        EXPECT_TRUE(deferred.Pack(packed));
        Bytes container = Contents(packed);
        EXPECT_LE(container.size(), deferred.GetPackedBound());
        return Written{container, deferred.GetCurrentPos(), deferred.GetSize()};
    }
}

using DeferredStreamCases::HeadsInBlocksTakenBack;
using DeferredStreamCases::JumpsAndOverwrites;
using DeferredStreamCases::NestedBlocks;
using DeferredStreamCases::PutsAndPatches;
using DeferredStreamCases::Script;
using DeferredStreamCases::ThroughCompressedStream;
using DeferredStreamCases::ThroughDeferredStream;
using DeferredStreamCases::Written;

// The container made later is byte for byte the one a compressed stream writer makes of the same calls: what a
// block packs to depends on the blocks packed before it (the codec's table carries over) and on when the writer
// packed it.
TEST(DeferredCompressedStreamTest, PacksTheContainerOfACompressedStreamWriter)
{
    const struct
    {
        const char* name;
        Script script;
    } cases[] = {
        {"nested serializer blocks", NestedBlocks},
        {"heads in blocks taken back", HeadsInBlocksTakenBack},
        {"jumps and overwrites", JumpsAndOverwrites},
        {"puts and patches", PutsAndPatches},
        {"nothing written", [](IO::Stream&) {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Written expected = ThroughCompressedStream(c.script);
        const Written deferred = ThroughDeferredStream(c.script);
        EXPECT_EQ(expected.container, deferred.container);
        EXPECT_EQ(expected.position, deferred.position);
        EXPECT_EQ(expected.size, deferred.size);
    }
}

// Negative counts and positions are refused, a writer reads nothing, and the blocks go back to the heap.
TEST(DeferredCompressedStreamTest, RefusesWhatAWriterRefusesAndFreesItsBlocks)
{
    const int32_t allocations = System::MemoryAllocator::Get()->GetAllocationCount();
    {
        DeferredCompressedStream stream;
        const uint8_t bytes[4] = {1, 2, 3, 4};
        EXPECT_FALSE(stream.Write(-1, bytes));
        EXPECT_FALSE(stream.SetCurrentPos(-1));
        EXPECT_TRUE(stream.Write(4, bytes));
        uint8_t read[4] = {};
        EXPECT_FALSE(stream.Read(4, read));
        ASSERT_TRUE(stream.SetCurrentPos(0x7FFFFFFE));
        EXPECT_FALSE(stream.Write(4, bytes));
        EXPECT_TRUE(stream.IsSound());
        ASSERT_TRUE(stream.SetCurrentPos(3 * CompressedStream::BlockSize));
        EXPECT_TRUE(stream.Write(4, bytes));
    }
    EXPECT_EQ(allocations, System::MemoryAllocator::Get()->GetAllocationCount());
}

// While a keeper lives, a writer takes the blocks of the writers gone before it and none from the heap; when the
// last keeper ends they go back.
TEST(DeferredCompressedStreamTest, KeptBlocksServeTheNextWriterUntilTheLastKeeperEnds)
{
    System::MemoryAllocator& heap = *System::MemoryAllocator::Get();
    const DeferredStreamCases::Bytes text = DeferredStreamCases::Text(5 * CompressedStream::BlockSize);
    const int32_t allocations = heap.GetAllocationCount();
    const auto write = [&] {
        DeferredCompressedStream stream;
        EXPECT_TRUE(stream.Write(static_cast<int32_t>(text.size()), text.data()));
        return heap.GetAllocationCount();
    };
    DeferredCompressedStream::KeepFreedBlocks(true);
    DeferredCompressedStream::KeepFreedBlocks(true);
    const int32_t first = write();
    const int32_t kept = heap.GetAllocationCount();
    // The five blocks, and the writer's log with its list of steps.
    EXPECT_EQ(allocations + 5 + 2, kept);
    EXPECT_EQ(first, write());
    EXPECT_EQ(kept, heap.GetAllocationCount());
    DeferredCompressedStream::KeepFreedBlocks(false);
    EXPECT_EQ(kept, heap.GetAllocationCount());
    DeferredCompressedStream::KeepFreedBlocks(false);
    EXPECT_EQ(allocations, heap.GetAllocationCount());
    write();
    EXPECT_EQ(allocations, heap.GetAllocationCount());
}
