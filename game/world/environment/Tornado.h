#pragma once

#include "graphics/Particle.h"
#include "graphics/ParticleInstance.h"
#include "object/InPlaceResource.h"
#include "system/Color.h"
#include "system/Time.h"

#include <cstdint>

// The particle look of a tornado's funnel: particles emitted at a rate at the foot of the funnel rise over their
// life along a spiralling, swaying funnel that widens upwards, growing with its radius and fading in and out.
//
// Stored form (file version 4097: the particle effect's with bit 0 set), the effect's block, then one serializer
// block of version 0: radius scale, height, sway, twist, emit rate, lifetime, lifetime variation, minimum and maximum
// size (floats), start and end colour (u32 0xAARRGGBB), fade-in and fade-out time (i64 ticks), spin speed and size
// scale (floats). Refused when read: an emit rate or a fade time that is not above 0 (they divide).
class Tornado : public Object::InPlaceResource<Tornado, Graphics::Particle>
{
    REFLECTED_TYPE(Tornado);

public:
    static constexpr int32_t FileVersion = Graphics::Particle::FileVersion | 1;

    // The effect's defaults (instanced, one state of capacity 15, no material); radius scale 4, height 20, sway 5,
    // spin 45 degrees a second, twist 1, one particle a second living 10 s, sizes 0.2 to 3 at 30 times the radius
    // factor, white, fading in and out over 1 s.
    Tornado();
    ~Tornado() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    // Reading also makes the shared states of an instanced effect.
    bool Serialize(IO::Stream& stream) override;
    // A new TornadoParticleInstance, with no particle set; owned by the caller.
    Graphics::ParticleInstance* CreateSystem() override;

    // The effect's own fields, for whoever builds a funnel (the data builder, tests): instanced with the state count,
    // the pool capacity, the material.
    void SetEffect(bool instanced, int32_t stateCount, int32_t capacity,
                   Object::ExternalPtr<Graphics::MaterialInstance> material);

    // What a loaded funnel must hold (see the stored form).
    bool IsValid() const;

    float radiusScale;
    float height;
    float sway;
    float spinSpeed;  // degrees per second of the sway's turn
    float twist;
    float emitRate;   // particles per second
    float lifetime;   // seconds
    float lifetimeVariation;
    float minSize;
    float maxSize;
    float sizeScale;
    System::Color startColor;
    System::Color endColor;
    System::Time fadeInTime;
    System::Time fadeOutTime;
};

// A tornado funnel drawn: emits the funnel's particles at its rate while its pool has room (the surplus time kept
// for the next step) and moves each along the funnel by its age, the whole funnel swaying as its spin angle turns.
class TornadoParticleInstance : public Graphics::ParticleInstance
{
public:
    // No particle, spin angle 0.
    TornadoParticleInstance();
    ~TornadoParticleInstance() override;

    using Graphics::ParticleInstance::Update;
    // One step of the funnel, when its state is this instance's to simulate in this update. An effect that is not a
    // Tornado does nothing.
    void Update(const System::Time& step) override;

    float GetSpinAngle() const { return spinAngle; }

private:
    float spinAngle;  // degrees
};
