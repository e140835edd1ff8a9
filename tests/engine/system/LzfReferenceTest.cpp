// The engine's LZF codec against the reference C codec (liblzf 3.6, see bench/reference): the same bytes out of the
// compressor, and each decompressor reads the other's blocks.
#include "system/LzfCompression.h"

#include "LzfReference.h"
#include "LzfSamples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using System::Compression;

namespace
{
    using Bytes = std::vector<uint8_t>;

    // Room for any block: LZF adds at most one control byte per 32 literals.
    unsigned FullCapacity(size_t length)
    {
        return static_cast<unsigned>(length + length / 32 + 16);
    }

    // Both compressors start from an empty table, as a fresh codec object does.
    Bytes EngineCompressed(const Bytes& input, unsigned capacity)
    {
        Compression codec;
        Bytes output(capacity);
        const int n = codec.Compress(input.data(), static_cast<unsigned>(input.size()), output.data(), capacity);
        output.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return output;
    }

    Bytes ReferenceCompressed(const Bytes& input, unsigned capacity)
    {
        std::vector<LzfReference::Slot> table(LzfReference::TableSize);
        // The reference reads the second byte before it looks at the length: give a 1-byte input a readable one.
        Bytes padded(input);
        padded.push_back(0);
        Bytes output(capacity);
        const unsigned n = lzf_compress(padded.data(), static_cast<unsigned>(input.size()), output.data(), capacity,
                                        table.data());
        output.resize(n);
        return output;
    }

    Bytes EngineDecompressed(const Bytes& block, size_t length)
    {
        Bytes output(length);
        const int n = Compression::Decompress(block.data(), static_cast<unsigned>(block.size()), output.data(),
                                              static_cast<unsigned>(length));
        output.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return output;
    }

    Bytes ReferenceDecompressed(const Bytes& block, size_t length)
    {
        Bytes output(length);
        const unsigned n = lzf_decompress(block.data(), static_cast<unsigned>(block.size()), output.data(),
                                          static_cast<unsigned>(length));
        output.resize(n);
        return output;
    }

    // The one place where the two compressors part: the reference compares the first 16 bytes of a match without
    // looking at the match limit, so with 17 or 18 bytes left past the match start (limit: bytes left - 2) its last
    // reference may run one or two bytes longer than the engine's and take the trailing literals with it. True when
    // the block holds a reference longer than that limit (at least 3).
    bool PassesTheMatchLimit(const Bytes& block, size_t length)
    {
        size_t in = 0;
        size_t out = 0;
        while (in < block.size())
        {
            const uint32_t control = block[in++];
            if (control < Compression::MaxLiteral)
            {
                in += control + 1;
                out += control + 1;
                continue;
            }
            uint32_t code = control >> 5;
            if (code == 7)
                code += block[in++];
            ++in;
            const size_t limit = std::max<size_t>(3, length - out - 2);
            if (code + 2 > limit)
                return true;
            out += code + 2;
        }
        return false;
    }

    // Short inputs, then the first 256 KB of every kind cut into the container's 32 KB blocks and into 4 KB blocks.
    std::vector<Bytes> Inputs(LzfSamples::Kind kind)
    {
        std::vector<Bytes> inputs;
        for (size_t length : {1, 2, 3, 4, 33, 100})
            inputs.push_back(LzfSamples::Make(kind, length));
        const Bytes sample = LzfSamples::Make(kind, 256 * 1024);
        for (size_t block : {32768, 4096})
            for (size_t start = 0; start < sample.size(); start += block)
                inputs.emplace_back(sample.begin() + start, sample.begin() + start + block);
        return inputs;
    }
}

TEST(LzfReferenceTest, SameBytesAsTheReferenceAndEachReadsTheOther)
{
    for (LzfSamples::Kind kind : LzfSamples::AllKinds)
    {
        for (const Bytes& input : Inputs(kind))
        {
            const unsigned capacity = FullCapacity(input.size());
            const Bytes engine = EngineCompressed(input, capacity);
            const Bytes reference = ReferenceCompressed(input, capacity);
            SCOPED_TRACE(testing::Message() << LzfSamples::Name(kind) << ", " << input.size() << " bytes");
            ASSERT_FALSE(engine.empty());
            ASSERT_FALSE(reference.empty());

            EXPECT_FALSE(PassesTheMatchLimit(engine, input.size()));
            if (!PassesTheMatchLimit(reference, input.size()))
            {
                EXPECT_EQ(reference, engine);
            }
            EXPECT_EQ(input, EngineDecompressed(reference, input.size()));
            EXPECT_EQ(input, ReferenceDecompressed(engine, input.size()));
        }
    }
}

TEST(LzfReferenceTest, MatchLimitNearTheEnd)
{
    // 21 zero bytes: the match at position 2 may take 17 bytes, leaving the last 2 as literals; the reference takes
    // all 19.
    const Bytes zeros(21, 0);
    const Bytes engine = EngineCompressed(zeros, 64);
    const Bytes reference = ReferenceCompressed(zeros, 64);
    EXPECT_EQ((Bytes{0x01, 0, 0, 0xE0, 0x08, 0x00, 0x01, 0, 0}), engine);
    EXPECT_EQ((Bytes{0x01, 0, 0, 0xE0, 0x0A, 0x00}), reference);
    EXPECT_FALSE(PassesTheMatchLimit(engine, zeros.size()));
    EXPECT_TRUE(PassesTheMatchLimit(reference, zeros.size()));
    EXPECT_EQ(zeros, EngineDecompressed(reference, zeros.size()));
    EXPECT_EQ(zeros, ReferenceDecompressed(engine, zeros.size()));

    // With 20 bytes left the limit is 18 and both stop there.
    const Bytes longer(100, 7);
    EXPECT_EQ(ReferenceCompressed(longer, 64), EngineCompressed(longer, 64));
}

TEST(LzfReferenceTest, BothGiveUpAtTheSameCapacity)
{
    for (LzfSamples::Kind kind : LzfSamples::AllKinds)
    {
        const Bytes input = LzfSamples::Make(kind, 4096);
        const unsigned needed = static_cast<unsigned>(EngineCompressed(input, FullCapacity(input.size())).size());
        SCOPED_TRACE(LzfSamples::Name(kind));
        for (unsigned capacity : {needed + 4, needed + 3, needed, needed - 1, needed / 2, 4096u})
        {
            const Bytes engine = EngineCompressed(input, capacity);
            EXPECT_EQ(ReferenceCompressed(input, capacity), engine) << "capacity " << capacity;
        }
    }
}

TEST(LzfReferenceTest, BothAgreeAroundTheRoomOfTheLargestBlock)
{
    // From length + length / 32 + 4 bytes of room on, the compressor leaves its bound tests out: whatever the
    // input, the block must then fit, and just below that room both must still give the same result.
    for (LzfSamples::Kind kind : LzfSamples::AllKinds)
    {
        for (size_t length : {3, 4, 31, 32, 33, 64, 100, 1000, 4096})
        {
            const Bytes input = LzfSamples::Make(kind, length);
            const unsigned room = static_cast<unsigned>(length + length / 32 + 4);
            SCOPED_TRACE(testing::Message() << LzfSamples::Name(kind) << ", " << length << " bytes");
            for (unsigned capacity : {room + 1, room, room - 1, room - 2})
            {
                const Bytes engine = EngineCompressed(input, capacity);
                if (capacity >= room)
                {
                    EXPECT_FALSE(engine.empty()) << "capacity " << capacity;
                }
                const Bytes reference = ReferenceCompressed(input, capacity);
                if (!PassesTheMatchLimit(reference, input.size()))
                {
                    EXPECT_EQ(reference, engine) << "capacity " << capacity;
                }
            }
        }
    }
}

TEST(LzfReferenceTest, BothRefuseTooSmallAnOutput)
{
    const Bytes input = LzfSamples::Make(LzfSamples::Kind::Text, 4096);
    const Bytes block = ReferenceCompressed(input, FullCapacity(input.size()));
    EXPECT_TRUE(EngineDecompressed(block, input.size() - 1).empty());
    EXPECT_TRUE(ReferenceDecompressed(block, input.size() - 1).empty());
}
