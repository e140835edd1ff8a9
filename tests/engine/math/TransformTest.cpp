/*
 * Checks that the rotation and transform types agree with each other and with hand-worked results.
 * The same angles go through quaternions, Transform, Transform3, Transform2 and Matrix, and a few
 * fixed points are sent through each form and compared, mostly within a small tolerance. Along the
 * way the tests fix the conventions calling code depends on: angles in degrees, +y as forward, the
 * order in which products apply, the row that holds the translation, and what default values and
 * degenerate input give.
 */
#include "math/Matrix.h"
#include "math/Quaternion.h"
#include "math/Transform.h"
#include "math/Transform2.h"
#include "math/Transform3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using Math::Matrix;
using Math::Quaternion;
using Math::Scalar;
using Math::Transform;
using Math::Transform2;
using Math::Transform3;
using Math::Vector2;
using Math::Vector3;
using Math::Vector4;

namespace
{
    // The pointer is good only while the referenced value lives. A temporary argument lasts to the
    // end of the full expression, which covers indexing it on the spot; do not keep the pointer of
    // one.
    const float* RowLanes(const __m128& value) { return reinterpret_cast<const float*>(&value); }

    ::testing::AssertionResult Near(const __m128& actual, const __m128& expected, int lanes, float tolerance)
    {
        for (int i = 0; i < lanes; ++i)
        {
            // Written as a negated <= so that a NaN difference fails: each comparison with NaN is
            // false, and a plain > would let it pass. A tolerance of 0 asks for equal values.
            if (!(std::fabs(RowLanes(actual)[i] - RowLanes(expected)[i]) <= tolerance))
            {
                return ::testing::AssertionFailure()
                       << "lane " << i << ": " << RowLanes(actual)[i] << " instead of " << RowLanes(expected)[i]
                       << " (lanes " << RowLanes(actual)[0] << ", " << RowLanes(actual)[1] << ", "
                       << RowLanes(actual)[2] << ", " << RowLanes(actual)[3] << ")";
            }
        }
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult Near3(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f)
    {
        // The fourth lane is left out, as it is no part of a Vector3's value and may hold
        // anything.
        return Near(actual, expected, 3, tolerance);
    }

    // A few unit rotations with all components non-zero.
    const Quaternion rotations[] = {
        Quaternion::FromYawPitchRoll(Scalar(30.0f), Scalar(20.0f), Scalar(10.0f)),
        Quaternion::FromYawPitchRoll(Scalar(-120.0f), Scalar(45.0f), Scalar(-60.0f)),
        Quaternion::FromYawPitchRoll(Scalar(170.0f), Scalar(-80.0f), Scalar(135.0f)),
    };
    // These include a point on the z axis, which a yaw alone does not move and whose x and y are
    // both 0 in the plane tests.
    const Vector3 points[] = {Vector3(1, 2, 3), Vector3(-4, 0.5f, 2), Vector3(0, 0, -7)};
}

TEST(QuaternionTest, YawAndPitchTurnForward)
{
    // Angles in degrees, with the direction that +y must turn to.
    struct TurnCase
    {
        float yaw;
        float pitch;
        Vector3 forward;
    };
    // The directions follow (-sin yaw * cos pitch, cos yaw * cos pitch, sin pitch). For yaw 90 and
    // pitch 45 that is (-0.7071, 0, 0.7071): the pitch tilts first and the yaw then turns the
    // result. In the other order +y would land on the pitch axis and stay at (-1, 0, 0).
    const TurnCase cases[] = {
        {90.0f, 0.0f, Vector3(-1, 0, 0)},
        {-90.0f, 0.0f, Vector3(1, 0, 0)},
        {0.0f, 90.0f, Vector3(0, 0, 1)},
        {180.0f, 0.0f, Vector3(0, -1, 0)},
        {90.0f, 45.0f, Vector3(-0.70710678f, 0, 0.70710678f)},
    };
    for (const TurnCase& c : cases)
    {
        const Quaternion q = Quaternion::FromYawPitch(Scalar(c.yaw), Scalar(c.pitch));
        EXPECT_TRUE(Near3(q.Rotate(Vector3(0, 1, 0)), c.forward)) << c.yaw << " " << c.pitch;
        EXPECT_TRUE(Near3(q.Rotate(Vector3(0, 1, 0)), Vector3::FromYawPitch(Scalar(c.yaw), Scalar(c.pitch))));
    }
    EXPECT_TRUE(Quaternion() == Quaternion(0, 0, 0, 1));
    EXPECT_TRUE(Quaternion::Identity() == Quaternion(0, 0, 0, 1));
    // The 9 in the unused lane must not leak into w, which has to be 0.
    EXPECT_TRUE(Quaternion(Vector3(_mm_setr_ps(1, 2, 3, 9))) == Quaternion(1, 2, 3, 0));
}

TEST(QuaternionTest, YawPitchRollMatchesTheRowsOfTransform3)
{
    // Yaw, pitch and roll in degrees. The set holds the zero rotation and turns beyond a quarter
    // as well as mild ones.
    const float angles[][3] = {{0, 0, 0}, {30, 20, 10}, {-120, 45, -60}, {170, -80, 135}, {90, 0, 90}};
    for (const auto& a : angles)
    {
        SCOPED_TRACE(::testing::Message() << a[0] << " " << a[1] << " " << a[2]);
        const Transform3 fromQuaternion = Transform::FromYawPitchRollOffset(a[0], a[1], a[2], Vector3()).AsTransform3();
        const Transform3 direct = Transform3::FromYawPitchRollOffset(a[0], a[1], a[2], Vector3(1, 2, 3));
        EXPECT_TRUE(Near3(fromQuaternion.Right(), direct.Right()));
        EXPECT_TRUE(Near3(fromQuaternion.Forward(), direct.Forward()));
        EXPECT_TRUE(Near3(fromQuaternion.Up(), direct.Up()));
        // Roll turns about the forward axis, so forward depends on yaw and pitch alone.
        EXPECT_TRUE(Near3(direct.Forward(), Vector3::FromYawPitch(a[0], a[1])));
        EXPECT_TRUE(direct.Offset() == Vector3(1, 2, 3));
        // Without roll the three constructions agree.
        const Transform3 yawPitch = Transform3::FromYawPitchOffset(a[0], a[1], Vector3());
        const Transform3 noRoll = Transform3::FromYawPitchRollOffset(a[0], a[1], 0.0f, Vector3());
        EXPECT_TRUE(Near3(yawPitch.Right(), noRoll.Right()));
        EXPECT_TRUE(Near3(yawPitch.Up(), noRoll.Up()));
        EXPECT_TRUE(Near3(Transform::FromYawPitchOffset(a[0], a[1], Vector3()).AsTransform3().Up(), yawPitch.Up()));
    }
    // Roll turns +x toward -z.
    EXPECT_TRUE(Near3(Quaternion::FromYawPitchRoll(0.0f, 0.0f, 90.0f).Rotate(Vector3(1, 0, 0)), Vector3(0, 0, -1)));
    const Transform3 yawOnly = Transform3::FromYawOffset(90.0f, Vector3());
    EXPECT_TRUE(Near3(yawOnly.Right(), Vector3(0, 1, 0)));
    EXPECT_TRUE(Near3(yawOnly.Forward(), Vector3(-1, 0, 0)));
    // Compared with == where its neighbours allow rounding: a turn about z must leave the up row
    // exactly (0, 0, 1).
    EXPECT_TRUE(yawOnly.Up() == Vector3(0, 0, 1));
}

TEST(QuaternionTest, ProductAppliesTheRightOperandFirst)
{
    for (const Quaternion& p : rotations)
        for (const Quaternion& q : rotations)
            for (const Vector3& v : points)
                EXPECT_TRUE(Near3((p * q).Rotate(v), p.Rotate(q.Rotate(v))));

    // A quarter yaw after a quarter pitch differs from the reverse order.
    const Quaternion yaw = Quaternion::FromYawPitch(90.0f, 0.0f);
    const Quaternion pitch = Quaternion::FromYawPitch(0.0f, 90.0f);
    // In yaw * pitch the pitch lifts +y to +z, the yaw axis, where the yaw leaves it. In pitch *
    // yaw the yaw first takes +y to -x, on the pitch axis, where the pitch leaves it. Transform
    // products run the other way round, left operand first.
    EXPECT_TRUE(Near3((yaw * pitch).Rotate(Vector3(0, 1, 0)), Vector3(0, 0, 1)));
    EXPECT_TRUE(Near3((pitch * yaw).Rotate(Vector3(0, 1, 0)), Vector3(-1, 0, 0)));

    // All four lanes count, so w must be +1; the negated identity is the same rotation but would
    // fail.
    for (const Quaternion& q : rotations)
        EXPECT_TRUE(Near(q * q.Inverse(), Quaternion(), 4, 1e-6f));
}

TEST(QuaternionTest, RotateEqualsTheRowsOfItsMatrix)
{
    for (const Quaternion& q : rotations)
    {
        const Matrix m = Transform(q, Vector3()).AsMatrix();
        // The fourth column of a rigid transform's matrix is 0, 0, 0, 1, with the translation held
        // in Row3.
        EXPECT_EQ(RowLanes(m.Row0())[3], 0.0f);
        EXPECT_EQ(RowLanes(m.Row3())[3], 1.0f);
        for (const Vector3& v : points)
        {
            const Vector4 product = m * v;
            // This equality has no tolerance, so both routes must round alike. Reordering the
            // arithmetic in Rotate or in the matrix product can break it even when the result is
            // just as accurate.
            EXPECT_TRUE(q.Rotate(v) == Vector3(static_cast<__m128>(product)));
        }
    }
}

TEST(QuaternionTest, LerpTakesTheShorterArc)
{
    const Quaternion q = rotations[1];
    const Quaternion negated(_mm_sub_ps(_mm_setzero_ps(), q));
    // q and -q are the same rotation, but a plain blend at 0.5 gives 0.5q - 0.5q = 0, which cannot
    // be normalized. Lerp has to flip one sign first, and the result keeps the sign of the left
    // operand.
    EXPECT_TRUE(Near(q.Lerp(negated, 0.5f), q, 4, 1e-6f));
    for (float t : {0.0f, 0.3f, 1.0f})
        EXPECT_TRUE(Near(q.Lerp(q, t), q, 4, 1e-6f)) << t;
    EXPECT_TRUE(Quaternion().Lerp(Quaternion(0, 0, 0, -1), 0.5f) == Quaternion());

    // Halfway between two yaws is the middle yaw.
    const Quaternion a = Quaternion::FromYawPitch(10.0f, 0.0f);
    const Quaternion b = Quaternion::FromYawPitch(50.0f, 0.0f);
    // At 0.5 a normalized linear blend and a spherical one meet by symmetry, so this holds for
    // either; other values of t would tell them apart.
    EXPECT_TRUE(Near(a.Lerp(b, 0.5f), Quaternion::FromYawPitch(30.0f, 0.0f), 4, 1e-6f));
}

TEST(QuaternionTest, FromRowsCopiesSignBits)
{
    // Round trip through the rows.
    for (const Quaternion& q : rotations)
    {
        const Transform3 rows = Transform(q, Vector3()).AsTransform3();
        // The negated quaternion has the same rows, so the constructor must also pick the sign
        // that q had.
        EXPECT_TRUE(Near(Quaternion(rows.Right(), rows.Forward(), rows.Up()), q, 4, 2e-6f));
    }

    // A half turn about z: the sign of z comes from f.x - r.y, here 0 - 0 or -0 - 0.
    const Quaternion positive(Vector3(-1, 0, 0), Vector3(0, -1, 0), Vector3(0, 0, 1));
    EXPECT_TRUE(positive == Quaternion(0, 0, 1, 0));
    // Only the sign of a zero differs from the rows above, yet the quaternion comes out negated.
    // It is the same half turn; a test such as f.x < r.y could not see the difference.
    const Quaternion negative(Vector3(-1, 0, 0), Vector3(-0.0f, -1, 0), Vector3(0, 0, 1));
    EXPECT_TRUE(negative == Quaternion(0, 0, -1, 0));
    // A magnitude of 0 takes the sign as well: -0.
    const Quaternion identity(Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, -0.0f, 1));
    // Here up.y - forward.z is -0 - 0 = -0, so x becomes -0, while the zeros behind y give +0. The
    // sign bit has to be read directly, because == takes -0 and 0 as equal, as the last check
    // shows.
    EXPECT_TRUE(std::signbit(RowLanes(identity)[0]));
    EXPECT_FALSE(std::signbit(RowLanes(identity)[1]));
    EXPECT_TRUE(identity == Quaternion());
}

TEST(TransformTest, ProductsApplyTheLeftOperandFirst)
{
    const Transform a = Transform::FromYawPitchRollOffset(30.0f, 20.0f, 10.0f, Vector3(1, -2, 3));
    const Transform b = Transform::FromYawPitchRollOffset(-120.0f, 45.0f, -60.0f, Vector3(-5, 0.5f, 2));
    // The same two transforms in other forms, so that a difference in results comes from the form
    // and not from the input.
    const Transform3 a3 = a.AsTransform3();
    const Transform3 b3 = b.AsTransform3();
    const Transform2 a2(Scalar(30.0f), Vector2(1, 2));
    const Transform2 b2(Scalar(-75.0f), Vector2(-3, 0.5f));
    const Matrix am = a.AsMatrix();
    const Matrix bm = b.AsMatrix();
    for (const Vector3& v : points)
    {
        // (a * b) * v equals b * (a * v): a acts first. The same order is asked of Transform3,
        // Matrix and Transform2 below.
        EXPECT_TRUE(Near3((a * b) * v, b * (a * v)));
        EXPECT_TRUE(Near3((a3 * b3) * v, b3 * (a3 * v)));
        EXPECT_TRUE(Near3(a3 * v, a * v));
        EXPECT_TRUE(Near(((am * bm) * v), bm * Vector4(am * v), 4, 1e-5f));
        EXPECT_TRUE(Near3((a3 * b3).Rotate(v), b3.Rotate(a3.Rotate(v))));
        // Dropping z turns (0, 0, -7) into the origin, and that case then shows how the offsets
        // combine.
        const Vector2 v2(v.AsFloat3()[0], v.AsFloat3()[1]);
        EXPECT_TRUE(Near((a2 * b2) * v2, b2 * (a2 * v2), 2, 1e-5f));
    }
    // Tolerance 0: with no rotation the sum (1, 1, 1) + (1, 2, 3) must be exact.
    EXPECT_TRUE(Near3(Transform(Quaternion(), Vector3(1, 2, 3)) * Vector3(1, 1, 1), Vector3(2, 3, 4), 0.0f));
    // Rotate leaves the offset out, so turning +y gives the forward row itself.
    EXPECT_TRUE(Near3(a.Rotate(Vector3(0, 1, 0)), a3.Forward()));

    const Matrix identity = Matrix::Identity();
    EXPECT_TRUE(am * identity == am);
    EXPECT_TRUE(identity * am == am);
    EXPECT_TRUE(Matrix::Identity() * Vector4(1, 2, 3, 4) == Vector4(1, 2, 3, 4));
}

TEST(TransformTest, InversesUndoTheTransform)
{
    const Transform a = Transform::FromYawPitchRollOffset(-120.0f, 45.0f, -60.0f, Vector3(-5, 0.5f, 2));
    // The product applies a and then its inverse, so both the rotation and the offset must cancel.
    const Transform identity = a * a.Inverse();
    EXPECT_TRUE(Near(identity.Rotation(), Quaternion(), 4, 1e-6f));
    EXPECT_TRUE(Near3(identity.Offset(), Vector3()));
    const Transform3 a3 = a.AsTransform3();
    const Transform2 a2(Scalar(-75.0f), Vector2(-3, 0.5f));
    // Neither a rotation nor a rigid transform: the last column is (0, 0, 1, 5). An inverse that
    // merely transposes the rows would fail here. The determinant is 2 * 49 - 19 = 79, so a true
    // inverse exists.
    const Matrix general(Vector4(2, 1, 0, 0), Vector4(1, 3, 1, 0), Vector4(0, 1, 4, 1), Vector4(1, 0, 2, 5));
    for (const Vector3& v : points)
    {
        EXPECT_TRUE(Near3(a.Inverse() * (a * v), v));
        EXPECT_TRUE(Near3(a3.Inverse() * (a3 * v), v));
        const Vector2 v2(v.AsFloat3()[0], v.AsFloat3()[1]);
        EXPECT_TRUE(Near(a2.Inverse() * (a2 * v2), v2, 2, 1e-5f));
        const Vector4 p(v);
        EXPECT_TRUE(Near(general.Inverse() * (general * p), p, 4, 1e-5f));
    }
    const Matrix product = general * general.Inverse();
    EXPECT_TRUE(Near(product.Row0(), Vector4(1, 0, 0, 0), 4, 1e-6f));
    EXPECT_TRUE(Near(product.Row3(), Vector4(0, 0, 0, 1), 4, 1e-6f));

    // A singular matrix gives its adjugate: for a diagonal (a, b, c, d) that is (bcd, acd, abd, abc).
    const Matrix singular(Vector4(2, 0, 0, 0), Vector4(0, 3, 0, 0), Vector4(0, 0, 0, 0), Vector4(0, 0, 0, 5));
    // With (2, 3, 0, 5) only abd = 2 * 3 * 5 = 30 has no zero factor. The zero determinant must
    // not be divided by, or infinities and NaNs would appear.
    const Matrix adjugate(Vector4(0, 0, 0, 0), Vector4(0, 0, 0, 0), Vector4(0, 0, 30, 0), Vector4(0, 0, 0, 0));
    EXPECT_TRUE(singular.Inverse() == adjugate);
    EXPECT_TRUE(Matrix().Inverse() == Matrix());
}

TEST(TransformTest, DefaultsAndIdentities)
{
    // Transform3 and Transform2 default to zero, not the identity.
    const Transform3 zero3;
    EXPECT_TRUE(zero3.Right() == Vector3() && zero3.Forward() == Vector3() && zero3.Up() == Vector3() &&
                zero3.Offset() == Vector3());
    // Zero rows and a zero offset send a point to the origin, so a default Transform3 has to be
    // assigned before it is of use.
    EXPECT_TRUE(zero3 * Vector3(1, 2, 3) == Vector3());
    const Transform2 zero2;
    EXPECT_TRUE(zero2.Right() == Vector2() && zero2.Forward() == Vector2() && zero2.Offset() == Vector2());
    EXPECT_TRUE(Transform3::Identity() * Vector3(1, 2, 3) == Vector3(1, 2, 3));
    EXPECT_TRUE(Transform2::Identity() * Vector2(1, 2) == Vector2(1, 2));
    EXPECT_TRUE(Matrix() == Matrix(Vector4(), Vector4(), Vector4(), Vector4()));
    // Transform differs from the two above: its default leaves points where they are.
    EXPECT_TRUE(Transform() == Transform::Identity());
    EXPECT_TRUE(Transform() * Vector3(1, 2, 3) == Vector3(1, 2, 3));

    // Vector3 rows are filled up with 0, 0, 0, 1 in the fourth lane, which makes the last row the
    // translation.
    const Matrix fromRows(Vector3(1, 2, 3), Vector3(4, 5, 6), Vector3(7, 8, 9), Vector3(10, 11, 12));
    EXPECT_TRUE(fromRows.Row0() == Vector4(1, 2, 3, 0));
    EXPECT_TRUE(fromRows.Row3() == Vector4(10, 11, 12, 1));
    EXPECT_TRUE(fromRows.Transpose().Row0() == Vector4(1, 4, 7, 10));
    EXPECT_TRUE(fromRows.Transpose().Row3() == Vector4(0, 0, 0, 1));
    // Only x, y and z of the row are cleared; its 1 has to stay for the matrix to remain a rigid
    // transform.
    EXPECT_TRUE(fromRows.ZeroTranslation().Row3() == Vector4(0, 0, 0, 1));
    EXPECT_TRUE(fromRows.ZeroTranslation().Row2() == Vector4(7, 8, 9, 0));
    EXPECT_TRUE(Transform3(Vector3(1, 2, 3), Vector3(4, 5, 6), Vector3(7, 8, 9), Vector3(10, 11, 12)).AsMatrix() == fromRows);

    const Transform2 yaw = Transform2::FromYawOffset(90.0f, Vector2(5, 6));
    EXPECT_TRUE(Near(yaw.Right(), Vector2(0, 1), 2, 1e-7f));
    EXPECT_TRUE(Near(yaw.Forward(), Vector2(-1, 0), 2, 1e-7f));
    // (1, 0) turns to (0, 1) and the offset (5, 6) is added after the turn, giving (5, 7).
    EXPECT_TRUE(Near(yaw * Vector2(1, 0), Vector2(5, 7), 2, 1e-6f));
}

TEST(TransformTest, FramesFromDirections)
{
    const Vector3 eye(1, 2, 3);
    // The target lies 10 units along +y; the distance must not scale the rows.
    const Transform3 level = Transform3::FromLookAt(eye, Vector3(1, 12, 3));
    EXPECT_TRUE(Near3(level.Right(), Vector3(1, 0, 0)));
    EXPECT_TRUE(Near3(level.Forward(), Vector3(0, 1, 0)));
    EXPECT_TRUE(Near3(level.Up(), Vector3(0, 0, 1)));
    EXPECT_TRUE(level.Offset() == eye);

    // Straight down takes +y as the reference up, straight up takes -y.
    const Transform3 down = Transform3::FromLookAt(eye, Vector3(1, 2, -5));
    EXPECT_TRUE(Near3(down.Forward(), Vector3(0, 0, -1)));
    EXPECT_TRUE(Near3(down.Right(), Vector3(1, 0, 0)));
    EXPECT_TRUE(Near3(down.Up(), Vector3(0, 1, 0)));
    const Transform3 up = Transform3::FromLookAt(eye, Vector3(1, 2, 9));
    // Along the vertical, forward and +z are parallel and their cross product is zero, hence
    // another reference. The two signs keep right the same: (0, 0, -1) x (0, 1, 0) and (0, 0, 1) x
    // (0, -1, 0) are both (1, 0, 0).
    EXPECT_TRUE(Near3(up.Right(), Vector3(1, 0, 0)));
    EXPECT_TRUE(Near3(up.Up(), Vector3(0, -1, 0)));

    // Normalized because it is compared with a rotated +y, whose length is 1.
    const Vector3 direction = Vector3(-1, 2, 0.5f).Normalize();
    const Transform t = Transform::FromDirection(direction, eye);
    EXPECT_TRUE(Near3(t.Rotate(Vector3(0, 1, 0)), direction));
    EXPECT_TRUE(Near3(t * Vector3(), eye));
    EXPECT_TRUE(Near3(Transform::FromLookAt(eye, eye + direction * Scalar(3.0f)).Rotate(Vector3(0, 1, 0)), direction));
    // Transform must choose the same up as Transform3 when looking straight down.
    EXPECT_TRUE(Near3(Transform::FromLookAt(eye, Vector3(1, 2, -5)).Rotate(Vector3(0, 0, 1)), Vector3(0, 1, 0)));

    // A transform built from a Transform3 keeps its rotation and offset.
    const Transform back(Transform3::FromYawPitchRollOffset(40.0f, -30.0f, 20.0f, Vector3(4, 5, 6)));
    for (const Vector3& v : points)
        EXPECT_TRUE(Near3(back * v, Transform3::FromYawPitchRollOffset(40.0f, -30.0f, 20.0f, Vector3(4, 5, 6)) * v));

    const Transform a = Transform::FromYawPitchOffset(0.0f, 0.0f, Vector3(0, 0, 0));
    const Transform b = Transform::FromYawPitchOffset(90.0f, 0.0f, Vector3(4, 0, 0));
    // Offset and rotation blend separately: the offset goes halfway from 0 to 4, the yaw halfway
    // from 0 to 90 degrees.
    const Transform half = a.Lerp(b, 0.5f);
    EXPECT_TRUE(Near3(half.Offset(), Vector3(2, 0, 0)));
    EXPECT_TRUE(Near(half.Rotation(), Quaternion::FromYawPitch(45.0f, 0.0f), 4, 1e-6f));
    EXPECT_TRUE(a != b);
}
