/*
 * Runs the process's one window: startup registers a class and creates the window, the update
 * pumps waiting messages, and shutdown undoes both. Dispatched messages reach a static window
 * procedure, which finds the application through the singleton, offers the message to the callback
 * registered for its id and then applies its own handling. Quitting also travels as a message, so
 * the pump's result is how the main loop learns of it. A few process services stand beside this:
 * the library's module handle, yielding, sleeping and launching programs.
 */
#include "system/Application.h"

#include "system/Error.h"
#include "system/Timer.h"

#include <cwchar>
#include <windows.h>
#include <shellapi.h>

namespace
{
    HINSTANCE libraryInstance = nullptr;
}

// The engine library's entry point: keeps the library's own module handle and always succeeds.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        libraryInstance = instance;
    return TRUE;
}

namespace System
{
    Application* Application::_singleton = nullptr;

    struct Application::WindowProcedure
    {
        static LRESULT CALLBACK Run(HWND window, UINT message, WPARAM first, LPARAM second);
    };

    Application::Application(HINSTANCE instance) : _messageCallbacks(), _quitRequested(false)
    {
        PlatformConstruct(instance);
        // Set before a window exists, so that the procedure already finds the application for the
        // messages sent during window creation.
        _singleton = this;
    }

    Application::~Application()
    {
        PlatformDestruct();
        // The window procedure reaches the application through the singleton: never leave it pointing here.
        if (_singleton == this)
            _singleton = nullptr;
    }

    void Application::PlatformConstruct(HINSTANCE instance)
    {
        _window = nullptr;
        _instance = instance;
        _cursorEnabled = false;
        // Counts as focused from the start, so IsPaused stays false until a WM_KILLFOCUS arrives.
        _hasFocus = true;
    }

    // If the window cannot be created the class stays registered; PlatformShutdown accepts a null
    // window and still unregisters it.
    bool Application::PlatformStartup()
    {
        WNDCLASSW windowClass = {};
        windowClass.style = 0;
        windowClass.lpfnWndProc = WindowProcedure::Run;
        windowClass.hInstance = _instance;
        windowClass.hIcon = nullptr;
        // Without a class cursor Windows does not restore one as the mouse moves, which leaves the
        // cursor to whoever answers WM_SETCURSOR.
        windowClass.hCursor = nullptr;
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
        windowClass.lpszMenuName = nullptr;
        windowClass.lpszClassName = WindowName;
        if (RegisterClassW(&windowClass) == 0)
        {
            Error::SetText(L"Application: The application failed to register a window class properly.", false);
            return false;
        }

        // Hidden and tiny: the video device sizes and shows it.
        _window = CreateWindowExW(0, WindowName, WindowName, WS_OVERLAPPED, CW_USEDEFAULT, CW_USEDEFAULT, 10, 10,
                                  nullptr, nullptr, _instance, nullptr);
        if (_window == nullptr)
        {
            Error::SetText(L"Application: The application failed to create window properly.", false);
            return false;
        }

        UpdateWindow(_window);
        SetCursor(nullptr);
        return true;
    }

    void Application::PlatformShutdown()
    {
        if (_window != nullptr)
        {
            // The window goes first, because a class cannot be unregistered while a window of it
            // exists. DestroyWindow runs the procedure with WM_DESTROY before it returns.
            DestroyWindow(_window);
            _window = nullptr;
        }
        UnregisterClassW(WindowName, _instance);
    }

    bool Application::PlatformUpdate()
    {
        // One quit message per request.
        if (_quitRequested)
        {
            _quitRequested = false;
            PostQuitMessage(0);
        }

        MSG message;
        // The null window filter matters: WM_QUIT belongs to no window and would be missed by a
        // pump that asked for this window's messages only.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        {
            if (message.message == WM_QUIT)
                return false;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        return true;
    }

    void Application::EnableCursor(bool enable)
    {
        if (enable == _cursorEnabled)
            return;
        // Stored before the callback runs, so a callback that asks IsCursorEnabled sees the new
        // state.
        _cursorEnabled = enable;
        auto found = _messageCallbacks.Find(WM_SETCURSOR);
        if (found.IsValid())
            found->value(_window, WM_SETCURSOR, 0, 0);
    }

    void Application::RegisterMessageCallback(uint32_t message, MessageCallback callback)
    {
        _messageCallbacks.Insert(message, callback);
    }

    void Application::UnregisterMessageCallback(uint32_t message)
    {
        _messageCallbacks.RemoveKey(message);
    }

    HINSTANCE Application::GetLibraryInstance()
    {
        return libraryInstance;
    }

    void Application::YieldToThreads()
    {
        SwitchToThread();
    }

    void Application::SleepThread(uint32_t milliseconds)
    {
        // A yielding loop rather than a blocking wait: the thread stays ready and uses processor
        // time when no other thread wants it. Zero milliseconds returns without yielding.
        const int64_t start = Timer::CurrentTimeTicks();
        const int64_t ticks = Timer::SecondsToTicks(static_cast<float>(milliseconds) / 1000.0f);
        while (Timer::CurrentTimeTicks() - start < ticks)
            YieldToThreads();
    }

    bool Application::LaunchProcess(const wchar_t* command, bool wait)
    {
        if (command == nullptr)
            return false;

        if (!wait)
        {
            // ShellExecuteW reports success as a value above 32, disguised as an instance handle;
            // smaller values are error codes.
            HINSTANCE result = ShellExecuteW(nullptr, L"open", command, nullptr, nullptr, SW_SHOWNORMAL);
            return reinterpret_cast<INT_PTR>(result) > 32;
        }

        // The command line must be writable; a command that does not fit is refused, never cut.
        const size_t length = wcsnlen(command, LaunchCommandCapacity);
        // With a capacity of 260 the longest command accepted is 259 units, which leaves room for
        // the terminator copied below. wcsnlen stops at 260, so longer text is not scanned to its
        // end.
        if (length >= static_cast<size_t>(LaunchCommandCapacity))
            return false;
        wchar_t commandLine[LaunchCommandCapacity];
        wmemcpy(commandLine, command, length + 1);

        STARTUPINFOW startupInfo = {};
        startupInfo.cb = sizeof(startupInfo);
        PROCESS_INFORMATION processInfo = {};
        // With no application name given, Windows takes the program from the first token of the
        // command line, so a path with blanks needs quotation marks.
        if (!CreateProcessW(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startupInfo,
                            &processInfo))
            return false;
        // Blocks the calling thread without a time limit; on the main thread no window messages
        // are pumped meanwhile. The program's exit code is not looked at.
        WaitForSingleObject(processInfo.hProcess, INFINITE);
        CloseHandle(processInfo.hThread);
        CloseHandle(processInfo.hProcess);
        return true;
    }

    LRESULT CALLBACK Application::WindowProcedure::Run(HWND window, UINT message, WPARAM first, LPARAM second)
    {
        Application* application = _singleton;
        if (application != nullptr)
        {
            auto found = application->_messageCallbacks.Find(message);
            if (found.IsValid())
            {
                // The callback may change the map: call through a copy of the pointer.
                MessageCallback callback = found->value;
                // A zero result falls through to the handling below. A non-zero result for
                // WM_SETFOCUS or WM_KILLFOCUS therefore also leaves _hasFocus as it was.
                if (callback(window, message, static_cast<uint64_t>(first), static_cast<int64_t>(second)) != 0)
                    return 0;
            }
        }

        switch (message)
        {
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        case WM_ERASEBKGND:
            return 0;
        case WM_SETFOCUS:
            if (application != nullptr)
                application->_hasFocus = true;
            break;
        case WM_KILLFOCUS:
            if (application != nullptr)
                application->_hasFocus = false;
            break;
        case WM_SYSKEYDOWN:
            // F10 would open the system menu.
            if (first == VK_F10)
                return 0;
            break;
        default:
            break;
        }
        return DefWindowProcW(window, message, first, second);
    }
}
