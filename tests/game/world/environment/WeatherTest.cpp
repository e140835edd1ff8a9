/*
 * Exercises the rain and tornado effects from their resources to the recorded draw calls, and the
 * stored form of the environment's resources. A test changes the fixture's rain and then has Show
 * build a geometry from it; Draw sends such a geometry through a renderer and reads the instance
 * counts back from the recorder's log. Resources go through RoundTrip, where a null result stands
 * for a refused load. The recorder's faked results and its log are global state, so TearDown
 * resets them between tests.
 */
#include "EnvironmentFixture.h"
#include "engine/video/VideoTestAccess.h"
#include "plugin/RecordingPlugin.h"

#include "world/environment/Tornado.h"

#include "graphics/Camera.h"
#include "graphics/Particle.h"
#include "graphics/Renderer.h"
#include "math/Transform3.h"
#include "object/External.h"
#include "resource-writer/CompiledFile.h"
#include "video/Context.h"
#include "video/Device.h"
#include "volume/Frustum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace EnvironmentFixture;

namespace
{
    struct WeatherTest : EnvironmentTest
    {
        void TearDown() override
        {
            // The context was made on the device, so it goes before the base class takes its own
            // state down. Resetting the recorder keeps a faked result or a logged call from
            // reaching the next test.
            context.reset();
            Recording::Reset();
            EnvironmentTest::TearDown();
        }

        // The geometry of the rain (its count of particles, in its box), from a weather set.
        std::unique_ptr<WeatherGeometry> Show(const Weather* weather)
        {
            std::unique_ptr<WeatherGeometry> geometry(new WeatherGeometry());
            geometry->SetWeather(weather);
            return geometry;
        }

        // A camera at the point looking along +y, 60 degrees across, far plane at the distance.
        static Graphics::Camera LookingNorth(const Math::Vector3& eye, float reach)
        {
            return Graphics::Camera(Volume::Frustum(Math::Scalar(1.0f), Math::Scalar(reach), Math::Scalar(60.0f),
                                                    Math::Scalar(45.0f)),
                                    Math::Transform3(Math::Vector3(1.0f, 0.0f, 0.0f), Math::Vector3(0.0f, 1.0f, 0.0f),
                                                     Math::Vector3(0.0f, 0.0f, 1.0f), eye),
                                    true);
        }

        // One main-view draw group of the geometry's items drawn with pass 0 through the camera: the instance
        // counts of the instanced draws it made.
        std::vector<int32_t> Draw(const WeatherGeometry& geometry, const Graphics::Camera& camera)
        {
            if (!context)
                context.reset(new Video::Context(Video::Device::Get(), 0x400000, 0x80000, 0x10000, nullptr, nullptr));
            Graphics::Renderer renderer;
            const int32_t previous =
                renderer.BeginDrawGroup(nullptr, nullptr, camera, camera, 0, Graphics::Renderer::MainViewMask);
            geometry.AddDrawItems(scene, renderer);
            renderer.EndDrawGroup(previous);
            // The log is emptied between adding the items and drawing them, so the counts below
            // come from DrawItemList alone.
            Recording::Clear();
            renderer.DrawItemList(*context, 0, 2, 0);
            std::vector<int32_t> copies;
            const std::wstring log = Recording::Log(context.get());
            const std::wstring begin = L"ContextData::BeginInstancedIndexedVertices(";
            for (size_t at = log.find(begin); at != std::wstring::npos; at = log.find(begin, at + 1))
            {
                // The instance count is the last argument. In a call that ends in "48, 7)" the
                // text between the last comma and the bracket is a space and a 7; stoi skips the
                // space and yields 7.
                const size_t close = log.find(L')', at);
                const size_t comma = log.rfind(L',', close);
                copies.push_back(std::stoi(log.substr(comma + 1, close - comma - 1)));
                EXPECT_EQ(begin + L"32, 20, 48, " + std::to_wstring(copies.back()) + L")",
                          log.substr(at, close + 1 - at));
            }
            return copies;
        }

        // Null until the first Draw, and kept after it so that a test can still read the instance
        // constants which the last draw left there.
        std::unique_ptr<Video::Context> context;
    };

    bool Near(const Math::Vector3& a, const Math::Vector3& b)
    {
        return (a - b).Length().AsFloat() < 1.0e-4f;
    }

    Math::Vector3 PointOf(const Math::Vector4& point)
    {
        return Math::Vector3(point.X(), point.Y(), point.Z());
    }

    Math::Vector3 CornerOf(const WeatherVertex& vertex) { return Math::Vector3(vertex.x, vertex.y, vertex.z); }
}

TEST_F(WeatherTest, SetWeatherFillsTheBoxWithFallingParticlesAndTheQuadIndices)
{
    // The velocities below may spread by the variation of 1 to either side of 8. The direction has
    // a length of 2 on purpose: taken as it stands, without being normalised, it would double that
    // spread and break the bounds.
    rain->direction = Math::Vector3(0.0f, 0.0f, -2.0f);
    rain->speedVariation = 1.0f;
    std::unique_ptr<WeatherGeometry> geometry = Show(rain);
    ASSERT_EQ(WeatherParticles, geometry->GetParticles().GetCount());
    ASSERT_EQ(6 * WeatherParticles, geometry->GetIndices().GetCount());
    for (int32_t k = 0; k < WeatherParticles; ++k)
    {
        // Particle k owns the vertices 4k to 4k + 3. For k = 2 the two triangles are 8, 9, 10 and
        // 8, 10, 11, which share the diagonal from the first corner to the third.
        const uint16_t v = static_cast<uint16_t>(4 * k);
        const uint16_t* six = geometry->GetIndices().GetData() + 6 * k;
        EXPECT_EQ((std::vector<uint16_t>{v, uint16_t(v + 1), uint16_t(v + 2), v, uint16_t(v + 2), uint16_t(v + 3)}),
                  std::vector<uint16_t>(six, six + 6));
        const WeatherParticle& particle = geometry->GetParticles()[k];
        const float* position = particle.position.AsFloat4();
        const float* velocity = particle.velocity.AsFloat4();
        for (int32_t axis = 0; axis < 3; ++axis)
            EXPECT_LE(std::fabs(position[axis]), 5.0f);
        EXPECT_EQ(0.0f, velocity[0]);
        EXPECT_EQ(0.0f, velocity[1]);
        EXPECT_GE(velocity[2], -9.0f);
        EXPECT_LE(velocity[2], -7.0f);
        // A new particle already has a previous position, 0.016 seconds back along its velocity,
        // so a streak has a length before the first Update. At speed 8 that length is 0.128.
        EXPECT_TRUE(Near(PointOf(particle.position) - PointOf(particle.velocity) * Math::Scalar(0.016f),
                         PointOf(particle.previousPosition)));
    }
    EXPECT_EQ(0.0f, geometry->GetIntensity());
    EXPECT_EQ(1.0f, geometry->GetFadeDirection());
    EXPECT_TRUE(Math::Vector3(-1024.0f, -1024.0f, -1024.0f) == geometry->LocalAABB().MinCorner());
    EXPECT_TRUE(Math::Vector3(1024.0f, 1024.0f, 1024.0f) == geometry->LocalAABB().MaxCorner());
    EXPECT_EQ(1u << 2, geometry->GetMaterialTypeFlags());
    EXPECT_EQ(rain->lighting.ambientColor.AsUInt(), geometry->GetLighting().ambientColor.AsUInt());
}

// The intensity moves by step / fade time and stops at exactly 1 and exactly 0; a particle that leaves the box
// re-enters it on the opposite face, its previous position moved alike, so that a streak never spans the box.
TEST_F(WeatherTest, TheIntensityStopsAtItsEndsAndParticlesWrapThroughTheBox)
{
    // A speed of 9 stays under the box's edge of 10, so a step of one second carries a particle
    // out of the box at most once.
    rain->speed = 9.0f;
    std::unique_ptr<WeatherGeometry> geometry = Show(rain);
    for (int32_t k = 0; k < 4; ++k)
        geometry->Update(System::Time(0.3f));
    EXPECT_EQ(1.0f, geometry->GetIntensity());
    geometry->SetFadeDirection(-1.0f);
    for (int32_t k = 0; k < 4; ++k)
        geometry->Update(System::Time(0.3f));
    EXPECT_EQ(0.0f, geometry->GetIntensity());

    // The intensity is 0 by now and the particles still have to move: fading out does not stop the
    // fall.
    for (int32_t step = 0; step < 3; ++step)
    {
        std::vector<Math::Vector3> before;
        for (int32_t k = 0; k < WeatherParticles; ++k)
            before.push_back(PointOf(geometry->GetParticles()[k].position));
        geometry->Update(System::Time(1.0f));
        for (int32_t k = 0; k < WeatherParticles; ++k)
        {
            const WeatherParticle& particle = geometry->GetParticles()[k];
            const float* position = particle.position.AsFloat4();
            const float* old = before[static_cast<size_t>(k)].AsFloat3();
            EXPECT_LE(std::fabs(position[2]), 5.0f) << k;
            EXPECT_EQ(old[0], position[0]);
            // This holds for wrapped particles too, because both positions shift by the box's
            // edge. One at -3 falls to -12 and re-enters at -2, its previous position goes from -3
            // to 7, and the difference is still -9.
            EXPECT_TRUE(Near(PointOf(particle.position) - PointOf(particle.previousPosition),
                             Math::Vector3(0.0f, 0.0f, -9.0f)))
                << k;
            // Each step either moved it 9 down, or 9 down and a box's edge (10) up.
            const float moved = position[2] - old[2];
            EXPECT_TRUE(std::fabs(moved + 9.0f) < 1.0e-4f || std::fabs(moved - 1.0f) < 1.0e-4f) << moved;
        }
    }
}

// Facing the camera, a quad spans the camera's right and up axes around the particle; a streak runs across the view
// from the previous position to the current one.
TEST_F(WeatherTest, QuadsFaceTheCameraAndStreaksRunFromThePreviousPosition)
{
    const Math::Vector3 right(1.0f, 0.0f, 0.0f);
    const Math::Vector3 forward(0.0f, 1.0f, 0.0f);
    const Math::Vector3 up(0.0f, 0.0f, 1.0f);
    for (bool streaks : {false, true})
    {
        rain->streaks = streaks;
        rain->particleSize = 0.5f;
        // This speed sets the previous position 0.128 away, far above Near's tolerance, so a
        // streak built like a plain quad would fail.
        rain->speed = 8.0f;
        std::unique_ptr<WeatherGeometry> geometry = Show(rain);
        std::vector<WeatherVertex> vertices(4 * WeatherParticles);
        geometry->BuildVertices(right, forward, up, vertices.data());
        for (int32_t k = 0; k < WeatherParticles; ++k)
        {
            const WeatherParticle& particle = geometry->GetParticles()[k];
            const Math::Vector3 p = PointOf(particle.position);
            // The lower two corners of a streak hang on the previous position and the upper two on
            // the current one. For a plain quad both points are the same.
            const Math::Vector3 b = streaks ? PointOf(particle.previousPosition) : p;
            const Math::Vector3 h = right * Math::Scalar(0.25f);
            const Math::Vector3 u = up * Math::Scalar(0.25f);
            const WeatherVertex* quad = vertices.data() + 4 * k;
            EXPECT_TRUE(Near(p + u - h, CornerOf(quad[0]))) << streaks;
            EXPECT_TRUE(Near(p + u + h, CornerOf(quad[1]))) << streaks;
            EXPECT_TRUE(Near(b - u + h, CornerOf(quad[2]))) << streaks;
            EXPECT_TRUE(Near(b - u - h, CornerOf(quad[3]))) << streaks;
            // The corners run top left, top right, bottom right, bottom left, so u grows to the
            // right and v downwards.
            const uint8_t texture[4][2] = {{0, 0}, {255, 0}, {255, 255}, {0, 255}};
            for (int32_t corner = 0; corner < 4; ++corner)
            {
                EXPECT_EQ(0u, quad[corner].instance);
                EXPECT_EQ(texture[corner][0], quad[corner].u);
                EXPECT_EQ(texture[corner][1], quad[corner].v);
            }
        }
    }
}

// Drawn through a camera: at most 125 cells around it, those the view does not exclude, in batches of as many
// instances as the context takes, with the intensity as the colour's alpha and the fades as the inverse scale. A
// context that takes no instance draws nothing; with ShowWeather off there is no item at all.
TEST_F(WeatherTest, TheCellsAroundTheCameraAreDrawnInBatchesOfTheContextsInstances)
{
    rain->fadeStart = 18.0f;
    rain->fadeEnd = 24.0f;
    rain->fadeStart2 = 1.5f;
    rain->fadeEnd2 = 0.5f;
    std::unique_ptr<WeatherGeometry> geometry = Show(rain);
    geometry->SetIntensity(0.75f);
    const Graphics::Camera camera = LookingNorth(Math::Vector3(3.0f, 4.0f, 2.0f), 500.0f);
    Math::Vector3 centres[WeatherGeometry::MaxCells];
    const int32_t cells =
        geometry->CollectCells(Math::Vector3(3.0f, 4.0f, 2.0f), camera.GetFrustum() * camera.GetCameraToWorld(),
                               centres);
    EXPECT_GT(cells, 10);
    EXPECT_LT(cells, WeatherGeometry::MaxCells) << "the cells behind the camera are left out";
    // A cell is 10 across: one centred at y = -5 ends at 0, behind the eye, which stands at y = 4
    // and looks along +y.
    for (int32_t c = 0; c < cells; ++c)
        EXPECT_GT(centres[c].Y().AsFloat(), 0.0f) << "no cell wholly behind the eye";

    // A camera that sees everything keeps all 125.
    const Graphics::Camera wide(Volume::Frustum(true, Math::Scalar(-100.0f), Math::Scalar(100.0f),
                                                Math::Scalar(-100.0f), Math::Scalar(100.0f), Math::Scalar(100.0f),
                                                Math::Scalar(-100.0f)),
                                Math::Transform3::Identity(), true);
    // The volume reaches 100 each way, while five cells of 10 on each axis stay within 30 of the
    // origin. A lower count would mean that a visible cell was dropped.
    EXPECT_EQ(WeatherGeometry::MaxCells,
              geometry->CollectCells(Math::Vector3(), wide.GetFrustum() * wide.GetCameraToWorld(), centres));

    for (int32_t batch : {1, 7, 52})
    {
        Recording::SetResult(L"ContextData::GetMaxDynamicInstances", batch);
        const std::vector<int32_t> copies = Draw(*geometry, camera);
        int32_t drawn = 0;
        for (int32_t count : copies)
        {
            EXPECT_LE(count, batch);
            drawn += count;
        }
        EXPECT_EQ(cells, drawn) << batch;
        // The number of calls is rounded up: 45 cells in batches of 7 would give (45 + 6) / 7 = 7
        // calls, six full ones and one of 3. Splitting the cells into more calls than needed fails
        // here.
        EXPECT_EQ(static_cast<size_t>((cells + batch - 1) / batch), copies.size()) << batch;
    }
    const Math::Vector4* instance = Video::VideoTestAccess::InstanceConstants(*context);
    // Adding the first number to a distance and multiplying by the second gives the fade: 1 at 18,
    // from (18 - 24) / (18 - 24), and 0 at 24. The second pair likewise gives 1 at 1.5 and 0 at
    // 0.5.
    EXPECT_TRUE(Math::Vector4(-24.0f, 1.0f / (18.0f - 24.0f), -0.5f, 1.0f / (1.5f - 0.5f)) == instance[0]);
    EXPECT_TRUE(Math::Vector4(1.0f, 1.0f, 1.0f, 0.75f) == instance[1]);

    Recording::SetResult(L"ContextData::GetMaxDynamicInstances", 0);
    EXPECT_TRUE(Draw(*geometry, camera).empty());
    // The limit goes back to 1 so that the next empty result comes from the option and not from a
    // context without room.
    Recording::SetResult(L"ContextData::GetMaxDynamicInstances", 1);
    options.showWeather = false;
    EXPECT_TRUE(Draw(*geometry, camera).empty());
}

// A funnel of rate 1 and lifetime 10 holds about ten particles; its pool never overflows, and the time it could not
// spend on a full pool stays in the accumulator.
TEST_F(WeatherTest, ATornadoFunnelHoldsItsParticlesForTheirLifetime)
{
    Tornado* funnel = new Tornado();
    // The third argument is the pool's capacity; 16 leaves room above the ten particles expected.
    funnel->SetEffect(false, 0, 16, material);
    Cache(funnel, L"Environment\\Tornado.rsc:resource");
    Graphics::Particle::_rng = System::Random(77u);
    std::unique_ptr<Graphics::ParticleInstance> instance(funnel->CreateSystem());
    // The cast to TornadoParticleInstance further down is unchecked and relies on this assertion.
    ASSERT_NE(nullptr, dynamic_cast<TornadoParticleInstance*>(instance.get()));
    instance->SetParticle(funnel);
    const Graphics::ParticleState& state = *instance->GetState();
    // Sixty steps of 0.5 make 30 seconds, three lifetimes, so births and deaths have long
    // balanced.
    for (int32_t step = 0; step < 60; ++step)
    {
        Graphics::ParticleInstance::IncrementInstanceIndex();
        instance->Update(System::Time(0.5f));
    }
    // Rate 1 times lifetime 10 is 10; one either way allows for a birth or a death that falls on
    // the edge of a step.
    EXPECT_GE(state.liveCount, 9);
    EXPECT_LE(state.liveCount, 11);
    for (int32_t i = 0; i < state.liveCount; ++i)
    {
        const Graphics::ParticleRecord& particle = state.particles[i];
        EXPECT_LT(particle.age, particle.lifetime);
        EXPECT_GT(particle.position.Z().AsFloat(), 0.0f) << "the funnel rises";
        EXPECT_GE(particle.size, funnel->minSize);
        EXPECT_LE(particle.size, funnel->maxSize);
    }
    // The angle adds up over 30 seconds at 45 a second and is not wrapped: 1350, not a remainder
    // of 360.
    EXPECT_FLOAT_EQ(30.0f * 45.0f, static_cast<TornadoParticleInstance&>(*instance).GetSpinAngle());

    // A pool of 4: never more, and the unspent time stays.
    funnel->SetEffect(false, 0, 4, material);
    // Setting the particle again starts over with no live particles and the new capacity, and the
    // state is fetched anew instead of through the earlier reference.
    instance->SetParticle(funnel);
    const Graphics::ParticleState& small = *instance->GetState();
    Graphics::ParticleInstance::IncrementInstanceIndex();
    instance->Update(System::Time(2.5f));
    // At one particle a second, 2.5 seconds pay for two births and leave 0.5 on the clock.
    EXPECT_EQ(2, small.liveCount);
    EXPECT_EQ(System::Time(0.5f).AsTicks(), small.emissionClock);
    int32_t most = 0;
    // The first of these steps has 0.5 + 2.5 = 3 seconds to spend but two free slots, which leaves
    // 1. The next finds the pool full and adds its 2.5 unspent, so the clock ends above 1.
    for (int32_t step = 0; step < 4; ++step)
    {
        Graphics::ParticleInstance::IncrementInstanceIndex();
        instance->Update(System::Time(2.5f));
        EXPECT_LE(small.liveCount, 4);
        most = small.liveCount > most ? small.liveCount : most;
    }
    // The limit alone would also hold for a pool that stays empty; the maximum shows that it does
    // fill up.
    EXPECT_EQ(4, most);
    EXPECT_GT(small.emissionClock, System::Time(1.0f).AsTicks()) << "the time a full pool could not spend";
}

namespace
{
    // Saves the resource and loads it back as a new object of its class; null when the load refuses it.
    std::unique_ptr<Object::External> RoundTrip(Object::External& resource, const System::Filename& file)
    {
        // Saving has to succeed for bad values as well, because the checks sit in the load. A
        // failed Save is reported but does not end the call, and Load then reads whatever the file
        // holds.
        EXPECT_TRUE(resource.Save(file));
        return std::unique_ptr<Object::External>(Object::External::Load(file));
    }
}

// Each resource reads back what it wrote, and refuses what would make later code divide by zero, loop or read out of
// bounds.
TEST_F(WeatherTest, TheResourcesReadBackWhatTheyWroteAndRefuseBadValues)
{
    const System::Filename file = Object::ExternalFactory::GetCompiledPath(
        cache->ExpandRelativePath(System::Filename(L"Scratch\\Resource.rsc"), true));

    rain->speedVariation = 0.5f;
    rain->fadeEnd2 = 0.25f;
    std::unique_ptr<Object::External> weather = RoundTrip(*rain, file);
    ASSERT_NE(nullptr, weather);
    const Weather& read = static_cast<const Weather&>(*weather);
    EXPECT_EQ(5, read.GetFileVersion());
    EXPECT_EQ(material, read.material.Get());
    EXPECT_EQ(WeatherParticles, read.particleCount);
    EXPECT_EQ(0.5f, read.speedVariation);
    EXPECT_TRUE(read.streaks);
    EXPECT_EQ(0.25f, read.fadeEnd2);
    EXPECT_EQ(999.0f, read.lighting.sunYaw);
    // Indices are 16 bits wide with four vertices to a particle: 16384 particles end at index
    // 65535, the highest that fits, and 16385 would need 65539. The fade time divides each step of
    // the intensity, so it must be above zero.
    const std::vector<std::function<void(Weather&)>> badWeathers = {
        [](Weather& w) { w.particleCount = -1; }, [](Weather& w) { w.particleCount = 16385; },
        [](Weather& w) { w.boxSize = 0.0f; }, [](Weather& w) { w.fadeTime = 0.0f; },
        [](Weather& w) { w.fadeTime = -2.0f; }};
    for (const auto& spoil : badWeathers)
    {
        // Each fault gets a new object, so that a refusal cannot come from a value spoiled in an
        // earlier round.
        Weather bad;
        spoil(bad);
        EXPECT_EQ(nullptr, RoundTrip(bad, file));
    }

    std::unique_ptr<Object::External> environment = RoundTrip(*description, file);
    ASSERT_NE(nullptr, environment);
    const EnvironmentDescription& world = static_cast<const EnvironmentDescription&>(*environment);
    ASSERT_EQ(2, world.weathers.GetCount());
    EXPECT_EQ(snow, world.weathers[1].weather.Get());
    EXPECT_EQ(description->weathers[0].soundTemplate.Get(), world.weathers[0].soundTemplate.Get());
    EXPECT_EQ(description->months[11].ambientColor.AsUInt(), world.months[11].ambientColor.AsUInt());
    EXPECT_EQ(31.0f, world.months[11].sunPitch);
    EnvironmentDescription lonely;
    lonely.weathers.Add(description->weathers[0]);
    EXPECT_EQ(nullptr, RoundTrip(lonely, file)) << "under two weathers";

    climate->listed = false;
    climate->weatherThresholds[47] = 0.75f;
    climate->tornadoChance = EventChance{3.0f, 0.5f};
    std::unique_ptr<Object::External> climateRead = RoundTrip(*climate, file);
    ASSERT_NE(nullptr, climateRead);
    const ClimateGenerator& chosen = static_cast<const ClimateGenerator&>(*climateRead);
    EXPECT_FALSE(chosen.listed);
    EXPECT_EQ(0.75f, chosen.weatherThresholds[47]);
    EXPECT_EQ(3.0f, chosen.tornadoChance.years);
    EXPECT_EQ(0.5f, chosen.tornadoChance.factor);

    Tornado funnel;
    funnel.SetEffect(false, 0, 40, material);
    funnel.spinSpeed = 60.0f;
    funnel.sizeScale = 12.0f;
    funnel.fadeOutTime = System::Time(3.0f);
    std::unique_ptr<Object::External> funnelRead = RoundTrip(funnel, file);
    ASSERT_NE(nullptr, funnelRead);
    const Tornado& dust = static_cast<const Tornado&>(*funnelRead);
    EXPECT_EQ(0x1001, dust.GetFileVersion());
    EXPECT_EQ(40, dust.GetCapacity());
    EXPECT_EQ(60.0f, dust.spinSpeed);
    EXPECT_EQ(12.0f, dust.sizeScale);
    EXPECT_EQ(System::Time(3.0f), dust.fadeOutTime);
    // A rate of 0 leaves no finite time between two births, and a negative fade time is refused
    // like a missing one.
    const std::vector<std::function<void(Tornado&)>> badFunnels = {
        [](Tornado& t) { t.emitRate = 0.0f; }, [](Tornado& t) { t.fadeInTime = System::Time(); },
        [](Tornado& t) { t.fadeOutTime = System::Time(-1.0f); }};
    for (const auto& spoil : badFunnels)
    {
        Tornado bad;
        spoil(bad);
        EXPECT_EQ(nullptr, RoundTrip(bad, file));
    }
}
