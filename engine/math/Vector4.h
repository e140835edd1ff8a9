/*
 * Does four-lane arithmetic on one SSE register, with w treated as a full component throughout.
 * Constructors fill the register from floats, scalars or a Vector3; the operators take whole
 * registers through the implicit conversion to __m128 and wrap the result in a new vector.
 * Comparison and storage take in lane 3 too, which Vector3 leaves out of its value.
 */
#pragma once

#include "io/SerializerType.h"
#include "math/Scalar.h"
#include "math/Vector3.h"

namespace Math
{
    // x, y, z and w in lanes 0 to 3.
    class Vector4
    {
    public:
        // Here w is 0 too, whereas a Vector4 made from a zero Vector3 has w = 1.
        Vector4() : _value(_mm_setzero_ps()) {}
        Vector4(float x, float y, float z, float w) : _value(_mm_setr_ps(x, y, z, w)) {}
        // The unpacks give (x, y, x, y) and (z, w, z, w); joining their low halves gives (x, y, z,
        // w).
        Vector4(const Scalar& x, const Scalar& y, const Scalar& z, const Scalar& w)
            : _value(_mm_movelh_ps(_mm_unpacklo_ps(x, y), _mm_unpacklo_ps(z, w))) {}
        // The point (x, y, z, 1).
        Vector4(const Vector3& xyz) : _value(Lanes::Select(Lanes::MaskXYZ(), xyz, _mm_set1_ps(1.0f))) {}
        // Lane 3 is taken from the scalar's own lane 3, which works because a Scalar holds its
        // value in all four.
        Vector4(const Vector3& xyz, const Scalar& w) : _value(Lanes::Select(Lanes::MaskXYZ(), xyz, w)) {}
        // The scalar in all four lanes.
        Vector4(const Scalar& value) : _value(value) {}
        Vector4(__m128 value) : _value(value) {}
        Vector4(const Vector4& other) = default;
        Vector4& operator=(const Vector4& other) = default;

        Scalar X() const { return Scalar(Lanes::Splat<0>(_value)); }
        Scalar Y() const { return Scalar(Lanes::Splat<1>(_value)); }
        Scalar Z() const { return Scalar(Lanes::Splat<2>(_value)); }
        Scalar W() const { return Scalar(Lanes::Splat<3>(_value)); }
        const float* AsFloat4() const { return reinterpret_cast<const float*>(&_value); }
        float* AsFloat4() { return reinterpret_cast<float*>(&_value); }
        operator __m128() const { return _value; }

        // Subtracting from zero turns a 0 lane into +0, not -0.
        Vector4 operator-() const { return Vector4(_mm_sub_ps(_mm_setzero_ps(), _value)); }

        void SinCos(Vector4& sine, Vector4& cosine) const { Lanes::SinCosDegrees(_value, sine._value, cosine._value); }

        // The mask 15 is 1 + 2 + 4 + 8, one bit for each lane, so w must match as well.
        bool operator==(const Vector4& other) const { return Lanes::AllEqual(_value, other._value, 15); }
        bool operator!=(const Vector4& other) const { return !Lanes::AllEqual(_value, other._value, 15); }
        // The lane-mask order: w decides first, then z, y and x.
        bool operator<(const Vector4& other) const { return Lanes::OrderLess(_value, other._value, 15); }
        bool operator>(const Vector4& other) const { return Lanes::OrderLess(other._value, _value, 15); }

        // The stored form: x, y, z and w as one run of floats.
        template <IO::SerializerType S>
        void Serialize(S& serializer)
        {
            serializer.Serialize(4, AsFloat4());
        }

    private:
        __m128 _value;
    };

    inline Vector4 operator+(const Vector4& a, const Vector4& b) { return Vector4(_mm_add_ps(a, b)); }
    inline Vector4 operator-(const Vector4& a, const Vector4& b) { return Vector4(_mm_sub_ps(a, b)); }
    inline Vector4 operator*(const Vector4& a, const Vector4& b) { return Vector4(_mm_mul_ps(a, b)); }
    // No divisor lane is replaced by 1 as in Vector3, because w is data here: a zero w in b gives
    // infinity or NaN in w.
    inline Vector4 operator/(const Vector4& a, const Vector4& b) { return Vector4(_mm_div_ps(a, b)); }
    // The scalar reaches w as well: (1, 2, 3, 1) + 2 is (3, 4, 5, 3).
    inline Vector4 operator+(const Vector4& a, const Scalar& b) { return Vector4(_mm_add_ps(a, b)); }
    inline Vector4 operator-(const Vector4& a, const Scalar& b) { return Vector4(_mm_sub_ps(a, b)); }
    inline Vector4 operator*(const Vector4& a, const Scalar& b) { return Vector4(_mm_mul_ps(a, b)); }
    inline Vector4 operator/(const Vector4& a, const Scalar& b) { return Vector4(_mm_div_ps(a, b)); }
    inline Vector4 operator+(const Scalar& a, const Vector4& b) { return Vector4(_mm_add_ps(a, b)); }
    inline Vector4 operator-(const Scalar& a, const Vector4& b) { return Vector4(_mm_sub_ps(a, b)); }
    inline Vector4 operator*(const Scalar& a, const Vector4& b) { return Vector4(_mm_mul_ps(a, b)); }
    inline Vector4 operator/(const Scalar& a, const Vector4& b) { return Vector4(_mm_div_ps(a, b)); }
}
