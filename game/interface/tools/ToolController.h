#pragma once

// <windows.h> defines FindWindow as a macro: a unit that includes it before this header (a unity batch, say) would
// otherwise declare and call the controller's method under the platform's name.
#ifdef FindWindow
#undef FindWindow
#endif

#include "collection/Array.h"
#include "collection/Map.h"
#include "math/Transform.h"
#include "math/Vector3.h"
#include "system/String.h"
#include "system/Time.h"
#include "volume/Box.h"
#include "volume/Rectangle.h"

#include <cstdint>

namespace IO
{
    class Serializer;
    class Stream;
}

namespace Object
{
    class Base;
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
    // The description windows' remembered row: below the status bar (76 high at the top of the screen), whose texts
    // stay in view beside them.
    static constexpr int32_t DescriptionWindowTop = 80;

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

    // Tool services.
    static constexpr const wchar_t* CreateBarPath = L"Dialog/CreateBar.rsc";
    static constexpr const wchar_t* SelectionMaterialPath = L"Terrain/Selection.rsc";
    // Move sounds come at most this often, in seconds.
    static constexpr float MoveSoundInterval = 0.05f;
    // Tiles are picked on the terrain within this distance of the eye.
    static constexpr float PickDistance = 400.0f;
    static constexpr int32_t TileCornerCount = 4;
    // Screen rectangles start from these corners before the points extend them.
    static constexpr float ScreenRectStart = 1e6f;
    // The bar's anchor: a model's box is cut at this height, then the moved corners at the second.
    static constexpr float BarBoxCap = 2.5f;
    static constexpr float BarAnchorCap = 3.0f;
    // Each frame the bar moves this share of the way to where it should be.
    static constexpr float BarFollow = 0.25f;
    static constexpr uint32_t PlaceableIconColour = 0xFFFFFFFF;
    static constexpr uint32_t RefusedIconColour = 0xFFFF0000;
    // Overlay colours: an action possible, not possible, the area the tutorial requires.
    static constexpr uint32_t OverlayGreen = 0xFF00FF00;
    static constexpr uint32_t OverlayRed = 0xFFFF0000;
    static constexpr uint32_t OverlayYellow = 0xFFFFFF00;
    // The frames of the selection texture, eight side by side.
    enum SelectionFrame : int32_t
    {
        FrameTile = 0,
        FrameOpenCell = 1,  // a road, or a footprint's open cell
        FrameEntrance = 2,  // an open cell turned by the entrance angle
        FrameRemoval = 3,
        FramePathTile = 4,
        FramePathLine = 5,
        SelectionFrameCount = 8,
    };
    // Six vertices draw a mark: two triangles.
    static constexpr int32_t MarkVertexCount = 6;
    // Marks drawn in one vertex batch; more are drawn in further batches, so that a large area fits the dynamic
    // buffer.
    static constexpr int32_t MarksPerBatch = 4096;

    // A mark on one tile: the frame of the selection texture, its colour (0xAARRGGBB) and its turn in degrees.
    struct TileMark
    {
        int32_t x;
        int32_t y;
        int32_t frame;
        uint32_t colour;
        int32_t angle;
    };

    // A band from the centre of tile (x0, y0) to the centre of tile (x1, y1), halfWidth to each side.
    struct LineMark
    {
        int32_t x0;
        int32_t y0;
        int32_t frame;
        uint32_t colour;
        int32_t angle;
        int32_t x1;
        int32_t y1;
        float halfWidth;
    };

    // The vertex of the overlays: position, texture coordinates, colour.
    struct SelectionVertex
    {
        float x;
        float y;
        float z;
        float u;
        float v;
        uint32_t colour;
    };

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

    // The game starts: the tool map, the remembered windows (open description windows, pinned entity windows at
    // their places), then the default tool.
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
    // Opens the building type's window (at its remembered place, recorded as open), or closes it when it is open
    // and returns null. Null without a panel description of the type or an interface.
    UI::DialogInstance* ToggleDescriptionWindow(ComponentDescription* building);
    // The first open dialog of the interface, bottom to front, whose frame (ToolUI) belongs to the owner; null when
    // none does.
    UI::DialogInstance* FindWindow(const Object::Base* owner) const;
    // The first open dialog whose EntityUI shows the entity; null when none does.
    UI::DialogInstance* FindEntityWindow(const ComponentEntity* entity) const;
    // A new window of the entity's panel description (its control states as the window's data) added to the
    // interface; null without a panel description or an interface.
    static UI::DialogInstance* OpenEntityWindow(ComponentEntity* entity);
    // Pins the window when it is given and shows an unpinned entity, centres the camera on the entity and selects
    // it with the default tool.
    void FocusEntity(UI::DialogInstance* window, ComponentEntity* entity);
    // The point the camera centres on for the entity: its model's place when it has a model and is no composite,
    // else the middle of its footprint on the ground (z 0). False when it has neither.
    static bool GetFocusPoint(const ComponentEntity* entity, Math::Vector3& focus);
    // The entity leaves the game: a tool that refers to it goes, and so do its window entry, its window and a tutorial
    // pointer at it.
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

    // Services for the tools.
    // Sounds of the interface: an action refused, something placed, an event announced, the mouse moved onto
    // another tile (at most once in MoveSoundInterval; the camera step counts the delay down).
    static void PlayErrorSound();
    static void PlayPlaceSound();
    static void PlayWarningSound();
    void PlayMoveSound();
    // The ray under the mouse from the camera's position; false while the mouse is outside the screen's pixels.
    static bool GetMouseRay(Math::Vector3& origin, Math::Vector3& direction);
    // The map tile under the mouse (index x + y * n): the terrain hit within PickDistance, its coordinates clamped to
    // the map; -1 without a hit. Only the terrain is hit.
    static int32_t GetTileUnderMouse();
    static int32_t GetTileOnRay(const Math::Vector3& origin, const Math::Vector3& direction);
    // The ground positions of the centres of tiles (x0, y0), (x0, y1), (x1, y0), (x1, y1), in that order; returns
    // TileCornerCount.
    static int32_t GetTileCorners(int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                                  Math::Vector3 (&corners)[TileCornerCount]);
    // The mean ground height (bridges and floors above the terrain included) of the tiles' centres; 0 when y1 < y0.
    static float GetAverageHeight(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    // The rectangle of the points on the screen, in interface units (pixels times the UIScale option / 100): points
    // behind the eye are skipped; false when none is left or the rectangle lies wholly off the screen, otherwise it
    // is cut to the screen.
    static bool GetScreenRect(int32_t count, const Math::Vector3* points, Volume::Rectangle& rect);
    // The screen rectangle of the entity's model box (cut at BarBoxCap) while its model is in the scene, else of its
    // footprint's corner tiles.
    static bool GetEntityScreenRect(const ComponentEntity* entity, Volume::Rectangle& rect);

    // The build requirement bar. Opens "Dialog/CreateBar.rsc" for the building type (the old bar closed first);
    // null when the dialog or the interface is missing.
    UI::DialogInstance* CreateBar(ComponentDescription* building);
    void CloseBar();
    // Fills the bar (size text, cost multiplier, status, icon colour) and moves it over the placement: centred on
    // the top of a model's box when startTile or endTile is negative, else just above the span of tiles (below it
    // when the screen has no room above), so that the span is seen whole; at once after opening, then a quarter of
    // the way each frame. Off the screen it stays where it is.
    void UpdateCreateBar(int32_t width, int32_t height, const System::String& status, bool placeable, bool hideSize,
                         bool singleNumber, int32_t costMultiplier, int32_t startTile, int32_t endTile,
                         const Volume::Box& box, const Math::Transform& transform);

    // Draws the marks on the terrain with "Terrain/Selection.rsc", line marks first; nothing without marks.
    static void DrawSelection(Video::Context& context, const Collection::Array<TileMark>& tiles,
                              const Collection::Array<LineMark>& lines);
    // Draws the footprint's tiles (x0..x1 by y0..y1) coloured by the placement test of each cell: yellow with
    // highlight, else green where the cell may stand and red where not; open cells show their own frame, turned by
    // rotation + entranceAngle.
    static void DrawFootprint(Video::Context& context, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                              uint32_t tileMask, const Collection::Array<uint32_t>& layoutMasks,
                              const System::String& layout, float minNormalZ, float maxHeightDiff, float baseHeight,
                              bool ignoreBlocking, const System::String& footprint, int32_t rotation,
                              int32_t entranceAngle, bool highlight, const ComponentDescription* replaceable);
    // Destroys every blocking entity of the building type on the tiles (inclusive); nothing for a null type.
    static void ClearReplaceable(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const ComponentDescription* building);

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
    // The ground position (terrain only, or with bridges and floors) of the centre of tile (x, y).
    static Math::Vector3 TileGround(int32_t x, int32_t y, bool terrainOnly);
    // The ground position of the centre of the tile, z 0.
    static Math::Vector3 TileCentreOnGround(int32_t tile);
    // The midpoint of the ground positions of two map points, z 0.
    static Math::Vector3 GroundMidpoint(const Math::Vector3& a, const Math::Vector3& b);
    void PersistWindows(IO::Serializer& serializer, int32_t version);
    void PersistBookmarks(IO::Serializer& serializer);

    static ToolController* _current;
};
