// Particle drawing: 500 instances of a system instanced over 4 shared states against 500 instances of the same
// system not instanced (each with a state of its own), with full pools (goal: ratio at least 10). Each round is one
// frame: one update of every instance, then the frame's collection (every instance adds its items to a main-view draw
// group, which is sorted) and drawing (the group's items through the recording plug-in, its log off for the goal and
// on as measured before). The draws per frame of each are given in the measure.
//
// Items sort far to near before they batch, so instances batch only where they stand at one distance from the
// camera: the effects stand on the 108 whole-unit points of a circle around the camera (every squared distance
// exactly 1105^2), and again scattered over the ground, where the depth order splits the batches.
#include "BenchComparison.h"
#include "BenchMaterials.h"

#include "graphics/Camera.h"
#include "graphics/Material.h"
#include "graphics/MaterialInstance.h"
#include "graphics/ParticleInstance.h"
#include "graphics/ParticleSystem.h"
#include "graphics/Renderer.h"
#include "graphics/Scene.h"
#include "io/MemoryStream.h"
#include "object/ExternalFactory.h"
#include "plugin/RecordingPlugin.h"
#include "resource-writer/MaterialResourceWriter.h"
#include "resource-writer/ParticleWriter.h"
#include "resource-writer/VideoResourceWriter.h"
#include "system/Time.h"
#include "video/Context.h"
#include "video/Device.h"
#include "video/VertexLayout.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace
{
    constexpr int InstanceCount = 500;
    constexpr int SharedStates = 4;
    constexpr int WarmSteps = 240;  // 4 s: every pool full
    constexpr int Rounds = 31;
    constexpr int32_t MaterialType = 1;

    // The engine starts on the recording plug-in: its folder is made the one searched for plug-ins before the
    // engine starts.
    const bool recordingFolder = (Recording::SearchPluginFolder(true), true);

    constexpr int32_t CircleRadius = 1105;  // 5 x 13 x 17: 108 whole-unit points on the circle

    // Where the effects stand: the circle's whole-unit points in turn, or scattered over the ground.
    std::vector<Math::Vector3> Positions(bool circle)
    {
        std::vector<Math::Vector3> points;
        if (circle)
        {
            const int64_t square = static_cast<int64_t>(CircleRadius) * CircleRadius;
            for (int64_t x = -CircleRadius; x <= CircleRadius; ++x)
            {
                for (int64_t y = -CircleRadius; y <= CircleRadius; ++y)
                {
                    if (x * x + y * y == square)
                        points.emplace_back(static_cast<float>(x), static_cast<float>(y), 0.0f);
                }
            }
        }
        else
        {
            std::mt19937 random(36);
            std::uniform_real_distribution<float> spread(-200.0f, 200.0f);
            for (int i = 0; i < InstanceCount; ++i)
                points.emplace_back(spread(random), spread(random), 0.0f);
        }
        return points;
    }

    // 500 instances of one system standing at the points in turn, their pools filled.
    class Effects
    {
    public:
        Effects(const Graphics::ParticleSystem* system, const std::vector<Math::Vector3>& at)
        {
            for (int i = 0; i < InstanceCount; ++i)
            {
                _instances.emplace_back(const_cast<Graphics::ParticleSystem*>(system)->CreateSystem());
                _instances.back()->SetParticle(system);
                _instances.back()->SetTransform(
                    Math::Transform(Math::Quaternion(), at[static_cast<size_t>(i) % at.size()]));
            }
            for (int i = 0; i < WarmSteps; ++i)
            {
                Graphics::ParticleInstance::IncrementInstanceIndex();
                for (auto& instance : _instances)
                    instance->Update(_step);
            }
        }

        // One frame's update, collection and drawing; its seconds (clearing the plug-in's record before is not
        // timed).
        double Frame(Video::Context& context)
        {
            Recording::Clear();
            const int32_t drawsBefore = context.GetDrawsSubmitted();
            const double start = Bench::Now();
            Graphics::ParticleInstance::IncrementInstanceIndex();
            for (auto& instance : _instances)
                instance->Update(_step);
            _renderer.Reset();
            const int32_t previous = _renderer.BeginDrawGroup(nullptr, nullptr, _camera, _camera, 0,
                                                              Graphics::Renderer::MainViewMask);
            for (auto& instance : _instances)
                instance->AddDrawItems(_scene, _renderer);
            _renderer.EndDrawGroup(previous);
            _renderer.DrawItemList(context, 0, MaterialType, 0);
            const double elapsed = Bench::Now() - start;
            _draws = context.GetDrawsSubmitted() - drawsBefore;
            Bench::Consume(static_cast<uint64_t>(_draws));
            return elapsed;
        }

        // The draws of the last frame.
        int32_t Draws() const { return _draws; }

    private:
        const System::Time _step{1.0f / 60.0f};
        std::vector<std::unique_ptr<Graphics::ParticleInstance>> _instances;
        Graphics::Renderer _renderer;
        Graphics::Scene _scene;
        Graphics::Camera _camera;
        int32_t _draws = 0;
    };
}

int RunBenchmark(int, char**)
{
    printf("Particle benchmark: %d instances over %d shared states against %d with states of their own, %d-bit "
           "build\n", InstanceCount, SharedStates, InstanceCount, static_cast<int>(sizeof(void*) * 8));
    if (!recordingFolder || Video::Device::Get() == nullptr)
    {
        fprintf(stderr, "The engine has no video device.\n");
        return 1;
    }

    Bench::ReadPositionMaterial(L"Particle", MaterialType);

    ResourceWriter::ParticleSystemDescription description;
    description.material = System::Filename(L"Bench\\Particle.mi");
    description.stateCount = SharedStates;
    description.instanced = true;
    const Graphics::ParticleSystem* shared = Bench::ReadResource<Graphics::ParticleSystem>(
        L"Bench\\Shared.pfx", [&](IO::Stream& stream) { ResourceWriter::WriteParticleSystemData(stream, description); });
    description.instanced = false;
    const Graphics::ParticleSystem* own = Bench::ReadResource<Graphics::ParticleSystem>(
        L"Bench\\Own.pfx", [&](IO::Stream& stream) { ResourceWriter::WriteParticleSystemData(stream, description); });
    if (shared == nullptr || own == nullptr || shared->GetMaterial().IsNull())
        return 1;

    std::unique_ptr<Video::Context> context(
        new Video::Context(Video::Device::Get(), 0x1000000, 0x400000, 0x10000, nullptr, nullptr));
    for (bool circle : {true, false})
    {
        const std::vector<Math::Vector3> at = Positions(circle);
        Effects instanced(shared, at);
        Effects separate(own, at);
        instanced.Frame(*context);
        separate.Frame(*context);
        // The goal is measured with the recording plug-in's log off (it formats a line for every call), the
        // plug-in doing the rest of its work; the logged frames follow as measured before.
        for (bool logged : {false, true})
        {
            char measure[200];
            snprintf(measure, sizeof(measure), "%d effects over %d shared states %s, %d draws/frame against %d%s",
                     InstanceCount, SharedStates,
                     circle ? "at one distance from the camera" : "scattered (depth order splits)", instanced.Draws(),
                     separate.Draws(), logged ? ", plug-in calls logged" : ", not logged (goal: ratio at least 10)");
            Recording::LogCalls(logged);
            Bench::Comparison(measure, Bench::Unit::Milliseconds())
                .Engine([&] { return instanced.Frame(*context); })
                .Reference("with states of their own", [&] { return separate.Frame(*context); })
                .Run(Rounds);
        }
    }
    Recording::Clear();
    return 0;
}
