#pragma once

#include "system/Api.h"
#include "math/Matrix.h"
#include "math/Scalar.h"
#include "math/Transform.h"
#include "math/Transform3.h"
#include "math/Vector3.h"
#include "volume/Box.h"
#include "volume/Plane.h"

#include <cstdint>

namespace Volume
{
    // The view volume of a camera in the camera's own frame (x right, y forward along the view axis, z up): six
    // planes whose normals point into the volume, and whether the projection is orthographic.
    class QUENDLE_API Frustum
    {
    public:
        enum PlaneIndex
        {
            Near = 0,
            Far = 1,
            Left = 2,
            Right = 3,
            Top = 4,
            Bottom = 5,
            PlaneCount = 6
        };

        // Returned by Contains for a box wholly outside a tested plane: bit 6, beyond the six plane bits.
        static constexpr uint32_t Outside = 64;
        static constexpr uint32_t AllPlanes = 63;

        // Six zero planes, orthographic.
        Frustum();
        // A perspective frustum from its full horizontal and vertical angles in degrees.
        Frustum(const Math::Scalar& nearDistance, const Math::Scalar& farDistance, const Math::Scalar& horizontalAngle,
                const Math::Scalar& verticalAngle);
        // A frustum from extents: of the box for an orthographic one, on the near plane for a perspective one.
        Frustum(bool orthographic, const Math::Scalar& nearDistance, const Math::Scalar& farDistance,
                const Math::Scalar& left, const Math::Scalar& right, const Math::Scalar& top, const Math::Scalar& bottom);
        Frustum(const Frustum& other) = default;
        Frustum& operator=(const Frustum& other) = default;

        bool IsOrtho() const { return _orthographic; }
        const Plane* GetPlanes() const { return _planes; }
        const Plane& GetPlane(int index) const { return _planes[index]; }

        // Tests the box against the planes whose bits (bit i for plane i) are set in the mask. Returns Outside when
        // the box lies wholly outside one of them; otherwise the mask with the bits of the planes that hold the
        // box wholly inside cleared, so that 0 means inside every tested plane. Passed on as the mask of a child,
        // the result Outside tests nothing and stays Outside, and 0 stays 0.
        uint32_t Contains(const Box& box, uint32_t planeMask) const;

        // Every plane moved from the transform's local frame into its parent frame; the orthographic flag is kept.
        Frustum operator*(const Math::Transform3& transform) const;
        Frustum operator*(const Math::Transform& transform) const;

        // Every plane facing the other way; the orthographic flag is kept.
        Frustum Flip() const;

        // The projection for row vectors, right-handed, off-centre, depth mapped to 0..1.
        Math::Matrix Projection() const;

        // The near corners (left, top), (right, top), (left, bottom), (right, bottom), then the far ones in the same
        // order.
        void GetCorners(Math::Vector3* corners) const;

        // The unit direction through a screen point; x runs from 0 (left) to 1 (right), y from 0 (top) to 1
        // (bottom).
        Math::Vector3 GetScreenDirection(float x, float y) const;

    private:
        void GetProjectionBoundries(float& nearDistance, float& farDistance, float& left, float& right, float& top,
                                    float& bottom) const;

        Plane _planes[PlaneCount];
        bool _orthographic;
    };
}
