#include "ParticleFixture.h"

#include "graphics/Particle.h"
#include "system/Crc32.h"
#include "system/MemoryAllocator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

using namespace ParticleFixture;
using Graphics::ParticleInstance;
using Graphics::ParticleRecord;
using Graphics::ParticleState;
using Math::Vector3;

namespace
{
    struct ParticleSimulationTest : ParticleFiles
    {
        // A non-instanced system with the changes made to its description, and an instance of it.
        std::unique_ptr<ParticleSystemInstance> Made(const std::function<void(ParticleSystemDescription&)>& change)
        {
            ParticleSystemDescription description = Described();
            change(description);
            const ParticleSystem* system = Load(description);
            EXPECT_NE(nullptr, system);
            return system != nullptr ? Instance(system) : nullptr;
        }
    };

    // A particle effect of another kind than the particle system.
    class OtherParticle : public Graphics::Particle
    {
        REFLECTED_TYPE(OtherParticle);

    public:
        bool Serialize(IO::Stream&) override { return true; }
        Object::External* Reconstruct() override
        {
            this->~OtherParticle();
            return new (this) OtherParticle();
        }
        void Destruct() override { this->~OtherParticle(); }
        Graphics::ParticleInstance* CreateSystem() override { return nullptr; }
    };

    REFLECTED_TYPE_DEFINE(OtherParticle, Graphics::Particle);

    // The fields of the live records, hashed in order.
    uint32_t Digest(const ParticleState& state)
    {
        uint32_t crc = 0xFFFFFFFF;
        for (int32_t i = 0; i < state.liveCount; ++i)
        {
            const ParticleRecord& p = state.particles[i];
            float values[] = {p.position.AsFloat3()[0],      p.position.AsFloat3()[1],      p.position.AsFloat3()[2],
                              p.previousPosition.AsFloat3()[0], p.previousPosition.AsFloat3()[1],
                              p.previousPosition.AsFloat3()[2], p.color.AsFloat4()[0],   p.color.AsFloat4()[1],
                              p.color.AsFloat4()[2],          p.alpha,                  p.rotation,
                              p.previousRotation,             p.size,                   p.previousSize};
            crc = System::CRC::Compute(&p.lifetime, sizeof(p.lifetime), crc);
            crc = System::CRC::Compute(&p.age, sizeof(p.age), crc);
            crc = System::CRC::Compute(values, sizeof(values), crc);
        }
        return crc;
    }
}

// The draws of each particle come in a fixed order: lifetime, position z, y, x, rotation, size, spin, its sign,
// speed, elevation, heading. The first three particles of a seeded generator, drawn again here in that order.
TEST_F(ParticleSimulationTest, EachParticleDrawsItsValuesInOrder)
{
    std::unique_ptr<ParticleSystemInstance> instance = Made([](ParticleSystemDescription& d) {
        ParticleSystem::Parameters& p = d.parameters;
        p.lifetime = 2.0f;
        p.lifetimeSpread = 0.5f;
        p.spawnBoxSize = 2.0f;
        p.spawnBoxScale = Vector3(1.0f, 2.0f, 3.0f);
        p.initialRotation = 10.0f;
        p.rotationSpread = 5.0f;
        p.size = 1.0f;
        p.sizeSpread = 0.25f;
        p.spinSpeed = 30.0f;
        p.spinSpeedSpread = 10.0f;
        p.speed = 2.0f;
        p.speedSpread = 0.5f;
        p.elevationSpread = 20.0f;
        p.headingSpread = 40.0f;
    });
    ASSERT_NE(nullptr, instance);
    Graphics::Particle::_rng = System::Random(99);
    System::Random replay(99);
    Step(*instance, Ticks(600001));  // three intervals of 200,000 ticks and one tick more

    const ParticleState& state = *instance->GetState();
    ASSERT_EQ(3, state.liveCount);
    EXPECT_EQ(1, state.emissionClock);
    for (int32_t i = 0; i < 3; ++i)
    {
        auto u = [&] { return replay.RandFloat(); };
        const int64_t lifetime = System::Time(2.0f + (1.0f - 2.0f * u()) * 0.5f).AsTicks();
        const float z = (1.0f - 2.0f * u()) * 2.0f * 0.5f * 3.0f;
        const float y = (1.0f - 2.0f * u()) * 2.0f * 0.5f * 2.0f;
        const float x = (1.0f - 2.0f * u()) * 2.0f * 0.5f * 1.0f;
        const float rotation = 10.0f + (1.0f - 2.0f * u()) * 5.0f;
        const float size = 1.0f + (1.0f - 2.0f * u()) * 0.25f;
        float spin = 30.0f + (1.0f - 2.0f * u()) * 10.0f;
        if (u() < 0.5f)
            spin = -spin;
        const float speed = 2.0f + (1.0f - 2.0f * u()) * 0.5f;
        const float elevation = 90.0f - (1.0f - 2.0f * u()) * 20.0f;
        const float heading = (1.0f - 2.0f * u()) * 40.0f;

        const ParticleRecord& particle = state.particles[i];
        const Graphics::ParticleMotion& motion = instance->GetEmitter()->motions[i];
        EXPECT_EQ(lifetime, particle.lifetime) << i;
        EXPECT_EQ(600001, particle.age) << i;
        EXPECT_EQ(Vector3(x, y, z), particle.previousPosition) << i;
        EXPECT_EQ(rotation, particle.previousRotation) << i;
        EXPECT_EQ(size, particle.previousSize) << i;
        EXPECT_EQ(spin, motion.spinSpeed) << i;
        EXPECT_EQ(0.0f, motion.growthSpeed) << i;
        // The default axis is straight up: the cone is not turned.
        EXPECT_EQ(Vector3::FromYawPitch(heading, elevation) * Math::Scalar(speed), motion.velocity) << i;
    }
    // Nothing else was drawn.
    EXPECT_EQ(replay.Rand(), Graphics::Particle::_rng.Rand());
}

// At 5 a second the interval is 200,000 ticks: a clock of exactly that emits nothing, one tick more emits one and
// keeps the tick; a full pool stops emission while the clock keeps counting.
TEST_F(ParticleSimulationTest, ParticlesAreEmittedOnceTheClockExceedsTheInterval)
{
    struct Case
    {
        std::vector<int64_t> steps;
        int32_t capacity;
        int32_t live;
        int64_t clock;
    };
    const Case cases[] = {
        {{200000}, 15, 0, 200000},          {{200001}, 15, 1, 1},         {{100000, 100000}, 15, 0, 200000},
        {{100000, 100001}, 15, 1, 1},       {{1000001}, 15, 5, 1},        {{1000001}, 2, 2, 600001},
        {{1000001, 200000}, 2, 2, 800001},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<ParticleSystemInstance> instance =
            Made([&](ParticleSystemDescription& d) { d.capacity = c.capacity; });
        ASSERT_NE(nullptr, instance);
        for (int64_t ticks : c.steps)
            Step(*instance, Ticks(ticks));
        EXPECT_EQ(c.live, instance->GetState()->liveCount) << c.steps[0];
        EXPECT_EQ(c.clock, instance->GetState()->emissionClock) << c.steps[0];
    }
}

// Rates that change, vanish, or make no interval of whole ticks.
TEST_F(ParticleSimulationTest, TheRateChangesWithTheSquaredStepAndOddRatesEmitNothing)
{
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case
    {
        float rate;
        float change;
        float scale;
        int64_t step;
        int32_t live;
        float rateAfter;
    };
    const Case cases[] = {
        {0.0f, 100.0f, 0.5f, 100000, 0, 0.5f},      // 0.1 x 0.1 x 100 x 0.5
        {5.0f, -1000.0f, 1.0f, 1000000, 0, 0.0f},   // below 0: none
        {-5.0f, 0.0f, 1.0f, 1000000, 0, 0.0f},
        {1e-30f, 0.0f, 1.0f, 1000000000000, 0, 1e-30f},  // an interval beyond 64-bit ticks
        {infinity, 0.0f, 1.0f, 1000000, 0, infinity},
        {1e9f, 0.0f, 1.0f, 1, 15, 1e9f},  // an interval of 0 ticks fills the pool at once
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<ParticleSystemInstance> instance = Made([&](ParticleSystemDescription& d) {
            d.parameters.initialRate = c.rate;
            d.parameters.rateChange = c.change;
            d.parameters.rateChangeScale = c.scale;
        });
        ASSERT_NE(nullptr, instance);
        EXPECT_EQ(c.rate, instance->GetEmitter()->rate);
        Step(*instance, Ticks(c.step));
        EXPECT_EQ(c.live, instance->GetState()->liveCount) << c.rate;
        EXPECT_FLOAT_EQ(c.rateAfter, instance->GetEmitter()->rate) << c.rate;
    }
    std::unique_ptr<ParticleSystemInstance> unknown =
        Made([](ParticleSystemDescription& d) { d.parameters.initialRate = std::nanf(""); });
    ASSERT_NE(nullptr, unknown);
    Step(*unknown, Ticks(1000000));
    EXPECT_EQ(0, unknown->GetState()->liveCount);
}

// The default system: 5 a second, rising straight up at 1 unit a second, fully visible after 0.25 s, fading out
// over its last 0.25 s, at most 15 alive.
TEST_F(ParticleSimulationTest, TheDefaultSystemRisesFadesAndKeepsFifteen)
{
    std::unique_ptr<ParticleSystemInstance> instance = Made([](ParticleSystemDescription&) {});
    ASSERT_NE(nullptr, instance);
    const ParticleState& state = *instance->GetState();
    const System::Time step(1.0f / 60.0f);
    int32_t most = 0;
    bool sawFadingIn = false, sawWhole = false, sawFadingOut = false;
    for (int i = 0; i < 600; ++i)
    {
        Step(*instance, step);
        most = std::max(most, state.liveCount);
        if (state.liveCount == 0)
            continue;
        const ParticleRecord& oldest = state.particles[0];
        const float age = System::Time(oldest.age).AsSeconds();
        EXPECT_NEAR(age, oldest.position.AsFloat3()[2], 1e-4f) << i;
        EXPECT_NEAR(0.0f, oldest.position.AsFloat3()[0], 1e-6f) << i;
        EXPECT_NEAR(0.0f, oldest.position.AsFloat3()[1], 1e-6f) << i;
        const float expected = age <= 0.25f ? age / 0.25f : std::min(1.0f, (3.0f - age) / 0.25f);
        EXPECT_NEAR(expected, oldest.alpha, 1e-4f) << i;
        sawFadingIn |= age < 0.2f && oldest.alpha > 0.1f;
        sawWhole |= oldest.alpha == 1.0f;
        sawFadingOut |= age > 2.8f && oldest.alpha < 0.9f;
        // The bounds hold the origin and every particle (and those that left in this update).
        EXPECT_EQ(0.0f, state.bounds.MinCorner().AsFloat3()[2]);
        EXPECT_LE(oldest.position.AsFloat3()[2], state.bounds.MaxCorner().AsFloat3()[2]);
        EXPECT_EQ(state.bounds.MaxCorner(), instance->LocalAABB().MaxCorner());
    }
    EXPECT_EQ(15, most);
    EXPECT_TRUE(sawFadingIn && sawWhole && sawFadingOut);
}

// The colour blends over the life fraction between the blend's start and end, the alpha is the fade times the
// blended alpha. A fade-in time of 0 shows the particle whole from birth, a fade-out time of 0 never fades it out,
// and a blend that ends where it starts switches the colour there.
TEST_F(ParticleSimulationTest, ColourBlendsOverTheLifeAndAlphaFadesInAndOut)
{
    struct Case
    {
        int64_t fadeIn;
        int64_t fadeOut;
        float blendStart;
        float blendEnd;
        uint32_t endColor;
        int steps;  // of 0.1 s; the particle is born in the first
        float alpha;
        float red, blue;
    };
    const Case cases[] = {
        {200000, 400000, 0.25f, 0.75f, 0x000000FF, 1, 0.5f, 1.0f, 0.0f},
        {200000, 400000, 0.25f, 0.75f, 0x000000FF, 2, 1.0f, 1.0f, 0.0f},
        {200000, 400000, 0.25f, 0.75f, 0x000000FF, 3, 0.9f, 0.9f, 0.1f},
        {200000, 400000, 0.25f, 0.75f, 0x000000FF, 5, 0.5f, 0.5f, 0.5f},
        {200000, 400000, 0.25f, 0.75f, 0x000000FF, 7, 0.075f, 0.1f, 0.9f},
        {200000, 400000, 0.25f, 0.75f, 0x000000FF, 8, 0.0f, 0.0f, 1.0f},
        {0, 400000, 0.25f, 0.75f, 0x000000FF, 1, 1.0f, 1.0f, 0.0f},
        {200000, 0, 0.25f, 0.75f, 0xFF0000FF, 9, 1.0f, 0.0f, 1.0f},
        {200000, 400000, 0.5f, 0.5f, 0xFF0000FF, 4, 1.0f, 1.0f, 0.0f},
        {200000, 400000, 0.5f, 0.5f, 0xFF0000FF, 5, 1.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<ParticleSystemInstance> instance = Made([&](ParticleSystemDescription& d) {
            d.capacity = 1;
            d.parameters.initialRate = 20.0f;
            d.parameters.lifetime = 1.0f;
            d.parameters.fadeInTime = Ticks(c.fadeIn);
            d.parameters.fadeOutTime = Ticks(c.fadeOut);
            d.parameters.colorBlendStart = c.blendStart;
            d.parameters.colorBlendEnd = c.blendEnd;
            d.parameters.startColor = 0xFFFF0000;
            d.parameters.endColor = c.endColor;
        });
        ASSERT_NE(nullptr, instance);
        for (int i = 0; i < c.steps; ++i)
            Step(*instance, Ticks(100000));
        const ParticleState& state = *instance->GetState();
        ASSERT_EQ(1, state.liveCount);
        const ParticleRecord& particle = state.particles[0];
        const std::string what = "step " + std::to_string(c.steps) + " fade " + std::to_string(c.fadeIn) + "/" +
                                 std::to_string(c.fadeOut);
        EXPECT_NEAR(c.alpha, particle.alpha, 1e-5f) << what;
        EXPECT_EQ(particle.alpha, particle.previousAlpha) << what;
        EXPECT_NEAR(c.red, particle.color.AsFloat4()[0], 1e-5f) << what;
        EXPECT_EQ(0.0f, particle.color.AsFloat4()[1]) << what;
        EXPECT_NEAR(c.blue, particle.color.AsFloat4()[2], 1e-5f) << what;
        EXPECT_EQ(0.0f, particle.color.AsFloat4()[3]) << what;
    }
}

// A particle whose age reaches its lifetime goes at the end of that update; one of no lifetime lives one update.
// The later particles move down in order.
TEST_F(ParticleSimulationTest, ParticlesLeaveAtTheEndOfTheUpdateThatReachesTheirLifetime)
{
    const struct
    {
        float lifetime;
        int lastStep;  // of 0.1 s: the one after which the first particle is gone
    } cases[] = {{1.0f, 10}, {0.35f, 4}, {0.0f, 1}, {-1.0f, 1}};
    for (const auto& c : cases)
    {
        std::unique_ptr<ParticleSystemInstance> instance = Made([&](ParticleSystemDescription& d) {
            d.capacity = 1;
            d.parameters.initialRate = 20.0f;
            d.parameters.lifetime = c.lifetime;
        });
        ASSERT_NE(nullptr, instance);
        for (int i = 1; i < c.lastStep; ++i)
            Step(*instance, Ticks(100000));
        if (c.lastStep > 1)
        {
            EXPECT_EQ(1, instance->GetState()->liveCount) << c.lifetime;
        }
        Step(*instance, Ticks(100000));
        EXPECT_EQ(0, instance->GetState()->liveCount) << c.lifetime;
    }

    // Three particles born 0.2 s apart with lifetimes drawn apart: the middle one leaves first, the others keep
    // their order and their motions.
    std::unique_ptr<ParticleSystemInstance> instance = Made([](ParticleSystemDescription& d) {
        d.parameters.lifetime = 1.0f;
        d.parameters.spinSpeed = 10.0f;
        d.parameters.spinSpeedSpread = 5.0f;
    });
    ASSERT_NE(nullptr, instance);
    ParticleState& state = *instance->GetState();
    Step(*instance, Ticks(600001));
    ASSERT_EQ(3, state.liveCount);
    state.particles[1].lifetime = state.particles[1].age + 1;
    const float firstSpin = instance->GetEmitter()->motions[0].spinSpeed;
    const float lastSpin = instance->GetEmitter()->motions[2].spinSpeed;
    const int64_t lastLifetime = state.particles[2].lifetime;
    instance->GetEmitter()->rate = 0.0f;
    Step(*instance, Ticks(1));
    ASSERT_EQ(2, state.liveCount);
    EXPECT_EQ(firstSpin, instance->GetEmitter()->motions[0].spinSpeed);
    EXPECT_EQ(lastSpin, instance->GetEmitter()->motions[1].spinSpeed);
    EXPECT_EQ(lastLifetime, state.particles[1].lifetime);
}

// With an emission duration of 2 s no particle is born once the state's age passes it; the living ones live out
// their lifetime.
TEST_F(ParticleSimulationTest, AnEmissionDurationStopsBirthsButNotTheLiving)
{
    std::unique_ptr<ParticleSystemInstance> instance =
        Made([](ParticleSystemDescription& d) { d.parameters.emissionDuration = Ticks(2000000); });
    ASSERT_NE(nullptr, instance);
    const ParticleState& state = *instance->GetState();
    for (int i = 0; i < 8; ++i)
        Step(*instance, Ticks(250000));
    EXPECT_EQ(5.0f, instance->GetEmitter()->rate);  // an age of exactly 2 s has not passed it
    const int32_t born = state.liveCount;
    EXPECT_GE(born, 9);
    for (int i = 0; i < 3; ++i)
    {
        Step(*instance, Ticks(250000));
        EXPECT_EQ(0.0f, instance->GetEmitter()->rate);
        EXPECT_EQ(born, state.liveCount);
    }
    for (int i = 0; i < 9; ++i)
        Step(*instance, Ticks(250000));
    EXPECT_EQ(0, state.liveCount);
}

// Setting the effect: an instanced one gives a shared state picked at random with the system's emitter of that
// state, any other an own state and emitter; the mask is the material's type bit and the bounds the zero box.
TEST_F(ParticleSimulationTest, SettingTheEffectPicksASharedStateOrMakesAnOwnOne)
{
    ParticleSystemDescription description = Described(true);
    description.stateCount = 4;
    const ParticleSystem* shared = Load(description);
    ASSERT_NE(nullptr, shared);
    description.instanced = false;
    description.capacity = 9;
    description.parameters.initialRate = 7.0f;
    const ParticleSystem* own = Load(description);
    ASSERT_NE(nullptr, own);

    Graphics::Particle::_rng = System::Random(5);
    System::Random replay(5);
    std::unique_ptr<ParticleSystemInstance> instance(static_cast<ParticleSystemInstance*>(
        const_cast<ParticleSystem*>(shared)->CreateSystem()));
    EXPECT_EQ(nullptr, instance->GetParticle());
    EXPECT_EQ(-1, instance->GetSharedStateIndex());
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(instance.get()) % 16);
    EXPECT_GT(System::MemoryAllocator::GetAllocationSize(instance.get()), 0u);
    instance->SetBounds(Volume::Box(Vector3(-1.0f, -1.0f, -1.0f), Vector3(1.0f, 1.0f, 1.0f)));
    for (int round = 0; round < 3; ++round)
    {
        instance->SetParticle(shared);
        const int32_t index = static_cast<int32_t>(replay.Rand() % 4);
        EXPECT_EQ(shared, instance->GetParticle());
        EXPECT_EQ(index, instance->GetSharedStateIndex());
        EXPECT_EQ(shared->GetSharedState(index), instance->GetState());
        EXPECT_EQ(shared->GetEmitter(index), instance->GetEmitter());
        EXPECT_EQ(1u << SparkType, instance->GetMaterialTypeFlags());
        EXPECT_EQ(Vector3(), instance->LocalAABB().MinCorner());
        EXPECT_EQ(Vector3(), instance->LocalAABB().MaxCorner());
    }

    instance->SetParticle(own);
    EXPECT_EQ(-1, instance->GetSharedStateIndex());
    ASSERT_NE(nullptr, instance->GetState());
    EXPECT_EQ(9, instance->GetState()->particles.GetCount());
    EXPECT_EQ(-1, instance->GetState()->lastFrame);
    ASSERT_NE(nullptr, instance->GetEmitter());
    EXPECT_EQ(7.0f, instance->GetEmitter()->rate);
    EXPECT_EQ(9, instance->GetEmitter()->motions.GetCount());

    // Back to the shared effect: the own state and emitter go, the system's come.
    instance->SetParticle(shared);
    EXPECT_EQ(shared->GetEmitter(instance->GetSharedStateIndex()), instance->GetEmitter());

    // An effect of another kind sets no particle: nothing to simulate or draw.
    OtherParticle other;
    instance->SetParticle(Object::ExternalPtr<Graphics::Particle>(&other));
    EXPECT_EQ(nullptr, instance->GetParticle());
    EXPECT_EQ(nullptr, instance->GetState());
    EXPECT_EQ(nullptr, instance->GetEmitter());
    EXPECT_EQ(0u, instance->GetMaterialTypeFlags());
    Step(*instance, Ticks(1000000));
    EXPECT_FALSE(instance->Update());
}

// Instances sharing a state: the first to update it in an update simulates it, the next one takes its bounds.
TEST_F(ParticleSimulationTest, TheFirstInstanceOfAnUpdateSimulatesASharedState)
{
    const ParticleSystem* system = Load(Described(true));
    ASSERT_NE(nullptr, system);
    std::unique_ptr<ParticleSystemInstance> first = Instance(system);
    std::unique_ptr<ParticleSystemInstance> second = Instance(system);
    ParticleState* state = system->GetSharedState(0);
    ASSERT_EQ(state, first->GetState());
    ASSERT_EQ(state, second->GetState());

    ParticleInstance::IncrementInstanceIndex();
    first->Update(Ticks(500000));
    EXPECT_EQ(ParticleInstance::_frameIndex, state->lastFrame);
    EXPECT_EQ(2, state->liveCount);
    EXPECT_EQ(state->bounds.MaxCorner(), first->LocalAABB().MaxCorner());
    EXPECT_NE(state->bounds.MaxCorner(), second->LocalAABB().MaxCorner());
    second->Update(Ticks(500000));
    EXPECT_EQ(2, state->liveCount);
    EXPECT_EQ(500000, state->age);
    EXPECT_EQ(state->bounds.MaxCorner(), second->LocalAABB().MaxCorner());
    EXPECT_FALSE(second->Update());

    // The next update: whichever comes first simulates.
    ParticleInstance::IncrementInstanceIndex();
    second->Update(Ticks(500000));
    first->Update(Ticks(500000));
    EXPECT_EQ(1000000, state->age);
    EXPECT_EQ(4, state->liveCount);

    // Own states are each their instance's.
    const ParticleSystem* plain = Load(Described());
    ASSERT_NE(nullptr, plain);
    std::unique_ptr<ParticleSystemInstance> a = Instance(plain);
    std::unique_ptr<ParticleSystemInstance> b = Instance(plain);
    EXPECT_NE(a->GetState(), b->GetState());
    ParticleInstance::IncrementInstanceIndex();
    a->Update(Ticks(500000));
    b->Update(Ticks(500000));
    EXPECT_EQ(2, a->GetState()->liveCount);
    EXPECT_EQ(2, b->GetState()->liveCount);
}

// 600 steps of a seeded system with every motion in play, turned by the instance's rotation, end in the same
// records on both architectures.
TEST_F(ParticleSimulationTest, SixHundredStepsGiveTheSameRecordsOnEveryArchitecture)
{
    std::unique_ptr<ParticleSystemInstance> instance = Made([](ParticleSystemDescription& d) {
        d.capacity = 60;
        ParticleSystem::Parameters& p = d.parameters;
        p.initialRate = 12.0f;
        p.rateChange = 3.0f;
        p.emissionAxis = Vector3(0.0f, 0.6f, 0.8f);
        p.spawnBoxSize = 0.5f;
        p.spawnBoxScale = Vector3(1.0f, 2.0f, 0.5f);
        p.headingSpread = 30.0f;
        p.elevationSpread = 15.0f;
        p.speed = 3.0f;
        p.speedSpread = 1.0f;
        p.accelerationScale = 0.5f;
        p.velocityDamping = 0.99f;
        p.rotationSpread = 180.0f;
        p.spinSpeed = 45.0f;
        p.spinSpeedSpread = 20.0f;
        p.spinAcceleration = 2.0f;
        p.spinDamping = 0.98f;
        p.lifetime = 2.5f;
        p.lifetimeSpread = 1.0f;
        p.size = 0.3f;
        p.sizeSpread = 0.1f;
        p.growthAcceleration = 5.0f;
        p.growthDamping = 0.97f;
        p.startColor = 0x80FF8040;
        p.endColor = 0x102040FF;
        p.colorBlendStart = 0.1f;
        p.colorBlendEnd = 0.9f;
    });
    ASSERT_NE(nullptr, instance);
    instance->SetTransform(Math::Transform::FromYawPitchOffset(30.0f, 10.0f, Vector3(5.0f, 6.0f, 7.0f)));
    Graphics::Particle::_rng = System::Random(2026);
    const System::Time step(1.0f / 60.0f);
    for (int i = 0; i < 600; ++i)
        Step(*instance, step);
    ASSERT_GT(instance->GetState()->liveCount, 10);
    EXPECT_EQ(0x7153A8FEu, Digest(*instance->GetState())) << std::hex << Digest(*instance->GetState());
}
