/*
 * Checks the stages of HeightmapBuilder one at a time on small grids with known heights, then
 * whole builds against recorded digests. Bare turns the features off and Filled sets a constant
 * height, so a test can call one stage, such as Stamp, RunDrop or Smooth, without Build having
 * run. Vertex (a, b) is stored at b * (extent + 1) + a, and world position 0 falls on vertex
 * mapSize of each axis. Heights are mostly compared exactly, so the expected values are written as
 * float expressions in a chosen order of operations; rearranging one can change its last bit and
 * fail the test.
 */
#include "BitDigest.h"
#include "VectorComponents.h"
#include "utility/PerlinNoise.h"
#include "world/terrain/HeightmapBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
    // A size entry of the map size without any feature: no lakes, flats, tributaries or drops.
    TerrainSize Bare(int32_t mapSize)
    {
        // Fields not set here keep their defaults. A test that needs one feature turns it back on
        // in the returned entry.
        TerrainSize size;
        size.mapSize = mapSize;
        size.flatCount = 0;
        size.tributaryCount = 0;
        size.erosionDrops = 0;
        size.lakeCountMax = 0;
        return size;
    }

    // A builder of the map size whose grid holds the value everywhere.
    HeightmapBuilder Filled(int32_t mapSize, float value)
    {
        HeightmapBuilder builder(Bare(mapSize), 1);
        // The extent is twice the map size, and a side has one vertex more than it has units: map
        // size 2 gives 5 x 5 vertices.
        const int32_t grid = 2 * mapSize + 1;
        builder.GetHeights().SetCount(grid * grid, value);
        return builder;
    }

    // A separate target for Stamp, laid out row by row like the builder's own heights. The extent
    // must be twice the map size of the builder that stamps into it, or the indices of the two
    // would not agree.
    Collection::Array<float> Grid(int32_t extent, float value)
    {
        Collection::Array<float> grid;
        grid.SetCount((extent + 1) * (extent + 1), value);
        return grid;
    }

    // A digest of the bits of every height.
    uint32_t Digest(const Collection::Array<float>& heights)
    {
        BitDigest digest;
        digest.AddArray(heights.GetData(), heights.GetCount());
        return digest.Value();
    }
}

TEST(HeightmapBuilderTest, TheMapRimBlendsHalfWayAtHalfTheMapPlus16)
{
    // Vertex (a, h) with a - h = S/2 + 16 has w = 0.5 exactly.
    const int32_t mapSize = 32;
    // Only the noise stage runs, so the height read below is the plain blend of the two noises.
    HeightmapBuilder builder(Bare(mapSize), 99);
    builder.MakeNoise();
    // Where the distance equals the radius the exponent is 0, so the result is 0.5 whatever the
    // steepness.
    EXPECT_EQ(0.5f, HeightmapBuilder::Logistic(1.1f, 32.0f, 32.0f));

    // A second generator with the same seed repeats the builder's draws. This fixes their order as
    // well: the rolling noise takes the first two and the mountains the next two, each passing its
    // later draw first.
    System::Random random(99);
    const int32_t d1 = random.RandTol(0xFFFFFF);
    const int32_t d2 = random.RandTol(0xFFFFFF);
    const int32_t d3 = random.RandTol(0xFFFFFF);
    const int32_t d4 = random.RandTol(0xFFFFFF);
    const Utility::PerlinNoise rolling(0.5f, 5.0f, d2, d1);
    const Utility::PerlinNoise mountains(0.25f, 5.0f, d4, d3);
    // The middle vertex is 32, so a = 64 lies 32 units out, which is 32 / 2 + 16; b = 32 is the
    // middle row.
    const int32_t a = 64;
    const int32_t b = 32;
    const float n = rolling.Generate(a * 0.25f, b * 0.25f);
    const float m = (mountains.Generate(a * 0.1f, b * 0.1f) + 0.25f) * 48.0f + n;
    // Both weights are 0.5 here. The mountain height is raised to at least 2 before it is blended,
    // so deep mountain noise cannot pull the rim below that.
    EXPECT_EQ((n + 1.0f) * 8.0f * 0.5f + std::max(m, 2.0f) * 0.5f, builder.Height(a, b));
}

TEST(HeightmapBuilderTest, AStampReachesWhereItsLogisticReaches099)
{
    struct Case
    {
        float radius;
        float steepness;
        // The smallest whole distance, at least 1, that meets the bound below. For radius 10 and
        // steepness 1.25 it is 10 + 4.595 / 0.223 = 30.6, so 31; for radius -10 and steepness 2
        // the bound is about -3.4 and the reach stays 1.
        int32_t reach;
    };
    // n - r >= ln 99 / ln k.
    const Case cases[] = {{10.0f, 1.25f, 31}, {4.0f, 4.0f, 8}, {1.5f, 16.0f, 4}, {8.0f, 1.25f, 29}, {-10.0f, 2.0f, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(c.reach, HeightmapBuilder::StampReach(c.radius, c.steepness)) << c.radius << " " << c.steepness;

    // The square of half-width reach + 1 around the centre vertex is visited, nothing beyond it.
    const int32_t extent = 64;
    HeightmapBuilder builder = Filled(32, 0.0f);
    // The logistic stays below 2, so with Min and a scale of 1 every visited vertex must drop
    // below the initial 2. A vertex still holding 2 was not visited. Radius 4 and steepness 4
    // reach 8, so the square ends at 9.
    Collection::Array<float> target = Grid(extent, 2.0f);
    builder.Stamp(Math::Vector2(0.5f, -0.7f), 4.0f, 4.0f, 1.0f, HeightmapBuilder::StampMode::Min, target);
    const int32_t centre = 32;  // trunc(0.5) and trunc(-0.7) are 0
    auto at = [&](int32_t a, int32_t b) { return target[b * (extent + 1) + a]; };
    EXPECT_LT(at(centre + 9, centre), 2.0f);
    EXPECT_LT(at(centre - 9, centre - 9), 2.0f);
    EXPECT_EQ(2.0f, at(centre + 10, centre));
    EXPECT_EQ(2.0f, at(centre, centre - 10));
    EXPECT_EQ(HeightmapBuilder::Logistic(4.0f, 0.0f, 4.0f), at(centre, centre));
    // Offsets 3 and 4 give a distance of 5, measured from the truncated centre vertex and not from
    // (0.5, -0.7).
    EXPECT_EQ(HeightmapBuilder::Logistic(4.0f, 5.0f, 4.0f), at(centre + 3, centre + 4));
}

TEST(HeightmapBuilderTest, StampModesTakeOnlyTheSmallerOrTheLargerValue)
{
    const int32_t extent = 32;
    HeightmapBuilder builder = Filled(16, 0.0f);
    auto at = [](const Collection::Array<float>& grid, int32_t a, int32_t b) { return grid[b * (extent + 1) + a]; };
    // At distance 0 with radius 3 this is 1 / (1 + 2^3) = 1/9, so Min offers 4/9, just under 0.5,
    // and Max offers 32/9.
    const float inside = HeightmapBuilder::Logistic(2.0f, 0.0f, 3.0f);  // t at the centre vertex
    // At distance 6 this is 8/9, the mirror of the centre value: Min offers 32/9 and Max only 4/9,
    // so neither may replace 0.5.
    const float outside = HeightmapBuilder::Logistic(2.0f, 6.0f, 3.0f);

    Collection::Array<float> minimum = Grid(extent, 0.5f);
    builder.Stamp(Math::Vector2(0.0f, 0.0f), 3.0f, 2.0f, 4.0f, HeightmapBuilder::StampMode::Min, minimum);
    EXPECT_EQ(inside * 4.0f, at(minimum, 16, 16));  // smaller than 0.5
    EXPECT_EQ(0.5f, at(minimum, 22, 16));           // t x 4 is larger: kept

    Collection::Array<float> maximum = Grid(extent, 0.5f);
    builder.Stamp(Math::Vector2(0.0f, 0.0f), 3.0f, 2.0f, 4.0f, HeightmapBuilder::StampMode::Max, maximum);
    EXPECT_EQ((1.0f - inside) * 4.0f, at(maximum, 16, 16));
    EXPECT_EQ(0.5f, at(maximum, 22, 16));  // (1 - t) x 4 is smaller: kept
    EXPECT_LT((1.0f - outside) * 4.0f, 0.5f);

    // Near a corner only the vertices on the grid change.
    Collection::Array<float> corner = Grid(extent, 0.5f);
    // World (-16, 16) is vertex (0, 32), the end of the first column, so much of the stamped
    // square lies off the grid.
    builder.Stamp(Math::Vector2(-16.0f, 16.0f), 3.0f, 2.0f, 4.0f, HeightmapBuilder::StampMode::Max, corner);
    EXPECT_EQ((1.0f - inside) * 4.0f, at(corner, 0, 32));
}

TEST(HeightmapBuilderTest, TouchingFlatAreasFormGroupsInLabelOrder)
{
    struct Case
    {
        const char* what;
        std::vector<Circle> areas;
        std::vector<std::vector<int32_t>> groups;
    };
    // Groups are listed by their lowest area index, with the indices ascending inside each. In the
    // third case area 3 touches areas 0 and 1, as 20 x 1.2 = 24 < 25, and merges their groups
    // under the lower label; area 2 is 40 away and stays alone.
    const Case cases[] = {
        {"far apart", {{{0, 0}, 5}, {{50, 0}, 5}, {{0, 50}, 5}}, {{0}, {1}, {2}}},
        // distance x 1.2 < r1 + r2: 8 x 1.2 = 9.6 < 10 touches, 9 x 1.2 = 10.8 does not
        {"just touching", {{{0, 0}, 5}, {{8, 0}, 5}, {{17, 0}, 5}}, {{0, 1}, {2}}},
        {"a later area joins two groups", {{{0, 0}, 5}, {{40, 0}, 5}, {{60, 0}, 5}, {{20, 0}, 20}}, {{0, 1, 3}, {2}}},
        {"later groups keep their order", {{{0, 0}, 5}, {{40, 0}, 5}, {{80, 0}, 5}, {{88, 0}, 5}, {{48, 0}, 5}},
         {{0}, {1, 4}, {2, 3}}},
    };
    for (const Case& c : cases)
    {
        Collection::Array<Circle> areas;
        for (const Circle& area : c.areas)
            areas.Add(area);
        const Collection::Array<Collection::Array<int32_t>> groups = HeightmapBuilder::GroupFlatAreas(areas);
        std::vector<std::vector<int32_t>> found;
        // Copied into standard vectors so that whole lists can be compared and printed on failure.
        for (int32_t g = 0; g < groups.GetCount(); ++g)
            found.emplace_back(groups[g].GetData(), groups[g].GetData() + groups[g].GetCount());
        EXPECT_EQ(c.groups, found) << c.what;
    }
}

TEST(HeightmapBuilderTest, FarGroupsAreJoinedToGroup0ByCorridorsOfRadius10Every2Units)
{
    HeightmapBuilder builder = Filled(128, 0.0f);
    Collection::Array<Circle>& flats = builder.GetFlats();
    flats.Add(Circle{Math::Vector2(0.0f, 0.0f), 5.0f});
    flats.Add(Circle{Math::Vector2(100.0f, 0.0f), 5.0f});
    // Even the corridor circle at (2, 0) is about 99.02 from here, so area 0 at 99 remains the
    // nearest.
    flats.Add(Circle{Math::Vector2(0.0f, 99.0f), 5.0f});
    builder.JoinFlatGroups();

    // Group 1 (area 1) runs to area 0: 100 units, circles at k = 0..49. Group 2 (area 2) to its nearest area of the
    // grown group 0, area 0: 99 units, k = 0..49.
    ASSERT_EQ(3 + 50 + 50, flats.GetCount());
    // Corridor circles are appended behind the three areas in group order, each run starting at
    // the far area's centre. At k = 49 they have come to 2 and 1 units from area 0.
    for (int32_t k = 0; k < 50; ++k)
    {
        const Circle& first = flats[3 + k];
        EXPECT_EQ(10.0f, first.radius);
        EXPECT_EQ(100.0f - 2.0f * k, X(first.centre)) << k;
        EXPECT_EQ(0.0f, Y(first.centre));
        const Circle& second = flats[53 + k];
        EXPECT_EQ(0.0f, X(second.centre));
        EXPECT_EQ(99.0f - 2.0f * k, Y(second.centre)) << k;
    }
}

TEST(HeightmapBuilderTest, ErosionDropsFollowTheStrictlyLowestNeighbour)
{
    struct Cell
    {
        int32_t a;
        int32_t b;
        float height;
    };
    // One drop on a 5 x 5 grid. A move mixes the two cells by a share k = difference / 16, at most
    // 0.8: a difference of 4 gives 0.25, and 12.8 gives 0.8. The drop stops at a height of 0 or
    // less, on a rim vertex, or where no neighbour is strictly lower.
    struct Case
    {
        const char* what;
        float ground;
        std::vector<Cell> cells;  // set before the drop
        int32_t x;
        int32_t y;
        int32_t moves;
        std::vector<Cell> after;
    };
    const float steep = 0.8f;  // the largest share, from a difference of 12.8 on
    // Written as a subtraction because 1.0f - 0.8f is not the same float as 0.2f, and the heights
    // are compared exactly. In the steep case cell (1, 1) rises from 0 to 16, which lets the drop
    // go on; it then falls to -0.8 while (0, 0) rises to 11.8.
    const float rest = 1.0f - steep;
    const Case cases[] = {
        {"at height 0", 50.0f, {{2, 2, 0.0f}, {1, 1, -10.0f}}, 2, 2, 0, {{2, 2, 0.0f}, {1, 1, -10.0f}}},
        {"below 0", 50.0f, {{2, 2, -1.0f}, {1, 1, -10.0f}}, 2, 2, 0, {{2, 2, -1.0f}, {1, 1, -10.0f}}},
        {"on a local minimum", 50.0f, {{2, 2, 20.0f}}, 2, 2, 0, {{2, 2, 20.0f}, {1, 1, 50.0f}}},
        {"equal neighbours never win", 20.0f, {}, 2, 2, 0, {{2, 2, 20.0f}, {1, 1, 20.0f}}},
        // Differences of 20 and then 21: k = 0.8 both times, the higher cell ends lower. The drop ends on (0, 0).
        {"steep steps", 50.0f, {{2, 2, 20.0f}, {1, 1, 0.0f}, {0, 0, -5.0f}}, 2, 2, 2,
         {{2, 2, rest * 20.0f + steep * 0.0f},
          {1, 1, rest * (rest * 0.0f + steep * 20.0f) + steep * -5.0f},
          {0, 0, rest * -5.0f + steep * (rest * 0.0f + steep * 20.0f)}}},
        // A difference of 4: k = 0.25; then no neighbour of (3, 3) is lower.
        {"a gentle step", 50.0f,
         {{2, 2, 20.0f}, {3, 3, 16.0f}, {4, 4, 100.0f}, {3, 4, 100.0f}, {4, 3, 100.0f}, {2, 3, 100.0f},
          {3, 2, 100.0f}, {2, 4, 100.0f}, {4, 2, 100.0f}},
         2, 2, 1, {{2, 2, 0.75f * 20.0f + 0.25f * 16.0f}, {3, 3, 0.75f * 16.0f + 0.25f * 20.0f}}},
        // Equal lowest neighbours: row y - 1 is scanned first; the drop ends on row 0.
        {"row y - 1 first", 50.0f, {{1, 1, 20.0f}, {2, 0, 5.0f}, {0, 2, 5.0f}}, 1, 1, 1,
         {{2, 0, rest * 5.0f + steep * 20.0f}, {0, 2, 5.0f}}},
        // Within a row, left to right: (0, 1) before (2, 1).
        {"left first", 50.0f, {{1, 1, 20.0f}, {0, 1, 5.0f}, {2, 1, 5.0f}}, 1, 1, 1,
         {{0, 1, rest * 5.0f + steep * 20.0f}, {2, 1, 5.0f}}},
    };
    for (const Case& c : cases)
    {
        HeightmapBuilder builder = Filled(2, c.ground);
        for (const Cell& cell : c.cells)
            builder.Height(cell.a, cell.b) = cell.height;
        EXPECT_EQ(c.moves, builder.RunDrop(c.x, c.y)) << c.what;
        for (const Cell& cell : c.after)
            EXPECT_EQ(cell.height, builder.Height(cell.a, cell.b)) << c.what << " at " << cell.a << ", " << cell.b;
    }
}

TEST(HeightmapBuilderTest, SmoothingWeighsTheVertexTwiceAndItsTwoNeighboursAtXMinus1)
{
    HeightmapBuilder builder = Filled(1, 0.0f);  // a 3 x 3 grid
    // The tens digit gives the row and the units digit the column, so a wrongly chosen neighbour
    // shows in the result.
    for (int32_t b = 0; b <= 2; ++b)
        for (int32_t a = 0; a <= 2; ++a)
            builder.Height(a, b) = static_cast<float>(a + 10 * b);
    builder.Smooth();
    // All entries use the heights from before smoothing. Vertex (1, 1) becomes (22 + 0 + 20) / 4 =
    // 10.5 although (0, 0) itself changes to 2.5, so smoothing in place without keeping the old
    // values would fail.
    const float expected[3][3] = {
        // (2 h(x, y) + h(x - 1, y - 1) + h(x - 1, y + 1)) / 4 with clamped indices, row by row
        {(0 + 0 + 0 + 10) / 4.0f, (2 + 0 + 10) / 4.0f, (4 + 1 + 11) / 4.0f},
        {(20 + 0 + 20) / 4.0f, (22 + 0 + 20) / 4.0f, (24 + 1 + 21) / 4.0f},
        {(40 + 10 + 20) / 4.0f, (42 + 10 + 20) / 4.0f, (44 + 11 + 21) / 4.0f},
    };
    for (int32_t b = 0; b <= 2; ++b)
        for (int32_t a = 0; a <= 2; ++a)
            EXPECT_EQ(expected[b][a], builder.Height(a, b)) << a << ", " << b;
}

TEST(HeightmapBuilderTest, BuildReportsEachStageBeforeRunningIt)
{
    std::atomic<int32_t> stage(0);
    HeightmapBuilder::ConnectStageReport(&stage);
    HeightmapBuilder builder(Bare(16), 3);
    builder.Build();
    // The report target is shared by all builders and points at a local variable here. It must be
    // disconnected before this test returns, or a later build would write to a dead object.
    HeightmapBuilder::ConnectStageReport(nullptr);
    EXPECT_EQ(HeightmapBuilder::StageCount, stage.load());

    HeightmapBuilder unreported(Bare(16), 3);
    unreported.Build();
    EXPECT_EQ(HeightmapBuilder::StageCount, stage.load());
}

TEST(HeightmapBuilderTest, AMapTooSmallForAnyRiverIsBuiltWithoutRivers)
{
    // Map size 0 leaves a grid of one vertex. Rivers, flats and drops are still requested, so
    // their stages must cope with having no room.
    TerrainSize size = Bare(0);
    size.tributaryCount = 3;
    size.flatCount = 3;
    size.erosionDrops = 100;
    HeightmapBuilder builder(size, 5);
    builder.Build();
    EXPECT_EQ(0, builder.GetRivers().GetCount());
    EXPECT_EQ(1, builder.GetHeights().GetCount());
}

TEST(HeightmapBuilderTest, TheSameSeedGivesTheSameHeightsOnEveryProcessor)
{
    struct Case
    {
        int32_t mapSize;
        uint32_t seed;
        uint32_t digest;
    };
    // Recorded once; the 32-bit and the 64-bit builds must both give them.
    const Case cases[] = {{32, 1, 711282207u}, {32, 20261214, 854600215u}, {64, 1, 2913968111u}, {64, 20261214, 2359045108u}};
    for (const Case& c : cases)
    {
        TerrainSize size;
        size.mapSize = c.mapSize;
        size.flatCount = 12;
        size.keepOutCount = 2;
        size.tributaryCount = 2;
        size.erosionDrops = 30000;
        size.lakeCountMax = 2;
        HeightmapBuilder first(size, c.seed);
        first.Build();
        HeightmapBuilder second(size, c.seed);
        second.Build();
        // Two builds in one process must agree first. If only the recorded digest fails, the
        // builder is repeatable but its output has changed.
        EXPECT_EQ(Digest(first.GetHeights()), Digest(second.GetHeights()));
        EXPECT_EQ(c.digest, Digest(first.GetHeights())) << c.mapSize << " " << c.seed;
        EXPECT_GE(first.GetRivers().GetCount(), 1);
    }
}
