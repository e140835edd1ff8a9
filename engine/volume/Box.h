#pragma once

#include "io/SerializerType.h"
#include "math/Matrix.h"
#include "math/Transform.h"
#include "math/Vector3.h"

namespace Volume
{
    // An axis-aligned box. The default is the empty box, min 1e8 and max -1e8 in every lane, so that extending it by
    // anything yields that thing.
    class Box
    {
    public:
        Box() : _min(Math::Scalar(1e8f)), _max(Math::Scalar(-1e8f)) {}
        Box(const Math::Vector3& minCorner, const Math::Vector3& maxCorner) : _min(minCorner), _max(maxCorner) {}
        Box(const Box& other) = default;
        Box& operator=(const Box& other) = default;

        const Math::Vector3& MinCorner() const { return _min; }
        const Math::Vector3& MaxCorner() const { return _max; }

        // The union.
        void Extend(const Box& other)
        {
            _min = _min.Min(other._min);
            _max = _max.Max(other._max);
        }
        void Extend(const Math::Vector3& point)
        {
            _min = _min.Min(point);
            _max = _max.Max(point);
        }
        // The same union as Extend: a box between two others holds both. t is not used.
        Box Lerp(const Box& other, const Math::Scalar& t) const
        {
            Box result(*this);
            result.Extend(other);
            return result;
        }

        Math::Vector3 Center() const { return (_min + _max) * Math::Scalar(0.5f); }
        Math::Vector3 Size() const { return _max - _min; }

        // max < min in the lane-mask order: z decides first, then y, then x.
        bool IsEmpty() const { return _max < _min; }

        // The boxes overlap on x, y and z; touching counts.
        bool Intersect(const Box& other) const
        {
            const __m128 overlap = _mm_and_ps(_mm_cmple_ps(_min, other._max), _mm_cmple_ps(other._min, _max));
            return (_mm_movemask_ps(overlap) & 7) == 7;
        }

        // Corner i takes max on x when bit 2 of i is set, on y when bit 1 is set, on z when bit 0 is set; lane 3 is 0.
        void GetCorners(Math::Vector3* corners) const
        {
            const float* lo = _min.AsFloat3();
            const float* hi = _max.AsFloat3();
            for (int i = 0; i < 8; ++i)
                corners[i] = Math::Vector3((i & 4) ? hi[0] : lo[0], (i & 2) ? hi[1] : lo[1], (i & 1) ? hi[2] : lo[2]);
        }

        bool operator==(const Box& other) const { return _min == other._min && _max == other._max; }

        // The stored form: the minimum corner's three floats, then the maximum corner's.
        template <IO::SerializerType S>
        void Serialize(S& serializer)
        {
            _min.Serialize(serializer);
            _max.Serialize(serializer);
        }

    private:
        Math::Vector3 _min;
        Math::Vector3 _max;
    };

    // The axis-aligned box around a box under a transform: the centre through the transform as a point, the half
    // size through the absolute values of the rotation rows.
    inline Box TransformBox(const Box& box, const Math::Transform& transform)
    {
        const Math::Matrix m = transform.AsMatrix();
        const Math::Vector3 center((box.MinCorner() + box.MaxCorner()) * Math::Scalar(0.5f));
        const Math::Vector3 c(m * center);
        const Math::Vector3 h = (box.MaxCorner() - box.MinCorner()) * Math::Scalar(0.5f);
        const Math::Vector3 e = h.X() * Math::Vector3(m.Row0()).Abs() + h.Y() * Math::Vector3(m.Row1()).Abs() +
                                h.Z() * Math::Vector3(m.Row2()).Abs();
        return Box(c - e, c + e);
    }
}
