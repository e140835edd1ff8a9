// Particle drawing: 500 instances of a system instanced over 4 shared states against 500 instances of the same
// system not instanced (each with a state of its own), with full pools. Each frame is one update of every instance,
// then one frame's collection (every instance adds its items to a main-view draw group, which is sorted) and drawing
// (the group's items through the recording plug-in). The figure is the best of several frames; the ratio is
// instanced time / own-state time (goal: at most 0.1). The draws per frame of each are reported.
//
// Items sort far to near before they batch, so instances batch only where they stand at one distance from the
// camera: the effects stand on the 108 whole-unit points of a circle around the camera (every squared distance
// exactly 1105^2), and again scattered over the ground, where the depth order splits the batches.
#include "BenchClock.h"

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
    constexpr int Frames = 30;
    constexpr int32_t MaterialType = 1;

    // The engine starts on the recording plug-in: its folder is made the one searched for plug-ins before the
    // engine starts.
    const bool recordingFolder = (Recording::SearchPluginFolder(true), true);

    // A resource read from the bytes the writer gives, handed to the cache under the path.
    template <typename T>
    const T* Read(const wchar_t* path, const std::function<void(IO::Stream&)>& write)
    {
        Object::ExternalFactory* cache = Object::ExternalFactory::Get();
        IO::MemoryStream written;
        written.Create(1 << 16);
        write(written);
        IO::MemoryStream reading;
        reading.Open(written.GetData(), static_cast<int32_t>(written.GetCurrentPos()));
        T* resource = new T();
        if (!resource->Serialize(reading))
        {
            fprintf(stderr, "The resource %ls did not read.\n", path);
            delete resource;
            return nullptr;
        }
        resource->SetPath(cache->ExpandRelativePath(System::Filename(path), true));
        cache->Add(resource);
        return resource;
    }

    struct Measure
    {
        double seconds;
        int32_t draws;
    };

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

    Measure Run(const Graphics::ParticleSystem* system, Video::Context& context, const std::vector<Math::Vector3>& at)
    {
        std::vector<std::unique_ptr<Graphics::ParticleInstance>> instances;
        for (int i = 0; i < InstanceCount; ++i)
        {
            instances.emplace_back(const_cast<Graphics::ParticleSystem*>(system)->CreateSystem());
            instances.back()->SetParticle(system);
            instances.back()->SetTransform(Math::Transform(Math::Quaternion(), at[static_cast<size_t>(i) % at.size()]));
        }
        const System::Time step(1.0f / 60.0f);
        for (int i = 0; i < WarmSteps; ++i)
        {
            Graphics::ParticleInstance::IncrementInstanceIndex();
            for (auto& instance : instances)
                instance->Update(step);
        }

        Graphics::Renderer renderer;
        Graphics::Scene scene;
        Graphics::Camera camera;
        Measure best{1e30, 0};
        for (int frame = 0; frame < Frames; ++frame)
        {
            Recording::Clear();
            const int32_t drawsBefore = context.GetDrawsSubmitted();
            const double start = BenchNow();
            Graphics::ParticleInstance::IncrementInstanceIndex();
            for (auto& instance : instances)
                instance->Update(step);
            renderer.Reset();
            const int32_t previous = renderer.BeginDrawGroup(nullptr, nullptr, camera, camera, 0,
                                                             Graphics::Renderer::MainViewMask);
            for (auto& instance : instances)
                instance->AddDrawItems(scene, renderer);
            renderer.EndDrawGroup(previous);
            renderer.DrawItemList(context, 0, MaterialType, 0);
            const double elapsed = BenchNow() - start;
            if (elapsed < best.seconds)
                best.seconds = elapsed;
            best.draws = context.GetDrawsSubmitted() - drawsBefore;
        }
        Recording::Clear();
        return best;
    }
}

int RunBenchmark(int, char**)
{
    printf("Particle benchmark: %d instances, instanced over %d shared states against states of their own "
           "(ratio = instanced / own, goal at most 0.1)\n", InstanceCount, SharedStates);
    if (!recordingFolder || Video::Device::Get() == nullptr)
    {
        fprintf(stderr, "The engine has no video device.\n");
        return 1;
    }

    Video::VertexLayout layout;
    layout.Add(0, 0, Video::VertexLayout::UsagePosition, 0, Video::VertexLayout::FormatFloat3);
    Read<Video::VertexLayout>(L"Bench\\Particle.vl",
                              [&](IO::Stream& stream) { ResourceWriter::WriteVertexLayoutData(stream, layout); });
    ResourceWriter::MaterialDescription material;
    material.type = MaterialType;
    material.passes.SetCount(1);
    material.passes[0].vertexLayout = System::Filename(L"Bench\\Particle.vl");
    Read<Graphics::Material>(L"Bench\\Particle.mat",
                             [&](IO::Stream& stream) { ResourceWriter::WriteMaterialData(stream, material); });
    ResourceWriter::MaterialInstanceDescription look;
    look.material = System::Filename(L"Bench\\Particle.mat");
    Read<Graphics::MaterialInstance>(
        L"Bench\\Particle.mi", [&](IO::Stream& stream) { ResourceWriter::WriteMaterialInstanceData(stream, look); });

    ResourceWriter::ParticleSystemDescription description;
    description.material = System::Filename(L"Bench\\Particle.mi");
    description.stateCount = SharedStates;
    description.instanced = true;
    const Graphics::ParticleSystem* shared = Read<Graphics::ParticleSystem>(
        L"Bench\\Shared.pfx", [&](IO::Stream& stream) { ResourceWriter::WriteParticleSystemData(stream, description); });
    description.instanced = false;
    const Graphics::ParticleSystem* own = Read<Graphics::ParticleSystem>(
        L"Bench\\Own.pfx", [&](IO::Stream& stream) { ResourceWriter::WriteParticleSystemData(stream, description); });
    if (shared == nullptr || own == nullptr || shared->GetMaterial().IsNull())
        return 1;

    std::unique_ptr<Video::Context> context(
        new Video::Context(Video::Device::Get(), 0x1000000, 0x400000, 0x10000, nullptr, nullptr));
    for (bool circle : {true, false})
    {
        const std::vector<Math::Vector3> at = Positions(circle);
        const Measure instanced = Run(shared, *context, at);
        const Measure separate = Run(own, *context, at);
        printf("%-34s instanced %7.3f ms (%3d draws)  own states %7.3f ms (%3d draws)  ratio %.3f\n",
               circle ? "at one distance from the camera" : "scattered (depth order splits)",
               instanced.seconds * 1e3, instanced.draws, separate.seconds * 1e3, separate.draws,
               instanced.seconds / separate.seconds);
    }
    return 0;
}
