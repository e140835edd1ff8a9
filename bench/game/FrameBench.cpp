// A frame of a first-year town as the player sees it on the Direct3D 9 plug-in at 1280 x 720 (the window reset to
// it): the town of FirstYearTown.h, a minute played, the game running at speed 1 under the start's camera. A frame
// is what the main loop runs when frames take longer than the fixed step: the engine's messages, one step of the
// game, and the draw (the renderer's collection, culling, sorting and submission, the tools and the interface, the
// present).
//
// Figures, once with the video options' defaults and once with their lowest settings (no antialiasing, the nearest
// mip level, the smallest shadow maps, the lowest shadow quality, reflections off), the town made anew under each
// as a player starting the game with them has it (the texture filter reaches an image as it is made):
// - the frame against 1/15 s, the longest frame that the main loop still counts in full (goal with the lowest
//   settings: ratio at least 1, fifteen frames a second or more);
// - the engine's own time in the drawn part of the frame against a quarter of that part (goal: ratio at least 1,
//   the engine's share at most a quarter). A sampler reads where the main thread is, at most once a millisecond,
//   while it draws: in the program or the engine library (the engine's own, the game's drawing included), in the C
//   runtime (counted as the engine's, so the share is an upper bound), or elsewhere (the plug-in, Direct3D, its
//   driver and the waits for them). The time is the drawn part's wall time times the engine's share of its samples.
// After the figures: the draws, instances and triangles a frame submits, the views and passes the renderer drew, and
// the modules the samples fell in.
//
// Arguments: rounds (default 5) and frames per round (default 12).
#include "BenchComparison.h"
#include "BenchDevice.h"
#include "FirstYearTown.h"

#include "application/GameLoop.h"
#include "entity/RunningGame.h"
#include "interface/tools/ToolController.h"

#include "engine/Engine.h"
#include "engine/MainLoop.h"
#include "graphics/MeshInstance.h"
#include "graphics/Renderer.h"
#include "object/ExternalFactory.h"
#include "system/Time.h"
#include "video/Configuration.h"
#include "video/Context.h"
#include "video/Device.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <map>
#include <string>
#include <vector>

namespace
{
    constexpr int32_t FrameWidth = 1280;
    constexpr int32_t FrameHeight = 720;
    constexpr int32_t PlayedSeconds = 60;
    constexpr int32_t StepsPerSecond = 60;
    const System::Time Step(static_cast<int64_t>(16667));
    constexpr double LongestCountedFrame = 1.0 / 15.0;
    constexpr double EngineShareGoal = 0.25;
    constexpr DWORD SampleMilliseconds = 1;
    constexpr int32_t ModulesShown = 8;

    // The video options as the options window sets them.
    struct VideoOptions
    {
        const char* name;
        const char* goal;
        int32_t multisample;
        int32_t textureFilter;
        int32_t shadowScalar;
        int32_t shaderDetail;
        int32_t reflectionDetail;
    };
    constexpr VideoOptions DefaultOptions{"the video options' defaults", "", 1, 0, 1, 2, 1};
    constexpr VideoOptions LowestOptions{"the lowest video options", " (goal: ratio at least 1, 15 frames a second)", 0,
                                         -1, 2, 0, 0};

    // The file name of a module in lower case.
    std::wstring ModuleName(HMODULE module)
    {
        if (module == nullptr)
            return L"(no module)";
        wchar_t path[MAX_PATH] = {};
        GetModuleFileNameW(module, path, MAX_PATH);
        std::wstring name(path);
        const size_t slash = name.find_last_of(L"\\/");
        name = slash == std::wstring::npos ? name : name.substr(slash + 1);
        std::transform(name.begin(), name.end(), name.begin(), [](wchar_t c) { return towlower(c); });
        return name;
    }

    // Where the sampled thread was, sampled while the owner has it started. Safe by design: while the thread is
    // suspended the sampler only reads its context, and it takes no lock at any time while sampling (no heap, no
    // loader, no C runtime), so a thread suspended inside the heap, the loader or the driver never waits on the
    // sampler. The instruction pointers go into a buffer made beforehand; the owner maps them to modules once it has
    // stopped the sampler. The pause after each sample is at least four times the suspension it followed, so that on
    // a busy machine, where a suspension can last as long as the thread waits for a core, the sampled thread still
    // runs most of the time instead of being held suspended sample after sample.
    class ThreadSampler
    {
    public:
        explicit ThreadSampler(HANDLE thread) : _thread(thread), _addresses(SampleCapacity)
        {
            _engine = GetModuleHandleW(nullptr);
            _library = GetModuleHandleW(sizeof(void*) == 8 ? L"Quendle-x64.dll" : L"Quendle-x32.dll");
            _sampler = CreateThread(nullptr, 0, &ThreadSampler::Run, this, 0, nullptr);
        }

        ~ThreadSampler()
        {
            Stop();
            _quit = true;
            if (_sampler != nullptr)
            {
                WaitForSingleObject(_sampler, INFINITE);
                CloseHandle(_sampler);
            }
        }

        bool IsRunning() const { return _sampler != nullptr; }

        void Start() { _active = true; }

        // Returns once no sample is being taken: the buffer is the owner's until the next Start.
        void Stop()
        {
            _active = false;
            while (_sampling)
                SwitchToThread();
        }

        // The samples since the last Take, the sampler stopped: the engine's (program, engine library, C runtime)
        // and all; each is also counted by module.
        void Take(int64_t& engine, int64_t& all)
        {
            Stop();
            const size_t count = std::min(_count.exchange(0), _addresses.size());
            engine = 0;
            for (size_t i = 0; i < count; ++i)
            {
                HMODULE module = nullptr;
                GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                   static_cast<LPCWSTR>(_addresses[i]), &module);
                ++modules[module];
                if (module != nullptr && (module == _engine || module == _library || IsRuntime(module)))
                    ++engine;
            }
            all = static_cast<int64_t>(count);
        }

        // Every sample taken, by module (null: outside every module).
        std::map<HMODULE, int64_t> modules;

    private:
        // Samples a Take holds at most: a round of drawn frames at one a millisecond with room to spare.
        static constexpr size_t SampleCapacity = 1 << 16;
        static constexpr double PauseOverSuspension = 4.0;

        static DWORD WINAPI Run(void* self)
        {
            static_cast<ThreadSampler*>(self)->Loop();
            return 0;
        }

        void Loop()
        {
            DWORD pause = SampleMilliseconds;
            while (!_quit)
            {
                Sleep(pause);
                pause = SampleMilliseconds;
                // Announced before the state is read: Stop, which clears the state before reading this, waits for
                // a sample that saw the sampler active.
                _sampling = true;
                if (_active && _count.load() < _addresses.size())
                {
                    CONTEXT context = {};
                    context.ContextFlags = CONTEXT_CONTROL;
                    const double suspended = Bench::Now();
                    if (SuspendThread(_thread) != static_cast<DWORD>(-1))
                    {
                        const bool read = GetThreadContext(_thread, &context) != 0;
                        ResumeThread(_thread);
                        const double held = (Bench::Now() - suspended) * 1e3 * PauseOverSuspension;
                        pause = std::max(pause, static_cast<DWORD>(held));
                        if (read)
                        {
#if defined(_WIN64)
                            _addresses[_count.load()] = reinterpret_cast<const void*>(context.Rip);
#else
                            _addresses[_count.load()] = reinterpret_cast<const void*>(context.Eip);
#endif
                            ++_count;
                        }
                    }
                }
                _sampling = false;
            }
        }

        bool IsRuntime(HMODULE module)
        {
            const auto known = _runtime.find(module);
            if (known != _runtime.end())
                return known->second;
            const std::wstring name = ModuleName(module);
            const bool runtime = name == L"msvcrt.dll" || name == L"ucrtbase.dll";
            _runtime[module] = runtime;
            return runtime;
        }

        HANDLE _thread;
        HANDLE _sampler = nullptr;
        HMODULE _engine = nullptr;
        HMODULE _library = nullptr;
        std::vector<const void*> _addresses;
        std::map<HMODULE, bool> _runtime;
        std::atomic<size_t> _count{0};
        std::atomic<bool> _quit{false};
        std::atomic<bool> _active{false};
        std::atomic<bool> _sampling{false};
    };

    // The options written into the configuration as the options window writes them. A player's next start reads
    // them before any resource: the texture filter reaches an image when it is made.
    bool SetOptions(const VideoOptions& options)
    {
        Video::Configuration* configuration = Video::Configuration::Get();
        if (configuration == nullptr)
            return false;
        configuration->SetMultisample(options.multisample);
        configuration->SetTextureFilter(options.textureFilter);
        configuration->SetShadowMapScalar(options.shadowScalar);
        configuration->SetShaderDetail(options.shaderDetail);
        configuration->SetReflectionDetail(options.reflectionDetail);
        return true;
    }

    class Town
    {
    public:
        Town()
            : cache(Object::ExternalFactory::Get()), mainLoop(new Engine::MainLoop(Engine::Engine::Get())),
              bit(cache->AquireLoadBit())
        {
            game = Bench::NewFirstYearGame(L"FrameBench", bit);
            if (game == nullptr)
                return;
            mainLoop->SetNextLoop(game);
            mainLoop->Update(Step);
            buildings = Bench::BuildFirstYear(*game);
            for (int32_t s = 0; s < PlayedSeconds * StepsPerSecond; ++s)
                mainLoop->Update(Step);
        }

        ~Town()
        {
            mainLoop->SetNextLoop(nullptr);
            delete mainLoop->GetCurrentLoop();
            delete mainLoop;
            Bench::ReleaseBenchGame(cache, bit);
        }

        bool IsReady() const { return game != nullptr; }
        Video::Context& GetContext() { return mainLoop->GetContext(); }

        // The device reset to the frame's window with the options in the configuration.
        bool Reset() { return Bench::ResetDeviceWindowed(GetContext(), FrameWidth, FrameHeight); }

        // One frame; returns the seconds of its drawn part.
        double Frame(ThreadSampler* sampler)
        {
            if (Engine::Engine* engine = Engine::Engine::Get())
                engine->Update(Step);
            mainLoop->Update(Step);
            const double start = Bench::Now();
            if (sampler != nullptr)
                sampler->Start();
            mainLoop->Draw(0.0f);
            if (sampler != nullptr)
                sampler->Stop();
            return Bench::Now() - start;
        }

        GameLoop* game = nullptr;
        int32_t buildings = 0;

    private:
        Object::ExternalFactory* cache;
        Engine::MainLoop* mainLoop;
        int32_t bit;
    };

    // What one drawn frame submits and how many views and passes the renderer drew.
    void PrintSubmissions(Town& town)
    {
        Video::Context& context = town.GetContext();
        // The counters start afresh when a frame begins: read before the next one does.
        town.Frame(nullptr);
        const int32_t draws = context.GetDrawsSubmitted();
        const int32_t objects = context.GetObjectsSubmitted();
        const int32_t triangles = context.GetTrianglesSubmitted();
        const Graphics::Renderer& renderer = *town.game->renderer;
        printf("a frame submits %d draws of %d instances, %d triangles; the renderer drew %d views in %d passes\n",
               draws, objects, triangles, renderer.GetSceneGroupCount(), renderer.GetDrawGroupCount());
    }

    void PrintModules(const ThreadSampler& sampler)
    {
        std::vector<std::pair<int64_t, HMODULE>> counts;
        int64_t all = 0;
        for (const auto& [module, count] : sampler.modules)
        {
            counts.push_back({count, module});
            all += count;
        }
        std::sort(counts.rbegin(), counts.rend());
        printf("where the drawing thread was (%lld samples):", static_cast<long long>(all));
        for (size_t i = 0; i < counts.size() && i < static_cast<size_t>(ModulesShown); ++i)
            printf(" %ls %.1f%%%s", ModuleName(counts[i].second).c_str(),
                   100.0 * static_cast<double>(counts[i].first) / static_cast<double>(std::max<int64_t>(all, 1)),
                   i + 1 < counts.size() && i + 1 < static_cast<size_t>(ModulesShown) ? "," : "\n");
    }
}

int RunBenchmark(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 12;
    if (Video::Device::Get() == nullptr || Engine::Engine::Get() == nullptr)
    {
        fprintf(stderr, "The video device did not start.\n");
        return 1;
    }
    HANDLE mainThread = nullptr;
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &mainThread,
                    THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT | THREAD_QUERY_INFORMATION, FALSE, 0);

    for (const VideoOptions& options : {DefaultOptions, LowestOptions})
    {
        // The town is made anew under each set of options, as a player starting the game with them sees it.
        if (!SetOptions(options))
        {
            fprintf(stderr, "The video configuration is missing.\n");
            return 1;
        }
        Town town;
        if (!town.IsReady())
        {
            fprintf(stderr, "The shipped data lacks the start condition or the %d map.\n", Bench::FirstYearMapSize);
            return 1;
        }
        if (!town.Reset())
        {
            fprintf(stderr, "The device could not be set to %d x %d with %s.\n", FrameWidth, FrameHeight,
                    options.name);
            return 1;
        }
        printf("Frame benchmark: a first-year town (%d buildings placed) at %d x %d on the Direct3D 9 plug-in, %d-bit "
               "build, made with %s\n",
               town.buildings, FrameWidth, FrameHeight, static_cast<int>(sizeof(void*) * 8), options.name);
        fflush(stdout);
        const std::string with = std::string(" with ") + options.name;
        Bench::Comparison("a first-year town's frame at 1280 x 720" + with + options.goal,
                          Bench::Unit{"ms/frame", 1.0, 1e3, false})
            .Engine([&] {
                const double start = Bench::Now();
                for (int32_t frame = 0; frame < frames; ++frame)
                    town.Frame(nullptr);
                return (Bench::Now() - start) / frames;
            })
            .Reference("1/15 s", [] { return LongestCountedFrame; })
            .Run(rounds);

        ThreadSampler sampler(mainThread);
        if (!sampler.IsRunning())
        {
            fprintf(stderr, "The sampler did not start.\n");
            return 1;
        }
        // Each side draws its own frames: the engine's side reports the engine's own time of its drawn parts, the
        // reference side a quarter of its drawn parts.
        auto drawn = [&](bool engineSide) {
            double seconds = 0.0;
            int64_t engineSamples = 0, allSamples = 0;
            sampler.Take(engineSamples, allSamples);
            for (int32_t frame = 0; frame < frames; ++frame)
                seconds += town.Frame(&sampler);
            sampler.Take(engineSamples, allSamples);
            // A round without an engine sample counts half of one: the share is below one sample's.
            const double share = allSamples > 0 ? std::max(static_cast<double>(engineSamples), 0.5) /
                                                      static_cast<double>(allSamples)
                                                : 1.0;
            return (engineSide ? seconds * share : seconds * EngineShareGoal) / frames;
        };
        Bench::Comparison("the engine's own time in a drawn frame" + with +
                              " (goal: ratio at least 1, at most a quarter of it)",
                          Bench::Unit{"ms/frame", 1.0, 1e3, false})
            .Engine([&] { return drawn(true); })
            .Reference("a quarter of the drawn frame", [&] { return drawn(false); })
            .Run(rounds);
        PrintSubmissions(town);
        PrintModules(sampler);
        fflush(stdout);
    }
    CloseHandle(mainThread);
    return 0;
}
