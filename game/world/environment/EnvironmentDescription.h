#pragma once

#include "collection/Array.h"
#include "entity/ComponentDescription.h"
#include "object/External.h"
#include "object/ExternalPtr.h"
#include "object/InPlaceResource.h"
#include "world/environment/EnvironmentLighting.h"
#include "world/environment/Weather.h"

#include <cstdint>

// One kind of weather the environment shows: the weather and the entity kind of its sound (an entity whose ambient
// emitter plays it; may be none).
struct WeatherEntry
{
    // The fewest bytes a stored entry takes: two absent resource pointers.
    static constexpr uint32_t StoredSize = 2;

    Object::ExternalPtr<Weather> weather;
    Object::ExternalPtr<ComponentDescription> soundTemplate;

    void Serialize(IO::Serializer& serializer);
};

// What the running game's environment shows: the entity kind a tornado starts as, the weathers (entry 0 the warm
// precipitation, rain; entry 1 the cold one, snow) and the lighting of each month, the first month first.
//
// Stored form (file version 7), one serializer block of version 0: the tornado template (resource pointer), i32
// entry count and per entry the weather and the sound template (resource pointers), then the twelve months'
// lightings (three colours, fog start, end, alpha, sun yaw, pitch each). Refused when read: fewer than two weathers.
class EnvironmentDescription : public Object::InPlaceResource<EnvironmentDescription, Object::External>
{
    REFLECTED_TYPE(EnvironmentDescription);

public:
    static constexpr int32_t FileVersion = 7;
    static constexpr int32_t MonthCount = 12;
    static constexpr int32_t MinWeatherCount = 2;
    static constexpr int32_t RainEntry = 0;
    static constexpr int32_t SnowEntry = 1;

    // No tornado template, no weathers, the default lighting in every month.
    EnvironmentDescription();
    ~EnvironmentDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;

    Object::ExternalPtr<ComponentDescription> tornadoTemplate;
    Collection::Array<WeatherEntry> weathers;
    EnvironmentLighting months[MonthCount];
};
