#pragma once

#include "system/Api.h"
#include "collection/Map.h"
#include "system/PlatformHandles.h"

#include <cstdint>

namespace System
{
    // The process's one window and its message pump, with a few process services (yielding, sleeping, launching
    // programs). Everything but YieldToThreads and SleepThread belongs to the main thread.
    class QUENDLE_API Application
    {
    public:
        // A hook for one window message: (window, message id, first parameter, second parameter). A non-zero result
        // means the message is handled and the window procedure returns 0 at once.
        using MessageCallback = int (*)(HWND window, uint32_t message, uint64_t first, int64_t second);

        // Window class and window title.
        static constexpr const wchar_t* WindowName = L"Duskhold";
        // The longest command LaunchProcess runs and waits for, terminator included.
        static constexpr int LaunchCommandCapacity = 260;

        explicit Application(HINSTANCE instance);
        ~Application();
        Application(const Application& source) = default;
        Application& operator=(const Application& source) = default;

        // Registers the window class and creates the (hidden) window; false with a fatal-error text on failure.
        bool Startup() { return PlatformStartup(); }
        // Destroys the window if there is one and unregisters the window class.
        void Shutdown() { PlatformShutdown(); }

        bool PlatformStartup();
        void PlatformShutdown();

        // Pumps every waiting message; false once the quit message has been taken, else true.
        bool Update() { return PlatformUpdate(); }
        // The next Update posts the quit message.
        void Quit() { _quitRequested = true; }

        // True while the window does not have the focus.
        bool IsPaused() const { return PlatformIsPaused(); }
        bool PlatformIsPaused() const { return !_hasFocus; }

        // On a change, calls the cursor message's callback at once so that the cursor follows.
        void EnableCursor(bool enable);
        bool IsCursorEnabled() const { return _cursorEnabled; }

        // A message keeps the first callback registered for it; later registrations are ignored until it is removed.
        void RegisterMessageCallback(uint32_t message, MessageCallback callback);
        void UnregisterMessageCallback(uint32_t message);

        HWND GetWindow() const { return _window; }
        HINSTANCE GetInstance() const { return _instance; }

        // The engine library's own module handle, recorded when the process attaches the library.
        static HINSTANCE GetLibraryInstance();

        // Gives the rest of the time slice to another ready thread. Any thread.
        static void YieldToThreads();
        // Yields until the milliseconds have passed on the engine timer (started by the engine). Any thread.
        static void SleepThread(uint32_t milliseconds);
        // wait false: has the shell open the command (a file, folder or address). wait true: runs the command line
        // and waits for the program to end; commands of LaunchCommandCapacity units or more are refused.
        static bool LaunchProcess(const wchar_t* command, bool wait);

        static Application* Get() { return _singleton; }

    private:
        void PlatformConstruct(HINSTANCE instance);
        void PlatformDestruct() {}
        bool PlatformUpdate();

        // The window procedure (in the source, where the platform's types are known).
        struct WindowProcedure;

        HWND _window;
        HINSTANCE _instance;
        bool _cursorEnabled;
        bool _hasFocus;
        Collection::Map<uint32_t, MessageCallback> _messageCallbacks;
        bool _quitRequested;

        static Application* _singleton;
    };
}
