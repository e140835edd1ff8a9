// The program's entry: installs the crash handler, starts the engine with the game's heap size, draws the placeholder
// frame until the window is closed, and stops the engine and the crash handler again.
#include "application/PlaceholderFrame.h"

#include "engine/Engine.h"
#include "system/Application.h"
#include "system/Debug.h"
#include "system/Error.h"
#include "video/Context.h"
#include "video/Device.h"

#include <new>
#include <windows.h>

namespace
{
    constexpr uint32_t GameHeapSize = 0x10000000;
    // The frame loop's dynamic vertex, index and instance space.
    constexpr int32_t DynamicVertexBytes = 0x800000;
    constexpr int32_t DynamicIndexBytes = 0x400000;
    constexpr int32_t InstanceVertexBytes = 0x100000;
    // A skipped frame (a lost or resetting device) waits this long before the next try.
    constexpr DWORD SkippedFrameWait = 10;

    // The engine object lives beside the program's statics so that the heap outlives everything allocated on it.
    alignas(Engine::Engine) unsigned char engineStorage[sizeof(Engine::Engine)];

    // Until the game has its loops: the placeholder frame, every pass, while the window is open.
    bool RunPlaceholder(System::Application* application)
    {
        Video::Context* context = new Video::Context(Video::Device::Get(), DynamicVertexBytes, DynamicIndexBytes,
                                                     InstanceVertexBytes, nullptr, nullptr);
        PlaceholderFrame* frame = new PlaceholderFrame();
        const bool made = frame->Create(*context);
        while (made && application->Update())
        {
            if (!context->BeginCommands())
            {
                // The device was lost or reset: everything is bound and uploaded again from the next frame.
                context->Reset();
                Sleep(SkippedFrameWait);
                continue;
            }
            frame->Draw(*context);
            context->EndCommands();
            context->Finish();
        }
        delete frame;
        delete context;
        return made;
    }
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

    const bool drawn = RunPlaceholder(engine->GetApplication());
    if (!drawn)
        System::Error::Display();

    engine->Shutdown();
    System::Debug::Shutdown();
    return drawn ? 0 : -1;
}
