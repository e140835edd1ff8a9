#pragma once

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace System
{
    class Time;
}

namespace Video
{
    class Context;
}

class ComponentDescription;

// The per-game object through which the player acts on the world: it holds the building type the player works with,
// the player's pause flag and the game speed. The game loop reads the pause flag and the speed to decide how many
// simulation steps to run per update.
class ToolController
{
public:
    // The global cursor shown over the world while no tool asks for another.
    static constexpr int32_t HandCursor = 1;

    // No building type, not paused, speed 1.
    ToolController();
    ~ToolController();
    ToolController(const ToolController&) = delete;
    ToolController& operator=(const ToolController&) = delete;

    // The game starts: back to the default tool.
    void Startup();
    // Called before the game frees the controller: back to the default tool.
    void Shutdown();
    // The per-frame step; the cursor to show. mouseFree: no window of the interface is under the mouse.
    int32_t Update(const System::Time& elapsed, bool mouseFree);
    // Makes the building type the one the player works with; null returns to the default tool.
    void SetTool(ComponentDescription* building);
    // The active tool's drawing over the world; the default tool draws nothing. interfaceHasMouse: the user
    // interface has captured the mouse or pauses the game.
    void Draw(Video::Context& context, bool interfaceHasMouse);
    // One serializer block of version 0, empty: nothing of the controller is saved yet.
    void Persist(IO::Stream& stream);

    ComponentDescription* description;  // the building type of the active tool; null for the default tool
    bool paused;                         // the player's pause flag
    // Simulation steps per game-loop update when not paused (1, 2, 5 or 10); events that ask the game to slow down
    // set it to 1.
    int32_t speed;
};
