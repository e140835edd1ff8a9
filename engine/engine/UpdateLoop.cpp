/*
 * Ties a loop's lifetime to a load bit of the resource cache: construction takes the bit,
 * destruction cleans the cache with it and gives it back, and in between it can be shared with
 * another loop.
 */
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
        // The thread's current bit comes back afterwards: what the thread loads on belongs to whoever made it current.
        const int32_t current = cache->GetLoadBit();
        // Clean works with the thread's current bit, so this loop's bit is made current first. The
        // bit is released only after the cleaning, while no other loop can hold it.
        cache->SetLoadBit(_loadBit);
        cache->Clean();
        cache->ReleaseLoadBit(_loadBit);
        cache->SetLoadBit(current);
    }

    void UpdateLoop::ShareResources(const UpdateLoop& next) const
    {
        Object::ExternalFactory* cache = Object::ExternalFactory::Get();
        if (cache != nullptr && _loadBit >= 0 && next._loadBit >= 0)
            cache->ShareLoadBit(_loadBit, next._loadBit);
    }

    bool UpdateLoop::IsRunning() const
    {
        const MainLoop* mainLoop = MainLoop::Get();
        return mainLoop != nullptr && mainLoop->IsRunning(this);
    }
}
