#include "engine/Engine.h"

namespace Engine
{
    Engine* Engine::_singleton = nullptr;

    Engine::Engine(HINSTANCE instance) : _allocator(), _instance(instance), _heapStarted(false)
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
        return 1;
    }

    void Engine::Shutdown()
    {
        if (_heapStarted)
        {
            _allocator.Shutdown();
            _heapStarted = false;
        }
    }
}
