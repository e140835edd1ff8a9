#pragma once

#include "io/SerializerType.h"
#include "math/Scalar.h"
#include "math/Transform.h"
#include "math/Transform3.h"
#include "math/Vector3.h"
#include "math/Vector4.h"

namespace Volume
{
    // The points p where normal . p = offset, held as one value (normal x, y, z; offset). The signed distance
    // normal . p - offset is positive on the side the normal points to.
    class Plane
    {
    public:
        Plane() = default;
        Plane(const Math::Vector3& normal, const Math::Scalar& offset) : _plane(normal, offset) {}
        Plane(const Math::Vector4& plane) : _plane(plane) {}
        Plane(const Plane& other) = default;
        Plane& operator=(const Plane& other) = default;

        // The normal; its fourth lane holds the offset.
        Math::Vector3 Normal() const { return Math::Vector3(static_cast<__m128>(_plane)); }
        Math::Scalar Offset() const { return _plane.W(); }

        // normal . point - offset over x, y and z.
        Math::Scalar Distance(const Math::Vector3& point) const { return Normal().Dot(point) - Offset(); }

        // The plane given in the transform's local frame, moved into its parent frame.
        Plane operator*(const Math::Transform& transform) const
        {
            const Math::Vector3 normal = transform.Rotate(Normal());
            return Plane(normal, Offset() + transform.Offset().Dot(normal));
        }
        Plane operator*(const Math::Transform3& transform) const
        {
            const Math::Vector3 normal = transform.Rotate(Normal());
            return Plane(normal, Offset() + transform.Offset().Dot(normal));
        }

        // The same plane facing the other way: all four lanes negated.
        Plane operator-() const { return Plane(-_plane); }

        // The stored form: the normal's three floats and the offset, as one run.
        template <IO::SerializerType S>
        void Serialize(S& serializer)
        {
            _plane.Serialize(serializer);
        }

    private:
        Math::Vector4 _plane;
    };
}
