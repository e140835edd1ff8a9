#pragma once

#include "io/SerializerType.h"
#include "math/Scalar.h"
#include "math/Trigonometry.h"

namespace Math
{
    // x, y and z in lanes 0 to 2. Lane 3 is not part of the value; the constructors from coordinates set it to 0.
    // x points right, y forward and z up.
    class Vector3
    {
    public:
        Vector3() : _value(_mm_setzero_ps()) {}
        Vector3(float x, float y, float z) : _value(_mm_setr_ps(x, y, z, 0.0f)) {}
        Vector3(const Scalar& x, const Scalar& y, const Scalar& z)
            : _value(_mm_movelh_ps(_mm_unpacklo_ps(x, y), _mm_and_ps(z, Lanes::MaskX()))) {}
        // The scalar in all four lanes.
        Vector3(const Scalar& value) : _value(value) {}
        Vector3(__m128 value) : _value(value) {}
        Vector3(const Vector3& other) = default;
        Vector3& operator=(const Vector3& other) = default;

        Scalar X() const { return Scalar(Lanes::Splat<0>(_value)); }
        Scalar Y() const { return Scalar(Lanes::Splat<1>(_value)); }
        Scalar Z() const { return Scalar(Lanes::Splat<2>(_value)); }
        const float* AsFloat3() const { return reinterpret_cast<const float*>(&_value); }
        float* AsFloat3() { return reinterpret_cast<float*>(&_value); }
        operator __m128() const { return _value; }

        Vector3& operator+=(const Vector3& other) { _value = _mm_add_ps(_value, other._value); return *this; }
        Vector3& operator-=(const Vector3& other) { _value = _mm_sub_ps(_value, other._value); return *this; }
        Vector3& operator*=(const Vector3& other) { _value = _mm_mul_ps(_value, other._value); return *this; }
        // The unused lane of the divisor counts as 1, so it never divides by zero.
        Vector3& operator/=(const Vector3& other) { _value = _mm_div_ps(_value, Lanes::OnesOutside(Lanes::MaskXYZ(), other._value)); return *this; }
        Vector3 operator-() const { return Vector3(_mm_sub_ps(_mm_setzero_ps(), _value)); }

        Scalar Dot(const Vector3& other) const { return Scalar(Lanes::SumLanes<3>(_mm_mul_ps(_value, other._value))); }
        // The right-handed cross product: this x other.
        Vector3 Cross(const Vector3& other) const
        {
            const __m128 aYZX = _mm_shuffle_ps(_value, _value, _MM_SHUFFLE(3, 0, 2, 1));
            const __m128 bZXY = _mm_shuffle_ps(other._value, other._value, _MM_SHUFFLE(3, 1, 0, 2));
            const __m128 aZXY = _mm_shuffle_ps(_value, _value, _MM_SHUFFLE(3, 1, 0, 2));
            const __m128 bYZX = _mm_shuffle_ps(other._value, other._value, _MM_SHUFFLE(3, 0, 2, 1));
            return Vector3(_mm_sub_ps(_mm_mul_ps(aYZX, bZXY), _mm_mul_ps(aZXY, bYZX)));
        }
        Scalar LengthSquared() const { return Dot(*this); }
        Scalar Length() const { return LengthSquared().Sqrt(); }

        // The vector divided by its length; the zero vector is divided by 1 and stays zero.
        Vector3 Normalize() const
        {
            Scalar length;
            return Normalize(length);
        }
        Vector3 Normalize(Scalar& length) const
        {
            length = Length();
            const __m128 isZero = _mm_cmpeq_ps(length, _mm_setzero_ps());
            return Vector3(_mm_div_ps(_value, Lanes::Select(isZero, _mm_set1_ps(1.0f), length)));
        }
        // Multiplied by the approximate reciprocal square root of the squared length: the zero vector gives NaN.
        Vector3 FastNormalize() const { return Vector3(_mm_mul_ps(_value, _mm_rsqrt_ps(LengthSquared()))); }

        Vector3 Abs() const { return Vector3(Lanes::Abs(_value)); }
        Vector3 Min(const Vector3& other) const { return Vector3(_mm_min_ps(_value, other._value)); }
        Vector3 Max(const Vector3& other) const { return Vector3(_mm_max_ps(_value, other._value)); }
        Vector3 Clamp(const Scalar& lo, const Scalar& hi) const { return Vector3(_mm_min_ps(_mm_max_ps(_value, lo), hi)); }
        Vector3 Clamp(const Vector3& lo, const Vector3& hi) const
        {
            return Vector3(_mm_min_ps(_mm_max_ps(_value, lo._value), hi._value));
        }
        Vector3 Lerp(const Vector3& other, const Scalar& t) const
        {
            return Vector3(_mm_add_ps(_value, _mm_mul_ps(_mm_sub_ps(other._value, _value), t)));
        }
        // a + (b - a) * t; the vector called on is not used.
        Vector3 Lerp(const Vector3& a, const Vector3& b, const Scalar& t) const { return a.Lerp(b, t); }

        void SinCos(Vector3& sine, Vector3& cosine) const { Lanes::SinCosDegrees(_value, sine._value, cosine._value); }

        // The forward direction of a heading and an elevation in degrees:
        // (-sin yaw cos pitch, cos yaw cos pitch, sin pitch).
        static Vector3 FromYawPitch(const Scalar& yaw, const Scalar& pitch)
        {
            __m128 sine, cosine;
            Lanes::SinCosDegrees(_mm_unpacklo_ps(yaw, pitch), sine, cosine);  // lanes: yaw, pitch, yaw, pitch
            const __m128 cosPitch = Lanes::Splat<1>(cosine);
            const __m128 negativeSinYaw = _mm_sub_ss(_mm_setzero_ps(), sine);
            const __m128 xy = _mm_mul_ps(_mm_unpacklo_ps(negativeSinYaw, cosine), cosPitch);  // lanes 0, 1 used
            const __m128 z = _mm_and_ps(Lanes::Splat<1>(sine), Lanes::MaskX());
            return Vector3(_mm_movelh_ps(xy, z));
        }

        // The yaw of the direction in degrees, atan2(-x, y): 0 for +y, 90 for -x.
        float Heading() const
        {
            const float* v = AsFloat3();
            const float radians = static_cast<float>(Trigonometry::Atan2(-static_cast<double>(v[0]), v[1]));
            return radians * 57.29578f;
        }

        bool operator==(const Vector3& other) const { return Lanes::AllEqual(_value, other._value, 7); }
        bool operator!=(const Vector3& other) const { return !Lanes::AllEqual(_value, other._value, 7); }
        // The lane-mask order: z decides before y, y before x.
        bool operator<(const Vector3& other) const { return Lanes::OrderLess(_value, other._value, 7); }
        bool operator>(const Vector3& other) const { return Lanes::OrderLess(other._value, _value, 7); }
        bool operator<=(const Vector3& other) const { return Lanes::OrderLessEqual(_value, other._value, 7); }
        bool operator>=(const Vector3& other) const { return Lanes::OrderLessEqual(other._value, _value, 7); }

        // The stored form: x, y and z as one run of floats; lane 3 is not stored.
        template <IO::SerializerType S>
        void Serialize(S& serializer)
        {
            serializer.Serialize(3, AsFloat3());
        }

    private:
        __m128 _value;
    };

    inline Vector3 operator+(const Vector3& a, const Vector3& b) { return Vector3(_mm_add_ps(a, b)); }
    inline Vector3 operator-(const Vector3& a, const Vector3& b) { return Vector3(_mm_sub_ps(a, b)); }
    inline Vector3 operator*(const Vector3& a, const Vector3& b) { return Vector3(_mm_mul_ps(a, b)); }
    inline Vector3 operator/(const Vector3& a, const Vector3& b) { return Vector3(_mm_div_ps(a, Lanes::OnesOutside(Lanes::MaskXYZ(), b))); }
    inline Vector3 operator+(const Vector3& a, const Scalar& b) { return Vector3(_mm_add_ps(a, b)); }
    inline Vector3 operator-(const Vector3& a, const Scalar& b) { return Vector3(_mm_sub_ps(a, b)); }
    inline Vector3 operator*(const Vector3& a, const Scalar& b) { return Vector3(_mm_mul_ps(a, b)); }
    inline Vector3 operator/(const Vector3& a, const Scalar& b) { return Vector3(_mm_div_ps(a, Lanes::OnesOutside(Lanes::MaskXYZ(), b))); }
    inline Vector3 operator+(const Scalar& a, const Vector3& b) { return Vector3(_mm_add_ps(a, b)); }
    inline Vector3 operator-(const Scalar& a, const Vector3& b) { return Vector3(_mm_sub_ps(a, b)); }
    inline Vector3 operator*(const Scalar& a, const Vector3& b) { return Vector3(_mm_mul_ps(a, b)); }
    inline Vector3 operator/(const Scalar& a, const Vector3& b) { return Vector3(_mm_div_ps(a, Lanes::OnesOutside(Lanes::MaskXYZ(), b))); }
}
