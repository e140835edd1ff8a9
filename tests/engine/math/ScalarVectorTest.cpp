/*
 * Pins down the numeric behaviour of Scalar and the SSE vectors: sine and cosine, rounding,
 * ordering, the contents of unused lanes, normalisation and headings. Values that must be exact
 * are compared with == or by their bits, approximations against a tolerance. The sine table is run
 * under two settings of the processor's float control register, each restored when its test ends.
 * Where the vector classes show two or three components, the tests convert to the raw register to
 * see all four lanes.
 */
#include "math/Scalar.h"
#include "math/Vector2.h"
#include "math/Vector3.h"
#include "math/Vector4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <xmmintrin.h>

using Math::Scalar;
using Math::Vector2;
using Math::Vector3;
using Math::Vector4;

namespace
{
    // The raw bits tell +0 from -0, which == treats as equal. Copying with memcpy avoids reading a
    // float through a pointer of another type.
    uint32_t Bits(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        return bits;
    }

    // The pointer refers to the argument itself. With a temporary it is good until the end of the
    // full expression, so it must not be stored.
    const float* VectorLanes(const __m128& value) { return reinterpret_cast<const float*>(&value); }

    // Sets MXCSR for the life of the object and puts the previous value back.
    class ControlMode
    {
    public:
        // The old value is read in the initializer, before the body sets the new one.
        explicit ControlMode(unsigned int mode) : _saved(_mm_getcsr()) { _mm_setcsr(mode); }
        ~ControlMode() { _mm_setcsr(_saved); }

    private:
        unsigned int _saved;
    };

    constexpr unsigned int DefaultMode = 0x1F80;                  // all exceptions masked, round to nearest
    // 0x8000 flushes denormal results to zero and 0x0040 reads denormal inputs as zero.
    constexpr unsigned int FlushAndDenormalsAreZero = 0x1F80 | 0x8040;

    struct SinCosCase
    {
        float degrees;
        float sine;
        float cosine;
        float sineTolerance;  // 0: the result must be exactly the value
        float cosineTolerance;
    };

    // Results of 1 or -1 must be exact. Zeros away from 0 degrees get a tolerance, because the
    // angle in radians is rounded and the sine or cosine near its zero crossing shows that error
    // directly.
    const SinCosCase sinCosCases[] = {
        {0.0f, 0.0f, 1.0f, 0.0f, 0.0f},
        {30.0f, 0.5f, 0.8660254f, 1e-7f, 1e-7f},
        {45.0f, 0.7071068f, 0.7071068f, 1e-7f, 1e-7f},
        {90.0f, 1.0f, 0.0f, 0.0f, 1e-7f},
        {-90.0f, -1.0f, 0.0f, 0.0f, 1e-7f},
        {180.0f, 0.0f, -1.0f, 2e-7f, 0.0f},
        {-180.0f, 0.0f, -1.0f, 2e-7f, 0.0f},
        {270.0f, -1.0f, 0.0f, 0.0f, 3e-7f},
        {360.0f, 0.0f, 1.0f, 2e-7f, 0.0f},
        {-720.0f, 0.0f, 1.0f, 4e-7f, 0.0f},
        {135.0f, 0.7071068f, -0.7071068f, 1e-7f, 1e-7f},
        {-300.0f, 0.8660254f, 0.5f, 4e-7f, 4e-7f},
    };

    // Shared by the two tests below, which differ just in the control mode they set first.
    void ExpectSinCosTable()
    {
        for (const SinCosCase& c : sinCosCases)
        {
            SCOPED_TRACE(c.degrees);
            Scalar sine, cosine;
            Scalar(c.degrees).SinCos(sine, cosine);
            // A tolerance of 0 selects the exact comparison.
            if (c.sineTolerance == 0.0f)
                EXPECT_EQ(sine.AsFloat(), c.sine);
            else
                EXPECT_NEAR(sine.AsFloat(), c.sine, c.sineTolerance);
            if (c.cosineTolerance == 0.0f)
                EXPECT_EQ(cosine.AsFloat(), c.cosine);
            else
                EXPECT_NEAR(cosine.AsFloat(), c.cosine, c.cosineTolerance);
            // Sin and Cos alone must give the same bits as SinCos, so callers may swap one form
            // for the other.
            EXPECT_EQ(Bits(Scalar(c.degrees).Sin().AsFloat()), Bits(sine.AsFloat()));
            EXPECT_EQ(Bits(Scalar(c.degrees).Cos().AsFloat()), Bits(cosine.AsFloat()));
        }
    }
}

TEST(ScalarTest, SinCosTable)
{
    // Sets the mode explicitly, so the result does not depend on what ran earlier on this thread.
    ControlMode mode(DefaultMode);
    ExpectSinCosTable();
}

TEST(ScalarTest, SinCosWithFlushToZeroAndDenormalsAreZero)
{
    ControlMode mode(FlushAndDenormalsAreZero);
    ExpectSinCosTable();
    // The caller's mode is back after the routine.
    EXPECT_EQ(_mm_getcsr() & 0xFFC0u, FlushAndDenormalsAreZero & 0xFFC0u);
}

TEST(ScalarTest, SinCosLanesAreIndependentAndAccurate)
{
    // Four different quadrants in one call, and the whole range of +-720 degrees against the double-precision
    // functions. The error grows with the angle: the conversion to radians rounds to the float nearest r.
    const Vector4 angles(-135.0f, 60.0f, 225.0f, 540.0f);
    Vector4 sine, cosine;
    angles.SinCos(sine, cosine);
    for (int i = 0; i < 4; ++i)
    {
        // Compares each lane with a call on that angle alone, so a lane that picked up its
        // neighbour's quadrant would show.
        const Scalar single(angles.AsFloat4()[i]);
        EXPECT_EQ(Bits(sine.AsFloat4()[i]), Bits(single.Sin().AsFloat()));
        EXPECT_EQ(Bits(cosine.AsFloat4()[i]), Bits(single.Cos().AsFloat()));
    }

    double largest = 0.0;
    // Steps of 0.07 degrees from -720 to 719.97, which seldom land on the round angles of the
    // table.
    for (int i = -72000; i <= 72000; i += 7)
    {
        const float degrees = static_cast<float>(i) * 0.01f;
        Scalar s, c;
        Scalar(degrees).SinCos(s, c);
        // The reference starts from the float already rounded, so the rounding of i * 0.01f is not
        // counted as an error of SinCos.
        const double radians = static_cast<double>(degrees) * 3.14159265358979323846 / 180.0;
        largest = std::fmax(largest, std::fabs(s.AsFloat() - std::sin(radians)));
        largest = std::fmax(largest, std::fabs(c.AsFloat() - std::cos(radians)));
    }
    EXPECT_LT(largest, 1.5e-6);
}

TEST(ScalarTest, ArithmeticAndRounding)
{
    // Round does not return a whole number. It moves the value half a unit away from zero and
    // leaves the cut to the caller: 2.4 becomes 2.9, which truncates to 2, and 2.5 becomes 3.0.
    // Negative zero counts as not negative and gives 0.5.
    struct RoundCase
    {
        float value;
        float rounded;
    };
    const RoundCase roundCases[] = {{-2.5f, -3.0f}, {2.4f, 2.9f}, {2.5f, 3.0f}, {0.0f, 0.5f}, {-0.0f, 0.5f}, {-0.25f, -0.75f}};
    for (const RoundCase& c : roundCases)
        EXPECT_EQ(Scalar(c.value).Round().AsFloat(), c.rounded) << c.value;
    // Truncating the result rounds half away from zero.
    EXPECT_EQ(static_cast<int>(Scalar(-2.5f).Round().AsFloat()), -3);
    // Just below the half: 2.49 becomes 2.99 and is cut to 2.
    EXPECT_EQ(static_cast<int>(Scalar(2.49f).Round().AsFloat()), 2);

    // Unary minus is 0 minus the value: +0 stays +0.
    EXPECT_EQ(Bits((-Scalar(0.0f)).AsFloat()), 0u);
    EXPECT_EQ((-Scalar(3.0f)).AsFloat(), -3.0f);

    // Runs through 8, 4, 3 and 1.5, all exact in a float, so the result can be compared with ==.
    Scalar s(6.0f);
    s += Scalar(2.0f);
    s *= Scalar(0.5f);
    s -= Scalar(1.0f);
    s /= Scalar(2.0f);
    EXPECT_EQ(s.AsFloat(), 1.5f);
    EXPECT_EQ(Scalar(5.0f).Clamp(Scalar(0.0f), Scalar(2.0f)).AsFloat(), 2.0f);
    EXPECT_EQ(Scalar(-5.0f).Clamp(Scalar(0.0f), Scalar(2.0f)).AsFloat(), 0.0f);
    EXPECT_EQ(Scalar(-5.0f).Abs().AsFloat(), 5.0f);
    // 2 + (6 - 2) * 0.25 = 3.
    EXPECT_EQ(Scalar(2.0f).Lerp(Scalar(6.0f), Scalar(0.25f)).AsFloat(), 3.0f);
    EXPECT_EQ(Scalar(9.0f).Sqrt().AsFloat(), 3.0f);
    EXPECT_TRUE(Scalar(1.0f) < Scalar(2.0f) && Scalar(2.0f) >= Scalar(2.0f) && Scalar(2.0f) != Scalar(3.0f));

    // The approximations keep about 12 bits.
    for (float v : {0.001f, 0.5f, 2.0f, 3.0f, 1000.0f})
    {
        // The product with the true root would be 1, so the bound of 1/2048 is a relative error
        // and fits 0.001 as well as 1000.
        EXPECT_NEAR(Scalar(v).RSqrt().AsFloat() * std::sqrt(v), 1.0f, 1.0f / 2048.0f) << v;
        EXPECT_NEAR(Scalar(v).Inverse().AsFloat() * v, 1.0f, 1.0f / 2048.0f) << v;
    }
    // All four lanes hold the value.
    const __m128 lanes = Scalar(7.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(VectorLanes(lanes)[i], 7.0f);
}

// The highest lane that differs decides, so the order is z, y, x and not the usual x first. It
// behaves like comparing the lane masks as numbers: for (1, 5) and (2, 3), x is less, which gives
// 1, y is greater, which gives 2, and the larger mask wins.
TEST(VectorTest, LaneMaskOrder)
{
    struct OrderCase
    {
        Vector3 a;
        Vector3 b;
        bool less;
        bool greater;
    };
    const OrderCase cases[] = {
        {Vector3(1, 5, 0), Vector3(2, 3, 0), false, true},  // y decides before x
        {Vector3(1, 3, 0), Vector3(2, 3, 0), true, false},  // equal y: x decides
        {Vector3(9, 9, 0), Vector3(0, 0, 1), true, false},  // z decides first
        {Vector3(1, 2, 3), Vector3(1, 2, 3), false, false}, // equal vectors are neither
    };
    for (const OrderCase& c : cases)
    {
        EXPECT_EQ(c.a < c.b, c.less);
        EXPECT_EQ(c.a > c.b, c.greater);
        // The or-equal forms give the same answers: a vector is not <= itself.
        EXPECT_EQ(c.a <= c.b, c.less);
        // Code that needs a true "less or equal" has to test equality as well.
        EXPECT_EQ(c.a >= c.b, c.greater);
    }

    // Lane 3 is not part of a Vector3; lanes 2 and 3 are not part of a Vector2.
    EXPECT_FALSE(Vector3(_mm_setr_ps(1, 2, 3, 100)) < Vector3(_mm_setr_ps(1, 2, 3, 0)));
    // Equality ignores lane 3 too: 100 against 0 makes no difference.
    EXPECT_TRUE(Vector3(_mm_setr_ps(1, 2, 3, 100)) == Vector3(_mm_setr_ps(1, 2, 3, 0)));
    EXPECT_TRUE(Vector2(1, 5) > Vector2(2, 3));
    EXPECT_FALSE(Vector2(1, 5) < Vector2(2, 3));
    // If lanes 2 and 3 counted, 0 against -50 would turn the answer round.
    EXPECT_TRUE(Vector2(_mm_setr_ps(1, 2, 0, 0)) < Vector2(_mm_setr_ps(1, 3, -50, -50)));
    EXPECT_TRUE(Vector2(1, 2) == Vector2(_mm_setr_ps(1, 2, 8, 9)));

    // Vector4: w decides first.
    EXPECT_TRUE(Vector4(5, 5, 5, 0) < Vector4(0, 0, 0, 1));
    // With w equal, z decides, although x and y point the other way.
    EXPECT_TRUE(Vector4(0, 0, 1, 2) > Vector4(1, 1, 0, 2));
    EXPECT_FALSE(Vector4(1, 2, 3, 4) < Vector4(1, 2, 3, 4));
    EXPECT_TRUE(Vector4(1, 2, 3, 4) != Vector4(1, 2, 3, 5));
}

TEST(VectorTest, ConstructionAndUnusedLanes)
{
    // A Scalar holds its value in all four lanes, so the constructors from several scalars have to
    // clear the lanes they do not use. The raw registers show whether they did.
    const __m128 v2 = Vector2(Scalar(1.0f), Scalar(2.0f));
    const __m128 v3 = Vector3(Scalar(1.0f), Scalar(2.0f), Scalar(3.0f));
    const __m128 v3f = Vector3(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(VectorLanes(v2)[2], 0.0f);
    EXPECT_EQ(VectorLanes(v2)[3], 0.0f);
    EXPECT_EQ(VectorLanes(v3)[2], 3.0f);
    EXPECT_EQ(VectorLanes(v3)[3], 0.0f);
    EXPECT_EQ(VectorLanes(v3f)[3], 0.0f);
    // One scalar fills all four lanes.
    const __m128 broadcast = Vector3(Scalar(4.0f));
    // The form with one scalar differs from those above: lane 3 keeps the value instead of 0.
    EXPECT_EQ(VectorLanes(broadcast)[3], 4.0f);

    // Widening sets w to 1, although lane 3 of the Vector3 itself holds 0.
    EXPECT_TRUE(Vector4(Vector3(1, 2, 3)) == Vector4(1, 2, 3, 1));
    EXPECT_TRUE(Vector4(Vector3(1, 2, 3), Scalar(7.0f)) == Vector4(1, 2, 3, 7));
    EXPECT_TRUE(Vector4(Scalar(1.0f), Scalar(2.0f), Scalar(3.0f), Scalar(4.0f)) == Vector4(1, 2, 3, 4));
    const Vector3 v(1, 2, 3);
    EXPECT_EQ(v.X().AsFloat(), 1.0f);
    EXPECT_EQ(v.Y().AsFloat(), 2.0f);
    EXPECT_EQ(v.Z().AsFloat(), 3.0f);
    // The component comes back as a Scalar, so it is spread over all four lanes.
    EXPECT_EQ(VectorLanes(v.Z())[3], 3.0f);
    EXPECT_EQ(Vector4(1, 2, 3, 4).W().AsFloat(), 4.0f);
}

TEST(VectorTest, DivisionLeavesUnusedLanesFinite)
{
    // Lane 3 is 0 in both operands; a plain four-lane division would leave NaN there.
    const Vector3 a(_mm_setr_ps(2, 8, 24, 0));
    const Vector3 q = a / Vector3(_mm_setr_ps(2, 4, 8, 0));
    EXPECT_TRUE(q == Vector3(1, 2, 3));
    EXPECT_TRUE(std::isfinite(VectorLanes(q)[3]));

    Vector3 b(_mm_setr_ps(2, 8, 24, 5));
    b /= Vector3(_mm_setr_ps(2, 4, 8, 0));
    // The compound form keeps lane 3 of the left side, here 5, in spite of the 0 in the divisor.
    EXPECT_EQ(VectorLanes(b)[3], 5.0f);

    Vector2 c(_mm_setr_ps(3, 6, 1, 1));
    // The divisor has 0 in lanes 2 and 3, so dividing the ones there directly would give infinity.
    c /= Vector2(3, 2);
    EXPECT_TRUE(c == Vector2(1, 3));
    EXPECT_TRUE(std::isfinite(VectorLanes(c)[2]) && std::isfinite(VectorLanes(c)[3]));
    const Vector2 d = Vector2(4, 6) / Scalar(2.0f);
    EXPECT_TRUE(d == Vector2(2, 3));
}

TEST(VectorTest, LengthsAndNormalisation)
{
    Scalar length;
    // Returns the unit vector and hands the length out through the argument: sqrt(9 + 16) = 5,
    // then 3/5 and 4/5.
    const Vector3 n = Vector3(3, 0, 4).Normalize(length);
    EXPECT_EQ(length.AsFloat(), 5.0f);
    EXPECT_TRUE(n == Vector3(0.6f, 0.0f, 0.8f));
    EXPECT_EQ(Vector3(1, 2, 2).Length().AsFloat(), 3.0f);
    // 4 - 10 + 18 = 12.
    EXPECT_EQ(Vector3(1, 2, 3).Dot(Vector3(4, -5, 6)).AsFloat(), 12.0f);
    // The dot product ignores lane 3.
    EXPECT_EQ(Vector3(_mm_setr_ps(1, 1, 1, 50)).Dot(Vector3(_mm_setr_ps(1, 1, 1, 50))).AsFloat(), 3.0f);
    // Counting the two lanes of 50 would give about 70.9 instead of 5.
    EXPECT_EQ(Vector2(_mm_setr_ps(3, 4, 50, 50)).Length().AsFloat(), 5.0f);

    // The zero vector stays zero; the fast form has no guard and gives NaN.
    EXPECT_TRUE(Vector3().Normalize() == Vector3());
    EXPECT_TRUE(Vector2().Normalize(length) == Vector2());
    // The length is written for the zero vector too; the variable still held 5 from the first
    // call.
    EXPECT_EQ(length.AsFloat(), 0.0f);
    // The reciprocal root of 0 is infinite, and 0 times infinity is NaN. Callers of the fast form
    // must rule out a zero vector themselves.
    EXPECT_TRUE(std::isnan(Vector3().FastNormalize().AsFloat3()[0]));
    EXPECT_TRUE(std::isnan(Vector2().FastNormalize().AsFloat2()[0]));

    const Vector3 fast = Vector3(3, 0, 4).FastNormalize();
    // The tolerance is scaled by the component, which makes it the same relative bound as for
    // RSqrt.
    EXPECT_NEAR(fast.AsFloat3()[0], 0.6f, 0.6f / 2048.0f);
    EXPECT_NEAR(fast.AsFloat3()[2], 0.8f, 0.8f / 2048.0f);

    EXPECT_TRUE(Vector3(1, 0, 0).Cross(Vector3(0, 1, 0)) == Vector3(0, 0, 1));
    EXPECT_TRUE(Vector3(0, 1, 0).Cross(Vector3(0, 0, 1)) == Vector3(1, 0, 0));
    // By component: 3*7 - 4*6 = -3, 4*5 - 2*7 = 6, 2*6 - 3*5 = -3.
    EXPECT_TRUE(Vector3(2, 3, 4).Cross(Vector3(5, 6, 7)) == Vector3(-3, 6, -3));
    EXPECT_EQ(Vector2(1, 0).Cross(Vector2(0, 1)).AsFloat(), 1.0f);
    // In two dimensions the cross product is one number, 2*7 - 3*5 = -1, and its sign tells the
    // side on which the second vector lies.
    EXPECT_EQ(Vector2(2, 3).Cross(Vector2(5, 7)).AsFloat(), -1.0f);
}

TEST(VectorTest, ComponentWiseOperations)
{
    // One component below 0 and one above 3, so both ends of the clamps are reached.
    const Vector3 v(-1, 5, 2);
    EXPECT_TRUE(v.Abs() == Vector3(1, 5, 2));
    EXPECT_TRUE(v.Min(Vector3(0, 0, 3)) == Vector3(-1, 0, 2));
    EXPECT_TRUE(v.Max(Vector3(0, 0, 3)) == Vector3(0, 5, 3));
    EXPECT_TRUE(v.Clamp(Scalar(0.0f), Scalar(3.0f)) == Vector3(0, 3, 2));
    EXPECT_TRUE(v.Clamp(Vector3(0, 0, 0), Vector3(1, 1, 1)) == Vector3(0, 1, 1));
    EXPECT_TRUE(v.Lerp(Vector3(1, 7, 2), Scalar(0.5f)) == Vector3(0, 6, 2));
    // This overload blends its two vector arguments; v itself has no part in the result.
    EXPECT_TRUE(v.Lerp(Vector3(0, 0, 0), Vector3(4, 8, 12), Scalar(0.25f)) == Vector3(1, 2, 3));
    EXPECT_TRUE(-v == Vector3(1, -5, -2));
    EXPECT_TRUE(v * Scalar(2.0f) == Vector3(-2, 10, 4));
    EXPECT_TRUE(Scalar(2.0f) * v == Vector3(-2, 10, 4));
    EXPECT_TRUE(v + Vector3(1, 1, 1) == Vector3(0, 6, 3));
    Vector3 w = v;
    w += Vector3(1, 1, 1);
    w -= Vector3(0, 2, 0);
    w *= Vector3(2, 2, 2);
    // (-1, 5, 2) becomes (0, 6, 3), then (0, 4, 3), then (0, 8, 6).
    EXPECT_TRUE(w == Vector3(0, 8, 6));
    EXPECT_TRUE(Vector2(1, 2).Lerp(Vector2(3, 6), Scalar(0.5f)) == Vector2(2, 4));
    EXPECT_TRUE(Vector4(1, 2, 3, 4) * Scalar(2.0f) == Vector4(2, 4, 6, 8));
    EXPECT_TRUE(-Vector4(1, 2, 3, 4) == Vector4(-1, -2, -3, -4));
}

TEST(VectorTest, HeadingsAndDirections)
{
    // Yaw 0 looks along +y and a positive yaw turns towards -x; pitch 90 looks along +z. The
    // components are -sin(yaw) cos(pitch), cos(yaw) cos(pitch) and sin(pitch).
    const Vector3 west = Vector3::FromYawPitch(Scalar(90.0f), Scalar(0.0f));
    EXPECT_NEAR(west.AsFloat3()[0], -1.0f, 1e-7f);
    EXPECT_NEAR(west.AsFloat3()[1], 0.0f, 1e-7f);
    EXPECT_EQ(west.AsFloat3()[2], 0.0f);
    const Vector3 up = Vector3::FromYawPitch(Scalar(0.0f), Scalar(90.0f));
    EXPECT_NEAR(up.AsFloat3()[1], 0.0f, 1e-7f);
    EXPECT_EQ(up.AsFloat3()[2], 1.0f);
    EXPECT_EQ(VectorLanes(up)[3], 0.0f);

    EXPECT_NEAR(Vector3(-1, 0, 0).Heading(), 90.0f, 1e-5f);
    EXPECT_EQ(Vector3(0, 1, 0).Heading(), 0.0f);
    EXPECT_NEAR(Vector3(1, 0, 0).Heading(), -90.0f, 1e-5f);
    EXPECT_NEAR(Vector3(0, -1, 0).Heading(), -180.0f, 1e-5f);  // atan2(-0, -1)
    // A slightly negative x lands on the other side of the jump, near +180 instead of -180. The
    // true angle is about 179.94, hence the wide tolerance.
    EXPECT_NEAR(Vector3(-0.001f, -1, 0).Heading(), 180.0f, 0.1f);
    EXPECT_NEAR(Vector3(-1, 1, 0).Heading(), 45.0f, 1e-5f);
    // The heading of a direction made from a yaw is that yaw.
    for (float yaw : {-170.0f, -45.0f, 10.0f, 123.0f})
        EXPECT_NEAR(Vector3::FromYawPitch(Scalar(yaw), Scalar(20.0f)).Heading(), yaw, 1e-4f) << yaw;

    const Vector2 yaw90 = Vector2::FromYaw(Scalar(90.0f));
    // Exact, since the sine of 90 degrees is exact; the cosine below is merely close to 0.
    EXPECT_EQ(yaw90.AsFloat2()[0], -1.0f);
    EXPECT_NEAR(yaw90.AsFloat2()[1], 0.0f, 1e-7f);
    EXPECT_TRUE(Vector2::FromYaw(Scalar(0.0f)) == Vector2(0, 1));

    Vector3 sine, cosine;
    // Three different angles in one call; the lanes checked are those the table also demands
    // exactly.
    Vector3(90, 0, 180).SinCos(sine, cosine);
    EXPECT_EQ(sine.AsFloat3()[0], 1.0f);
    EXPECT_EQ(cosine.AsFloat3()[1], 1.0f);
    EXPECT_EQ(cosine.AsFloat3()[2], -1.0f);
}
