#pragma once

#include "system/Api.h"
#include "math/Matrix.h"
#include "math/Transform3.h"
#include "volume/Frustum.h"

namespace Graphics
{
    // One view: the view frustum in camera space (x right, y forward along the view, z up), where the camera stands
    // and how it is turned, and the projection derived from the frustum. A plain value.
    class QUENDLE_API Camera
    {
    public:
        // An orthographic unit frustum; the camera-to-world transform and the projection are zero.
        Camera();
        // The projection is computed as SetFrustum does.
        Camera(const Volume::Frustum& frustum, const Math::Transform3& cameraToWorld, bool zUp);
        Camera(const Camera& other) = default;
        Camera& operator=(const Camera& other) = default;

        // Stores the frustum and recomputes the projection: the frustum's own, preceded by the change from z-up
        // camera space to the projection's y-up space when the z-up flag is set.
        void SetFrustum(const Volume::Frustum& frustum);
        Volume::Frustum GetFrustum() const { return _frustum; }

        // Takes effect at the next SetFrustum.
        void SetZUp(bool zUp) { _zUp = zUp; }

        void SetCameraToWorld(const Math::Transform3& cameraToWorld) { _cameraToWorld = cameraToWorld; }
        void SnapCameraToWorld(const Math::Transform3& cameraToWorld) { _cameraToWorld = cameraToWorld; }
        const Math::Transform3& GetCameraToWorld() const { return _cameraToWorld; }
        // The same transform; cameras are not interpolated.
        const Math::Transform3& GetCameraToWorld(float) const { return _cameraToWorld; }

        const Math::Matrix& GetProjection() const { return _projection; }

        // True when (forward x right) . up is negative, as for the frame FromLookAt builds (right = forward x up);
        // a frame reflected in a plane gives false.
        bool IsMirrored() const;

    private:
        // Rows (1, 0, 0, 0), (0, 0, -1, 0), (0, 1, 0, 0), (0, 0, 0, 1): (x, y, z) becomes (x, z, -y).
        static Math::Matrix ZUpToYUp();

        Volume::Frustum _frustum;
        Math::Transform3 _cameraToWorld;
        Math::Matrix _projection;
        bool _zUp;
    };
}
