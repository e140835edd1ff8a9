// The Direct3D 9 plug-in's test program: the engine starts as the game starts it, with the real plug-in on the
// display the test run provides, and the tests drive the plug-in through the engine's video objects.
#include "../SharedTestLock.h"
#include "../TestTimeLimit.h"

#include "engine/Engine.h"
#include "system/Error.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <new>
#include <optional>
#include <windows.h>

namespace
{
    // The engine lives for the whole process (see the engine's own test program).
    alignas(Engine::Engine) unsigned char engineStorage[sizeof(Engine::Engine)];
}

int main(int argc, char** argv)
{
    SetEnvironmentVariableW(System::Error::ToStandardErrorVariable, L"1");
    TestTimeLimit::Watch(argc, argv);

    // The flag keeps the settings unwritten and the window hidden and windowed.
    // The start reads the settings from the product's key, which tests of the programs running beside this one
    // change for a while.
    Engine::Engine* engine = new (engineStorage) Engine::Engine(GetModuleHandleW(nullptr));
    bool started = false;
    {
        std::optional<SharedTestLock> settings;
        if (!SharedTestLock::InDeathTestChild(argc, argv))
            settings.emplace(SharedTestLock::SettingsKey);
        started = engine->Startup("", 0x10000000, true);
    }
    if (!started)
    {
        System::Error::Display();
        return 1;
    }
    // Interface 1 (tried first by default) is not built and left its message; tests begin with an empty text.
    System::Error::Clear();
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();

    // The verdict is printed: end here. A normal exit tears down the display driver behind the live device, which on
    // a loaded machine can take longer than Wine grants an exiting process, and Wine then kills it, failing a run
    // whose tests all passed.
    std::fflush(stdout);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(result));
    return result;
}
