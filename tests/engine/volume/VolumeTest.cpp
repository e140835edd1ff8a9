/*
 * Pins down the geometry of boxes, rectangles, circles, planes and frustums with small
 * hand-computed cases. Exact results are compared with == or by their bits, rounded ones lane by
 * lane through Near. The tests also fix conventions that callers depend on: touching volumes
 * intersect, an empty volume has inverted corners, a plane's distance is the dot product minus its
 * offset, and a frustum looks along +y with its normals pointing inwards.
 */
#include "volume/Box.h"
#include "volume/Circle.h"
#include "volume/Frustum.h"
#include "volume/Plane.h"
#include "volume/Rectangle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

using Math::Matrix;
using Math::Quaternion;
using Math::Scalar;
using Math::Transform;
using Math::Transform3;
using Math::Vector2;
using Math::Vector3;
using Math::Vector4;
using Volume::Box;
using Volume::Circle;
using Volume::Frustum;
using Volume::Plane;

namespace
{
    // Reads the four floats in place, so the pointer is good only while the value lives; with a
    // temporary that is until the end of the full expression. Lane indices run from 0 to 3.
    const float* Lanes(const __m128& value) { return reinterpret_cast<const float*>(&value); }

    // The raw bits of one lane, for checks that must be exact. The copy through memcpy avoids
    // reading a float through an integer pointer.
    uint32_t LaneBits(const __m128& value, int lane)
    {
        uint32_t bits;
        std::memcpy(&bits, Lanes(value) + lane, sizeof(bits));
        return bits;
    }

    ::testing::AssertionResult Near(const __m128& actual, const __m128& expected, int lanes, float tolerance = 1e-5f)
    {
        for (int i = 0; i < lanes; ++i)
        {
            // The comparison is negated so that a NaN in either value fails: NaN <= tolerance is
            // false. With lanes 3 the fourth lane is ignored, which suits three-component vectors;
            // with 4 it counts too.
            if (!(std::fabs(Lanes(actual)[i] - Lanes(expected)[i]) <= tolerance))
                return ::testing::AssertionFailure() << "lane " << i << ": " << Lanes(actual)[i] << " instead of "
                                                     << Lanes(expected)[i];
        }
        return ::testing::AssertionSuccess();
    }
}

TEST(BoxTest, EmptyBoxAndExtension)
{
    const Box empty;
    for (int lane = 0; lane < 4; ++lane)
    {
        // These bits are 1e8f and, below, -1e8f. All four lanes must hold them, the fourth
        // included.
        EXPECT_EQ(LaneBits(empty.MinCorner(), lane), 0x4CBEBC20u);
        EXPECT_EQ(LaneBits(empty.MaxCorner(), lane), 0xCCBEBC20u);
    }
    EXPECT_TRUE(empty.IsEmpty());

    Box point;
    // No special case is needed for the first point: the smaller of 1e8 and 1 is 1, the larger of
    // -1e8 and 1 is 1, so both corners land on the point. A box of size zero is therefore not
    // empty.
    point.Extend(Vector3(1, 2, 3));
    EXPECT_FALSE(point.IsEmpty());
    EXPECT_TRUE(point.Size() == Vector3());
    EXPECT_TRUE(point.MinCorner() == Vector3(1, 2, 3) && point.MaxCorner() == Vector3(1, 2, 3));

    // Each lane grows on its own: x goes down to -1, y up to 5 and z down to 0, while the other
    // bounds stay at 1, 2 and 3.
    point.Extend(Vector3(-1, 5, 0));
    EXPECT_TRUE(point == Box(Vector3(-1, 2, 0), Vector3(1, 5, 3)));
    EXPECT_TRUE(point.Center() == Vector3(0, 3.5f, 1.5f));
    EXPECT_TRUE(point.Size() == Vector3(2, 3, 3));

    Box unionBox;
    unionBox.Extend(Box(Vector3(0, 0, 0), Vector3(1, 1, 1)));
    unionBox.Extend(Box(Vector3(2, -1, 0), Vector3(3, 0, 4)));
    EXPECT_TRUE(unionBox == Box(Vector3(0, -1, 0), Vector3(3, 1, 4)));
    // Lerp is the union for every t.
    const Box a(Vector3(0, 0, 0), Vector3(1, 1, 1));
    const Box b(Vector3(5, 5, 5), Vector3(6, 6, 6));
    // The two boxes are apart, so a real interpolation would return a alone at 0 and differ
    // between 0.7 and 1.
    EXPECT_TRUE(a.Lerp(b, 0.0f) == Box(Vector3(0, 0, 0), Vector3(6, 6, 6)));
    EXPECT_TRUE(a.Lerp(b, 0.7f) == a.Lerp(b, 1.0f));

    // Emptiness is max < min in the lane-mask order: z decides first.
    EXPECT_TRUE(Box(Vector3(0, 0, 1), Vector3(1, 1, 0)).IsEmpty());
    // Here x is inverted (1 to 0), yet the box does not count as empty because z, 0 to 1, is in
    // order and decides before x is looked at.
    EXPECT_FALSE(Box(Vector3(1, 0, 0), Vector3(0, 1, 1)).IsEmpty());
}

TEST(BoxTest, CornersAndIntersection)
{
    Vector3 corners[8];
    Box(Vector3(0, 0, 0), Vector3(1, 2, 3)).GetCorners(corners);
    // The index spells the corner in binary: bit 2 picks the maximum x, bit 1 the maximum y, bit 0
    // the maximum z. Corner 5 is 101, so it is (1, 0, 3).
    const Vector3 expected[8] = {Vector3(0, 0, 0), Vector3(0, 0, 3), Vector3(0, 2, 0), Vector3(0, 2, 3),
                                 Vector3(1, 0, 0), Vector3(1, 0, 3), Vector3(1, 2, 0), Vector3(1, 2, 3)};
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_TRUE(corners[i] == expected[i]) << i;
        EXPECT_EQ(Lanes(corners[i])[3], 0.0f) << i;
    }

    const Box box(Vector3(0, 0, 0), Vector3(1, 1, 1));
    struct IntersectCase
    {
        Box other;
        bool intersects;
    };
    const IntersectCase cases[] = {
        {Box(Vector3(0.5f, 0.5f, 0.5f), Vector3(2, 2, 2)), true},
        {Box(Vector3(1, 0, 0), Vector3(2, 1, 1)), true},   // touching on a face
        {Box(Vector3(1, 1, 1), Vector3(2, 2, 2)), true},   // touching at a corner
        {Box(Vector3(1.01f, 0, 0), Vector3(2, 1, 1)), false},
        {Box(Vector3(0, 0, -3), Vector3(1, 1, -0.5f)), false},  // apart on z only
        {Box(Vector3(-5, 0.2f, 0.2f), Vector3(5, 0.8f, 0.8f)), true},
    };
    // Each pair is tried both ways round, since the answer must not depend on which box asks.
    for (const IntersectCase& c : cases)
    {
        EXPECT_EQ(box.Intersect(c.other), c.intersects);
        EXPECT_EQ(c.other.Intersect(box), c.intersects);
    }
    // An empty box intersects nothing here because its minimum, 1e8, lies beyond the other's
    // maximum of 1.
    EXPECT_FALSE(box.Intersect(Box()));
}

TEST(BoxTest, TransformBoxBoundsTheTurnedBox)
{
    const Box box(Vector3(-1, -2, -3), Vector3(1, 2, 3));
    // A quarter yaw swaps the x and y extents; the translation moves the centre.
    const Box turned = Volume::TransformBox(box, Transform::FromYawPitchOffset(90.0f, 0.0f, Vector3(10, 20, 30)));
    // The half extents (1, 2, 3) become (2, 1, 3) about the new centre (10, 20, 30), which gives 8
    // to 12, 19 to 21 and 27 to 33.
    EXPECT_TRUE(Near(turned.MinCorner(), Vector3(8, 19, 27), 3));
    EXPECT_TRUE(Near(turned.MaxCorner(), Vector3(12, 21, 33), 3));

    // Every transformed corner lies inside the result.
    const Transform t = Transform::FromYawPitchRollOffset(30.0f, 40.0f, 50.0f, Vector3(1, 2, 3));
    const Box bounds = Volume::TransformBox(Box(Vector3(0, 0, 0), Vector3(1, 2, 3)), t);
    Vector3 corners[8];
    Box(Vector3(0, 0, 0), Vector3(1, 2, 3)).GetCorners(corners);
    // The tight bounds, built from the eight transformed corners. The result must match them on
    // both sides, so a box that is merely large enough would fail.
    Box exact;
    for (const Vector3& corner : corners)
        exact.Extend(t * corner);
    EXPECT_TRUE(Near(bounds.MinCorner(), exact.MinCorner(), 3, 1e-5f));
    EXPECT_TRUE(Near(bounds.MaxCorner(), exact.MaxCorner(), 3, 1e-5f));
}

TEST(RectangleCircleTest, RectanglesAndCircles)
{
    // Declared here: at file scope the GDI function of the same name would hide the class.
    using Volume::Rectangle;

    const Rectangle empty;
    EXPECT_TRUE(empty.IsEmpty());
    // A rectangle uses two lanes, but the empty value must fill the upper two as well.
    EXPECT_EQ(LaneBits(empty.MinCorner(), 3), 0x4CBEBC20u);
    EXPECT_EQ(LaneBits(empty.MaxCorner(), 2), 0xCCBEBC20u);

    Rectangle r;
    r.Extend(Vector2(1, 2));
    EXPECT_FALSE(r.IsEmpty());
    // The bounds are now (1, -2) to (3, 2), hence the centre (2, 0) and the size (2, 4).
    r.Extend(Vector2(3, -2));
    EXPECT_TRUE(r.Center() == Vector2(2, 0));
    EXPECT_TRUE(r.Size() == Vector2(2, 4));
    Rectangle u;
    u.Extend(r);
    u.Extend(Rectangle(Vector2(-1, -1), Vector2(0, 0)));
    EXPECT_TRUE(u.MinCorner() == Vector2(-1, -2) && u.MaxCorner() == Vector2(3, 2));
    EXPECT_TRUE(Rectangle(Vector2(0, 1), Vector2(1, 0)).IsEmpty());   // y decides first
    EXPECT_FALSE(Rectangle(Vector2(1, 0), Vector2(0, 1)).IsEmpty());

    // Intersection is tested on both axes: rectangles apart in x never intersect.
    const Rectangle unit(Vector2(0, 0), Vector2(1, 1));
    // The y ranges overlap between 0.5 and 1, so only the x axis can tell these two apart.
    EXPECT_FALSE(unit.Intersect(Rectangle(Vector2(5, 0.5f), Vector2(6, 2))));
    EXPECT_FALSE(Rectangle(Vector2(5, 0.5f), Vector2(6, 2)).Intersect(unit));
    EXPECT_FALSE(unit.Intersect(Rectangle(Vector2(0.5f, 3), Vector2(0.7f, 4))));
    // Sharing just the corner (1, 1) counts as intersecting, as it does for boxes.
    EXPECT_TRUE(unit.Intersect(Rectangle(Vector2(1, 1), Vector2(2, 2))));
    EXPECT_TRUE(unit.Intersect(Rectangle(Vector2(0.5f, -1), Vector2(0.6f, 5))));

    // A default circle has radius -1, repeated in all four lanes.
    const Circle circle;
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_EQ(Lanes(circle.Radius())[lane], -1.0f);
    EXPECT_TRUE(circle.Center() == Vector2(0, 0));
    Circle moved(Vector2(1, 2), 3.0f);
    // Center and Radius give access to the circle's own values, so these operators change it in
    // place: the radius goes from 3 to 6.
    moved.Center() += Vector2(1, 1);
    moved.Radius() *= Scalar(2.0f);
    EXPECT_TRUE(moved.Center() == Vector2(2, 3));
    EXPECT_EQ(moved.Radius().AsFloat(), 6.0f);
}

TEST(PlaneTest, DistancesAndMoves)
{
    const Plane floor(Vector3(0, 0, 1), 2.0f);  // z = 2, facing up
    // Distance is the dot product with the normal minus the offset: 7 - 2 = 5 above the plane, 0 -
    // 2 = -2 below it.
    EXPECT_EQ(floor.Distance(Vector3(5, 5, 7)).AsFloat(), 5.0f);
    EXPECT_EQ(floor.Distance(Vector3(5, 5, 0)).AsFloat(), -2.0f);
    // The offset travels in the fourth lane of the normal, while Offset spreads it over the lanes
    // of a scalar.
    EXPECT_EQ(Lanes(floor.Normal())[3], 2.0f);
    EXPECT_EQ(Lanes(floor.Offset())[1], 2.0f);
    EXPECT_TRUE(Plane().Normal() == Vector3());
    // Negation turns both normal and offset, so the same point gives -7 - (-2) = -5: the same
    // plane with its sides exchanged.
    const Plane flipped = -floor;
    EXPECT_EQ(flipped.Distance(Vector3(5, 5, 7)).AsFloat(), -5.0f);
    EXPECT_EQ(flipped.Offset().AsFloat(), -2.0f);

    // A plane moved by a transform keeps the transformed points at their distances.
    const Plane local(Vector3(0.6f, 0.0f, 0.8f), 1.5f);
    const Transform t = Transform::FromYawPitchRollOffset(35.0f, -20.0f, 70.0f, Vector3(3, -4, 5));
    const Transform3 t3 = t.AsTransform3();
    const Plane world = local * t;
    const Plane world3 = local * t3;
    // The points lie on both sides of the plane: their local distances are 1.5, -2.9 and -1.5.
    for (const Vector3& p : {Vector3(1, 2, 3), Vector3(-5, 0, 2), Vector3(0, 0, 0)})
    {
        EXPECT_NEAR(world.Distance(t * p).AsFloat(), local.Distance(p).AsFloat(), 1e-5f);
        EXPECT_NEAR(world3.Distance(t3 * p).AsFloat(), local.Distance(p).AsFloat(), 1e-5f);
    }
}

TEST(FrustumTest, PlanesFromAnglesAndExtents)
{
    // A default frustum counts as orthographic and has six planes that are zero in all lanes.
    const Frustum none;
    EXPECT_TRUE(none.IsOrtho());
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(Vector4(static_cast<__m128>(none.GetPlane(i).Normal())) == Vector4());

    // Near 1, far 100 and two opening angles of 90 degrees. The planes come in the order near,
    // far, left, right, top, bottom. The side planes pass through the eye, so their offset is 0,
    // and half the angle, 45 degrees, gives the 0.7071068.
    const Frustum perspective(1.0f, 100.0f, 90.0f, 90.0f);
    EXPECT_FALSE(perspective.IsOrtho());
    const Vector4 expected[6] = {Vector4(0, 1, 0, 1),          Vector4(0, -1, 0, -100),
                                 Vector4(0.7071068f, 0.7071068f, 0, 0), Vector4(-0.7071068f, 0.7071068f, 0, 0),
                                 Vector4(0, 0.7071068f, -0.7071068f, 0), Vector4(0, 0.7071068f, 0.7071068f, 0)};
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(Near(perspective.GetPlanes()[i].Normal(), expected[i], 4, 1e-7f)) << i;

    // The same frustum from its extents on the near plane, and its boundaries through the corners.
    const Frustum extents(false, 1.0f, 100.0f, -1.0f, 1.0f, 1.0f, -1.0f);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(Near(extents.GetPlane(i).Normal(), expected[i], 4, 1e-7f)) << i;
    Vector3 corners[8];
    // In the corner index bit 0 picks right, bit 1 bottom and bit 2 far. The far corners are the
    // near ones scaled by 100 / 1, which is why they get a wider tolerance.
    perspective.GetCorners(corners);
    EXPECT_TRUE(Near(corners[0], Vector3(-1, 1, 1), 3, 1e-6f));
    EXPECT_TRUE(Near(corners[3], Vector3(1, 1, -1), 3, 1e-6f));
    EXPECT_TRUE(Near(corners[4], Vector3(-100, 100, 100), 3, 1e-4f));
    EXPECT_TRUE(Near(corners[7], Vector3(100, 100, -100), 3, 1e-4f));

    // The extents are given as left, right, top, bottom. An orthographic side plane keeps its
    // extent as offset: top 4 becomes normal (0, 0, -1) with offset -4, so a point at z 3 is at
    // distance -3 + 4 = 1, inside.
    const Frustum box(true, 0.5f, 10.0f, -2.0f, 3.0f, 4.0f, -5.0f);
    EXPECT_TRUE(box.IsOrtho());
    EXPECT_TRUE(box.GetPlane(Frustum::Left).Normal() == Vector3(_mm_setr_ps(1, 0, 0, -2)));
    EXPECT_TRUE(Vector4(static_cast<__m128>(box.GetPlane(Frustum::Top).Normal())) == Vector4(0, 0, -1, -4));
    box.GetCorners(corners);
    const Vector3 boxCorners[8] = {Vector3(-2, 0.5f, 4), Vector3(3, 0.5f, 4), Vector3(-2, 0.5f, -5), Vector3(3, 0.5f, -5),
                                   Vector3(-2, 10, 4),   Vector3(3, 10, 4),   Vector3(-2, 10, -5),   Vector3(3, 10, -5)};
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(corners[i] == boxCorners[i]) << i;

    // Screen directions through the boundaries on the near plane.
    EXPECT_TRUE(Near(perspective.GetScreenDirection(0.5f, 0.5f), Vector3(0, 1, 0), 3, 1e-7f));
    // Screen coordinates run from 0 to 1, x from left to right and y from top to bottom, so (0, 0)
    // is the upper left corner and (1, 0.5) the middle of the right edge.
    EXPECT_TRUE(Near(perspective.GetScreenDirection(0.0f, 0.0f), Vector3(-1, 1, 1).Normalize(), 3, 1e-6f));
    EXPECT_TRUE(Near(perspective.GetScreenDirection(1.0f, 0.5f), Vector3(1, 1, 0).Normalize(), 3, 1e-6f));
}

TEST(FrustumTest, ContainsMasks)
{
    const Frustum frustum(1.0f, 100.0f, 90.0f, 90.0f);
    struct ContainsCase
    {
        const char* name;
        Box box;
        uint32_t mask;
        uint32_t result;
    };
    // The mask has one bit for each plane to test, bit 0 near and bit 1 far, and 63 asks for all
    // six. The result holds the tested planes that cut the box, 0 for fully inside, or 64 for
    // outside. A box that only touches a plane from inside still keeps its bit. The box left of
    // the view fails even at its nearest corner: x -20 at y 12 is 8 past the boundary x = -y.
    const ContainsCase cases[] = {
        {"inside", Box(Vector3(-1, 10, -1), Vector3(1, 12, 1)), 63, 0},
        {"beyond far", Box(Vector3(-1, 150, -1), Vector3(1, 160, 1)), 63, 64},
        {"behind", Box(Vector3(-1, -10, -1), Vector3(1, -5, 1)), 63, 64},
        {"left of the view", Box(Vector3(-50, 10, -1), Vector3(-20, 12, 1)), 63, 64},
        {"straddles near", Box(Vector3(-0.1f, 0.5f, -0.1f), Vector3(0.1f, 2.0f, 0.1f)), 63, 1},
        {"straddles near and far", Box(Vector3(-0.1f, 0.5f, -0.1f), Vector3(0.1f, 200.0f, 0.1f)), 63, 3},
        {"touches near from inside", Box(Vector3(-0.1f, 1.0f, -0.1f), Vector3(0.1f, 2.0f, 0.1f)), 63, 1},
        {"mask 0 tests nothing", Box(Vector3(-1, 150, -1), Vector3(1, 160, 1)), 0, 0},
        {"64 stays 64", Box(Vector3(-1, 10, -1), Vector3(1, 12, 1)), 64, 64},
        {"only untested planes cut", Box(Vector3(-0.1f, 0.5f, -0.1f), Vector3(0.1f, 2.0f, 0.1f)), 62, 0},
        {"outside an untested plane", Box(Vector3(-1, 150, -1), Vector3(1, 160, 1)), 1, 0},
    };
    for (const ContainsCase& c : cases)
        EXPECT_EQ(frustum.Contains(c.box, c.mask), c.result) << c.name;

    // Moved into the world: a camera at (100, 0, 0) looking along +y sees the box in front of it.
    const Frustum world = frustum * Transform3::FromYawOffset(0.0f, Vector3(100, 0, 0));
    EXPECT_FALSE(world.IsOrtho());
    EXPECT_EQ(world.Contains(Box(Vector3(99, 10, -1), Vector3(101, 12, 1)), 63), 0u);
    // The box the unmoved frustum contained is now about 100 to the left of the camera and at most
    // 12 ahead, far outside the 45 degree side plane.
    EXPECT_EQ(world.Contains(Box(Vector3(-1, 10, -1), Vector3(1, 12, 1)), 63), 64u);
    // Turned by a quarter yaw it looks along -x.
    const Frustum turned = frustum * Transform::FromYawPitchOffset(90.0f, 0.0f, Vector3());
    EXPECT_EQ(turned.Contains(Box(Vector3(-12, -1, -1), Vector3(-10, 1, 1)), 63), 0u);
    // Seen along -x this box is at most 1 deep but at least 10 to the side.
    EXPECT_EQ(turned.Contains(Box(Vector3(-1, 10, -1), Vector3(1, 12, 1)), 63), 64u);

    const Frustum flipped = frustum.Flip();
    // The near plane was (0, 1, 0, 1); flipping negates the offset along with the normal.
    EXPECT_TRUE(Vector4(static_cast<__m128>(flipped.GetPlane(0).Normal())) == Vector4(0, -1, 0, -1));
    Frustum copy;
    copy = frustum;
    // A default frustum is orthographic, so this shows that assignment carries the projection kind
    // over as well as the planes.
    EXPECT_FALSE(copy.IsOrtho());
    EXPECT_EQ(copy.Contains(Box(Vector3(-1, 150, -1), Vector3(1, 160, 1)), 63), 64u);
}

TEST(FrustumTest, Projections)
{
    // Perspective: (2n/(r-l), 0, 0, 0), (0, 2n/(t-b), 0, 0), ((r+l)/(r-l), (t+b)/(t-b), -f/(f-n), -1),
    // (0, 0, -fn/(f-n), 0), here with n 1, f 3, l -1, r 1, t 2, b -1 (an off-centre frustum).
    const Frustum perspective(false, 1.0f, 3.0f, -1.0f, 1.0f, 2.0f, -1.0f);
    // Depth runs from 0 at near to 1 at far along negative z: z -1 gives 1.5 - 1.5 = 0 with w 1,
    // and z -3 gives 4.5 - 1.5 = 3 with w 3, which divides to 1.
    const Matrix p = perspective.Projection();
    EXPECT_TRUE(Near(p.Row0(), Vector4(1, 0, 0, 0), 4, 1e-6f));
    EXPECT_TRUE(Near(p.Row1(), Vector4(0, 2.0f / 3.0f, 0, 0), 4, 1e-6f));
    EXPECT_TRUE(Near(p.Row2(), Vector4(0, 1.0f / 3.0f, -1.5f, -1), 4, 1e-6f));
    EXPECT_TRUE(Near(p.Row3(), Vector4(0, 0, -1.5f, 0), 4, 1e-6f));

    // Orthographic, as the user interface builds it: near 0, far 1, left 0, right 800, top 0, bottom 600.
    const Frustum ortho(true, 0.0f, 1.0f, 0.0f, 800.0f, 0.0f, 600.0f);
    const Matrix o = ortho.Projection();
    EXPECT_TRUE(Near(o.Row0(), Vector4(2.0f / 800.0f, 0, 0, 0), 4, 1e-9f));
    // Top 0 lies below bottom 600 in value, so t - b is -600 and the y axis is turned over: screen
    // y grows downwards, clip y upwards.
    EXPECT_TRUE(Near(o.Row1(), Vector4(0, -2.0f / 600.0f, 0, 0), 4, 1e-9f));
    EXPECT_TRUE(Near(o.Row2(), Vector4(0, 0, -1, 0), 4, 0.0f));
    // The translation is in the last row: x 800 gives 800 * 2 / 800 - 1 = 1, and y 600 gives 600 *
    // -2 / 600 + 1 = -1.
    EXPECT_TRUE(Near(o.Row3(), Vector4(-1, 1, 0, 1), 4, 0.0f));
    // The corners of the screen land on the corners of the clip square.
    EXPECT_TRUE(Near(o * Vector4(800, 600, 0, 1), Vector4(1, -1, 0, 1), 4, 1e-6f));
}
