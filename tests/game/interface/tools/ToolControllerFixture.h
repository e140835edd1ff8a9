#pragma once

// The tool controller's tests: a game loop shell holding a camera, a tile map and a user interface of the test's
// own (no world is loaded), the game's key bindings read through scripted input, the game options, and probe tools
// and settings whose calls are logged. Entity windows come from dialogs the fixture writes on demand.

#include "engine/input/ScriptedInput.h"
#include "game/entity/EntityFixture.h"

#include "application/GameCamera.h"
#include "application/GameLoop.h"
#include "application/GameOptions.h"
#include "entity/UIComponent.h"
#include "interface/tools/Tool.h"
#include "interface/tools/ToolController.h"
#include "ui/UserInterface.h"
#include "world/tilemap/TileMap.h"

#include <memory>
#include <string>
#include <vector>

namespace ToolControllerFixture
{
    constexpr int32_t MapSize = 64;
    // The windows' size in interface units.
    constexpr int32_t WindowWidth = 100;
    constexpr int32_t WindowHeight = 60;
    // A window with every element of the frame and the host: "labelTitle" (its text "Hut"), "buttonClose",
    // "borderTitle", "checkPin", "buttonCenter" and "pages" (pages 0 to 4).
    constexpr const wchar_t* FullWindowPath = L"Win\\Window.rsc:resource";
    // The root alone.
    constexpr const wchar_t* BareWindowPath = L"Win\\Bare.rsc:resource";
    // The full window with the frame alone (a building type's window).
    constexpr const wchar_t* FrameWindowPath = L"Win\\Frame.rsc:resource";

    // A setting the probe tools keep.
    class ProbeToolSetting : public ToolSetting
    {
        REFLECTED_TYPE(ProbeToolSetting);

    public:
        ~ProbeToolSetting() override;
    };

    // A tool that logs its calls ("Activate", "Deactivate:<next kind or null>", "HandleInput", "Update", "Cancel")
    // and answers as the statics say.
    class ProbeTool : public Tool
    {
        REFLECTED_TYPE(ProbeTool);

    public:
        ~ProbeTool() override;

        void Activate(ToolSetting* given) override;
        void Deactivate(ComponentDescription* next) override;
        bool HandleInput(bool mouseFree) override;
        void Update(const System::Time& elapsed, bool mouseFree) override;
        void Draw(Video::Context&, bool) override {}
        bool CancelOperation() override;
        uint32_t GetSettingType() const override;
        int32_t GetCursor() const override { return CursorPlace; }

        static void Reset();

        static std::vector<std::string> calls;
        static bool handleInputAnswer;
        static bool cancelAnswer;
        static bool wantsSetting;
        static ToolSetting* lastActivatedWith;
    };

    struct ControllerTest : EntityFixture::EntityTest
    {
        void SetUp() override;
        void TearDown() override;

        // Holds the action's first binding down (or lets it go) from the next input step on; a wheel action turns
        // the wheel one notch in the given direction for as long as it is held.
        void Hold(int32_t action, bool down, int32_t wheel = -1);
        // The mouse cursor at the pixel from the next input step on.
        void MoveMouse(int32_t x, int32_t y);
        // One input step: what is held now is read, and what changed is pressed or released.
        void Step();
        // Lets everything go and steps twice, so that nothing is held or pressed.
        void ReleaseAll();

        // Startup, with the tool of the placed description's key replaced by the probe tool.
        void StartWithProbeTool();
        // A kind holding a description of each class, cached.
        ComponentDescription* KindOf(std::initializer_list<Description*> descriptions);
        // Writes the windows (ToolUI then EntityUI on the first two) and their texts; once per test.
        void WriteWindows();
        // A panel description of the window (its default page given) and the title texts, cached.
        UIDescription* Panel(const wchar_t* window = FullWindowPath, int32_t defaultPage = 0);
        ToolbarDescription* Titled();
        // A kind with a window: the panel, the title texts and the descriptions.
        ComponentDescription* WindowKind(std::initializer_list<Description*> descriptions,
                                         const wchar_t* window = FullWindowPath);
        template <typename T>
        T* Cached()
        {
            T* description = new T();
            Cache(description, UniquePath(L"Tools", L"Description"));
            return description;
        }

        ScriptedInput::Source source;
        Input::Device* device = nullptr;
        std::unique_ptr<GameOptions> options;
        GameCamera camera;
        TileMap tileMap;
        UI::UserInterface ui;
        std::unique_ptr<GameLoop> game;
        std::unique_ptr<ToolController> controller;
        int32_t kinds = 0;
        bool windowsWritten = false;
    };
}
