#include "engine/Engine.h"

#include "io/Persistence.h"
#include "system/Application.h"

namespace Engine
{
    Engine* Engine::_singleton = nullptr;

    Engine::Engine(HINSTANCE instance)
        : _allocator(), _instance(instance), _heapStarted(false), _startupFlag(false), _persistence(nullptr),
          _application(nullptr)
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

        _persistence = new IO::Persistence();
        _persistence->Startup();

        _application = new System::Application(_instance);
        if (!_application->PlatformStartup())
            return 0;
        return 1;
    }

    void Engine::Shutdown()
    {
        if (_application != nullptr)
            _application->Shutdown();
        if (_persistence != nullptr)
            _persistence->Shutdown(!_startupFlag);

        delete _application;
        _application = nullptr;
        delete _persistence;
        _persistence = nullptr;

        if (_heapStarted)
        {
            _allocator.Shutdown();
            _heapStarted = false;
        }
    }
}
