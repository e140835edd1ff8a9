/*
 * Simulates a tornado funnel as a pool of particles. The effect holds the settings, checks them on
 * loading and then makes its shared states; an instance reads those settings at each step and
 * writes the particle records of its state. A step emits first, then places the live particles
 * from their age, their rotation and the instance's spin angle, and removes the expired ones last.
 * Live particles occupy the front of the pool, below liveCount, and both emission and removal rely
 * on that.
 */
#include "world/environment/Tornado.h"

#include "io/Serializer.h"
#include "io/Stream.h"
#include "math/Trigonometry.h"
#include "math/Vector3.h"
#include "math/Vector4.h"
#include "volume/Box.h"

#include <cmath>

REFLECTED_TYPE_DEFINE(Tornado, Graphics::Particle);

namespace
{
    constexpr int32_t TornadoBlockVersion = 0;
    // What one pool slot of a shared state takes: its record.
    constexpr uint32_t TornadoSlotBytes = sizeof(Graphics::ParticleRecord);
    constexpr float TornadoColorUnit = 255.0f;
    // Rotation of a particle: its start spreads this far either way, and it turns this fast (degrees).
    constexpr float TornadoRotationSpread = 180.0f;
    constexpr float TornadoRotationSpeed = 90.0f;
    constexpr float TornadoHalfTurn = 180.0f;
    constexpr float TornadoFullTurn = 360.0f;
    // The funnel's shape over a particle's life f (0 to 1).
    constexpr float TornadoSwayPhase = 0.2f;
    constexpr float TornadoSwayOffset = 0.33f;
    constexpr float TornadoWidening = 0.3f;
    constexpr float TornadoNeck = 0.4f;
    constexpr float TornadoNeckScale = 3.7f;
    constexpr float TornadoNarrowest = 0.05f;
    constexpr float TornadoWideningScale = 4.0f;
    constexpr float TornadoTwistScale = 0.31830987f;
    constexpr float TornadoRotationRise = 40.0f;

    // The fourth component stays 0 because a particle's opacity travels separately, in its alpha
    // field.
    Math::Vector4 TornadoRgb(const System::Color& color)
    {
        return Math::Vector4(color.NormalizedRed(), color.NormalizedGreen(), color.NormalizedBlue(), 0.0f);
    }

    float TornadoClamp01(float value) { return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }
}

// ---------------------------------------------------------------------------------------------------------------------
// The funnel

Tornado::Tornado()
    : radiusScale(4.0f),
      height(20.0f),
      sway(5.0f),
      spinSpeed(45.0f),
      twist(1.0f),
      emitRate(1.0f),
      lifetime(10.0f),
      lifetimeVariation(0.0f),
      minSize(0.2f),
      maxSize(3.0f),
      sizeScale(30.0f),
      startColor(0xFFFFFFFFu),
      endColor(0xFFFFFFFFu),
      fadeInTime(1.0f),
      fadeOutTime(1.0f)
{
}

Tornado::~Tornado() {}

// The fade times are tested in ticks, so one too short to make a whole tick is refused as well. An
// emit rate that is not a number fails the comparison too.
bool Tornado::IsValid() const
{
    return emitRate > 0.0f && fadeInTime.AsTicks() > 0 && fadeOutTime.AsTicks() > 0;
}

bool Tornado::Serialize(IO::Stream& stream)
{
    const bool reading = stream.GetDirection() == IO::Stream::DirectionRead;
    // The effect's own block comes first in the stream and needs the slot size; if it fails, the
    // funnel's block is not touched.
    if (!SerializeParticle(stream, TornadoSlotBytes))
        return false;
    bool failed = false;
    {
        IO::Serializer serializer(stream, TornadoBlockVersion);
        serializer.Serialize(radiusScale);
        serializer.Serialize(height);
        serializer.Serialize(sway);
        serializer.Serialize(twist);
        serializer.Serialize(emitRate);
        serializer.Serialize(lifetime);
        serializer.Serialize(lifetimeVariation);
        serializer.Serialize(minSize);
        serializer.Serialize(maxSize);
        startColor.Serialize(serializer);
        endColor.Serialize(serializer);
        fadeInTime.Serialize(serializer);
        fadeOutTime.Serialize(serializer);
        serializer.Serialize(spinSpeed);
        serializer.Serialize(sizeScale);
        // A refused funnel fails its block, and with it the file it is read from.
        if (reading && !serializer.HasFailed() && !IsValid())
            serializer.SetFailed();
        // Copied out because the serializer ends with this scope, before the shared states are
        // made.
        failed = serializer.HasFailed();
    }
    if (failed)
        return false;
    // Made only after a complete and valid read, so a refused funnel never gets this far.
    if (reading)
        MakeSharedStates();
    return true;
}

Graphics::ParticleInstance* Tornado::CreateSystem() { return new TornadoParticleInstance(); }

void Tornado::SetEffect(bool instanced, int32_t stateCount, int32_t capacity,
                        Object::ExternalPtr<Graphics::MaterialInstance> material)
{
    _instanced = instanced;
    _stateCount = stateCount;
    _capacity = capacity;
    _material = material;
    // Takes no arguments, so the fields above must be set before it is called.
    MakeSharedStates();
}

// ---------------------------------------------------------------------------------------------------------------------
// A funnel drawn

TornadoParticleInstance::TornadoParticleInstance() : spinAngle(0.0f) {}

TornadoParticleInstance::~TornadoParticleInstance() { RemoveState(); }

void TornadoParticleInstance::Update(const System::Time& step)
{
    // The base update decides whether this instance simulates now. The type test must pass before
    // the cast below, since an instance can be given another kind of effect.
    if (!Graphics::ParticleInstance::Update() || !_particle->IsDerivedFrom(Tornado::TypeId()))
        return;
    const Tornado& funnel = static_cast<const Tornado&>(*_particle);
    Graphics::ParticleState& state = *_state;
    const int64_t ticks = step.AsTicks();
    const float seconds = step.AsSeconds();
    const int32_t capacity = state.particles.GetCount();

    // Emission: the time not spent stays in the clock.
    state.emissionClock += ticks;
    state.age += ticks;
    // An interval of 0 switches emission off. Without that guard the loop would subtract nothing
    // from the clock and fill the whole pool at once.
    const int64_t interval = funnel.emitRate > 0.0f ? System::Time(1.0f / funnel.emitRate).AsTicks() : 0;
    const Math::Vector4 startRgb = TornadoRgb(funnel.startColor);
    // With the clock at 2.5 intervals and room in the pool, two particles are emitted and half an
    // interval remains. When the pool is full the clock keeps growing, so slots freed later are
    // refilled in a burst.
    while (interval > 0 && state.emissionClock > interval && state.liveCount < capacity)
    {
        state.emissionClock -= interval;
        Graphics::ParticleRecord& particle = state.particles[state.liveCount++];
        particle.age = 0;
        particle.lifetime =
            System::Time(Graphics::Particle::_rng.RandFloatTol() * funnel.lifetimeVariation + funnel.lifetime)
                .AsTicks();
        // Current and previous values start equal, so a new record carries nothing over from the
        // particle that last used its slot.
        particle.position = Math::Vector3();
        particle.previousPosition = Math::Vector3();
        particle.color = startRgb;
        particle.previousColor = startRgb;
        particle.alpha = 0.0f;
        particle.previousAlpha = 0.0f;
        particle.rotation = Graphics::Particle::_rng.RandFloatTol() * TornadoRotationSpread;
        particle.previousRotation = particle.rotation;
        particle.size = funnel.minSize;
        particle.previousSize = funnel.minSize;
    }

    // The funnel's sway turns with the spin angle.
    Volume::Box bounds{Math::Vector3(), Math::Vector3()};
    spinAngle += seconds * funnel.spinSpeed;
    const double spinRadians = static_cast<double>(spinAngle) * Math::Trigonometry::RadiansPerDegree;
    // A horizontal direction of length 1, shared by the whole funnel in this step; each particle
    // scales it by its own share of the sway.
    const Math::Vector3 spin(static_cast<float>(Math::Trigonometry::Sin(spinRadians)),
                             static_cast<float>(Math::Trigonometry::Cos(spinRadians)), 0.0f);
    const Math::Vector4 colorChange = TornadoRgb(funnel.endColor) - startRgb;
    const float startAlpha = funnel.startColor.NormalizedAlpha();
    const float alphaChange = funnel.endColor.NormalizedAlpha() - startAlpha;
    const float fadeIn = funnel.fadeInTime.AsSeconds();
    const float fadeOut = funnel.fadeOutTime.AsSeconds();

    for (int32_t i = state.liveCount - 1; i >= 0; --i)
    {
        Graphics::ParticleRecord& particle = state.particles[i];
        // Particles emitted in this step are aged by the full step too, so they leave the origin
        // at once.
        particle.age += ticks;
        const float age = System::Time(particle.age).AsSeconds();
        const float life = System::Time(particle.lifetime).AsSeconds();
        // A particle without a positive lifetime is at the end of its life.
        const float f = life > 0.0f ? age / life : 1.0f;

        // The sway share peaks near the foot and reverses further up: at f 0.2 the cosine is 1 and
        // the share 0.7 - 0.33 = 0.37, at f 0.7 the cosine is -1 and the share -0.33. With a sway
        // of 5 that is 1.85 one way and 1.65 the other.
        const float swayTurn = (f - TornadoSwayPhase) * static_cast<float>(Math::Trigonometry::Pi) * 2.0f;
        const double swayWave = Math::Trigonometry::Cos(static_cast<double>(swayTurn));
        const float swayShare = (static_cast<float>(swayWave) * 0.5f + 0.5f) * (f + 0.5f) - TornadoSwayOffset;
        const Math::Vector3 swayOffset = spin * Math::Scalar(funnel.sway * swayShare);
        // Held at 0 until f passes 0.3, since squaring a negative difference would widen the foot
        // as well.
        const float widening = f - TornadoWidening > 0.0f ? f - TornadoWidening : 0.0f;
        const float neck = f - TornadoNeck;
        // The cubic term narrows the funnel towards f 0.4 and the square term opens it above. The
        // factor is about 0.29 at f 0, 0.09 at f 0.4 and 2.81 at f 1; the constant part keeps it
        // above 0.
        const float radius = std::fabs(neck * neck * neck) * TornadoNeckScale + TornadoNarrowest +
                             TornadoWideningScale * widening * widening;
        const double theta = static_cast<double>(funnel.twist * TornadoTwistScale * f);
        // Uses the rotation from before this step's turn. It lifts particles of equal age to
        // different heights, by up to 4.5 units at 180 degrees.
        const float rise = std::fabs(particle.rotation) / TornadoRotationRise + f * funnel.height;
        const float reach = radius * funnel.radiusScale;

        particle.previousPosition = particle.position;
        particle.position = Math::Vector3(static_cast<float>(Math::Trigonometry::Sin(theta)) * reach,
                                          static_cast<float>(Math::Trigonometry::Cos(theta)) * reach, 0.0f) +
                            swayOffset + Math::Vector3(0.0f, 0.0f, rise);
        // The box starts as a point at the origin, so it includes the foot of the funnel even when
        // no particle is near it.
        bounds.Extend(particle.position);

        particle.previousRotation = particle.rotation;
        particle.rotation += seconds * TornadoRotationSpeed;
        // Keeps the angle within half a turn either way, which also limits the lift taken from it:
        // 190 becomes -170.
        if (particle.rotation > TornadoHalfTurn)
            particle.rotation -= TornadoFullTurn;

        particle.previousSize = particle.size;
        const float size = radius * funnel.sizeScale;
        // With the default scale of 30 the factor 0.09 gives a size of 2.7, while 0.29 gives 8.6
        // and is cut to the maximum of 3.
        particle.size = size < funnel.minSize ? funnel.minSize : (size > funnel.maxSize ? funnel.maxSize : size);

        particle.previousColor = particle.color;
        particle.color = startRgb + colorChange * Math::Scalar(f);

        // A fade-in of 0 yields 2, which skips straight to the fade-out branch below.
        const float fadingIn = fadeIn > 0.0f ? age / fadeIn : 2.0f;
        // Fading in takes precedence, so a life shorter than the fade-in ends before fading out.
        // Otherwise the remaining life counts: with a life of 10, an age of 9.5 and a fade-out of
        // 1, the share is 0.5. Values above 1 or below 0 are clamped when the alpha is set.
        const float fade = fadingIn <= 1.0f ? fadingIn : (fadeOut > 0.0f ? (life - age) / fadeOut : 1.0f);
        particle.alpha = (startAlpha + alphaChange * f) * TornadoClamp01(fade);
        particle.previousAlpha = particle.alpha;
    }

    state.bounds = bounds;
    SetBounds(bounds);

    // The dead leave; the others move down, in order.
    int32_t kept = 0;
    // Runs after the placing loop, so a particle that expires in this step still counts towards
    // the bounds. Because kept never passes i, a copy cannot overwrite a record not yet examined.
    for (int32_t i = 0; i < state.liveCount; ++i)
    {
        const Graphics::ParticleRecord& particle = state.particles[i];
        if (particle.age >= particle.lifetime)
            continue;
        if (kept != i)
            state.particles[kept] = particle;
        ++kept;
    }
    state.liveCount = kept;
}
