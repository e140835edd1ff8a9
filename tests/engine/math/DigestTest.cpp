// The 32-bit and the 64-bit builds must compute the same bits from the same inputs. This test runs a batch of math,
// volume and noise operations, folds the raw bits of every result into one FNV-1a digest and compares it with a
// constant that both builds reproduce. The processor's reciprocal approximations (RSqrt, Inverse, FastNormalize)
// are left out: their low bits differ between processor makers.
#include "BitDigest.h"
#include "math/Matrix.h"
#include "math/Quaternion.h"
#include "math/Transform.h"
#include "math/Transform2.h"
#include "math/Transform3.h"
#include "math/Trigonometry.h"
#include "utility/PerlinNoise.h"
#include "volume/Box.h"
#include "volume/Frustum.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <cstdio>

using namespace Math;

namespace
{
    // Adds overloads for registers and matrices. The using declaration is needed because an Add
    // declared here would otherwise hide those of the base class.
    class Digest : public BitDigest
    {
    public:
        using BitDigest::Add;
        // Folds just the first lanes of the register, so whatever a Vector2 or Vector3 carries in
        // its unused lanes cannot change the digest.
        void Add(const __m128& value, int lanes) { AddArray(reinterpret_cast<const float*>(&value), lanes); }
        void Add(const Matrix& m)
        {
            Add(m.Row0(), 4);
            Add(m.Row1(), 4);
            Add(m.Row2(), 4);
            Add(m.Row3(), 4);
        }
        // The parameter fixes the value at 32 bits before an overload of Add is chosen, whatever
        // integer type the caller passes.
        void AddWord(uint32_t word) { Add(word); }
    };

    // A deterministic stream of floats in [-1, 1).
    class Inputs
    {
    public:
        // Steps a linear congruential generator modulo 2^32 and uses its upper 24 bits. Less 2^23
        // they span -8388608 to 8388607, which a float holds exactly, and dividing by 2^23 is
        // exact too, so no rounding can differ between builds. From the seed the first state is
        // 87628868, the upper bits are 342300 and the result is about -0.9592.
        float Next()
        {
            _state = _state * 1664525u + 1013904223u;
            return static_cast<float>(static_cast<int32_t>(_state >> 8) - 0x800000) / 8388608.0f;
        }

        // Each coordinate drawn in its own statement: the order in which function arguments are evaluated is
        // unspecified and may differ between the builds.
        Vector3 NextVector(float scale)
        {
            const float x = Next() * scale;
            const float y = Next() * scale;
            const float z = Next() * scale;
            return Vector3(x, y, z);
        }
        Vector2 NextVector2()
        {
            const float x = Next();
            const float y = Next();
            return Vector2(x, y);
        }

    private:
        // A fixed seed; another one changes all drawn inputs and with them the expected digest.
        uint32_t _state = 12345u;
    };
}

// The digest depends on the order of the folds, and all draws come from one stream. Adding,
// removing or moving a fold or a draw therefore changes the final constant, even when the math is
// unchanged.
TEST(MathDigestTest, BothArchitecturesComputeTheSameBits)
{
    Digest digest;
    Inputs in;

    // Covers -720 to 720 degrees in steps of 0.3. The integer counter keeps rounding errors from
    // piling up from one angle to the next.
    for (int i = -7200; i <= 7200; i += 3)
    {
        Scalar sine, cosine;
        Scalar(static_cast<float>(i) * 0.1f).SinCos(sine, cosine);
        digest.Add(sine.AsFloat());
        digest.Add(cosine.AsFloat());
    }

    // Each round draws 19 floats, five vectors of three and two of two, so the number of rounds
    // also decides which values the box loop further down receives.
    for (int i = 0; i < 200; ++i)
    {
        const Vector3 a = in.NextVector(10.0f);
        const Vector3 b = in.NextVector(10.0f);
        const Vector3 angles = in.NextVector(180.0f);
        const Vector3 moreAngles = in.NextVector(180.0f);
        const Vector3 fractions = in.NextVector(1.0f);
        const Vector2 offset = in.NextVector2();
        const Vector2 point = in.NextVector2();
        const float* angle = angles.AsFloat3();
        const float* other = moreAngles.AsFloat3();
        const float* f = fractions.AsFloat3();

        Scalar length;
        digest.Add(a.Normalize(length), 3);
        digest.Add(length.AsFloat());
        digest.Add(a.Cross(b), 3);
        digest.Add(a.Dot(b).AsFloat());
        // The fraction lies in [-1, 1), so about half the rounds extrapolate beyond a instead of
        // moving towards b.
        digest.Add(a.Lerp(b, f[0]), 3);
        digest.Add(a / b, 3);
        digest.Add(a.Heading());
        digest.Add(Scalar(a.AsFloat3()[0]).Round().AsFloat());
        // The factors set the ranges: angles start within 180 degrees either way, so yaw reaches
        // 360 and pitch stays within 90.
        digest.Add(Vector3::FromYawPitch(angle[0] * 2.0f, angle[1] * 0.5f), 3);
        digest.Add(Vector2::FromYaw(angle[2] * 4.0f), 2);
        digest.Add(Trigonometry::Cos(f[1] * 4.0));
        digest.Add(Trigonometry::Atan2(f[1], f[2]));

        const Quaternion p = Quaternion::FromYawPitchRoll(angle[0], angle[1] * 0.5f, angle[2]);
        const Quaternion q = Quaternion::FromYawPitch(other[0], other[1] * 0.5f);
        digest.Add(p * q, 4);
        digest.Add(p.Rotate(a), 3);
        digest.Add(p.Lerp(q, f[2]), 4);

        const Transform t(p, b);
        const Transform u = Transform::FromLookAt(a, b);
        digest.Add((t * u).Rotation(), 4);
        digest.Add((t * u).Offset(), 3);
        digest.Add(t.Inverse() * a, 3);
        // Goes from the quaternion form to Transform3 and back, which covers both conversions with
        // one fold.
        digest.Add(Transform(t.AsTransform3()).Rotation(), 4);
        digest.Add(t.AsMatrix().Inverse());
        digest.Add(t.AsMatrix() * u.AsMatrix());

        const Transform3 t3 = Transform3::FromYawPitchRollOffset(other[0], other[1] * 0.5f, other[2], a);
        digest.Add((t3 * t3.Inverse()) * b, 3);
        digest.Add(Transform3::FromLookAt(a, b).Up(), 3);
        const Transform2 t2(other[2] * 2.0f, offset);
        digest.Add(t2.Inverse() * point, 2);

        // Min and Max sort the two random points per axis, so the lower corner never exceeds the
        // upper one.
        const Volume::Box box(a.Min(b), a.Max(b));
        const Volume::Box moved = Volume::TransformBox(box, t);
        digest.Add(moved.MinCorner(), 3);
        digest.Add(moved.MaxCorner(), 3);
    }

    const Volume::Frustum perspective(0.5f, 200.0f, 75.0f, 55.0f);
    const Volume::Frustum ortho(true, 0.0f, 1.0f, 0.0f, 1280.0f, 0.0f, 720.0f);
    const Transform camera = Transform::FromYawPitchOffset(33.0f, -25.0f, Vector3(10, -20, 15));
    const Volume::Frustum world = perspective * camera;
    digest.Add(perspective.Projection());
    digest.Add(ortho.Projection());
    Vector3 corners[8];
    world.GetCorners(corners);
    for (const Vector3& corner : corners)
        digest.Add(corner, 3);
    // All four lanes of a plane are folded here, unlike the three of an ordinary Vector3.
    for (int i = 0; i < 6; ++i)
        digest.Add(world.GetPlane(i).Normal(), 4);
    digest.Add(perspective.GetScreenDirection(0.3f, 0.8f), 3);
    for (int i = 0; i < 100; ++i)
    {
        const Vector3 center = in.NextVector(100.0f);
        const Vector3 half = in.NextVector(10.0f);
        // The drawn half sizes may be negative; Abs keeps the lower corner below the upper one.
        digest.AddWord(world.Contains(Volume::Box(center - half.Abs(), center + half.Abs()), 63));
    }

    const Utility::PerlinNoise noise(0.55f, 5.0f, 2024, 7);
    // 400 samples, x from -3.7 to 3.33 and y from -6.1 to 5.49, so both signs of each coordinate
    // are covered.
    for (int y = -10; y < 10; ++y)
        for (int x = -10; x < 10; ++x)
            digest.Add(noise.Generate(static_cast<float>(x) * 0.37f, static_cast<float>(y) * 0.61f));

    // Printed before the comparison, so the output of the two builds can be set side by side even
    // when the test passes.
    std::printf("math digest 0x%08X\n", digest.Value());
    // One differing bit in a result is enough to miss this value, and the digest does not tell
    // which operation caused it.
    EXPECT_EQ(digest.Value(), 0xC7F4CA2Bu);
}
