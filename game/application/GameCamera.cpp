/*
 * Turns a target point, two angles and a distance into an eye position and a look-at transform,
 * and hands that transform to the drawing camera. ComputeTransform does the geometry from the
 * current fields, and Update stores its result, so WorldToScreen and the renderer see the state of
 * the last Update. The frustum is separate from this path: SetPerspective changes it at once,
 * without an Update.
 */
#include "application/GameCamera.h"

#include "io/Serializer.h"
#include "math/Matrix.h"
#include "math/Vector4.h"
#include "video/Device.h"

namespace
{
    constexpr int32_t GameCameraBlockVersion = 0;

    // The menu scene's frustum until its owner sets another.
    constexpr float GameCameraDefaultNear = 1.0f;
    constexpr float GameCameraDefaultFar = 100.0f;
    constexpr float GameCameraDefaultAngle = 90.0f;

    // The drawing camera's frame is z-up (x right, y forward), as the world's.
    constexpr bool GameCameraZUp = true;
}

GameCamera::GameCamera()
    : _transform(),
      _target(),
      _yaw(0.0f),
      _pitch(0.0f),
      _distance(0.0f),
      _camera(Volume::Frustum(Math::Scalar(GameCameraDefaultNear), Math::Scalar(GameCameraDefaultFar),
                              Math::Scalar(GameCameraDefaultAngle), Math::Scalar(GameCameraDefaultAngle)),
              Math::Transform3::Identity(), GameCameraZUp)
{
}

GameCamera::GameCamera(const Volume::Frustum& frustum, float yaw, float pitch, float distance)
    : _target(), _yaw(yaw), _pitch(pitch), _distance(distance)
{
    // Computed in the body because _transform is declared first: in the initializer list it would
    // be worked out before target, angles and distance have values.
    _transform = ComputeTransform();
    _camera = Graphics::Camera(frustum, _transform.AsTransform3(), GameCameraZUp);
}

Math::Transform GameCamera::ComputeTransform() const
{
    const Math::Vector3 direction = Math::Vector3::FromYawPitch(Math::Scalar(_yaw), Math::Scalar(_pitch));
    const Math::Vector3 eye = _target - direction * Math::Scalar(_distance);
    return Math::Transform::FromLookAt(eye, _target);
}

void GameCamera::Update()
{
    _transform = ComputeTransform();
    _camera.SetCameraToWorld(_transform.AsTransform3());
}

void GameCamera::SetPerspective(float verticalAngle, float nearDistance, float farDistance)
{
    const Video::Device* device = Video::Device::Get();
    if (device == nullptr || device->_height == 0)
        return;
    // The angle itself is scaled, not its tangent: 45 degrees on a 1920 by 1080 device gives 80
    // degrees across.
    const float horizontalAngle =
        verticalAngle * static_cast<float>(device->_width) / static_cast<float>(device->_height);
    _camera.SetFrustum(Volume::Frustum(Math::Scalar(nearDistance), Math::Scalar(farDistance),
                                       Math::Scalar(horizontalAngle), Math::Scalar(verticalAngle)));
}

bool GameCamera::WorldToScreen(const Math::Vector3& point, Math::Vector2& out) const
{
    const Video::Device* device = Video::Device::Get();
    if (device == nullptr)
        return false;
    const Math::Matrix worldToClip = _camera.GetCameraToWorld().Inverse().AsMatrix() * _camera.GetProjection();
    const Math::Vector4 clip = worldToClip * point;
    const float* lanes = clip.AsFloat4();
    const float w = lanes[3];
    // Rejecting w at or below zero also keeps the divisions below from dividing by zero.
    if (w <= 0.0f)
        return false;
    const float x = lanes[0] / w;
    const float y = lanes[1] / w;
    const float width = static_cast<float>(device->_width);
    const float height = static_cast<float>(device->_height);
    // Maps -1 to 1 onto the device and flips y: at 1920 by 1080, x 0.5 and y 0.5 become pixel
    // 1440, 270.
    out = Math::Vector2(x * width / 2.0f + width / 2.0f, height - (y * height / 2.0f + height / 2.0f));
    return true;
}

void GameCamera::Persist(IO::Stream& stream)
{
    IO::Serializer serializer(stream, GameCameraBlockVersion);
    // The order of these calls is the stored layout, so a change to it needs a new block version.
    serializer.Serialize(_transform);
    serializer.Serialize(_target);
    serializer.Serialize(_yaw);
    serializer.Serialize(_pitch);
    serializer.Serialize(_distance);
}
