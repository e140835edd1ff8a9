#include "ParticleFixture.h"

#include "engine/object/ResourceFixture.h"
#include "graphics/Particle.h"
#include "io/MemoryStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

using namespace ParticleFixture;
using FileSystemFixture::Bytes;
using Graphics::ParticleState;

namespace
{
    struct ParticleResourceTest : ParticleFiles
    {
    };

    // The parameters of each kind (the saved bytes compare every one).
    void ExpectSameParameters(const ParticleSystem::Parameters& expected, const ParticleSystem::Parameters& actual)
    {
        const ParticleSystem::Parameters& a = expected;
        const ParticleSystem::Parameters& b = actual;
        EXPECT_EQ(a.initialRate, b.initialRate);
        EXPECT_EQ(a.emissionDuration, b.emissionDuration);
        EXPECT_EQ(a.emissionAxis, b.emissionAxis);
        EXPECT_EQ(a.spawnBoxScale, b.spawnBoxScale);
        EXPECT_EQ(a.acceleration, b.acceleration);
        EXPECT_EQ(a.lifetime, b.lifetime);
        EXPECT_EQ(a.startColor, b.startColor);
        EXPECT_EQ(a.endColor, b.endColor);
        EXPECT_EQ(a.fadeInTime, b.fadeInTime);
        EXPECT_EQ(a.fadeOutTime, b.fadeOutTime);
        EXPECT_EQ(a.growthDamping, b.growthDamping);
        EXPECT_EQ(a.colorBlendEnd, b.colorBlendEnd);
    }

    // Every parameter set to a value of its own.
    ParticleSystem::Parameters Distinct()
    {
        ParticleSystem::Parameters p;
        float* floats[] = {&p.initialRate,     &p.rateChange,        &p.rateChangeScale,  &p.spawnBoxSize,
                           &p.headingSpread,   &p.elevationSpread,   &p.speed,            &p.speedSpread,
                           &p.accelerationScale, &p.velocityDamping, &p.initialRotation,  &p.rotationSpread,
                           &p.spinSpeed,       &p.spinSpeedSpread,   &p.spinAcceleration, &p.spinDamping,
                           &p.lifetime,        &p.lifetimeSpread,    &p.accelerationWeight, &p.size,
                           &p.sizeSpread,      &p.growthAcceleration, &p.growthDamping,   &p.colorBlendStart,
                           &p.colorBlendEnd};
        float value = 0.5f;
        for (float* field : floats)
            *field = (value += 0.25f);
        p.emissionDuration = System::Time(int64_t(7000001));
        p.emissionAxis = Math::Vector3(0.0f, 0.6f, 0.8f);
        p.spawnBoxScale = Math::Vector3(2.0f, 3.0f, 4.0f);
        p.acceleration = Math::Vector3(1.0f, -2.0f, -3.0f);
        p.startColor = 0x80FF4020;
        p.endColor = 0x10203040;
        p.fadeInTime = System::Time(int64_t(123456));
        p.fadeOutTime = System::Time(int64_t(654321));
        return p;
    }
}

// The default file gives the defaults; an instanced one makes its shared states and emitters, every pool record
// zero, and draws with the material instance it names.
TEST_F(ParticleResourceTest, LoadsTheDefaultsAndMakesTheSharedStatesOfAnInstancedSystem)
{
    const ParticleSystem* plain = Load(ParticleSystemDescription());
    ASSERT_NE(nullptr, plain);
    EXPECT_TRUE(plain->IsInstanced());
    EXPECT_EQ(1, plain->GetStateCount());
    EXPECT_EQ(15, plain->GetCapacity());
    EXPECT_EQ(nullptr, plain->GetMaterial().Get());
    const ParticleSystem::Parameters& defaults = plain->GetParameters();
    EXPECT_EQ(5.0f, defaults.initialRate);
    EXPECT_EQ(-1000000, defaults.emissionDuration.AsTicks());
    EXPECT_EQ(Math::Vector3(0.0f, 0.0f, 1.0f), defaults.emissionAxis);
    EXPECT_EQ(1.0f, defaults.speed);
    EXPECT_EQ(0.0f, defaults.accelerationScale);
    EXPECT_EQ(Math::Vector3(0.0f, 0.0f, -9.8f), defaults.acceleration);
    EXPECT_EQ(3.0f, defaults.lifetime);
    EXPECT_EQ(0.5f, defaults.size);
    EXPECT_EQ(0xFFFFFFFFu, defaults.startColor);
    EXPECT_EQ(250000, defaults.fadeInTime.AsTicks());
    EXPECT_EQ(250000, defaults.fadeOutTime.AsTicks());
    ASSERT_EQ(1, plain->GetSharedStateCount());
    ASSERT_EQ(1, plain->GetEmitterCount());

    ParticleSystemDescription description = Described(true);
    description.stateCount = 3;
    description.capacity = 40;
    description.parameters = Distinct();
    const ParticleSystem* shared = Load(description);
    ASSERT_NE(nullptr, shared);
    EXPECT_EQ(look, shared->GetMaterial().Get());
    ExpectSameParameters(description.parameters, shared->GetParameters());
    ASSERT_EQ(3, shared->GetSharedStateCount());
    ASSERT_EQ(3, shared->GetEmitterCount());
    for (int32_t i = 0; i < 3; ++i)
    {
        const ParticleState* state = shared->GetSharedState(i);
        EXPECT_EQ(0, state->liveCount);
        EXPECT_EQ(-1, state->lastFrame);
        EXPECT_EQ(0, state->emissionClock);
        EXPECT_EQ(0, state->age);
        EXPECT_TRUE(state->bounds.IsEmpty());
        ASSERT_EQ(40, state->particles.GetCount());
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(state->particles.GetData());
        for (size_t b = 0; b < 40 * sizeof(Graphics::ParticleRecord); ++b)
            ASSERT_EQ(0, bytes[b]);
        EXPECT_EQ(40, shared->GetEmitter(i)->motions.GetCount());
        EXPECT_EQ(description.parameters.initialRate, shared->GetEmitter(i)->rate);
    }

    // Not instanced: no shared state.
    description.instanced = false;
    const ParticleSystem* own = Load(description);
    ASSERT_NE(nullptr, own);
    EXPECT_EQ(0, own->GetSharedStateCount());
    EXPECT_EQ(0, own->GetEmitterCount());
}

// What the engine writes of a loaded system is what the writer wrote, byte for byte, and its own file loads again.
TEST_F(ParticleResourceTest, SavingWritesTheWritersBytes)
{
    ParticleSystemDescription description = Described(true);
    description.stateCount = 2;
    description.capacity = 7;
    description.parameters = Distinct();
    description.material = look->GetPath();  // as the engine writes it: with its identifier
    ParticleSystem* system = const_cast<ParticleSystem*>(Load(description));
    ASSERT_NE(nullptr, system);
    auto bytes = [](const std::function<void(IO::Stream&)>& write) {
        IO::MemoryStream stream;
        stream.Create(1 << 16);
        write(stream);
        return Bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    };
    const Bytes written = bytes([&](IO::Stream& stream) { ResourceWriter::WriteParticleSystemData(stream, description); });
    const Bytes saved = bytes([&](IO::Stream& stream) { EXPECT_TRUE(system->Serialize(stream)); });
    EXPECT_EQ(written, saved);

    const System::Filename copy = CompiledFile(L"Effects\\Copy.pfx");
    ASSERT_TRUE(system->Save(copy));
    const ParticleSystem* again = Object::ExternalPtr<ParticleSystem>(System::Filename(L"Effects\\Copy.pfx")).Get();
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(written, bytes([&](IO::Stream& stream) { const_cast<ParticleSystem*>(again)->Serialize(stream); }));
}

// Files whose counts would pick a state that does not exist, make pools beyond the limits or the load budget, or
// name a material that is not a material instance are refused; the limits themselves load.
TEST_F(ParticleResourceTest, RefusesCountsBeyondTheLimitsAndMaterialsThatAreNotInstances)
{
    struct Case
    {
        bool instanced;
        int32_t stateCount;
        int32_t capacity;
        const wchar_t* material;
        bool loads;
    };
    const Case cases[] = {
        {true, 0, 15, L"", false},          {true, -3, 15, L"", false},
        {false, 0, 15, L"", true},          {false, 257, 15, L"", false},
        {true, 256, 10, L"", true},         {true, 1, -1, L"", false},
        {true, 1, 16384, L"", true},        {false, 1, 16385, L"", false},
        {true, 256, 16384, L"", false},  // the shared pools exceed the load budget
        {true, 1, 0, L"", true},            {true, 1, 15, L"Looks\\Missing.mi", false},
        {true, 1, 15, L"Looks\\Spark.mat", false},
        {true, 1, 15, SparkLook, true},
    };
    for (const Case& c : cases)
    {
        ParticleSystemDescription description;
        description.instanced = c.instanced;
        description.stateCount = c.stateCount;
        description.capacity = c.capacity;
        description.material = System::Filename(c.material);
        const ParticleSystem* system = Load(description);
        EXPECT_EQ(c.loads, system != nullptr) << c.instanced << " " << c.stateCount << " " << c.capacity;
        if (system != nullptr && c.instanced)
        {
            EXPECT_EQ(c.stateCount, system->GetSharedStateCount());
        }
    }
}

// Damaged files load whole and sound, or not at all.
TEST_F(ParticleResourceTest, MutatedFilesLoadSoundOrNotAtAll)
{
    ParticleSystemDescription description = Described(true);
    description.stateCount = 4;
    description.capacity = 30;
    const System::Filename file = CompiledFile(L"Effects\\Fuzz.pfx");
    ASSERT_TRUE(ResourceWriter::WriteParticleSystem(file, description));
    const Bytes plain = ResourceFixture::ReadPlain(file);
    // The resource's own blocks are the last bytes: the header before them is the container's business.
    const size_t body = plain.size() > 200 ? plain.size() - 200 : 0;

    const uint32_t words[] = {0, 1, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 257, 16385, 0x10000000u};
    std::mt19937 random(36);
    int loaded = 0;
    for (int round = 0; round < 90; ++round)
    {
        Bytes bytes = plain;
        const size_t at = body + random() % (plain.size() - body);
        switch (round % 3)
        {
        case 0:
            for (int k = 0; k < 3; ++k)
                bytes[body + random() % (plain.size() - body)] ^= static_cast<uint8_t>(1u << (random() % 8));
            break;
        case 1:
            if (at + 4 <= bytes.size())
            {
                const uint32_t word = words[random() % (sizeof(words) / sizeof(words[0]))];
                std::memcpy(bytes.data() + at, &word, 4);
            }
            break;
        default:
            bytes.resize(at);
            break;
        }
        FileSystemFixture::WriteBytes(std::wstring(static_cast<const wchar_t*>(file)), FileSystemFixture::Pack(bytes));
        Object::External* resource = Object::External::Load(file);
        if (resource == nullptr)
            continue;
        ++loaded;
        const ParticleSystem* read = Object::ExternalPtr<ParticleSystem>::Cast(resource);
        ASSERT_NE(nullptr, read);
        EXPECT_LE(read->GetStateCount(), +Graphics::Particle::MaxStateCount);
        EXPECT_GE(read->GetCapacity(), 0);
        EXPECT_LE(read->GetCapacity(), +Graphics::Particle::MaxCapacity);
        if (read->IsInstanced())
        {
            EXPECT_GE(read->GetStateCount(), 1);
            EXPECT_EQ(read->GetStateCount(), read->GetSharedStateCount());
            EXPECT_EQ(read->GetStateCount(), read->GetEmitterCount());
        }
        // An instance of what loaded runs and draws nothing wrong.
        std::unique_ptr<ParticleSystemInstance> instance = Instance(read);
        for (int step = 0; step < 4; ++step)
            Step(*instance, Ticks(250000));
        EXPECT_GE(instance->GetState() != nullptr ? instance->GetState()->liveCount : 0, 0);
        instance.reset();
        delete resource;
    }
    EXPECT_GT(loaded, 0);
}
