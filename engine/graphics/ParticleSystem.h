#pragma once

#include "collection/Array.h"
#include "graphics/Particle.h"
#include "math/Vector3.h"
#include "system/Api.h"
#include "system/Time.h"

#include <cstdint>

namespace IO
{
    class Serializer;
    class Stream;
}

namespace Graphics
{
    // How one pool slot's particle moves, parallel to the pool's records.
    struct ParticleMotion
    {
        Math::Vector3 velocity;
        float spinSpeed;    // degrees per second
        float growthSpeed;  // size per second
    };

    // The emitter of one simulation: the slots' motions and the current emission rate. A non-instanced instance
    // owns its own; an instanced system owns one per shared state.
    struct QUENDLE_API ParticleEmitter
    {
        // capacity zeroed motions.
        ParticleEmitter(int32_t capacity, float rate);

        Collection::Array<ParticleMotion> motions;
        float rate;  // particles per second
    };

    // The engine's particle effect: particles emitted at a rate from a box into a fixed pool, thrown at a speed
    // within a cone about the emission axis, accelerated, damped, spun and grown, blended from a start colour to an
    // end colour over their life, faded in after birth and out before death.
    //
    // Compiled form (file version 4097): the effect's block (see Particle), then one serializer block of version 0
    // holding the parameters below in their order: floats as f32, vectors as 3 x f32, colours as u32 0xAARRGGBB,
    // times as i64 ticks.
    class QUENDLE_API ParticleSystem : public Particle
    {
        REFLECTED_TYPE(ParticleSystem);

    public:
        static constexpr int32_t FileVersion = 4097;

        // The parameters with their defaults: 5 particles a second rising at 1 unit a second, no acceleration
        // (scale 0), 3 s of life, faded in and out over 0.25 s.
        struct QUENDLE_API Parameters
        {
            Parameters();

            void Serialize(IO::Serializer& serializer);

            float initialRate;      // particles per second
            float rateChange;       // added per second squared, times the scale
            float rateChangeScale;
            System::Time emissionDuration;  // 0 or less: forever
            Math::Vector3 emissionAxis;
            float spawnBoxSize;
            Math::Vector3 spawnBoxScale;
            float headingSpread;    // degrees
            float elevationSpread;  // degrees
            float speed;
            float speedSpread;
            float accelerationScale;
            float velocityDamping;  // factor per update
            float initialRotation;  // degrees
            float rotationSpread;
            float spinSpeed;  // degrees per second
            float spinSpeedSpread;
            float spinAcceleration;
            float spinDamping;
            float lifetime;  // seconds
            float lifetimeSpread;
            float accelerationWeight;
            Math::Vector3 acceleration;
            float size;
            float sizeSpread;
            float growthAcceleration;
            float growthDamping;
            uint32_t startColor;  // 0xAARRGGBB
            uint32_t endColor;
            float colorBlendStart;  // fraction of life
            float colorBlendEnd;
            System::Time fadeInTime;
            System::Time fadeOutTime;
        };

        ParticleSystem();
        // Frees the shared emitters.
        ~ParticleSystem() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // Reading also makes the shared states and their emitters of an instanced system.
        bool Serialize(IO::Stream& stream) override;
        Object::External* Reconstruct() override;
        void Destruct() override;
        // A new ParticleSystemInstance on the engine heap, with no particle set.
        ParticleInstance* CreateSystem() override;
        virtual Object::External* Construct();

        const Parameters& GetParameters() const { return _parameters; }
        int32_t GetEmitterCount() const { return _emitters.GetCount(); }
        ParticleEmitter* GetEmitter(int32_t index) const { return _emitters[index]; }

    private:
        void FreeEmitters();

        Parameters _parameters;
        Collection::Array<ParticleEmitter*> _emitters;  // one per shared state
    };
}
