#include "ChildProcess.h"
#include "SettingsKeyGuard.h"
#include "X64Only.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <utility>
#include <vector>
#include <windows.h>

namespace
{
    // Messages sent through the program's pump before it is asked to close.
    constexpr int RoundTrips = 10;

    // The program's window, as the system's window events report it: windows made by any process are reported to
    // this thread while it takes its messages.
    DWORD watchedProcess = 0;
    HWND madeWindow = nullptr;

    void CALLBACK OnWindowEvent(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG, DWORD, DWORD)
    {
        if (object != OBJID_WINDOW || window == nullptr || madeWindow != nullptr)
            return;
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        wchar_t name[32] = {};
        GetClassNameW(window, name, 32);
        if (owner == watchedProcess && std::wstring(name) == L"Duskhold")
            madeWindow = window;
    }

    BOOL CALLBACK OnTopLevelWindow(HWND window, LPARAM)
    {
        OnWindowEvent(nullptr, 0, window, OBJID_WINDOW, 0, 0, 0);
        return madeWindow == nullptr;
    }

    // Takes this thread's messages (running the event callback) until the program has made its window or has
    // ended. The top-level windows are also looked through between waits: on a starved machine the creation event
    // can come too late to be of use.
    HWND WaitForWindow(HANDLE process)
    {
        constexpr DWORD LookInterval = 250;
        const ULONGLONG started = GetTickCount64();
        while (GetTickCount64() - started < ChildProcess::Child::EndWait)
        {
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&message);
            if (madeWindow == nullptr)
                EnumWindows(OnTopLevelWindow, 0);
            if (madeWindow != nullptr)
                return madeWindow;
            if (MsgWaitForMultipleObjects(1, &process, FALSE, LookInterval, QS_ALLINPUT) == WAIT_OBJECT_0)
                return nullptr;
        }
        return nullptr;
    }

    // The files of the game program of this architecture.
#if defined(_WIN64)
    const std::wstring GameFile = L"Velmora-x64.exe";
    const std::wstring EngineLibrary = L"Quendle-x64.dll";
    const std::wstring RendererPlugIn = L"Lumivex9-x64.dll";
#else
    const std::wstring GameFile = L"Velmora-x32.exe";
    const std::wstring EngineLibrary = L"Quendle-x32.dll";
    const std::wstring RendererPlugIn = L"Lumivex9-x32.dll";
#endif

    // The game program of this architecture in the build folder.
    std::wstring GameProgram() { return ChildProcess::ProgramFolder() + GameFile; }

    // Starts the program windowed and waits for its main window: null when it did not start or made none.
    HWND StartWindowed(ChildProcess::Child& child, const std::wstring& program)
    {
        madeWindow = nullptr;
        const HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_CREATE, EVENT_OBJECT_CREATE, nullptr, OnWindowEvent, 0,
                                                   0, WINEVENT_OUTOFCONTEXT);
        if (hook == nullptr)
            return nullptr;
        const bool started = child.Start(L"\"" + program + L"\" /windowed");
        watchedProcess = child.GetProcessId();
        const HWND window = started ? WaitForWindow(child.GetProcess()) : nullptr;
        UnhookWinEvent(hook);
        return window;
    }

    // The middle of a main-menu button's face (the shipped sprite sheet's "ButtonCenter" picture, one colour).
    constexpr uint32_t MenuButtonFace = 0x465870;
    // A button is at least 180 pixels wide at the interface's scale of 1; its label leaves runs of face this long on
    // each side of it, whatever the scale of a window of the test display's size.
    constexpr int32_t MenuButtonRun = 24;
    // The least rows of such runs: a button is 32 pixels high.
    constexpr int32_t MenuButtonRows = 8;
    // The display mode the run to the main menu asks for in the settings: one of the test display's modes, large
    // enough for the menu's buttons at the interface's scale of 1.
    constexpr int32_t MenuRunWidth = 800;
    constexpr int32_t MenuRunHeight = 600;

    // The window's client area as drawn on the screen: 0xRRGGBB a pixel, rows top first.
    std::vector<uint32_t> CaptureClientArea(HWND window, int32_t& width, int32_t& height)
    {
        RECT client = {};
        GetClientRect(window, &client);
        width = client.right;
        height = client.bottom;
        std::vector<uint32_t> pixels;
        if (width <= 0 || height <= 0)
            return pixels;
        HDC windowDc = GetDC(window);
        HDC memory = CreateCompatibleDC(windowDc);
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(windowDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (bitmap != nullptr)
        {
            HGDIOBJ previous = SelectObject(memory, bitmap);
            if (BitBlt(memory, 0, 0, width, height, windowDc, 0, 0, SRCCOPY))
            {
                const uint32_t* at = static_cast<const uint32_t*>(bits);
                pixels.assign(at, at + static_cast<size_t>(width) * height);
                for (uint32_t& pixel : pixels)
                    pixel &= 0xFFFFFF;
            }
            SelectObject(memory, previous);
            DeleteObject(bitmap);
        }
        DeleteDC(memory);
        ReleaseDC(window, windowDc);
        return pixels;
    }

    // Whether the frame shows a main-menu button at full brightness (the fade-in over): rows with a run of the
    // button face's colour.
    bool ShowsMenuButton(const std::vector<uint32_t>& pixels, int32_t width, int32_t height)
    {
        int32_t rows = 0;
        for (int32_t y = 0; y < height; ++y)
        {
            int32_t run = 0;
            bool found = false;
            for (int32_t x = 0; x < width && !found; ++x)
            {
                run = pixels[static_cast<size_t>(y) * width + x] == MenuButtonFace ? run + 1 : 0;
                found = run >= MenuButtonRun;
            }
            rows += found ? 1 : 0;
        }
        return rows >= MenuButtonRows;
    }

    // Takes this thread's messages and looks at the window's frame until it shows the main menu, or the program
    // has ended, or the longest wait has passed. The frame is read from the screen, where the shown windows of the
    // other test programs of the run may lie over it (those of the plug-in's tests cover the display, above every
    // other window): the window is put above them before each look, without taking the focus.
    bool WaitForMainMenu(HWND window, HANDLE process)
    {
        constexpr DWORD LookInterval = 250;
        const ULONGLONG started = GetTickCount64();
        while (GetTickCount64() - started < ChildProcess::Child::EndWait)
        {
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&message);
            SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            int32_t width = 0;
            int32_t height = 0;
            const std::vector<uint32_t> pixels = CaptureClientArea(window, width, height);
            if (!pixels.empty() && ShowsMenuButton(pixels, width, height))
                return true;
            if (MsgWaitForMultipleObjects(1, &process, FALSE, LookInterval, QS_ALLINPUT) == WAIT_OBJECT_0)
                return false;
        }
        return false;
    }
}

// The game program with the real renderer on the test display: its main loop runs frames until the window is
// closed, then the program ends with exit code 0 and shows no error.
TEST(GameStartTest, TheProgramRunsFramesUntilItsWindowIsClosed)
{
    const std::wstring program = GameProgram();
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(program.c_str()));
    // The program writes the settings when it ends; they are put back afterwards.
    SettingsKeyGuard settings;

    ChildProcess::Child child;
    const HWND window = StartWindowed(child, program);
    ASSERT_NE(nullptr, window) << child.Errors();

    // Each message sent waits until the program's pump takes it; the close request is taken by a step of a frame and
    // ends the main loop.
    for (int i = 0; i < RoundTrips; ++i)
    {
        DWORD_PTR result = 0;
        ASSERT_NE(0, SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, ChildProcess::Child::EndWait, &result))
            << "round trip " << i;
    }
    ASSERT_TRUE(PostMessageW(window, WM_CLOSE, 0, 0));
    ASSERT_TRUE(child.Wait());
    EXPECT_EQ(0, child.GetExitCode());
    EXPECT_EQ("", child.Errors());
}

// The game program from the build folder with the data the build made: the splash and the first loading screen lead
// to the main menu, whose buttons show once its fade-in is over; closing the window there ends the program with exit
// code 0 and no error.
TEST(GameStartTest, TheProgramReachesTheMainMenuAndEndsWhenItsWindowIsClosedThere)
{
    // Where 32-bit programs run emulated, drawing the way through the splash, the loading screen and the menu's
    // fade-in takes minutes; the 32-bit menu over the same data is drawn in process by the plug-in's menu run test.
    X64_ONLY("the 32-bit program's run to the main menu is left to the plug-in's menu run test");
    const std::wstring program = GameProgram();
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(program.c_str()));
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((ChildProcess::ProgramFolder() + L"WinData").c_str()));
    SettingsKeyGuard settings;
    // A window smaller than the test display's desktop: every frame of the way is drawn by a software renderer.
    ASSERT_TRUE(SettingsKeyGuard::SetText(L"VideoWidth", std::to_wstring(MenuRunWidth)));
    ASSERT_TRUE(SettingsKeyGuard::SetText(L"VideoHeight", std::to_wstring(MenuRunHeight)));
    // Values the options window applied in an earlier run, none of them the default: the program reads them and
    // writes them back as they were when it ends.
    const std::pair<const wchar_t*, const wchar_t*> applied[] = {
        {L"GameShowCelcius", L"true"}, {L"GameAutosaveInterval", L"6"}, {L"GameUIScale", L"125"},
        {L"AudioEffectVolume", L"37"}};
    for (const auto& [name, text] : applied)
        ASSERT_TRUE(SettingsKeyGuard::SetText(name, text));

    ChildProcess::Child child;
    const HWND window = StartWindowed(child, program);
    ASSERT_NE(nullptr, window) << child.Errors();

    ASSERT_TRUE(WaitForMainMenu(window, child.GetProcess())) << "exit code " << child.GetExitCode() << "\n"
                                                             << child.Errors();
    ASSERT_TRUE(PostMessageW(window, WM_CLOSE, 0, 0));
    ASSERT_TRUE(child.Wait());
    EXPECT_EQ(0, child.GetExitCode());
    EXPECT_EQ("", child.Errors());
    for (const auto& [name, text] : applied)
    {
        std::wstring kept;
        EXPECT_TRUE(SettingsKeyGuard::Text(name, kept) && kept == text)
            << std::string(name, name + wcslen(name)) << " kept through the run";
    }
}

namespace
{
    // What a copy of the program's files, started from a folder of its own, did once it ended.
    struct CopiedRun
    {
        bool started = false;
        bool ended = false;
        int32_t exitCode = 0;
        std::string errors;
    };

    // Copies the build folder's files (the program first) into a fresh folder of the temporary folder, starts the
    // program there windowed and waits for it to end; the folder goes again afterwards.
    CopiedRun RunCopied(const wchar_t* folderName, const std::vector<std::wstring>& files)
    {
        CopiedRun run;
        wchar_t temp[MAX_PATH] = {};
        if (GetTempPathW(MAX_PATH, temp) == 0)
            return run;
        const std::wstring folder = std::wstring(temp) + folderName + std::to_wstring(GetCurrentProcessId()) + L"\\";
        CreateDirectoryW(folder.c_str(), nullptr);
        bool copied = true;
        for (const std::wstring& file : files)
            copied = CopyFileW((ChildProcess::ProgramFolder() + file).c_str(), (folder + file).c_str(), FALSE) &&
                     copied;
        SettingsKeyGuard settings;
        {
            ChildProcess::Child child;
            run.started = copied && child.Start(L"\"" + folder + files[0] + L"\" /windowed");
            run.ended = run.started && child.Wait();
            run.exitCode = run.ended ? child.GetExitCode() : 0;
            run.errors = run.ended ? child.Errors() : std::string();
        }
        for (const std::wstring& file : files)
            DeleteFileW((folder + file).c_str());
        RemoveDirectoryW(folder.c_str());
        return run;
    }
}

// The game program copied without the renderer plug-in: the engine cannot start, so the program shows the collected
// error text (on standard error, as the test program's environment asks) and ends with exit code -1.
TEST(GameStartTest, WithoutTheRendererPlugInTheProgramEndsWithMinusOneAndTheErrorText)
{
    const CopiedRun run = RunCopied(L"DuskholdNoPlugIn", {GameFile, EngineLibrary});
    ASSERT_TRUE(run.started);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(-1, run.exitCode);
    EXPECT_FALSE(run.errors.empty()) << "the error text goes to standard error";
}

// The game program copied with its libraries but without its data folder: rather than an empty window it says what
// it looked for and where, and ends with exit code -1.
TEST(GameStartTest, WithoutItsDataTheProgramSaysWhatItLookedForAndEndsWithMinusOne)
{
    const CopiedRun run = RunCopied(L"DuskholdNoData", {GameFile, EngineLibrary, RendererPlugIn});
    ASSERT_TRUE(run.started);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(-1, run.exitCode);
    const std::string::size_type named = run.errors.find("FileSystem: The game's data folder ");
    ASSERT_NE(std::string::npos, named) << run.errors;
    const std::string line = run.errors.substr(named, run.errors.find('\n', named) - named);
    EXPECT_NE(std::string::npos, line.find("DuskholdNoData")) << line;
    EXPECT_NE(std::string::npos, line.find("\\WinData\\ was not found.")) << line;
}
