#pragma once

#include "io/SerializerType.h"
#include "math/Scalar.h"
#include "math/Vector2.h"

namespace Volume
{
    // A circle: its centre and its radius, the radius held in all four lanes. The default has centre (0, 0) and
    // radius -1.
    class Circle
    {
    public:
        Circle() : _radius(-1.0f) {}
        Circle(const Math::Vector2& center, const Math::Scalar& radius) : _center(center), _radius(radius) {}
        Circle(const Circle& other) = default;
        Circle& operator=(const Circle& other) = default;

        const Math::Vector2& Center() const { return _center; }
        Math::Vector2& Center() { return _center; }
        const Math::Scalar& Radius() const { return _radius; }
        Math::Scalar& Radius() { return _radius; }

        // The stored form: the centre's two floats, then the radius in all four lanes.
        template <IO::SerializerType S>
        void Serialize(S& serializer)
        {
            _center.Serialize(serializer);
            _radius.Serialize(serializer);
        }

    private:
        Math::Vector2 _center;
        Math::Scalar _radius;
    };
}
