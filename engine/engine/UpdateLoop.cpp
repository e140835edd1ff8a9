#include "engine/UpdateLoop.h"

#include "engine/MainLoop.h"
#include "object/ExternalFactory.h"

namespace Engine
{
    UpdateLoop::UpdateLoop() : _loadBit(-1), _loadProgress(0)
    {
        if (Object::ExternalFactory* cache = Object::ExternalFactory::Get())
            _loadBit = cache->AquireLoadBit();
    }

    UpdateLoop::~UpdateLoop()
    {
        Object::ExternalFactory* cache = Object::ExternalFactory::Get();
        if (_loadBit < 0 || cache == nullptr)
            return;
        cache->SetLoadBit(_loadBit);
        cache->Clean();
        cache->ReleaseLoadBit(_loadBit);
    }

    bool UpdateLoop::IsRunning() const
    {
        const MainLoop* mainLoop = MainLoop::Get();
        return mainLoop != nullptr && mainLoop->IsRunning(this);
    }
}
