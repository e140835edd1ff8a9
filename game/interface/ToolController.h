#pragma once

#include "collection/Array.h"
#include "collection/Map.h"
#include "math/Vector3.h"
#include "system/Time.h"

#include <cstdint>

namespace IO
{
    class Serializer;
    class Stream;
}

namespace UI
{
    class DialogInstance;
}

namespace Video
{
    class Context;
}

class ComponentDescription;
class ComponentEntity;
class GameCamera;
class GameLoop;
class Tool;
class ToolSetting;

// The per-game object through which the player acts on the world: it owns the active tool and switches it when the
// player picks a building type, runs the tool and the player's global keys each frame, holds the pause flag and the
// game speed, steers the camera and keeps its five bookmarks, remembers which windows were open and where, and keeps
// the tutorial's placement restriction. It reaches the running game through GameLoop::Get(). Main thread only.
//
// Saved block (Persist), one serializer block of version 2: paused (bool), speed (i32), zoom, pitchTarget,
// pitchBlend (float); the description windows (i32 count; per entry in key order the building type as a resource
// reference, x, y (i32), open (bool)); from version 1 the entity windows (i32 count; per entry the entity as a
// persisted-object reference, x, y, open); from version 2 the bookmarks (i32 count; per bookmark target (three
// floats), yaw, pitch, distance (float), set (bool)). The restriction, the tool, the tool map, the settings, the bar
// and the camera glide are not saved. Reading: a count the block cannot hold fails it; an entry whose key is already
// present, or whose reference is no building type or no entity, is dropped; the bookmarks always stay five (missing
// ones empty, extra ones dropped).
class ToolController
{
public:
    static constexpr int32_t BlockVersion = 2;
    static constexpr int32_t BlockVersionEntityWindows = 1;
    static constexpr int32_t BlockVersionBookmarks = 2;
    static constexpr int32_t BookmarkCount = 5;
    // The key of a building type without a tool description.
    static constexpr uint32_t DefaultToolKey = 0;
    // The cursor returned while the window has no focus.
    static constexpr int32_t UnfocusedCursor = 1;
    static constexpr const wchar_t* PauseDialogPath = L"Dialog/Pause.rsc";
    // The description windows' remembered row.
    static constexpr int32_t DescriptionWindowTop = 32;

    // Camera steering.
    static constexpr float RotateDegreesPerSecond = 90.0f;
    static constexpr float MouseRotateDegreesPerPixel = 0.2f;
    static constexpr int32_t EdgeScrollNear = 3;  // pixels from the left and top edges
    static constexpr int32_t EdgeScrollFar = 5;   // pixels from the right and bottom edges
    static constexpr float ZoomStep = 5.0f;
    static constexpr float ZoomNear = 20.0f;
    static constexpr float ZoomFar = 130.0f;
    static constexpr float PitchBlendStep = 0.125f;
    static constexpr float DefaultPitchBlend = 0.75f;
    // The pitch curves: flat (blend 1) and steep (blend 0), near and far.
    static constexpr float PitchFlatNear = -25.0f;
    static constexpr float PitchFlatFar = -65.0f;
    static constexpr float PitchSteepNear = -60.0f;
    static constexpr float PitchSteepFar = -85.0f;
    // Each frame the camera keeps this share of its distance and pitch and takes the rest from the wanted ones.
    static constexpr float CameraSmoothing = 0.9f;
    // Pan speed in map units a second, near and far.
    static constexpr float PanSpeedNear = 12.0f;
    static constexpr float PanSpeedFar = 70.0f;
    // Beyond this distance the target's square shrinks, down to the map centre at BoundsFar.
    static constexpr float BoundsNear = 100.0f;
    static constexpr float BoundsFar = 250.0f;
    static constexpr float GlideKeep = 0.8f;
    static constexpr float GlideEnd = 0.1f;

    // The remembered place of a window: its upper-left corner in interface units and whether it was open.
    struct WindowPlace
    {
        int32_t x;
        int32_t y;
        bool open;
    };

    // A stored view; an entry with set false is empty.
    struct ViewBookmark
    {
        Math::Vector3 target;
        float yaw;
        float pitch;
        float distance;
        bool set;
    };

    // A tool-description type's tool class and its kept setting (owned).
    struct ToolEntry
    {
        uint32_t toolType;
        ToolSetting* setting;
    };

    // Not paused, speed 1, no tool, five empty bookmarks, no restriction.
    ToolController();
    // The tool deactivated and deleted, every kept setting deleted.
    ~ToolController();
    ToolController(const ToolController&) = delete;
    ToolController& operator=(const ToolController&) = delete;

    // The game starts: the tool map, then the default tool.
    void Startup();
    // Back to the default tool; the game loop calls it before it deletes the controller.
    void Shutdown();
    // The per-frame step; the index of the global cursor to show. mouseFree: no window of the interface is under
    // the mouse.
    int32_t Update(const System::Time& elapsed, bool mouseFree);
    // The active tool's drawing over the world. interfaceBusy: the mouse is over a window or a dialog pauses the game.
    void Draw(Video::Context& context, bool interfaceBusy);
    // False when the block failed (on reading: it could not be read whole).
    bool Persist(IO::Stream& stream);

    // Makes the tool of the building type active; null always makes a fresh default tool.
    void SetTool(ComponentDescription* building);
    // The toolMap key for the building type: the largest key that one of its descriptions' type ids equals, else
    // DefaultToolKey.
    uint32_t ChooseToolKey(const ComponentDescription* building) const;
    void SetRestriction(bool restrict, ComponentDescription* forced, ComponentDescription* selectable,
                        int32_t start, int32_t end, int32_t rotation);
    // Records the building type's window as open at (x, DescriptionWindowTop).
    void RememberDescriptionWindow(ComponentDescription* building, int32_t x);
    // Records the entity's window as pinned and open at (x, y).
    void RememberEntityWindow(ComponentEntity* entity, int32_t x, int32_t y);
    // Centres the camera on the entity and selects it with the default tool.
    void FocusEntity(UI::DialogInstance* window, ComponentEntity* entity);
    // The entity leaves the game: a tool that refers to it goes, and so does its window entry.
    void ForgetEntity(ComponentEntity* entity);
    // Ends the active tool and opens the pause menu.
    void OpenPauseMenu();

    // The player's global keys: pause, the tool's input, the bookmarks, the right click that drops the tool.
    void HandleKeys(bool mouseFree);
    // The camera step of a frame: rotation, panning, zoom, pitch, bounds, glide.
    void UpdateCamera(bool mouseFree, const System::Time& elapsed);
    // Jumps to the stored view of the slot (0 to 4); an empty or unknown slot changes nothing.
    void GotoBookmark(int32_t slot);
    // Stores the current view in the slot (0 to 4).
    void SetBookmark(int32_t slot);
    void StartCameraGlide(int32_t tileA, int32_t tileB);

    // The controller of the running game, while one exists; the entity manager reports leaving entities to it.
    static ToolController* GetCurrent() { return _current; }

    UI::DialogInstance* createBar;  // the open build requirement bar; null when closed
    float barX;
    float barY;
    Collection::Map<uint32_t, ToolEntry> toolMap;
    ComponentDescription* description;  // the building type of the active tool; null for the default tool
    Tool* tool;                         // the active tool, owned
    bool paused;
    // Simulation steps per game-loop update when not paused (1, 2, 5 or 10); events that ask the game to slow down
    // set it to 1.
    int32_t speed;
    bool followActive;  // the follow window is open: the wheel zooms over windows too
    float zoom;         // wanted camera distance, 20 to 130; 0 until the first camera step
    float pitchTarget;  // wanted camera pitch in degrees
    float pitchBlend;   // 0 to 1: the steep to the flat pitch curve
    System::Time moveSoundDelay;
    Collection::Map<ComponentDescription*, WindowPlace> descriptionWindows;
    Collection::Map<ComponentEntity*, WindowPlace> entityWindows;
    Collection::Array<ViewBookmark> bookmarks;
    // The tutorial's placement restriction.
    bool restricted;
    ComponentDescription* forcedDescription;
    ComponentDescription* selectableDescription;
    int32_t requiredStart;
    int32_t requiredEnd;
    int32_t requiredRotation;
    bool cameraGlide;
    int32_t glideTileA;
    int32_t glideTileB;

private:
    // The ground position of the centre of the tile, z 0.
    static Math::Vector3 TileCentreOnGround(int32_t tile);
    // The midpoint of the ground positions of two map points, z 0.
    static Math::Vector3 GroundMidpoint(const Math::Vector3& a, const Math::Vector3& b);
    void PersistWindows(IO::Serializer& serializer, int32_t version);
    void PersistBookmarks(IO::Serializer& serializer);

    static ToolController* _current;
};
