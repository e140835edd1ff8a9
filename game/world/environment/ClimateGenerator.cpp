/*
 * Gives a climate its default values and passes its fields through one serializer block; the calls
 * are the same for reading and writing, so their order is the stored layout.
 */
#include "world/environment/ClimateGenerator.h"

#include "io/Serializer.h"

REFLECTED_TYPE_DEFINE(ClimateGenerator, Object::External);

namespace
{
    // Version of the block inside the file, counted apart from FileVersion, which is 3.
    constexpr int32_t ClimateBlockVersion = 0;
}

ClimateGenerator::ClimateGenerator()
    : listed(true),
      meanTemperature(50.0f),
      temperatureAmplitude(30.0f),
      temperatureNoise(5.0f),
      yearlyVariation(10.0f),
      weatherThresholds(),
      weatherOffsetVariation(0.0f),
      tornadoChance()
{
}

ClimateGenerator::~ClimateGenerator() {}

bool ClimateGenerator::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, ClimateBlockVersion);
    nameTable.Serialize(serializer);
    serializer.Serialize(nameKey);
    serializer.Serialize(listed);
    serializer.Serialize(meanTemperature);
    serializer.Serialize(temperatureAmplitude);
    serializer.Serialize(temperatureNoise);
    serializer.Serialize(yearlyVariation);
    // The count is the fixed ThresholdCount, so the array fills in place.
    serializer.Serialize(ThresholdCount, weatherThresholds);
    serializer.Serialize(weatherOffsetVariation);
    tornadoChance.Serialize(serializer);
    return !serializer.HasFailed();
}
