/*
 * Builds a view volume as six inward-facing planes and answers everything else from them: box
 * culling, moves into another frame, and the projection. No angles or extents are kept beside the
 * planes, so Projection, GetCorners and GetScreenDirection first recover them through
 * GetProjectionBoundries. That recovery reads plane components along the camera's own axes, so
 * those three belong on the frustum as constructed, before a rotation, an offset or Flip. Contains
 * works in whichever frame the planes and the box share.
 */
#include "volume/Frustum.h"

namespace Volume
{
    using Math::Scalar;
    using Math::Vector3;
    using Math::Vector4;

    Frustum::Frustum() : _orthographic(true) {}

    Frustum::Frustum(const Scalar& nearDistance, const Scalar& farDistance, const Scalar& horizontalAngle,
                     const Scalar& verticalAngle)
        : _orthographic(false)
    {
        Scalar sinA, cosA, sinB, cosB;
        (horizontalAngle * Scalar(0.5f)).SinCos(sinA, cosA);
        (verticalAngle * Scalar(0.5f)).SinCos(sinB, cosB);
        const Scalar zero;
        _planes[Near] = Plane(Vector4(zero, Scalar(1.0f), zero, nearDistance));
        // Normal and offset are both negated: -y >= -farDistance is y <= farDistance.
        _planes[Far] = Plane(Vector4(zero, Scalar(-1.0f), zero, -farDistance));
        // The side planes pass through the eye at the origin, so their offsets are 0 and half of
        // each angle gives the normal. For a horizontal angle of 90, the left plane keeps x * cos
        // 45 + y * sin 45 >= 0, that is x >= -y.
        _planes[Left] = Plane(Vector4(cosA, sinA, zero, zero));
        _planes[Right] = Plane(Vector4(-cosA, sinA, zero, zero));
        _planes[Top] = Plane(Vector4(zero, sinB, -cosB, zero));
        _planes[Bottom] = Plane(Vector4(zero, sinB, cosB, zero));
    }

    Frustum::Frustum(bool orthographic, const Scalar& nearDistance, const Scalar& farDistance, const Scalar& left,
                     const Scalar& right, const Scalar& top, const Scalar& bottom)
        : _orthographic(orthographic)
    {
        const Scalar zero;
        const Scalar one(1.0f);
        _planes[Near] = Plane(Vector4(zero, one, zero, nearDistance));
        _planes[Far] = Plane(Vector4(zero, -one, zero, -farDistance));
        if (orthographic)
        {
            _planes[Left] = Plane(Vector4(one, zero, zero, left));
            _planes[Right] = Plane(Vector4(-one, zero, zero, -right));
            _planes[Top] = Plane(Vector4(zero, zero, -one, -top));
            _planes[Bottom] = Plane(Vector4(zero, zero, one, bottom));
        }
        else
        {
            // Each normal is perpendicular to the ray from the eye through its extent on the near
            // plane: near * x - left * y >= 0 gives x >= left at y = near. Normalizing keeps the
            // ratio of the components, from which GetProjectionBoundries gets the extent back.
            _planes[Left] = Plane(Vector3(nearDistance, -left, zero).Normalize(), zero);
            _planes[Right] = Plane(Vector3(-nearDistance, right, zero).Normalize(), zero);
            _planes[Top] = Plane(Vector3(zero, top, -nearDistance).Normalize(), zero);
            _planes[Bottom] = Plane(Vector3(zero, -bottom, nearDistance).Normalize(), zero);
        }
    }

    uint32_t Frustum::Contains(const Box& box, uint32_t planeMask) const
    {
        const __m128 boxMin = box.MinCorner();
        const __m128 boxMax = box.MaxCorner();
        // Three cases per plane. Against a near plane at 1, a box with y from 2 to 5 gives 2 - 1 >
        // 0 and clears bit 0, turning mask 63 into 62; y from 0 to 0.5 gives 0.5 - 1 < 0 and
        // returns Outside; y from 0.5 to 3 passes neither test and keeps the bit.
        for (int i = 0; i < PlaneCount; ++i)
        {
            const uint32_t bit = 1u << i;
            if ((planeMask & bit) == 0)
                continue;
            const Vector3 normal = _planes[i].Normal();
            const Scalar offset = _planes[i].Offset();
            const __m128 nonNegative = _mm_cmpge_ps(normal, _mm_setzero_ps());
            // The corner nearest to the outside: if even it is inside, the whole box is.
            const Vector3 nearCorner(Math::Lanes::Select(nonNegative, boxMin, boxMax));
            if (normal.Dot(nearCorner) - offset > Scalar())
            {
                planeMask &= ~bit;
                continue;
            }
            // The corner farthest inside: if even it is outside, the whole box is.
            const Vector3 farCorner(Math::Lanes::Select(nonNegative, boxMax, boxMin));
            if (normal.Dot(farCorner) - offset < Scalar())
                return Outside;
        }
        return planeMask;
    }

    Frustum Frustum::operator*(const Math::Transform3& transform) const
    {
        Frustum result;
        for (int i = 0; i < PlaneCount; ++i)
            result._planes[i] = _planes[i] * transform;
        // The default constructor set the flag to orthographic; without this copy
        // GetProjectionBoundries would read a perspective frustum's side extents from offsets.
        result._orthographic = _orthographic;
        return result;
    }

    Frustum Frustum::operator*(const Math::Transform& transform) const
    {
        Frustum result;
        for (int i = 0; i < PlaneCount; ++i)
            result._planes[i] = _planes[i] * transform;
        result._orthographic = _orthographic;
        return result;
    }

    Frustum Frustum::Flip() const
    {
        Frustum result;
        // Normal and offset change sign together, so each plane stays in place and only the sign
        // of its distances turns.
        for (int i = 0; i < PlaneCount; ++i)
            result._planes[i] = -_planes[i];
        result._orthographic = _orthographic;
        return result;
    }

    void Frustum::GetProjectionBoundries(float& nearDistance, float& farDistance, float& left, float& right, float& top,
                                         float& bottom) const
    {
        nearDistance = _planes[Near].Offset().AsFloat();
        farDistance = -_planes[Far].Offset().AsFloat();
        if (_orthographic)
        {
            left = _planes[Left].Offset().AsFloat();
            right = -_planes[Right].Offset().AsFloat();
            top = -_planes[Top].Offset().AsFloat();
            bottom = _planes[Bottom].Offset().AsFloat();
        }
        else
        {
            const Vector3 leftNormal = _planes[Left].Normal();
            const Vector3 rightNormal = _planes[Right].Normal();
            const Vector3 topNormal = _planes[Top].Normal();
            const Vector3 bottomNormal = _planes[Bottom].Normal();
            const float* l = leftNormal.AsFloat3();
            const float* r = rightNormal.AsFloat3();
            const float* t = topNormal.AsFloat3();
            const float* b = bottomNormal.AsFloat3();
            // Solves l[0] * x + l[1] * y = 0 for x at y = near. With a horizontal angle of 90 and
            // near 2, l[1] / l[0] is 1 and left is -2; the right normal has a negative x, which
            // gives +2.
            left = -nearDistance * l[1] / l[0];
            right = -nearDistance * r[1] / r[0];
            top = -nearDistance * t[1] / t[2];
            bottom = -nearDistance * b[1] / b[2];
        }
    }

    // The matrix takes points whose view axis is -z with y up, not the y-forward frame of the
    // planes. Far must differ from near, right from left and top from bottom, since each
    // difference is a divisor.
    Math::Matrix Frustum::Projection() const
    {
        float n, f, l, r, t, b;
        GetProjectionBoundries(n, f, l, r, t, b);
        if (_orthographic)
        {
            return Math::Matrix(Vector4(2.0f / (r - l), 0.0f, 0.0f, 0.0f), Vector4(0.0f, 2.0f / (t - b), 0.0f, 0.0f),
                                Vector4(0.0f, 0.0f, -1.0f / (f - n), 0.0f),
                                Vector4(-(r + l) / (r - l), -(t + b) / (t - b), -n / (f - n), 1.0f));
        }
        // The last column makes w equal to -z. With n = 1 and f = 3 the depth is (-1.5 * z - 1.5)
        // / -z: 0 at z = -1, and 3 / 3 = 1 at z = -3.
        return Math::Matrix(Vector4(2.0f * n / (r - l), 0.0f, 0.0f, 0.0f), Vector4(0.0f, 2.0f * n / (t - b), 0.0f, 0.0f),
                            Vector4((r + l) / (r - l), (t + b) / (t - b), -f / (f - n), -1.0f),
                            Vector4(0.0f, 0.0f, -f * n / (f - n), 0.0f));
    }

    void Frustum::GetCorners(Vector3* corners) const
    {
        float n, f, l, r, t, b;
        GetProjectionBoundries(n, f, l, r, t, b);
        corners[0] = Vector3(l, n, t);
        corners[1] = Vector3(r, n, t);
        corners[2] = Vector3(l, n, b);
        corners[3] = Vector3(r, n, b);
        if (_orthographic)
        {
            corners[4] = Vector3(l, f, t);
            corners[5] = Vector3(r, f, t);
            corners[6] = Vector3(l, f, b);
            corners[7] = Vector3(r, f, b);
        }
        else
        {
            // The points on the rays through the near corners at depth f.
            const Scalar scale(f / n);
            // With near 1 and far 100, the near corner (-1, 1, 1) becomes (-100, 100, 100).
            for (int i = 0; i < 4; ++i)
                corners[4 + i] = corners[i] * scale;
        }
    }

    Vector3 Frustum::GetScreenDirection(float x, float y) const
    {
        float n, f, l, r, t, b;
        GetProjectionBoundries(n, f, l, r, t, b);
        // The vertical term starts at the top extent because y grows downwards on the screen. For
        // a symmetric frustum, (0.5, 0.5) gives (0, n, 0), normalized to (0, 1, 0).
        return Vector3(l + (r - l) * x, n, t + (b - t) * y).Normalize();
    }
}
