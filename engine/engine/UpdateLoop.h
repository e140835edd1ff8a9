#pragma once

#include "system/Api.h"
#include "system/HeapAllocated.h"

#include <atomic>
#include <cstdint>

namespace System
{
    class Time;
}

namespace Save
{
    class SavedState;
}

namespace Engine
{
    // The base of everything the main loop can run: a loop starts when it becomes the main loop's current loop, is
    // updated with each fixed step and drawn once per frame, and is shut down and deleted when the main loop moves to
    // another loop or ends.
    //
    // Each loop holds one of the resource cache's 32 load bits for as long as it exists: whatever it loads carries
    // that bit, and deleting the loop cleans the cache with it, so that resources no other loop holds go with it.
    class QUENDLE_API UpdateLoop : public System::HeapAllocated<8>
    {
    public:
        // Takes the lowest free load bit of the resource cache (-1 when all 32 are taken or there is no cache); load
        // progress 0.
        UpdateLoop();
        // With a load bit (not -1): cleans the cache with it (every resource loses the bit; those no bit holds any more are
        // deleted) and frees the bit.
        virtual ~UpdateLoop();
        // A copy would clean the cache with the same bit twice.
        UpdateLoop(const UpdateLoop&) = delete;
        UpdateLoop& operator=(const UpdateLoop&) = delete;

        // Called when the loop becomes the current loop, before its first Update.
        virtual void Startup() = 0;
        // Called when the loop stops being the current loop, before it is deleted.
        virtual void Shutdown() = 0;
        // One fixed step. False asks the main loop to end, unless a next loop is set.
        virtual bool Update(const System::Time& step) = 0;
        // The frame, with the fraction of a step left after the frame's fixed steps (0 <= fraction < 1).
        virtual void Draw(float fraction) = 0;
        // Called instead of Draw when the renderer cannot begin a frame.
        virtual void DrawFailed() {}
        // Loads the loop's resources; runs on the loader thread with the loop's bit current.
        virtual void Load() = 0;
        // Writes (save true) or takes back (save false) the loop's game through the saved state.
        virtual void SaveRestore(bool save, Save::SavedState* state) {}
        // The renderer is about to be torn down / has been rebuilt.
        virtual void OnVideoError() {}
        virtual void OnVideoRestart() {}

        int32_t GetLoadBit() const { return _loadBit; }
        // A value of the loop's own, for its loading screen: written on the loader thread while the loading screen
        // reads it on the main thread.
        int32_t GetLoadProgress() const { return _loadProgress.load(); }
        void SetLoadProgress(int32_t progress) { _loadProgress.store(progress); }
        std::atomic<int32_t>& LoadProgress() { return _loadProgress; }

        // True while this is the main loop's current loop.
        bool IsRunning() const;
        // The resources this loop holds are held by the next loop too (ExternalFactory::ShareLoadBit): its load
        // finds them cached after this loop has gone rather than reading them again. Nothing when either loop has
        // no bit.
        void ShareResources(const UpdateLoop& next) const;

    protected:
        // Replaces the loop's load bit. With -1 the loop's deletion cleans nothing and the bit it held stays taken,
        // so whatever it loaded stays cached until the cache is cleaned with the current bit -1.
        void SetLoadBit(int32_t bit) { _loadBit = bit; }

    private:
        int32_t _loadBit;
        std::atomic<int32_t> _loadProgress;
    };
}
