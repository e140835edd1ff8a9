#pragma once

#include "object/Internal.h"
#include "system/Time.h"

#include <cstdint>

namespace Video
{
    class Context;
}

class ComponentDescription;
class ComponentEntity;
class ToolController;

// What a tool kind keeps across its activations (the building rotation is one): the controller makes one the first
// time a tool of the kind asks for it and hands the same object to every later tool of the kind until the game ends.
// Settings are never saved.
class ToolSetting : public Object::Internal
{
    REFLECTED_TYPE(ToolSetting);

public:
    ToolSetting() = default;
    ~ToolSetting() override;
};

// The building rotation of the placing tools, in quarter turns 0 to 3.
class RotationSetting : public ToolSetting
{
    REFLECTED_TYPE(RotationSetting);

public:
    static constexpr int32_t QuarterTurns = 4;
    static constexpr int32_t DegreesPerTurn = 90;

    RotationSetting() : rotation(0) {}
    ~RotationSetting() override;

    // One quarter turn forward (steps > 0) or back (steps < 0) per step, wrapping: below 0 gives 3, above 3 gives 0.
    void Turn(int32_t steps);
    int32_t GetDegrees() const { return rotation * DegreesPerTurn; }

    int32_t rotation;
};

// The one active way of acting on the map: the controller makes it by type id for the building type the player
// picked (null: the default tool), sets controller, description and setting, and calls Activate; then each frame
// HandleInput, the controller's own keys and camera, Update and GetCursor, and each drawn frame Draw; at the end
// Deactivate with the next building type, and deletion. Tools are never saved.
class Tool : public Object::Internal
{
    REFLECTED_TYPE(Tool);

public:
    // The global cursors by index.
    enum Cursor : int32_t
    {
        CursorArrow = 0,
        CursorHand = 1,
        CursorHourglass = 2,
        CursorMove = 3,
        CursorQuery = 4,
        CursorPlace = 5,
    };

    Tool() : controller(nullptr), setting(nullptr), description(nullptr) {}
    ~Tool() override;

    // Once, right after creation, with the kept setting (null when the tool wants none).
    virtual void Activate(ToolSetting* setting) = 0;
    // Once, before deletion, with the building type about to be activated (null for the default tool or the end).
    virtual void Deactivate(ComponentDescription* next) = 0;
    // Each frame before Update; whether the controller goes on with its own keys this frame.
    virtual bool HandleInput(bool mouseFree) = 0;
    virtual void Update(const System::Time& elapsed, bool mouseFree) = 0;
    // Each drawn frame, after the world and before the interface. interfaceBusy: the mouse is over a window or a
    // dialog pauses the game.
    virtual void Draw(Video::Context& context, bool interfaceBusy) = 0;
    // Abandons an operation in progress; true when there was one.
    virtual bool CancelOperation() = 0;
    // True when the tool holds a pointer to the entity; the controller then drops the tool before the entity goes.
    virtual bool RefersTo(ComponentEntity* entity) const;
    // Type id of the ToolSetting class the tool wants kept; 0 for none.
    virtual uint32_t GetSettingType() const;
    // Index of the global cursor to show.
    virtual int32_t GetCursor() const;

    ToolController* controller;
    ToolSetting* setting;
    ComponentDescription* description;

protected:
    // The town holds as many buildings of the building type as its toolbar description's limit allows.
    bool IsBuildLimitReached() const;
};
