#pragma once

#include "engine/Loader.h"
#include "engine/UpdateLoop.h"
#include "system/Api.h"
#include "system/Time.h"

namespace Engine
{
    // A loop that loads its target on the loader thread while it shows a cleared screen, and makes the target the
    // main loop's next loop once the load has finished and the minimum time has passed. The time is the sum of the
    // real time its steps stand for (MainLoop::RealTimeOf): a slow frame counts whole. A derived loop may clear the
    // automatic switch and decide the moment itself with IsFinished and Exit.
    //
    // The target is not owned until the main loop switches to it.
    //
    // A loader thread that dies in the middle of the target's Load leaves the target half loaded: the loop never
    // switches to it; its first update after the death shows the failure, which ends the program.
    class QUENDLE_API LoaderLoop : public UpdateLoop
    {
    public:
        // The pause of every update, which leaves the processor to the loader thread.
        static constexpr uint32_t UpdateSleepMilliseconds = 14;
        static constexpr const wchar_t* LoaderDiedText =
            L"Loading stopped before it had finished: the loading thread ended unexpectedly.";

        LoaderLoop(UpdateLoop* target, const System::Time& minimum);

        // Starts the loader on the target.
        void Startup() override;
        // Waits for the loader.
        void Shutdown() override;
        // Shows the failure when the loader has died (System::Error::Display with the stop flag, which ends the
        // program). Otherwise sleeps, requests the switch when it is automatic, the loader is idle and the minimum
        // has passed, then adds the step to the elapsed time; true.
        bool Update(const System::Time& step) override;
        // Clears colour, depth and stencil to 0x00000000, 1 and 0.
        void Draw(float fraction) override;
        void Load() override {}
        // Waits for the loader, so that video resources are not torn down while it loads them.
        void OnVideoError() override;

        // The loader has finished the target's Load (it is idle and has not died) and the minimum has passed.
        bool IsFinished() const;
        // Makes the target the main loop's next loop.
        void Exit();

        UpdateLoop* GetTarget() const { return _target; }
        System::Time GetElapsed() const { return _elapsed; }
        System::Time GetMinimum() const { return _minimum; }
        bool IsAutomaticSwitch() const { return _automaticSwitch; }
        void SetAutomaticSwitch(bool automatic) { _automaticSwitch = automatic; }

        static Loader& GetLoader() { return _loader; }

    protected:
        static Loader _loader;

        UpdateLoop* _target;
        System::Time _elapsed;
        System::Time _minimum;
        bool _automaticSwitch;
    };
}
