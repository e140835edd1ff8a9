/*
 * These tests check an orbiting game camera against poses worked out by hand. The setters only
 * record target, yaw, pitch and distance; ComputeTransform turns them into a pose, and Update also
 * stores that pose and hands it to the inner graphics camera. Tests that change the orbit
 * therefore call Update before they look at the view. Projection and pixel checks read the size of
 * the global video device, so one must exist. The last test sends a camera through a memory stream
 * and back.
 */
#include "application/GameCamera.h"
#include "io/MemoryStream.h"
#include "math/Transform3.h"
#include "video/Device.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
    const float* CameraLanes(const Math::Vector3& v) { return v.AsFloat3(); }

    // The engine's sines and normalisation are approximations: a few ten-thousandths off.
    void CameraExpectNear(const Math::Vector3& expected, const Math::Vector3& actual, float tolerance = 1e-3f)
    {
        // EXPECT_NEAR does not stop the test, so a wrong vector reports every lane that is off,
        // not just the first.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(CameraLanes(expected)[k], CameraLanes(actual)[k], tolerance) << "lane " << k;
    }

    bool CameraSameFrame(const Math::Transform3& a, const Math::Transform3& b)
    {
        // The comparison has no tolerance. It suits frames that should be the same values handed
        // on, while a negative check passes on the slightest difference.
        return a.AsMatrix() == b.AsMatrix();
    }

    // The game's camera: near 2, far 70, 60 degrees across, yaw 0, pitch -40, distance 25.
    GameCamera CameraGameView()
    {
        return GameCamera(Volume::Frustum(Math::Scalar(2.0f), Math::Scalar(70.0f), Math::Scalar(60.0f),
                                          Math::Scalar(45.0f)),
                          0.0f, -40.0f, 25.0f);
    }

    // The camera is taken by non-const reference because the same Persist call also reads into it
    // when the stream was opened on existing data.
    std::vector<uint8_t> CameraPersisted(GameCamera& camera)
    {
        IO::MemoryStream stream;
        stream.Create(512);
        camera.Persist(stream);
        // Only the bytes up to the write position are copied; 512 is just the room reserved, and
        // the unused tail would spoil comparisons of size and content.
        return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }
}

TEST(GameCameraTest, TheEyeOrbitsTheTargetByYawPitchAndDistance)
{
    GameCamera camera = CameraGameView();
    // With pitch -40 and distance 25 the eye belongs at about (0, -19.15, 16.07): 25 times the
    // cosine behind the target and 25 times the sine above it.
    const float pitch = -40.0f * 3.14159265f / 180.0f;
    // Yaw 0 looks along +y; looking down, the eye is behind and above the target.
    CameraExpectNear(Math::Vector3(0.0f, -25.0f * std::cos(pitch), -25.0f * std::sin(pitch)),
                     camera.GetTransform().Offset());
    // No Update has run yet, so this shows that the constructor already places the graphics
    // camera.
    EXPECT_TRUE(CameraSameFrame(camera.GetTransform().AsTransform3(), camera.GetCamera().GetCameraToWorld()));
    CameraExpectNear(Math::Vector3(0.0f, std::cos(pitch), std::sin(pitch)),
                     camera.GetCamera().GetCameraToWorld().Forward());

    // ComputeTransform leaves the camera; Update gives it the new transform.
    camera.SetTarget(Math::Vector3(10.0f, 20.0f, 3.0f));
    camera.SetYaw(90.0f);
    // This is a hair short of straight down. The sideways offset left over is 5 * cos(89.999
    // degrees), about 0.00009, well inside the tolerance, so the eye is expected 5 above the
    // target at z = 8.
    camera.SetPitch(-90.0f + 1e-3f);
    camera.SetDistance(5.0f);
    const Math::Transform computed = camera.ComputeTransform();
    CameraExpectNear(Math::Vector3(10.0f, 20.0f, 8.0f), computed.Offset(), 1e-3f);
    EXPECT_FALSE(CameraSameFrame(computed.AsTransform3(), camera.GetCamera().GetCameraToWorld()));
    // Changing the pitch after ComputeTransform proves that Update works from the current values
    // and not from the pose computed above.
    camera.SetPitch(0.0f);
    camera.Update();
    // Yaw 90 looks along -x: the eye stands at +x of the target.
    CameraExpectNear(Math::Vector3(15.0f, 20.0f, 3.0f), camera.GetTransform().Offset());
    CameraExpectNear(Math::Vector3(-1.0f, 0.0f, 0.0f), camera.GetCamera().GetCameraToWorld().Forward());
    EXPECT_TRUE(CameraSameFrame(camera.GetTransform().AsTransform3(), camera.GetCamera().GetCameraToWorld()));
}

TEST(GameCameraTest, TheMenuFormStartsWithIdentitiesAndAWideFrustum)
{
    const GameCamera camera;
    EXPECT_TRUE(camera.GetTransform() == Math::Transform::Identity());
    CameraExpectNear(Math::Vector3(), camera.GetTarget(), 0.0f);
    EXPECT_TRUE(CameraSameFrame(Math::Transform3::Identity(), camera.GetCamera().GetCameraToWorld()));
    const Graphics::Camera expected(Volume::Frustum(Math::Scalar(1.0f), Math::Scalar(100.0f), Math::Scalar(90.0f),
                                                    Math::Scalar(90.0f)),
                                    Math::Transform3::Identity(), true);
    EXPECT_TRUE(expected.GetProjection() == camera.GetCamera().GetProjection());
}

TEST(GameCameraTest, ThePerspectiveFollowsTheDeviceSize)
{
    const Video::Device* device = Video::Device::Get();
    ASSERT_NE(nullptr, device);
    ASSERT_GT(device->_height, 0);
    GameCamera camera = CameraGameView();
    camera.SetPerspective(40.0f, 2.0f, 512.0f);
    // The angle itself is scaled by the aspect ratio, not its tangent: 1280 x 720 would give 40 *
    // 1280 / 720, about 71.1 degrees. The casts matter, since integer division would make that
    // ratio 1.
    const float across = 40.0f * static_cast<float>(device->_width) / static_cast<float>(device->_height);
    const Graphics::Camera expected(Volume::Frustum(Math::Scalar(2.0f), Math::Scalar(512.0f), Math::Scalar(across),
                                                    Math::Scalar(40.0f)),
                                    camera.GetCamera().GetCameraToWorld(), true);
    EXPECT_TRUE(expected.GetProjection() == camera.GetCamera().GetProjection());
}

TEST(GameCameraTest, WorldToScreenGivesPixelsWithYDownAndRefusesPointsBehind)
{
    const Video::Device* device = Video::Device::Get();
    ASSERT_NE(nullptr, device);
    const float width = static_cast<float>(device->_width);
    const float height = static_cast<float>(device->_height);
    GameCamera camera = CameraGameView();
    camera.SetTarget(Math::Vector3(4.0f, -3.0f, 1.0f));
    // Setting the target alone does not move the graphics camera; this call does.
    camera.Update();
    camera.SetPerspective(40.0f, 2.0f, 512.0f);

    Math::Vector2 out;
    // The target lies at the centre, to the engine's approximations (well within a pixel).
    ASSERT_TRUE(camera.WorldToScreen(camera.GetTarget(), out));
    EXPECT_NEAR(width / 2.0f, out.AsFloat2()[0], 0.5f);
    EXPECT_NEAR(height / 2.0f, out.AsFloat2()[1], 0.5f);

    // Right of the view is right on the screen; up in the world is up on the screen, a smaller y.
    const Math::Transform3 frame = camera.GetCamera().GetCameraToWorld();
    // A step along Right keeps the depth unchanged, so only x may move and y must stay at the
    // centre.
    ASSERT_TRUE(camera.WorldToScreen(camera.GetTarget() + frame.Right(), out));
    EXPECT_GT(out.AsFloat2()[0], width / 2.0f + 10.0f);
    EXPECT_NEAR(height / 2.0f, out.AsFloat2()[1], 0.5f);
    ASSERT_TRUE(camera.WorldToScreen(camera.GetTarget() + frame.Up(), out));
    EXPECT_LT(out.AsFloat2()[1], height / 2.0f - 10.0f);

    // Behind the eye: false, out untouched.
    const Math::Vector2 before(-7.0f, -9.0f);
    // The second point is about 10 units from the eye but only 0.5 behind it, so refusal has to go
    // by depth along the view direction, not by distance or by being straight behind.
    for (const Math::Vector3& point : {frame.Offset() - frame.Forward() * Math::Scalar(3.0f),
                                       frame.Offset() - frame.Forward() * Math::Scalar(0.5f) +
                                           frame.Up() * Math::Scalar(10.0f)})
    {
        // Refilled for each point, so that a write during the first call cannot be mistaken for
        // one during the second.
        out = before;
        EXPECT_FALSE(camera.WorldToScreen(point, out));
        EXPECT_EQ(-7.0f, out.AsFloat2()[0]);
        EXPECT_EQ(-9.0f, out.AsFloat2()[1]);
    }
}

TEST(GameCameraTest, PersistKeepsTheReadTransformUntilTheNextUpdate)
{
    GameCamera camera = CameraGameView();
    camera.SetTarget(Math::Vector3(12.0f, 8.0f, 2.0f));
    camera.SetYaw(30.0f);
    camera.Update();
    camera.SetDistance(40.0f);  // not yet applied: the stored transform is the last Update's
    const std::vector<uint8_t> bytes = CameraPersisted(camera);
    // One block of version 0: transform (7 floats), target (3), yaw, pitch, distance.
    ASSERT_EQ(12u + 13u * 4u + 4u, bytes.size());
    EXPECT_EQ(0, bytes[8]);

    GameCamera read;
    std::vector<uint8_t> input = bytes;
    IO::MemoryStream stream;
    stream.Open(input.data(), static_cast<int32_t>(input.size()));
    read.Persist(stream);
    EXPECT_TRUE(read.GetTransform() == camera.GetTransform());
    CameraExpectNear(camera.GetTarget(), read.GetTarget(), 0.0f);
    EXPECT_EQ(30.0f, read.GetYaw());
    EXPECT_EQ(-40.0f, read.GetPitch());
    EXPECT_EQ(40.0f, read.GetDistance());
    // Reading restores the stored pose but does not touch the graphics camera, which stays at
    // identity until Update.
    EXPECT_TRUE(CameraSameFrame(Math::Transform3::Identity(), read.GetCamera().GetCameraToWorld()));
    // Writing the loaded camera again must give identical bytes, which would fail if reading
    // rebuilt the pose from the new distance of 40.
    EXPECT_EQ(bytes, CameraPersisted(read));

    read.Update();
    // Update now applies the distance of 40 in place of 25, so the eye moves 15 units further out
    // and leaves the saved pose.
    EXPECT_FALSE(read.GetTransform() == camera.GetTransform());
    EXPECT_TRUE(read.GetTransform() == read.ComputeTransform());
    EXPECT_TRUE(CameraSameFrame(read.GetTransform().AsTransform3(), read.GetCamera().GetCameraToWorld()));
}
