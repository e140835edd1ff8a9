#include "engine/Engine.h"
#include "system/Application.h"
#include "system/Error.h"
#include "system/Timer.h"
#include "video/Device.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <windows.h>

using System::Application;

namespace
{
    struct Call
    {
        HWND window;
        uint32_t message;
        uint64_t first;
        int64_t second;
    };

    std::vector<Call> calls;
    std::vector<std::string> order;

    int Record(HWND window, uint32_t message, uint64_t first, int64_t second)
    {
        calls.push_back({window, message, first, second});
        return 1;
    }
    int RecordFirst(HWND, uint32_t, uint64_t, int64_t) { order.push_back("first"); return 1; }
    int RecordSecond(HWND, uint32_t, uint64_t, int64_t) { order.push_back("second"); return 1; }
    int RecordAndContinue(HWND window, uint32_t message, uint64_t first, int64_t second)
    {
        calls.push_back({window, message, first, second});
        return 0;
    }

    constexpr uint32_t TestMessage = WM_APP + 17;

    // The tests drive the engine's own application, which the test program's start-up created with its window.
    struct ApplicationWindow : testing::Test
    {
        Application* application = nullptr;
        Video::Device* stoppedDevice = nullptr;  // a device a test shut down to close the window under it

        void SetUp() override
        {
            calls.clear();
            order.clear();
            System::Error::Clear();
            application = Application::Get();
            ASSERT_NE(nullptr, application);
            ASSERT_NE(nullptr, application->GetWindow());
        }

        void TearDown() override
        {
            if (application == nullptr)
                return;
            for (uint32_t message : {TestMessage, uint32_t(WM_DESTROY), uint32_t(WM_SETCURSOR),
                                     uint32_t(WM_SYSCOMMAND), uint32_t(WM_GETTEXTLENGTH)})
                application->UnregisterMessageCallback(message);
            application->EnableCursor(false);
            // Leave a window and an empty queue for the next test, whatever happened here.
            if (application->GetWindow() == nullptr)
                application->Startup();
            while (!application->Update())
            {
            }
            // As at the engine's start-up, the device comes after the window, and draws into the new one.
            if (stoppedDevice != nullptr)
                stoppedDevice->Startup();
            System::Error::Clear();
        }
    };
}

TEST_F(ApplicationWindow, StartupOpensAHiddenWindowOfTheProductClass)
{
    EXPECT_EQ(application, Engine::Engine::Get()->GetApplication());
    EXPECT_EQ(GetModuleHandleW(nullptr), application->GetInstance());
    HWND window = application->GetWindow();
    EXPECT_TRUE(IsWindow(window));
    EXPECT_FALSE(IsWindowVisible(window));
    wchar_t text[64];
    ASSERT_GT(GetClassNameW(window, text, 64), 0);
    EXPECT_EQ(std::wstring(L"Duskhold"), text);
    ASSERT_GT(GetWindowTextW(window, text, 64), 0);
    EXPECT_EQ(std::wstring(L"Duskhold"), text);

    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    ASSERT_TRUE(GetClassInfoExW(application->GetInstance(), L"Duskhold", &windowClass));
    EXPECT_EQ(0u, windowClass.style);
    EXPECT_EQ(nullptr, windowClass.hCursor);
    EXPECT_EQ(reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)), windowClass.hbrBackground);

    // The class exists already: a second start fails with the message, leaving the window as it was.
    EXPECT_FALSE(application->Startup());
    EXPECT_EQ(std::wstring(L"Application: The application failed to register a window class properly.\n"),
              System::Error::GetText());
    EXPECT_FALSE(System::Error::GetStopApplication());
    EXPECT_EQ(window, application->GetWindow());
}

// Opens, pumps and closes the window. Closing posts the quit message even when a callback saw the destroy message
// first and left it unhandled.
TEST_F(ApplicationWindow, ShutdownClosesTheWindowAndEndsThePump)
{
    // The engine unloads its renderer before the window goes (the device keeps the window it started on).
    stoppedDevice = Video::Device::Get();
    ASSERT_NE(nullptr, stoppedDevice);
    stoppedDevice->Shutdown();

    application->RegisterMessageCallback(WM_DESTROY, RecordAndContinue);
    HWND window = application->GetWindow();
    application->Shutdown();
    EXPECT_EQ(nullptr, application->GetWindow());
    EXPECT_FALSE(IsWindow(window));
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    EXPECT_FALSE(GetClassInfoExW(application->GetInstance(), L"Duskhold", &windowClass));
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(window, calls[0].window);
    EXPECT_FALSE(application->Update());
    application->UnregisterMessageCallback(WM_DESTROY);

    ASSERT_TRUE(application->Startup());
    EXPECT_TRUE(IsWindow(application->GetWindow()));
    EXPECT_TRUE(application->Update());
    application->UnregisterMessageCallback(WM_DESTROY);
}

TEST_F(ApplicationWindow, QuitEndsTheUpdateAfterTheMessagesAlreadyQueued)
{
    application->RegisterMessageCallback(TestMessage, Record);
    HWND window = application->GetWindow();
    ASSERT_TRUE(PostMessageW(window, TestMessage, 7, -5));
    ASSERT_TRUE(PostMessageW(window, TestMessage, 8, 0x12345678));
    application->Quit();
    EXPECT_FALSE(application->Update());
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ(window, calls[0].window);
    EXPECT_EQ(TestMessage, calls[0].message);
    EXPECT_EQ(7u, calls[0].first);
    EXPECT_EQ(-5, calls[0].second);
    EXPECT_EQ(8u, calls[1].first);
    EXPECT_EQ(0x12345678, calls[1].second);
    // One quit message per request.
    EXPECT_TRUE(application->Update());
}

TEST_F(ApplicationWindow, AMessageKeepsItsFirstCallbackUntilItIsRemoved)
{
    HWND window = application->GetWindow();
    application->RegisterMessageCallback(TestMessage, RecordFirst);
    application->RegisterMessageCallback(TestMessage, RecordSecond);
    EXPECT_EQ(0, SendMessageW(window, TestMessage, 0, 0));
    application->UnregisterMessageCallback(TestMessage);
    SendMessageW(window, TestMessage, 0, 0);
    application->RegisterMessageCallback(TestMessage, RecordSecond);
    SendMessageW(window, TestMessage, 0, 0);
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), order);

    // Handled: the window procedure returns 0 at once. Not handled: default processing goes on.
    application->RegisterMessageCallback(WM_GETTEXTLENGTH, Record);
    EXPECT_EQ(0, SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
    application->UnregisterMessageCallback(WM_GETTEXTLENGTH);
    application->RegisterMessageCallback(WM_GETTEXTLENGTH, RecordAndContinue);
    EXPECT_EQ(8, SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
    EXPECT_EQ(2u, calls.size());
}

TEST_F(ApplicationWindow, F10DoesNotOpenTheSystemMenu)
{
    HWND window = application->GetWindow();
    application->RegisterMessageCallback(WM_SYSCOMMAND, Record);
    const LPARAM up = static_cast<LPARAM>(0xC0000001u);

    SendMessageW(window, WM_SYSKEYDOWN, VK_F10, 1);
    SendMessageW(window, WM_SYSKEYUP, VK_F10, up);
    EXPECT_TRUE(calls.empty());

    // What the swallowed key press would have done: the default processing asks for the system menu.
    DefWindowProcW(window, WM_SYSKEYDOWN, VK_F10, 1);
    DefWindowProcW(window, WM_SYSKEYUP, VK_F10, up);
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(static_cast<uint64_t>(SC_KEYMENU), calls[0].first & 0xFFF0);
}

TEST_F(ApplicationWindow, FocusDrivesIsPaused)
{
    HWND window = application->GetWindow();
    HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, other);

    SetFocus(window);
    EXPECT_FALSE(application->IsPaused());
    SetFocus(other);
    EXPECT_TRUE(application->IsPaused());
    SetFocus(window);
    EXPECT_FALSE(application->IsPaused());

    DestroyWindow(other);
}

TEST_F(ApplicationWindow, EnableCursorCallsTheCursorCallbackOnAChange)
{
    ASSERT_FALSE(application->IsCursorEnabled());
    application->EnableCursor(true);  // no callback yet: only the state changes
    EXPECT_TRUE(application->IsCursorEnabled());
    application->EnableCursor(false);

    application->RegisterMessageCallback(WM_SETCURSOR, Record);
    application->EnableCursor(true);
    application->EnableCursor(true);
    EXPECT_TRUE(application->IsCursorEnabled());
    application->EnableCursor(false);
    EXPECT_FALSE(application->IsCursorEnabled());
    ASSERT_EQ(2u, calls.size());
    for (const Call& call : calls)
    {
        EXPECT_EQ(application->GetWindow(), call.window);
        EXPECT_EQ(32u, call.message);
        EXPECT_EQ(0u, call.first);
        EXPECT_EQ(0, call.second);
    }
}

TEST(ApplicationServices, SleepThreadWaitsAtLeastTheTime)
{
    const int64_t start = System::Timer::CurrentTimeTicks();
    Application::SleepThread(16);
    EXPECT_GE(System::Timer::CurrentTimeTicks() - start, 16000);
    Application::SleepThread(0);
}

TEST(ApplicationServices, LaunchProcessWaitsForTheProgramAndRefusesCommandsTooLong)
{
    constexpr int LaunchAttempts = 3;
    wchar_t folder[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, folder), 0u);
    std::wstring file = std::wstring(folder) + L"duskhold-launch-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    DeleteFileW(file.c_str());

    // Padded to the longest command that fits: 259 units and the terminator.
    std::wstring command = L"cmd.exe /c echo done> \"" + file + L"\" & rem ";
    ASSERT_LT(command.size(), 259u);
    command.append(259 - command.size(), L'x');
    // Starting a program under a loaded machine can fail now and then for reasons of the host, not of the
    // command: a few tries, and the last error named if all of them fail.
    bool launched = false;
    DWORD error = ERROR_SUCCESS;
    for (int attempt = 0; attempt < LaunchAttempts && !launched; ++attempt)
    {
        launched = Application::LaunchProcess(command.c_str(), true);
        if (!launched)
            error = GetLastError();
    }
    EXPECT_TRUE(launched) << "the last try failed with error " << error;
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(file.c_str()));
    DeleteFileW(file.c_str());

    EXPECT_FALSE(Application::LaunchProcess((command + L"x").c_str(), true));
    EXPECT_FALSE(Application::LaunchProcess(L"duskhold-no-such-program.exe", true));
    EXPECT_FALSE(Application::LaunchProcess(L"C:\\duskhold-no-such-folder\\no-such-file.txt", false));
    EXPECT_FALSE(Application::LaunchProcess(nullptr, true));
}
