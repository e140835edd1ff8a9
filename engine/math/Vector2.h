/*
 * Two-dimensional vector arithmetic with one SSE register per vector. Arithmetic runs over the
 * full register, so lanes 2 and 3 can pick up leftover values; comparisons and the stored form
 * select x and y alone, and divisions replace the unused lanes of the divisor. Scalars arrive as
 * four equal lanes and mix with vectors through the implicit conversions to __m128. Normalize
 * rests on Length, which rests on Dot. Angles are in degrees, and FromYaw gives the forward row
 * that a Transform2 of the same yaw has.
 */
#pragma once

#include "io/SerializerType.h"
#include "math/Scalar.h"

namespace Math
{
    // x and y in lanes 0 and 1. Lanes 2 and 3 are not part of the value; the constructors from coordinates set them
    // to 0.
    class Vector2
    {
    public:
        Vector2() : _value(_mm_setzero_ps()) {}
        Vector2(float x, float y) : _value(_mm_setr_ps(x, y, 0.0f, 0.0f)) {}
        // Interleaving two broadcast scalars gives (x, y, x, y); the mask clears the second pair.
        Vector2(const Scalar& x, const Scalar& y)
            : _value(_mm_and_ps(_mm_unpacklo_ps(x, y), Lanes::MaskXY())) {}
        // The scalar in all four lanes.
        Vector2(const Scalar& value) : _value(value) {}
        // Takes the register as it is, with lanes 2 and 3 uncleared. Code that wants zeros there
        // masks first, as FromYaw does.
        Vector2(__m128 value) : _value(value) {}
        Vector2(const Vector2& other) = default;
        Vector2& operator=(const Vector2& other) = default;

        Scalar X() const { return Scalar(Lanes::Splat<0>(_value)); }
        Scalar Y() const { return Scalar(Lanes::Splat<1>(_value)); }
        // Points into this object, so the pointer is valid only as long as the vector; index 0 is
        // x and index 1 is y.
        const float* AsFloat2() const { return reinterpret_cast<const float*>(&_value); }
        float* AsFloat2() { return reinterpret_cast<float*>(&_value); }
        operator __m128() const { return _value; }

        Vector2& operator+=(const Vector2& other) { _value = _mm_add_ps(_value, other._value); return *this; }
        Vector2& operator-=(const Vector2& other) { _value = _mm_sub_ps(_value, other._value); return *this; }
        Vector2& operator*=(const Vector2& other) { _value = _mm_mul_ps(_value, other._value); return *this; }
        // The unused lanes of the divisor count as 1, so they never divide by zero.
        Vector2& operator/=(const Vector2& other) { _value = _mm_div_ps(_value, Lanes::OnesOutside(Lanes::MaskXY(), other._value)); return *this; }
        // Subtracting from zero keeps a +0 coordinate at +0, where flipping the sign bit would
        // give -0.
        Vector2 operator-() const { return Vector2(_mm_sub_ps(_mm_setzero_ps(), _value)); }

        Scalar Dot(const Vector2& other) const { return Scalar(Lanes::SumLanes<2>(_mm_mul_ps(_value, other._value))); }
        // x * other.y - y * other.x.
        Scalar Cross(const Vector2& other) const
        {
            // Puts other.y in lane 0 and other.x in lane 1, so that one multiplication forms both
            // products.
            const __m128 swapped = _mm_shuffle_ps(other._value, other._value, _MM_SHUFFLE(0, 0, 0, 1));
            const __m128 products = _mm_mul_ps(_value, swapped);
            // Only lane 0 of this difference is meaningful. For (1, 2) and (3, 4) the products are
            // 4 and 6, giving -2; the result is positive when other lies counter-clockwise from
            // this vector.
            const __m128 cross = _mm_sub_ss(products, _mm_shuffle_ps(products, products, _MM_SHUFFLE(1, 1, 1, 1)));
            // A Scalar must hold the same float in its four lanes, so lane 0 is repeated.
            return Scalar(Lanes::Splat<0>(cross));
        }
        Scalar LengthSquared() const { return Dot(*this); }
        Scalar Length() const { return LengthSquared().Sqrt(); }

        // The vector divided by its length; the zero vector is divided by 1 and stays zero.
        Vector2 Normalize() const
        {
            Scalar length;
            return Normalize(length);
        }
        Vector2 Normalize(Scalar& length) const
        {
            // The caller receives the true length, 0 for the zero vector, and not the 1 that
            // replaces it as divisor below.
            length = Length();
            // The length is equal in all lanes, so the mask is wholly set or wholly clear. (3, 4)
            // is divided by 5 and gives (0.6, 0.8). A vector so short that its squares underflow
            // to 0 also counts as zero and comes back unchanged, not at unit length.
            const __m128 isZero = _mm_cmpeq_ps(length, _mm_setzero_ps());
            return Vector2(_mm_div_ps(_value, Lanes::Select(isZero, _mm_set1_ps(1.0f), length)));
        }
        // Multiplied by the approximate reciprocal square root of the squared length: the zero vector gives NaN.
        Vector2 FastNormalize() const { return Vector2(_mm_mul_ps(_value, _mm_rsqrt_ps(LengthSquared()))); }

        Vector2 Abs() const { return Vector2(Lanes::Abs(_value)); }
        Vector2 Min(const Vector2& other) const { return Vector2(_mm_min_ps(_value, other._value)); }
        Vector2 Max(const Vector2& other) const { return Vector2(_mm_max_ps(_value, other._value)); }
        // The upper bound is applied last and wins if the bounds cross: lo 2 and hi 1 give 1.
        Vector2 Clamp(const Scalar& lo, const Scalar& hi) const { return Vector2(_mm_min_ps(_mm_max_ps(_value, lo), hi)); }
        Vector2 Clamp(const Vector2& lo, const Vector2& hi) const
        {
            return Vector2(_mm_min_ps(_mm_max_ps(_value, lo._value), hi._value));
        }
        Vector2 Lerp(const Vector2& other, const Scalar& t) const
        {
            // t is not limited to 0 to 1: from 1 to 3, t = 0.5 gives 2 and t = 2 extrapolates to
            // 5.
            return Vector2(_mm_add_ps(_value, _mm_mul_ps(_mm_sub_ps(other._value, _value), t)));
        }
        // a + (b - a) * t; the vector called on is not used.
        Vector2 Lerp(const Vector2& a, const Vector2& b, const Scalar& t) const { return a.Lerp(b, t); }

        void SinCos(Vector2& sine, Vector2& cosine) const { Lanes::SinCosDegrees(_value, sine._value, cosine._value); }

        // The direction of a yaw in degrees: (-sin yaw, cos yaw).
        static Vector2 FromYaw(const Scalar& yaw)
        {
            __m128 sine, cosine;
            Lanes::SinCosDegrees(yaw, sine, cosine);
            const __m128 negativeSine = _mm_sub_ps(_mm_setzero_ps(), sine);
            // Yaw 0 gives (0, 1) and yaw 90 gives (-1, 0), so the yaw turns counter-clockwise from
            // +y.
            return Vector2(_mm_and_ps(_mm_unpacklo_ps(negativeSine, cosine), Lanes::MaskXY()));
        }

        // The 3 is a lane mask with bits 0 and 1 set, for x and y; leftovers in the other lanes
        // must not make equal vectors differ.
        bool operator==(const Vector2& other) const { return Lanes::AllEqual(_value, other._value, 3); }
        bool operator!=(const Vector2& other) const { return !Lanes::AllEqual(_value, other._value, 3); }
        // The lane-mask order: y decides before x.
        bool operator<(const Vector2& other) const { return Lanes::OrderLess(_value, other._value, 3); }
        // Swapping the operands reuses the same order: (0, 2) is greater than (5, 1) because 2
        // exceeds 1 in y.
        bool operator>(const Vector2& other) const { return Lanes::OrderLess(other._value, _value, 3); }
        bool operator<=(const Vector2& other) const { return Lanes::OrderLessEqual(_value, other._value, 3); }
        bool operator>=(const Vector2& other) const { return Lanes::OrderLessEqual(other._value, _value, 3); }

        // The stored form: x and y as one run of floats.
        template <IO::SerializerType S>
        void Serialize(S& serializer)
        {
            // Lanes 2 and 3 are not handed over, so a serializer that fills the run leaves them as
            // they were.
            serializer.Serialize(2, AsFloat2());
        }

    private:
        // Takes 16 bytes with 16-byte alignment, so an array of these is not a packed run of float
        // pairs.
        __m128 _value;
    };

    inline Vector2 operator+(const Vector2& a, const Vector2& b) { return Vector2(_mm_add_ps(a, b)); }
    inline Vector2 operator-(const Vector2& a, const Vector2& b) { return Vector2(_mm_sub_ps(a, b)); }
    inline Vector2 operator*(const Vector2& a, const Vector2& b) { return Vector2(_mm_mul_ps(a, b)); }
    inline Vector2 operator/(const Vector2& a, const Vector2& b) { return Vector2(_mm_div_ps(a, Lanes::OnesOutside(Lanes::MaskXY(), b))); }
    // The scalar is added to the unused lanes too: (1, 2, 0, 0) + 5 gives (6, 7, 5, 5).
    inline Vector2 operator+(const Vector2& a, const Scalar& b) { return Vector2(_mm_add_ps(a, b)); }
    inline Vector2 operator-(const Vector2& a, const Scalar& b) { return Vector2(_mm_sub_ps(a, b)); }
    inline Vector2 operator*(const Vector2& a, const Scalar& b) { return Vector2(_mm_mul_ps(a, b)); }
    // A zero scalar still divides x and y by zero; only the unused lanes are shielded.
    inline Vector2 operator/(const Vector2& a, const Scalar& b) { return Vector2(_mm_div_ps(a, Lanes::OnesOutside(Lanes::MaskXY(), b))); }
    inline Vector2 operator+(const Scalar& a, const Vector2& b) { return Vector2(_mm_add_ps(a, b)); }
    inline Vector2 operator-(const Scalar& a, const Vector2& b) { return Vector2(_mm_sub_ps(a, b)); }
    inline Vector2 operator*(const Scalar& a, const Vector2& b) { return Vector2(_mm_mul_ps(a, b)); }
    // 6 / (2, 3) gives (3, 2), with 6 / 1 = 6 left in lanes 2 and 3.
    inline Vector2 operator/(const Scalar& a, const Vector2& b) { return Vector2(_mm_div_ps(a, Lanes::OnesOutside(Lanes::MaskXY(), b))); }
}
