/*
 * Loads and saves a particle effect and, after a read, builds one emitter for each shared
 * simulation state. The base's block comes first in the stream and the parameter block second, and
 * emitters are made only once both have succeeded, because they take their pool capacity and
 * starting rate from them. The effect owns these emitters through raw pointers, so rereading,
 * rebuilding or destroying it frees them and invalidates any pointer obtained from GetEmitter.
 */
#include "graphics/ParticleSystem.h"

#include "graphics/ParticleInstance.h"
#include "io/Serializer.h"
#include "io/Stream.h"

#include <cstring>

namespace Graphics
{
    REFLECTED_TYPE_DEFINE(ParticleSystem, Graphics::Particle);

    namespace
    {
        // The memory one pool slot of a shared state takes: its record and its motion.
        constexpr uint32_t SlotBytes = sizeof(ParticleRecord) + sizeof(ParticleMotion);
    }

    ParticleEmitter::ParticleEmitter(int32_t capacity, float rate) : rate(rate)
    {
        // A capacity of zero or less leaves the motions empty; the test also keeps a negative
        // value from turning into a huge size_t in the memset below.
        if (capacity > 0)
        {
            motions.SetCount(capacity);
            std::memset(static_cast<void*>(motions.GetData()), 0,
                        static_cast<size_t>(capacity) * sizeof(ParticleMotion));
        }
    }

    // The defaults cancel most effects out: damping factors of 1 leave a value unchanged, spreads
    // of 0 add no variation, and the negative emission duration means endless emission. With both
    // colours opaque white, the blend range of 0 to 1 has no visible result.
    ParticleSystem::Parameters::Parameters()
        : initialRate(5.0f),
          rateChange(0.0f),
          rateChangeScale(1.0f),
          emissionDuration(-1.0f),
          emissionAxis(0.0f, 0.0f, 1.0f),
          spawnBoxSize(0.0f),
          spawnBoxScale(1.0f, 1.0f, 1.0f),
          headingSpread(0.0f),
          elevationSpread(0.0f),
          speed(1.0f),
          speedSpread(0.0f),
          accelerationScale(0.0f),
          velocityDamping(1.0f),
          initialRotation(0.0f),
          rotationSpread(0.0f),
          spinSpeed(0.0f),
          spinSpeedSpread(0.0f),
          spinAcceleration(0.0f),
          spinDamping(1.0f),
          lifetime(3.0f),
          lifetimeSpread(0.0f),
          accelerationWeight(1.0f),
          acceleration(0.0f, 0.0f, -9.8f),
          size(0.5f),
          sizeSpread(0.0f),
          growthAcceleration(0.0f),
          growthDamping(1.0f),
          startColor(0xFFFFFFFF),
          endColor(0xFFFFFFFF),
          colorBlendStart(0.0f),
          colorBlendEnd(1.0f),
          fadeInTime(0.25f),
          fadeOutTime(0.25f)
    {
    }

    // The order of these calls is the stored layout, for reading and writing alike. Inserting,
    // removing or swapping one makes existing data load into the wrong fields from that point on.
    void ParticleSystem::Parameters::Serialize(IO::Serializer& serializer)
    {
        serializer.Serialize(initialRate);
        serializer.Serialize(rateChange);
        serializer.Serialize(rateChangeScale);
        serializer.Serialize(emissionDuration);
        serializer.Serialize(emissionAxis);
        serializer.Serialize(spawnBoxSize);
        serializer.Serialize(spawnBoxScale);
        serializer.Serialize(headingSpread);
        serializer.Serialize(elevationSpread);
        serializer.Serialize(speed);
        serializer.Serialize(speedSpread);
        serializer.Serialize(accelerationScale);
        serializer.Serialize(velocityDamping);
        serializer.Serialize(initialRotation);
        serializer.Serialize(rotationSpread);
        serializer.Serialize(spinSpeed);
        serializer.Serialize(spinSpeedSpread);
        serializer.Serialize(spinAcceleration);
        serializer.Serialize(spinDamping);
        serializer.Serialize(lifetime);
        serializer.Serialize(lifetimeSpread);
        serializer.Serialize(accelerationWeight);
        serializer.Serialize(acceleration);
        serializer.Serialize(size);
        serializer.Serialize(sizeSpread);
        serializer.Serialize(growthAcceleration);
        serializer.Serialize(growthDamping);
        serializer.Serialize(startColor);
        serializer.Serialize(endColor);
        serializer.Serialize(colorBlendStart);
        serializer.Serialize(colorBlendEnd);
        serializer.Serialize(fadeInTime);
        serializer.Serialize(fadeOutTime);
    }

    ParticleSystem::ParticleSystem() {}

    ParticleSystem::~ParticleSystem() { FreeEmitters(); }

    bool ParticleSystem::Serialize(IO::Stream& stream)
    {
        const bool reading = stream.GetDirection() == IO::Stream::DirectionRead;
        // Old emitters go before anything is read, so a read that fails part way leaves the list
        // empty instead of holding emitters sized for the previous data.
        if (reading)
            FreeEmitters();
        if (!SerializeParticle(stream, SlotBytes))
            return false;
        // The flag outlives the inner scope, so the serializer is already destroyed when the
        // result is acted on.
        bool failed = false;
        {
            IO::Serializer serializer(stream, 0);
            _parameters.Serialize(serializer);
            failed = serializer.HasFailed();
        }
        if (failed)
            return false;
        if (reading)
        {
            MakeSharedStates();
            // Emitter i belongs to shared state i, so both lists must keep the same length and
            // order. Without shared states the loop adds nothing.
            for (int32_t i = 0; i < _sharedStates.GetCount(); ++i)
                _emitters.Add(new ParticleEmitter(_capacity, _parameters.initialRate));
        }
        return true;
    }

    Object::External* ParticleSystem::Reconstruct()
    {
        // The destructor frees the emitters before a default object is built in the same storage;
        // the address stays the same, but parameters return to their defaults.
        this->~ParticleSystem();
        return new (this) ParticleSystem();
    }

    void ParticleSystem::Destruct() { this->~ParticleSystem(); }

    // Unlike Reconstruct, this runs no destructor first, so an object still owning emitters would
    // lose track of them.
    Object::External* ParticleSystem::Construct() { return new (this) ParticleSystem(); }

    ParticleInstance* ParticleSystem::CreateSystem() { return new ParticleSystemInstance(); }

    void ParticleSystem::FreeEmitters()
    {
        for (int32_t i = 0; i < _emitters.GetCount(); ++i)
            delete _emitters[i];
        // Clearing removes the dangling pointers, which makes a repeated call harmless.
        _emitters.Clear();
    }
}
