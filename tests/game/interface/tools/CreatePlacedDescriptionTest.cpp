// The placed building's description: its defaults as stored, its fields read back, and the footprints it refuses.
#include "interface/tools/CreatePlacedDescription.h"

#include "io/MemoryStream.h"
#include "io/Serializer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
    using Bytes = std::vector<uint8_t>;

    // Serialize both writes and reads a description, so the parameter is not const. Only the bytes
    // up to the current position are returned, which keeps the unused rest of the buffer out of
    // comparisons.
    Bytes Stored(CreatePlacedDescription& description)
    {
        IO::MemoryStream stream;
        stream.Create(1 << 10);
        EXPECT_TRUE(description.Serialize(stream));
        return Bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    bool Read(CreatePlacedDescription& description, const Bytes& bytes)
    {
        IO::MemoryStream stream;
        stream.Open(static_cast<int32_t>(bytes.size()));
        // An empty vector may hand out a null pointer, which memcpy must not get even for zero
        // bytes.
        if (!bytes.empty())
            std::memcpy(stream.GetData(), bytes.data(), bytes.size());
        return description.Serialize(stream);
    }
}

TEST(CreatePlacedDescriptionTest, ADefaultBlockReadsAsOneTileThatNoTileTypeAccepts)
{
    CreatePlacedDescription defaults;
    const Bytes stored = Stored(defaults);
    CreatePlacedDescription read;
    // 5 and 7 differ from the stored 1 and 0, so the checks below fail if the read leaves these
    // fields alone.
    read.width = 5;
    read.tileMask = 7;
    ASSERT_TRUE(Read(read, stored));
    EXPECT_EQ(1, read.width);
    EXPECT_EQ(1, read.height);
    EXPECT_EQ(0u, read.tileMask);
    EXPECT_TRUE(read.layout.IsEmpty());
    EXPECT_EQ(0, read.layoutMasks.GetCount());
    EXPECT_TRUE(read.replaceable.IsNull());
    EXPECT_EQ(4, read.GetFileVersion());
    EXPECT_EQ(0u, read.GetComponentType());

    CreatePlacedDescription full;
    full.tileMask = 0x4;
    full.layoutMasks.Add(0x4);
    full.layoutMasks.Add(0x1C);
    full.layout = System::String(L"011\n100\n");
    full.width = 3;
    full.height = 2;
    full.entranceAngle = -90;
    CreatePlacedDescription again;
    ASSERT_TRUE(Read(again, Stored(full)));
    // Equal bytes compare all stored fields at once, but would not reveal a field left out of the
    // stream, so the angle is also checked by value.
    EXPECT_EQ(Stored(full), Stored(again));
    EXPECT_EQ(-90, again.entranceAngle);
}

TEST(CreatePlacedDescriptionTest, FootprintsWithoutTilesOrWithLayoutsThatSelectNoMaskAreRefused)
{
    struct Case
    {
        const wchar_t* layout;
        int32_t masks;
        int32_t width;
        int32_t height;
        bool sound;
    };
    // With two masks only the digits 0 and 1 select one, so the 2 and the x are refused. "01\n1"
    // lacks its fourth cell: refused with two masks, it passes with none. "01\n10" shows that the
    // last line needs no line break.
    const Case cases[] = {
        {L"", 0, 0, 1, false},         {L"", 0, 2, -1, false},          {L"01\n10\n", 2, 2, 2, true},
        {L"01\n12\n", 2, 2, 2, false}, {L"01\n1x\n", 2, 2, 2, false},   {L"01\n1", 2, 2, 2, false},
        {L"01\n1", 0, 2, 2, true},     {L"01\n10", 2, 2, 2, true},
    };
    for (const Case& c : cases)
    {
        CreatePlacedDescription description;
        description.layout = System::String(c.layout);
        for (int32_t i = 0; i < c.masks; ++i)
            description.layoutMasks.Add(1u << i);
        description.width = c.width;
        description.height = c.height;
        // Stored expects the writing to succeed even for a refused footprint, so the verdict comes
        // from the read.
        CreatePlacedDescription read;
        EXPECT_EQ(c.sound, Read(read, Stored(description))) << c.width << " x " << c.height;
    }
}

// A cell takes the mask its digit selects; without a layout or masks, outside the layout, or for a character that
// selects no mask, the cell takes the tile mask.
TEST(CreatePlacedDescriptionTest, ACellTakesItsLayoutMaskElseTheTileMask)
{
    CreatePlacedDescription placed;
    placed.tileMask = 0x1;
    placed.width = 3;
    placed.height = 2;
    EXPECT_EQ(0x1u, placed.GetCellMask(1, 1)) << "no layout";
    placed.layout = System::String(L"01x\n10");
    EXPECT_EQ(0x1u, placed.GetCellMask(1, 0)) << "no masks";
    placed.layoutMasks.Add(0x10);
    placed.layoutMasks.Add(0x20);
    struct Case
    {
        int32_t column;
        int32_t line;
        uint32_t mask;
    };
    // Digit 0 gives 0x10 and digit 1 gives 0x20; the tile mask 0x1 equals neither, so a fallback
    // is recognisable. (2, 0) is the x, (2, 1) lies past the shorter second line, and the last
    // three are outside the layout.
    const Case cases[] = {{0, 0, 0x10}, {1, 0, 0x20}, {2, 0, 0x1}, {0, 1, 0x20}, {1, 1, 0x10},
                          {2, 1, 0x1},  {3, 0, 0x1},  {0, 2, 0x1}, {-1, 0, 0x1}};
    for (const Case& c : cases)
        EXPECT_EQ(c.mask, placed.GetCellMask(c.column, c.line)) << c.column << ", " << c.line;
    placed.layout = System::String(L"09");
    EXPECT_EQ(0x1u, placed.GetCellMask(1, 0)) << "a digit past the masks";
}
