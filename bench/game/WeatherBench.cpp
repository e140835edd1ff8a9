// The weather's cost per frame: one Update and one Draw of a 2,000-particle rain with streaks through the recording
// plug-in, with every one of the 125 cells around the camera kept (a camera whose view holds them all), against one
// 60 Hz frame of 16.7 ms (goal: ratio at least 20, the weather within 5 % of the frame). The draws per frame are
// given in the measure.
#include "BenchComparison.h"
#include "BenchMaterials.h"

#include "world/environment/Weather.h"
#include "world/environment/WeatherGeometry.h"

#include "graphics/Camera.h"
#include "graphics/Material.h"
#include "graphics/MaterialInstance.h"
#include "graphics/Renderer.h"
#include "graphics/Scene.h"
#include "math/Transform3.h"
#include "object/ExternalFactory.h"
#include "plugin/RecordingPlugin.h"
#include "resource-writer/MaterialResourceWriter.h"
#include "resource-writer/VideoResourceWriter.h"
#include "system/Time.h"
#include "video/Context.h"
#include "video/Device.h"
#include "video/VertexLayout.h"
#include "volume/Frustum.h"

#include <cstdio>
#include <memory>

namespace
{
    constexpr int32_t ParticleCount = 2000;
    constexpr int32_t MaterialType = 2;
    constexpr int Rounds = 31;
    // What the game's drawing context holds of dynamic vertices and indices.
    constexpr int32_t DynamicVertexBytes = 0x800000;
    constexpr int32_t DynamicIndexBytes = 0x400000;

    const bool recordingFolder = (Recording::SearchPluginFolder(true), true);

    // One frame of the rain: its update, the main view's collection of its item and the drawing of the cells.
    class RainFrame
    {
    public:
        explicit RainFrame(const Weather& weather)
            // A box-shaped view around the eye that holds every cell: all 125 are drawn.
            : _camera(Volume::Frustum(true, Math::Scalar(-200.0f), Math::Scalar(200.0f), Math::Scalar(-200.0f),
                                      Math::Scalar(200.0f), Math::Scalar(200.0f), Math::Scalar(-200.0f)),
                      Math::Transform3::Identity(), true)
        {
            _geometry.SetWeather(&weather);
            _geometry.SetIntensity(1.0f);
        }

        double Frame(Video::Context& context)
        {
            Recording::Clear();
            const int32_t drawsBefore = context.GetDrawsSubmitted();
            const double start = Bench::Now();
            _geometry.Update(_step);
            _renderer.Reset();
            const int32_t previous = _renderer.BeginDrawGroup(nullptr, nullptr, _camera, _camera, 0,
                                                              Graphics::Renderer::MainViewMask);
            _geometry.AddDrawItems(_scene, _renderer);
            _renderer.EndDrawGroup(previous);
            _renderer.DrawItemList(context, 0, MaterialType, 0);
            const double elapsed = Bench::Now() - start;
            _draws = context.GetDrawsSubmitted() - drawsBefore;
            Bench::Consume(static_cast<uint64_t>(_draws));
            return elapsed;
        }

        int32_t Draws() const { return _draws; }
        int32_t Cells() const
        {
            Math::Vector3 centres[WeatherGeometry::MaxCells];
            return _geometry.CollectCells(_camera.GetCameraToWorld().Offset(),
                                          _camera.GetFrustum() * _camera.GetCameraToWorld(), centres);
        }

    private:
        const System::Time _step{1.0f / 60.0f};
        WeatherGeometry _geometry;
        Graphics::Renderer _renderer;
        Graphics::Scene _scene;
        Graphics::Camera _camera;
        int32_t _draws = 0;
    };
}

int RunBenchmark(int, char**)
{
    printf("Weather benchmark: a %d-particle rain with streaks, %d-bit build\n", ParticleCount,
           static_cast<int>(sizeof(void*) * 8));
    if (!recordingFolder || Video::Device::Get() == nullptr)
    {
        fprintf(stderr, "The engine has no video device.\n");
        return 1;
    }

    const Graphics::MaterialInstance* rainLook = Bench::ReadPositionMaterial(L"Weather", MaterialType);
    if (rainLook == nullptr)
        return 1;

    // The shipped rain's numbers.
    Weather rain;
    rain.material = rainLook;
    rain.particleCount = ParticleCount;
    rain.direction = Math::Vector3(0.08f, 0.05f, -1.0f);
    rain.speed = 16.0f;
    rain.speedVariation = 2.0f;
    rain.streaks = true;
    rain.particleSize = 0.05f;
    rain.boxSize = 24.0f;
    rain.fadeTime = 6.0f;

    std::unique_ptr<Video::Context> context(
        new Video::Context(Video::Device::Get(), DynamicVertexBytes, DynamicIndexBytes, 0, nullptr, nullptr));
    RainFrame frame(rain);
    frame.Frame(*context);
    const int32_t calls = Recording::Count();
    // The goal is measured with the recording plug-in's log off (it formats a line for every call), the plug-in
    // doing the rest of its work; the logged frame follows as measured before.
    char measure[200];
    snprintf(measure, sizeof(measure),
             "rain Update and Draw, %d particles with streaks in %d cells, %d draws/frame, not logged (goal: ratio "
             "at least 20)",
             ParticleCount, frame.Cells(), frame.Draws());
    Recording::LogCalls(false);
    Bench::Comparison(measure, Bench::Unit::Milliseconds())
        .Engine([&] { return frame.Frame(*context); })
        .Reference("one 60 Hz frame", [] { return 1.0 / 60.0; })
        .Run(Rounds);
    Recording::LogCalls(true);
    snprintf(measure, sizeof(measure), "rain Update and Draw as above, the %d plug-in calls/frame logged", calls);
    Bench::Comparison(measure, Bench::Unit::Milliseconds())
        .Engine([&] { return frame.Frame(*context); })
        .Reference("one 60 Hz frame", [] { return 1.0 / 60.0; })
        .Run(Rounds);
    Recording::Clear();
    return 0;
}
