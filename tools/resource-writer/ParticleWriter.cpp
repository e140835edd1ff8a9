/*
 * Turns a particle system description into two consecutive blocks: a short one with the setup
 * values and the material reference, then a long one with the emission parameters.
 * WriteParticleSystem puts the compiled file around them by creating it, handing its stream to
 * WriteParticleSystemData and closing it. The values go out without names or tags, so the order of
 * the calls is the file layout.
 */
#include "resource-writer/ParticleWriter.h"

#include "io/Serializer.h"
#include "resource-writer/CompiledFile.h"
#include "resource-writer/StoredValues.h"

namespace ResourceWriter
{
    namespace
    {
        // A time is stored as its 64-bit tick count, unlike the plain floats around it, so
        // swapping WriteTime for WriteFloat would shift what follows.
        void WriteTime(IO::Serializer& serializer, System::Time time)
        {
            int64_t ticks = time.AsTicks();
            serializer.Serialize(ticks);
        }

        void WriteColor(IO::Serializer& serializer, uint32_t color) { serializer.Serialize(color); }
    }

    void WriteParticleSystemData(IO::Stream& stream, const ParticleSystemDescription& system)
    {
        {
            // The extra braces end this serializer's life before the second one is built on the
            // same stream, so each block has its own.
            IO::Serializer serializer(stream, 0);
            bool instanced = system.instanced;
            int32_t stateCount = system.stateCount;
            int32_t capacity = system.capacity;
            serializer.Serialize(instanced);
            serializer.Serialize(stateCount);
            serializer.Serialize(capacity);
            // The path form of a resource pointer: u8 present, then the path.
            bool present = !system.material.IsEmpty();
            serializer.Serialize(present);
            // Without a material the block ends at the flag; no empty string is written in place
            // of the path.
            if (present)
            {
                System::String path = system.material;
                serializer.SerializeString(path);
            }
        }
        IO::Serializer serializer(stream, 0);
        // Most neighbours here are floats, so two swapped lines would give a file of the same size
        // with the wrong meaning. Keep the order when editing, and treat an added or removed line
        // as a change of the file format.
        const Graphics::ParticleSystem::Parameters& p = system.parameters;
        WriteFloat(serializer, p.initialRate);
        WriteFloat(serializer, p.rateChange);
        WriteFloat(serializer, p.rateChangeScale);
        WriteTime(serializer, p.emissionDuration);
        WriteVector(serializer, p.emissionAxis);
        WriteFloat(serializer, p.spawnBoxSize);
        WriteVector(serializer, p.spawnBoxScale);
        WriteFloat(serializer, p.headingSpread);
        WriteFloat(serializer, p.elevationSpread);
        WriteFloat(serializer, p.speed);
        WriteFloat(serializer, p.speedSpread);
        WriteFloat(serializer, p.accelerationScale);
        WriteFloat(serializer, p.velocityDamping);
        WriteFloat(serializer, p.initialRotation);
        WriteFloat(serializer, p.rotationSpread);
        WriteFloat(serializer, p.spinSpeed);
        WriteFloat(serializer, p.spinSpeedSpread);
        WriteFloat(serializer, p.spinAcceleration);
        WriteFloat(serializer, p.spinDamping);
        WriteFloat(serializer, p.lifetime);
        WriteFloat(serializer, p.lifetimeSpread);
        WriteFloat(serializer, p.accelerationWeight);
        WriteVector(serializer, p.acceleration);
        WriteFloat(serializer, p.size);
        WriteFloat(serializer, p.sizeSpread);
        WriteFloat(serializer, p.growthAcceleration);
        WriteFloat(serializer, p.growthDamping);
        WriteColor(serializer, p.startColor);
        WriteColor(serializer, p.endColor);
        WriteFloat(serializer, p.colorBlendStart);
        WriteFloat(serializer, p.colorBlendEnd);
        WriteTime(serializer, p.fadeInTime);
        WriteTime(serializer, p.fadeOutTime);
    }

    // The data function returns nothing, so a write that fails on the way can show only in the
    // result of Close. False from Create means no block was written.
    bool WriteParticleSystem(const System::Filename& file, const ParticleSystemDescription& system)
    {
        CompiledFile compiled;
        if (!compiled.Create(file, Graphics::ParticleSystem::TypeId(), Graphics::ParticleSystem::FileVersion))
            return false;
        WriteParticleSystemData(compiled.GetStream(), system);
        return compiled.Close();
    }
}
