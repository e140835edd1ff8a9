#pragma once

#include "collection/Array.h"
#include "system/Api.h"
#include "system/Filename.h"
#include "system/HeapAllocated.h"
#include "system/Time.h"

#include <cstdint>

namespace Object
{
    class External;
}

namespace Video
{
    class Context;
}

namespace Engine
{
    class Engine;
    class UpdateLoop;

    // The frame loop of the process. Each frame adds the time since the last one to an accumulator and runs a fixed
    // step of 1/60 s for every whole step in it: input, audio completions, the window's messages, the current loop's
    // update (switching to the next loop when one is set) and the post-update callbacks. It then draws once, handing
    // the loop the fraction of a step left over so that it can interpolate, and yields the processor; it never
    // sleeps. A frame longer than 1/15 s runs one step and drops the rest of its time.
    //
    // The main loop owns the drawing context, the current loop and, once set, the next loop. It also unloads and
    // reloads every video-bound resource when the renderer is replaced. One per process, made by the program after
    // the engine has started and deleted before it shuts down. Main thread only.
    class QUENDLE_API MainLoop : public System::HeapAllocated<8>
    {
    public:
        using PostUpdateFunction = void (*)(const System::Time& step, void* data);
        using PostDrawFunction = void (*)(Video::Context& context, void* data);
        // Where the loop reads the time: engine time now.
        using ClockFunction = System::Time (*)();

        // The drawing context's dynamic vertex, index and instance space.
        static constexpr int32_t DynamicVertexBytes = 0x800000;
        static constexpr int32_t DynamicIndexBytes = 0x400000;
        static constexpr int32_t InstanceVertexBytes = 0x100000;

        // Computes the step and its limit, becomes the singleton, installs the video device's error and restart
        // functions and the context's frame-update-time function, and creates the drawing context.
        explicit MainLoop(Engine* engine);
        // Deletes the drawing context; the loops are Run's to delete. Stops being the singleton.
        ~MainLoop();
        // The main loop owns its context and loops.
        MainLoop(const MainLoop&) = delete;
        MainLoop& operator=(const MainLoop&) = delete;

        static MainLoop* Get() { return _singleton; }

        // Starts the first loop, updates the engine and the loop once, then runs frames until one returns true;
        // shuts the current loop down and deletes it.
        void Run(UpdateLoop* first);
        // One frame; returns the quit flag (set once a step took the quit message or the loop asked to end). With
        // modal true (a dialog running frames itself) the current loop is neither updated nor switched.
        bool Frame(bool modal);
        // The current loop's update, then the switch to the next loop when one is set: the old loop is shut down
        // and deleted, the new one started and updated once with the same step, and the result is true. Without a
        // next loop, the loop's own result.
        bool Update(const System::Time& step);
        // Begins the renderer's frame, draws the current loop and the post-draw callbacks, ends the frame and
        // presents. When the renderer cannot begin a frame the loop's DrawFailed runs and the context is reset.
        void Draw(float fraction);

        // The loop the next Update switches to; a second call before then replaces the first (which is not deleted).
        void SetNextLoop(UpdateLoop* loop) { _nextLoop = loop; }
        bool IsRunning(const UpdateLoop* loop) const { return loop != nullptr && loop == _currentLoop; }
        UpdateLoop* GetCurrentLoop() const { return _currentLoop; }
        Video::Context& GetContext() const { return *_context; }

        // The fixed step, 1/60 s.
        System::Time GetDeltaTime() const { return _step; }
        // The real time a step of the running frame stands for: the step, and on the one step of a frame too long to
        // count in full also the time that frame dropped; the step alone outside a frame and without a main loop.
        // What the player waits for in real seconds counts with it (the save manager's least operation time, the
        // interface's fade, a loader loop's least time), so that a low frame rate does not stretch it as it slows
        // the game's own time.
        static System::Time RealTimeOf(const System::Time& step);
        // The last whole frame's length, and the start of the current (or last) frame.
        System::Time GetFrameTime() const { return _frameTime; }
        System::Time GetFrameStartTime() const { return _frameStartTime; }
        // How long the frame had run when it presented.
        System::Time GetFrameUpdateTime() const { return _frameUpdateTime; }
        // Frame update time = now - frame start time.
        void MarkFrameUpdateTime();

        // Callbacks run after every fixed step (after the loop's update) and after every loop draw, in the order
        // they were added. Removing takes out every entry with that function and data.
        void AddPostUpdate(PostUpdateFunction function, void* data);
        void AddPostDraw(PostDrawFunction function, void* data);
        void RemovePostUpdate(PostUpdateFunction function, void* data);
        void RemovePostDraw(PostDrawFunction function, void* data);

        // Before the renderer is replaced: every cached video resource is destroyed in place (its memory stays, and
        // so does its place in the cache), the current loop is told and the context deleted. After the new renderer
        // has started, OnVideoRestart makes the context again, tells the loop, and rebuilds each of those resources
        // in the same memory from its compiled file, so that every pointer to it stays valid. The save-game manager
        // drops its thumbnails' device images first and remakes them last.
        void OnVideoError();
        void OnVideoRestart();
        // The same on the singleton; what the video device holds.
        static void OnVideoError_();
        static void OnVideoRestart_();

        // Replaces the clock (null: the engine timer). The time since the last frame reading counts from the next
        // reading on.
        void SetClock(ClockFunction clock);

        static MainLoop* _singleton;

    private:
        friend class MainLoopTestAccess;

        // A cached resource destroyed by OnVideoError, to be rebuilt by OnVideoRestart.
        struct UnloadedResource
        {
            uint32_t type;
            Object::External* resource;
            System::Filename path;
        };

        template <typename Function>
        struct Callback
        {
            Function function;
            void* data;

            bool operator==(const Callback& other) const
            {
                return function == other.function && data == other.data;
            }
        };

        // What the context calls before presenting: MarkFrameUpdateTime on the singleton.
        static void MarkFrameUpdateTime_();
        static System::Time ReadTimer();

        System::Time Now() const { return _clock(); }
        void CreateVideoContext();
        void ReleaseVideoContext();

        Collection::Array<UnloadedResource> _unloadedResources;
        Video::Context* _context;
        bool _loopSwitched;
        bool _quit;
        UpdateLoop* _currentLoop;
        UpdateLoop* _nextLoop;
        System::Time _lastFrameReading;
        System::Time _accumulator;
        System::Time _updateTime;
        System::Time _step;
        System::Time _stepLimit;
        System::Time _frameTime;
        System::Time _frameStartTime;
        System::Time _frameUpdateTime;
        System::Time _frameEndTime;
        // The time the running frame dropped, while its one step runs; 0 otherwise.
        System::Time _droppedTime;
        Engine* _engine;
        Collection::Array<Callback<PostDrawFunction>> _postDraw;
        Collection::Array<Callback<PostUpdateFunction>> _postUpdate;
        ClockFunction _clock;
    };
}
