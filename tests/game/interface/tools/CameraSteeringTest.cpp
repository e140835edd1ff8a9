// The tool controller's camera step, step by step: rotation, panning by keys and screen edges, zoom, pitch, the
// smoothing, the bounds, the glide and the bookmarks.
#include "ToolControllerFixture.h"

#include "application/GlobalResources.h"
#include "video/Device.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ToolControllerFixture;

namespace
{
    // Has to stay shorter than the 0.05 second delay it is subtracted from, or that test would
    // reach zero on its first step.
    const System::Time SteeringFrame(static_cast<int64_t>(16666));

    float SteeringX(const Math::Vector3& v) { return v.X().AsFloat(); }
    float SteeringY(const Math::Vector3& v) { return v.Y().AsFloat(); }
}

struct CameraSteeringTest : ControllerTest
{
    // The base fixture goes first because Startup needs the controller it provides. The closing
    // Step lets the input take in the mouse position before a test holds its first key.
    void SetUp() override
    {
        ControllerTest::SetUp();
        controller->Startup();
        // In the middle of the screen, nothing held.
        MoveMouse(100, 100);
        Step();
    }

    // One input step with what is held now, then the camera step.
    void Steer(bool mouseFree, float seconds)
    {
        // The input step must come first so that the camera step sees keys and mouse motion set
        // just before the call. Passing zero seconds stops whatever scales with time, such as key
        // turns and panning, and leaves what happens once per call: zoom steps, smoothing and the
        // glide.
        Step();
        controller->UpdateCamera(mouseFree, System::Time(seconds));
    }
};

TEST_F(CameraSteeringTest, KeysTurnNinetyDegreesASecondAndTheMiddleButtonByTheMouse)
{
    Hold(GlobalResources::ActionRotateLeft, true);
    Steer(true, 0.5f);
    EXPECT_FLOAT_EQ(-45.0f, camera.GetYaw());
    ReleaseAll();
    Hold(GlobalResources::ActionRotateRight, true);
    // A quarter second at 90 degrees is 22.5, added to the -45 left by the first turn.
    Steer(true, 0.25f);
    EXPECT_FLOAT_EQ(-22.5f, camera.GetYaw());
    ReleaseAll();

    Hold(GlobalResources::ActionMouseMiddle, true);
    // Ten units of motion turn by 2 degrees, from -22.5 to -24.5. The step has zero seconds, so
    // the mouse turn does not depend on frame time.
    source.mouse.motionX = 10;
    Steer(true, 0.0f);
    EXPECT_FLOAT_EQ(-24.5f, camera.GetYaw());
    source.mouse.motionX = 0;
    Hold(GlobalResources::ActionMouseMiddle, false);
    source.mouse.motionX = 25;
    Steer(true, 0.0f);
    EXPECT_FLOAT_EQ(-24.5f, camera.GetYaw()) << "moving without the button does not turn";
}

TEST_F(CameraSteeringTest, ThePanFollowsTheKeysAndTheScreenEdgesOnlyWithEdgeScroll)
{
    // At zoom 25 the speed is 5/110 x 70 + 105/110 x 12 units a second; Forward moves along the view.
    camera.SetYaw(0.0f);
    camera.Update();
    Hold(GlobalResources::ActionForward, true);
    Steer(true, 1.0f);
    // The weight is the place of the zoom in its range of 20 to 130: (25 - 20) / 110. It blends 12
    // units a second at the near end with 70 at the far end, here 3.182 + 11.455 = 14.636.
    const float a = 5.0f / 110.0f;
    const float speed = a * 70.0f + (1.0f - a) * 12.0f;
    const Math::Vector3 moved = camera.GetTarget();
    EXPECT_NEAR(speed, (moved - Math::Vector3(0.0f, 0.0f, 0.0f)).Length().AsFloat(), 1e-3f);
    EXPECT_NEAR(14.636f, speed, 1e-3f);
    EXPECT_FLOAT_EQ(0.0f, moved.Z().AsFloat());
    ReleaseAll();

    // Two keys at once move by the same speed along the diagonal.
    camera.SetTarget(Math::Vector3(0.0f, 0.0f, 0.0f));
    Hold(GlobalResources::ActionBack, true);
    // Adding the two directions without normalising would give 14.636 x 1.414, about 20.7.
    Hold(GlobalResources::ActionRight, true);
    Steer(true, 1.0f);
    EXPECT_NEAR(speed, camera.GetTarget().Length().AsFloat(), 1e-3f);
    ReleaseAll();

    // The mouse on the left edge: nothing without EdgeScroll; with it the view moves left, unless Right is held.
    const Video::Device* device = Video::Device::Get();
    ASSERT_NE(nullptr, device);
    // Wider than ten pixels, the five-pixel strips at the left and right edges cannot overlap.
    ASSERT_GT(device->GetWidth(), 10);
    // Read once and used for all the checks below, since nothing later in this test turns the
    // camera. The sign of the dot product tells right from left.
    const Math::Vector3 right = camera.GetCamera().GetCameraToWorld().Right();
    camera.SetTarget(Math::Vector3(0.0f, 0.0f, 0.0f));
    MoveMouse(2, device->GetHeight() / 2);
    Steer(true, 1.0f);
    EXPECT_FLOAT_EQ(0.0f, camera.GetTarget().Length().AsFloat());
    options->edgeScroll = true;
    Steer(true, 1.0f);
    EXPECT_NEAR(-speed, camera.GetTarget().Dot(right).AsFloat(), 1e-3f);
    camera.SetTarget(Math::Vector3(0.0f, 0.0f, 0.0f));
    // The mouse is still on the left edge. The key replaces the edge scroll instead of cancelling
    // it, so the result is the full speed and not zero.
    Hold(GlobalResources::ActionRight, true);
    Steer(true, 1.0f);
    EXPECT_NEAR(speed, camera.GetTarget().Dot(right).AsFloat(), 1e-3f);
    ReleaseAll();
    // Four pixels in is no edge; the right edge is the last five.
    camera.SetTarget(Math::Vector3(0.0f, 0.0f, 0.0f));
    MoveMouse(4, device->GetHeight() / 2);
    Steer(true, 1.0f);
    EXPECT_FLOAT_EQ(0.0f, camera.GetTarget().Length().AsFloat());
    MoveMouse(device->GetWidth() - 4, device->GetHeight() / 2);
    Steer(true, 1.0f);
    EXPECT_NEAR(speed, camera.GetTarget().Dot(right).AsFloat(), 1e-3f);
}

TEST_F(CameraSteeringTest, OneZoomStepAFrameWithinItsRangeTheWheelOnlyOverTheWorldOrWhileFollowing)
{
    // The first step takes the camera's distance.
    Steer(true, 0.0f);
    EXPECT_FLOAT_EQ(GameLoop::CameraDistance, controller->zoom);

    // A wheel turn of any size is one step; down is out.
    Hold(GlobalResources::ActionMouseWheel, true, -360);
    // One step is 5, so 25 becomes 30 whatever the size of the turn.
    Steer(true, 0.0f);
    EXPECT_FLOAT_EQ(30.0f, controller->zoom);
    Steer(false, 0.0f);
    EXPECT_FLOAT_EQ(30.0f, controller->zoom) << "over a window";
    controller->followActive = true;
    Steer(false, 0.0f);
    EXPECT_FLOAT_EQ(35.0f, controller->zoom) << "the follow window is open";
    controller->followActive = false;
    ReleaseAll();

    // The keys work anywhere, In winning over Out.
    Hold(GlobalResources::ActionZoomIn, true);
    Hold(GlobalResources::ActionZoomOut, true);
    Steer(false, 0.0f);
    EXPECT_FLOAT_EQ(30.0f, controller->zoom);
    ReleaseAll();

    // A full step would reach 133, and from 22 downwards 17; both stop at the ends of the range,
    // 130 and 20.
    controller->zoom = 128.0f;
    Hold(GlobalResources::ActionZoomOut, true);
    Steer(true, 0.0f);
    EXPECT_FLOAT_EQ(130.0f, controller->zoom);
    ReleaseAll();
    controller->zoom = 22.0f;
    Hold(GlobalResources::ActionZoomIn, true);
    Steer(true, 0.0f);
    EXPECT_FLOAT_EQ(20.0f, controller->zoom);
}

TEST_F(CameraSteeringTest, ThePitchBlendStepsAnEighthAndChoosesBetweenTheTwoCurves)
{
    Hold(GlobalResources::ActionPitchUp, true);
    Steer(true, 0.0f);
    EXPECT_FLOAT_EQ(0.875f, controller->pitchBlend);
    ReleaseAll();
    Hold(GlobalResources::ActionPitchUp, true);
    Steer(true, 0.0f);
    EXPECT_FLOAT_EQ(1.0f, controller->pitchBlend);
    ReleaseAll();
    // Starting at the lower end, a step down would give -0.125, so this shows the clamp at zero.
    controller->pitchBlend = 0.0f;
    Hold(GlobalResources::ActionPitchDown, true);
    Steer(true, 0.0f);
    EXPECT_FLOAT_EQ(0.0f, controller->pitchBlend);
    ReleaseAll();

    struct Case
    {
        float zoom;
        float blend;
        float pitch;
    };
    // The first four cases are the ends of both curves. The last is halfway in both: zoom 75 gives
    // -45 on the blend 1 curve and -72.5 on the blend 0 curve, and their mean is -58.75.
    const Case cases[] = {
        {20.0f, 1.0f, -25.0f}, {130.0f, 1.0f, -65.0f}, {20.0f, 0.0f, -60.0f},
        {130.0f, 0.0f, -85.0f}, {75.0f, 0.5f, -58.75f},
    };
    for (const Case& c : cases)
    {
        controller->zoom = c.zoom;
        controller->pitchBlend = c.blend;
        Steer(true, 0.0f);
        EXPECT_FLOAT_EQ(c.pitch, controller->pitchTarget) << c.zoom << " " << c.blend;
    }
}

TEST_F(CameraSteeringTest, DistanceAndPitchApproachTheirTargetsByATenthInSinglePrecision)
{
    camera.SetDistance(25.0f);
    camera.SetPitch(-40.0f);
    controller->zoom = 130.0f;
    controller->pitchBlend = 1.0f;
    // In float this is not the same as 0.1f. The checks below compare exactly, so they need the
    // same expression; the results are about 35.5 for the distance and -42.5 for the pitch.
    const float take = 1.0f - 0.9f;
    EXPECT_EQ(0.100000024f, take);
    Steer(true, 0.0f);
    EXPECT_EQ(130.0f * take + 25.0f * 0.9f, camera.GetDistance());
    EXPECT_EQ(-65.0f * take + -40.0f * 0.9f, camera.GetPitch());
    // The yaw is not smoothed.
    Hold(GlobalResources::ActionRotateRight, true);
    // The whole 90 x 0.1 = 9 degrees arrive in one frame; smoothing would leave 0.9.
    Steer(true, 0.1f);
    EXPECT_FLOAT_EQ(9.0f, camera.GetYaw());
}

TEST_F(CameraSteeringTest, TheTargetStaysOnTheMapAndTheSquareShrinksBeyondDistanceHundred)
{
    // Near: the whole 64-tile map.
    camera.SetTarget(Math::Vector3(100.0f, -100.0f, 7.0f));
    Steer(true, 0.0f);
    EXPECT_FLOAT_EQ(32.0f, SteeringX(camera.GetTarget()));
    EXPECT_FLOAT_EQ(-32.0f, SteeringY(camera.GetTarget()));
    EXPECT_FLOAT_EQ(0.0f, camera.GetTarget().Z().AsFloat());

    // At distance 130: 0.4 of the map.
    controller->zoom = 130.0f;
    // Setting the zoom alone would smooth the distance up from its old value, still below 100
    // after one step, and the square would not shrink.
    camera.SetDistance(130.0f);
    camera.SetTarget(Math::Vector3(100.0f, -100.0f, 0.0f));
    Steer(true, 0.0f);
    // 32 x 0.8 = 25.6 to either side of the centre.
    EXPECT_FLOAT_EQ(64.0f * 0.5f * (1.0f - 30.0f / 150.0f), SteeringX(camera.GetTarget()));
    EXPECT_FLOAT_EQ(-64.0f * 0.5f * (1.0f - 30.0f / 150.0f), SteeringY(camera.GetTarget()));
}

TEST_F(CameraSteeringTest, AGlideMovesAFifthOfTheWayAFrameAndEndsWithinATenth)
{
    // Tiles (10, 20) and (12, 20): centres -21.5 and -19.5 by -11.5.
    controller->StartCameraGlide(10 + 20 * MapSize, 12 + 20 * MapSize);
    EXPECT_TRUE(controller->cameraGlide);
    Steer(true, 0.0f);
    // The goal is the midpoint of the two tile centres, (-20.5, -11.5), and the first frame covers
    // a fifth of the way from the origin: (-4.1, -2.3).
    EXPECT_FLOAT_EQ(-20.5f * 0.2f, SteeringX(camera.GetTarget()));
    EXPECT_FLOAT_EQ(-11.5f * 0.2f, SteeringY(camera.GetTarget()));
    // Counts the step already made above. The limit of 100 ends the loop if the glide never
    // finishes.
    int32_t frames = 1;
    while (controller->cameraGlide && frames < 100)
    {
        Steer(true, 0.0f);
        ++frames;
    }
    EXPECT_FALSE(controller->cameraGlide);
    // The start is about 23.5 units away: after 24 frames 0.111 is left, after 25 frames 0.089.
    const float left = (camera.GetTarget() - Math::Vector3(-20.5f, -11.5f, 0.0f)).Length().AsFloat();
    EXPECT_LT(left, 0.1f);
    // 23.4 units shrinking by 0.8 a frame fall under 0.1 after 25 frames.
    EXPECT_EQ(25, frames);
}

TEST_F(CameraSteeringTest, TheMoveSoundDelayCountsDownToZero)
{
    controller->moveSoundDelay = System::Time(0.05f);
    Steer(true, SteeringFrame.AsSeconds());
    EXPECT_EQ(System::Time(0.05f).AsTicks() - SteeringFrame.AsTicks(), controller->moveSoundDelay.AsTicks());
    // Longer than what remains of the delay, which must stop at zero and not go negative.
    Steer(true, 1.0f);
    EXPECT_EQ(0, controller->moveSoundDelay.AsTicks());
}

TEST_F(CameraSteeringTest, BookmarksKeepTheViewAndAnEmptySlotChangesNothing)
{
    camera.SetTarget(Math::Vector3(5.0f, 6.0f, 0.0f));
    camera.SetYaw(40.0f);
    // The camera's own distance is not changed here, so the 80 found in the bookmark shows that it
    // stores the wanted zoom and not the smoothed distance. The same goes for the pitch target.
    controller->zoom = 80.0f;
    controller->pitchTarget = -50.0f;
    controller->SetBookmark(1);
    const ToolController::ViewBookmark& stored = controller->bookmarks[1];
    EXPECT_TRUE(stored.set);
    EXPECT_FLOAT_EQ(5.0f, SteeringX(stored.target));
    EXPECT_FLOAT_EQ(40.0f, stored.yaw);
    EXPECT_FLOAT_EQ(-50.0f, stored.pitch);
    EXPECT_FLOAT_EQ(80.0f, stored.distance);

    camera.SetTarget(Math::Vector3(-9.0f, 1.0f, 0.0f));
    camera.SetYaw(-10.0f);
    camera.SetDistance(30.0f);
    controller->zoom = 30.0f;
    // Neither slot was filled in this test, so the view set just above must survive both calls.
    controller->GotoBookmark(0);
    controller->GotoBookmark(7);
    EXPECT_FLOAT_EQ(-9.0f, SteeringX(camera.GetTarget()));
    EXPECT_FLOAT_EQ(30.0f, controller->zoom);

    // A jump without smoothing; the step with zero time recomputes the wanted pitch from the blend.
    controller->GotoBookmark(1);
    EXPECT_FLOAT_EQ(5.0f, SteeringX(camera.GetTarget()));
    EXPECT_FLOAT_EQ(6.0f, SteeringY(camera.GetTarget()));
    EXPECT_FLOAT_EQ(40.0f, camera.GetYaw());
    EXPECT_FLOAT_EQ(80.0f, camera.GetDistance());
    EXPECT_FLOAT_EQ(80.0f, controller->zoom);
    // Zoom 80 lies (80 - 20) / 110 along the range. With a blend of 0.75 the curves give -70 far
    // and -33.75 near, so the target is about -53.5.
    const float a = 60.0f / 110.0f;
    const float p = controller->pitchBlend;
    EXPECT_FLOAT_EQ(a * (-65.0f * p - 85.0f * (1.0f - p)) + (1.0f - a) * (-25.0f * p - 60.0f * (1.0f - p)),
                    controller->pitchTarget);
    // The jump put the pitch at the stored -50, and its camera step has already moved it a tenth
    // towards the new target, to about -50.35.
    EXPECT_FLOAT_EQ(controller->pitchTarget * (1.0f - 0.9f) + -50.0f * 0.9f, camera.GetPitch());
}
