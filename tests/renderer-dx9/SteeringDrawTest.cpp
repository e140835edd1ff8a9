// The player steering a new game of the built data on the real plug-in, with input through the scripted input
// source and the pointer in the middle of the window: the camera pans, zooms and keeps a bookmark, the pause key
// stops the calendar, losing the focus opens the pause menu, Cancel closes it, and the view survives a save.
#include "Lumivex9Fixture.h"

#include "../X64Only.h"

#include "engine/input/ScriptedInput.h"
#include "game/application/MenuRunScenario.h"

#include "application/Calendar.h"
#include "application/GameOptions.h"
#include "application/GlobalResources.h"
#include "interface/menus/MainMenuDialog.h"
#include "interface/tools/ToolController.h"
#include "world/terrain/TerrainGenerator.h"

#include "input/Configuration.h"
#include "input/InputCodes.h"
#include "input/KeyMap.h"
#include "object/ExternalFactory.h"
#include "object/ExternalList.h"
#include "save/SavedState.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <windows.h>

namespace
{
    constexpr int32_t LightErosionDrops = 5000;

    class SteeringDrawTest : public Lumivex9Test::ShownWindowWithScriptedInput
    {
    protected:
        // The key of the action's first binding held down or let go from the next frame on.
        void HoldKey(int32_t action, bool down)
        {
            const Input::KeyMap* keys = Input::Configuration::Get()->GetKeyMap();
            ASSERT_EQ(Input::Device::Keyboard, keys->GetDeviceForId(action, 0));
            const int32_t input = keys->GetInputForId(action, 0);
            for (int32_t scan = 0; scan < Input::ScanCodeCount; ++scan)
            {
                if (Input::KeyboardInputForScanCode(scan) == input)
                {
                    source.keys[scan] = down ? Input::RawInputSource::DownBit : 0;
                    return;
                }
            }
            FAIL() << "no scan code for the action " << action;
        }

        // One frame with the key down, then one with it up.
        void Press(MenuRun::MenuRunLoop& run, int32_t action)
        {
            HoldKey(action, true);
            run.Frame(false);
            HoldKey(action, false);
            run.Frame(false);
        }

        // The game the main loop runs, once a loading chain has handed it over; null before.
        static GameLoop* CurrentGame(MenuRun::MenuRunLoop& run)
        {
            GameLoop* game = GameLoop::Get();
            return game != nullptr && run.mainLoop->GetCurrentLoop() == game ? game : nullptr;
        }

        // A loop that holds nothing: what runs between one game's end and the next one's start.
        class BlankLoop : public Engine::UpdateLoop
        {
        public:
            void Startup() override {}
            void Shutdown() override {}
            bool Update(const System::Time&) override { return true; }
            void Draw(float) override {}
            void Load() override {}
        };
    };
}

TEST_F(SteeringDrawTest, ThePlayerSteersPausesAndKeepsTheViewOfANewGame)
{
    X64_ONLY(X64Only::ClickedRun);
    ASSERT_TRUE(UseSmallestDisplayMode());
    System::Application* application = System::Application::Get();
    HWND window = application->GetWindow();
    HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, other);
    FocusHold focus(window);
    focus.Give(window);
    source.mouse.cursorX = _device->GetWidth() / 2;
    source.mouse.cursorY = _device->GetHeight() / 2;

    Object::ExternalFactory* cache = Object::ExternalFactory::Get();
    const int32_t bit = cache->AquireLoadBit();
    {
        GameOptions options;
        options.autoPause = true;
        options.edgeScroll = false;
        // The program's key bindings, and the listed terrain's smallest map without a start condition: an empty
        // town.
        GlobalResources::RegisterKeyBindings();
        cache->SetLoadBit(bit);
        const Object::ExternalPtr<Object::ExternalList> terrains(Object::ExternalPtr<Object::ExternalList>::Cast(
            cache->FindOrLoad(System::Filename(L"Game/Terrain/TerrainList.rsc"))));
        cache->SetLoadBit(0);
        ASSERT_FALSE(terrains.IsNull());
        // The ground's shape is not what this test looks at: a lighter erosion spares time while the world is made.
        int32_t smallest = 0;
        TerrainGenerator* terrain = MenuRun::SmallestListedTerrain(*terrains, LightErosionDrops, smallest);
        ASSERT_NE(nullptr, terrain);

        MenuRun::MenuRunLoop run;
        GameLoop* game = MenuRun::StartLoadedGame(
            run, new GameLoop(nullptr, -1, System::String(L"Steerford"), 20261216, smallest, true, nullptr, terrain));
        ASSERT_NE(nullptr, game) << "the game started";
        ToolController& tools = *game->toolController;
        EXPECT_FLOAT_EQ(GameLoop::CameraDistance, tools.zoom) << "the first step takes the camera's distance";

        // Forward held for a second at zoom 25 moves the target about 14.6 units.
        const Math::Vector3 start = game->camera->GetTarget();
        HoldKey(GlobalResources::ActionForward, true);
        for (int32_t frame = 0; frame < 60; ++frame)
            run.Frame(frame % 20 == 0);
        HoldKey(GlobalResources::ActionForward, false);
        run.Frame(false);
        EXPECT_NEAR(14.6f, (game->camera->GetTarget() - start).Length().AsFloat(), 0.1f);

        // Three frames of the wheel turned towards the player: zoom 40.
        source.mouse.wheel = -120;
        for (int32_t frame = 0; frame < 3; ++frame)
            run.Frame(false);
        source.mouse.wheel = 0;
        run.Frame(false);
        EXPECT_FLOAT_EQ(40.0f, tools.zoom);

        // The pause key stops the calendar; again, and it runs.
        Press(run, GlobalResources::ActionTogglePause);
        ASSERT_TRUE(tools.paused);
        const System::Time stopped = game->calendar->GetTimeOfYear();
        for (int32_t frame = 0; frame < 10; ++frame)
            run.Frame(false);
        EXPECT_TRUE(stopped == game->calendar->GetTimeOfYear());
        Press(run, GlobalResources::ActionTogglePause);
        EXPECT_FALSE(tools.paused);
        run.Frame(false);
        EXPECT_FALSE(stopped == game->calendar->GetTimeOfYear());

        // Losing the focus opens one pause menu, which pauses the game; with the focus back, Cancel closes it.
        focus.Give(other);
        for (int32_t frame = 0; frame < 5; ++frame)
            run.Frame(frame == 0);
        EXPECT_TRUE(game->userInterface->PausesGame());
        int32_t menus = 0;
        for (auto it = game->userInterface->GetFirstDialog(); it.IsValid(); it.Next())
            menus += dynamic_cast<MainMenuDialog*>(*it) != nullptr ? 1 : 0;
        EXPECT_EQ(1, menus);
        const System::Time whilePaused = game->calendar->GetTimeOfYear();
        run.Frame(false);
        EXPECT_TRUE(whilePaused == game->calendar->GetTimeOfYear());
        focus.Give(window);
        run.Frame(false);
        Press(run, GlobalResources::ActionCancel);
        run.Frame(true);
        EXPECT_FALSE(game->userInterface->PausesGame());

        // A bookmark, the zoom and the pitch blend go through a save into the restored game.
        Press(run, GlobalResources::ActionPitchUp);
        EXPECT_FLOAT_EQ(0.875f, tools.pitchBlend);
        tools.SetBookmark(3);
        const Math::Vector3 marked = tools.bookmarks[3].target;
        Save::SavedState* saved = new Save::SavedState(1);
        game->SaveRestore(true, saved);
        EXPECT_GT(saved->GetSize(), 0u);
        // The game ends before the saved one loads, as leaving a game for a saved one does.
        run.mainLoop->SetNextLoop(new BlankLoop());
        run.Frame(false);
        ASSERT_EQ(nullptr, CurrentGame(run));
        GameLoop* restored =
            MenuRun::StartLoadedGame(run, new GameLoop(saved, -1, System::String(), 0, 0, false, nullptr, nullptr));
        ASSERT_NE(nullptr, restored) << "the saved game came back";
        ASSERT_FALSE(restored->HasRestoreFailed());
        const ToolController& back = *restored->toolController;
        EXPECT_FLOAT_EQ(40.0f, back.zoom);
        EXPECT_FLOAT_EQ(0.875f, back.pitchBlend);
        ASSERT_EQ(ToolController::BookmarkCount, back.bookmarks.GetCount());
        EXPECT_TRUE(back.bookmarks[3].set);
        EXPECT_FLOAT_EQ(marked.X().AsFloat(), back.bookmarks[3].target.X().AsFloat());
        EXPECT_FLOAT_EQ(marked.Y().AsFloat(), back.bookmarks[3].target.Y().AsFloat());
        EXPECT_FALSE(back.bookmarks[0].set);
        EXPECT_EQ(0, run.framesLost) << "every frame drawn was presented";
    }
    cache->ReleaseLoadBit(bit);
    SetFocus(window);
    DestroyWindow(other);
}
