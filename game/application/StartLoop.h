#pragma once

#include "engine/LoaderLoop.h"

// The first loop of every chain: the engine's cleared black screen while the loader thread loads the target, and the
// switch to it as soon as that load has finished (no minimum time of its own unless one is given).
class StartLoop : public Engine::LoaderLoop
{
public:
    StartLoop(Engine::UpdateLoop* target, const System::Time& minimum) : LoaderLoop(target, minimum) {}
    ~StartLoop() override;
};
