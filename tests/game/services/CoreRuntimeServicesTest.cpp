// The core runtime as the game uses it: ordered maps and sets read from saves, and the random numbers the simulation
// and world creation draw.
#include "collection/Map.h"
#include "collection/Set.h"
#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "system/Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace
{
    // One block of version 0 written by the caller, then read back by the other caller.
    bool ReadBack(const std::function<void(IO::Serializer&)>& write, const std::function<void(IO::Serializer&)>& read)
    {
        IO::MemoryStream written;
        written.Create(1024);
        {
            IO::Serializer serializer(written, 0);
            write(serializer);
        }
        IO::MemoryStream reading;
        reading.Open(written.GetData(), static_cast<int32_t>(written.GetCurrentPos()));
        IO::Serializer serializer(reading, 0);
        read(serializer);
        return !serializer.HasFailed();
    }
}

TEST(CoreRuntimeServices, ReadingAMapOrSetDropsAKeyAlreadyPresent)
{
    // Written as a map is stored: a count, then key and value of each entry. The second entry of key 5 is dropped.
    Collection::Map<int32_t, int32_t> map;
    EXPECT_TRUE(ReadBack(
        [](IO::Serializer& serializer) {
            int32_t stored[] = {3, 5, 50, 2, 20, 5, 51};
            serializer.Serialize(7, stored);
        },
        [&map](IO::Serializer& serializer) { serializer.Serialize(map); }));
    EXPECT_EQ(2, map.GetCount());
    ASSERT_TRUE(map.Find(5).IsValid());
    EXPECT_EQ(50, map.Find(5)->value);
    EXPECT_EQ(20, map.Find(2)->value);

    Collection::Set<uint32_t> set;
    EXPECT_TRUE(ReadBack(
        [](IO::Serializer& serializer) {
            uint32_t stored[] = {4, 0xFFFFFFFF, 7, 0xFFFFFFFF, 1};
            serializer.Serialize(5, stored);
        },
        [&set](IO::Serializer& serializer) { serializer.Serialize(set); }));
    std::vector<uint32_t> keys;
    for (auto it = set.GetFirst(); it.IsValid(); it.Next())
        keys.push_back(*it);
    EXPECT_EQ((std::vector<uint32_t>{1, 7, 0xFFFFFFFF}), keys);  // unsigned order
}

TEST(CoreRuntimeServices, RangesDrawOneOutputEachFromTheSequence)
{
    struct Range
    {
        int32_t low;
        int32_t high;
    };
    const Range ranges[] = {{0, 0}, {0, 9}, {-5, 5}, {-100, -90}, {1, 0x7FFFFFFF}, {-0x7FFFFFFF - 1, 0x7FFFFFFF}};
    const int32_t tolerances[] = {0, 1, 5, 1000, 0x3FFFFFFF};
    for (uint32_t seed : {1u, 5489u, 0xDEADBEEFu})
    {
        System::Random random(seed);
        System::Random twin(seed);
        for (int round = 0; round < 20; ++round)
        {
            for (const Range& range : ranges)
            {
                const uint32_t output = twin.Rand();
                const uint32_t span = static_cast<uint32_t>(range.high) - static_cast<uint32_t>(range.low) + 1u;
                const int32_t expected =
                    static_cast<int32_t>(static_cast<uint32_t>(range.low) + (span != 0 ? output % span : output));
                const int32_t drawn = random.Rand(range.low, range.high);
                EXPECT_EQ(expected, drawn) << seed << " [" << range.low << ", " << range.high << "]";
                EXPECT_TRUE(drawn >= range.low && drawn <= range.high);
            }
            for (int32_t t : tolerances)
            {
                const uint32_t output = twin.Rand();
                const int32_t expected = static_cast<int32_t>(output % (2u * static_cast<uint32_t>(t) + 1u)) - t;
                const int32_t drawn = random.RandTol(t);
                EXPECT_EQ(expected, drawn) << seed << " +-" << t;
                EXPECT_TRUE(drawn >= -t && drawn <= t);
            }
            // 1 - 2 x the output rounded to float times 2^-32, in [-1, 1].
            const float expected = 1.0f - 2.0f * (static_cast<float>(twin.Rand()) * 0x1p-32f);
            const float drawn = random.RandFloatTol();
            EXPECT_EQ(expected, drawn) << seed;
            EXPECT_TRUE(drawn >= -1.0f && drawn <= 1.0f);
        }
    }
}
