/*
 * Drives the drag tools with scripted mouse and keyboard state. The helpers write into the shared
 * source, and a device update then makes the tools see it; a frame adds the controller's key
 * handling and the tool's own update. Start must succeed before the pointer, frame and drawing
 * helpers, which use the started town's map, camera and controller. For drawing, recorded vertices
 * are worked back into tile marks.
 */
#include "DragToolFixture.h"

#include "plugin/RecordingPlugin.h"

#include "application/GameCamera.h"
#include "application/GameLoop.h"
#include "application/GlobalResources.h"
#include "world/tilemap/TileMap.h"

#include "input/Configuration.h"
#include "input/InputCodes.h"
#include "input/KeyMap.h"
#include "math/Vector2.h"
#include "video/Context.h"
#include "video/Device.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace DragToolFixture
{
    void DragScenario::SetUp()
    {
        TownScenario::SetUp();
        device = Input::Device::Get();
        ASSERT_NE(nullptr, device);
        device->ResetState();
        device->SetRawInputSource(&source);
        GlobalResources::RegisterKeyBindings();
    }

    void DragScenario::TearDown()
    {
        // The device is null when the set-up stopped early. The source is a member of this
        // fixture, so the device must let go of it before the fixture is destroyed.
        if (device != nullptr)
        {
            device->SetRawInputSource(nullptr);
            device->ResetState();
        }
        Recording::Reset();
        TownScenario::TearDown();
    }

    bool DragScenario::Start()
    {
        if (StartTown() == nullptr)
            return false;
        tools = loop->toolController;
        EXPECT_NE(nullptr, tools);
        return tools != nullptr;
    }

    // Tiles are numbered row by row: on a map of size 64, (3, 2) is 3 + 2 * 64 = 131.
    int32_t DragScenario::TileAt(int32_t x, int32_t y) const { return x + y * loop->tileMap->GetSize(); }

    int32_t DragScenario::PointAt(int32_t tile)
    {
        const Math::Vector3 centre = loop->tileMap->GetTileGroundPosition(tile, false, nullptr);
        loop->camera->SetTarget(centre);
        loop->camera->Update();
        Math::Vector2 screen;
        EXPECT_TRUE(loop->camera->WorldToScreen(centre, screen));
        source.mouse.cursorX = static_cast<int32_t>(screen.X().AsFloat());
        source.mouse.cursorY = static_cast<int32_t>(screen.Y().AsFloat());
        device->Update(ScriptedInput::Step);
        return ToolController::GetTileUnderMouse();
    }

    void DragScenario::PointOffMap()
    {
        // Pixel columns run from 0 to width - 1, so the width itself is the first one outside; the
        // row stays as it was.
        source.mouse.cursorX = Video::Device::Get()->GetWidth();
        device->Update(ScriptedInput::Step);
    }

    void DragScenario::Frame(bool leftDown, bool mouseFree)
    {
        source.mouse.buttons[0] = leftDown ? Input::RawInputSource::DownBit : 0;
        // The device takes in the button first, so the key handling and the tool see the same
        // state. The tool is looked up after the key handling, and there may be none.
        device->Update(ScriptedInput::Step);
        tools->HandleKeys(mouseFree);
        if (tools->tool != nullptr)
            tools->tool->Update(ScriptedInput::Step, mouseFree);
    }

    void DragScenario::FrameAt(int32_t tile, bool leftDown)
    {
        if (tile >= 0)
            EXPECT_EQ(tile, PointAt(tile));
        else
            PointOffMap();
        // The pointer helpers have already updated the device with the previous button state, so
        // the pointer arrives first and the button changes on the new tile.
        Frame(leftDown);
    }

    void DragScenario::RightClick(bool leftDown)
    {
        source.mouse.buttons[1] = Input::RawInputSource::DownBit;
        Frame(leftDown);
        source.mouse.buttons[1] = 0;
        Frame(leftDown);
    }

    void DragScenario::HoldKey(int32_t action, bool down)
    {
        const Input::KeyMap* keys = Input::Configuration::Get()->GetKeyMap();
        const int32_t input = keys->GetInputForId(action, 0);
        ASSERT_EQ(Input::Device::Keyboard, keys->GetDeviceForId(action, 0));
        // The key map holds input codes while the source is indexed by scan code, hence the
        // search; only the action's first binding is used.
        for (int32_t scan = 0; scan < Input::ScanCodeCount; ++scan)
        {
            if (Input::KeyboardInputForScanCode(scan) == input)
            {
                source.keys[scan] = down ? Input::RawInputSource::DownBit : 0;
                return;
            }
        }
        FAIL() << "no scan code for input " << input;
    }

    void DragScenario::Drag(int32_t from, int32_t to)
    {
        FrameAt(from, true);
        FrameAt(to, true);
        FrameAt(to, false);
        // A release on the start tile only awaits a second click, so the span needs another press
        // to be applied.
        if (from == to)
        {
            FrameAt(to, true);
            FrameAt(to, false);
        }
    }

    // Needs a chosen tool. Marks are appended, so a caller that draws twice clears the array in
    // between.
    void DragScenario::DrawnMarks(bool interfaceBusy, Collection::Array<ToolController::TileMark>& marks)
    {
        Recording::Reset();
        Recording::KeepVertices(true);
        {
            Video::Context context(Video::Device::Get(), 0x100000, 0x40000, 0, nullptr, nullptr);
            tools->tool->Draw(context, interfaceBusy);
        }
        // Six vertices a mark: its tile is where their middle lies, its frame where their u lies in the eighths of
        // the texture (every tool draws its marks unturned).
        constexpr int32_t VertexBytes = static_cast<int32_t>(sizeof(ToolController::SelectionVertex));
        const Collection::Array<Recording::VertexDraw>& draws = Recording::VertexDraws();
        for (int32_t d = 0; d < draws.GetCount(); ++d)
        {
            const int32_t count = draws[d].vertices.GetCount() / VertexBytes;
            for (int32_t first = 0; first + ToolController::MarkVertexCount <= count;
                 first += ToolController::MarkVertexCount)
            {
                float x = 0.0f;
                float y = 0.0f;
                float u = 0.0f;
                ToolController::SelectionVertex vertex{};
                for (int32_t k = 0; k < ToolController::MarkVertexCount; ++k)
                {
                    std::memcpy(&vertex, &draws[d].vertices[(first + k) * VertexBytes], sizeof(vertex));
                    x += vertex.x / ToolController::MarkVertexCount;
                    y += vertex.y / ToolController::MarkVertexCount;
                    u += vertex.u / ToolController::MarkVertexCount;
                }
                const int32_t tile = loop->tileMap->GetTileIndex(Math::Vector3(x, y, 0.0f));
                // The middle of frame f lies at u = (f + 0.5) / count: with eight frames, u =
                // 0.4375 gives 3.5 - 0.5 = 3. Rounding absorbs the error of the averaging.
                const int32_t frame = static_cast<int32_t>(std::lround(u * static_cast<float>(ToolController::SelectionFrameCount) - 0.5f));
                marks.Add(ToolController::TileMark{loop->tileMap->GetTileX(tile), loop->tileMap->GetTileY(tile), frame,
                                                   vertex.colour, 0});
            }
        }
        Recording::KeepVertices(false);
    }
}
