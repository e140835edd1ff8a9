#pragma once

#include "io/SerializerType.h"
#include "math/Scalar.h"
#include "math/Vector3.h"

namespace Math
{
    // A rotation: x, y, z in lanes 0 to 2 and the scalar part w in lane 3. Vectors are rows: q turns v into
    // v x M(q), where M(q) is the rotation matrix whose rows GetRows gives. The product p * q applies q first, then p.
    class Quaternion
    {
    public:
        Quaternion() : _value(_mm_setr_ps(0.0f, 0.0f, 0.0f, 1.0f)) {}
        Quaternion(float x, float y, float z, float w) : _value(_mm_setr_ps(x, y, z, w)) {}
        // (x, y, z, 0).
        Quaternion(const Vector3& xyz) : _value(_mm_and_ps(xyz, Lanes::MaskXYZ())) {}
        Quaternion(__m128 value) : _value(value) {}
        Quaternion(const Quaternion& other) = default;
        Quaternion& operator=(const Quaternion& other) = default;

        // The rotation whose matrix has the rows right (image of x), forward (image of y) and up (image of z).
        // The components' magnitudes come from the diagonal; the signs of x, y and z are copied as sign bits from
        // differences of the off-diagonal elements, so that a difference of -0 gives a negative component.
        Quaternion(const Vector3& right, const Vector3& forward, const Vector3& up)
        {
            const float* r = right.AsFloat3();
            const float* f = forward.AsFloat3();
            const float* u = up.AsFloat3();
            const __m128 squares = _mm_setr_ps(1.0f + r[0] - f[1] - u[2], 1.0f - r[0] + f[1] - u[2],
                                               1.0f - r[0] - f[1] + u[2], 1.0f + r[0] + f[1] + u[2]);
            const __m128 magnitudes = _mm_mul_ps(_mm_set1_ps(0.5f), _mm_sqrt_ps(_mm_max_ps(_mm_setzero_ps(), squares)));
            const __m128 signs = _mm_setr_ps(u[1] - f[2], r[2] - u[0], f[0] - r[1], 0.0f);
            _value = Lanes::CopySign(magnitudes, signs);
        }

        static Quaternion Identity() { return Quaternion(); }
        operator __m128() const { return _value; }

        // The composition that applies other first, then this one.
        Quaternion operator*(const Quaternion& other) const
        {
            const __m128 p = _value;
            const __m128 q = other._value;
            const __m128 negateW = _mm_and_ps(Lanes::SignBits(), Lanes::MaskW());
            // x, y, z: p.w q + q.w p + p.zxy q.yzx - p.yzx q.zxy
            // w:       p.w q.w - p.x q.x - p.y q.y - p.z q.z
            const __m128 a = _mm_mul_ps(Lanes::Splat<3>(p), q);
            const __m128 b = _mm_xor_ps(_mm_mul_ps(_mm_shuffle_ps(q, q, _MM_SHUFFLE(0, 3, 3, 3)),
                                                   _mm_shuffle_ps(p, p, _MM_SHUFFLE(0, 2, 1, 0))), negateW);
            const __m128 c = _mm_xor_ps(_mm_mul_ps(_mm_shuffle_ps(p, p, _MM_SHUFFLE(1, 1, 0, 2)),
                                                   _mm_shuffle_ps(q, q, _MM_SHUFFLE(1, 0, 2, 1))), negateW);
            const __m128 d = _mm_mul_ps(_mm_shuffle_ps(p, p, _MM_SHUFFLE(2, 0, 2, 1)),
                                        _mm_shuffle_ps(q, q, _MM_SHUFFLE(2, 1, 0, 2)));
            return Quaternion(_mm_sub_ps(_mm_add_ps(_mm_add_ps(a, b), c), d));
        }

        // v x M(q).
        Vector3 Rotate(const Vector3& v) const
        {
            Vector3 right, forward, up;
            GetRows(right, forward, up);
            return Vector3(_mm_add_ps(_mm_add_ps(_mm_mul_ps(Lanes::Splat<0>(v), right), _mm_mul_ps(Lanes::Splat<1>(v), forward)),
                                      _mm_mul_ps(Lanes::Splat<2>(v), up)));
        }

        // The conjugate (-x, -y, -z, w): the inverse of a unit quaternion.
        Quaternion Inverse() const
        {
            return Quaternion(_mm_xor_ps(_value, _mm_and_ps(Lanes::SignBits(), Lanes::MaskXYZ())));
        }

        // Normalised linear interpolation along the shorter arc: other's weight is negated when the four-lane dot
        // product is not positive, so q and -q blend into q.
        Quaternion Lerp(const Quaternion& other, const Scalar& t) const
        {
            const Scalar dot(Lanes::SumLanes<4>(_mm_mul_ps(_value, other._value)));
            const Scalar signedT = dot > Scalar() ? t : -t;
            const __m128 r = _mm_add_ps(_mm_mul_ps(signedT, other._value), _mm_mul_ps(_mm_sub_ps(_mm_set1_ps(1.0f), t), _value));
            return Quaternion(_mm_div_ps(r, _mm_sqrt_ps(Lanes::SumLanes<4>(_mm_mul_ps(r, r)))));
        }

        // Angles in degrees. A roll turns about +y, a pitch about +x (+y toward +z) and a yaw about +z (+y toward
        // -x), applied in that order.
        static Quaternion FromYawPitch(const Scalar& yaw, const Scalar& pitch)
        {
            float sa, ca, sb, cb, sc, cc;
            HalfAngles(yaw, pitch, Scalar(), sa, ca, sb, cb, sc, cc);
            return Quaternion(-(ca * sb), -(sa * sb), -(sa * cb), ca * cb);
        }
        static Quaternion FromYawPitchRoll(const Scalar& yaw, const Scalar& pitch, const Scalar& roll)
        {
            float sa, ca, sb, cb, sc, cc;
            HalfAngles(yaw, pitch, roll, sa, ca, sb, cb, sc, cc);
            return Quaternion(sc * sa * cb - cc * sb * ca, -sc * ca * cb - cc * sb * sa, -cc * sa * cb - sc * sb * ca,
                              cc * ca * cb - sc * sb * sa);
        }

        bool operator==(const Quaternion& other) const { return Lanes::AllEqual(_value, other._value, 15); }
        bool operator!=(const Quaternion& other) const { return !Lanes::AllEqual(_value, other._value, 15); }

        // The stored form: x, y, z and w as one run of floats.
        template <IO::SerializerType S>
        void Serialize(S& serializer)
        {
            serializer.Serialize(4, reinterpret_cast<float*>(&_value));
        }

    private:
        friend class Transform;

        // The rows of M(q):
        //   (1 - 2(y² + z²), 2(xy - wz),      2(xz + wy)),
        //   (2(xy + wz),     1 - 2(x² + z²),  2(yz - wx)),
        //   (2(xz - wy),     2(yz + wx),      1 - 2(x² + y²)).
        void GetRows(Vector3& right, Vector3& forward, Vector3& up) const
        {
            const float* v = reinterpret_cast<const float*>(&_value);
            const float x = v[0], y = v[1], z = v[2], w = v[3];
            right = Vector3(1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y - w * z), 2.0f * (x * z + w * y));
            forward = Vector3(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z - w * x));
            up = Vector3(2.0f * (x * z - w * y), 2.0f * (y * z + w * x), 1.0f - 2.0f * (x * x + y * y));
        }

        // Sines and cosines of half the yaw (a), pitch (b) and roll (c).
        static void HalfAngles(const Scalar& yaw, const Scalar& pitch, const Scalar& roll, float& sa, float& ca,
                               float& sb, float& cb, float& sc, float& cc)
        {
            const __m128 angles = _mm_mul_ps(_mm_movelh_ps(_mm_unpacklo_ps(yaw, pitch), roll), _mm_set1_ps(0.5f));
            __m128 sine, cosine;
            Lanes::SinCosDegrees(angles, sine, cosine);
            const float* s = reinterpret_cast<const float*>(&sine);
            const float* c = reinterpret_cast<const float*>(&cosine);
            sa = s[0]; ca = c[0];
            sb = s[1]; cb = c[1];
            sc = s[2]; cc = c[2];
        }

        __m128 _value;
    };
}
