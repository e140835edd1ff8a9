#pragma once

#include "io/SerializerType.h"
#include "math/LaneHelpers.h"

namespace Math
{
    // One float repeated in all four lanes, so that it combines lane by lane with the vectors without conversion.
    class Scalar
    {
    public:
        Scalar() : _value(_mm_setzero_ps()) {}
        Scalar(float value) : _value(Lanes::Broadcast(value)) {}
        Scalar(__m128 value) : _value(value) {}
        Scalar(const Scalar& other) = default;
        Scalar& operator=(const Scalar& other) = default;

        float AsFloat() const { return _mm_cvtss_f32(_value); }
        operator __m128() const { return _value; }

        Scalar& operator+=(const Scalar& other) { _value = _mm_add_ps(_value, other._value); return *this; }
        Scalar& operator-=(const Scalar& other) { _value = _mm_sub_ps(_value, other._value); return *this; }
        Scalar& operator*=(const Scalar& other) { _value = _mm_mul_ps(_value, other._value); return *this; }
        Scalar& operator/=(const Scalar& other) { _value = _mm_div_ps(_value, other._value); return *this; }
        // 0 minus the value: the negation of +0 is +0.
        Scalar operator-() const { return Scalar(_mm_sub_ps(_mm_setzero_ps(), _value)); }

        Scalar Sqrt() const { return Scalar(_mm_sqrt_ps(_value)); }
        // The processor's approximations (about 12 bits), without a refinement step.
        Scalar RSqrt() const { return Scalar(_mm_rsqrt_ps(_value)); }
        Scalar Inverse() const { return Scalar(_mm_rcp_ps(_value)); }

        Scalar Min(const Scalar& other) const { return Scalar(_mm_min_ps(_value, other._value)); }
        Scalar Max(const Scalar& other) const { return Scalar(_mm_max_ps(_value, other._value)); }
        Scalar Clamp(const Scalar& lo, const Scalar& hi) const
        {
            return Scalar(_mm_min_ps(_mm_max_ps(_value, lo._value), hi._value));
        }
        Scalar Abs() const { return Scalar(Lanes::Abs(_value)); }
        Scalar Lerp(const Scalar& other, const Scalar& t) const
        {
            return Scalar(_mm_add_ps(_value, _mm_mul_ps(_mm_sub_ps(other._value, _value), t._value)));
        }

        // Adds 0.5 to a value of 0 or more and subtracts 0.5 from a negative one. The fraction stays: truncating the
        // result toward zero gives the value rounded half away from zero.
        Scalar Round() const
        {
            const __m128 nonNegative = _mm_cmpge_ps(_value, _mm_setzero_ps());
            const __m128 half = Lanes::Select(nonNegative, _mm_set1_ps(0.5f), _mm_set1_ps(-0.5f));
            return Scalar(_mm_add_ps(_value, half));
        }

        // Sine and cosine of the value in degrees.
        Scalar Sin() const
        {
            __m128 sine, cosine;
            Lanes::SinCosDegrees(_value, sine, cosine);
            return Scalar(sine);
        }
        Scalar Cos() const
        {
            __m128 sine, cosine;
            Lanes::SinCosDegrees(_value, sine, cosine);
            return Scalar(cosine);
        }
        void SinCos(Scalar& sine, Scalar& cosine) const
        {
            Lanes::SinCosDegrees(_value, sine._value, cosine._value);
        }

        bool operator==(const Scalar& other) const { return AsFloat() == other.AsFloat(); }
        bool operator!=(const Scalar& other) const { return AsFloat() != other.AsFloat(); }
        bool operator<(const Scalar& other) const { return AsFloat() < other.AsFloat(); }
        bool operator>(const Scalar& other) const { return AsFloat() > other.AsFloat(); }
        bool operator<=(const Scalar& other) const { return AsFloat() <= other.AsFloat(); }
        bool operator>=(const Scalar& other) const { return AsFloat() >= other.AsFloat(); }

        // The stored form: all four lanes as one run of floats.
        template <IO::SerializerType S>
        void Serialize(S& serializer)
        {
            serializer.Serialize(4, reinterpret_cast<float*>(&_value));
        }

    private:
        __m128 _value;
    };

    inline Scalar operator+(const Scalar& a, const Scalar& b) { return Scalar(_mm_add_ps(a, b)); }
    inline Scalar operator-(const Scalar& a, const Scalar& b) { return Scalar(_mm_sub_ps(a, b)); }
    inline Scalar operator*(const Scalar& a, const Scalar& b) { return Scalar(_mm_mul_ps(a, b)); }
    inline Scalar operator/(const Scalar& a, const Scalar& b) { return Scalar(_mm_div_ps(a, b)); }
}
