/*
 * Steps pools of particles and draws each living particle as a textured quad. An instance either
 * owns its pool or uses one of the effect's shared ones, and _sharedStateIndex tells which: it is
 * negative for an owned pool, so it must keep its value until pool and emitter are released. For a
 * shared pool the base Update lets one instance per frame index do the step, with that instance's
 * rotation and elapsed time; the others take over its bounds. A step emits, moves and fades, then
 * removes the dead, and Draw blends between the last two steps.
 */
#include "graphics/ParticleInstance.h"

#include "graphics/MaterialInstance.h"
#include "graphics/Particle.h"
#include "graphics/ParticleSystem.h"
#include "graphics/Renderer.h"
#include "math/Quaternion.h"
#include "math/Transform3.h"
#include "system/Time.h"
#include "system/Timer.h"
#include "video/Context.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace Graphics
{
    // Update compares this with a state's lastFrame, so it has to change between frames for shared
    // pools to move on. A new state holds -1, which differs from the 0 here and lets the first
    // step through.
    int32_t ParticleInstance::_frameIndex = 0;

    namespace
    {
        // Pi / 180: records keep rotations in degrees, vertices carry radians.
        constexpr float DegreesToRadians = 0.017453292f;
        constexpr float ColorUnit = 255.0f;
        // The width of the material-type mask; shifting a 32-bit value by 32 or more is undefined.
        constexpr uint32_t MaterialTypeBits = 32;

        // A quad's corners in drawing order, and their texture coordinates.
        constexpr float Corners[ParticleInstance::VerticesPerParticle][2] = {{-1.0f, 1.0f}, {1.0f, 1.0f},
                                                                             {1.0f, -1.0f}, {-1.0f, -1.0f}};
        constexpr float TextureCoordinates[ParticleInstance::VerticesPerParticle][2] = {{0.0f, 0.0f}, {1.0f, 0.0f},
                                                                                        {1.0f, 1.0f}, {0.0f, 1.0f}};
        // A quad's two triangles, by corner.
        constexpr uint16_t QuadIndices[ParticleInstance::IndicesPerParticle] = {0, 2, 1, 0, 3, 2};

        // The single point at the origin, not an empty box: bounds extended from it keep the
        // origin inside.
        Volume::Box ZeroBox() { return Volume::Box(Math::Vector3(), Math::Vector3()); }

        // Red, green and blue of a 0xAARRGGBB colour from 0 to 1; the fourth lane 0.
        Math::Vector4 ColorRgb(uint32_t color)
        {
            // 0xFF336699 gives 51, 102 and 153 over 255, that is (0.2, 0.4, 0.6, 0).
            return Math::Vector4(static_cast<float>((color >> 16) & 0xFF) / ColorUnit,
                                 static_cast<float>((color >> 8) & 0xFF) / ColorUnit,
                                 static_cast<float>(color & 0xFF) / ColorUnit, 0.0f);
        }

        // The shift of an unsigned value leaves just the top byte, so no mask is needed: 0x80
        // gives 128 / 255, about 0.5.
        float ColorAlpha(uint32_t color) { return static_cast<float>(color >> 24) / ColorUnit; }

        float Clamp01(float value) { return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }

        // (1 - a) previous + a current.
        float Blend(float previous, float current, float alpha) { return (1.0f - alpha) * previous + alpha * current; }

        // A value with its spread: value + (1 - 2u) spread, u drawn from the particles' generator.
        float WithSpread(float value, float spread)
        {
            // For a value of 2 and a spread of 0.5, u = 0 gives 2.5, u = 0.5 gives 2 and u = 0.75
            // gives 1.75. Each call takes one number from the generator, so the order of calls
            // decides which quantity gets which number.
            return value + (1.0f - 2.0f * Particle::_rng.RandFloat()) * spread;
        }

        // The ticks between two emissions at the rate: 1 / rate as a float, in ticks, truncated. False when nothing
        // is emitted: a rate of 0 or below, one that is not finite, or one whose interval has no 64-bit tick count.
        bool EmissionInterval(float rate, int64_t& interval)
        {
            // Written as a negated comparison so that a rate that is not a number is refused too.
            if (!(rate > 0.0f) || !std::isfinite(rate))
                return false;
            const float seconds = 1.0f / rate;
            // Checked before the conversion: a tiny rate gives an interval too long for a 64-bit
            // tick count.
            if (!(seconds < System::Timer::TicksToSeconds(std::numeric_limits<int64_t>::max())))
                return false;
            interval = System::Timer::SecondsToTicks(seconds);
            return true;
        }

        // The rotation that carries a particle's emission cone onto the axis: the frame whose up (the image of +z,
        // elevation 90) is the axis, with right and forward from the axis's direction frame.
        Math::Quaternion EmissionFrame(const Math::Vector3& axis)
        {
            const Math::Vector3 up = axis.Normalize();
            Math::Vector3 right, directionUp;
            Math::Detail::FrameFromDirection(up, right, directionUp);
            return Math::Quaternion(right, -directionUp, up);
        }
    }

    // ---- ParticleInstance ----

    ParticleInstance::ParticleInstance() : _particle(nullptr), _state(nullptr), _sharedStateIndex(-1) {}

    ParticleInstance::~ParticleInstance() { RemoveState(); }

    void ParticleInstance::RemoveState()
    {
        // A shared state belongs to the effect and is merely forgotten here. Clearing the pointer
        // also makes a second call harmless, as when the derived destructor has already released
        // the state.
        if (_sharedStateIndex < 0)
            delete _state;
        _state = nullptr;
    }

    void ParticleInstance::SetParticle(Object::ExternalPtr<Particle> particle)
    {
        // Has to come before the index is reset to -1, or a shared state would be taken for an
        // owned one and deleted.
        RemoveState();
        _particle = particle.Get();
        _sharedStateIndex = -1;
        _materialTypeFlags = 0;
        if (_particle != nullptr)
        {
            // The unsigned comparison also refuses negative types. A material of type 3 sets the
            // mask to 1 << 3 = 8; without a usable material the mask stays 0.
            const MaterialInstance* material = _particle->GetMaterial().Get();
            if (material != nullptr && static_cast<uint32_t>(material->GetType()) < MaterialTypeBits)
                _materialTypeFlags = 1u << material->GetType();
            if (_particle->IsInstanced())
            {
                // The random pick spreads the instances over the effect's pools, so that they do
                // not all show the same particles.
                const int32_t count = _particle->GetSharedStateCount();
                _sharedStateIndex = static_cast<int32_t>(Particle::_rng.Rand(static_cast<uint32_t>(count)));
                _state = count > 0 ? _particle->GetSharedState(_sharedStateIndex) : nullptr;
            }
            else
            {
                // The index stays at -1, which marks this state as the instance's own to delete.
                _state = new ParticleState(_particle->GetCapacity());
            }
        }
        // The bounds of the effect set before no longer apply; the next step, or a shared state
        // already stepped, supplies new ones.
        SetBounds(ZeroBox());
    }

    bool ParticleInstance::Update()
    {
        if (_particle == nullptr)
            return false;
        if (_sharedStateIndex >= 0)
        {
            // The effect's states may have been made anew since: the state is found by its index.
            _state = _sharedStateIndex < _particle->GetSharedStateCount() ? _particle->GetSharedState(_sharedStateIndex)
                                                                           : nullptr;
            // The effect may now hold fewer states than when the index was picked; the instance
            // then has nothing to step or draw.
            if (_state == nullptr)
                return false;
            // Another instance has already stepped this pool for the current frame index. A second
            // step would age and move its particles twice, so only the bounds are taken over.
            if (_state->lastFrame == _frameIndex)
            {
                SetBounds(_state->bounds);
                return false;
            }
        }
        if (_state == nullptr)
            return false;
        // Stamped before the caller simulates; returning true obliges the derived class to do the
        // step. An owned state is stamped as well but not checked, so it is stepped on each call.
        _state->lastFrame = _frameIndex;
        return true;
    }

    void ParticleInstance::AddDrawItems(const Scene&, Renderer& renderer) const
    {
        // Leaving here when nothing is alive also keeps the division by the live count below from
        // dividing by zero.
        if (_particle == nullptr || _state == nullptr || _state->liveCount <= 0)
            return;
        const MaterialInstance* material = _particle->GetMaterial().Get();
        if (material == nullptr)
            return;
        const int32_t live = _state->liveCount;
        const Math::Vector3 fromCamera = _transform.Current().Offset() - renderer.GetCamera().GetCameraToWorld().Offset();
        int32_t batchLimit = 0;
        if (_particle->IsInstanced())
        {
            // The copies of one batch are numbered on in one draw: they must all keep 16-bit indices.
            batchLimit = Renderer::MaxInstanceTransforms;
            // With 100 live particles one copy takes 400 vertices, so MaxIndexedVertices / 400
            // copies fit. A pool too large for even one copy by this count still gets a limit of
            // 1.
            const int32_t fit = Video::Context::MaxIndexedVertices / (VerticesPerParticle * live);
            if (fit < batchLimit)
                batchLimit = fit < 1 ? 1 : fit;
        }
        // Instances that picked the same shared state pass the same state pointer, and their
        // vertices differ only through their transforms and opacities.
        renderer.AddDrawItem(this, material, SortKey, 0, fromCamera.LengthSquared().AsFloat(),
                             _opacity.Lerp(renderer.GetAlphaT()), batchLimit, _state, 0);
    }

    void ParticleInstance::Draw(Video::Context& context, const Camera&, Object::ExternalPtr<MaterialInstance>,
                                float alpha, int, int, int instanceCount) const
    {
        if (_state == nullptr || _state->liveCount <= 0)
            return;
        const int32_t live = _state->liveCount;
        // A single copy sets its transform here, with the opacity in the fourth lane. For several
        // copies the same values come from GetInstanceTransform, so the two must agree.
        if (instanceCount <= 1)
            context.SetTransformScale(0, _transform.Lerp(alpha).AsMatrix(),
                                      Math::Vector4(1.0f, 1.0f, 1.0f, _opacity.Lerp(alpha)));
        // The counts announced here must match what the loops below add: four vertices and six
        // indices per live particle, written for one copy. When the context refuses, nothing has
        // been added and there is nothing to end.
        if (!context.BeginInstancedIndexedVertices(VerticesPerParticle * live, VertexStride, IndicesPerParticle * live,
                                                   instanceCount))
            return;

        const Math::Scalar t(alpha);
        float vertices[VerticesPerParticle][VertexFloats];
        // Newest particles first: Emit appends at the end of the pool and the removal of the dead
        // keeps the order.
        for (int32_t i = live - 1; i >= 0; --i)
        {
            const ParticleRecord& particle = _state->particles[i];
            const Math::Vector3 position = (particle.position - particle.previousPosition) * t + particle.previousPosition;
            const Math::Vector4 color = (particle.color - particle.previousColor) * t + particle.previousColor;
            const float* xyz = position.AsFloat3();
            const float* rgb = color.AsFloat4();
            const float opacity = Blend(particle.previousAlpha, particle.alpha, alpha);
            const float size = Blend(particle.previousSize, particle.size, alpha);
            const float radians = Blend(particle.previousRotation, particle.rotation, alpha) * DegreesToRadians;
            for (int32_t corner = 0; corner < VerticesPerParticle; ++corner)
            {
                float* vertex = vertices[corner];
                // All four corners carry the particle's centre. The offset from it, from -size to
                // +size on each axis, and the angle travel in separate lanes, so the quad is not
                // yet turned or spread out here.
                vertex[0] = xyz[0];
                vertex[1] = xyz[1];
                vertex[2] = xyz[2];
                vertex[3] = 0.0f;  // the instance number, set in each copy by the plug-in
                vertex[4] = rgb[0];
                vertex[5] = rgb[1];
                vertex[6] = rgb[2];
                vertex[7] = opacity;
                vertex[8] = TextureCoordinates[corner][0];
                vertex[9] = TextureCoordinates[corner][1];
                vertex[10] = Corners[corner][0] * size;
                vertex[11] = Corners[corner][1] * size;
                vertex[12] = radians;
            }
            context.AddVertices(VerticesPerParticle, vertices);
        }
        for (int32_t quad = 0; quad < live; ++quad)
        {
            // The third quad (2) starts at vertex 8 and gets the indices 8, 10, 9, 8, 11, 10. At
            // the largest capacity of 16,384 the last vertex is 65,535, which just fits 16 bits.
            const uint16_t first = static_cast<uint16_t>(quad * VerticesPerParticle);
            for (int32_t i = 0; i < IndicesPerParticle; ++i)
                context.AddIndex(static_cast<uint16_t>(first + QuadIndices[i]));
        }
        context.EndInstancedIndexedVertices(Video::PrimitiveTriangleList);
    }

    Math::Matrix ParticleInstance::GetInstanceTransform(int, float alpha) const
    {
        // The fourth column is free to carry the scale lanes: 1, 1, 1 and the opacity, as Draw
        // passes them for a single copy.
        const Math::Matrix transform = _transform.Lerp(alpha).AsMatrix();
        const Math::Scalar one(1.0f);
        return Math::Matrix(Math::Vector4(Math::Vector3(transform.Row0()), one),
                            Math::Vector4(Math::Vector3(transform.Row1()), one),
                            Math::Vector4(Math::Vector3(transform.Row2()), one),
                            Math::Vector4(Math::Vector3(transform.Row3()), Math::Scalar(_opacity.Lerp(alpha))));
    }

    // ---- ParticleSystemInstance ----

    ParticleSystemInstance::ParticleSystemInstance() : _emitter(nullptr) {}

    ParticleSystemInstance::~ParticleSystemInstance()
    {
        // Both are released here, while the index still tells whether they are owned; the base
        // destructor then finds a null state.
        RemoveEmitter();
        RemoveState();
    }

    void ParticleSystemInstance::RemoveEmitter()
    {
        if (_sharedStateIndex < 0)
            delete _emitter;
        _emitter = nullptr;
    }

    void ParticleSystemInstance::SetParticle(Object::ExternalPtr<Particle> particle)
    {
        // The emitter belongs to the effect set so far: freed while the shared-state index still tells whose it is.
        RemoveEmitter();
        // Only a particle system can be simulated here.
        Particle* effect = particle.Get();
        // Update casts the effect to ParticleSystem without a check of its own, so an effect of
        // another class is treated as none.
        if (effect != nullptr && !effect->IsDerivedFrom(ParticleSystem::TypeId()))
            effect = nullptr;
        ParticleInstance::SetParticle(Object::ExternalPtr<Particle>(effect));
        if (_particle == nullptr)
            return;
        const ParticleSystem& system = static_cast<const ParticleSystem&>(*_particle);
        // The emitter has the same index as the state: record i of a pool and motion i of its
        // emitter describe the same particle.
        if (_sharedStateIndex >= 0)
            _emitter = _sharedStateIndex < system.GetEmitterCount() ? system.GetEmitter(_sharedStateIndex) : nullptr;
        else
            _emitter = new ParticleEmitter(system.GetCapacity(), system.GetParameters().initialRate);
    }

    void ParticleSystemInstance::Update(const System::Time& elapsed)
    {
        // False means there is nothing to simulate, or that another instance has already done this
        // frame's step.
        if (!ParticleInstance::Update())
            return;
        const ParticleSystem& system = static_cast<const ParticleSystem&>(*_particle);
        // Looked up again for the same reason as the state: a pointer kept from an earlier frame
        // could be stale once the effect has rebuilt its emitters.
        if (_sharedStateIndex >= 0)
            _emitter = _sharedStateIndex < system.GetEmitterCount() ? system.GetEmitter(_sharedStateIndex) : nullptr;
        if (_emitter == nullptr)
            return;
        const ParticleSystem::Parameters& parameters = system.GetParameters();
        ParticleState& state = *_state;
        ParticleEmitter& emitter = *_emitter;
        const int64_t ticks = elapsed.AsTicks();
        const float dt = elapsed.AsSeconds();
        // Records and motions are indexed together, so the smaller array limits the pool.
        int32_t capacity = state.particles.GetCount();
        if (emitter.motions.GetCount() < capacity)
            capacity = emitter.motions.GetCount();

        // Both clocks count whole ticks, so adding up many short steps loses nothing to rounding.
        state.emissionClock += ticks;
        state.age += ticks;

        emitter.rate += dt * dt * parameters.rateChange * parameters.rateChangeScale;
        if (emitter.rate < 0.0f)
            emitter.rate = 0.0f;
        // A duration of 0 or less means emission without end. Past the duration the rate is set to
        // 0 on each step, which undoes whatever the rate change has just added; the living
        // particles play on.
        const int64_t duration = parameters.emissionDuration.AsTicks();
        if (duration > 0 && state.age > duration)
            emitter.rate = 0.0f;

        int64_t interval = 0;
        // The interval and the frame are worked out once and hold for all particles emitted in
        // this step.
        if (state.liveCount < capacity && EmissionInterval(emitter.rate, interval))
        {
            const Math::Quaternion frame = EmissionFrame(_transform.Current().Rotation().Rotate(parameters.emissionAxis));
            // With 25 ticks on the clock and an interval of 10, two particles are emitted and 5
            // ticks stay for the next step. An interval truncated to 0 ends too, because Emit
            // raises the live count until the pool is full.
            while (state.emissionClock > interval && state.liveCount < capacity)
            {
                state.emissionClock -= interval;
                Emit(system, frame);
            }
        }

        // Motion, last particle first.
        const Math::Scalar step(dt);
        const Math::Vector3 acceleration = parameters.acceleration * Math::Scalar(parameters.accelerationWeight) *
                                           Math::Scalar(parameters.accelerationScale);
        const Math::Vector3 velocityChange = acceleration * step * step;
        const Math::Scalar velocityDamping(parameters.velocityDamping);
        const float spinChange = parameters.spinAcceleration * dt * dt;
        const float growthChange = parameters.growthAcceleration * dt * dt;
        // Kept as start and difference, so that a blend of 0 gives the start colour and 1 the end
        // colour.
        const Math::Vector4 startColor = ColorRgb(parameters.startColor);
        const Math::Vector4 colorChange = ColorRgb(parameters.endColor) - startColor;
        const float startAlpha = ColorAlpha(parameters.startColor);
        const float alphaChange = ColorAlpha(parameters.endColor) - startAlpha;
        const float blendStart = parameters.colorBlendStart;
        const float blendEnd = parameters.colorBlendEnd;
        const float fadeIn = parameters.fadeInTime.AsSeconds();
        const float fadeOut = parameters.fadeOutTime.AsSeconds();
        // Tested in ticks, so that the divisions by the fade times below never divide by zero.
        const bool fadesIn = parameters.fadeInTime.AsTicks() > 0;
        const bool fadesOut = parameters.fadeOutTime.AsTicks() > 0;

        // Collected afresh on each step, so the box can shrink again. Particles that die in this
        // step still count, since they are removed afterwards.
        Volume::Box bounds = ZeroBox();
        for (int32_t i = state.liveCount - 1; i >= 0; --i)
        {
            ParticleRecord& particle = state.particles[i];
            ParticleMotion& motion = emitter.motions[i];
            particle.age += ticks;

            // The velocity changes first and the position then moves by the new velocity. With a
            // velocity of 4, no acceleration, a damping of 0.5 and a step of 0.1 s, the velocity
            // becomes 2 and the position moves by 0.2. Spin and growth follow the same order.
            motion.velocity = (motion.velocity + velocityChange) * velocityDamping;
            particle.previousPosition = particle.position;
            particle.position = particle.position + motion.velocity * step;
            bounds.Extend(particle.position);

            motion.spinSpeed = (motion.spinSpeed + spinChange) * parameters.spinDamping;
            particle.previousRotation = particle.rotation;
            particle.rotation += motion.spinSpeed * dt;

            motion.growthSpeed = (motion.growthSpeed + growthChange) * parameters.growthDamping;
            particle.previousSize = particle.size;
            particle.size += motion.growthSpeed * dt;

            // A particle without a positive lifetime is at the end of its life.
            const float age = System::Time(particle.age).AsSeconds();
            // The share of the lifetime used up: 1 s of 4 s is 0.25. With a colour blend from 0.2
            // to 0.3 that gives a blend of 0.5.
            const float life = particle.lifetime > 0 ? age / System::Time(particle.lifetime).AsSeconds() : 1.0f;
            // A blend that ends where it starts switches the colour there.
            const float blend = blendEnd > blendStart ? Clamp01((life - blendStart) / (blendEnd - blendStart))
                                                      : (life >= blendStart ? 1.0f : 0.0f);
            particle.previousColor = particle.color;
            particle.color = startColor + colorChange * Math::Scalar(blend);

            // No fade-in time: fully there from birth; no fade-out time: no fading out.
            float fade = 1.0f;
            // Fading in takes precedence; the 2 merely stands above 1 to skip it. With a life of 4
            // s, 1 s in and 2 s out, the fade is 0.5 at age 0.5, 2.5 / 2 clamped to 1 at age 1.5,
            // and 0.5 at age 3. Past the lifetime the remainder is negative and clamps to 0.
            const float fadingIn = fadesIn ? age / fadeIn : 2.0f;
            if (fadingIn <= 1.0f)
                fade = fadingIn;
            else if (fadesOut)
                fade = System::Time(particle.lifetime - particle.age).AsSeconds() / fadeOut;
            particle.alpha = Clamp01(fade) * (startAlpha + alphaChange * blend);
            particle.previousAlpha = particle.alpha;
        }

        // Kept in the state for the instances that share it and find it already stepped.
        state.bounds = bounds;
        SetBounds(bounds);

        // The dead leave; the others move down, in order, with their motions.
        int32_t kept = 0;
        // With particles 0 to 3 and 1 dead, 2 moves to 1, 3 moves to 2 and the count becomes 3.
        // kept never passes i, so no particle is overwritten before it has been looked at.
        for (int32_t i = 0; i < state.liveCount; ++i)
        {
            const ParticleRecord& particle = state.particles[i];
            if (particle.age >= particle.lifetime)
                continue;
            if (kept != i)
            {
                state.particles[kept] = particle;
                emitter.motions[kept] = emitter.motions[i];
            }
            ++kept;
        }
        state.liveCount = kept;
    }

    void ParticleSystemInstance::Emit(const ParticleSystem& system, const Math::Quaternion& frame)
    {
        const ParticleSystem::Parameters& parameters = system.GetParameters();
        // Takes the first slot after the living; the caller has made sure that both arrays have
        // one. The particle goes through the motion of the same update, so it ages by the whole
        // step at once.
        const int32_t index = _state->liveCount++;
        ParticleRecord& particle = _state->particles[index];
        ParticleMotion& motion = _emitter->motions[index];

        particle.age = 0;
        // A spread larger than the lifetime can give 0 or less; such a particle is removed at the
        // end of the update that emitted it.
        particle.lifetime = System::Time(WithSpread(parameters.lifetime, parameters.lifetimeSpread)).AsTicks();

        // A point of the spawn box: z, then y, then x.
        const float* scale = parameters.spawnBoxScale.AsFloat3();
        // A box size of 2 and a scale of 3 on an axis give values from -3 to 3 there, around the
        // origin of the instance.
        float point[3];
        for (int32_t axis = 2; axis >= 0; --axis)
            point[axis] = (1.0f - 2.0f * Particle::_rng.RandFloat()) * parameters.spawnBoxSize * 0.5f * scale[axis];
        particle.position = Math::Vector3(point[0], point[1], point[2]);
        // Here and below, previous values start equal to the current ones, so that no blend
        // reaches back to the particle that used the slot before.
        particle.previousPosition = particle.position;

        particle.color = ColorRgb(parameters.startColor);
        particle.previousColor = particle.color;
        particle.alpha = 0.0f;
        particle.previousAlpha = 0.0f;
        particle.rotation = WithSpread(parameters.initialRotation, parameters.rotationSpread);
        particle.previousRotation = particle.rotation;
        particle.size = WithSpread(parameters.size, parameters.sizeSpread);
        particle.previousSize = particle.size;

        float spin = WithSpread(parameters.spinSpeed, parameters.spinSpeedSpread);
        // The sign is drawn separately, so particles turn both ways even when the spread is
        // smaller than the spin speed.
        if (Particle::_rng.RandFloat() < 0.5f)
            spin = -spin;
        motion.spinSpeed = spin;
        motion.growthSpeed = 0.0f;

        const float speed = WithSpread(parameters.speed, parameters.speedSpread);
        // An elevation of 90 is the emission axis itself: a spread of 30 gives 60 to 120, leaning
        // to either side of it, and a spread of 0 sends every particle straight along the axis,
        // whatever its heading.
        const float elevation = 90.0f - (1.0f - 2.0f * Particle::_rng.RandFloat()) * parameters.elevationSpread;
        const float heading = (1.0f - 2.0f * Particle::_rng.RandFloat()) * parameters.headingSpread;
        motion.velocity = frame.Rotate(Math::Vector3::FromYawPitch(heading, elevation) * Math::Scalar(speed));
    }
}
