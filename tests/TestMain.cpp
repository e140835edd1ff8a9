// The engine test program. It stands in for the game: a second module that starts the engine heap before any test
// runs and allocates from it through its own global operators.
#include "ChildProcess.h"
#include "SharedTestLock.h"
#include "TestTimeLimit.h"
#include "engine/Engine.h"
#include "plugin/RecordingPlugin.h"
#include "system/Error.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <optional>

namespace
{
    // The engine object lives for the whole process: blocks that the test framework allocates while tests run are
    // released by static destructors after main returns, so the heap must outlive main.
    alignas(Engine::Engine) unsigned char engineStorage[sizeof(Engine::Engine)];

    constexpr const char* ShownSwitch = "--shown";
}

int main(int argc, char** argv)
{
    // Fatal errors go to standard error: nothing in a test run may wait for a click on a message box. Child
    // processes (death tests) inherit the setting.
    SetEnvironmentVariableW(System::Error::ToStandardErrorVariable, L"1");

    // A child started by a test runs its scenario instead of the tests, with an engine of its own.
    int scenarioResult = 0;
    if (ChildProcess::RunRequested(argc, argv, scenarioResult))
        return scenarioResult;
    TestTimeLimit::Watch(argc, argv);

    // The engine loads its renderer plug-in by file name. The real Direct3D 9 plug-in is built into this program's
    // folder; the recording plug-in's copies under the same names lie in the folder "recording" beside it, and only
    // that folder is searched (see plugin/RecordingPlugin.h). With the switch --shown the engine starts on the real
    // plug-in, for a person to watch a test's game on its window (scripts/run town); tests that read the recording
    // plug-in's log fail then.
    bool shown = false;
    for (int i = 1; i < argc; ++i)
        shown = shown || std::strcmp(argv[i], ShownSwitch) == 0;
    if (!shown)
        Recording::SearchPluginFolder(true);

    // The same start-up as the game's, with the flag: settings are read but never written back at shutdown, and
    // the window stays hidden.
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
    // Interface 1 (tried first by default) refused to start and left its message; tests begin with an empty text.
    System::Error::Clear();
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();

    // The verdicts and the report are written: end here. The engine is never shut down in a test run, so a normal
    // exit stops its threads (sound, loader) wherever they are and then runs the modules' detach code, which can
    // wait for a lock a stopped thread held: the process would outlive its shard's time-out with every test passed.
    std::fflush(stdout);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(result));
    return result;
}
