#pragma once

#include "application/Scenario.h"
#include "object/External.h"
#include "object/ExternalPtr.h"
#include "object/InPlaceResource.h"
#include "system/String.h"
#include "ui/StringTable.h"

#include <cstdint>

// One climate a town can be founded in: its display name, whether the new-game list offers it, the yearly
// temperature curve (degrees Fahrenheit: a sine of the given amplitude about the mean, with noise, the mean shifted
// every half year), the weather thresholds of each month and how often tornadoes strike. The environment is its
// only reader at run time.
//
// Weather thresholds: for month m the values at 4m, 4m + 1 and 4m + 2 are the cumulative limits below which a
// quarter-month draw gives weather state 0 (precipitation), 1 (cloudy) and 2 (partly sunny); above them the state is
// 3 (sunny). The fourth value of each month is stored but not read.
//
// Stored form (file version 3), one serializer block of version 0: the name table (resource pointer), the name key
// (string), listed (bool), mean temperature, temperature amplitude, temperature noise, yearly variation (floats), the
// 48 thresholds, the weather offset variation, the tornado chance's years and factor (floats).
class ClimateGenerator : public Object::InPlaceResource<ClimateGenerator, Object::External>
{
    REFLECTED_TYPE(ClimateGenerator);

public:
    static constexpr int32_t FileVersion = 3;
    static constexpr int32_t ThresholdsPerMonth = 4;
    static constexpr int32_t ThresholdCount = 48;

    // No name, listed, mean 50, amplitude 30, noise 5, yearly variation 10, every threshold 0 (every roll sunny), no
    // offset variation, a tornado chance of {1, 1}.
    ClimateGenerator();
    ~ClimateGenerator() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;

    Object::ExternalPtr<UI::StringTable> nameTable;
    System::String nameKey;
    bool listed;
    float meanTemperature;
    float temperatureAmplitude;
    float temperatureNoise;
    float yearlyVariation;
    float weatherThresholds[ThresholdCount];
    float weatherOffsetVariation;
    EventChance tornadoChance;
};
