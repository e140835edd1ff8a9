#include "system/Random.h"

#include "io/MemoryStream.h"
#include "io/Serializer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <random>

using System::Random;

TEST(RandomTest, FollowsTheReferenceSequence)
{
    Random random(5489);
    std::mt19937 reference(5489);
    EXPECT_EQ(3499211612u, random.Rand());
    reference();
    // Past the first twist of the 624 words and into the second.
    for (int i = 1; i < 1000; ++i)
        ASSERT_EQ(reference(), random.Rand()) << "draw " << i;

    Random other(0xDEADBEEF);
    std::mt19937 otherReference(0xDEADBEEF);
    for (int i = 0; i < 700; ++i)
        ASSERT_EQ(otherReference(), other.Rand()) << "draw " << i;
}

TEST(RandomTest, CopiesContinueTheSameSequence)
{
    Random random(77);
    for (int i = 0; i < 623; ++i)
        random.Rand();
    Random copy(random);
    Random assigned(1);
    assigned = random;
    for (int i = 0; i < 30; ++i)
    {
        uint32_t expected = random.Rand();
        ASSERT_EQ(expected, copy.Rand());
        ASSERT_EQ(expected, assigned.Rand());
    }
}

TEST(RandomTest, DefaultSeedIsTheCalendarTime)
{
    uint32_t before = static_cast<uint32_t>(static_cast<uint64_t>(std::time(nullptr)));
    Random random;
    uint32_t after = static_cast<uint32_t>(static_cast<uint64_t>(std::time(nullptr)));
    uint32_t first = random.Rand();
    EXPECT_TRUE(first == Random(before).Rand() || first == Random(after).Rand());
}

TEST(RandomTest, RangesDrawAsTheirRulesSay)
{
    Random random(12345);
    std::mt19937 reference(12345);

    // Rand(0) draws nothing; Rand(1) draws and gives 0.
    EXPECT_EQ(0u, random.Rand(0u));
    EXPECT_EQ(0u, random.Rand(1u));
    reference();
    EXPECT_EQ(reference(), random.Rand());

    for (int i = 0; i < 200; ++i)
    {
        EXPECT_EQ(reference() % 10u, random.Rand(10u));
        // The modulo is taken on unsigned values, then added to the minimum.
        EXPECT_EQ(static_cast<int32_t>(reference() % 11u) - 5, random.Rand(-5, 5));
        EXPECT_EQ(static_cast<int32_t>(reference() % 7u) - 3, random.RandTol(3));
        EXPECT_EQ(3, random.Rand(3, 3));
        reference();
        EXPECT_EQ(0, random.RandTol(0));
        reference();
    }

    // A span that reaches past INT32_MAX is still computed without overflow.
    int32_t wide = random.Rand(-2000000000, 2000000000);
    EXPECT_EQ(static_cast<int32_t>(static_cast<uint32_t>(-2000000000) + reference() % 4000000001u), wide);
    // The whole 32-bit range: every output is in range as it is (no division by a wrapped span of 0).
    uint32_t next = reference();
    EXPECT_EQ(static_cast<int32_t>(static_cast<uint32_t>(INT32_MIN) + next), random.Rand(INT32_MIN, INT32_MAX));
}

TEST(RandomTest, FloatsRoundToFloatFirstAndReachOne)
{
    Random random(1);
    std::mt19937 reference(1);
    for (int i = 0; i < 100; ++i)
    {
        float u = random.RandFloat();
        EXPECT_EQ(static_cast<float>(reference()) * 0x1p-32f, u);
        EXPECT_GE(u, 0.0f);
        EXPECT_LE(u, 1.0f);
        float t = random.RandFloatTol();
        EXPECT_EQ(1.0f - 2.0f * (static_cast<float>(reference()) * 0x1p-32f), t);
        EXPECT_GE(t, -1.0f);
        EXPECT_LE(t, 1.0f);
    }

    // Draw 18,743,123 from seed 1 is 0xFFFFFF8E, above 2^32 - 128: rounded to float it is 2^32, so the product is
    // exactly 1, and the tolerance form exactly -1.
    const uint64_t target = 18743123;
    Random a(1);
    Random b(1);
    for (uint64_t i = 0; i < target; ++i)
        a.Rand();
    b = a;
    Random c(a);
    EXPECT_EQ(0xFFFFFF8Eu, a.Rand());
    EXPECT_EQ(1.0f, b.RandFloat());
    EXPECT_EQ(-1.0f, c.RandFloatTol());
}

TEST(RandomTest, StoredStateContinuesTheSequenceAndABadIndexIsRefused)
{
    Random random(1234);
    for (int i = 0; i < 700; ++i)
        random.Rand();
    IO::MemoryStream stream;
    stream.Create(4096);
    {
        IO::Serializer writer(stream, 0);
        writer.Serialize(random);
    }
    // Block head, the index as u32 at offset 12, the 624 words, the end marker.
    ASSERT_EQ(16u + 4u + 624u * 4u, stream.GetCurrentPos());
    uint32_t index;
    memcpy(&index, stream.GetData() + 12, 4);
    EXPECT_EQ(700u - 624u, index);

    Random copy(1);
    IO::MemoryStream in;
    in.Open(stream.GetData(), static_cast<int32_t>(stream.GetCurrentPos()));
    {
        IO::Serializer reader(in, 0);
        reader.Serialize(copy);
        EXPECT_FALSE(reader.HasFailed());
    }
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(random.Rand(), copy.Rand()) << "draw " << i;

    // An index outside the state would read beyond it: the read fails and the generator stays as it was.
    uint32_t bad = 624;
    memcpy(stream.GetData() + 12, &bad, 4);
    Random kept(99), reference(99);
    in.Open(stream.GetData(), static_cast<int32_t>(stream.GetCurrentPos()));
    {
        IO::Serializer reader(in, 0);
        reader.Serialize(kept);
        EXPECT_TRUE(reader.HasFailed());
    }
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(reference.Rand(), kept.Rand());
}
