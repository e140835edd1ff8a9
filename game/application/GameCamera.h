#pragma once

#include "graphics/Camera.h"
#include "math/Transform.h"
#include "math/Vector2.h"
#include "math/Vector3.h"
#include "volume/Frustum.h"

namespace IO
{
    class Stream;
}

// The orbit camera of a game and of the menu scene: it looks at a target point from the direction given by yaw and
// pitch (degrees; a negative pitch looks down) and from a distance, and keeps a Graphics::Camera in step with that.
// Whoever steers it changes yaw, pitch, distance and target, then calls Update.
//
// Stored form (Persist), one serializer block of version 0: the transform (rotation's four floats, translation's
// three), the target (three floats), yaw, pitch, distance. The drawing camera is not stored: the next Update builds
// it again, and until then the read transform stands.
class GameCamera
{
public:
    // The menu scene's form: identity transform, target at the origin, a frustum of near 1, far 100 and 90 degrees
    // both ways, an identity camera transform; the owner sets yaw, pitch and distance before the first Update.
    GameCamera();
    // Target at the origin, the transform computed from the angles and the distance, and the drawing camera built
    // from the frustum and that transform.
    GameCamera(const Volume::Frustum& frustum, float yaw, float pitch, float distance);

    float GetYaw() const { return _yaw; }
    void SetYaw(float yaw) { _yaw = yaw; }
    float GetPitch() const { return _pitch; }
    void SetPitch(float pitch) { _pitch = pitch; }
    float GetDistance() const { return _distance; }
    void SetDistance(float distance) { _distance = distance; }
    const Math::Vector3& GetTarget() const { return _target; }
    void SetTarget(const Math::Vector3& target) { _target = target; }
    // The transform of the last Update (or the read one until the next).
    const Math::Transform& GetTransform() const { return _transform; }
    const Graphics::Camera& GetCamera() const { return _camera; }
    void SetFrustum(const Volume::Frustum& frustum) { _camera.SetFrustum(frustum); }

    // The eye at distance behind the target along the yaw and pitch direction, looking at the target; given to
    // the drawing camera.
    void Update();
    // The transform Update would make, leaving the camera as it is.
    Math::Transform ComputeTransform() const;

    // A perspective frustum of the vertical angle (degrees) and the distances, its horizontal angle the vertical
    // one times the video device's width over its height. Without a device or with a zero height nothing changes.
    void SetPerspective(float verticalAngle, float nearDistance, float farDistance);

    // The point in pixels of the video device, y growing downwards. False, with out unchanged, for a point the
    // projection puts at or behind the eye (or without a device).
    bool WorldToScreen(const Math::Vector3& point, Math::Vector2& out) const;

    void Persist(IO::Stream& stream);

private:
    Math::Transform _transform;
    Math::Vector3 _target;
    float _yaw;
    float _pitch;
    float _distance;
    Graphics::Camera _camera;
};
