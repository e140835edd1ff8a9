#include "engine/Engine.h"
#include "object/Factory.h"
#include "system/Configuration.h"
#include "system/String.h"
#include "system/Timer.h"

namespace Engine
{
    Engine* Engine::_singleton = nullptr;

    Engine::Engine(HINSTANCE instance)
        : _allocator(), _instance(instance), _heapStarted(false), _configuration(nullptr),
          _factory(nullptr)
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

        // The command line widens unit by unit, each byte sign-extended.
        _configuration = new System::Configuration();
        _configuration->SetCommandLine(System::String(System::AnsiString(commandLine)));

        if (!System::Timer::Startup())
            return 0;

        _factory = new Object::Factory();
        _factory->Startup();
        return 1;
    }

    void Engine::Shutdown()
    {
        // The facilities go in the engine's deletion order; nothing is allocated or freed after the region goes.
        delete _configuration;
        _configuration = nullptr;
        delete _factory;
        _factory = nullptr;

        if (_heapStarted)
        {
            _allocator.Shutdown();
            _heapStarted = false;
        }
    }
}
