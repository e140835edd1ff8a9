#include "engine/io/ContainerTable.h"
#include "io/CompressedMemoryStream.h"
#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "system/MemoryAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

using IO::CompressedMemoryStream;
using IO::CompressedStream;
using IO::MemoryStream;

namespace
{
    using ContainerTable::Bytes;
    using ContainerTable::Entry;
    using ContainerTable::Table;
    constexpr int32_t BlockSize = CompressedStream::BlockSize;

    Bytes Noise(size_t size, uint32_t seed)
    {
        std::mt19937 random(seed);
        Bytes out(size);
        for (auto& b : out)
            b = static_cast<uint8_t>(random());
        return out;
    }

    // Text-like bytes that pack well.
    Bytes Pattern(size_t size)
    {
        Bytes out(size);
        for (size_t k = 0; k < size; ++k)
            out[k] = static_cast<uint8_t>("stone, timber, wheat; "[k % 22] + (k / 5000) % 3);
        return out;
    }

    Bytes Concat(Bytes a, const Bytes& b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    // Writes the bytes through a compressed memory stream and returns the container.
    Bytes Container(const Bytes& plain)
    {
        CompressedMemoryStream stream;
        EXPECT_TRUE(stream.Create());
        EXPECT_TRUE(stream.Write(static_cast<int32_t>(plain.size()), plain.data()));
        EXPECT_TRUE(stream.Close());
        MemoryStream& memory = stream.GetMemoryStream();
        return Bytes(memory.GetData(), memory.GetData() + memory.GetSize());
    }

    // Reads the whole plain content of a container; false when the stream fails to open or to read.
    bool ReadAll(Bytes container, Bytes& plain)
    {
        CompressedMemoryStream stream;
        if (!stream.Open(container.data(), static_cast<int32_t>(container.size())))
            return false;
        plain.assign(stream.GetSize(), 0);
        return stream.Read(static_cast<int32_t>(plain.size()), plain.data());
    }

    // A source that counts its reads: one per block a reader loads, after the two of the table.
    class CountingStream : public MemoryStream
    {
    public:
        bool Read(int32_t count, void* data) override
        {
            ++reads;
            return MemoryStream::Read(count, data);
        }
        int reads = 0;
    };
}

TEST(CompressedStreamTest, BlocksSplitAtThirtyTwoKilobytes)
{
    for (int32_t size : {BlockSize, BlockSize + 1, 3 * BlockSize - 7})
    {
        SCOPED_TRACE(size);
        Bytes plain = Pattern(static_cast<size_t>(size));
        Bytes container = Container(plain);
        std::vector<Entry> table = Table(container);
        size_t blocks = static_cast<size_t>((size + BlockSize - 1) / BlockSize);
        ASSERT_EQ(blocks, table.size());
        uint32_t offset = static_cast<uint32_t>(4 + 8 * blocks);
        for (size_t k = 0; k < blocks; ++k)
        {
            EXPECT_EQ(offset, table[k].offset);
            EXPECT_EQ(k + 1 < blocks ? BlockSize : size - BlockSize * static_cast<int32_t>(k), table[k].unpacked);
            // Full blocks of text pack; a 1-byte block would grow and is stored plain.
            if (table[k].unpacked == BlockSize || table[k].unpacked == 1)
            {
                EXPECT_EQ(table[k].unpacked == 1, table[k].packed == 0);
            }
            offset += table[k].packed != 0 ? table[k].packed : table[k].unpacked;
        }
        EXPECT_EQ(offset, container.size());
        Bytes back;
        ASSERT_TRUE(ReadAll(container, back));
        EXPECT_EQ(plain, back);
    }
}

TEST(CompressedStreamTest, ContainerLayoutOfZerosAndOfNoise)
{
    // 100 zeros: one packed block at offset 12; a literal run of 2, a reference of 96 at distance 1, a run of 2.
    Bytes zeros = Container(Bytes(100, 0));
    Bytes expected = {1, 0, 0, 0, 12, 0, 0, 0, 9, 0, 100, 0, 0x01, 0, 0, 0xE0, 0x57, 0x00, 0x01, 0, 0};
    EXPECT_EQ(expected, zeros);

    // Noise is stored plain: packed size 0, stored size the unpacked size.
    Bytes noise = Noise(5000, 9);
    Bytes container = Container(noise);
    std::vector<Entry> table = Table(container);
    ASSERT_EQ(1u, table.size());
    EXPECT_EQ(0, table[0].packed);
    EXPECT_EQ(5000, table[0].unpacked);
    ASSERT_EQ(12u + 5000u, container.size());
    EXPECT_EQ(0, memcmp(container.data() + 12, noise.data(), noise.size()));
}

TEST(CompressedStreamTest, AnUntouchedWriterWritesNothing)
{
    CompressedMemoryStream stream;
    ASSERT_TRUE(stream.Create());
    EXPECT_EQ(IO::Stream::DirectionWrite, stream.GetDirection());
    EXPECT_EQ(IO::Stream::EncodingBinary, stream.GetEncoding());
    EXPECT_TRUE(stream.Close());
    EXPECT_EQ(0u, stream.GetMemoryStream().GetSize());
    EXPECT_EQ(nullptr, stream.GetMemoryStream().GetData());
}

TEST(CompressedStreamTest, WritersSeekBackAndOverwrite)
{
    {
        CompressedMemoryStream stream;
        stream.Create();
        const uint8_t first[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        const uint8_t second[2] = {40, 50};
        ASSERT_TRUE(stream.Write(8, first));
        ASSERT_TRUE(stream.SetCurrentPos(4));
        ASSERT_TRUE(stream.Write(2, second));
        EXPECT_EQ(6u, stream.GetCurrentPos());
        EXPECT_EQ(8u, stream.GetSize());
        stream.Close();
        Bytes back;
        MemoryStream& memory = stream.GetMemoryStream();
        ASSERT_TRUE(ReadAll(Bytes(memory.GetData(), memory.GetData() + memory.GetSize()), back));
        EXPECT_EQ((Bytes{1, 2, 3, 4, 40, 50, 7, 8}), back);
    }

    // Across blocks with two windows: block 0 has been packed away when it is overwritten, and read back on the
    // writer before closing.
    Bytes plain = Pattern(4 * BlockSize + 123);
    CompressedMemoryStream stream;
    stream.Create();
    ASSERT_TRUE(stream.Write(static_cast<int32_t>(plain.size()), plain.data()));
    Bytes patch = Noise(300, 4);
    for (int32_t at : {100, 2 * BlockSize - 150, 4 * BlockSize + 100})
    {
        ASSERT_TRUE(stream.SetCurrentPos(at));
        ASSERT_TRUE(stream.Write(static_cast<int32_t>(patch.size()), patch.data()));
        if (static_cast<size_t>(at) + patch.size() > plain.size())
            plain.resize(static_cast<size_t>(at) + patch.size());
        memcpy(plain.data() + at, patch.data(), patch.size());
    }
    EXPECT_EQ(plain.size(), stream.GetSize());
    Bytes early(200);
    ASSERT_TRUE(stream.SetCurrentPos(0));
    ASSERT_TRUE(stream.Read(200, early.data()));
    EXPECT_EQ(Bytes(plain.begin(), plain.begin() + 200), early);
    stream.Close();
    MemoryStream& memory = stream.GetMemoryStream();
    Bytes back;
    ASSERT_TRUE(ReadAll(Bytes(memory.GetData(), memory.GetData() + memory.GetSize()), back));
    EXPECT_EQ(plain, back);
}

TEST(CompressedStreamTest, SmallWritesGiveTheContainerOfOneWrite)
{
    // Values of one to nine bytes, many of them across a block's end, with overwrites in a block packed away and in
    // the window in use: the container is the one the final bytes give in one write.
    Bytes plain = Noise(3 * BlockSize + 500, 9);
    CompressedMemoryStream stream;
    stream.Create();
    for (size_t at = 0, size = 1; at < plain.size(); at += size, size = size % 9 + 1)
    {
        const size_t count = std::min(size, plain.size() - at);
        ASSERT_TRUE(stream.Write(static_cast<int32_t>(count), plain.data() + at));
    }
    for (int32_t at : {BlockSize - 3, 3 * BlockSize + 10, 2})
    {
        const uint8_t patch[6] = {9, 8, 7, 6, 5, 4};
        ASSERT_TRUE(stream.SetCurrentPos(at));
        for (int32_t k = 0; k < 6; k += 2)
            ASSERT_TRUE(stream.Write(2, patch + k));
        memcpy(plain.data() + at, patch, sizeof(patch));
    }
    EXPECT_EQ(8u, stream.GetCurrentPos());
    stream.Close();
    MemoryStream& memory = stream.GetMemoryStream();
    EXPECT_EQ(Container(plain), Bytes(memory.GetData(), memory.GetData() + memory.GetSize()));
}

TEST(CompressedStreamTest, AJumpForwardLeavesBlocksOfZeros)
{
    CompressedMemoryStream stream;
    stream.Create();
    const uint8_t data[5] = {9, 8, 7, 6, 5};
    ASSERT_TRUE(stream.SetCurrentPos(3 * BlockSize + 10));
    ASSERT_TRUE(stream.Write(5, data));
    stream.Close();
    MemoryStream& memory = stream.GetMemoryStream();
    Bytes container(memory.GetData(), memory.GetData() + memory.GetSize());
    std::vector<Entry> table = Table(container);
    ASSERT_EQ(4u, table.size());
    EXPECT_EQ(BlockSize, table[2].unpacked);
    EXPECT_EQ(15, table[3].unpacked);
    Bytes back, expected(3 * BlockSize + 15, 0);
    memcpy(expected.data() + 3 * BlockSize + 10, data, 5);
    ASSERT_TRUE(ReadAll(container, back));
    EXPECT_EQ(expected, back);
}

TEST(CompressedStreamTest, ReadsEndAtTheLastByte)
{
    Bytes plain = Pattern(BlockSize + 500);
    Bytes container = Container(plain);
    CompressedMemoryStream stream;
    ASSERT_TRUE(stream.Open(container.data(), static_cast<int32_t>(container.size())));
    EXPECT_EQ(IO::Stream::DirectionRead, stream.GetDirection());
    EXPECT_EQ(plain.size(), stream.GetSize());

    // Inside the last block: the rest reads, one byte more does not.
    Bytes tail(400);
    ASSERT_TRUE(stream.SetCurrentPos(BlockSize + 100));
    ASSERT_TRUE(stream.Read(400, tail.data()));
    EXPECT_EQ(Bytes(plain.end() - 400, plain.end()), tail);
    EXPECT_FALSE(stream.Read(1, tail.data()));
    ASSERT_TRUE(stream.SetCurrentPos(BlockSize + 499));
    EXPECT_FALSE(stream.Read(2, tail.data()));
    EXPECT_EQ(static_cast<uint32_t>(BlockSize + 499), stream.GetCurrentPos());

    // At and beyond the block count: SetCurrentPos succeeds, reading fails.
    EXPECT_TRUE(stream.SetCurrentPos(2 * BlockSize));
    EXPECT_FALSE(stream.Read(1, tail.data()));
    EXPECT_TRUE(stream.SetCurrentPos(50 * BlockSize));
    EXPECT_FALSE(stream.Read(1, tail.data()));
    EXPECT_FALSE(stream.SetCurrentPos(-1));

    // A reader does not write.
    ASSERT_TRUE(stream.SetCurrentPos(0));
    EXPECT_FALSE(stream.Write(1, tail.data()));
}

TEST(CompressedStreamTest, WindowsAreRecycledByUseCount)
{
    Bytes container = Container(Noise(4 * BlockSize, 1));
    struct Case
    {
        int32_t windows;
        std::vector<int> blocks;
        int loads;
    };
    // Two windows: the window used longest ago goes; block 0 stays while 1 and 2 take turns in the other window.
    // Three windows: free windows are taken from the highest index down, then the most used-ago.
    const Case cases[] = {
        {1, {0, 0, 1, 0}, 3},
        {2, {0, 1, 0, 2, 0, 1}, 4},
        {3, {0, 1, 2, 3, 0, 2, 3, 0, 1}, 6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.windows);
        CountingStream source;
        source.Open(container.data(), static_cast<int32_t>(container.size()));
        CompressedStream stream;
        ASSERT_TRUE(stream.Open(source, c.windows));
        EXPECT_EQ(2, source.reads);
        for (int block : c.blocks)
        {
            uint8_t byte;
            ASSERT_TRUE(stream.SetCurrentPos(block * BlockSize + 5));
            ASSERT_TRUE(stream.Read(1, &byte));
            EXPECT_EQ(container[12 + 8 * 3 + static_cast<size_t>(block) * BlockSize + 5], byte);
        }
        EXPECT_EQ(2 + c.loads, source.reads);
    }
}

TEST(CompressedStreamTest, SerializerBlocksSpanCompressedBlocks)
{
    // The size patch of a block longer than two windows seeks back into a block packed away already.
    Bytes payload = Pattern(3 * BlockSize);
    CompressedMemoryStream writer;
    writer.Create();
    {
        IO::Serializer serializer(writer, 4);
        serializer.SerializeBytes(static_cast<int32_t>(payload.size()), payload.data());
        int32_t last = 77;
        serializer.Serialize(last);
    }
    writer.Close();
    MemoryStream& memory = writer.GetMemoryStream();
    Bytes container(memory.GetData(), memory.GetData() + memory.GetSize());

    CompressedMemoryStream reader;
    ASSERT_TRUE(reader.Open(container.data(), static_cast<int32_t>(container.size())));
    Bytes back(payload.size());
    int32_t last = 0;
    {
        IO::Serializer serializer(reader, 0);
        EXPECT_EQ(4, serializer.GetVersion());
        serializer.SerializeBytes(static_cast<int32_t>(back.size()), back.data());
        serializer.Serialize(last);
        EXPECT_FALSE(serializer.HasFailed());
    }
    EXPECT_EQ(payload, back);
    EXPECT_EQ(77, last);
    EXPECT_EQ(payload.size() + 20, reader.GetCurrentPos());
}

TEST(CompressedStreamTest, DamagedContainersFailToOpenOrRead)
{
    Bytes plain = Pattern(2 * BlockSize + 10);
    Bytes good = Container(plain);
    auto with = [&](size_t at, std::initializer_list<uint8_t> bytes) {
        Bytes out = good;
        std::copy(bytes.begin(), bytes.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
        return out;
    };
    // Two full blocks stored plain, listed in the wrong order: no byte is shared, but the table runs backwards.
    Bytes backwards = Container(Noise(2 * BlockSize + 10, 5));
    std::vector<Entry> noiseTable = Table(backwards);
    ContainerTable::PutU32At(backwards, 4, noiseTable[1].offset);
    ContainerTable::PutU32At(backwards, 12, noiseTable[0].offset);
    // Forty blocks of zeros, whose equal packed bytes are stored once and listed forty times.
    Bytes shared = ContainerTable::ShareRepeatedBlocks(Container(Bytes(40 * BlockSize, 0)));
    ASSERT_EQ(4 + 8 * 40 + Table(shared)[0].packed, shared.size());
    struct Case
    {
        const char* what;
        Bytes bytes;
        bool opens;
    };
    const Case cases[] = {
        {"empty", Bytes(), false},
        {"count cut short", Bytes(good.begin(), good.begin() + 3), false},
        {"table cut short", Bytes(good.begin(), good.begin() + 20), false},
        {"huge count", with(0, {0xFF, 0xFF, 0xFF, 0x7F}), false},
        {"unpacked size above 32768", with(10, {0x01, 0x80}), false},
        {"packed size above 32768", with(8, {0x01, 0x80}), false},
        {"block outside the source", with(4, {0xF0, 0xFF, 0, 0}), false},
        {"block inside the table", with(4, {16, 0, 0, 0}), false},
        {"block sharing bytes with the one before", with(12, {4 + 8 * 3, 0, 0, 0}), false},
        {"blocks listed backwards", backwards, false},
        {"one packed block listed for every block", shared, false},
        {"last block cut short", Bytes(good.begin(), good.end() - 1), false},
        {"packed block that unpacks short", with(10, {0xFF, 0x7F}), true},
        {"packed size that cuts the LZF data", with(8, {0x10, 0x00}), true},
        {"damaged LZF data", with(12 + 8 * 2, {0xFF, 0xFF, 0xFF, 0xFF}), true},
    };
    System::MemoryAllocator* heap = System::MemoryAllocator::Get();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Bytes bytes = c.bytes;
        const int32_t heapBefore = heap->GetBytesInUse();
        {
            CompressedMemoryStream stream;
            bool opened = stream.Open(bytes.data(), static_cast<int32_t>(bytes.size()));
            EXPECT_EQ(c.opens, opened);
            if (!opened)
            {
                EXPECT_EQ(0u, stream.GetSize());
            }
            Bytes back(plain.size());
            EXPECT_FALSE(stream.Read(static_cast<int32_t>(back.size()), back.data()));
        }
        EXPECT_EQ(heapBefore, heap->GetBytesInUse());
    }
}

// Noise behind a small block count, and a good container with a few bytes changed in its table or anywhere: every
// such input is refused at the open, or opens with no more plain bytes than its blocks can hold, and then every read
// either fails or delivers exactly what was asked for, writing nothing beyond it and ending inside the plain size.
TEST(CompressedStreamTest, RandomAndMutatedContainersAreRefusedOrReadWithinBounds)
{
    // A sound container, and one whose table lists one packed block of zeros for every block.
    const Bytes seeds[] = {Container(Concat(Pattern(BlockSize + 700), Noise(600, 3))),
                           ContainerTable::ShareRepeatedBlocks(Container(Bytes(8 * BlockSize, 0)))};
    std::mt19937 random(77);
    // Bytes after a read's target that no read may touch.
    constexpr size_t Guard = 64;
    constexpr uint8_t Untouched = 0xA5;
    int opened = 0;
    int readWhole = 0;
    for (int trial = 0; trial < 600; ++trial)
    {
        Bytes bytes;
        if (trial % 3 == 0)
        {
            bytes = Noise(4 + random() % 600, static_cast<uint32_t>(trial));
            bytes[0] = static_cast<uint8_t>(random() % 4);
            bytes[1] = bytes[2] = bytes[3] = 0;
        }
        else
        {
            // A few bytes changed, in the table or anywhere.
            bytes = seeds[(trial / 3) % 2];
            size_t tableEnd = 4 + 8 * ContainerTable::U32At(bytes, 0);
            for (int k = 0; k < 1 + trial % 5; ++k)
                bytes[random() % (trial % 3 == 1 ? tableEnd : bytes.size())] = static_cast<uint8_t>(random());
        }
        SCOPED_TRACE(trial);
        const uint32_t blocks = ContainerTable::U32At(bytes, 0);
        CompressedMemoryStream stream;
        if (!stream.Open(bytes.data(), static_cast<int32_t>(bytes.size())))
        {
            uint8_t byte = 0;
            EXPECT_FALSE(stream.Read(1, &byte));
            continue;
        }
        ++opened;
        const uint32_t size = stream.GetSize();
        EXPECT_LE(size, static_cast<uint64_t>(blocks) * BlockSize);

        Bytes back(size + Guard, Untouched);
        const bool whole = stream.Read(static_cast<int32_t>(size), back.data());
        readWhole += whole ? 1 : 0;
        // No more than the codec can make of the file's bytes (a 3-byte reference stands for at most 264 bytes).
        if (whole)
        {
            EXPECT_LE(size, 88 * bytes.size());
        }
        EXPECT_EQ(whole ? size : 0u, stream.GetCurrentPos());
        EXPECT_EQ(Bytes(Guard, Untouched), Bytes(back.end() - Guard, back.end()));

        // One read from every half block: a read that succeeds ends inside the plain size.
        for (int32_t at = 0; at < 3 * BlockSize; at += BlockSize / 2)
        {
            Bytes part(64 + Guard, Untouched);
            ASSERT_TRUE(stream.SetCurrentPos(at));
            const bool read = stream.Read(64, part.data());
            EXPECT_EQ(read ? static_cast<uint32_t>(at + 64) : static_cast<uint32_t>(at), stream.GetCurrentPos());
            EXPECT_TRUE(!read || static_cast<uint32_t>(at + 64) <= size) << "a read of 64 at " << at;
            EXPECT_EQ(Bytes(Guard, Untouched), Bytes(part.end() - Guard, part.end()));
        }
    }
    // Both outcomes were met: the trials reach the reads and not only the open.
    EXPECT_GT(opened, 0);
    EXPECT_GT(readWhole, 0);
}
