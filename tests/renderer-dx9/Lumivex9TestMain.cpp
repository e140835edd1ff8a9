// The Direct3D 9 plug-in's test program: the engine starts as the game starts it, with the real plug-in on the
// display the test run provides, and the tests drive the plug-in through the engine's video objects.
#include "engine/Engine.h"
#include "system/Error.h"

#include <gtest/gtest.h>

#include <new>

namespace
{
    // The engine lives for the whole process (see the engine's own test program).
    alignas(Engine::Engine) unsigned char engineStorage[sizeof(Engine::Engine)];
}

int main(int argc, char** argv)
{
    SetEnvironmentVariableW(System::Error::ToStandardErrorVariable, L"1");

    // The flag keeps the settings unwritten and the window hidden and windowed.
    Engine::Engine* engine = new (engineStorage) Engine::Engine(GetModuleHandleW(nullptr));
    if (!engine->Startup("", 0x10000000, true))
    {
        System::Error::Display();
        return 1;
    }
    // Interface 1 (tried first by default) is not built and left its message; tests begin with an empty text.
    System::Error::Clear();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
