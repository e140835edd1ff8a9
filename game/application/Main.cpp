// The program's entry: installs the crash handler, runs the game main, and removes the crash handler again. The game
// main starts the engine with the game's heap, makes sure the game's data set is there, runs the chain of loops from
// the splash screen through the loading screen to the main menu until the application quits, releases every cached
// resource, saves the options and stops the engine.
#include "application/GameLoop.h"
#include "application/GameOptions.h"
#include "application/GlobalResources.h"
#include "application/LoopChain.h"

#include "engine/Engine.h"
#include "engine/MainLoop.h"
#include "io/FileSystem.h"
#include "object/ExternalFactory.h"
#include "system/Debug.h"
#include "system/Error.h"

#include <new>
#include <windows.h>

namespace
{
    constexpr unsigned GameHeapSize = 0x10000000;
    constexpr int FailureExitCode = -1;
    constexpr int SuccessExitCode = 0;
    // The current load bit that stands for every loop: cleaning with it releases every cached resource.
    constexpr int32_t EveryLoadBit = -1;

    // The engine object, built when the game starts and destroyed once it has shut down.
    alignas(Engine::Engine) unsigned char engineStorage[sizeof(Engine::Engine)];

    int RunGame(HINSTANCE instance, const char* commandLine)
    {
        Engine::Engine* engine = new (engineStorage) Engine::Engine(instance);
        // Without its data set the game would only ever show an empty window: that is said instead.
        if (engine->Startup(commandLine, GameHeapSize, false) == 0 || !engine->GetFileSystem()->CheckDataSet())
        {
            System::Error::Display();
            engine->Shutdown();
            engine->~Engine();
            return FailureExitCode;
        }

        Engine::MainLoop* mainLoop = new Engine::MainLoop(engine);
        GlobalResources* globalResources = new GlobalResources();
        GameOptions* options = new GameOptions();
        options->Load();
        // A game whose save is refused goes back to the main menu, which says so.
        GameLoop::SetMenuReturn(&LoopChain::BuildMenuReturn);

        // Runs until the application quits; the loop running then is shut down and deleted by the main loop.
        mainLoop->Run(LoopChain::BuildStartChain());

        if (Object::ExternalFactory* cache = Object::ExternalFactory::Get())
        {
            cache->SetLoadBit(EveryLoadBit);
            cache->Clean();
        }
        options->Save();
        delete options;
        delete globalResources;

        delete mainLoop;
        engine->Shutdown();
        engine->~Engine();
        return SuccessExitCode;
    }
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int)
{
    System::Debug::Startup();
    const int result = RunGame(instance, commandLine);
    System::Debug::Shutdown();
    return result;
}
