#include "engine/Engine.h"

#include "achievement/AchievementManager.h"
#include "audio/Configuration.h"
#include "audio/Device.h"
#include "input/Configuration.h"
#include "input/Device.h"
#include "io/FileSystem.h"
#include "io/Persistence.h"
#include "object/ExternalFactory.h"
#include "object/Factory.h"
#include "object/InternalFactory.h"
#include "system/Application.h"
#include "system/Configuration.h"
#include "system/String.h"
#include "system/Time.h"
#include "system/Timer.h"
#include "video/Configuration.h"
#include "video/Device.h"

#include <objbase.h>
#include <windows.h>

namespace
{
    // Deletes the object a member points to and clears the member.
    template <typename T>
    void Release(T*& member)
    {
        delete member;
        member = nullptr;
    }
}

namespace Engine
{
    Engine* Engine::_singleton = nullptr;

    Engine::Engine(void* instance)
        : _allocator(), _fileSystem(nullptr), _persistence(nullptr), _configuration(nullptr), _application(nullptr),
          _instance(instance), _factory(nullptr), _internalFactory(nullptr), _externalFactory(nullptr),
          _videoConfiguration(nullptr), _videoDevice(nullptr), _audioConfiguration(nullptr), _audioDevice(nullptr),
          _inputConfiguration(nullptr), _inputDevice(nullptr), _achievementManager(nullptr), _hidden(false),
          _comInitialized(false)
    {
        _singleton = this;
    }

    Engine::~Engine()
    {
        if (_singleton == this)
            _singleton = nullptr;
    }

    unsigned Engine::Startup(const char* commandLine, unsigned heapSize, bool hidden)
    {
        _hidden = hidden;

        if (!_allocator.Startup(heapSize))
            return 0;

        // The command line widens unit by unit, each byte sign-extended.
        _configuration = new System::Configuration();
        _configuration->SetCommandLine(System::String(System::AnsiString(commandLine)));

        if (!System::Timer::Startup())
            return 0;

        // Directories, then the data package. Without a save folder the game could keep nothing: that ends
        // start-up.
        _fileSystem = new IO::FileSystem();
        if (!_fileSystem->Startup())
            return 0;

        // Reads the settings; every configuration below takes its values from here.
        _persistence = new IO::Persistence();
        _persistence->Startup();

        _factory = new Object::Factory();
        _factory->Startup();

        // Both start empty: the registry without objects, the cache with load bit 0 current and nothing in use.
        _internalFactory = new Object::InternalFactory();
        _externalFactory = new Object::ExternalFactory();

        // Registers the window class and creates the window.
        _application = new System::Application(static_cast<HINSTANCE>(_instance));
        if (!_application->Startup())
            return 0;

        PlatformStartup();

        // The stored video settings, then the command line's switches. Hidden keeps the window hidden and out of
        // full screen.
        _videoConfiguration = new Video::Configuration();
        _videoConfiguration->Startup();
        _videoConfiguration->CheckCommandLine();
        if (hidden)
            _videoConfiguration->SetFullscreen(false);
        _videoConfiguration->SetHideWindow(hidden);

        // Loads the renderer plug-in and starts it; the device is the video singleton afterwards either way.
        _videoDevice = new Video::Device();
        if (!_videoDevice->Startup())
            return 0;

        // The stored volumes, then XAudio2 (silent without it or without a sound device; never a failure).
        _audioConfiguration = new Audio::Configuration();
        _audioConfiguration->Startup();
        _audioDevice = new Audio::Device();
        _audioDevice->Startup();

        // The key map (empty until the game registers its actions) and "MouseClipping", then the DirectInput
        // keyboard and mouse.
        _inputConfiguration = new Input::Configuration();
        _inputConfiguration->Startup();
        _inputDevice = new Input::Device();
        if (!_inputDevice->Startup())
            return 0;

        // Last, the achievement manager, empty: the game gives it its list.
        _achievementManager = new Achievement::AchievementManager();
        if (!_achievementManager->Startup())
            return 0;
        return 1;
    }

    void Engine::Shutdown()
    {
        // Stop and save, in reverse order of start-up. The achievement manager's instances go first, while the
        // persisted-object registry still exists.
        if (_achievementManager != nullptr)
            _achievementManager->RemoveAll();
        if (_inputDevice != nullptr)
            _inputDevice->Shutdown();
        // Saves the key map and "MouseClipping" and deletes the key map.
        if (_inputConfiguration != nullptr)
            _inputConfiguration->Shutdown();
        if (_audioDevice != nullptr)
            _audioDevice->Shutdown();
        if (_audioConfiguration != nullptr)
            _audioConfiguration->Shutdown();
        if (_videoDevice != nullptr)
            _videoDevice->Shutdown();
        if (_videoConfiguration != nullptr)
            _videoConfiguration->Save();
        if (_application != nullptr)
            _application->Shutdown();
        if (_persistence != nullptr)
            _persistence->Shutdown(!_hidden);
        if (_fileSystem != nullptr)
            _fileSystem->Shutdown();

        // Release, in the same order. Nothing may be allocated or freed once the heap's range is released.
        Release(_achievementManager);
        Release(_inputDevice);
        Release(_inputConfiguration);
        Release(_audioDevice);
        Release(_audioConfiguration);
        Release(_videoDevice);
        Release(_videoConfiguration);
        Release(_application);
        Release(_configuration);
        Release(_factory);
        Release(_internalFactory);
        Release(_externalFactory);
        Release(_persistence);
        Release(_fileSystem);
        _allocator.Shutdown();

        PlatformShutdown();
    }

    bool Engine::Update(const System::Time& step)
    {
        // Input is polled with the step, then finished audio channels complete, then the pump.
        if (_inputDevice != nullptr)
            _inputDevice->Update(step);
        if (_audioDevice != nullptr)
            _audioDevice->Update(step);
        return _application == nullptr || _application->Update();
    }

    bool Engine::PlatformStartup()
    {
        // S_FALSE (already initialised on this thread) is a reference too and must be balanced.
        _comInitialized = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
        return true;
    }

    void Engine::PlatformShutdown()
    {
        if (_comInitialized)
            CoUninitialize();
        _comInitialized = false;
    }
}
