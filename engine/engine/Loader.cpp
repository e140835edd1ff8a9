/*
 * Runs one loop's Load on a background thread, between enabling and disabling loading in the
 * resource cache.
 */
#include "engine/Loader.h"

#include "engine/UpdateLoop.h"
#include "object/ExternalFactory.h"

namespace Engine
{
    Loader::Loader() : System::Thread(StackSize), _loop(nullptr) {}

    Loader::~Loader() { StopThread(); }

    void Loader::Load(UpdateLoop* loop)
    {
        // Set before Start, because Run reads it on the new thread.
        _loop = loop;
        Start();
    }

    void Loader::Run()
    {
        Object::ExternalFactory* cache = Object::ExternalFactory::Get();
        if (_loop == nullptr || cache == nullptr)
            return;
        cache->EnableLoad(true);
        cache->SetLoadBit(_loop->GetLoadBit());
        _loop->Load();
        cache->EnableLoad(false);
    }
}
