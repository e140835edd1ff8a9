/*
 * Checks that a terrain survives being written to a block and read back, and that a damaged block
 * is refused as a whole. Blocks start as a TerrainBlock description, which a test may alter before
 * turning it into bytes and feeding those to a Terrain. The outcome is judged by field comparisons
 * or by one of two helpers: IsEmpty after a refusal, IsSound after an accepted mutation. The
 * damage is applied in three ways: one named fault at a time, truncation, and pseudo-random byte
 * changes.
 */
#include "TerrainFixture.h"

#include "io/MemoryStream.h"
#include "plugin/RecordingPlugin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

using namespace TerrainFixture;

namespace
{
    struct PersistTest : TerrainTest
    {
        // Material paths as the block stores them. They are filled in SetUp, so Full() gives a
        // usable block only after that. The mutation test also uses the length of the ground path
        // to work out byte offsets.
        std::wstring ground;
        std::wstring water;
        std::wstring road;

        void SetUp() override
        {
            TerrainTest::SetUp();
            ground = PathOf(Material(L"Ground"));
            water = PathOf(Material(L"Water"));
            road = PathOf(Material(L"Road"));
        }

        TerrainBlock Full() const { return TerrainBlock::Full(ground, water, water, road); }
    };

    // Whether the terrain is as constructed: nothing of a refused block stays.
    testing::AssertionResult IsEmpty(const Terrain& terrain)
    {
        // A refusal must clear the arrays, the sizes, the material and the graphics resources
        // alike. State that a load fills and that is not listed here could survive a refusal
        // without a test noticing, so a new member of that kind needs a line here.
        if (terrain.GetExtent() != 0 || terrain.GetMapSize() != 0 || terrain.GetGridSize() != 0 ||
            terrain.GetHeights().GetCount() != 0 || terrain.GetColorPixels().GetCount() != 0 ||
            terrain.GetColorTexture() != nullptr || terrain.GetMaterial().IsValid() ||
            terrain.GetWaterVertices().GetCount() != 0 || terrain.GetWaterIndices().GetCount() != 0 ||
            terrain.GetRiverParts().GetCount() != 0 || terrain.GetLakeParts().GetCount() != 0 ||
            terrain.GetRiverLines().GetCount() != 0 || terrain.GetDecals().GetCount() != 0 ||
            terrain.GetRoadMeshes().GetCount() != 0 || terrain.GetRoadTileCounts().GetCount() != 0 ||
            terrain.GetChunkVertexBuffer().GetSize() != 0 || Recording::Buffer(&terrain.GetChunkVertexBuffer()) != nullptr)
            return testing::AssertionFailure() << "the terrain keeps parts of the refused block";
        return testing::AssertionSuccess();
    }

    // What a terrain that read a block without failing must hold together.
    testing::AssertionResult IsSound(const Terrain& terrain)
    {
        const int32_t extent = terrain.GetExtent();
        // The extent is tested first because the later terms multiply it: once it is at most 2048,
        // the grid is at most 2049 and its square, 4198401, fits in an int32_t. The sign needs its
        // own test, since -32 % 32 is also 0.
        if (extent <= 0 || extent % 32 != 0 || extent > 2048 || terrain.GetMapSize() * 2 != extent ||
            terrain.GetGridSize() != extent + 1 ||
            terrain.GetHeights().GetCount() != terrain.GetGridSize() * terrain.GetGridSize() ||
            terrain.GetColorPixels().GetCount() != extent * extent ||
            terrain.GetRoadTileCounts().GetCount() != terrain.GetRoadMeshes().GetCount())
            return testing::AssertionFailure() << "sizes disagree";
        // River and lake parts are ranges into the same two water arrays, so both lists are held
        // to the same limits.
        for (const Collection::Array<WaterPart>* parts : {&terrain.GetRiverParts(), &terrain.GetLakeParts()})
        {
            for (int32_t i = 0; i < parts->GetCount(); ++i)
            {
                const WaterPart& part = (*parts)[i];
                // Negative values are ruled out before the sums, because a start of 12 with a
                // count of -6 gives 6 and would pass the upper limit. The sums are made in 64 bits
                // so that two large int32_t values cannot overflow and look small.
                if (part.startIndex < 0 || part.indexCount < 0 || part.baseVertex < 0 || part.vertexCount < 0 ||
                    int64_t(part.startIndex) + part.indexCount > terrain.GetWaterIndices().GetCount() ||
                    int64_t(part.baseVertex) + part.vertexCount > terrain.GetWaterVertices().GetCount())
                    return testing::AssertionFailure() << "a water part outside the water arrays";
                for (int32_t k = 0; k < part.indexCount; ++k)
                {
                    // Water indices count from the part's baseVertex, not from the start of the
                    // vertex array, so the limit is the part's own vertexCount. With a baseVertex
                    // of 4, index 3 means vertex 7. The range check above makes startIndex + k a
                    // valid position here.
                    if (terrain.GetWaterIndices()[part.startIndex + k] >= part.vertexCount)
                        return testing::AssertionFailure() << "a water index beyond its part";
                }
            }
        }
        for (int32_t r = 0; r < terrain.GetRoadMeshes().GetCount(); ++r)
        {
            const TerrainOverlay& mesh = terrain.GetRoadMeshes()[r];
            for (int32_t k = 0; k < mesh.indices.GetCount(); ++k)
            {
                // Each road mesh has its own vertex array, so its indices are compared with that
                // array's count alone.
                if (mesh.indices[k] >= mesh.vertices.GetCount())
                    return testing::AssertionFailure() << "a road index beyond its vertices";
            }
        }
        return testing::AssertionSuccess();
    }

    // Reads the block nested in an outer block: whether the terrain took it, and whether the outer block failed.
    bool ReadNested(Terrain& terrain, const Bytes& inner, bool& outerFailed)
    {
        // The inner block goes in as raw bytes followed by one more value, so its end is not the
        // end of the stream. The last argument leaves 64 bytes beyond the inner block's size for
        // that value and what the outer block itself adds.
        const Bytes outer = WriteBlock(0, [&](IO::Serializer& serializer) {
            serializer.SerializeBytes(static_cast<int32_t>(inner.size()), const_cast<uint8_t*>(inner.data()));
            int32_t after = 77;
            serializer.Serialize(after);
        }, static_cast<int32_t>(inner.size()) + 64);
        IO::MemoryStream stream;
        stream.Open(static_cast<int32_t>(outer.size()));
        std::memcpy(stream.GetData(), outer.data(), outer.size());
        // Opening the outer block first moves the stream to where the inner one begins, and keeps
        // the outer one open while the terrain reads. The failure must be asked of this serializer
        // after Persist, because that is how a refusal inside reaches the enclosing block.
        IO::Serializer serializer(stream, 0);
        const bool read = terrain.Persist(stream);
        outerFailed = serializer.HasFailed();
        return read;
    }
}

// A version-4 block is read whole and written back byte for byte.
TEST_F(PersistTest, Version4BlockRoundTripsByteForByte)
{
    const TerrainBlock block = Full();
    const Bytes stored = block.Write();
    std::unique_ptr<Terrain> terrain(new Terrain());
    ASSERT_TRUE(Read(*terrain, stored));
    // Equal bytes alone would not reveal a reader and writer that swap two fields in the same way,
    // so the checks below also look at single values through the getters.
    EXPECT_EQ(stored, Save(*terrain));

    EXPECT_EQ(32, terrain->GetExtent());
    EXPECT_EQ(16, terrain->GetMapSize());
    EXPECT_EQ(0, std::memcmp(block.heights.data(), terrain->GetHeights().GetData(), block.heights.size() * 2));
    EXPECT_EQ(ground, PathOf(terrain->GetMaterial().Get()));
    EXPECT_EQ(0, std::memcmp(block.waterVertices.data(), terrain->GetWaterVertices().GetData(), 8 * 16));
    ASSERT_EQ(2, terrain->GetRiverParts().GetCount());
    EXPECT_EQ(6, terrain->GetRiverParts()[1].startIndex);
    EXPECT_EQ(4, terrain->GetRiverParts()[1].baseVertex);
    ASSERT_EQ(2, terrain->GetRiverLines().GetCount());
    EXPECT_EQ(Math::Vector2(0.25f, 3.0f), terrain->GetRiverLines()[0][1]);
    ASSERT_EQ(2, terrain->GetRoadMeshes().GetCount());
    EXPECT_EQ(road, PathOf(terrain->GetRoadMeshes()[0].material.Get()));
    // The second road has no material, which is a valid state: it must load as null and not cause
    // a refusal.
    EXPECT_TRUE(terrain->GetRoadMeshes()[1].material.IsNull());
    EXPECT_EQ(128, terrain->GetRoadMeshes()[1].alpha);
    ASSERT_EQ(2, terrain->GetRoadTileCounts().GetCount());
    EXPECT_EQ(1, terrain->GetRoadTileCounts()[0]);
}

// A version-3 block has no road tile counts: those the terrain held stay. A version-2 block holds the water arrays as
// raw byte blocks (a flag, a byte count, the bytes).
TEST_F(PersistTest, OlderBlocksReadTheirOwnForms)
{
    TerrainBlock block = Full();
    // Values unlike those of the next block, whose first count is 1, so that finding 5 and 7
    // afterwards shows they were kept and not read again.
    block.roadTileCounts = {5, 7};
    std::unique_ptr<Terrain> terrain = Load(block);

    TerrainBlock older = Full();
    older.version = 3;
    // Only the second block is bumped, and the heights are then compared with that block, which
    // ties the result to the second read.
    older.Bump(99);
    ASSERT_TRUE(Read(*terrain, older.Write()));
    EXPECT_EQ(0, std::memcmp(older.heights.data(), terrain->GetHeights().GetData(), older.heights.size() * 2));
    ASSERT_EQ(2, terrain->GetRoadTileCounts().GetCount());
    EXPECT_EQ(5, terrain->GetRoadTileCounts()[0]);
    EXPECT_EQ(7, terrain->GetRoadTileCounts()[1]);

    TerrainBlock raw = Full();
    raw.version = 2;
    std::unique_ptr<Terrain> fresh(new Terrain());
    ASSERT_TRUE(Read(*fresh, raw.Write()));
    // The counts are asserted before the memcmp calls, which would read past the end of a shorter
    // array.
    ASSERT_EQ(8, fresh->GetWaterVertices().GetCount());
    ASSERT_EQ(12, fresh->GetWaterIndices().GetCount());
    EXPECT_EQ(0, std::memcmp(raw.waterVertices.data(), fresh->GetWaterVertices().GetData(), 8 * 16));
    EXPECT_EQ(0, std::memcmp(raw.waterIndices.data(), fresh->GetWaterIndices().GetData(), 12 * 2));
    // The vertices must also have reached the graphics buffer, whose contents the recording plugin
    // keeps, and not just the array in memory.
    EXPECT_EQ(0, std::memcmp(raw.waterVertices.data(), Recording::Buffer(&fresh->GetWaterVertexBuffer()), 8 * 16));
    ASSERT_EQ(2, fresh->GetRoadMeshes().GetCount());
    EXPECT_EQ(4, fresh->GetRoadMeshes()[0].vertices.GetCount());
}

// A block whose sizes, counts or parts do not fit together is refused: the read fails (the block around it too) and
// the terrain is left empty, whatever it held before.
TEST_F(PersistTest, RefusedBlocksLeaveNothingBehind)
{
    // Each entry changes a fresh copy of the full block. Counts such as heightCount are fields
    // apart from the data they describe, so changing one leaves the data as it was and makes the
    // two disagree. Where several fields change together, they are kept consistent so that the
    // intended rule is the one broken: extent 2080 comes with map size 1040 and grid size 2081,
    // and is a multiple of 32.
    const struct
    {
        const char* name;
        std::function<void(TerrainBlock&)> damage;
    } cases[] = {
        {"map size not half the extent", [](TerrainBlock& b) { b.mapSize = 15; }},
        {"chunk cells", [](TerrainBlock& b) { b.chunkCells = 16; }},
        {"chunk vertices", [](TerrainBlock& b) { b.chunkVerts = 34; }},
        {"grid size", [](TerrainBlock& b) { b.gridSize = 32; }},
        {"chunk vertex count", [](TerrainBlock& b) { b.chunkVertexCount = 1024; }},
        {"extent not a multiple of 32",
         [](TerrainBlock& b) {
             // All the sizes and both arrays come from a matching smaller terrain, so extent 24
             // has nothing wrong with it except that 32 does not divide it.
             const TerrainBlock other = TerrainBlock::Flat(24);
             b.extent = other.extent;
             b.mapSize = other.mapSize;
             b.gridSize = other.gridSize;
             b.heights = other.heights;
             b.colors = other.colors;
         }},
        {"no extent", [](TerrainBlock& b) { b.extent = 0, b.mapSize = 0, b.gridSize = 1, b.heights = {0}, b.colors = {}; }},
        {"negative extent", [](TerrainBlock& b) { b.extent = -32, b.mapSize = -16, b.gridSize = -31; }},
        {"extent beyond 2048", [](TerrainBlock& b) { b.extent = 2080, b.mapSize = 1040, b.gridSize = 2081; }},
        {"height count one short", [](TerrainBlock& b) { b.heightCount = 33 * 33 - 1; }},
        {"height count beyond the block", [](TerrainBlock& b) { b.heightCount = 0x7FFFFFFF; }},
        {"negative height count", [](TerrainBlock& b) { b.heightCount = -1; }},
        {"colour block cut short", [](TerrainBlock& b) { b.colors.resize(b.colors.size() / 2); }},
        {"water vertices beyond the block", [](TerrainBlock& b) { b.waterVertexCount = 100000; }},
        {"negative water index count", [](TerrainBlock& b) { b.waterIndexCount = -5; }},
        {"river part past the indices", [](TerrainBlock& b) { b.riverParts[1].startIndex = 8; }},
        {"river part past the vertices", [](TerrainBlock& b) { b.riverParts[1].baseVertex = 6; }},
        {"river index at its vertex count", [](TerrainBlock& b) { b.waterIndices[7] = 4; }},
        {"negative river index count", [](TerrainBlock& b) { b.riverParts[0].indexCount = -6; }},
        {"lake part past the indices", [](TerrainBlock& b) { b.lakeParts[0].startIndex = 10; }},
        {"road index at its vertex count", [](TerrainBlock& b) { b.roads[0].indices[2] = 4; }},
        {"road vertices beyond the block", [](TerrainBlock& b) { b.roads[0].vertexCount = 1 << 24; }},
        {"road tile counts one short", [](TerrainBlock& b) { b.roadTileCounts = {1}; }},
        {"road tile count count beyond the block", [](TerrainBlock& b) { b.roadTileCountCount = 1 << 20; }},
    };
    const Graphics::MaterialInstance* decal = Material(L"Decal");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Terrain> terrain = Load(Full());
        // The terrain starts out loaded and with a decal added afterwards, so IsEmpty also proves
        // that a refusal drops earlier content and not just what the bad block brought.
        ASSERT_EQ(0, terrain->AddDecal(1, 1, 2, 2, 255, 0, decal, false, 1, 0, 0, 1, 1, false, 0, 0, false));
        TerrainBlock block = Full();
        c.damage(block);
        bool outerFailed = false;
        EXPECT_FALSE(ReadNested(*terrain, block.Write(), outerFailed));
        EXPECT_TRUE(outerFailed);
        EXPECT_TRUE(IsEmpty(*terrain));
    }

    // A block cut off anywhere.
    const Bytes whole = Full().Write();
    // The first cut, at 40 bytes, falls right after the header and the height count, so the
    // heights are announced but none follow. The last one lacks a single byte, which must be
    // enough for a refusal.
    for (size_t size : {size_t(40), whole.size() / 2, whole.size() - 20, whole.size() - 1})
    {
        SCOPED_TRACE(testing::Message() << "cut to " << size);
        std::unique_ptr<Terrain> terrain(new Terrain());
        EXPECT_FALSE(Read(*terrain, Bytes(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(size))));
        EXPECT_TRUE(IsEmpty(*terrain));
    }
}

// A terrain never made has nothing a load would take back: writing it fails, so that a save of such a game is
// refused when it is made rather than when it is loaded.
TEST_F(PersistTest, ATerrainNeverMadeIsNotWritten)
{
    Terrain terrain;
    IO::MemoryStream stream;
    stream.Create(1024);
    // An extent of 0 is refused on reading, as the "no extent" case above shows, and the writing
    // side has to apply the same rule.
    EXPECT_FALSE(terrain.Persist(stream));
}

// Mutated bytes in the parts of a block that hold sizes and counts: every block is either refused, leaving the
// terrain empty, or read into a terrain whose sizes, parts and indices hold together.
TEST_F(PersistTest, MutatedBlocksAreRefusedOrSound)
{
    const Bytes whole = Full().Write();
    // The header and heights' count, and everything after the colour block.
    const size_t headerEnd = 12 + 7 * 4;
    // Skips the 33 * 33 two-byte heights, 5 bytes ahead of the ground path, the path at two bytes
    // a character with its terminator, and the 32 * 32 four-byte colours. This sum follows the
    // stored layout, so a change to the format must be carried over here, or the mutations land in
    // the wrong part.
    const size_t tailStart = headerEnd + 33 * 33 * 2 + 1 + 4 + (ground.size() + 1) * 2 + 32 * 32 * 4;
    ASSERT_LT(tailStart, whole.size());
    // The fixed seed gives the same sequence on every run, so a failing round can be repeated.
    // Plain remainders are used because the results of the standard distributions may differ
    // between library implementations.
    std::mt19937 random(2024);
    int32_t accepted = 0;
    for (int32_t round = 0; round < 300; ++round)
    {
        Bytes bytes = whole;
        const int32_t changes = 1 + static_cast<int32_t>(random() % 3);
        for (int32_t k = 0; k < changes; ++k)
        {
            // Half of the changes go to the 40 header bytes, although the tail is far longer, so
            // the sizes are hit often.
            const size_t at = random() % 2 == 0 ? random() % headerEnd
                                                : tailStart + random() % (whole.size() - tailStart);
            // 0xFF in the top byte of a count makes it negative, zero tends to shrink it, and a
            // single flipped bit can give a nearby or a hugely different value. A change may also
            // leave the byte as it was, so an accepted block can equal the original.
            switch (random() % 4)
            {
            case 0: bytes[at] = static_cast<uint8_t>(random()); break;
            case 1: bytes[at] = 0xFF; break;
            case 2: bytes[at] = 0; break;
            default: bytes[at] ^= static_cast<uint8_t>(1u << (random() % 8)); break;
            }
        }
        SCOPED_TRACE(testing::Message() << "round " << round);
        std::unique_ptr<Terrain> terrain(new Terrain());
        if (Read(*terrain, bytes))
        {
            ++accepted;
            ASSERT_TRUE(IsSound(*terrain));
        }
        else
        {
            ASSERT_TRUE(IsEmpty(*terrain));
        }
    }
    // Both outcomes must occur, otherwise one of the two branches above was never tested. Which
    // rounds are accepted depends on the seed and the layout.
    EXPECT_GT(accepted, 0);
    EXPECT_LT(accepted, 300);
}
