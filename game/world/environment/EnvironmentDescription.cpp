/*
 * Moves the whole description through one serializer block. The same calls serve reading and
 * writing, so their order is the stored layout.
 */
#include "world/environment/EnvironmentDescription.h"

#include "io/Serializer.h"

REFLECTED_TYPE_DEFINE(EnvironmentDescription, Object::External);

namespace
{
    constexpr int32_t EnvironmentDescriptionBlockVersion = 0;
}

void WeatherEntry::Serialize(IO::Serializer& serializer)
{
    weather.Serialize(serializer);
    soundTemplate.Serialize(serializer);
}

EnvironmentDescription::EnvironmentDescription() {}

EnvironmentDescription::~EnvironmentDescription() {}

bool EnvironmentDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, EnvironmentDescriptionBlockVersion);
    tornadoTemplate.Serialize(serializer);
    serializer.Serialize(weathers);
    // Only reading is checked: a description with one weather can still be written, but loading it
    // back fails the block and returns false.
    if (serializer.GetDirection() == IO::Stream::DirectionRead && weathers.GetCount() < MinWeatherCount)
        serializer.SetFailed();
    for (EnvironmentLighting& month : months)
        month.Serialize(serializer);
    return !serializer.HasFailed();
}
