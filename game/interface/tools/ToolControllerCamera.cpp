// The camera steering of the tool controller: keys, mouse, wheel and screen edges move the game's orbit camera, and
// five bookmarks keep views.
#include "interface/tools/ToolController.h"

#include "application/GameCamera.h"
#include "application/GameLoop.h"
#include "application/GameOptions.h"
#include "application/GlobalResources.h"
#include "input/Configuration.h"
#include "input/KeyMap.h"
#include "video/Device.h"
#include "world/tilemap/TileMap.h"

#include <algorithm>
#include <cmath>

namespace
{
    // The reading of an action of gamepad 0: held while its value is not 0.
    struct CameraKeys
    {
        // May be null when there is no input configuration or no key map. Every reading is then 0
        // or false, so UpdateCamera can go on smoothing and gliding without input.
        const Input::KeyMap* keys;

        int32_t Value(int32_t action) const { return keys != nullptr ? keys->GetValue(0, action) : 0; }
        bool Held(int32_t action) const { return Value(action) != 0; }
        bool Pressed(int32_t action) const { return keys != nullptr && keys->Pressed(0, action); }
    };

    float CameraClamp(float value, float low, float high) { return std::min(std::max(value, low), high); }
}

// Turns one frame of input into wanted values for yaw, zoom, pitch and target, then hands them to
// the camera. The order matters: the bounds use the distance that was just smoothed, and the glide
// is blended in after the bounds. Without a game or camera it returns at once and changes no
// state.
void ToolController::UpdateCamera(bool mouseFree, const System::Time& elapsed)
{
    GameLoop* game = GameLoop::Get();
    GameCamera* camera = game != nullptr ? game->camera : nullptr;
    if (camera == nullptr)
        return;
    const Input::Configuration* input = Input::Configuration::Get();
    const CameraKeys keys{input != nullptr ? input->GetKeyMap() : nullptr};
    const float seconds = elapsed.AsSeconds();
    // Without a tile map the size is 0, which makes the bounds below collapse to the map's centre.
    const int32_t n = game->tileMap != nullptr ? game->tileMap->GetSize() : 0;

    // Rotation.
    float yaw = camera->GetYaw();
    if (keys.Held(GlobalResources::ActionRotateLeft))
        yaw -= RotateDegreesPerSecond * seconds;
    if (keys.Held(GlobalResources::ActionRotateRight))
        yaw += RotateDegreesPerSecond * seconds;
    // The mouse delta is a distance already covered since the last reading, so unlike the keys it
    // is not multiplied by the seconds.
    if (keys.Held(GlobalResources::ActionMouseMiddle))
        yaw -= MouseRotateDegreesPerPixel * static_cast<float>(keys.Value(GlobalResources::ActionMouseDeltaX));

    // Pan direction: the screen edges, then the keys, later ones winning.
    float dx = 0.0f;
    float dy = 0.0f;
    const GameOptions* options = GameOptions::Get();
    const Video::Device* device = Video::Device::Get();
    if (options != nullptr && options->edgeScroll && device != nullptr)
    {
        const int32_t x = keys.Value(GlobalResources::ActionMouseX);
        const int32_t y = keys.Value(GlobalResources::ActionMouseY);
        const int32_t w = device->GetWidth();
        const int32_t h = device->GetHeight();
        // A mouse position below 0, or at the width or height and beyond, scrolls nothing, so a
        // pointer outside the window leaves the camera alone.
        if (x >= 0 && x <= EdgeScrollNear)
            dx = -1.0f;
        if (x > w - EdgeScrollFar && x < w)
            dx = 1.0f;
        if (y >= 0 && y <= EdgeScrollNear)
            dy = -1.0f;
        if (y > h - EdgeScrollFar && y < h)
            dy = 1.0f;
    }
    if (keys.Held(GlobalResources::ActionLeft))
        dx = -1.0f;
    if (keys.Held(GlobalResources::ActionRight))
        dx = 1.0f;
    if (keys.Held(GlobalResources::ActionForward))
        dy = -1.0f;
    if (keys.Held(GlobalResources::ActionBack))
        dy = 1.0f;

    // Zoom and pitch.
    if (zoom == 0.0f)
        zoom = camera->GetDistance();
    int32_t zoomStep = 0;
    // The keys go before the wheel, and the wheel counts only while the mouse is free or a follow
    // is active.
    if (keys.Pressed(GlobalResources::ActionZoomIn))
        zoomStep = 1;
    else if (keys.Pressed(GlobalResources::ActionZoomOut))
        zoomStep = -1;
    else if (mouseFree || followActive)
        zoomStep = keys.Value(GlobalResources::ActionMouseWheel);
    if (keys.Pressed(GlobalResources::ActionPitchUp))
        pitchBlend += PitchBlendStep;
    else if (keys.Pressed(GlobalResources::ActionPitchDown))
        pitchBlend -= PitchBlendStep;
    pitchBlend = CameraClamp(pitchBlend, 0.0f, 1.0f);
    // Only the sign of the step is used: a wheel value of 3 moves the zoom by one ZoomStep, just
    // as 1 does.
    if (zoomStep > 0)
        zoom -= ZoomStep;
    else if (zoomStep < 0)
        zoom += ZoomStep;
    zoom = CameraClamp(zoom, ZoomNear, ZoomFar);
    // Runs from 0 at ZoomNear to 1 at ZoomFar. The pitch is blended both ways, over the zoom and
    // over pitchBlend: with far at 0.5 and p at 1 it is the mean of PitchFlatFar and
    // PitchFlatNear.
    const float far = (zoom - ZoomNear) / (ZoomFar - ZoomNear);
    const float p = pitchBlend;
    pitchTarget = far * (PitchFlatFar * p + PitchSteepFar * (1.0f - p)) +
                  (1.0f - far) * (PitchFlatNear * p + PitchSteepNear * (1.0f - p));

    // The camera follows: yaw at once, distance and pitch smoothed.
    const float keep = CameraSmoothing;
    const float take = 1.0f - keep;
    camera->SetYaw(yaw);
    camera->SetDistance(zoom * take + camera->GetDistance() * keep);
    camera->SetPitch(pitchTarget * take + camera->GetPitch() * keep);

    // Pan along the camera's right axis and the ground's forward direction.
    const float length = std::sqrt(dx * dx + dy * dy);
    // Dividing by the length keeps diagonals from being faster: (1, -1) has length 1.41, so each
    // axis gets about 0.71 of the speed. Without input the division by 0 is skipped.
    if (length > 0.0f)
    {
        const float speed = far * PanSpeedFar + (1.0f - far) * PanSpeedNear;
        dx = dx / length * speed;
        dy = dy / length * speed;
    }
    const Math::Vector3 right = camera->GetCamera().GetCameraToWorld().Right();
    // The cross product with the up axis is always level, so panning ignores the pitch. A right
    // axis of (1, 0, 0) gives (0, -1, 0), and the dy of -1 set by ActionForward then moves the
    // target towards positive y.
    const Math::Vector3 forward = right.Cross(Math::Vector3(0.0f, 0.0f, 1.0f));
    Math::Vector3 target =
        camera->GetTarget() + right * Math::Scalar(dx * seconds) + forward * Math::Scalar(dy * seconds);

    // Bounds: the whole map up to distance BoundsNear, shrinking to its centre at BoundsFar.
    const float distance = camera->GetDistance();
    // The map is centred on the world's origin, hence half its size to each side. A size of 100
    // allows 50 up to BoundsNear, 25 midway and 0 from BoundsFar on.
    const float half = static_cast<float>(n) * 0.5f *
                       CameraClamp(1.0f - (distance - BoundsNear) / (BoundsFar - BoundsNear), 0.0f, 1.0f);
    float tx = CameraClamp(target.X().AsFloat(), -half, half);
    float ty = CameraClamp(target.Y().AsFloat(), -half, half);
    target = Math::Vector3(tx, ty, 0.0f);

    if (cameraGlide)
    {
        // The goal is worked out anew on each call, while panning still shifts the target that is
        // blended towards it.
        const Math::Vector3 goal = GroundMidpoint(TileCentreOnGround(glideTileA), TileCentreOnGround(glideTileB));
        target = target * Math::Scalar(GlideKeep) + goal * Math::Scalar(1.0f - GlideKeep);
        if ((target - goal).Length().AsFloat() < GlideEnd)
            cameraGlide = false;
    }
    camera->SetTarget(target);
    // The drawing camera follows at once.
    camera->Update();

    // This countdown is what lets PlayMoveSound sound again. It stops at zero instead of going
    // below.
    moveSoundDelay = moveSoundDelay > elapsed ? moveSoundDelay - elapsed : System::Time();
}

void ToolController::GotoBookmark(int32_t slot)
{
    if (slot < 0 || slot >= bookmarks.GetCount() || !bookmarks[slot].set)
        return;
    GameLoop* game = GameLoop::Get();
    GameCamera* camera = game != nullptr ? game->camera : nullptr;
    if (camera == nullptr)
        return;
    const ViewBookmark& bookmark = bookmarks[slot];
    camera->SetDistance(bookmark.distance);
    camera->SetYaw(bookmark.yaw);
    camera->SetTarget(bookmark.target);
    camera->SetPitch(bookmark.pitch);
    // The wanted zoom has to change with the camera's distance, or the smoothing in UpdateCamera
    // would pull the view back to the old zoom.
    zoom = bookmark.distance;
    pitchTarget = bookmark.pitch;
    // With no time elapsed, held keys neither turn nor pan, but the bounds are applied and the
    // drawing camera is updated at once.
    UpdateCamera(false, System::Time());
}

void ToolController::SetBookmark(int32_t slot)
{
    GameLoop* game = GameLoop::Get();
    const GameCamera* camera = game != nullptr ? game->camera : nullptr;
    if (slot < 0 || slot >= bookmarks.GetCount() || camera == nullptr)
        return;
    // The wanted zoom and pitch are stored, not the camera's smoothed ones, so a bookmark set in
    // the middle of a zoom keeps the view the camera was heading for.
    bookmarks[slot] = ViewBookmark{camera->GetTarget(), camera->GetYaw(), pitchTarget, zoom, true};
}

void ToolController::StartCameraGlide(int32_t tileA, int32_t tileB)
{
    // Only notes the two tiles; UpdateCamera does the moving. A call during a glide replaces its
    // goal.
    glideTileA = tileA;
    glideTileB = tileB;
    cameraGlide = true;
}
