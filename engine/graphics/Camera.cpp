/*
 * Keeps a view's projection in step with its frustum and tells which way round its axes are.
 */
#include "graphics/Camera.h"

namespace Graphics
{
    Camera::Camera()
        : _frustum(true, Math::Scalar(0.0f), Math::Scalar(1.0f), Math::Scalar(-1.0f), Math::Scalar(1.0f),
                   Math::Scalar(1.0f), Math::Scalar(-1.0f)),
          _zUp(false)
    {
    }

    Camera::Camera(const Volume::Frustum& frustum, const Math::Transform3& cameraToWorld, bool zUp)
        : _cameraToWorld(cameraToWorld), _zUp(zUp)
    {
        // Reads _zUp, which the initialiser list has already set.
        SetFrustum(frustum);
    }

    void Camera::SetFrustum(const Volume::Frustum& frustum)
    {
        _frustum = frustum;
        _projection = _frustum.Projection();
        if (_zUp)
            _projection = ZUpToYUp() * _projection;
    }

    bool Camera::IsMirrored() const
    {
        // With right (1, 0, 0), forward (0, 1, 0) and up (0, 0, 1) the cross product is (0, 0,
        // -1), its dot product with up is -1, and the result is true.
        const Math::Vector3 handedness = _cameraToWorld.Forward().Cross(_cameraToWorld.Right());
        return handedness.Dot(_cameraToWorld.Up()) < Math::Scalar();
    }

    Math::Matrix Camera::ZUpToYUp()
    {
        return Math::Matrix(Math::Vector4(1.0f, 0.0f, 0.0f, 0.0f), Math::Vector4(0.0f, 0.0f, -1.0f, 0.0f),
                            Math::Vector4(0.0f, 1.0f, 0.0f, 0.0f), Math::Vector4(0.0f, 0.0f, 0.0f, 1.0f));
    }
}
