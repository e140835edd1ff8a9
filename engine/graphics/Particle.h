#pragma once

#include "collection/Array.h"
#include "math/Vector3.h"
#include "math/Vector4.h"
#include "object/External.h"
#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "system/Random.h"
#include "volume/Box.h"

#include <cstdint>

namespace IO
{
    class Serializer;
    class Stream;
}

namespace Graphics
{
    class MaterialInstance;
    class ParticleInstance;

    // One particle of a pool. Every interpolated quantity keeps its value of the last step and of the step before.
    struct ParticleRecord
    {
        int64_t lifetime;  // ticks
        int64_t age;       // ticks
        Math::Vector3 position;
        Math::Vector3 previousPosition;
        Math::Vector4 color;  // red, green, blue from 0 to 1; the fourth lane 0
        Math::Vector4 previousColor;
        float alpha;
        float previousAlpha;
        float rotation;  // degrees
        float previousRotation;
        float size;
        float previousSize;
    };

    // One simulation: a pool of particles whose first liveCount records are alive. An instanced effect shares a few
    // of them among its instances; otherwise each instance owns one.
    struct QUENDLE_API ParticleState
    {
        // The pool of the given capacity, every record zero; an empty box, no live particle, last frame -1, clocks 0.
        explicit ParticleState(int32_t capacity);

        Volume::Box bounds;  // around the live particles' positions (object space of the instance)
        Collection::Array<ParticleRecord> particles;
        int32_t liveCount;
        int32_t lastFrame;      // ParticleInstance::_frameIndex when last simulated
        int64_t emissionClock;  // ticks of emission time not yet spent
        int64_t age;            // ticks since the state was made
    };

    // A particle effect: a compiled resource from which instances (geometries) are made. An instanced effect owns
    // its shared simulation states; the instances pick one each at random.
    //
    // Compiled form (file version 4096): one serializer block of version 0:
    //   bool instanced, i32 state count, i32 pool capacity, material instance (resource reference)
    // followed by the blocks of the derived class. Refused when read: an instanced effect with fewer than one state,
    // more than 256 states, a capacity below 0 or above 16,384 or more than the load budget holds for the shared
    // pools, or a material that does not resolve to a material instance.
    class QUENDLE_API Particle : public Object::External
    {
        REFLECTED_TYPE(Particle);

    public:
        static constexpr int32_t FileVersion = 4096;
        static constexpr int32_t MaxStateCount = 256;
        static constexpr int32_t MaxCapacity = 16384;

        // The generator of every random choice of the particles.
        static System::Random _rng;

        // Instanced, one state, capacity 15, no material, no shared state.
        Particle();
        // Frees the shared states.
        ~Particle() override;
        // The shared states are owned: an effect is not copied.
        Particle(const Particle&) = delete;
        Particle& operator=(const Particle&) = delete;

        int32_t GetFileVersion() const override { return FileVersion; }

        // A new instance of the effect's class, with no particle set; owned by the caller.
        virtual ParticleInstance* CreateSystem() = 0;

        bool IsInstanced() const { return _instanced; }
        int32_t GetStateCount() const { return _stateCount; }
        int32_t GetCapacity() const { return _capacity; }
        Object::ExternalPtr<MaterialInstance> GetMaterial() const { return _material; }
        int32_t GetSharedStateCount() const { return _sharedStates.GetCount(); }
        ParticleState* GetSharedState(int32_t index) const { return _sharedStates[index]; }

    protected:
        // Reads or writes the effect's block. Reading first frees the shared states and takes the memory of the
        // shared pools, slotBytes per pool slot, from the load budget. False when the block failed or was refused.
        bool SerializeParticle(IO::Stream& stream, uint32_t slotBytes);
        // Makes the state count's shared states when the effect is instanced.
        void MakeSharedStates();
        void FreeSharedStates();

        bool _instanced;
        int32_t _stateCount;
        int32_t _capacity;
        Object::ExternalPtr<MaterialInstance> _material;
        Collection::Array<ParticleState*> _sharedStates;
    };
}
