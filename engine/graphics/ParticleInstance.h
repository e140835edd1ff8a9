#pragma once

#include "graphics/Geometry.h"
#include "object/ExternalPtr.h"
#include "system/Api.h"

#include <cstdint>

namespace Graphics
{
    class Particle;
    class ParticleSystem;
    struct ParticleEmitter;
    struct ParticleState;

    // A drawn particle effect: a geometry that simulates its effect's particles (in its own state, or in a shared
    // state of an instanced effect) and draws the live ones as camera-facing quads in one dynamic draw. Instances
    // that share a state are drawn together, up to 52 copies in one instanced draw.
    class QUENDLE_API ParticleInstance : public Geometry
    {
    public:
        // The size of a drawn vertex: position, instance number, red, green, blue, alpha, u, v, the corner scaled by
        // the size (x, y), the rotation in radians; 13 floats.
        static constexpr int32_t VertexFloats = 13;
        static constexpr int32_t VertexStride = VertexFloats * 4;
        static constexpr int32_t VerticesPerParticle = 4;
        static constexpr int32_t IndicesPerParticle = 6;
        // The sort key of a particle item: after every opaque key.
        static constexpr uint16_t SortKey = 0x8000;

        // The current update's number: a shared state is simulated by the first instance that updates it with a
        // given number. Advanced once per update.
        static int32_t _frameIndex;
        static void IncrementInstanceIndex() { ++_frameIndex; }

        // No particle, no state, shared-state index -1.
        ParticleInstance();
        // Frees an own state.
        ~ParticleInstance() override;
        // The state is owned or shared: an instance is not copied.
        ParticleInstance(const ParticleInstance&) = delete;
        ParticleInstance& operator=(const ParticleInstance&) = delete;

        using Geometry::Update;
        // Claims the state for this update. An instance of an instanced effect first finds its shared state again;
        // when another instance has simulated that state in this update, the state's bounds become this instance's
        // and the result is false. Otherwise the state records the update and the result is true. An own state is
        // simulated at every update.
        bool Update();

        // One item of the live particles: sort key 0x8000, sub index 0, depth the squared distance from the draw
        // group's camera, alpha the blended opacity, batch limit 52 when instanced (lowered so that a batch's
        // vertices keep 16-bit indices) and 0 otherwise, data the state. Nothing without live particles.
        void AddDrawItems(const Scene& scene, Renderer& renderer) const override;
        // The live particles, last first, as quads of four vertices and six indices in one instanced draw of
        // instanceCount copies; transform 0 is set here for a single instance. Nothing when the context refuses the
        // draw.
        void Draw(Video::Context& context, const Camera& camera, Object::ExternalPtr<MaterialInstance> material,
                  float alpha, int subIndex, int pass, int instanceCount) const override;
        // The interpolated transform with 1 at the end of the first three rows and the blended opacity at the end
        // of the last.
        Math::Matrix GetInstanceTransform(int subIndex, float alpha) const override;

        // Frees an own state and takes the effect: the material-type mask becomes its material's type bit, the state
        // a random shared state (instanced) or a new own one, and the local bounds the zero box.
        virtual void SetParticle(Object::ExternalPtr<Particle> particle);

        Particle* GetParticle() const { return _particle; }
        ParticleState* GetState() const { return _state; }
        int32_t GetSharedStateIndex() const { return _sharedStateIndex; }

    protected:
        // Frees the state when it is the instance's own; no state afterwards.
        void RemoveState();

        Particle* _particle;
        ParticleState* _state;
        int32_t _sharedStateIndex;
    };

    // The instance of a ParticleSystem: emits and moves the particles of its state with its emitter.
    class QUENDLE_API ParticleSystemInstance : public ParticleInstance
    {
    public:
        // No particle, no emitter.
        ParticleSystemInstance();
        // Frees an own state and emitter.
        ~ParticleSystemInstance() override;

        using ParticleInstance::Update;
        // One step of the simulation, when the state is this instance's to simulate in this update.
        void Update(const System::Time& elapsed) override;
        // Takes the effect as the base does, with the system's emitter of the shared state or a new own one. An
        // effect that is not a ParticleSystem sets no particle.
        void SetParticle(Object::ExternalPtr<Particle> particle) override;

        ParticleEmitter* GetEmitter() const { return _emitter; }

    private:
        // Frees the emitter when it is the instance's own; no emitter afterwards.
        void RemoveEmitter();
        // Appends one particle to the pool (with its draws from the generator).
        void Emit(const ParticleSystem& system, const Math::Quaternion& frame);

        ParticleEmitter* _emitter;
    };
}
