/*
 * Starts the shared loader on the target, then polls it once per update until the target can take
 * over. Exit only names the next loop; MainLoop::Update shuts down and deletes this one after its
 * Update has returned.
 */
#include "engine/LoaderLoop.h"

#include "engine/MainLoop.h"
#include "system/Application.h"
#include "system/Error.h"
#include "video/Context.h"
#include "video/VideoData.h"

namespace Engine
{
    Loader LoaderLoop::_loader;

    LoaderLoop::LoaderLoop(UpdateLoop* target, const System::Time& minimum)
        : _target(target), _elapsed(), _minimum(minimum), _automaticSwitch(true)
    {
    }

    void LoaderLoop::Startup() { _loader.Load(_target); }

    void LoaderLoop::Shutdown() { _loader.WaitForFinish(); }

    void LoaderLoop::OnVideoError() { _loader.WaitForFinish(); }

    bool LoaderLoop::Update(const System::Time& step)
    {
        if (_loader.HasDied())
        {
            System::Error::SetText(LoaderDiedText, true);
            System::Error::Display();
            return false;
        }
        System::Application::SleepThread(UpdateSleepMilliseconds);
        // Tested before this step is added: with a 0.03 s minimum and 1/60 s steps, two updates
        // reach 0.033 s and the third requests the switch.
        if (_automaticSwitch && IsFinished())
            Exit();
        _elapsed += MainLoop::RealTimeOf(step);
        return true;
    }

    void LoaderLoop::Draw(float)
    {
        if (MainLoop* mainLoop = MainLoop::Get())
            mainLoop->GetContext().Clear(Video::ClearColor | Video::ClearDepth | Video::ClearStencil, 0x00000000u,
                                         1.0f, 0);
    }

    bool LoaderLoop::IsFinished() const
    {
        // An idle thread alone does not prove success, so a dead one is ruled out too.
        return !_loader.IsRunning() && !_loader.HasDied() && _elapsed >= _minimum;
    }

    void LoaderLoop::Exit()
    {
        if (MainLoop* mainLoop = MainLoop::Get())
            mainLoop->SetNextLoop(_target);
    }
}
