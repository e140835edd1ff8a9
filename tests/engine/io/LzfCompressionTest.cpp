#include "io/LzfCompression.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>
#include <windows.h>

using System::Compression;

namespace
{
    using Bytes = std::vector<uint8_t>;

    Bytes Compressed(Compression& codec, const Bytes& input, unsigned capacity)
    {
        Bytes output(capacity + 16, 0xCD);
        int n = codec.Compress(input.data(), static_cast<unsigned>(input.size()), output.data(), capacity);
        for (size_t k = capacity; k < output.size(); ++k)
            EXPECT_EQ(0xCD, output[k]) << "written past the capacity at " << k;
        output.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return n > 0 ? output : Bytes();
    }

    // Decompresses into exactly the given capacity; an empty result means failure.
    Bytes Decompressed(const Bytes& block, unsigned capacity)
    {
        Bytes output(capacity + 16, 0xCD);
        int n = Compression::Decompress(block.data(), static_cast<unsigned>(block.size()), output.data(), capacity);
        for (size_t k = capacity; k < output.size(); ++k)
            EXPECT_EQ(0xCD, output[k]) << "written past the capacity at " << k;
        output.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return output;
    }

    Bytes Repeat(uint8_t value, size_t count) { return Bytes(count, value); }

    Bytes Text(size_t size)
    {
        static const char words[] = "the quick granary keeper counted barley while the miller's cart rolled past the "
                                     "old stone bridge; woodcutters, fishers and masons traded goods at the market. ";
        Bytes out;
        std::mt19937 random(3);
        while (out.size() < size)
        {
            size_t start = random() % (sizeof(words) - 40);
            size_t length = 5 + random() % 30;
            out.insert(out.end(), words + start, words + start + length);
        }
        out.resize(size);
        return out;
    }

    Bytes Noise(size_t size, uint32_t seed)
    {
        std::mt19937 random(seed);
        Bytes out(size);
        for (auto& b : out)
            b = static_cast<uint8_t>(random());
        return out;
    }

    // Structured binary: records of small integers, floats and a few runs.
    Bytes Mixed(size_t size)
    {
        std::mt19937 random(11);
        Bytes out;
        while (out.size() < size)
        {
            uint32_t id = random() % 64;
            float x = static_cast<float>(random() % 1000) * 0.25f;
            uint8_t record[12];
            memcpy(record, &id, 4);
            memcpy(record + 4, &x, 4);
            memset(record + 8, static_cast<int>(random() % 3), 4);
            out.insert(out.end(), record, record + 12);
        }
        out.resize(size);
        return out;
    }

    // A block of pages whose data lies flush against an inaccessible page on both sides: any access outside
    // [Data(), Data() + Size()) faults.
    class GuardedBuffer
    {
    public:
        explicit GuardedBuffer(size_t size)
        {
            SYSTEM_INFO info;
            GetSystemInfo(&info);
            size_t page = info.dwPageSize;
            size_t pages = (size + page - 1) / page;
            _base = static_cast<uint8_t*>(VirtualAlloc(nullptr, (pages + 2) * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
            DWORD old;
            VirtualProtect(_base, page, PAGE_NOACCESS, &old);
            VirtualProtect(_base + (pages + 1) * page, page, PAGE_NOACCESS, &old);
            _size = size;
            _data = _base + (pages + 1) * page - size;
        }
        ~GuardedBuffer() { VirtualFree(_base, 0, MEM_RELEASE); }
        GuardedBuffer(const GuardedBuffer&) = delete;
        GuardedBuffer& operator=(const GuardedBuffer&) = delete;

        uint8_t* Data() { return _data; }
        unsigned Size() const { return static_cast<unsigned>(_size); }

    private:
        uint8_t* _base;
        uint8_t* _data;
        size_t _size;
    };
}

TEST(LzfCompressionTest, CompressorWritesTheExactBytes)
{
    struct Case
    {
        const char* name;
        Bytes input;
        Bytes expected;
    };
    Bytes distinct(40);
    for (int k = 0; k < 40; ++k)
        distinct[k] = static_cast<uint8_t>(k + 1);
    Bytes distinctExpected;
    distinctExpected.push_back(0x1F);
    distinctExpected.insert(distinctExpected.end(), distinct.begin(), distinct.begin() + 32);
    distinctExpected.push_back(0x07);
    distinctExpected.insert(distinctExpected.end(), distinct.begin() + 32, distinct.end());

    const char* tail = "_abcdeabcdeZdeZQQ";
    const Case cases[] = {
        {"one byte", {0x41}, {0x00, 0x41}},
        {"two bytes", {0x41, 0x41}, {0x01, 0x41, 0x41}},
        // The first byte never serves as a source, so the match starts at position 2; it leaves the last 2 bytes.
        {"32 equal bytes", Repeat(0x41, 32), {0x01, 0x41, 0x41, 0xE0, 0x13, 0x00, 0x01, 0x41, 0x41}},
        {"40 distinct bytes", distinct, distinctExpected},
        // The match "abcde" at 6 ends at 11; its last two positions (9 "deZ", 10 "eZd") enter the table, so "deZ" at
        // 12 is found at distance 3 although position 9 was never visited on its own.
        {"last two positions of a match",
         Bytes(tail, tail + 17),
         {0x05, '_', 'a', 'b', 'c', 'd', 'e', 0x60, 0x04, 0x00, 'Z', 0x20, 0x02, 0x01, 'Q', 'Q'}},
    };
    for (const Case& c : cases)
    {
        Compression codec;
        EXPECT_EQ(c.expected, Compressed(codec, c.input, 100)) << c.name;
        EXPECT_EQ(c.input, Decompressed(c.expected, static_cast<unsigned>(c.input.size()))) << c.name;
    }

    // A long run: references of the longest length (264 bytes, code 7 + 255), then one of 204 bytes that stops 2
    // bytes before the end.
    Compression codec;
    Bytes zeros = Compressed(codec, Repeat(0, 1000), 100);
    const Bytes zerosExpected = {0x01, 0, 0, 0xE0, 0xFF, 0x00, 0xE0, 0xFF, 0x00, 0xE0, 0xFF, 0x00, 0xE0, 0xC3, 0x00, 0x01, 0, 0};
    EXPECT_EQ(zerosExpected, zeros);
}

TEST(LzfCompressionTest, CapacityRules)
{
    // Minimum capacities follow the compressor's conservative checks: a reference wants room for its 3 bytes and
    // the next control byte plus one, the tail wants 3 spare bytes.
    Bytes distinct(40);
    for (int k = 0; k < 40; ++k)
        distinct[k] = static_cast<uint8_t>(k + 1);
    struct Case
    {
        const char* name;
        Bytes input;
        unsigned capacity;
        int expected;
    };
    const Case cases[] = {
        {"empty input", {}, 100, 0},
        {"zero capacity", {0x41}, 0, 0},
        {"one byte, capacity 4", {0x41}, 4, 2},
        {"one byte, capacity 3", {0x41}, 3, 0},
        {"one byte, capacity 2", {0x41}, 2, 0},
        {"32 equal bytes, capacity 10", Repeat(0x41, 32), 10, 9},
        {"32 equal bytes, capacity 9", Repeat(0x41, 32), 9, 0},
        {"32 equal bytes, capacity 7", Repeat(0x41, 32), 7, 0},
        {"40 distinct bytes, capacity 43", distinct, 43, 42},
        {"40 distinct bytes, capacity 42", distinct, 42, 0},
        {"noise into its own length", Noise(4096, 5), 4096, 0},
    };
    for (const Case& c : cases)
    {
        Compression codec;
        Bytes output(c.capacity + 16, 0xCD);
        int n = codec.Compress(c.input.data(), static_cast<unsigned>(c.input.size()), output.data(), c.capacity);
        EXPECT_EQ(c.expected, n) << c.name;
        for (size_t k = c.capacity; k < output.size(); ++k)
            ASSERT_EQ(0xCD, output[k]) << c.name << ": written past the capacity";
    }
}

TEST(LzfCompressionTest, DecompressorReadsTheFormat)
{
    // Blocks written out by hand from the format.
    struct Case
    {
        const char* name;
        Bytes block;
        Bytes expected;
    };
    Bytes abab;
    for (int k = 0; k < 11; ++k)
        abab.push_back(k % 2 ? 'B' : 'A');
    Bytes longest = Repeat('Z', 265);
    const Case cases[] = {
        {"literal run", {0x02, 'a', 'b', 'c'}, {'a', 'b', 'c'}},
        {"distance 1 repeats the last byte", {0x00, 'X', 0x20, 0x00}, {'X', 'X', 'X', 'X'}},
        {"code 7 with extension 0, overlapping", {0x01, 'A', 'B', 0xE0, 0x00, 0x01}, abab},
        {"longest reference", {0x00, 'Z', 0xE0, 0xFF, 0x00}, longest},
        {"literal after reference", {0x00, 'q', 0x20, 0x00, 0x00, 'r'}, {'q', 'q', 'q', 'q', 'r'}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, Decompressed(c.block, static_cast<unsigned>(c.expected.size()))) << c.name;
        EXPECT_EQ(c.expected, Decompressed(c.block, 100000)) << c.name;
        EXPECT_TRUE(Decompressed(c.block, static_cast<unsigned>(c.expected.size() - 1)).empty()) << c.name;
    }

    // The high distance bits come from the control byte: 8,192 literal bytes in 256 runs, then references at
    // distance 300 (control 0x21, lo 0x2B) and at the farthest distance 8,192 (control 0x3F, lo 0xFF).
    Bytes block;
    Bytes expected;
    for (int run = 0; run < 256; ++run)
    {
        block.push_back(31);
        for (int k = 0; k < 32; ++k)
        {
            uint8_t value = static_cast<uint8_t>(run * 7 + k * 13);
            block.push_back(value);
            expected.push_back(value);
        }
    }
    block.insert(block.end(), {0x21, 0x2B});
    for (int k = 0; k < 3; ++k)
        expected.push_back(expected[expected.size() - 300]);
    block.insert(block.end(), {0x3F, 0xFF});
    for (int k = 0; k < 3; ++k)
        expected.push_back(expected[expected.size() - 8192]);
    EXPECT_EQ(expected, Decompressed(block, static_cast<unsigned>(expected.size())));
}

TEST(LzfCompressionTest, DecompressorRefusesBadBlocks)
{
    struct Case
    {
        const char* name;
        Bytes block;
        unsigned capacity;
    };
    const Case cases[] = {
        {"empty input", {}, 100},
        {"literal run past the input", {0x01, 'a'}, 100},
        {"reference without its distance byte", {0x00, 'a', 0x20}, 100},
        {"long reference without its length byte", {0x00, 'a', 0xE0}, 100},
        {"long reference without its distance byte", {0x00, 'a', 0xE0, 0x00}, 100},
        {"reference before the start", {0x20, 0x00}, 100},
        {"reference one byte too far", {0x01, 'a', 'b', 0x20, 0x02}, 100},
        {"literal past the capacity", {0x03, 'a', 'b', 'c', 'd'}, 3},
        {"reference past the capacity", {0x00, 'a', 0x20, 0x00}, 3},
        {"zero capacity", {0x00, 'a'}, 0},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Decompressed(c.block, c.capacity).empty()) << c.name;
}

TEST(LzfCompressionTest, RoundTripsBlocksUpTo32K)
{
    const size_t sizes[] = {1, 2, 3, 4, 5, 31, 32, 33, 34, 100, 1000, 8191, 8192, 8193, 8195, 20000, 32767, 32768};
    Compression codec;  // one codec for everything: the table carries over from block to block
    for (size_t size : sizes)
    {
        const Bytes inputs[] = {Text(size), Repeat(0, size), Mixed(size), Noise(size, static_cast<uint32_t>(size))};
        for (const Bytes& input : inputs)
        {
            unsigned capacity = static_cast<unsigned>(size + size / 16 + 16);
            Bytes block = Compressed(codec, input, capacity);
            ASSERT_FALSE(block.empty()) << size;
            ASSERT_EQ(input, Decompressed(block, static_cast<unsigned>(size))) << size;

            // An earlier input's table entries do not change the result.
            Compression fresh;
            ASSERT_EQ(block, Compressed(fresh, input, capacity)) << size;
        }
    }
    // Text and zeros do compress.
    EXPECT_LT(Compressed(codec, Text(32768), 40000).size(), 32768u * 3 / 4);
    EXPECT_LT(Compressed(codec, Repeat(0, 32768), 40000).size(), 400u);
}

TEST(LzfCompressionTest, StaleTableEntriesStayInsideTheInput)
{
    // A long input fills the table with large offsets; a short input placed flush against a guard page must never
    // follow them.
    Compression codec;
    Bytes large = Text(32768);
    Bytes scratch(40000);
    ASSERT_GT(codec.Compress(large.data(), 32768, scratch.data(), 40000), 0);

    Bytes small = Text(200);
    GuardedBuffer input(small.size());
    memcpy(input.Data(), small.data(), small.size());
    int n = codec.Compress(input.Data(), input.Size(), scratch.data(), 40000);
    ASSERT_GT(n, 0);
    scratch.resize(static_cast<size_t>(n));
    EXPECT_EQ(small, Decompressed(scratch, 200));
}

TEST(LzfCompressionTest, DecompressorStaysInsideItsBuffersOnDamagedBlocks)
{
    // Every input and output lies flush against inaccessible pages, so a read or write outside them faults.
    std::mt19937 random(2024);
    Compression codec;
    Bytes original = Mixed(8192);
    Bytes scratch(9000);
    int packed = codec.Compress(original.data(), 8192, scratch.data(), 9000);
    ASSERT_GT(packed, 0);
    Bytes valid(scratch.begin(), scratch.begin() + packed);

    GuardedBuffer output(8192);
    int failures = 0;
    for (int round = 0; round < 3000; ++round)
    {
        Bytes block;
        if (round % 3 == 0)
        {
            // Random bytes.
            block.resize(1 + random() % 200);
            for (auto& b : block)
                b = static_cast<uint8_t>(random());
        }
        else
        {
            // A valid block, mutated and possibly truncated.
            block = valid;
            int mutations = 1 + static_cast<int>(random() % 4);
            for (int m = 0; m < mutations; ++m)
                block[random() % block.size()] = static_cast<uint8_t>(random());
            if (round % 3 == 2)
                block.resize(1 + random() % block.size());
        }

        GuardedBuffer input(block.size());
        memcpy(input.Data(), block.data(), block.size());
        unsigned capacity = (round & 1) ? output.Size() : static_cast<unsigned>(random() % 300);
        uint8_t* target = output.Data() + (output.Size() - capacity);
        int n = Compression::Decompress(input.Data(), input.Size(), target, capacity);
        ASSERT_GE(n, 0);
        ASSERT_LE(static_cast<unsigned>(n), capacity);
        failures += n == 0;
    }
    // The damage is mostly detected, not silently ignored.
    EXPECT_GT(failures, 1000);
}
