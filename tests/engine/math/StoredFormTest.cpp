/*
 * Checks the stored form of the math types: a value must write as a block holding the plain run of
 * its floats, and must come back from those same bytes. One templated helper takes a value with
 * its expected floats and drives writing, reading and writing again. The later tests leave the
 * helper aside to pin down the byte order, a lane that is not stored, and what a run that is too
 * short leaves in the value being read.
 */
#include "engine/io/StoredFormBytes.h"

#include "io/Serializer.h"
#include "math/Matrix.h"
#include "math/Quaternion.h"
#include "math/Scalar.h"
#include "math/Transform.h"
#include "math/Vector2.h"
#include "math/Vector3.h"
#include "math/Vector4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace StoredForm;
using IO::Serializer;

namespace
{
    // Writes the value through the serializer's field entry and through its own member, compares both with the
    // expected floats, reads them back into a default value and writes that again: the same bytes, so every
    // stored lane (signs of zero and NaN bits included) came back.
    template <typename T>
    void ExpectStoredFloats(T value, std::initializer_list<float> floats)
    {
        const Bytes expected = Block(Floats(floats));
        EXPECT_EQ(expected, Write([&](Serializer& s) { s.Serialize(value, L"value"); }));
        EXPECT_EQ(expected, Write([&](Serializer& s) { value.Serialize(s); }));
        T read;
        // A failed ASSERT returns from this helper only; the calling test goes on with its next
        // value.
        ASSERT_TRUE(Read(expected, [&](Serializer& s) { read.Serialize(s); }));
        EXPECT_EQ(expected, Write([&](Serializer& s) { read.Serialize(s); }));
    }
}

TEST(MathStoredFormTest, ValuesAreRunsOfTheirFloats)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    {
        SCOPED_TRACE("Scalar: all four lanes");
        ExpectStoredFloats(Math::Scalar(_mm_setr_ps(2.5f, -1.0f, 0.0f, 8.0f)), {2.5f, -1.0f, 0.0f, 8.0f});
        // One float fills all four lanes, so the sign of -0 has to show up four times.
        ExpectStoredFloats(Math::Scalar(-0.0f), {-0.0f, -0.0f, -0.0f, -0.0f});
    }
    {
        SCOPED_TRACE("Vector2: x and y");
        // 77 and 88 lie behind y and would appear in the bytes if more than two floats were
        // written.
        ExpectStoredFloats(Math::Vector2(_mm_setr_ps(1.0f, -2.0f, 77.0f, 88.0f)), {1.0f, -2.0f});
    }
    {
        SCOPED_TRACE("Vector3: x, y and z");
        ExpectStoredFloats(Math::Vector3(_mm_setr_ps(1.0f, 2.0f, nan, 99.0f)), {1.0f, 2.0f, nan});
    }
    {
        SCOPED_TRACE("Vector4");
        ExpectStoredFloats(Math::Vector4(1.0f, -0.0f, 3.0f, 4.0f), {1.0f, -0.0f, 3.0f, 4.0f});
    }
    {
        SCOPED_TRACE("Quaternion: x, y, z, w");
        ExpectStoredFloats(Math::Quaternion(0.5f, -0.5f, 0.25f, 0.625f), {0.5f, -0.5f, 0.25f, 0.625f});
    }
    {
        SCOPED_TRACE("Matrix: row by row");
        // Sixteen different numbers expose a transposed order, which would begin 1, 5, 9, 13.
        Math::Matrix m(Math::Vector4(1, 2, 3, 4), Math::Vector4(5, 6, 7, 8), Math::Vector4(9, 10, 11, 12),
                       Math::Vector4(13, 14, 15, 16));
        ExpectStoredFloats(m, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    }
    {
        SCOPED_TRACE("Transform: rotation, then translation");
        // The offset's fourth lane, 5, must not be written: 4 floats of rotation and 3 of
        // translation make 7.
        Math::Transform t(Math::Quaternion(0.0f, 0.0f, 0.6f, 0.8f), Math::Vector3(_mm_setr_ps(10.0f, -20.0f, 30.0f, 5.0f)));
        ExpectStoredFloats(t, {0.0f, 0.0f, 0.6f, 0.8f, 10.0f, -20.0f, 30.0f});
        ExpectStoredFloats(Math::Transform(), {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f});
    }
}

TEST(MathStoredFormTest, BytesAreLittleEndianSingles)
{
    Math::Vector2 v(1.0f, -2.0f);
    // 1.0f is 0x3F800000 and -2.0f is 0xC0000000, each stored with its lowest byte first.
    EXPECT_EQ(Block(Bytes{0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xC0}), Write([&](Serializer& s) { v.Serialize(s); }));

    // A lane that is not part of the value is neither stored nor changed by reading.
    Math::Vector3 read(_mm_setr_ps(0.0f, 0.0f, 0.0f, 42.0f));
    ASSERT_TRUE(Read(Block(Floats({1.0f, 2.0f, 3.0f})), [&](Serializer& s) { read.Serialize(s); }));
    const float* lanes = read.AsFloat3();
    EXPECT_EQ(1.0f, lanes[0]);
    EXPECT_EQ(3.0f, lanes[2]);
    EXPECT_EQ(42.0f, lanes[3]);
}

TEST(MathStoredFormTest, ARunCutShortFailsAndLeavesTheValue)
{
    // One byte short of the last float.
    Bytes shortVector = Floats({1, 2, 3});
    // 11 of 12 bytes remain. The first two floats are complete, yet not even they may reach the
    // vector.
    shortVector.pop_back();
    Math::Vector3 vector(7, 8, 9);
    EXPECT_FALSE(Read(Block(shortVector), [&](Serializer& s) { vector.Serialize(s); }));
    EXPECT_TRUE(vector == Math::Vector3(7, 8, 9));

    // 15 of 16 floats: three whole rows are there, and the matrix must still stay the identity.
    Bytes shortMatrix = Floats({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    Math::Matrix matrix = Math::Matrix::Identity();
    EXPECT_FALSE(Read(Block(shortMatrix), [&](Serializer& s) { matrix.Serialize(s); }));
    EXPECT_TRUE(matrix == Math::Matrix::Identity());
}
