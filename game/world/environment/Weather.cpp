/*
 * Holds the settings of one kind of precipitation, with defaults that satisfy its own check, and
 * moves them through a single serializer block whose call order is the stored layout.
 */
#include "world/environment/Weather.h"

#include "io/Serializer.h"

REFLECTED_TYPE_DEFINE(Weather, Object::External);

namespace
{
    constexpr int32_t WeatherBlockVersion = 0;
}

Weather::Weather()
    : particleCount(100),
      direction(0.0f, 0.0f, -1.0f),
      speed(0.0f),
      speedVariation(0.0f),
      streaks(false),
      particleSize(0.25f),
      boxSize(30.0f),
      fadeStart(25.0f),
      fadeEnd(30.0f),
      fadeStart2(1.0f),
      fadeEnd2(0.0f),
      fadeTime(1.0f)
{
}

Weather::~Weather() {}

// Both ends of the count range are allowed, so a weather with no particles is valid. A box size or
// fade time that is not a number fails its comparison.
bool Weather::IsValid() const
{
    return particleCount >= 0 && particleCount <= MaxParticleCount && boxSize > 0.0f && fadeTime > 0.0f;
}

bool Weather::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, WeatherBlockVersion);
    material.Serialize(serializer);
    serializer.Serialize(particleCount);
    serializer.Serialize(direction);
    serializer.Serialize(speed);
    serializer.Serialize(speedVariation);
    serializer.Serialize(streaks);
    serializer.Serialize(particleSize);
    serializer.Serialize(boxSize);
    serializer.Serialize(fadeStart);
    serializer.Serialize(fadeEnd);
    serializer.Serialize(fadeStart2);
    serializer.Serialize(fadeEnd2);
    serializer.Serialize(fadeTime);
    lighting.Serialize(serializer);
    // Checked once all fields are in, and only on reading, so writing does not stop unsuitable
    // values.
    if (serializer.GetDirection() == IO::Stream::DirectionRead && !IsValid())
        serializer.SetFailed();
    return !serializer.HasFailed();
}
