/*
 * Tests that a terrain generator reads, checks and writes back its stored body, and that a terrain
 * built from it matches its parts computed separately. Bodies are laid out field by field by a
 * local struct, turned into bytes and fed to the generator through a memory stream. Size entries
 * travel as flat arrays of numbers, so that a test can alter one field by index and compare a
 * whole entry at once. The build test runs the height and water builders itself with the same size
 * and seed, then compares the results with the terrain's. The last test goes through a compiled
 * file and the resource cache instead of a stream.
 */
#include "TerrainFixture.h"
#include "Mutations.h"

#include "io/MemoryStream.h"
#include "resource-writer/WorldResourceWriter.h"
#include "world/terrain/HeightmapBuilder.h"
#include "world/terrain/TerrainGenerator.h"
#include "world/terrain/WaterSurfaces.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

using namespace TerrainFixture;

namespace
{
    using SizeValues = std::array<int32_t, TerrainSize::FieldCount>;  // in field order 0-16

    // A generator body as stored, written field by field.
    struct GeneratorBody
    {
        // Optional in the stored form: when empty, only a false flag is written and no string
        // follows it.
        std::wstring nameTable;
        std::wstring nameKey = L"Hills";
        bool selectable = true;
        std::wstring ground;
        std::wstring river;
        std::wstring lake;
        // Written as they stand, without a check, so that a test can store entries the generator
        // must refuse.
        std::vector<SizeValues> sizes;

        // The order of the calls is the stored layout: the table flag and perhaps the table, the
        // key, the selectable flag, three material paths, the entry count, then the entries. A
        // change here must match what the generator reads.
        Bytes Write() const
        {
            return WriteBlock(0, [&](IO::Serializer& serializer) {
                bool present = !nameTable.empty();
                serializer.Serialize(present);
                if (present)
                {
                    System::String table(nameTable.c_str());
                    serializer.Serialize(table);
                }
                for (const std::wstring* text : {&nameKey})
                {
                    System::String value(text->c_str());
                    serializer.Serialize(value);
                }
                bool shown = selectable;
                serializer.Serialize(shown);
                for (const std::wstring* path : {&ground, &river, &lake})
                {
                    System::String value(path->c_str());
                    serializer.Serialize(value);
                }
                int32_t count = static_cast<int32_t>(sizes.size());
                serializer.Serialize(count);
                // Each entry is copied because this method is const, while the serializer is
                // handed modifiable variables throughout.
                for (SizeValues values : sizes)
                {
                    for (int32_t field = 0; field < TerrainSize::FieldCount; ++field)
                    {
                        // The erosion drop count, field 9, is stored last.
                        const int32_t stored = field < 9 ? field : field == 16 ? 9 : field + 1;
                        // Traced through the mapping: loop steps 0 to 8 write the fields of the
                        // same index, step 9 writes field 10, step 15 writes field 16, and step 16
                        // comes back to field 9.
                        serializer.Serialize(values[stored]);
                    }
                }
            });
        }
    };

    SizeValues Values(const TerrainSize& size)
    {
        // The position in this list is the field index the tests use, so the order must stay that
        // of the stored fields, with the erosion drops at 9. Reordering it would make the numbered
        // cases below change the wrong field.
        return {size.mapSize,       size.flatCount,      size.flatRadiusMin,    size.flatRadiusMax,
                size.keepOutCount,  size.keepOutRadiusMin, size.keepOutRadiusMax, size.reserved7,
                size.tributaryCount, size.erosionDrops,  size.lakeCountMin,     size.lakeCountMax,
                size.lakeRadiusMin, size.lakeRadiusMax,  size.lakeBlobCount,    size.lakeBlobRadiusMin,
                size.lakeBlobRadiusMax};
    }

    bool Read(TerrainGenerator& generator, const Bytes& bytes)
    {
        IO::MemoryStream stream;
        stream.Open(static_cast<int32_t>(bytes.size()));
        // An empty vector may give a null data pointer, which memcpy must not be passed even for
        // zero bytes.
        if (!bytes.empty())
            std::memcpy(stream.GetData(), bytes.data(), bytes.size());
        return generator.Serialize(stream);
    }

    Bytes Write(TerrainGenerator& generator)
    {
        // The same Serialize call reads or writes depending on how the stream was set up: opened
        // over existing bytes in Read, created with room for 4096 here.
        IO::MemoryStream stream;
        stream.Create(1 << 12);
        EXPECT_TRUE(generator.Serialize(stream));
        // The stream's room is larger than the body, so the current position, not the room, marks
        // where the written bytes end.
        return Bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    // A small world that builds quickly.
    TerrainSize SmallSize(int32_t mapSize)
    {
        // Starts from the defaults, so only the costly or interesting fields differ: 20000 drops
        // instead of a million, 8 flats instead of 50, and up to two lakes instead of one.
        TerrainSize size;
        size.mapSize = mapSize;
        size.flatCount = 8;
        size.erosionDrops = 20000;
        size.lakeCountMax = 2;
        return size;
    }

    struct GeneratorTest : TerrainTest
    {
    };
}

TEST(TerrainSizeTest, ANewEntryHasTheDefaults)
{
    // The refusal cases further down change one of these values at a time and rely on the others,
    // such as the flat radii 10 and 20.
    const SizeValues expected = {256, 50, 10, 20, 0, 10, 20, 3, 1, 1000000, 0, 1, 10, 20, 35, 6, 12};
    EXPECT_EQ(expected, Values(TerrainSize()));
}

TEST_F(GeneratorTest, ReadsTheBodyInOrderWithTheErosionDropCountLast)
{
    GeneratorBody body;
    body.selectable = false;
    SizeValues first;
    SizeValues second;
    // The values rise with the index, so no two fields of an entry are equal and a swapped pair
    // would show, while each minimum stays below its maximum. Field 9, for example, becomes 19 in
    // the first entry and 29 in the second.
    for (int32_t i = 0; i < TerrainSize::FieldCount; ++i)
    {
        first[i] = 2 * i + 1;
        second[i] = 3 * i + 2;
    }
    // The formulas would give map sizes 1 and 2, which are not multiples of 16 like the sizes that
    // load.
    first[0] = 32;
    second[0] = 64;
    body.sizes = {first, second};

    TerrainGenerator generator;
    generator.sizes.SetCount(3);  // more entries than stored: the table takes the stored count
    ASSERT_TRUE(Read(generator, body.Write()));
    EXPECT_EQ(L"Hills", std::wstring(generator.nameKey.Get()));
    EXPECT_FALSE(generator.selectable);  // still loads
    ASSERT_EQ(2, generator.sizes.GetCount());
    EXPECT_EQ(first, Values(generator.sizes[0]));
    EXPECT_EQ(second, Values(generator.sizes[1]));

    // Written back, the same bytes.
    EXPECT_EQ(body.Write(), Write(generator));
}

TEST_F(GeneratorTest, MaterialLinksAreLookedUpAsTheyAreRead)
{
    // The instances have to exist before the body is read, since the links are resolved during the
    // read.
    const Graphics::MaterialInstance* ground = Material(L"Ground");
    const Graphics::MaterialInstance* river = Material(L"River");
    GeneratorBody body;
    body.ground = PathOf(ground);
    body.river = PathOf(river);
    body.lake = L"Terrain\\Missing.mi";
    body.sizes = {Values(SmallSize(32))};

    TerrainGenerator generator;
    ASSERT_TRUE(Read(generator, body.Write()));
    EXPECT_EQ(ground, generator.groundMaterial.resource);
    EXPECT_EQ(river, generator.riverMaterial.resource);
    EXPECT_EQ(nullptr, generator.lakeMaterial.resource);
    // A null resource alone would not tell a failed lookup from one never made; the stamp matching
    // the cache's id shows that it was made. The missing material does not fail the load.
    EXPECT_EQ(cache->GetWeakCacheId(), generator.lakeMaterial.stamp);
}

TEST_F(GeneratorTest, ASizeEntryThatDoesNotFitFailsTheLoad)
{
    struct Case
    {
        const char* what;
        int32_t field;
        int32_t value;
        bool loads;
    };
    // Each row changes one field of a default entry, so a reversed pair needs only one change: a
    // flat minimum of 21 stands against the default maximum of 20, and a lake maximum of 9 against
    // the minimum of 10. Equal bounds load. The map sizes probe both ends, 16 and 672, and a value
    // between that is no multiple of 16.
    const Case cases[] = {
        {"map size 16", 0, 16, true},
        {"map size 672", 0, 672, true},
        {"map size 0", 0, 0, false},
        {"map size -16", 0, -16, false},
        {"map size 40", 0, 40, false},
        {"map size 688", 0, 688, false},
        {"negative flat count", 1, -1, false},
        {"flat radii reversed", 2, 21, false},
        {"equal flat radii", 2, 20, true},
        {"negative keep-out count", 4, -1, false},
        {"keep-out radii reversed", 6, 9, false},
        {"negative tributary count", 8, -1, false},
        {"negative erosion drops", 9, -1, false},
        {"100 million drops", 9, 100000000, true},
        {"too many drops", 9, 100000001, false},
        {"negative lake count", 10, -1, false},
        {"lake counts reversed", 10, 2, false},
        {"lake radii reversed", 13, 9, false},
        {"negative blob count", 14, -1, false},
        {"blob radii reversed", 16, 5, false},
        {"reserved value", 7, -1000, true},
    };
    for (const Case& c : cases)
    {
        SizeValues values = Values(TerrainSize());
        values[c.field] = c.value;
        GeneratorBody body;
        // The altered entry comes second, after a valid one, so a check of the first entry alone
        // would not pass the test.
        body.sizes = {Values(TerrainSize()), values};
        TerrainGenerator generator;
        EXPECT_EQ(c.loads, Read(generator, body.Write())) << c.what;
    }
}

TEST_F(GeneratorTest, MutatedBodiesLoadOnlyWithSoundSizes)
{
    GeneratorBody body;
    body.sizes = {Values(TerrainSize()), Values(SmallSize(64))};
    const Bytes original = body.Write();
    Mutations::Damage damage(54);
    for (int32_t round = 0; round < 300; ++round)
    {
        const Bytes mutated = damage.Copy(original, round);
        TerrainGenerator generator;
        // A refused body is a fine outcome. Damage may also leave a body loadable, and then every
        // entry it yields must still be valid.
        if (!Read(generator, mutated))
            continue;
        for (int32_t i = 0; i < generator.sizes.GetCount(); ++i)
            EXPECT_TRUE(generator.sizes[i].IsValid()) << "round " << round;
    }
}

TEST_F(GeneratorTest, BuildMakesTheTerrainFromTheGeneratedHeightsAndRivers)
{
    const Graphics::MaterialInstance* ground = Material(L"Ground");
    const Graphics::MaterialInstance* river = Material(L"River");
    const Graphics::MaterialInstance* lake = Material(L"Lake");
    GeneratorBody body;
    body.ground = PathOf(ground);
    body.river = PathOf(river);
    body.lake = PathOf(lake);
    // The two entries differ in map size, so building from index 1 must give 32; taking the wrong
    // entry would show at once.
    body.sizes = {Values(SmallSize(64)), Values(SmallSize(32))};
    TerrainGenerator generator;
    ASSERT_TRUE(Read(generator, body.Write()));

    Terrain terrain;
    ASSERT_TRUE(terrain.Build(generator, 1, 7));
    // The extent is twice the map size, 2 * 32 = 64 cells, and the grid has one more vertex than
    // cells along a side, hence 65.
    EXPECT_EQ(64, terrain.GetExtent());
    EXPECT_EQ(32, terrain.GetMapSize());
    EXPECT_EQ(65, terrain.GetGridSize());
    EXPECT_EQ(ground, terrain.GetMaterial().Get());
    EXPECT_EQ(4, terrain.GetChunkVertexBuffer().GetSize() / (Terrain::ChunkVertexCount * 16));

    // A second builder with the same size entry and seed must repeat the terrain's result exactly,
    // so generation has to be deterministic.
    HeightmapBuilder builder(SmallSize(32), 7);
    builder.Build();
    const Collection::Array<int16_t>& heights = terrain.GetHeights();
    ASSERT_EQ(65 * 65, heights.GetCount());
    for (int32_t i = 0; i < heights.GetCount(); ++i)
    {
        // Stored heights are in 1/256 units: a builder height of 1.5 becomes 384.
        ASSERT_EQ(static_cast<int16_t>(Terrain::Truncate(builder.GetHeights()[i] * 256.0f)), heights[i]) << i;
    }
    const auto& lines = terrain.GetRiverLines();
    ASSERT_EQ(builder.GetRivers().GetCount(), lines.GetCount());
    // Without at least one river the loop below would compare nothing and still pass.
    ASSERT_GE(lines.GetCount(), 1);
    for (int32_t r = 0; r < lines.GetCount(); ++r)
    {
        const Collection::Array<RiverPoint>& course = builder.GetRivers()[r];
        ASSERT_EQ(course.GetCount(), lines[r].GetCount());
        // The terrain keeps each river's points in the opposite order to the builder's: in a
        // course of five points, line point 0 is course point 4.
        for (int32_t i = 0; i < course.GetCount(); ++i)
            EXPECT_EQ(course[course.GetCount() - 1 - i].position, lines[r][i]);
    }

    // The builder's colour map (drawn after its stages) and the water surfaces of its rivers and lakes.
    const Collection::Array<uint32_t> colors = builder.BuildColorMap();
    // Colours have one texel per cell, 64 * 64, unlike the 65 * 65 heights, and take four bytes
    // each.
    ASSERT_EQ(64 * 64, terrain.GetColorPixels().GetCount());
    EXPECT_EQ(0, std::memcmp(colors.GetData(), terrain.GetColorPixels().GetData(), 64 * 64 * 4));
    WaterSurfaces water;
    // The water is built against the finished terrain, so this has to follow its Build.
    water.Build(builder.GetRivers(), builder.GetLakes(), terrain);
    EXPECT_EQ(builder.GetRivers().GetCount(), terrain.GetRiverParts().GetCount());
    EXPECT_EQ(builder.GetLakes().GetCount(), terrain.GetLakeParts().GetCount());
    // The counts are asserted first because the byte comparisons below take their length from one
    // side only.
    ASSERT_EQ(water.vertices.GetCount(), terrain.GetWaterVertices().GetCount());
    ASSERT_EQ(water.indices.GetCount(), terrain.GetWaterIndices().GetCount());
    EXPECT_GT(water.indices.GetCount(), 0);
    EXPECT_EQ(0, std::memcmp(water.vertices.GetData(), terrain.GetWaterVertices().GetData(),
                             water.vertices.GetCount() * sizeof(TerrainVertex)));
    EXPECT_EQ(0, std::memcmp(water.indices.GetData(), terrain.GetWaterIndices().GetData(),
                             water.indices.GetCount() * sizeof(uint16_t)));
    EXPECT_EQ(water.vertices.GetCount() * 16, terrain.GetWaterVertexBuffer().GetSize());
    EXPECT_EQ(water.indices.GetCount() * 2, terrain.GetWaterIndexBuffer().GetSize());

    // Stored and read back, the built terrain is a terrain like any other, its colours and water included.
    Terrain copy;
    ASSERT_TRUE(TerrainFixture::Read(copy, Save(terrain)));
    EXPECT_EQ(terrain.GetHeights().GetCount(), copy.GetHeights().GetCount());
    EXPECT_EQ(0, std::memcmp(colors.GetData(), copy.GetColorPixels().GetData(), 64 * 64 * 4));
    ASSERT_EQ(water.vertices.GetCount(), copy.GetWaterVertices().GetCount());
    EXPECT_EQ(0, std::memcmp(water.vertices.GetData(), copy.GetWaterVertices().GetData(),
                             water.vertices.GetCount() * sizeof(TerrainVertex)));
    EXPECT_EQ(terrain.GetLakeParts().GetCount(), copy.GetLakeParts().GetCount());

    // With two entries, index 2 is out of range. The refused build also leaves the terrain empty,
    // so this comes after the checks that need its contents.
    EXPECT_FALSE(terrain.Build(generator, 2, 7));
    EXPECT_EQ(0, terrain.GetExtent());
}

TEST_F(GeneratorTest, TheResourceWritersCompiledFileLoadsThroughTheCache)
{
    const Graphics::MaterialInstance* ground = Material(L"Ground");
    ResourceWriter::TerrainGeneratorDescription description;
    description.nameKey = L"Plains";
    description.selectable = false;
    description.groundMaterial = ground->GetPath();
    // Copying the array compiles only while the writer and the generator agree on the number of
    // fields.
    std::array<int32_t, ResourceWriter::TerrainSizeFieldCount> values = Values(SmallSize(48));
    // Field 9 is the one stored out of order, so a distinct value there shows that the writer and
    // the reader place it alike.
    values[9] = 777;
    description.sizes.Add(values);
    EXPECT_EQ(TerrainGenerator::FileVersion, ResourceWriter::TerrainGeneratorFileVersion);

    const System::Filename path(L"Terrain\\Plains.tg");
    // The file goes to the compiled path of the expanded name, while the lookup below uses the
    // relative path. It must be written before that lookup.
    ASSERT_TRUE(ResourceWriter::WriteTerrainGenerator(
        Object::ExternalFactory::GetCompiledPath(cache->ExpandRelativePath(path, true)), description));
    const TerrainGenerator* generator = Object::ExternalPtr<TerrainGenerator>(path).Get();
    ASSERT_NE(nullptr, generator);
    EXPECT_FALSE(generator->selectable);
    EXPECT_EQ(L"Plains", std::wstring(generator->nameKey.Get()));
    EXPECT_EQ(ground, generator->groundMaterial.resource);
    ASSERT_EQ(1, generator->sizes.GetCount());
    EXPECT_EQ(values, Values(generator->sizes[0]));
}
