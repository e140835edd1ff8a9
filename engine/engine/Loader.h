#pragma once

#include "system/Api.h"
#include "system/Thread.h"

#include <cstdint>

namespace Engine
{
    class UpdateLoop;

    // The background thread on which an update loop's Load runs while the current loop keeps the screen alive. The
    // resource cache marks everything the load finds or loads with the loop's load bit.
    //
    // One instance, a static of the engine library (LoaderLoop): made before the engine starts, it takes nothing
    // from the engine heap. It is started only from a loop's Startup, and a loop waits for it (WaitForFinish)
    // before the main loop moves on.
    class QUENDLE_API Loader : public System::Thread
    {
    public:
        static constexpr uint32_t StackSize = 0x40000;

        Loader();
        ~Loader();

        // Starts the thread on the loop's Load.
        void Load(UpdateLoop* loop);

    protected:
        // On the loader thread: loading enabled, the loop's load bit current, the loop's Load, loading disabled. The
        // load bit is left as it is.
        void Run() override;

    private:
        UpdateLoop* _loop;
    };
}
