#include "SaveLoadFixture.h"

#include "Mutations.h"
#include "save/SaveLoad.h"
#include "system/MemoryAllocator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using Save::SaveLoadTestAccess;
using SaveLoadFixture::Bytes;
using SaveLoadFixture::Concat;
using SaveLoadFixture::I32;
using SaveLoadFixture::PixelPattern;
using SaveLoadFixture::PlainContainer;
using SaveLoadFixture::ThumbnailContent;

namespace
{
    // What LoadThumbnail gave.
    struct ThumbnailRead
    {
        System::String description;
        int32_t width = -7;
        int32_t height = -7;
        int32_t version = -7;
        Bytes pixels;
        bool hasPixels = false;
    };

    ThumbnailRead ReadThumbnailBlock(Save::SaveLoad& saves, const Bytes& block)
    {
        SaveLoadTestAccess::StoreThumbnailBlock(saves, block);
        ThumbnailRead read;
        uint8_t* pixels = saves.LoadThumbnail(read.description, read.width, read.height, read.version);
        read.hasPixels = pixels != nullptr;
        if (pixels != nullptr)
        {
            read.pixels.assign(pixels, pixels + static_cast<size_t>(read.width) * read.height * 4);
            System::MemoryAllocator::MemFree(pixels);
        }
        return read;
    }

    void ExpectUnreadable(const ThumbnailRead& read)
    {
        EXPECT_TRUE(read.description.IsEmpty());
        EXPECT_EQ(0, read.width);
        EXPECT_EQ(0, read.height);
        EXPECT_EQ(-1, read.version);
        EXPECT_FALSE(read.hasPixels);
    }
}

// The block SaveThumbnail writes is a container holding exactly the hand-made serializer block, and a hand-made
// container reads back field for field. The thumbnail state is empty after reading.
TEST(ThumbnailBlockTest, WrittenAndReadBlocksMatchTheHandMadeForm)
{
    Save::SaveLoad saves;
    const Bytes pixels = PixelPattern(3, 2, 11);
    saves.SaveThumbnail(pixels.data(), 3, 2, System::String(L"Harbour"), 2);
    const Bytes written = SaveLoadTestAccess::ThumbnailBlock(saves);
    const Bytes content = ThumbnailContent(2, L"Harbour", 3, 2, pixels);
    EXPECT_EQ(content, SaveLoadFixture::Unpack(written));

    const ThumbnailRead read = ReadThumbnailBlock(saves, PlainContainer(content));
    EXPECT_EQ(System::String(L"Harbour"), read.description);
    EXPECT_EQ(3, read.width);
    EXPECT_EQ(2, read.height);
    EXPECT_EQ(2, read.version);
    EXPECT_EQ(pixels, read.pixels);
    EXPECT_TRUE(SaveLoadTestAccess::ThumbnailBlock(saves).empty());

    // An empty description is stored as a count of 0 and reads back empty; a 0 x 0 picture has no pixels.
    saves.SaveThumbnail(nullptr, 0, 0, System::String(), 5);
    EXPECT_EQ(ThumbnailContent(5, nullptr, 0, 0, {}), SaveLoadFixture::Unpack(SaveLoadTestAccess::ThumbnailBlock(saves)));
    const ThumbnailRead empty = ReadThumbnailBlock(saves, SaveLoadTestAccess::ThumbnailBlock(saves));
    EXPECT_TRUE(empty.description.IsEmpty());
    EXPECT_EQ(0, empty.width);
    EXPECT_EQ(0, empty.height);
    EXPECT_EQ(5, empty.version);
    EXPECT_FALSE(empty.hasPixels);
}

// Sizes come from the file: each side must lie within 0 to 4,096 and the pixels within what the block holds, or the
// block is unreadable; so is a block that is missing, cut short or not a container.
TEST(ThumbnailBlockTest, BlocksWithImpossibleSizesAreUnreadable)
{
    Save::SaveLoad saves;
    const Bytes four = PixelPattern(2, 2, 1);
    const Bytes sound = PlainContainer(ThumbnailContent(2, L"x", 2, 2, four));
    struct Case
    {
        const char* what;
        Bytes block;
    };
    const Case cases[] = {
        {"no block", {}},
        {"not a container", Bytes(40, 0x5A)},
        {"container cut short", Bytes(sound.begin(), sound.end() - 9)},
        {"wider than the limit", PlainContainer(ThumbnailContent(2, L"x", 4097, 0, {}))},
        {"higher than the limit", PlainContainer(ThumbnailContent(2, L"x", 0, 4097, {}))},
        {"negative width", PlainContainer(ThumbnailContent(2, L"x", -2, -2, four))},
        {"negative height", PlainContainer(ThumbnailContent(2, L"x", 2, -1, four))},
        {"more pixels than the block holds", PlainContainer(ThumbnailContent(2, L"x", 2, 3, four))},
        {"sides whose product wraps", PlainContainer(ThumbnailContent(2, L"x", 0x40000001, 4, four))},
        {"pixels past the block's end",
         PlainContainer(Concat({Bytes(sound.begin() + 12, sound.begin() + 16), I32(200), I32(2),
                                Bytes(sound.begin() + 24, sound.end())}))},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ExpectUnreadable(ReadThumbnailBlock(saves, c.block));
    }
    // The limit itself is allowed: 4,096 wide, 0 high.
    const ThumbnailRead edge = ReadThumbnailBlock(saves, PlainContainer(ThumbnailContent(2, L"x", 4096, 0, {})));
    EXPECT_EQ(2, edge.version);
    EXPECT_EQ(4096, edge.width);
    EXPECT_EQ(0, edge.height);
}

// Damaged copies of a sound block, in the serializer block and in the container, never read outside the block:
// each reads as unreadable or as a picture whose pixels the block held.
TEST(ThumbnailBlockTest, DamagedBlocksReadSoundlyOrNotAtAll)
{
    Save::SaveLoad saves;
    const Bytes pixels = PixelPattern(4, 3, 9);
    const Bytes content = ThumbnailContent(2, L"Mill", 4, 3, pixels);
    saves.SaveThumbnail(pixels.data(), 4, 3, System::String(L"Mill"), 2);
    const Bytes packed = SaveLoadTestAccess::ThumbnailBlock(saves);
    Mutations::Damage damage(0x5AFE);
    auto check = [&](const Bytes& block) {
        const ThumbnailRead read = ReadThumbnailBlock(saves, block);
        if (read.version == -1)
        {
            ExpectUnreadable(read);
            return;
        }
        EXPECT_TRUE(read.width >= 0 && read.width <= 4096 && read.height >= 0 && read.height <= 4096);
        EXPECT_EQ(read.hasPixels, read.width > 0 && read.height > 0);
        EXPECT_LE(read.pixels.size(), content.size());
    };
    for (int32_t round = 0; round < 200; ++round)
    {
        SCOPED_TRACE(round);
        check(PlainContainer(damage.Copy(content, round)));
        check(damage.Copy(packed, round));
    }
    Mutations::ForEachTruncation(packed, [&](const Bytes& cut, size_t) { ExpectUnreadable(ReadThumbnailBlock(saves, cut)); });
}
