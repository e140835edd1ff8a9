// The game's objects that keep nothing of their own in a save yet write one empty block of version 0, and read back
// a block of a later version by passing over it.
#include "economy/TownManager.h"
#include "io/MemoryStream.h"
#include "io/Serializer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

TEST(SavedBlocksTest, ObjectsThatKeepNothingWriteOneEmptyBlock)
{
    TownManager town;
    struct Case
    {
        const char* name;
        std::function<void(IO::Stream&)> persist;
    };
    const Case cases[] = {
        {"town", [&town](IO::Stream& stream) { town.Persist(stream); }},
    };
    const std::vector<uint8_t> empty = {0xAA, 0xAA, 0xAA, 0xAA, 4, 0, 0, 0, 0, 0, 0, 0, 0xBB, 0xBB, 0xBB, 0xBB};
    // A later block of version 3 with a payload, then a number that follows it.
    const std::vector<uint8_t> later = {0xAA, 0xAA, 0xAA, 0xAA, 8, 0, 0, 0, 3, 0, 0, 0, 1, 2, 3, 4,
                                        0xBB, 0xBB, 0xBB, 0xBB, 42, 0, 0, 0};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        IO::MemoryStream written;
        written.Create(64);
        c.persist(written);
        EXPECT_EQ(empty, std::vector<uint8_t>(written.GetData(), written.GetData() + written.GetCurrentPos()));

        std::vector<uint8_t> bytes = later;
        IO::MemoryStream reading;
        reading.Open(bytes.data(), static_cast<int32_t>(bytes.size()));
        c.persist(reading);
        int32_t next = 0;
        EXPECT_TRUE(reading.Read(4, &next));
        EXPECT_EQ(42, next);
    }
}
