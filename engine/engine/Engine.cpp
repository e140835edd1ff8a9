#include "engine/Engine.h"
#include "io/FileSystem.h"
#include "io/Persistence.h"
#include "object/ExternalFactory.h"
#include "object/Factory.h"
#include "object/InternalFactory.h"
#include "system/Application.h"
#include "system/Configuration.h"
#include "system/String.h"
#include "system/Timer.h"
#include "video/Configuration.h"
#include "video/Device.h"

#include <objbase.h>

namespace Engine
{
    Engine* Engine::_singleton = nullptr;

    Engine::Engine(HINSTANCE instance)
        : _allocator(), _instance(instance), _heapStarted(false), _startupFlag(false), _configuration(nullptr),
          _fileSystem(nullptr), _persistence(nullptr), _factory(nullptr), _internalFactory(nullptr),
          _externalFactory(nullptr),
          _application(nullptr), _comInitialized(false), _videoConfiguration(nullptr), _videoDevice(nullptr)
    {
        _singleton = this;
    }

    Engine::~Engine()
    {
        _singleton = nullptr;
    }

    int Engine::Startup(const char* commandLine, uint32_t heapSize, bool flag)
    {
        if (!_allocator.Startup(heapSize))
            return 0;
        _heapStarted = true;
        _startupFlag = flag;

        // The command line widens unit by unit, each byte sign-extended.
        _configuration = new System::Configuration();
        _configuration->SetCommandLine(System::String(System::AnsiString(commandLine)));

        if (!System::Timer::Startup())
            return 0;

        // The file system becomes the singleton: directories first, then the data package. Files come loose when
        // there is no usable package. Without a save folder the game could keep nothing, so that ends start-up.
        _fileSystem = new IO::FileSystem();
        _fileSystem->SetupDirectories();
        _fileSystem->SetPackagesEnabled(true);
        _fileSystem->LoadPackages();
        if (!IO::FileSystem::CreateSaveDirectory())
            return 0;

        // Reads the settings; never fails.
        _persistence = new IO::Persistence();
        _persistence->Startup();

        _factory = new Object::Factory();
        _factory->Startup();

        // The persisted-object registry starts empty; objects join it as they are made.
        _internalFactory = new Object::InternalFactory();

        // The resource cache starts empty, with load bit 0 current and loading and reference mode off.
        _externalFactory = new Object::ExternalFactory();

        _application = new System::Application(_instance);
        if (!_application->PlatformStartup())
            return 0;

        // The renderer plug-ins may use COM on the main thread.
        _comInitialized = SUCCEEDED(CoInitialize(nullptr));

        // The video settings: stored values, then the command line. The flag keeps the window hidden and out of
        // full screen.
        _videoConfiguration = new Video::Configuration();
        _videoConfiguration->Startup();
        _videoConfiguration->CheckCommandLine();
        if (flag)
        {
            _videoConfiguration->SetFullscreen(false);
            _videoConfiguration->SetHideWindow(flag);
        }

        // Loads the renderer plug-in and starts the first interface that works; the device becomes the singleton
        // once the plug-in's own start-up has returned.
        _videoDevice = new Video::Device();
        if (!_videoDevice->Startup())
            return 0;
        return 1;
    }

    void Engine::Shutdown()
    {
        // The plug-ins are unloaded and the video settings saved before the window goes; then the settings are
        // written unless start-up was given the flag.
        if (_videoDevice != nullptr)
            _videoDevice->Shutdown();
        if (_videoConfiguration != nullptr)
            _videoConfiguration->Shutdown();
        if (_application != nullptr)
            _application->Shutdown();
        if (_persistence != nullptr)
            _persistence->Shutdown(!_startupFlag);
        if (_fileSystem != nullptr)
            _fileSystem->Shutdown();

        // The facilities go in the engine's deletion order; nothing is allocated or freed after the region goes.
        delete _videoDevice;
        _videoDevice = nullptr;
        delete _videoConfiguration;
        _videoConfiguration = nullptr;
        delete _application;
        _application = nullptr;
        delete _configuration;
        _configuration = nullptr;
        delete _factory;
        _factory = nullptr;
        delete _internalFactory;
        _internalFactory = nullptr;
        delete _externalFactory;
        _externalFactory = nullptr;
        delete _persistence;
        _persistence = nullptr;
        delete _fileSystem;
        _fileSystem = nullptr;

        if (_heapStarted)
        {
            _allocator.Shutdown();
            _heapStarted = false;
        }

        if (_comInitialized)
        {
            CoUninitialize();
            _comInitialized = false;
        }
    }
}
