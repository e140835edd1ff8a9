#include "ChildProcess.h"
#include "SettingsKeyGuard.h"

#include "achievement/AchievementManager.h"
#include "audio/Configuration.h"
#include "audio/Device.h"
#include "engine/Engine.h"
#include "input/Configuration.h"
#include "input/Device.h"
#include "object/Factory.h"
#include "system/Configuration.h"
#include "system/Error.h"
#include "system/MemoryAllocator.h"
#include "system/Time.h"
#include "system/Timer.h"
#include "video/Configuration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

// The test program's engine has been started with an empty command line and hidden.
TEST(EngineTest, StartupMakesTheFacilitiesUpToTheInputDevice)
{
    Engine::Engine* engine = Engine::Engine::Get();
    ASSERT_NE(nullptr, engine);
    EXPECT_EQ(System::MemoryAllocator::Get(), engine->GetMemoryAllocator());

    ASSERT_NE(nullptr, engine->GetConfiguration());
    EXPECT_EQ(System::Configuration::Get(), engine->GetConfiguration());
    EXPECT_FALSE(engine->GetConfiguration()->IsCommandSet(System::String(L"windowed")));

    ASSERT_NE(nullptr, engine->GetFactory());
    EXPECT_EQ(Object::Factory::Get(), engine->GetFactory());
    EXPECT_TRUE(engine->GetFactory()->IsTypeValid(Object::Base::TypeId()));
    EXPECT_GT(System::Timer::CurrentTimeTicks(), 0);

    // Hidden: windowed and the window kept hidden, whatever the stored settings say.
    ASSERT_NE(nullptr, engine->GetVideoConfiguration());
    EXPECT_FALSE(engine->GetVideoConfiguration()->IsFullscreen());
    EXPECT_TRUE(engine->GetVideoConfiguration()->HideWindow());

    // The audio configuration and device follow the video device; the device plays on XAudio2 (the scratch home
    // gives Wine a null sound device).
    ASSERT_NE(nullptr, engine->GetAudioConfiguration());
    EXPECT_EQ(Audio::Configuration::Get(), engine->GetAudioConfiguration());
    ASSERT_NE(nullptr, engine->GetAudioDevice());
    EXPECT_EQ(Audio::Device::Get(), engine->GetAudioDevice());
    EXPECT_TRUE(engine->GetAudioDevice()->CanPlay());

    ASSERT_NE(nullptr, engine->GetInputConfiguration());
    EXPECT_EQ(Input::Configuration::Get(), engine->GetInputConfiguration());
    EXPECT_NE(nullptr, engine->GetInputConfiguration()->GetKeyMap());
    EXPECT_EQ(Input::Device::Get(), engine->GetInputDevice());
    EXPECT_NE(nullptr, engine->GetInputDevice());

    // The achievement manager, made last, starts empty.
    ASSERT_NE(nullptr, engine->GetAchievementManager());
    EXPECT_EQ(0, engine->GetAchievementManager()->GetAchievementCount());
    EXPECT_EQ(nullptr, engine->GetAchievementManager()->GetAchievementInstance(0));
}

TEST(EngineTest, UpdatePumpsTheMessagesAndTurnsFalseAtTheQuitMessage)
{
    constexpr UINT Probe = WM_APP + 24;
    MSG message;
    Engine::Engine* engine = Engine::Engine::Get();
    const System::Time step(static_cast<int64_t>(16666));

    ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), Probe, 0, 0));
    EXPECT_TRUE(engine->Update(step));
    EXPECT_FALSE(PeekMessageW(&message, nullptr, Probe, Probe, PM_NOREMOVE));

    PostQuitMessage(0);
    EXPECT_FALSE(engine->Update(step));
    EXPECT_TRUE(engine->Update(step));
}

namespace
{
    alignas(Engine::Engine) unsigned char childEngineStorage[sizeof(Engine::Engine)];

    std::string FromHex(const char* text)
    {
        std::string bytes;
        for (size_t i = 0; text[i] != 0 && text[i + 1] != 0; i += 2)
        {
            const char pair[3] = {text[i], text[i + 1], 0};
            bytes.push_back(static_cast<char>(std::strtoul(pair, nullptr, 16)));
        }
        return bytes;
    }

    std::wstring ToHex(const std::string& bytes)
    {
        std::wstring text;
        for (unsigned char byte : bytes)
        {
            wchar_t pair[3];
            swprintf(pair, 3, L"%02X", byte);
            text += pair;
        }
        return text;
    }

    // The program's own order with an engine that cannot find a renderer plug-in (only the system folder is
    // searched for libraries). Arguments: heap size, hidden (0 or 1), the command line's bytes in hexadecimal (so
    // that they arrive unchanged whatever the code page). Prints the result of Startup, the facilities it made and
    // the units of the switch "name"; on failure shows the error text, shuts down and ends with -1.
    int StartWithoutPlugin(int argc, char** argv)
    {
        if (argc < 3)
            return ChildProcess::UnknownScenario;
        SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
        const unsigned heapSize = static_cast<unsigned>(std::strtoul(argv[0], nullptr, 0));
        const bool hidden = argv[1][0] == '1';
        const std::string commandLine = FromHex(argv[2]);

        Engine::Engine* engine = new (childEngineStorage) Engine::Engine(GetModuleHandleW(nullptr));
        const unsigned started = engine->Startup(commandLine.c_str(), heapSize, hidden);

        std::printf("started %u\nmade", started);
        const std::pair<const char*, const void*> facilities[] = {
            {"Configuration", engine->GetConfiguration()},
            {"FileSystem", engine->GetFileSystem()},
            {"Persistence", engine->GetPersistence()},
            {"Factory", engine->GetFactory()},
            {"InternalFactory", engine->GetInternalFactory()},
            {"ExternalFactory", engine->GetExternalFactory()},
            {"Application", engine->GetApplication()},
            {"VideoConfiguration", engine->GetVideoConfiguration()},
            {"VideoDevice", engine->GetVideoDevice()},
            {"AudioConfiguration", engine->GetAudioConfiguration()},
            {"AudioDevice", engine->GetAudioDevice()},
            {"InputConfiguration", engine->GetInputConfiguration()},
            {"InputDevice", engine->GetInputDevice()},
            {"AchievementManager", engine->GetAchievementManager()},
        };
        for (const auto& [name, facility] : facilities)
        {
            if (facility != nullptr)
                std::printf(" %s", name);
        }
        std::printf("\n");
        if (const System::Configuration* configuration = engine->GetConfiguration())
        {
            const System::String value = configuration->GetCommandLineString(System::String(L"name"));
            std::printf("name");
            for (int32_t i = 0; i < value.GetLength(); ++i)
                std::printf(" %04X", static_cast<unsigned>(value.Get()[i]));
            std::printf("\n");
        }
        std::fflush(stdout);

        int result = 0;
        if (started == 0)
        {
            System::Error::Display();
            result = -1;
        }
        engine->Shutdown();
        engine->~Engine();
        return result;
    }

    const ChildProcess::Registration startWithoutPlugin("engine-start-without-plugin", &StartWithoutPlugin);

    // A setting that only the video configuration writes; absent before each case.
    const wchar_t* const VideoSetting = L"VideoReflectionDetail";
}

// In a child process: a start-up step that fails ends Startup with 0 and its message, with the stop flag clear, so
// that the program shows the text and still shuts down; Shutdown saves the configurations that exist and writes the
// settings unless hidden.
TEST(EngineStartupTest, AFailedStepEndsStartupAndShutdownStillSavesTheSettings)
{
    const std::string everyFacility = "made Configuration FileSystem Persistence Factory InternalFactory "
                                      "ExternalFactory Application VideoConfiguration VideoDevice\n";
    struct Case
    {
        const char* what;
        unsigned heapSize;
        bool hidden;
        std::string made;
        const char* message;
        bool settingsWritten;
    };
    const std::vector<Case> cases = {
        {"heap refused (larger than a block can be)", 0x40000000, false, "made\n",
         "Memory: The application failed to initialize the memory allocator!", false},
        {"no plug-in", 0x10000000, false, everyFacility, "VideoDevice: Failed to load or initialize a video interface!",
         true},
        {"no plug-in, hidden", 0x10000000, true, everyFacility,
         "VideoDevice: Failed to load or initialize a video interface!", false},
    };
    // Bytes above 0x7F reach the configuration sign-extended.
    const std::string commandLine = "/name:\xE9" "A /other";

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SettingsKeyGuard settings;
        SettingsKeyGuard::Delete(VideoSetting);

        ChildProcess::Child child;
        wchar_t heapSize[16];
        swprintf(heapSize, 16, L"0x%X", c.heapSize);
        ASSERT_TRUE(child.Start(ChildProcess::ScenarioCommand(
            L"engine-start-without-plugin",
            std::wstring(heapSize) + (c.hidden ? L" 1 " : L" 0 ") + ToHex(commandLine))));
        ASSERT_TRUE(child.Wait());

        EXPECT_EQ(-1, child.GetExitCode());
        std::string output = child.Output();
        output.erase(std::remove(output.begin(), output.end(), '\r'), output.end());
        const std::string expected = "started 0\n" + c.made;
        EXPECT_EQ(0u, output.find(expected)) << output;
        if (c.made != "made\n")
        {
            EXPECT_NE(std::string::npos, output.find("name FFE9 0041\n")) << output;
        }
        const std::string errors = child.Errors();
        EXPECT_NE(std::string::npos, errors.find(c.message)) << errors;

        std::wstring text;
        EXPECT_EQ(c.settingsWritten, SettingsKeyGuard::Text(VideoSetting, text));
    }
}
