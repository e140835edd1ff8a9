/*
 * Checks the water geometry laid over a terrain: the ribbon of triangles along a river's course
 * and the cells of a lake. The river tests run RiverSurface on its own, stopping after the banks
 * or going through Build to rows, texture coordinates, vertices and indices. The lake tests put a
 * lake on a flat terrain of chosen height and read back the part it adds to WaterSurfaces. Later
 * tests build rivers and lakes together, where the parts share one vertex and one index array, and
 * compare the stored 16-bit values with a RiverSurface built separately. The last one hashes whole
 * generated terrains against recorded values.
 */
#include "BitDigest.h"
#include "TerrainFixture.h"
#include "VectorComponents.h"

#include "world/terrain/TerrainGenerator.h"
#include "world/terrain/WaterSurfaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

using namespace TerrainFixture;
using Side = RiverSurface::Side;

namespace
{
    // A course through the points with a bed radius (w = bed radius + 2).
    Collection::Array<RiverPoint> Course(const std::vector<std::pair<float, float>>& points, float bedRadius = 4.0f)
    {
        // The same bed radius goes to each point, so the half-width is constant along the course:
        // the default 4 gives 6, and 1.5 gives 3.5.
        Collection::Array<RiverPoint> course;
        for (const auto& point : points)
        {
            RiverPoint river;
            river.position = Math::Vector2(point.first, point.second);
            river.bedRadius = bedRadius;
            course.Add(river);
        }
        return course;
    }

    // A straight course of count points from the start, one step apart.
    Collection::Array<RiverPoint> Straight(float x, float y, float stepX, float stepY, int32_t count,
                                           float bedRadius = 4.0f)
    {
        std::vector<std::pair<float, float>> points;
        // Each point is computed from the start rather than from the point before, so rounding
        // does not pile up: with x = -30 and a step of 0.75, point 80 lies exactly at 30.
        for (int32_t i = 0; i < count; ++i)
            points.emplace_back(x + stepX * i, y + stepY * i);
        return Course(points, bedRadius);
    }

    // The distance from the point to segment a-b, in double precision.
    double SegmentDistance(const Math::Vector2& p, const Math::Vector2& a, const Math::Vector2& b)
    {
        // The floats are widened before the subtraction, so the reference distance does not carry
        // the single-precision error it is meant to measure.
        const double dx = double(X(b)) - X(a);
        const double dy = double(Y(b)) - Y(a);
        const double px = double(X(p)) - X(a);
        const double py = double(Y(p)) - Y(a);
        // t is the foot of the perpendicular as a fraction of the segment; the clamp moves a foot
        // beyond either end back to that end. The points a and b must differ, because a segment of
        // length zero would divide zero by zero.
        const double t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        return std::hypot(px - t * dx, py - t * dy);
    }

    // The distance from the point to the course shifted by (+0.5, -0.5).
    double CentrelineDistance(const Math::Vector2& p, const Collection::Array<RiverPoint>& course)
    {
        // The river surface is built around the course moved by this shift, so a distance measured
        // from the unshifted points would be off by up to 0.7. A course of fewer than two points
        // has no segment and leaves the result at 1e30.
        const Math::Vector2 shift(0.5f, -0.5f);
        double nearest = 1e30;
        for (int32_t i = 0; i + 1 < course.GetCount(); ++i)
            nearest = std::min(nearest, SegmentDistance(p, course[i].position + shift, course[i + 1].position + shift));
        return nearest;
    }

    // Compares as 32-bit integers, so a value that wrapped on its way into 16 bits is caught: x =
    // 700 gives 700 x 48 = 33600, which would be stored as -31936 and not match.
    bool StoresAs(float value, int16_t stored) { return Terrain::Truncate(value) == int32_t(stored); }

    struct WaterSurfacesTest : TerrainTest
    {
        // A terrain of map size 16 whose every vertex holds the raw height; lookups beyond it are clamped, so a lake
        // anywhere sees that height.
        std::unique_ptr<Terrain> FlatTerrain(int16_t raw)
        {
            // The loaded heights are overwritten below. Raw heights count 256 to the unit, so -256
            // is a ground at -1 and -1024 a ground at -4.
            std::unique_ptr<Terrain> terrain = Load(TerrainBlock::Flat(16));
            Collection::Array<int16_t>& heights = terrain->GetHeights();
            for (int32_t i = 0; i < heights.GetCount(); ++i)
                heights[i] = raw;
            return terrain;
        }
    };

    // The vertex of a water part at world position (x, y), or null.
    const TerrainVertex* FindWaterVertex(const WaterSurfaces& water, const WaterPart& part, int32_t x, int32_t y)
    {
        // Looks through this part's own range only, since the array holds the vertices of other
        // parts too and two lakes may have a vertex at the same place. Positions are stored at 48
        // to the unit, so whole coordinates match exactly. The result points into water.vertices,
        // so look it up after the last lake has been added.
        for (int32_t i = 0; i < part.vertexCount; ++i)
        {
            const TerrainVertex& vertex = water.vertices[part.baseVertex + i];
            if (vertex.x == x * 48 && vertex.y == y * 48)
                return &vertex;
        }
        return nullptr;
    }
}

// Runs only the centreline and bank steps. An 81-point course has 80 segments, of which 79 give
// points: the main river has 79 x 5 = 395 points on the minus bank and 79 x 6 = 474 on the plus
// bank.
TEST(RiverSurfaceTest, BanksOfAStraightRiverLieAtTheHalfWidthAndAllPass)
{
    struct Case
    {
        const char* what;
        Collection::Array<RiverPoint> course;
        float halfWidth;
        // The slanted course steps by (0.75, 1), a length of 1.25, so it gets trunc(5) + 1 = 6
        // points; a step of length 1 gets 5.
        int32_t pointsPerSegment;  // trunc(length x 4) + 1
    };
    const Case cases[] = {
        {"along y, main river", Straight(0.0f, -40.0f, 0.0f, 1.0f, 81), 6.0f, 5},
        {"slanted, tributary", Straight(-30.0f, -40.0f, 0.75f, 1.0f, 81, 1.5f), 3.5f, 6},
    };
    for (const Case& c : cases)
    {
        RiverSurface surface(c.course);
        // The banks are laid out from the centreline, so this call comes first.
        surface.MakeCentreline();
        surface.MakeBanks();
        EXPECT_EQ(c.halfWidth, surface.GetHalfWidth()) << c.what;
        // Every segment but the last gives its points on both sides; the straight joins one more on the plus side.
        const int32_t segments = c.course.GetCount() - 2;
        EXPECT_EQ(segments * c.pointsPerSegment, surface.GetBank(Side::Minus).GetCount()) << c.what;
        EXPECT_EQ(segments * (c.pointsPerSegment + 1), surface.GetBank(Side::Plus).GetCount()) << c.what;
        for (const Side side : {Side::Minus, Side::Plus})
        {
            const Collection::Array<RiverSurface::Point>& bank = surface.GetBank(side);
            for (int32_t i = 0; i < bank.GetCount(); ++i)
            {
                // From the infinite line: the bank's ends lie beside the course, not beyond it.
                const Math::Vector2 a = c.course[0].position + Math::Vector2(0.5f, -0.5f);
                const Math::Vector2 b = c.course[c.course.GetCount() - 1].position + Math::Vector2(0.5f, -0.5f);
                const double dx = double(X(b)) - X(a);
                const double dy = double(Y(b)) - Y(a);
                // The cross product of the course direction with the offset from its start,
                // divided by the direction's length, is the perpendicular distance to the line.
                const double across = std::fabs((double(X(bank[i])) - X(a)) * dy - (double(Y(bank[i])) - Y(a)) * dx) /
                                      std::hypot(dx, dy);
                ASSERT_NEAR(c.halfWidth, across, 1e-4) << c.what << " point " << i;
                // A point exactly at the half-width has to count as clear; otherwise rounding
                // would knock holes into the banks of a straight river.
                ASSERT_TRUE(surface.Clears(bank[i])) << c.what << " point " << i;
            }
        }
        // The point just inside the bank does not clear.
        EXPECT_FALSE(surface.Clears(c.course[40].position + Math::Vector2(0.5f + c.halfWidth * 0.9f * 0.8f, -0.5f)))
            << c.what;
    }
}

TEST(RiverSurfaceTest, BendsGetOuterPointsByTheirAngleAndLoseInnerPointsCloserThanTheHalfWidth)
{
    struct Case
    {
        float degrees;  // the turn from the first segment to the second, counter-clockwise
        // 60 degrees gives 13.33, cut to 13, and 120 gives 26.67, cut to 26. At 3 degrees the
        // result 0.67 would be cut to 0, so the minimum of 1 applies.
        int32_t outerJoins;
    };
    // m = max(1, trunc(angle / 90 x 20)); a left turn has its outer side on the minus bank.
    const Case cases[] = {{90.0f, 20}, {60.0f, 13}, {120.0f, 26}, {-60.0f, 13}, {3.0f, 1}};
    for (const Case& c : cases)
    {
        const double radians = c.degrees * 3.14159265358979 / 180.0;
        // The second segment is 10 long and leaves (10, 0) at the given angle; for -60 degrees it
        // ends near (15, -8.66). The right angle is written out because the cosine of a rounded
        // angle is not exactly zero, which could tip the truncated join count from 20 to 19.
        const float x2 = c.degrees == 90.0f ? 10.0f : static_cast<float>(10.0 + 10.0 * std::cos(radians));
        const float y2 = c.degrees == 90.0f ? 10.0f : static_cast<float>(10.0 * std::sin(radians));
        const Collection::Array<RiverPoint> course = Course({{0.0f, 0.0f}, {10.0f, 0.0f}, {x2, y2}});
        RiverSurface surface(course);
        surface.MakeCentreline();
        surface.MakeBanks();
        // A right turn swaps the sides, so the -60 degree case checks the plus bank for the join
        // points and the minus bank for the losses.
        const Side outer = c.degrees > 0.0f ? Side::Minus : Side::Plus;
        const Side inner = c.degrees > 0.0f ? Side::Plus : Side::Minus;
        // The first segment (length 10) gives 41 points a side; only the second segment's are missing.
        EXPECT_EQ(41 + c.outerJoins, surface.GetBank(outer).GetCount()) << c.degrees;
        // Inner points of the first segment that come closer than 6 to the second one are dropped,
        // even for the 3 degree turn.
        EXPECT_LT(surface.GetBank(inner).GetCount(), 41) << c.degrees;
        for (const Side side : {Side::Minus, Side::Plus})
        {
            // The distance is taken to both segments, including the last one, which gives no
            // points of its own but still pushes others out. The tolerance lets a point lie at
            // 5.9994 instead of 6.
            const Collection::Array<RiverSurface::Point>& bank = surface.GetBank(side);
            for (int32_t i = 0; i < bank.GetCount(); ++i)
                ASSERT_GE(CentrelineDistance(bank[i], course), 6.0 * (1.0 - 1e-4)) << c.degrees << " point " << i;
        }
    }
}

TEST(RiverSurfaceTest, TheGridsGiveTheSurfaceOfTheSearchesOverEveryPoint)
{
    // Legs of 24 steps joined by hairpins 10 units apart: the banks between two legs come within w of both, and the
    // segments a bank point meets lie far apart along the course.
    std::vector<std::pair<float, float>> points;
    float x = 0.3f;
    float y = -30.2f;
    for (int32_t leg = 0; leg < 6; ++leg)
    {
        // Each leg climbs 24 x 0.05 = 1.2, so two neighbouring legs are about 10 apart at their
        // shared turn and about 12.4 at the far end. The river is 12 wide, so its banks collide
        // near the turns and run just clear of each other elsewhere.
        for (int32_t i = 0; i < 24; ++i)
        {
            x += leg % 2 == 0 ? 1.0f : -1.0f;
            y += 0.05f;
            points.emplace_back(x, y);
        }
        for (int32_t i = 0; i < 10; ++i)
        {
            x += 0.1f;
            y += 1.0f;
            points.emplace_back(x, y);
        }
    }
    const Collection::Array<RiverPoint> course = Course(points);
    // The intermediate arrays are hashed along with the final mesh, so a difference in the banks
    // or rows is noticed even where it would not reach a vertex.
    auto digest = [](const RiverSurface& surface) {
        BitDigest hash;
        for (const Side side : {Side::Minus, Side::Plus})
        {
            hash.AddArray(surface.GetBank(side).GetData(), surface.GetBank(side).GetCount());
            hash.AddArray(surface.GetRows(side).GetData(), surface.GetRows(side).GetCount());
            hash.AddArray(surface.GetRowV(side).GetData(), surface.GetRowV(side).GetCount());
        }
        hash.AddArray(surface.GetSectionEnds().GetData(), surface.GetSectionEnds().GetCount());
        hash.AddArray(surface.GetVertices().GetData(), surface.GetVertices().GetCount());
        hash.AddArray(surface.GetIndices().GetData(), surface.GetIndices().GetCount());
        return hash.Value();
    };
    RiverSurface grid(course);
    grid.Build();
    // This surface checks clearance against each segment in turn and serves as the reference for
    // the grid, which looks only at what lies nearby.
    RiverSurface every(course, RiverSurface::ClearanceSearch::EverySegment);
    every.Build();
    // Two empty surfaces would have equal digests, so the comparison below means something only if
    // there are triangles.
    ASSERT_GT(grid.GetIndices().GetCount(), 0);
    EXPECT_EQ(digest(every), digest(grid));

    // A hint, wherever it lies, leaves the nearest bank point as the search without one finds it.
    for (const Side side : {Side::Minus, Side::Plus})
    {
        const int32_t last = grid.GetBank(side).GetCount() - 1;
        // The first round passes -1 as a hint, which is no valid index, so the search has to cope
        // with that too.
        int32_t previous = -1;
        for (int32_t k = 0; k < course.GetCount(); ++k)
        {
            const int32_t nearest = grid.FindNearestBankPoint(side, course[k].position);
            // The hints are the answer for the course point before, the right answer itself, and
            // the first, middle and last bank points. A hint may shorten the search but must not
            // change its result, even when it lies on another leg.
            for (const int32_t hint : {previous, nearest, 0, last / 2, last})
                ASSERT_EQ(nearest, grid.FindNearestBankPoint(side, course[k].position, hint)) << k << " " << hint;
            previous = nearest;
        }
    }
}

TEST(RiverSurfaceTest, VStartsAtMinus16AndRisesOnePer32UnitsAlongTheRiver)
{
    // Both courses are short enough for V to stay in the 16-bit range without a shift: 200 units
    // raise it by 6.25, from -16 to about -9.75.
    struct Case
    {
        const char* what;
        Collection::Array<RiverPoint> course;
    };
    std::vector<std::pair<float, float>> winding;
    for (int32_t i = 0; i < 200; ++i)
        winding.emplace_back(20.0f * std::sin(i * 0.03f), static_cast<float>(i));
    const Case cases[] = {{"straight", Straight(3.0f, -100.0f, 0.0f, 1.0f, 201)}, {"winding", Course(winding)}};
    for (const Case& c : cases)
    {
        RiverSurface surface(c.course);
        surface.Build();
        const Collection::Array<RiverSurface::Point>& minus = surface.GetRows(Side::Minus);
        const Collection::Array<RiverSurface::Point>& plus = surface.GetRows(Side::Plus);
        const Collection::Array<float>& v = surface.GetRowV(Side::Minus);
        ASSERT_GT(minus.GetCount(), 40) << c.what;
        ASSERT_EQ(minus.GetCount(), plus.GetCount());
        EXPECT_EQ(-16.0f, v[0]) << c.what;
        double along = 0.0;
        for (int32_t r = 1; r < minus.GetCount(); ++r)
        {
            // The distance along the river is measured between the middles of successive rows, not
            // along either bank: in a bend the outer bank is longer than the inner one, yet both
            // must carry the same V.
            const Math::Vector2 middle = (Math::Vector2(minus[r]) + plus[r]) * Math::Scalar(0.5f);
            const Math::Vector2 before = (Math::Vector2(minus[r - 1]) + plus[r - 1]) * Math::Scalar(0.5f);
            along += (middle - before).Length().AsFloat();
            // The tolerance of 0.003 in V is about 0.1 units along the river.
            ASSERT_NEAR(-16.0 + along / 32.0, v[r], 3e-3) << c.what << " row " << r;
            ASSERT_NEAR(v[r], surface.GetRowV(Side::Plus)[r], 1e-4) << c.what << " row " << r;
        }
        // Each row lies across the flow at w on both sides.
        EXPECT_NEAR(12.0f, (Math::Vector2(minus[minus.GetCount() / 2]) - plus[plus.GetCount() / 2]).Length().AsFloat(), 0.5f);
    }
}

TEST(RiverSurfaceTest, TheSurfaceIsFourColumnsACBADCOfSharedVertices)
{
    RiverSurface surface(Straight(0.0f, -30.0f, 0.0f, 1.0f, 61));
    surface.Build();
    const int32_t rows = surface.GetRows(Side::Minus).GetCount();
    ASSERT_GT(rows, 10);
    const Collection::Array<RiverSurface::Vertex>& vertices = surface.GetVertices();
    const Collection::Array<uint16_t>& indices = surface.GetIndices();
    // Five vertices a row serve four columns, because neighbouring cells share their corners. Ten
    // rows would have 50 vertices and 9 x 4 x 6 = 216 indices.
    EXPECT_EQ(rows * 5, vertices.GetCount());
    ASSERT_EQ((rows - 1) * 4 * 6, indices.GetCount());
    // Rebuilds a vertex from the two ends of its row: s runs from 0 on the minus bank to 1 on the
    // plus bank in steps of 0.25, and is also the U coordinate.
    auto expected = [&](int32_t row, int32_t column) {
        const Math::Vector2 minus = surface.GetRows(Side::Minus)[row];
        const Math::Vector2 plus = surface.GetRows(Side::Plus)[row];
        const float s = column * 0.25f;
        const Math::Vector2 position = minus + (plus - minus) * Math::Scalar(s);
        return RiverSurface::Vertex{X(position), Y(position), s, surface.GetRowV(Side::Minus)[row]};
    };
    for (int32_t r = 0; r + 1 < rows; ++r)
    {
        for (int32_t column = 1; column <= 4; ++column)
        {
            // A = (s - 0.25, r), B = (s, r), C = (s, r + 1), D = (s - 0.25, r + 1); triangles A, C, B and A, D, C.
            const RiverSurface::Vertex a = expected(r, column - 1);
            const RiverSurface::Vertex b = expected(r, column);
            const RiverSurface::Vertex cc = expected(r + 1, column);
            const RiverSurface::Vertex d = expected(r + 1, column - 1);
            const RiverSurface::Vertex cell[] = {a, cc, b, a, d, cc};
            for (int32_t k = 0; k < 6; ++k)
            {
                // Cells are stored row by row, four to a row and six indices each: row 2, column 3
                // starts at (2 x 4 + 2) x 6 = 60. Going through the index leaves the order of the
                // vertices themselves open.
                const RiverSurface::Vertex& found = vertices[indices[(r * 4 + column - 1) * 6 + k]];
                ASSERT_EQ(cell[k].x, found.x) << "row " << r << " column " << column << " corner " << k;
                ASSERT_EQ(cell[k].y, found.y) << "row " << r << " column " << column << " corner " << k;
                ASSERT_NEAR(cell[k].u, found.u, 1e-6);
                ASSERT_NEAR(cell[k].v, found.v, 1e-5);
            }
        }
    }
}

// V is stored x 1024 in 16 bits, so it has to stay from -32 to just below 32. At 1800 units it
// would end near 40.25; lowering it by 9 starts it at -25 and ends it near 31.25. A span of 75
// fits at no shift, and 64 x 32 = 2048 units is the most that can be kept.
TEST(RiverSurfaceTest, VBeyondSixteenBitsIsShiftedByWholeUnitsOrTheSurfaceStopsWhereItFits)
{
    struct Case
    {
        int32_t length;
        bool whole;  // the surface reaches the river's end
    };
    // -16 + 1800 / 32 > 32: shifted down; 2400 units span 75 > 64: cut.
    const Case cases[] = {{1800, true}, {2400, false}};
    for (const Case& c : cases)
    {
        RiverSurface surface(Straight(0.0f, 0.0f, 0.0f, 1.0f, c.length + 1));
        surface.Build();
        const Collection::Array<float>& v = surface.GetRowV(Side::Minus);
        const Collection::Array<RiverSurface::Point>& rows = surface.GetRows(Side::Minus);
        ASSERT_GT(v.GetCount(), 0);
        // The first row shows how far V was lowered. The amount has to be whole, so that the
        // fractional part of V, and with it the place in a repeating texture, stays the same.
        const float shift = -16.0f - v[0];
        EXPECT_GT(shift, 0.0f) << c.length;
        EXPECT_EQ(std::floor(shift), shift) << c.length;
        for (const Side side : {Side::Minus, Side::Plus})
        {
            for (int32_t i = 0; i < v.GetCount(); ++i)
            {
                const int32_t stored = Terrain::Truncate(surface.GetRowV(side)[i] * 1024.0f);
                ASSERT_TRUE(stored >= -32768 && stored <= 32767) << c.length << " row " << i;
            }
        }
        const float lastY = Y(rows[rows.GetCount() - 1]);
        if (c.whole)
            EXPECT_GT(lastY, c.length - 8.0f);
        else
            EXPECT_LT(lastY, c.length - 100.0f);
        // The last section must end at the rows that are left after a cut, or it would reach past
        // the end of the row arrays.
        EXPECT_EQ(rows.GetCount(), surface.GetSectionEnds()[surface.GetSectionEnds().GetCount() - 1]);
    }
}

// The wet limit of -0.75 is -192 in raw height, and -191 lies just above it. In the last case the
// wet vertex (4, 4) has cells whose nearest corner (3, 3) is 4.24 from the centre, beyond radius 2
// plus the fade of 2, so there is nothing to show.
TEST_F(WaterSurfacesTest, LakeCellsNeedAWetCornerAndAnAlphaAboveZero)
{
    struct Case
    {
        const char* what;
        int16_t raw;     // every vertex's stored height
        float radius;
        int32_t wetA;    // a single vertex (world coordinates) set to -1 when wetA is not 99
        int32_t wetB;
        bool built;
    };
    const Case cases[] = {
        {"exactly at -0.75 counts as wet", -192, 4.0f, 99, 0, true},
        {"just above -0.75 is dry", -191, 4.0f, 99, 0, false},
        {"dry ground", 0, 4.0f, 99, 0, false},
        {"one wet vertex", 0, 4.0f, 2, 1, true},
        {"one wet vertex whose cells have faded out", 0, 2.0f, 4, 4, false},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<Terrain> terrain = FlatTerrain(c.raw);
        const int32_t half = terrain->GetExtent() / 2;
        // World (0, 0) lies in the middle of the grid, so half the extent is added to both
        // coordinates: with a half of 8, vertex (2, 1) is in row 9, column 10.
        if (c.wetA != 99)
            terrain->GetHeights()[(c.wetB + half) * terrain->GetGridSize() + c.wetA + half] = -256;
        WaterSurfaces water;
        water.AddLake(0, Circle{Math::Vector2(0.0f, 0.0f), c.radius}, *terrain);
        // A lake without cells still gets its part, which keeps part numbers equal to lake
        // numbers.
        ASSERT_EQ(1, water.lakeParts.GetCount());
        const WaterPart& part = water.lakeParts[0];
        EXPECT_EQ(c.built, part.indexCount > 0) << c.what;
        if (c.wetA == 2)
        {
            // The four cells around the vertex, sharing 9 vertices; each split from corner 0 to corner 2.
            ASSERT_EQ(24, part.indexCount);
            EXPECT_EQ(9, part.vertexCount);
            for (int32_t cell = 0; cell < 4; ++cell)
            {
                const TerrainVertex* corner[6];
                for (int32_t k = 0; k < 6; ++k)
                    corner[k] = &water.vertices[part.baseVertex + water.indices[part.startIndex + cell * 6 + k]];
                const int32_t x = corner[0]->x;
                const int32_t y = corner[0]->y;
                EXPECT_TRUE(corner[1]->x == x + 48 && corner[1]->y == y);
                EXPECT_TRUE(corner[2]->x == x + 48 && corner[2]->y == y + 48);
                // Comparing addresses rather than positions shows that both triangles use the same
                // vertex and not a copy of it.
                EXPECT_TRUE(corner[3] == corner[0] && corner[4] == corner[2]);
                EXPECT_TRUE(corner[5]->x == x && corner[5]->y == y + 48);
            }
        }
    }
}

TEST_F(WaterSurfacesTest, LakeAlphaIsOneAtTheRadiusAndZeroFromTwoBeyondInThreeDimensions)
{
    // The ground at -4: corner (3, 0) lies 5 from the centre (0, 0, 0), corner (0, 0) lies 4.
    std::unique_ptr<Terrain> terrain = FlatTerrain(-1024);
    WaterSurfaces water;
    // Both lakes have the same centre, so the same two corners at distances 4 and 5 test different
    // places on the fade.
    water.AddLake(0, Circle{Math::Vector2(0.0f, 0.0f), 5.0f}, *terrain);
    water.AddLake(1, Circle{Math::Vector2(0.0f, 0.0f), 3.0f}, *terrain);
    const TerrainVertex* atRadius = FindWaterVertex(water, water.lakeParts[0], 3, 0);
    const TerrainVertex* inside = FindWaterVertex(water, water.lakeParts[0], 0, 0);
    const TerrainVertex* atFade = FindWaterVertex(water, water.lakeParts[1], 3, 0);
    const TerrainVertex* halfWay = FindWaterVertex(water, water.lakeParts[1], 0, 0);
    ASSERT_TRUE(atRadius && inside && atFade && halfWay);
    // The lake's alpha is carried in nz, falling from 1 at the radius to 0 two units further out.
    // For radius 3, distance 5 gives 0 and distance 4 gives 0.5, stored as 127.5 cut to 127.
    EXPECT_EQ(255, atRadius->nz);
    EXPECT_EQ(255, inside->nz);
    EXPECT_EQ(0, atFade->nz);
    EXPECT_EQ(127, halfWay->nz);
    // Lake k's height value is k - 191; u, v repeat x, y; the rest is fixed.
    for (int32_t k = 0; k < 2; ++k)
    {
        const WaterPart& part = water.lakeParts[k];
        for (int32_t i = 0; i < part.vertexCount; ++i)
        {
            const TerrainVertex& vertex = water.vertices[part.baseVertex + i];
            ASSERT_EQ(k - 191, vertex.height);
            ASSERT_TRUE(vertex.u == vertex.x && vertex.v == vertex.y && vertex.alpha == 0 && vertex.nx == 127 &&
                        vertex.ny == 127 && vertex.pad == 0);
        }
        // No cell whose four corners have faded out.
        for (int32_t i = 0; i < part.indexCount; i += 6)
        {
            int32_t faded = 0;
            // Of a cell's six indices, the fourth and fifth repeat the first and third, so these
            // four places are its distinct corners.
            for (const int32_t k2 : {0, 1, 2, 5})
                faded += water.vertices[part.baseVertex + water.indices[part.startIndex + i + k2]].nz == 0 ? 1 : 0;
            ASSERT_LT(faded, 4);
        }
    }
}

TEST_F(WaterSurfacesTest, PartsAreNumberedRiversThenLakesWithLocalIndicesAndTooLargeLakesStayEmpty)
{
    std::unique_ptr<Terrain> terrain = FlatTerrain(-256);
    Collection::Array<Collection::Array<RiverPoint>> rivers;
    rivers.Add(Course({{0.0f, 0.0f}, {5.0f, 0.0f}}));  // no bank points: no cross-section
    rivers.Add(Straight(10.0f, -50.0f, 0.0f, 1.0f, 101, 1.5f));
    Collection::Array<Circle> lakes;
    lakes.Add(Circle{Math::Vector2(-60.0f, 0.0f), 4.0f});
    // With the fade the radius is 152, and more vertices fall inside it than the 65,536 that a
    // 16-bit index can tell apart.
    lakes.Add(Circle{Math::Vector2(0.0f, 0.0f), 150.0f});  // about 72,000 vertices
    lakes.Add(Circle{Math::Vector2(60.0f, 20.0f), 3.0f});
    WaterSurfaces water;
    water.Build(rivers, lakes, *terrain);

    ASSERT_EQ(2, water.riverParts.GetCount());
    ASSERT_EQ(3, water.lakeParts.GetCount());
    const WaterPart& empty = water.riverParts[0];
    EXPECT_TRUE(empty.startIndex == 0 && empty.baseVertex == 0 && empty.vertexCount == 0 && empty.indexCount == 0);
    const WaterPart& river = water.riverParts[1];
    EXPECT_TRUE(river.startIndex == 0 && river.baseVertex == 0 && river.vertexCount > 0 && river.indexCount > 0);
    const WaterPart& lake = water.lakeParts[0];
    // Lakes follow the rivers in the shared arrays, each part starting where the one before ended.
    EXPECT_EQ(river.indexCount, lake.startIndex);
    EXPECT_EQ(river.vertexCount, lake.baseVertex);
    EXPECT_GT(lake.vertexCount, 0);
    const WaterPart& large = water.lakeParts[1];
    EXPECT_TRUE(large.vertexCount == 0 && large.indexCount == 0);
    // The oversized lake leaves nothing behind in the arrays, so the lake after it starts at the
    // same index.
    EXPECT_EQ(lake.startIndex + lake.indexCount, large.startIndex);
    const WaterPart& last = water.lakeParts[2];
    EXPECT_EQ(lake.startIndex + lake.indexCount, last.startIndex);
    EXPECT_EQ(lake.baseVertex + lake.vertexCount, last.baseVertex);
    EXPECT_EQ(last.startIndex + last.indexCount, water.indices.GetCount());
    EXPECT_EQ(last.baseVertex + last.vertexCount, water.vertices.GetCount());

    // River 1's vertices: positions x 48 and texture coordinates x 1024 truncated, height -193, normal (127, 127,
    // 255); its indices are local.
    RiverSurface surface(rivers[1]);
    // A separate build of the same course gives the float values that the stored vertices are
    // compared with.
    surface.Build();
    ASSERT_EQ(surface.GetVertices().GetCount(), river.vertexCount);
    for (int32_t i = 0; i < river.vertexCount; ++i)
    {
        const TerrainVertex& vertex = water.vertices[river.baseVertex + i];
        const RiverSurface::Vertex& source = surface.GetVertices()[i];
        ASSERT_TRUE(StoresAs(source.x * 48.0f, vertex.x) && StoresAs(source.y * 48.0f, vertex.y) &&
                    StoresAs(source.u * 1024.0f, vertex.u) && StoresAs(source.v * 1024.0f, vertex.v))
            << i;
        ASSERT_TRUE(vertex.height == -193 && vertex.alpha == 0 && vertex.nx == 127 && vertex.ny == 127 &&
                    vertex.nz == 255 && vertex.pad == 0)
            << i;
    }
    // Indices count from the part's own baseVertex, so each must be below that part's vertex
    // count; an index into the whole array would fail here for the lakes.
    for (const WaterPart* part : {&river, &lake, &last})
    {
        for (int32_t i = 0; i < part->indexCount; ++i)
            ASSERT_LT(water.indices[part->startIndex + i], part->vertexCount);
    }
}

TEST_F(WaterSurfacesTest, TheLargestMapStoresNoWrappedPositionOrV)
{
    TerrainSize size;
    size.mapSize = TerrainSize::MaxMapSize;
    size.lakeCountMin = 2;
    size.lakeCountMax = 2;
    size.tributaryCount = 2;
    HeightmapBuilder builder(size, 1);
    builder.MakeWaterFeatures();
    // The builder supplies only the courses and lake circles. The ground is the small flat
    // terrain, wet everywhere through clamping, so each lake gets cells wherever it lies.
    std::unique_ptr<Terrain> terrain = FlatTerrain(-256);
    WaterSurfaces water;
    water.Build(builder.GetRivers(), builder.GetLakes(), *terrain);

    const Collection::Array<Collection::Array<RiverPoint>>& rivers = builder.GetRivers();
    ASSERT_GE(rivers.GetCount(), 2);
    ASSERT_EQ(rivers.GetCount(), water.riverParts.GetCount());
    bool shifted = false;
    for (int32_t r = 0; r < rivers.GetCount(); ++r)
    {
        RiverSurface surface(rivers[r]);
        surface.Build();
        const WaterPart& part = water.riverParts[r];
        ASSERT_EQ(surface.GetVertices().GetCount(), part.vertexCount);
        ASSERT_GT(part.vertexCount, 0);
        // Remembers whether V was lowered on at least one river; without that, the check of the
        // stored V would never meet the shifted case.
        shifted = shifted || surface.GetRowV(Side::Minus)[0] < -16.0f;
        for (int32_t i = 0; i < part.vertexCount; ++i)
        {
            const TerrainVertex& vertex = water.vertices[part.baseVertex + i];
            const RiverSurface::Vertex& source = surface.GetVertices()[i];
            ASSERT_TRUE(StoresAs(source.x * 48.0f, vertex.x) &&
                        StoresAs(source.y * 48.0f, vertex.y) &&
                        StoresAs(source.v * 1024.0f, vertex.v))
                << "river " << r << " vertex " << i;
        }
    }
    EXPECT_TRUE(shifted);  // the main river is long enough to need it
    ASSERT_EQ(2, water.lakeParts.GetCount());
    for (int32_t k = 0; k < 2; ++k)
    {
        const WaterPart& part = water.lakeParts[k];
        ASSERT_GT(part.vertexCount, 0);
        const Circle& circle = builder.GetLakes()[k];
        for (int32_t i = 0; i < part.vertexCount; ++i)
        {
            const TerrainVertex& vertex = water.vertices[part.baseVertex + i];
            // Vertices reach at most the fade of 2 plus one cell beyond the radius. A position
            // that wrapped would be off by 65536 / 48, about 1365 units, and fail clearly.
            ASSERT_NEAR(X(circle.centre), vertex.x / 48.0f, circle.radius + 3.0f);
            ASSERT_NEAR(Y(circle.centre), vertex.y / 48.0f, circle.radius + 3.0f);
        }
    }
}

TEST_F(WaterSurfacesTest, TheSameSeedGivesTheSameWorldOnEveryProcessor)
{
    struct Case
    {
        int32_t mapSize;
        uint32_t seed;
        uint32_t digest;
    };
    // FNV-1a over the stored heights, the colour texels, the water vertices and indices and the parts, recorded
    // once; the 32-bit and the 64-bit builds must both give them.
    const Case cases[] = {{32, 1, 373720525u}, {64, 20261214, 4055281392u}};
    for (const Case& c : cases)
    {
        TerrainGenerator generator;
        TerrainSize size;
        size.mapSize = c.mapSize;
        size.flatCount = 12;
        size.keepOutCount = 2;
        size.tributaryCount = 2;
        size.erosionDrops = 30000;
        size.lakeCountMin = 1;
        size.lakeCountMax = 2;
        generator.sizes.Add(size);
        uint32_t digests[2] = {};
        // Each seed is built twice with a fresh terrain but the same generator, so state left
        // behind in the generator would show as two different digests. Comparing the runs first
        // tells an unsteady result from one that is steady but differs from the recorded value.
        for (uint32_t& digest : digests)
        {
            Terrain terrain;
            ASSERT_TRUE(terrain.Build(generator, 0, c.seed));
            ASSERT_GT(terrain.GetWaterIndices().GetCount(), 0);
            BitDigest hash;
            // The order of the arrays is part of the recorded value: moving one of these calls
            // changes the digest even when the world is the same.
            hash.AddArray(terrain.GetHeights().GetData(), terrain.GetHeights().GetCount());
            hash.AddArray(terrain.GetColorPixels().GetData(), terrain.GetColorPixels().GetCount());
            hash.AddArray(terrain.GetWaterVertices().GetData(), terrain.GetWaterVertices().GetCount());
            hash.AddArray(terrain.GetWaterIndices().GetData(), terrain.GetWaterIndices().GetCount());
            hash.AddArray(terrain.GetRiverParts().GetData(), terrain.GetRiverParts().GetCount());
            hash.AddArray(terrain.GetLakeParts().GetData(), terrain.GetLakeParts().GetCount());
            digest = hash.Value();
        }
        EXPECT_EQ(digests[0], digests[1]);
        EXPECT_EQ(c.digest, digests[0]) << c.mapSize << " " << c.seed;
    }
}
