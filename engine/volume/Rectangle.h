#pragma once

#include "io/SerializerType.h"
#include "math/Vector2.h"

namespace Volume
{
    // An axis-aligned rectangle. The default is the empty rectangle, min 1e8 and max -1e8 in every lane.
    class Rectangle
    {
    public:
        Rectangle() : _min(Math::Scalar(1e8f)), _max(Math::Scalar(-1e8f)) {}
        Rectangle(const Math::Vector2& minCorner, const Math::Vector2& maxCorner) : _min(minCorner), _max(maxCorner) {}
        Rectangle(const Rectangle& other) = default;
        Rectangle& operator=(const Rectangle& other) = default;

        const Math::Vector2& MinCorner() const { return _min; }
        const Math::Vector2& MaxCorner() const { return _max; }

        // The union.
        void Extend(const Rectangle& other)
        {
            _min = _min.Min(other._min);
            _max = _max.Max(other._max);
        }
        void Extend(const Math::Vector2& point)
        {
            _min = _min.Min(point);
            _max = _max.Max(point);
        }

        Math::Vector2 Center() const { return (_min + _max) * Math::Scalar(0.5f); }
        Math::Vector2 Size() const { return _max - _min; }

        // max < min in the lane-mask order: y decides before x.
        bool IsEmpty() const { return _max < _min; }

        // The rectangles overlap on x and y; touching counts.
        bool Intersect(const Rectangle& other) const
        {
            const __m128 overlap = _mm_and_ps(_mm_cmple_ps(_min, other._max), _mm_cmple_ps(other._min, _max));
            return (_mm_movemask_ps(overlap) & 3) == 3;
        }

        // The stored form: the minimum corner's two floats, then the maximum corner's.
        template <IO::SerializerType S>
        void Serialize(S& serializer)
        {
            _min.Serialize(serializer);
            _max.Serialize(serializer);
        }

    private:
        Math::Vector2 _min;
        Math::Vector2 _max;
    };
}
