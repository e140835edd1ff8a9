#pragma once

// The drag tools' tests: a new town of the built data (TownScenario) whose tool controller runs the tools while the
// pointer is moved over tiles and the buttons are pressed through scripted input, one frame at a time.

#include "engine/input/ScriptedInput.h"
#include "game/town/TownScenario.h"

#include "interface/tools/DragTool.h"
#include "interface/tools/ToolController.h"

#include <cstdint>

namespace DragToolFixture
{
    // Where the pointer is during a frame.
    enum Pointer : int32_t
    {
        PointerKeep,    // where it was
        PointerWindow,  // over a window of the interface: the mouse is not free
        PointerOffMap,  // right of the game's window: no tile under it
    };

    struct DragScenario : TownScenario
    {
        void SetUp() override;
        void TearDown() override;

        // The new town and its tool controller; false (with the failure recorded) without one.
        bool Start();
        // Chooses the building type's tool; it as T, null when it is not one.
        template <typename T>
        T* Choose(ComponentDescription* kind)
        {
            tools->SetTool(kind);
            return dynamic_cast<T*>(tools->tool);
        }
        int32_t TileAt(int32_t x, int32_t y) const;
        // The camera looks at the tile and the pointer rests on it; the tile under the pointer then.
        int32_t PointAt(int32_t tile);
        // The pointer outside the game's window, or back in it.
        void PointOffMap();
        // One frame of the controller (its keys, the tool's input and update) with the left button held or not.
        void Frame(bool leftDown, bool mouseFree = true);
        // One frame with the pointer on the tile (-1: off the map) and the left button held or not.
        void FrameAt(int32_t tile, bool leftDown);
        // A right click over the map, the left button held or not: pressed in one frame, let go in the next.
        void RightClick(bool leftDown);
        // Holds the keyboard key of the action down, or lets it go, from the next frame on.
        void HoldKey(int32_t action, bool down);
        // A press on one tile, a frame on the other and the release there; on one tile, a click and a second click.
        void Drag(int32_t from, int32_t to);
        // The drawing of the active tool into a recording context: the tile marks it drew, in order.
        void DrawnMarks(bool interfaceBusy, Collection::Array<ToolController::TileMark>& marks);

        Input::Device* device = nullptr;
        ScriptedInput::Source source;
        ToolController* tools = nullptr;
    };
}
