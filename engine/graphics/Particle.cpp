#include "graphics/Particle.h"

#include "graphics/MaterialInstance.h"
#include "io/Serializer.h"
#include "io/Stream.h"
#include "object/ExternalFactory.h"

#include <cstring>

namespace Graphics
{
    REFLECTED_TYPE_DEFINE_ABSTRACT(Particle, Object::External);

    System::Random Particle::_rng;

    namespace
    {
        // The material reference. Read in the path form it must name a material instance the cache can load: a
        // path that leads nowhere, or to a resource of another class, fails the block. The reference form (a
        // game's load) reads as every resource pointer does.
        void SerializeMaterial(IO::Serializer& serializer, Object::ExternalPtr<MaterialInstance>& material)
        {
            Object::ExternalFactory* cache = Object::ExternalFactory::Get();
            if (serializer.GetDirection() != IO::Stream::DirectionRead ||
                (cache != nullptr && cache->IsReferenceModeEnabled()))
            {
                material.Serialize(serializer);
                return;
            }
            material = Object::ExternalPtr<MaterialInstance>();
            bool present = false;
            serializer.Serialize(present);
            if (!present || serializer.HasFailed())
                return;
            System::Filename path;
            serializer.Serialize(path);
            if (serializer.HasFailed())
                return;
            material = Object::ExternalPtr<MaterialInstance>(path);
            if (material.IsNull())
                serializer.SetFailed();
        }
    }

    ParticleState::ParticleState(int32_t capacity)
        : liveCount(0), lastFrame(-1), emissionClock(0), age(0)
    {
        if (capacity > 0)
        {
            particles.SetCount(capacity);
            std::memset(static_cast<void*>(particles.GetData()), 0,
                        static_cast<size_t>(capacity) * sizeof(ParticleRecord));
        }
    }

    Particle::Particle() : _instanced(true), _stateCount(1), _capacity(15) {}

    Particle::~Particle() { FreeSharedStates(); }

    bool Particle::SerializeParticle(IO::Stream& stream, uint32_t slotBytes)
    {
        const bool reading = stream.GetDirection() == IO::Stream::DirectionRead;
        if (reading)
        {
            FreeSharedStates();
            _material = Object::ExternalPtr<MaterialInstance>();
        }
        IO::Serializer serializer(stream, 0);
        serializer.Serialize(_instanced);
        serializer.Serialize(_stateCount);
        // An instanced effect's instances pick one of its states: it needs at least one.
        if (reading && !serializer.HasFailed() && (_stateCount > MaxStateCount || (_instanced && _stateCount < 1)))
            serializer.SetFailed();
        // The shared pools are made from the capacity once the effect is read: their memory comes out of the load
        // budget, and a negative capacity fails the block.
        const uint32_t pools = reading && _instanced && !serializer.HasFailed() ? static_cast<uint32_t>(_stateCount) : 0;
        serializer.SerializeCount(_capacity, 0, pools * slotBytes);
        if (reading && !serializer.HasFailed() && _capacity > MaxCapacity)
            serializer.SetFailed();
        SerializeMaterial(serializer, _material);
        return !serializer.HasFailed();
    }

    void Particle::MakeSharedStates()
    {
        FreeSharedStates();
        if (!_instanced)
            return;
        for (int32_t i = 0; i < _stateCount; ++i)
            _sharedStates.Add(new ParticleState(_capacity));
    }

    void Particle::FreeSharedStates()
    {
        for (int32_t i = 0; i < _sharedStates.GetCount(); ++i)
            delete _sharedStates[i];
        _sharedStates.Clear();
    }
}
