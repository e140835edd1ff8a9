// The program's entry: starts the engine with the game's heap size, and stops it again.
#include "engine/Engine.h"
#include "system/Error.h"

#include <cstdio>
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
    Engine::Engine* engine = new (engineStorage) Engine::Engine(instance);
    if (!engine->Startup(commandLine, GameHeapSize, false))
    {
        fwprintf(stderr, L"%ls", System::Error::GetText());
        return -1;
    }
    engine->Shutdown();
    return 0;
}
