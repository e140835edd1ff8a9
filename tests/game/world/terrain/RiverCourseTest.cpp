/*
 * Checks how river courses are made and the tests that accept or reject them. Courses come from
 * MakeRiver and Displace with seeded draws, or are written out by hand through Course. MakeRiver
 * adds an accepted course to GetRivers() and returns false for a rejected one, so callers try
 * again; Crosses compares a course with itself and with the rivers already in that list.
 * FoldsAllPairs and CrossesAllPairs compare everything with everything, and the builder's answers
 * must match theirs even for ties, rounding and points that are not finite.
 */
#include "VectorComponents.h"
#include "world/terrain/HeightmapBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

    // Only the map size is set, as the tests here call the river functions directly and do not run
    // Build.
    TerrainSize Size(int32_t mapSize)
    {
        TerrainSize size;
        size.mapSize = mapSize;
        return size;
    }

    // Only the positions are filled in; the other fields of each point keep their defaults, which
    // is enough for the fold and crossing tests.
    Collection::Array<RiverPoint> Course(const std::vector<Math::Vector2>& points)
    {
        Collection::Array<RiverPoint> course;
        for (const Math::Vector2& point : points)
        {
            RiverPoint river;
            river.position = point;
            course.Add(river);
        }
        return course;
    }

    // The fold and crossing tests as plainly defined, comparing every pair.
    bool FoldsAllPairs(const Collection::Array<RiverPoint>& course)
    {
        for (int32_t k = 0; k < course.GetCount(); ++k)
        {
            // A squared distance, so points 1000 or more units away are not seen and nearest can
            // stay -1. For k = 0 that equals k - 1 and passes as a neighbour; for any later point
            // it counts as a fold. Two points 2000 apart therefore fold through point 1.
            float best = 1000000.0f;
            int32_t nearest = -1;
            for (int32_t j = 0; j < course.GetCount(); ++j)
            {
                const float dx = X(course[j].position) - X(course[k].position);
                const float dy = Y(course[j].position) - Y(course[k].position);
                // The strict comparison keeps the lowest index among equal distances. It is false
                // for NaN and for infinite distances, so a point that is not finite is not chosen
                // as nearest.
                if (j != k && dx * dx + dy * dy < best)
                {
                    best = dx * dx + dy * dy;
                    nearest = j;
                }
            }
            if (nearest != k - 1 && nearest != k + 1)
                return true;
        }
        return false;
    }

    bool CrossesAllPairs(const Collection::Array<RiverPoint>& course,
                         const Collection::Array<Collection::Array<RiverPoint>>& rivers)
    {
        for (int32_t s = 0; s + 1 < course.GetCount(); ++s)
        {
            const Math::Vector2& p0 = course[s].position;
            const Math::Vector2& p1 = course[s + 1].position;
            for (int32_t m = 0; m + 1 < course.GetCount(); ++m)
            {
                // A segment is not compared with itself or with the one before or after it. Since
                // m runs over the whole course, other pairs are tested in both orders, which
                // matters where rounding depends on the order.
                if ((m < s - 1 || m > s + 1) &&
                    HeightmapBuilder::SegmentsCross(p0, p1, course[m].position, course[m + 1].position))
                    return true;
            }
            // Segments of earlier rivers get no such exemption. A course may still start on one
            // because SegmentsCross does not count a shared end point.
            for (int32_t r = 0; r < rivers.GetCount(); ++r)
            {
                for (int32_t m = 0; m + 1 < rivers[r].GetCount(); ++m)
                {
                    if (HeightmapBuilder::SegmentsCross(p0, p1, rivers[r][m].position, rivers[r][m + 1].position))
                        return true;
                }
            }
        }
        return false;
    }

    // The first accepted main river of the seed (the builder retries as world generation does).
    bool MakeMainRiver(HeightmapBuilder& builder)
    {
        const int32_t extent = builder.GetExtent();
        for (int32_t attempt = 0; attempt < HeightmapBuilder::MainRiverAttempts; ++attempt)
        {
            // One point more than the extent: map size 256 gives 513 points, with the middle one
            // at index 256.
            if (builder.MakeRiver(extent + 1, static_cast<float>(extent), HeightmapBuilder::MainRiverShape,
                                  HeightmapBuilder::NoParent))
                return true;
        }
        return false;
    }
}

TEST(RiverCourseTest, TheMainRiverRunsFromTheBottomThroughTheMiddleToAnotherEdge)
{
    // Counts how often a course ended at the top, right and left edge, in the order of choices
    // below.
    int32_t ends[3] = {};
    for (uint32_t seed = 1; seed <= 12; ++seed)
    {
        HeightmapBuilder builder(Size(256), seed);
        ASSERT_TRUE(MakeMainRiver(builder)) << seed;
        ASSERT_EQ(1, builder.GetRivers().GetCount());
        const Collection::Array<RiverPoint>& course = builder.GetRivers()[0];
        ASSERT_EQ(513, course.GetCount());
        EXPECT_EQ(Math::Vector2(0.0f, -256.0f), course[0].position);
        // The middle point stays within a quarter of the map size of the centre, on each axis.
        EXPECT_LE(std::fabs(X(course[256].position)), 64.0f);
        EXPECT_LE(std::fabs(Y(course[256].position)), 64.0f);
        const Math::Vector2 end = course[512].position;
        const Math::Vector2 choices[3] = {{0.0f, 256.0f}, {256.0f, 0.0f}, {-256.0f, 0.0f}};
        int32_t found = -1;
        // The three end points differ, so at most one matches; -1 remains if the course ended
        // elsewhere.
        for (int32_t i = 0; i < 3; ++i)
            found = end == choices[i] ? i : found;
        ASSERT_NE(-1, found) << seed;
        ++ends[found];
        for (int32_t i = 0; i < course.GetCount(); ++i)
        {
            EXPECT_EQ(HeightmapBuilder::MainRiverShape.depth, course[i].depth);
            EXPECT_EQ(HeightmapBuilder::MainRiverShape.bedSteepness, course[i].bedSteepness);
            EXPECT_LE(std::fabs(X(course[i].position)), 256.0f);
            EXPECT_LE(std::fabs(Y(course[i].position)), 256.0f);
        }
        EXPECT_FALSE(HeightmapBuilder::Folds(course));
    }
    // Holds as soon as one seed ends at the right or left edge.
    EXPECT_GT(ends[0] + ends[1] + ends[2], ends[0]);  // not every seed ends at the top
}

TEST(RiverCourseTest, DisplacementSetsEveryPointInsideTheSquareWithoutSharpTurns)
{
    // 3, 17 and 33 halve evenly down to single steps; 7 and 10 do not, so the parts on the two
    // sides of a midpoint differ in length.
    const int32_t counts[] = {3, 7, 10, 17, 33};
    for (int32_t count : counts)
    {
        HeightmapBuilder builder(Size(16), static_cast<uint32_t>(count));
        // The inner points start far outside the bound, so one that Displace leaves unset fails
        // the check below.
        std::vector<Math::Vector2> points(static_cast<size_t>(count), Math::Vector2(1e9f, 1e9f));
        points.front() = Math::Vector2(-1.0f, 0.0f);
        points.back() = Math::Vector2(1.0f, 0.5f);
        Collection::Array<RiverPoint> course = Course(points);
        // A large amplitude: most candidates fall outside the square of bound 1 and are drawn again.
        builder.Displace(course, 0, count - 1, 1.0f, 50.0f);
        for (int32_t i = 0; i < count; ++i)
        {
            EXPECT_LE(std::fabs(X(course[i].position)), 1.0f) << count << " " << i;
            EXPECT_LE(std::fabs(Y(course[i].position)), 1.0f) << count << " " << i;
        }
    }

    // Every midpoint makes an angle of at least 90 degrees with the ends it was placed between.
    HeightmapBuilder builder(Size(16), 8);
    std::vector<Math::Vector2> points(3, Math::Vector2(0.0f, 0.0f));
    points[0] = Math::Vector2(-4.0f, 0.0f);
    points[2] = Math::Vector2(4.0f, 0.0f);
    // One builder serves all rounds, so its generator moves on and each round tests new draws.
    for (int32_t round = 0; round < 50; ++round)
    {
        Collection::Array<RiverPoint> course = Course(points);
        // The ends are 8 apart while the amplitude is 40, so candidates can land well outside the
        // allowed circle and have to be drawn again. The bound of 100 is too wide to matter here.
        builder.Displace(course, 0, 2, 100.0f, 40.0f);
        const float x = X(course[1].position);
        const float y = Y(course[1].position);
        // By Thales' theorem the angle at a point is at least 90 degrees exactly when it lies in
        // the circle that has the two ends as its diameter. That circle has radius 4, so the
        // squared distance is at most 16; the factor allows for rounding.
        EXPECT_LE(x * x + y * y, 16.0f * 1.0001f);  // inside the circle over the two ends
    }
}

TEST(RiverCourseTest, ACourseFoldsWhenAPointLiesNearerToANonNeighbour)
{
    struct Case
    {
        const char* what;
        std::vector<Math::Vector2> points;
        bool folds;
    };
    const Case cases[] = {
        {"straight", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, false},
        // Point 4 is as near to point 1 as to its neighbour 3: the lower index wins. No segment crosses another.
        {"tight loop", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}}, true},
        {"wide bend", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}}, false},
        {"a point far from every other", {{0, 0}, {2000, 0}}, true},
    };
    for (const Case& c : cases)
    {
        // Crosses also reads the builder's rivers. There are none here, so only the course itself
        // is tested, and the tight loop shows that a course can fold without crossing.
        HeightmapBuilder builder(Size(16), 1);
        const Collection::Array<RiverPoint> course = Course(c.points);
        EXPECT_EQ(c.folds, HeightmapBuilder::Folds(course)) << c.what;
        EXPECT_FALSE(builder.Crosses(course)) << c.what;
    }
}

// Touching must not count: consecutive segments share a point, and a tributary starts on a point
// of its parent.
TEST(RiverCourseTest, SegmentsCrossOnlyStrictlyInsideBoth)
{
    struct Case
    {
        const char* what;
        Math::Vector2 p0, p1, q0, q1;
        bool crosses;
    };
    const Case cases[] = {
        {"an X", {-1, 0}, {1, 0}, {0, -1}, {0, 1}, true},
        {"shared end point", {0, 0}, {1, 0}, {0, 0}, {0, 1}, false},
        {"end point on the other's middle", {0, 0}, {1, 0}, {-1, -1}, {1, 1}, false},
        {"parallel", {0, 0}, {1, 0}, {0, 1}, {1, 1}, false},
        {"collinear overlap", {0, 0}, {2, 0}, {1, 0}, {3, 0}, false},
        {"apart", {0, 0}, {1, 0}, {2, -1}, {2, 1}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.crosses, HeightmapBuilder::SegmentsCross(c.p0, c.p1, c.q0, c.q1)) << c.what;
}

TEST(RiverCourseTest, ACourseMayStartOnAnEarlierRiverButNotCrossAny)
{
    HeightmapBuilder builder(Size(16), 1);
    builder.GetRivers().Add(Course({{0, -10}, {0, 0}, {0, 10}}));
    builder.GetRivers().Add(Course({{5, -10}, {5, 10}}));

    // The start (0, 0) is the middle point of the first river, so the course meets that river's
    // segments only at their ends. It stops at x = 4, short of the second river at x = 5.
    EXPECT_FALSE(builder.Crosses(Course({{0, 0}, {2, 1}, {4, 1}})));
    // Its last segment crosses the second river.
    EXPECT_TRUE(builder.Crosses(Course({{0, 0}, {2, 1}, {4, 1}, {6, 1}})));
    // It crosses itself.
    EXPECT_TRUE(builder.Crosses(Course({{-1, 1}, {-4, 1}, {-4, 3}, {-3, 3}, {-3, 0}})));
}

TEST(RiverCourseTest, TributariesStartInTheMiddleHalfOfTheirParent)
{
    HeightmapBuilder builder(Size(64), 4);
    ASSERT_TRUE(MakeMainRiver(builder));
    const Collection::Array<RiverPoint> parent = builder.GetRivers()[0];  // a copy: the rivers grow
    int32_t made = 0;
    // Only accepted courses count towards the two wanted, so the attempt limit is generous;
    // running out of attempts shows in the final check.
    for (int32_t attempt = 0; attempt < 1000 && made < 2; ++attempt)
    {
        if (!builder.MakeRiver(129, 128.0f, HeightmapBuilder::TributaryShape, 0))
            continue;
        ++made;
        // The main river is at index 0, so the tributary just made is at index made. The reference
        // is used only until the next MakeRiver call, which may grow the array.
        const Collection::Array<RiverPoint>& course = builder.GetRivers()[made];
        int32_t start = -1;
        // Finds which parent point the tributary starts on; -1 remains if there is none, and fails
        // the check. The parent has 129 points, so its middle half is 32 to 96.
        for (int32_t i = 0; i < parent.GetCount(); ++i)
            start = parent[i].position == course[0].position ? i : start;
        EXPECT_GE(start, 32);
        EXPECT_LE(start, 96);
        const Math::Vector2 end = course[128].position;
        EXPECT_TRUE(std::fabs(X(end)) == 64.0f || std::fabs(Y(end)) == 64.0f);
        EXPECT_EQ(HeightmapBuilder::TributaryShape.bedSteepness, course[5].bedSteepness);
    }
    EXPECT_EQ(2, made);
}

TEST(RiverCourseTest, TheFoldAndCrossingTestsDecideAsComparingAllPairs)
{
    const int32_t counts[] = {2, 3, 5, 17, 65, 129};
    // Indexed by folds, then crosses, to show at the end that the random courses were varied
    // enough to test both answers.
    int32_t decided[2][2] = {};
    for (uint32_t seed = 1; seed <= 60; ++seed)
    {
        HeightmapBuilder builder(Size(16), seed);
        System::Random& random = builder.GetRandom();
        const int32_t count = counts[seed % 6];
        std::vector<Math::Vector2> points(static_cast<size_t>(count), Math::Vector2(0.0f, 0.0f));
        points.front() = Math::Vector2(random.RandFloatTol() * 32.0f, -32.0f);
        points.back() = Math::Vector2(32.0f, random.RandFloatTol() * 32.0f);
        Collection::Array<RiverPoint> course = Course(points);
        // The amplitude takes the values 8, 16, 24 and 32 in turn, which gives both smooth and
        // tangled courses.
        builder.Displace(course, 0, count - 1, 32.0f, 8.0f + static_cast<float>(seed % 4) * 8.0f);
        // With the lengths chosen by seed % 6, these seeds have 2 or 17 points. Dividing by 4 and
        // rounding puts them on whole coordinates.
        if (seed % 3 == 0)
        {
            // Points on a coarse lattice: many equal distances, touching and collinear segments.
            for (int32_t i = 0; i < count; ++i)
            {
                course[i].position = Math::Vector2(std::round(X(course[i].position) / 4.0f),
                                                   std::round(Y(course[i].position) / 4.0f));
            }
        }
        const bool folds = HeightmapBuilder::Folds(course);
        EXPECT_EQ(FoldsAllPairs(course), folds) << seed;
        // The builder is new for this seed and has no rivers yet, so this decides only whether the
        // course crosses itself.
        const bool crosses = builder.Crosses(course);
        EXPECT_EQ(CrossesAllPairs(course, builder.GetRivers()), crosses) << seed;
        ++decided[folds][crosses];
        // Each course becomes an earlier river of the next ones of its builder.
        builder.GetRivers().Add(course);
        builder.GetRivers().Add(Course({{-20.0f, 5.0f}, {0.0f, 5.0f}, {20.0f, -3.0f}}));
        // The course with its axes swapped, halved and moved up by 1. It shares the region of the
        // two rivers just added, so the comparison with earlier rivers is tested too.
        Collection::Array<RiverPoint> next = course;
        for (int32_t i = 0; i < count; ++i)
            next[i].position = Math::Vector2(Y(course[i].position) * 0.5f, X(course[i].position) * 0.5f + 1.0f);
        EXPECT_EQ(CrossesAllPairs(next, builder.GetRivers()), builder.Crosses(next)) << seed;
    }
    // The courses give every outcome.
    EXPECT_GT(decided[0][0], 0);
    EXPECT_GT(decided[1][0] + decided[1][1], 0);
    EXPECT_GT(decided[0][1] + decided[1][1], 0);
}

TEST(RiverCourseTest, FarApartNearlyCollinearSegmentsCrossAsSegmentsCrossRoundsThem)
{
    // Two segments on nearly one line, 160 units apart: the float rounding of SegmentsCross reports a crossing, and
    // the crossing test keeps that decision.
    const Math::Vector2 p0(-35.7955132f, 17.7198753f);
    const Math::Vector2 p1(-191.019547f, -88.7899323f);
    const Math::Vector2 q0(-486.597076f, -291.605835f);
    const Math::Vector2 q1(-355.054199f, -201.345306f);
    // The rest depends on this rounding: if SegmentsCross decided otherwise for these values, the
    // checks below would test nothing.
    ASSERT_TRUE(HeightmapBuilder::SegmentsCross(p0, p1, q0, q1));
    HeightmapBuilder builder(Size(512), 1);
    builder.GetRivers().Add(Course({q0, q1}));
    EXPECT_TRUE(builder.Crosses(Course({{0.0f, 60.0f}, p0, p1})));
    // The same two segments now belong to one course, as its first and last, and q0 to q1 is still
    // an earlier river as well. A quick rejection by distance in Crosses must not lose the pair.
    const Collection::Array<RiverPoint> itself = Course({p0, p1, {-300.0f, -150.0f}, q0, q1});
    EXPECT_TRUE(CrossesAllPairs(itself, builder.GetRivers()));
    EXPECT_TRUE(builder.Crosses(itself));

    // Points that are not finite neither fold onto nor cross anything, as with all pairs compared.
    const float nan = std::nanf("");
    const float inf = INFINITY;
    // Mixes finite points with NaN and both infinities. Only agreement with the all-pairs versions
    // is required, not a particular answer.
    const Collection::Array<RiverPoint> odd = Course({{0, 0}, {nan, 1}, {2, 0}, {inf, 3}, {0, 5}, {-inf, nan}, {1, 1}});
    EXPECT_EQ(FoldsAllPairs(odd), HeightmapBuilder::Folds(odd));
    EXPECT_EQ(CrossesAllPairs(odd, builder.GetRivers()), builder.Crosses(odd));
}
