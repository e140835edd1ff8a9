#pragma once

#include "math/Vector2.h"

namespace Math
{
    // A 2-D affine transform of three rows: right (image of x), forward (image of y) and the offset. The default is
    // all zero, not the identity. The product A * B applies A first, then B.
    class Transform2
    {
    public:
        Transform2() = default;
        Transform2(const Vector2& right, const Vector2& forward, const Vector2& offset)
            : _right(right), _forward(forward), _offset(offset) {}
        // The counter-clockwise rotation by the yaw in degrees: right (cos, sin), forward (-sin, cos).
        Transform2(const Scalar& yaw, const Vector2& offset) : _offset(offset)
        {
            Scalar sine, cosine;
            yaw.SinCos(sine, cosine);
            _right = Vector2(cosine, sine);
            _forward = Vector2(-sine, cosine);
        }
        Transform2(const Transform2& other) = default;
        Transform2& operator=(const Transform2& other) = default;

        static Transform2 Identity() { return Transform2(Vector2(1.0f, 0.0f), Vector2(0.0f, 1.0f), Vector2()); }
        static Transform2 FromYawOffset(const Scalar& yaw, const Vector2& offset) { return Transform2(yaw, offset); }

        const Vector2& Right() const { return _right; }
        const Vector2& Forward() const { return _forward; }
        const Vector2& Offset() const { return _offset; }

        // x right + y forward + offset.
        Vector2 operator*(const Vector2& v) const { return Vector2(_mm_add_ps(Rotate(v), _offset)); }
        // x right + y forward.
        Vector2 Rotate(const Vector2& v) const
        {
            return Vector2(_mm_add_ps(_mm_mul_ps(Lanes::Splat<0>(v), _right), _mm_mul_ps(Lanes::Splat<1>(v), _forward)));
        }

        // This first, then other.
        Transform2 operator*(const Transform2& other) const
        {
            return Transform2(other.Rotate(_right), other.Rotate(_forward), other * _offset);
        }

        // The inverse of a rigid transform: the 2x2 part transposed and the offset carried back through it.
        Transform2 Inverse() const
        {
            const __m128 columns = _mm_unpacklo_ps(_right, _forward);  // right.x, forward.x, right.y, forward.y
            const Vector2 right(_mm_and_ps(columns, Lanes::MaskXY()));
            const Vector2 forward(_mm_and_ps(_mm_movehl_ps(columns, columns), Lanes::MaskXY()));
            const Vector2 carried(_mm_add_ps(_mm_mul_ps(Lanes::Splat<0>(_offset), right),
                                             _mm_mul_ps(Lanes::Splat<1>(_offset), forward)));
            return Transform2(right, forward, -carried);
        }

    private:
        Vector2 _right;
        Vector2 _forward;
        Vector2 _offset;
    };
}
