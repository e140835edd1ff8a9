/*
 * Builds small followers from hand-picked points and compares the index, target and stored bytes
 * they give. FindNearestWaypoint and FindLookAhead only query, while Advance moves the current
 * index and the target along the waypoints. Distances are expected on the x/y plane, so a height
 * in a position must not change a result. Persist serves for both writing and reading, and the
 * last two tests pin down its layout and its refusal of a bad index.
 */
#include "world/pathing/PathFollower.h"

#include "engine/io/StoredFormBytes.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

using namespace StoredForm;

namespace
{
    // Points keep the order of the braces and get height 0, so an expected index in the tables
    // counts from the first pair.
    PathFollower Track(std::initializer_list<std::pair<float, float>> points)
    {
        PathFollower follower;
        for (const auto& point : points)
            follower.AddWaypoint(Math::Vector3(point.first, point.second, 0.0f));
        return follower;
    }

    Math::Vector3 At(float x, float y, float z = 0.0f) { return Math::Vector3(x, y, z); }
}

TEST(PathFollowerTest, TheFirstWaypointBecomesTheTarget)
{
    PathFollower follower;
    EXPECT_EQ(follower.GetCurrentIndex(), -1);
    EXPECT_EQ(follower.GetWaypointCount(), 0);
    EXPECT_EQ(follower.FindNearestWaypoint(At(1, 1)), -1);
    // With a radius of 0 a waypoint at any distance would qualify, so -1 can only come from there
    // being none.
    EXPECT_EQ(follower.FindLookAhead(At(1, 1), 0.0f), -1);

    follower.AddWaypoint(At(1, 2, 5));
    EXPECT_EQ(follower.GetCurrentIndex(), 0);
    // The target is expected with the height it was added with, 5, while GetWaypoint below is
    // expected to give height 0.
    EXPECT_EQ(follower.GetTarget(), At(1, 2, 5));
    follower.AddWaypoint(At(3, 4, 6));
    EXPECT_EQ(follower.GetCurrentIndex(), 0);
    EXPECT_EQ(follower.GetTarget(), At(1, 2, 5));
    EXPECT_EQ(follower.GetWaypointCount(), 2);
    // Waypoints are points on the ground plane.
    EXPECT_EQ(follower.GetWaypoint(1), At(3, 4));
}

TEST(PathFollowerTest, NearestWaypointIsTheFirstOfEquallyNearOnes)
{
    const PathFollower follower = Track({{0, 0}, {4, 0}, {0, 4}, {4, 4}});
    struct Case
    {
        Math::Vector3 position;
        int32_t nearest;
    };
    const Case cases[] = {
        {At(2, 0), 0},        // as near as waypoint 1
        {At(2, 2, 100), 0},   // all four equally near on the plane
        {At(4, 2), 1},        // as near as waypoint 3
        {At(3, 3), 3},
        {At(0.1f, 3.9f, -7), 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(follower.FindNearestWaypoint(c.position), c.nearest)
            << c.position.AsFloat3()[0] << ", " << c.position.AsFloat3()[1];
}

TEST(PathFollowerTest, LookAheadIsTheFirstLaterWaypointOutsideTheRadius)
{
    // Nothing advances this follower, so its current index stays 0 and each look-ahead starts at
    // waypoint 1.
    const PathFollower follower = Track({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {5, 0}, {10, 0}});
    struct Case
    {
        Math::Vector3 position;
        float radius;
        int32_t found;
    };
    // From x 0 with radius 3.5 the waypoints at 1, 2 and 3 are too near and the one at 5, index 4,
    // is found. If height counted, a position 20 up would already find waypoint 1.
    const Case cases[] = {
        {At(0, 0), 3.0f, 3},     // exactly at the radius counts
        {At(0, 0), 3.5f, 4},
        {At(0, 0, 20), 3.5f, 4}, // on the plane
        {At(0, 0), 11.0f, -1},
        {At(9, 0), 2.0f, 1},     // the first one outside, not the nearest
        {At(5, 0), 5.0f, 5},     // the current waypoint, 5 away, is not a later one
    };
    for (const Case& c : cases)
        EXPECT_EQ(follower.FindLookAhead(c.position, c.radius), c.found)
            << c.position.AsFloat3()[0] << " within " << c.radius;
}

TEST(PathFollowerTest, AdvanceMovesOnUntilTheEnd)
{
    PathFollower follower = Track({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {5, 0}, {10, 0}});
    struct Step
    {
        Math::Vector3 position;
        bool result;
        int32_t index;
        Math::Vector3 target;
    };
    const Step steps[] = {
        {At(5, 0), true, 0, At(0, 0)},        // far from the target: kept
        {At(0, 1), true, 0, At(0, 0)},        // exactly at the arrival radius: kept
        {At(0.5f, 0), true, 4, At(5, 0)},     // arrived: on to the first waypoint 3 or more away
        {At(4.2f, 0, 9), true, 5, At(10, 0)}, // arrived, measured on the plane
        {At(9.5f, 0.5f), false, 5, At(10, 0)},// arrived at the last one: the end
        {At(10, 0, 50), false, 5, At(10, 0)},
    };
    // The steps share one follower, so each starts from the index the previous one left and their
    // order matters.
    for (const Step& step : steps)
    {
        // The look-ahead radius is 3 and the arrival radius 1. At x 0.5 the target is 0.5 away, so
        // it is reached; the waypoints at 1, 2 and 3 lie within 3, which makes index 4 at x 5 the
        // next target.
        EXPECT_EQ(follower.Advance(step.position, 3.0f, 1.0f), step.result) << step.position.AsFloat3()[0];
        EXPECT_EQ(follower.GetCurrentIndex(), step.index) << step.position.AsFloat3()[0];
        EXPECT_EQ(follower.GetTarget(), step.target) << step.position.AsFloat3()[0];
    }
}

TEST(PathFollowerTest, PersistWritesTargetIndexAndWaypoints)
{
    PathFollower follower = Track({{1, 2}, {3.5f, -4}, {6, 7}});
    // Standing on waypoint 0 moves the target to waypoint 1, 6.5 away, so that the stored target
    // and index differ from those of a fresh follower.
    ASSERT_TRUE(follower.Advance(At(1, 2), 2.0f, 1.0f));
    ASSERT_EQ(follower.GetCurrentIndex(), 1);
    // The layout is the target, the current index, the waypoint count and then three floats for
    // each waypoint, wrapped in one block.
    const Bytes expected =
        Block(Concat({Floats({3.5f, -4, 0}), I32(1), I32(3), Floats({1, 2, 0, 3.5f, -4, 0, 6, 7, 0})}));
    EXPECT_EQ(Write([&](IO::Serializer& s) { follower.Persist(s); }), expected);

    PathFollower read;
    ASSERT_TRUE(Read(expected, [&](IO::Serializer& s) { read.Persist(s); }));
    EXPECT_EQ(read.GetTarget(), follower.GetTarget());
    EXPECT_EQ(read.GetCurrentIndex(), 1);
    ASSERT_EQ(read.GetWaypointCount(), 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(read.GetWaypoint(i), follower.GetWaypoint(i));
    // Writing the restored follower again must give the same bytes, which also covers state that
    // the getters do not show.
    EXPECT_EQ(Write([&](IO::Serializer& s) { read.Persist(s); }), expected);

    // An empty follower stores index -1 and no waypoints.
    PathFollower empty;
    const Bytes none = Block(Concat({Floats({0, 0, 0}), I32(-1), I32(0)}));
    EXPECT_EQ(Write([&](IO::Serializer& s) { empty.Persist(s); }), none);
    EXPECT_TRUE(Read(none, [&](IO::Serializer& s) { empty.Persist(s); }));
}

TEST(PathFollowerTest, AStoredIndexOutsideTheWaypointsFailsTheRead)
{
    // With two waypoints the valid indices are 0, 1 and the -1 of an empty follower; 2 and -2 are
    // the nearest values outside that range.
    for (int32_t index : {2, 7, -2, INT32_MIN})
    {
        const Bytes stored = Block(Concat({Floats({0, 0, 0}), I32(index), I32(2), Floats({1, 2, 0, 3, 4, 0})}));
        PathFollower read;
        EXPECT_FALSE(Read(stored, [&](IO::Serializer& s) { read.Persist(s); })) << index;
        EXPECT_EQ(read.GetCurrentIndex(), -1) << index;
        // The waypoints survive the failed read. With the index back at -1 the look-ahead starts
        // at waypoint 0, which is about 2.2 away and so outside the radius of 1.
        EXPECT_EQ(read.FindLookAhead(At(0, 0), 1.0f), 0);
    }
}
