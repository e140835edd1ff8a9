#pragma once

#include "math/Matrix.h"
#include "math/Vector3.h"

namespace Math
{
    namespace Detail
    {
        // The right and up rows of the frame whose forward row is the unit direction d. The reference up is +z,
        // except for directions within about 2.6 degrees of straight up or down, which take -y or +y instead.
        inline void FrameFromDirection(const Vector3& d, Vector3& right, Vector3& up)
        {
            const float dz = d.AsFloat3()[2];
            const Vector3 referenceUp = dz > 0.999f ? Vector3(0.0f, -1.0f, 0.0f)
                                      : dz < -0.999f ? Vector3(0.0f, 1.0f, 0.0f)
                                                     : Vector3(0.0f, 0.0f, 1.0f);
            right = d.Cross(referenceUp).Normalize();
            up = right.Cross(d).Normalize();
        }

        // x a + y b + z c for the coordinates of v.
        inline __m128 CombineRows(const __m128& v, const __m128& a, const __m128& b, const __m128& c)
        {
            return _mm_add_ps(_mm_add_ps(_mm_mul_ps(Lanes::Splat<0>(v), a), _mm_mul_ps(Lanes::Splat<1>(v), b)),
                              _mm_mul_ps(Lanes::Splat<2>(v), c));
        }
    }

    // A 3x4 affine transform of four rows: right (image of x), forward (image of y), up (image of z) and the offset.
    // The default is all zero, not the identity. The product A * B applies A first, then B.
    class Transform3
    {
    public:
        Transform3() = default;
        Transform3(const Vector3& right, const Vector3& forward, const Vector3& up, const Vector3& offset)
            : _right(right), _forward(forward), _up(up), _offset(offset) {}
        Transform3(const Transform3& other) = default;
        Transform3& operator=(const Transform3& other) = default;

        static Transform3 Identity()
        {
            return Transform3(Vector3(1.0f, 0.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f), Vector3());
        }

        const Vector3& Right() const { return _right; }
        const Vector3& Forward() const { return _forward; }
        const Vector3& Up() const { return _up; }
        const Vector3& Offset() const { return _offset; }

        // x right + y forward + z up + offset.
        Vector3 operator*(const Vector3& v) const { return Vector3(_mm_add_ps(Rotate(v), _offset)); }
        // x right + y forward + z up.
        Vector3 Rotate(const Vector3& v) const { return Vector3(Detail::CombineRows(v, _right, _forward, _up)); }

        // This first, then other.
        Transform3 operator*(const Transform3& other) const
        {
            return Transform3(other.Rotate(_right), other.Rotate(_forward), other.Rotate(_up), other * _offset);
        }

        // The inverse of a rigid transform: the rotation rows transposed and the offset carried back through them.
        Transform3 Inverse() const
        {
            __m128 r = _right, f = _forward, u = _up, w = _mm_setzero_ps();
            _MM_TRANSPOSE4_PS(r, f, u, w);
            const __m128 sum = Detail::CombineRows(_offset, r, f, u);
            return Transform3(Vector3(r), Vector3(f), Vector3(u), Vector3(_mm_sub_ps(_mm_setzero_ps(), sum)));
        }

        // Rows (right, 0), (forward, 0), (up, 0), (offset, 1).
        Matrix AsMatrix() const { return Matrix(_right, _forward, _up, _offset); }

        // Angles in degrees. Yaw: right (cos, sin, 0), forward (-sin, cos, 0), up (0, 0, 1).
        static Transform3 FromYawOffset(const Scalar& yaw, const Vector3& offset)
        {
            Scalar sine, cosine;
            yaw.SinCos(sine, cosine);
            return Transform3(Vector3(cosine, sine, Scalar()), Vector3(-sine, cosine, Scalar()), Vector3(0.0f, 0.0f, 1.0f),
                              offset);
        }
        // Right (cos yaw, sin yaw, 0), forward (-sin yaw cos pitch, cos yaw cos pitch, sin pitch),
        // up (sin yaw sin pitch, -cos yaw sin pitch, cos pitch).
        static Transform3 FromYawPitchOffset(const Scalar& yaw, const Scalar& pitch, const Vector3& offset)
        {
            float sy, cy, sp, cp, sr, cr;
            Angles(yaw, pitch, Scalar(), sy, cy, sp, cp, sr, cr);
            return Transform3(Vector3(cy, sy, 0.0f), Vector3(-sy * cp, cy * cp, sp), Vector3(sy * sp, -cy * sp, cp), offset);
        }
        // The rows of the rotation that rolls about +y, then pitches about +x, then yaws about +z.
        static Transform3 FromYawPitchRollOffset(const Scalar& yaw, const Scalar& pitch, const Scalar& roll,
                                                 const Vector3& offset)
        {
            float sy, cy, sp, cp, sr, cr;
            Angles(yaw, pitch, roll, sy, cy, sp, cp, sr, cr);
            return Transform3(Vector3(cy * cr - sy * sp * sr, sy * cr + cy * sp * sr, -sr * cp),
                              Vector3(-sy * cp, cy * cp, sp),
                              Vector3(cy * sr + sy * cr * sp, sy * sr - cy * cr * sp, cp * cr), offset);
        }
        // The frame at the eye whose forward row points at the target.
        static Transform3 FromLookAt(const Vector3& eye, const Vector3& target)
        {
            const Vector3 forward = (target - eye).Normalize();
            Vector3 right, up;
            Detail::FrameFromDirection(forward, right, up);
            return Transform3(right, forward, up, eye);
        }

    private:
        static void Angles(const Scalar& yaw, const Scalar& pitch, const Scalar& roll, float& sy, float& cy, float& sp,
                           float& cp, float& sr, float& cr)
        {
            const Vector3 angles(yaw, pitch, roll);
            Vector3 sine, cosine;
            angles.SinCos(sine, cosine);
            sy = sine.AsFloat3()[0]; cy = cosine.AsFloat3()[0];
            sp = sine.AsFloat3()[1]; cp = cosine.AsFloat3()[1];
            sr = sine.AsFloat3()[2]; cr = cosine.AsFloat3()[2];
        }

        Vector3 _right;
        Vector3 _forward;
        Vector3 _up;
        Vector3 _offset;
    };
}
