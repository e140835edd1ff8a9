// The program's entry: installs the crash handler, starts the engine with the game's heap size, runs until the window
// is closed, and stops the engine and the crash handler again.
#include "engine/Engine.h"
#include "system/Application.h"
#include "system/Debug.h"
#include "system/Error.h"

#include <new>
#include <windows.h>

namespace
{
    constexpr uint32_t GameHeapSize = 0x10000000;

    // The engine object lives beside the program's statics so that the heap outlives everything allocated on it.
    alignas(Engine::Engine) unsigned char engineStorage[sizeof(Engine::Engine)];
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int)
{
    System::Debug::Startup();

    Engine::Engine* engine = new (engineStorage) Engine::Engine(instance);
    if (!engine->Startup(commandLine, GameHeapSize, false))
    {
        System::Error::Display();
        engine->Shutdown();
        System::Debug::Shutdown();
        return -1;
    }

    System::Application* application = engine->GetApplication();
    // The video device shows the window when it starts; until the engine has one, the program does.
    ShowWindow(application->GetWindow(), SW_SHOWNORMAL);
    while (application->Update())
        WaitMessage();

    engine->Shutdown();
    System::Debug::Shutdown();
    return 0;
}
