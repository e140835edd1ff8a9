/*
 * Checks a camera's frustum, projection and camera-to-world transform. Projections are tested by
 * sending known corner points of a frustum through the matrix and comparing the result after the
 * divide by w, which fixes the axis directions and the depth range without naming matrix entries.
 * The mirroring test replaces the transform of one camera step by step and reads the handedness
 * back after each change.
 */
#include "graphics/Camera.h"

#include <gtest/gtest.h>

using Graphics::Camera;
using Math::Matrix;
using Math::Scalar;
using Math::Transform3;
using Math::Vector3;
using Math::Vector4;
using Volume::Frustum;

namespace
{
    // The projected point divided by w: x, y and depth.
    void ExpectProjected(const Matrix& projection, const Vector3& point, float x, float y, float depth)
    {
        // Points are given in camera space with w = 1. The check on w has to come before the
        // divisions; being an ASSERT, it leaves only this helper, so the calling test goes on with
        // its next point.
        const Vector4 clip = projection * Vector4(point.AsFloat3()[0], point.AsFloat3()[1], point.AsFloat3()[2], 1.0f);
        const float* c = reinterpret_cast<const float*>(&clip);
        ASSERT_GT(c[3], 0.0f);
        EXPECT_NEAR(x, c[0] / c[3], 1e-5f);
        EXPECT_NEAR(y, c[1] / c[3], 1e-5f);
        EXPECT_NEAR(depth, c[2] / c[3], 1e-5f);
    }

    // near 1, far 100, x from -1 to 1, z from -0.5 to 0.5 on the near plane.
    Frustum PerspectiveFrustum()
    {
        return Frustum(false, Scalar(1.0f), Scalar(100.0f), Scalar(-1.0f), Scalar(1.0f), Scalar(0.5f), Scalar(-0.5f));
    }
}

TEST(CameraTest, DefaultCameraIsAnUnsetOrthographicView)
{
    const Camera camera;
    const Frustum expected(true, Scalar(0.0f), Scalar(1.0f), Scalar(-1.0f), Scalar(1.0f), Scalar(1.0f), Scalar(-1.0f));
    EXPECT_TRUE(camera.GetFrustum().IsOrtho());
    for (int i = 0; i < Frustum::PlaneCount; ++i)
    {
        EXPECT_TRUE(camera.GetFrustum().GetPlane(i).Normal() == expected.GetPlane(i).Normal()) << i;
        EXPECT_EQ(expected.GetPlane(i).Offset().AsFloat(), camera.GetFrustum().GetPlane(i).Offset().AsFloat()) << i;
    }
    EXPECT_TRUE(camera.GetCameraToWorld().Right() == Vector3());
    EXPECT_TRUE(camera.GetCameraToWorld().Offset() == Vector3());
    EXPECT_TRUE(camera.GetProjection() == Matrix());
}

TEST(CameraTest, ZUpProjectionLooksAlongForwardWithUpOnScreen)
{
    const Frustum frustum = PerspectiveFrustum();
    Camera yUp(frustum, Transform3::Identity(), false);
    EXPECT_TRUE(yUp.GetProjection() == frustum.Projection());

    // Camera space is z-up: the near plane's top right corner is (1, 1, 0.5).
    const Camera zUp(frustum, Transform3::Identity(), true);
    ExpectProjected(zUp.GetProjection(), Vector3(1.0f, 1.0f, 0.5f), 1.0f, 1.0f, 0.0f);
    // The opposite corner, on the far plane: at 100 times the near distance the half sizes 1 and
    // 0.5 grow to 100 and 50, so x and y land on -1 and the depth on 1.
    ExpectProjected(zUp.GetProjection(), Vector3(-100.0f, 100.0f, -50.0f), -1.0f, -1.0f, 1.0f);

    // The flag alone changes nothing until the frustum is set again.
    yUp.SetZUp(true);
    EXPECT_TRUE(yUp.GetProjection() == frustum.Projection());
    yUp.SetFrustum(frustum);
    EXPECT_TRUE(yUp.GetProjection() == zUp.GetProjection());

    // An orthographic view maps its box the same way.
    const Frustum box(true, Scalar(0.0f), Scalar(10.0f), Scalar(-4.0f), Scalar(4.0f), Scalar(2.0f), Scalar(-2.0f));
    const Camera ortho(box, Transform3::Identity(), true);
    ExpectProjected(ortho.GetProjection(), Vector3(4.0f, 10.0f, 2.0f), 1.0f, 1.0f, 1.0f);
    ExpectProjected(ortho.GetProjection(), Vector3(-4.0f, 0.0f, -2.0f), -1.0f, -1.0f, 0.0f);
}

TEST(CameraTest, MirroringFollowsTheHandednessOfTheRows)
{
    const Transform3 lookAt = Transform3::FromLookAt(Vector3(3, -4, 10), Vector3(0, 0, 0));
    Camera camera(PerspectiveFrustum(), lookAt, true);
    EXPECT_TRUE(camera.IsMirrored());
    EXPECT_TRUE(camera.GetCameraToWorld(0.75f).Offset() == lookAt.Offset());

    // Reflected in the plane x = 0: every row's x negated.
    const Vector3 flip(-1.0f, 1.0f, 1.0f);
    // Negating one axis in all the rows flips the sign of their determinant and with it the
    // handedness, so the answer must change although the camera still looks at the same point.
    camera.SetCameraToWorld(Transform3(lookAt.Right() * flip, lookAt.Forward() * flip, lookAt.Up() * flip,
                                       lookAt.Offset() * flip));
    EXPECT_FALSE(camera.IsMirrored());
    camera.SnapCameraToWorld(lookAt);
    EXPECT_TRUE(camera.IsMirrored());
}
