/*
 * Tests a stream over a fixed block of memory, which the stream owns when given only a size and
 * borrows when given a pointer as well. Open sets it up for reading and Create for writing; Read
 * and Write then work from one current position, which advances only when the whole request fits.
 * Within a test the calls build on each other, so most expectations depend on the position left by
 * earlier ones.
 */
#include "io/MemoryStream.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>

using IO::MemoryStream;
using IO::Stream;

TEST(MemoryStreamTest, SetUpGivesDirectionSizeAndBinaryEncoding)
{
    MemoryStream stream;
    EXPECT_EQ(Stream::EncodingBinary, stream.GetEncoding());
    EXPECT_EQ(nullptr, stream.GetData());
    EXPECT_EQ(nullptr, stream.GetSource().Get());

    ASSERT_TRUE(stream.Create(16));
    EXPECT_EQ(Stream::DirectionWrite, stream.GetDirection());
    EXPECT_EQ(16u, stream.GetSize());
    EXPECT_EQ(0u, stream.GetCurrentPos());
    EXPECT_NE(nullptr, stream.GetData());

    // Opening an owned block for reading: the caller fills it and reads it back.
    MemoryStream reader;
    ASSERT_TRUE(reader.Open(4));
    EXPECT_EQ(Stream::DirectionRead, reader.GetDirection());
    // Filling the block through the pointer leaves the position at 0, so the Read below starts at
    // the first byte.
    memcpy(reader.GetData(), "abcd", 4);
    char text[4];
    ASSERT_TRUE(reader.Read(4, text));
    EXPECT_EQ(0, memcmp(text, "abcd", 4));

    uint8_t block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    MemoryStream external;
    ASSERT_TRUE(external.Open(block, 8));
    EXPECT_EQ(block, external.GetData());
    EXPECT_FALSE(external.Open(block, -1));
    EXPECT_FALSE(external.Create(-5));
}

TEST(MemoryStreamTest, ReadsAndWritesStopAtTheEndWithoutMoving)
{
    uint8_t block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    MemoryStream stream;
    ASSERT_TRUE(stream.Open(block, 8));
    ASSERT_TRUE(stream.SetCurrentPos(4));
    uint8_t out[8] = {};
    EXPECT_TRUE(stream.Read(4, out));
    EXPECT_EQ(8u, stream.GetCurrentPos());
    EXPECT_EQ(5, out[0]);
    EXPECT_EQ(8, out[3]);
    EXPECT_FALSE(stream.Read(1, out));
    EXPECT_EQ(8u, stream.GetCurrentPos());
    // A zero count succeeds even at the very end, since it needs no bytes.
    EXPECT_TRUE(stream.Read(0, out));

    // Writing past the end writes nothing.
    ASSERT_TRUE(stream.Create(block, 8));
    ASSERT_TRUE(stream.SetCurrentPos(6));
    const uint8_t data[4] = {9, 9, 9, 9};
    // 6 + 4 passes the size of 8, so the write is refused whole: even the two bytes that would fit
    // stay unwritten, and block[6] keeps its 7.
    EXPECT_FALSE(stream.Write(4, data));
    EXPECT_EQ(6u, stream.GetCurrentPos());
    EXPECT_EQ(7, block[6]);
    EXPECT_TRUE(stream.Write(2, data));
    EXPECT_EQ(9, block[7]);

    // A position beyond the end may be set; the next access of a byte or more fails.
    EXPECT_TRUE(stream.SetCurrentPos(100));
    EXPECT_EQ(100u, stream.GetCurrentPos());
    EXPECT_FALSE(stream.Write(1, data));
    EXPECT_FALSE(stream.Read(1, out));
    EXPECT_EQ(100u, stream.GetCurrentPos());
}

TEST(MemoryStreamTest, HostileCountsAndPositionsAreRefused)
{
    uint8_t block[16] = {};
    MemoryStream stream;
    ASSERT_TRUE(stream.Open(block, 16));
    uint8_t out[16];
    ASSERT_TRUE(stream.SetCurrentPos(4));
    // Counts whose sum with the position would wrap, and negative counts and positions.
    EXPECT_FALSE(stream.Read(-1, out));
    EXPECT_FALSE(stream.Read(INT_MAX, out));
    EXPECT_FALSE(stream.Write(-4, out));
    EXPECT_FALSE(stream.SetCurrentPos(-1));
    EXPECT_EQ(4u, stream.GetCurrentPos());
    // From position 4, 13 bytes would end at 17, one past the block, while 12 end exactly at 16.
    EXPECT_FALSE(stream.Read(13, out));
    EXPECT_TRUE(stream.Read(12, out));
}
