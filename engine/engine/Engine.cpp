#include "engine/Engine.h"
#include "io/Persistence.h"
#include "object/Factory.h"
#include "system/Application.h"
#include "system/Configuration.h"
#include "system/String.h"
#include "system/Timer.h"

namespace Engine
{
    Engine* Engine::_singleton = nullptr;

    Engine::Engine(HINSTANCE instance)
        : _allocator(), _instance(instance), _heapStarted(false), _startupFlag(false), _configuration(nullptr),
          _persistence(nullptr), _factory(nullptr), _application(nullptr)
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

        // Reads the settings; never fails.
        _persistence = new IO::Persistence();
        _persistence->Startup();

        _factory = new Object::Factory();
        _factory->Startup();

        _application = new System::Application(_instance);
        if (!_application->PlatformStartup())
            return 0;
        return 1;
    }

    void Engine::Shutdown()
    {
        // The window goes first, then the settings are written unless start-up was given the flag.
        if (_application != nullptr)
            _application->Shutdown();
        if (_persistence != nullptr)
            _persistence->Shutdown(!_startupFlag);

        // The facilities go in the engine's deletion order; nothing is allocated or freed after the region goes.
        delete _application;
        _application = nullptr;
        delete _configuration;
        _configuration = nullptr;
        delete _factory;
        _factory = nullptr;
        delete _persistence;
        _persistence = nullptr;

        if (_heapStarted)
        {
            _allocator.Shutdown();
            _heapStarted = false;
        }
    }
}
