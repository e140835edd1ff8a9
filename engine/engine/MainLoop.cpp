#include "engine/MainLoop.h"

#include "engine/Engine.h"
#include "engine/UpdateLoop.h"
#include "graphics/EdgeMesh.h"
#include "graphics/FrameCopyImageBuffer.h"
#include "graphics/GraphicsMesh.h"
#include "graphics/ReflectionImageBuffer.h"
#include "object/External.h"
#include "object/ExternalFactory.h"
#include "object/Factory.h"
#include "save/SaveLoad.h"
#include "system/Application.h"
#include "system/Timer.h"
#include "video/Context.h"
#include "video/Device.h"
#include "video/ImageBuffer.h"
#include "video/PixelProgram.h"
#include "video/RenderState.h"
#include "video/VertexLayout.h"
#include "video/VertexProgram.h"
#include "video/Viewport.h"

#include <xmmintrin.h>

namespace
{
    // The fixed step and the longest frame counted in full, as float seconds.
    constexpr float StepSeconds = 1.0f / 60.0f;
    constexpr float StepLimitSeconds = 1.0f / 15.0f;

    // SSE control bits: denormal results flushed to zero, denormal operands read as zero.
    constexpr unsigned int FlushToZero = 0x8000;
    constexpr unsigned int DenormalsAreZero = 0x0040;

    // Calls every callback of a list in order. A callback may add or remove entries: each entry is copied before
    // its call and the count is read again after it.
    template <typename List, typename... Arguments>
    void CallEach(const List& list, Arguments&... arguments)
    {
        for (int32_t i = 0; i < list.GetCount(); ++i)
        {
            const auto entry = list[i];
            entry.function(arguments..., entry.data);
        }
    }

    // The types whose objects live in renderer memory: each is destroyed and rebuilt when the renderer is replaced.
    // Only objects of exactly these types are; a derived class takes care of its own.
    bool IsVideoBound(uint32_t type)
    {
        const uint32_t videoTypes[] = {Video::ImageBuffer::TypeId(), Video::VertexProgram::TypeId(),
                                       Video::PixelProgram::TypeId(), Video::RenderState::TypeId(),
                                       Video::VertexLayout::TypeId(), Graphics::FrameCopyImageBuffer::TypeId(),
                                       Graphics::ReflectionImageBuffer::TypeId(), Graphics::GraphicsMesh::TypeId(),
                                       Graphics::EdgeMesh::TypeId()};
        for (uint32_t videoType : videoTypes)
        {
            if (type == videoType)
                return true;
        }
        return false;
    }

    // What the main thread loads while a loop runs (a window its update opens, say) is the loop's and goes with it.
    void MakeLoadBitCurrent(const Engine::UpdateLoop& loop)
    {
        if (Object::ExternalFactory* cache = Object::ExternalFactory::Get())
            cache->SetLoadBit(loop.GetLoadBit());
    }
}

namespace Engine
{
    MainLoop* MainLoop::_singleton = nullptr;

    MainLoop::MainLoop(Engine* engine)
        : _unloadedResources(), _context(nullptr), _loopSwitched(false), _quit(false), _currentLoop(nullptr),
          _nextLoop(nullptr), _step(StepSeconds), _stepLimit(StepLimitSeconds), _engine(engine), _postDraw(),
          _postUpdate(), _clock(&ReadTimer)
    {
        _singleton = this;
        if (Video::Device* device = Video::Device::Get())
            device->SetVideoErrorFuncs(&OnVideoError_, &OnVideoRestart_);
        Video::Context::SetFrameUpdateTimeFunc(&MarkFrameUpdateTime_);
        CreateVideoContext();
    }

    MainLoop::~MainLoop()
    {
        ReleaseVideoContext();
        _unloadedResources.Clear();
        _postDraw.Clear();
        _postUpdate.Clear();
        // The device and the context reach the main loop through the singleton only.
        if (_singleton == this)
            _singleton = nullptr;
    }

    void MainLoop::Run(UpdateLoop* first)
    {
        _lastFrameReading = Now();
        _currentLoop = first;
        MakeLoadBitCurrent(*_currentLoop);
        _currentLoop->Startup();
        // The window may be closed before the first frame (its close request taken by this first pump): the run
        // then ends without a frame, as it would at a frame's.
        bool quit = _engine != nullptr && !_engine->Update(_step);
        Update(_step);

        while (!quit)
        {
            _frameStartTime = Now();
            quit = Frame(false);
            _frameEndTime = Now();
            _frameTime = _frameEndTime - _frameStartTime;
        }

        _currentLoop->Shutdown();
        delete _currentLoop;
        _currentLoop = nullptr;
    }

    bool MainLoop::Frame(bool modal)
    {
        // Not restored afterwards: every frame runs with these.
        _mm_setcsr(_mm_getcsr() | FlushToZero | DenormalsAreZero);

        const System::Time now = Now();
        _accumulator += now - _lastFrameReading;
        _lastFrameReading = now;
        // A long frame runs one step and drops the rest of its time, which that step stands for as well.
        System::Time dropped;
        if (_accumulator > _stepLimit)
        {
            dropped = _accumulator - _step;
            _accumulator = _step;
        }

        // Steps still due run after a quit, and the frame is drawn.
        _quit = false;
        while (_accumulator >= _step)
        {
            _droppedTime = dropped;
            dropped = System::Time();
            // Input, finished audio channels and the window's messages.
            if (_engine != nullptr && !_engine->Update(_step))
                _quit = true;
            if (!modal && !Update(_step))
                _quit = true;
            CallEach(_postUpdate, _step);
            _accumulator -= _step;
            _updateTime += _step;
        }
        _droppedTime = System::Time();

        const float stepSeconds = _step.AsSeconds();
        const float fraction = _accumulator.AsSeconds() / stepSeconds;
        _context->SetTime(_updateTime.AsSeconds() + stepSeconds * fraction);
        Draw(fraction);

        // No sleep and no cap of the loop's own: presenting paces the frames.
        System::Application::YieldToThreads();
        return _quit;
    }

    bool MainLoop::Update(const System::Time& step)
    {
        const bool result = _currentLoop != nullptr && _currentLoop->Update(step);
        if (_nextLoop == nullptr)
            return result;

        if (_currentLoop != nullptr)
        {
            _currentLoop->Shutdown();
            delete _currentLoop;
        }
        _currentLoop = _nextLoop;
        _nextLoop = nullptr;
        MakeLoadBitCurrent(*_currentLoop);
        _currentLoop->Startup();
        _currentLoop->Update(step);
        _loopSwitched = true;
        return true;
    }

    void MainLoop::Draw(float fraction)
    {
        Video::Context& context = *_context;
        if (!context.BeginCommands())
        {
            // A lost device is no error: the loop goes on updating, and the next frame begins afresh.
            if (_currentLoop != nullptr)
                _currentLoop->DrawFailed();
            _loopSwitched = false;
            context.Reset();
            return;
        }

        // A new loop starts without the old loop's textures and vertex streams.
        if (_loopSwitched)
        {
            _loopSwitched = false;
            context.ClearResources();
        }

        const Video::ImageBuffer* target = context.GetDefaultColorBuffer();
        context.SetViewport(Video::Viewport(0, 0, target != nullptr ? target->Width() : 0,
                                            target != nullptr ? target->Height() : 0));
        if (_currentLoop != nullptr)
            _currentLoop->Draw(fraction);
        CallEach(_postDraw, context);
        context.EndCommands();
        // Marks the frame update time, counts the frame and presents.
        context.Finish();
    }

    void MainLoop::MarkFrameUpdateTime()
    {
        _frameUpdateTime = Now() - _frameStartTime;
    }

    void MainLoop::AddPostUpdate(PostUpdateFunction function, void* data)
    {
        _postUpdate.Add(Callback<PostUpdateFunction>{function, data});
    }

    void MainLoop::AddPostDraw(PostDrawFunction function, void* data)
    {
        _postDraw.Add(Callback<PostDrawFunction>{function, data});
    }

    void MainLoop::RemovePostUpdate(PostUpdateFunction function, void* data)
    {
        _postUpdate.RemoveValue(Callback<PostUpdateFunction>{function, data});
    }

    void MainLoop::RemovePostDraw(PostDrawFunction function, void* data)
    {
        _postDraw.RemoveValue(Callback<PostDrawFunction>{function, data});
    }

    void MainLoop::OnVideoError()
    {
        if (Save::SaveLoad* saves = Save::SaveLoad::Get())
            saves->OnVideoError();
        // Every resource is listed before any is destroyed: walking the cache goes from one resource's path to the
        // next, which a destroyed resource no longer has.
        _unloadedResources.Clear();
        if (const Object::ExternalFactory* cache = Object::ExternalFactory::Get())
        {
            const uint32_t resourceType = Object::External::TypeId();
            for (const Object::External* resource = cache->FindNext(resourceType, nullptr); resource != nullptr;
                 resource = cache->FindNext(resourceType, resource))
            {
                const uint32_t type = resource->Type();
                if (IsVideoBound(type))
                    _unloadedResources.Add(
                        UnloadedResource{type, const_cast<Object::External*>(resource), resource->GetPath()});
            }
        }
        // The memory and the cache entry stay; the renderer's objects go.
        for (int32_t i = 0; i < _unloadedResources.GetCount(); ++i)
            _unloadedResources[i].resource->Destruct();

        if (_currentLoop != nullptr)
            _currentLoop->OnVideoError();
        ReleaseVideoContext();
    }

    void MainLoop::OnVideoRestart()
    {
        CreateVideoContext();
        if (_currentLoop != nullptr)
            _currentLoop->OnVideoRestart();

        // Default objects first, each under its old path, then every one refilled from its compiled file. A file
        // that no longer loads leaves the default object (never a half-read one) under the path.
        const Object::Factory* factory = Object::Factory::Get();
        for (int32_t i = 0; i < _unloadedResources.GetCount(); ++i)
        {
            UnloadedResource& unloaded = _unloadedResources[i];
            Object::Base* object =
                factory != nullptr ? factory->CreateObject(unloaded.type, unloaded.resource) : nullptr;
            unloaded.resource = static_cast<Object::External*>(object);
            if (unloaded.resource != nullptr)
                unloaded.resource->SetPath(unloaded.path);
        }
        for (int32_t i = 0; i < _unloadedResources.GetCount(); ++i)
        {
            const UnloadedResource& unloaded = _unloadedResources[i];
            if (unloaded.resource != nullptr)
                Object::External::Load(Object::ExternalFactory::GetCompiledPath(unloaded.path), unloaded.resource);
        }
        _unloadedResources.Clear();
        if (Save::SaveLoad* saves = Save::SaveLoad::Get())
            saves->OnVideoRestart();
    }

    void MainLoop::OnVideoError_()
    {
        if (_singleton != nullptr)
            _singleton->OnVideoError();
    }

    void MainLoop::OnVideoRestart_()
    {
        if (_singleton != nullptr)
            _singleton->OnVideoRestart();
    }

    System::Time MainLoop::RealTimeOf(const System::Time& step)
    {
        return _singleton != nullptr ? step + _singleton->_droppedTime : step;
    }

    void MainLoop::SetClock(ClockFunction clock)
    {
        _clock = clock != nullptr ? clock : &ReadTimer;
        _lastFrameReading = Now();
    }

    void MainLoop::MarkFrameUpdateTime_()
    {
        if (_singleton != nullptr)
            _singleton->MarkFrameUpdateTime();
    }

    System::Time MainLoop::ReadTimer()
    {
        return System::Time(System::Timer::CurrentTimeTicks());
    }

    void MainLoop::CreateVideoContext()
    {
        ReleaseVideoContext();
        // No colour or depth image of its own: the context aliases the device's back and depth buffers.
        _context = new Video::Context(Video::Device::Get(), DynamicVertexBytes, DynamicIndexBytes, InstanceVertexBytes,
                                      nullptr, nullptr);
    }

    void MainLoop::ReleaseVideoContext()
    {
        delete _context;
        _context = nullptr;
    }
}
