#include "ToolControllerFixture.h"

#include "application/GlobalResources.h"
#include "interface/tools/CreatePlacedDescription.h"
#include "input/Configuration.h"
#include "input/InputCodes.h"
#include "input/KeyMap.h"
#include "object/Factory.h"
#include "system/Application.h"
#include "volume/Frustum.h"

#include <cstring>
#include <windows.h>

REFLECTED_TYPE_DEFINE(ToolControllerFixture::ProbeToolSetting, ToolSetting);
REFLECTED_TYPE_DEFINE(ToolControllerFixture::ProbeTool, Tool);

namespace ToolControllerFixture
{
    std::vector<std::string> ProbeTool::calls;
    bool ProbeTool::handleInputAnswer = true;
    bool ProbeTool::cancelAnswer = false;
    bool ProbeTool::wantsSetting = true;
    ToolSetting* ProbeTool::lastActivatedWith = nullptr;

    ProbeToolSetting::~ProbeToolSetting() {}

    ProbeTool::~ProbeTool() { calls.push_back("Deleted"); }

    void ProbeTool::Activate(ToolSetting* given)
    {
        calls.push_back("Activate");
        lastActivatedWith = given;
    }

    void ProbeTool::Deactivate(ComponentDescription* next)
    {
        calls.push_back(next != nullptr ? "Deactivate:kind" : "Deactivate:null");
    }

    bool ProbeTool::HandleInput(bool)
    {
        calls.push_back("HandleInput");
        return handleInputAnswer;
    }

    void ProbeTool::Update(const System::Time&, bool) { calls.push_back("Update"); }

    bool ProbeTool::CancelOperation()
    {
        calls.push_back("Cancel");
        return cancelAnswer;
    }

    uint32_t ProbeTool::GetSettingType() const { return wantsSetting ? ProbeToolSetting::TypeId() : 0; }

    void ProbeTool::Reset()
    {
        calls.clear();
        handleInputAnswer = true;
        cancelAnswer = false;
        wantsSetting = true;
        lastActivatedWith = nullptr;
    }

    void ControllerTest::SetUp()
    {
        EntityTest::SetUp();
        ProbeTool::Reset();
        device = Input::Device::Get();
        ASSERT_NE(nullptr, device);
        device->ResetState();
        device->SetRawInputSource(&source);
        GlobalResources::RegisterKeyBindings();
        options = std::make_unique<GameOptions>();
        options->edgeScroll = false;
        options->autoPause = false;

        camera = GameCamera(Volume::Frustum(Math::Scalar(2.0f), Math::Scalar(70.0f), Math::Scalar(60.0f),
                                            Math::Scalar(45.0f)),
                            GameLoop::CameraYaw, GameLoop::CameraPitch, GameLoop::CameraDistance);
        tileMap.Init(MapSize);
        game = std::make_unique<GameLoop>(nullptr, -1, System::String(L"Testford"), 1, 0, true, nullptr, nullptr);
        game->camera = &camera;
        game->tileMap = &tileMap;
        game->userInterface = &ui;
        GameLoop::_singleton = game.get();
        controller = std::make_unique<ToolController>();
        // The tools run only while the window has the focus, whatever earlier tests left.
        if (System::Application* application = System::Application::Get())
            SendMessageW(application->GetWindow(), WM_SETFOCUS, 0, 0);
    }

    void ControllerTest::TearDown()
    {
        controller.reset();
        if (game)
        {
            game->camera = nullptr;
            game->tileMap = nullptr;
            game->userInterface = nullptr;
            game.reset();
        }
        options.reset();
        if (device != nullptr)
        {
            device->SetRawInputSource(nullptr);
            device->ResetState();
        }
        ProbeTool::Reset();
        EntityTest::TearDown();
    }

    void ControllerTest::Hold(int32_t action, bool down, int32_t wheel)
    {
        const Input::KeyMap* keys = Input::Configuration::Get()->GetKeyMap();
        const int32_t deviceType = keys->GetDeviceForId(action, 0);
        const int32_t input = keys->GetInputForId(action, 0);
        ASSERT_GE(input, 0) << "action " << action << " has a binding";
        if (deviceType == Input::Device::Keyboard)
        {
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
        ASSERT_EQ(Input::Device::Mouse, deviceType);
        const uint8_t button = down ? Input::RawInputSource::DownBit : 0;
        switch (input)
        {
        case Input::MouseLeftButton:
            source.mouse.buttons[0] = button;
            break;
        case Input::MouseRightButton:
            source.mouse.buttons[1] = button;
            break;
        case Input::MouseMiddleButton:
            source.mouse.buttons[2] = button;
            break;
        case Input::MouseWheel:
            source.mouse.wheel = down ? wheel : 0;
            break;
        default:
            FAIL() << "mouse input " << input << " is not a button";
        }
    }

    void ControllerTest::MoveMouse(int32_t x, int32_t y)
    {
        source.mouse.cursorX = x;
        source.mouse.cursorY = y;
    }

    void ControllerTest::Step() { device->Update(ScriptedInput::Step); }

    void ControllerTest::ReleaseAll()
    {
        std::memset(source.keys, 0, sizeof(source.keys));
        const int32_t x = source.mouse.cursorX;
        const int32_t y = source.mouse.cursorY;
        source.mouse = {};
        MoveMouse(x, y);
        Step();
        Step();
    }

    void ControllerTest::StartWithProbeTool()
    {
        controller->Startup();
        auto entry = controller->toolMap.Find(CreatePlacedDescription::TypeId());
        ASSERT_TRUE(entry.IsValid());
        entry->value.toolType = ProbeTool::TypeId();
    }

    ComponentDescription* ControllerTest::KindOf(std::initializer_list<Description*> descriptions)
    {
        ++kinds;
        return Kind(System::String::Format(L"Kind%i", kinds).Get(), descriptions);
    }
}
