#include "ChildProcess.h"
#include "ScriptedInput.h"
#include "SettingsKeyGuard.h"

#include "engine/Engine.h"
#include "input/Configuration.h"
#include "input/Device.h"
#include "input/KeyMap.h"
#include "plugin/RecordingPlugin.h"
#include "system/Application.h"
#include "system/Error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <windows.h>

namespace
{
    using Input::Device;

    HWND EngineWindow() { return System::Application::Get()->GetWindow(); }

    // The window's client area in screen coordinates: where the cursor is kept while clipping is on.
    RECT ClientOnScreen()
    {
        RECT client = {};
        GetClientRect(EngineWindow(), &client);
        POINT corners[2] = {{client.left, client.top}, {client.right, client.bottom}};
        ClientToScreen(EngineWindow(), &corners[0]);
        ClientToScreen(EngineWindow(), &corners[1]);
        return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    }

    RECT CurrentClip()
    {
        RECT clip = {};
        GetClipCursor(&clip);
        return clip;
    }

    bool SameRect(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

    // The engine's device, shut down and started again around each case; clipping off and the focus back at the end.
    class InputDeviceTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            device = Device::Get();
            ASSERT_NE(nullptr, device);
            ClipCursor(nullptr);
            freeCursor = CurrentClip();
        }
        void TearDown() override
        {
            Device::SetStartupFailure(Device::StartupStep::None);
            device->EnableMouseClipping(false);
            SendMessageW(EngineWindow(), WM_SETFOCUS, 0, 0);
            ClipCursor(nullptr);
            device->ResetState();
            System::Error::Clear();
        }

        Device* device = nullptr;
        RECT freeCursor = {};
    };
}

// Losing the focus releases the cursor clip and regaining it restores it while clipping is on; the setting applies
// at once and the clip is made again at every step. The clip belongs to the whole desktop, and the system releases it
// whenever another program's window comes to the front or another program on the display resets its own grab of
// the pointer (late, as the display delivers the focus events): a run during which the front window changed, or in
// which a clip the device made or left alone was found released, is made again. Any other difference fails, and so
// does a release that every run sees.
TEST_F(InputDeviceTest, TheCursorClipFollowsTheSettingAndTheFocus)
{
    // The hidden test window is too small to show a clip inside the screen: give it a size first.
    SetWindowPos(EngineWindow(), nullptr, 20, 30, 200, 150, SWP_NOZORDER | SWP_NOACTIVATE);
    const RECT client = ClientOnScreen();
    ASSERT_FALSE(SameRect(client, freeCursor));
    const RECT other = {1, 2, 50, 60};

    // What the clip is after each action, in order.
    const char* const actions[] = {
        "clipping on",           "focus lost",          "a step without the focus", "focus regained",
        "a step after a release", "clipping off",        "another's clip, a step and a lost focus",
    };
    const RECT expected[] = {client, freeCursor, freeCursor, client, client, freeCursor, other};
    constexpr int ActionCount = 7;
    constexpr int Runs = 5;
    // Between disturbed runs: time for the display's late events to arrive.
    constexpr DWORD SettleMilliseconds = 100;
    RECT seen[ActionCount] = {};
    for (int run = 0; run < Runs; ++run)
    {
        const HWND front = GetForegroundWindow();
        device->EnableMouseClipping(true);
        seen[0] = CurrentClip();
        SendMessageW(EngineWindow(), WM_KILLFOCUS, 0, 0);
        seen[1] = CurrentClip();
        device->Update(ScriptedInput::Step);
        seen[2] = CurrentClip();
        SendMessageW(EngineWindow(), WM_SETFOCUS, 0, 0);
        seen[3] = CurrentClip();
        ClipCursor(nullptr);
        device->Update(ScriptedInput::Step);
        seen[4] = CurrentClip();
        device->EnableMouseClipping(false);
        seen[5] = CurrentClip();
        // Clipping off, the device leaves alone a clip it did not make.
        ClipCursor(&other);
        device->Update(ScriptedInput::Step);
        SendMessageW(EngineWindow(), WM_KILLFOCUS, 0, 0);
        seen[6] = CurrentClip();
        SendMessageW(EngineWindow(), WM_SETFOCUS, 0, 0);
        ClipCursor(nullptr);

        bool released = false;
        bool otherwiseWrong = false;
        for (int i = 0; i < ActionCount; ++i)
        {
            if (SameRect(expected[i], seen[i]))
                continue;
            if (SameRect(seen[i], freeCursor))
                released = true;
            else
                otherwiseWrong = true;
        }
        if (otherwiseWrong || (!released && GetForegroundWindow() == front))
            break;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, SettleMilliseconds, QS_ALLINPUT);
    }
    for (int i = 0; i < ActionCount; ++i)
        EXPECT_TRUE(SameRect(expected[i], seen[i])) << actions[i];
}

// Each start-up step that fails appends its own line with the stop flag clear and ends start-up with false; the real
// device then starts again and shut down it no longer follows the focus.
TEST_F(InputDeviceTest, EachFailingStartupStepGivesItsMessage)
{
    struct Case
    {
        Device::StartupStep step;
        const wchar_t* message;
    };
    const Case cases[] = {
        {Device::StartupStep::CreateInterface, L"InputDevice: The application failed to create a DirectInput interface."},
        {Device::StartupStep::CreateKeyboard,
         L"InputDevice: The application failed to create a keyboard device interface."},
        {Device::StartupStep::KeyboardFormat,
         L"InputDevice: The application failed to set the keyboard device data format."},
        {Device::StartupStep::KeyboardCooperativeLevel,
         L"InputDevice: The application failed to set the keyboard device cooperative level."},
        {Device::StartupStep::CreateMouse, L"InputDevice: The application failed to create a mouse device interface."},
        {Device::StartupStep::MouseFormat, L"InputDevice: The application failed to set the mouse device data format."},
        {Device::StartupStep::MouseCooperativeLevel,
         L"InputDevice: The application failed to set the mouse device cooperative level."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.step));
        device->Shutdown();
        System::Error::Clear();
        Device::SetStartupFailure(c.step);
        EXPECT_FALSE(device->Startup());
        EXPECT_EQ(std::wstring(c.message) + L"\n", System::Error::GetText());
        EXPECT_FALSE(System::Error::GetStopApplication());
        // What was made is released, and reading it gives nothing.
        device->Shutdown();
        device->Update(ScriptedInput::Step);
        EXPECT_EQ(0, device->GetValue(Device::Mouse, 0, Input::MouseCursorX));
    }

    Device::SetStartupFailure(Device::StartupStep::None);
    System::Error::Clear();
    ASSERT_TRUE(device->Startup());
    EXPECT_EQ(std::wstring(), System::Error::GetText());
    device->Update(ScriptedInput::Step);

    // Shut down, the focus handlers are gone: clipping on, a lost focus leaves the clip alone. The clip is the whole
    // display's: the system drops it when another program's window comes to the front, and test programs running
    // beside this one set and free clips of their own, so the check is repeated until one run keeps it (a device that
    // frees the clip itself fails every run).
    SetWindowPos(EngineWindow(), nullptr, 20, 30, 200, 150, SWP_NOZORDER | SWP_NOACTIVATE);
    constexpr int ClipRuns = 5;
    bool clipKept = false;
    for (int run = 0; run < ClipRuns && !clipKept; ++run)
    {
        device->EnableMouseClipping(true);
        device->Shutdown();
        SendMessageW(EngineWindow(), WM_KILLFOCUS, 0, 0);
        clipKept = SameRect(ClientOnScreen(), CurrentClip());
        device->EnableMouseClipping(false);
        ClipCursor(nullptr);
        ASSERT_TRUE(device->Startup());
    }
    EXPECT_TRUE(clipKept);
}

// A real key sent to the window in front reads pressed in exactly one step. Whether the system delivers it depends on
// the display: other programs may hold the front.
TEST_F(InputDeviceTest, ASentKeyIsPressedForExactlyOneStep)
{
    const HWND window = EngineWindow();
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    SetFocus(window);
    System::Application::Get()->Update();
    // The devices could not be acquired while the window was hidden: a read fails and acquires them again, and only
    // keys that arrive after that are seen.
    device->Update(ScriptedInput::Step);
    device->Update(ScriptedInput::Step);

    // Sends the A key (virtual key and scan code) down or up, then reads steps until the key reads as wanted (each wait ends
    // with a message to this thread or a short timeout; the device's own thread delivers the key).
    auto sendAndWait = [&](bool down) {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = 'A';
        input.ki.wScan = 0x1E;
        input.ki.dwFlags = (down ? 0 : KEYEVENTF_KEYUP);
        SendInput(1, &input, sizeof(input));
        for (int attempt = 0; attempt < 40; ++attempt)
        {
            System::Application::Get()->Update();
            device->Update(ScriptedInput::Step);
            if ((device->GetValue(Device::Keyboard, 0, Input::KeyA) != 0) == down)
                return true;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        }
        return false;
    };

    const bool delivered = sendAndWait(true);
    const bool pressed = device->Pressed(Device::Keyboard, 0, Input::KeyA);
    device->Update(ScriptedInput::Step);
    const bool pressedAgain = device->Pressed(Device::Keyboard, 0, Input::KeyA);
    const bool heldDown = device->GetValue(Device::Keyboard, 0, Input::KeyA) != 0;
    const bool releasedSeen = sendAndWait(false) && device->Released(Device::Keyboard, 0, Input::KeyA);
    ShowWindow(window, SW_HIDE);
    if (!delivered)
        GTEST_SKIP() << "the display did not deliver the sent key to the test window";

    EXPECT_TRUE(pressed);
    if (heldDown)
    {
        EXPECT_FALSE(pressedAgain);
        EXPECT_TRUE(releasedSeen);
    }
}

namespace
{
    alignas(Engine::Engine) unsigned char inputChildEngineStorage[sizeof(Engine::Engine)];

    // The program's order with the recording plug-in and an input device told to fail at its mouse's data format.
    // A saved binding is registered before Shutdown. Prints the result of Startup and the facilities it made.
    int StartWithFailingInputDevice(int argc, char** argv)
    {
        Recording::SearchPluginFolder(true);
        Device::SetStartupFailure(Device::StartupStep::MouseFormat);
        Engine::Engine* engine = new (inputChildEngineStorage) Engine::Engine(GetModuleHandleW(nullptr));
        const unsigned started = engine->Startup("", 0x10000000, false);
        std::printf("started %u\n", started);
        std::printf("input %d %d achievements %d\n", engine->GetInputConfiguration() != nullptr,
                    engine->GetInputDevice() != nullptr, engine->GetAchievementManager() != nullptr);
        std::fflush(stdout);
        if (Input::Configuration* configuration = engine->GetInputConfiguration())
            configuration->GetKeyMap()->RegisterInput(0, Device::Keyboard, Input::KeyEscape, L"Cancel", true);
        if (started == 0)
            System::Error::Display();
        engine->Shutdown();
        engine->~Engine();
        return started == 0 ? -1 : 0;
    }

    const ChildProcess::Registration startWithFailingInputDevice("engine-input-device-fails",
                                                                 &StartWithFailingInputDevice);
}

// In a child process: a failing input device ends Startup with 0 before the achievement manager, and Shutdown still
// saves the input, audio and video configurations and writes the settings.
TEST(InputEngineTest, AFailingInputDeviceEndsStartupAndShutdownSavesTheInput)
{
    SettingsKeyGuard settings;
    for (const wchar_t* name : {L"InputCancel", L"InputCancelAlt", L"InputMouseClipping", L"AudioMusicVolume",
                                L"VideoReflectionDetail"})
        SettingsKeyGuard::Delete(name);

    ChildProcess::Child child;
    ASSERT_TRUE(child.Start(ChildProcess::ScenarioCommand(L"engine-input-device-fails", L"")));
    ASSERT_TRUE(child.Wait());
    EXPECT_EQ(-1, child.GetExitCode());
    std::string output = child.Output();
    output.erase(std::remove(output.begin(), output.end(), '\r'), output.end());
    EXPECT_EQ("started 0\ninput 1 1 achievements 0\n", output);
    const std::string errors = child.Errors();
    EXPECT_NE(std::string::npos, errors.find("InputDevice: The application failed to set the mouse device data format."))
        << errors;

    const std::pair<const wchar_t*, const wchar_t*> written[] = {
        {L"InputCancel", L"256"}, {L"InputCancelAlt", L"-1"}, {L"InputMouseClipping", L"false"},
        {L"AudioMusicVolume", L"50"}};
    for (const auto& [name, value] : written)
    {
        std::wstring text;
        EXPECT_TRUE(SettingsKeyGuard::Text(name, text)) << name;
        EXPECT_EQ(value, text) << name;
    }
    std::wstring text;
    EXPECT_TRUE(SettingsKeyGuard::Text(L"VideoReflectionDetail", text));
}
