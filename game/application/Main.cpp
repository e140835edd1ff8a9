// The program's entry: installs the crash handler, starts the engine with the game's heap size, runs the main loop
// with the placeholder loop until the window is closed, and stops the engine and the crash handler again.
#include "application/PlaceholderFrame.h"

#include "engine/Engine.h"
#include "engine/MainLoop.h"
#include "system/Debug.h"
#include "system/Error.h"

#include <new>
#include <windows.h>

namespace
{
    constexpr unsigned GameHeapSize = 0x10000000;
    constexpr int FailureExitCode = -1;

    // The engine object, built when the program starts and destroyed once it has shut down.
    alignas(Engine::Engine) unsigned char engineStorage[sizeof(Engine::Engine)];
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int)
{
    System::Debug::Startup();

    Engine::Engine* engine = new (engineStorage) Engine::Engine(instance);
    if (engine->Startup(commandLine, GameHeapSize, false) == 0)
    {
        System::Error::Display();
        engine->Shutdown();
        System::Debug::Shutdown();
        engine->~Engine();
        return FailureExitCode;
    }

    // The main loop runs until the window's quit message; it deletes the last loop itself and goes before the
    // engine stops.
    bool failed = false;
    Engine::MainLoop* mainLoop = new Engine::MainLoop(engine);
    mainLoop->Run(new PlaceholderFrame(&failed));
    delete mainLoop;
    if (failed)
        System::Error::Display();

    engine->Shutdown();
    System::Debug::Shutdown();
    engine->~Engine();
    return failed ? FailureExitCode : 0;
}
