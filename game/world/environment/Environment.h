#pragma once

#include "collection/Array.h"
#include "math/Vector4.h"
#include "system/Time.h"
#include "utility/PerlinNoise.h"
#include "world/environment/ClimateGenerator.h"
#include "world/environment/EnvironmentLighting.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace Video
{
    class Context;
}

class ComponentEntity;
class EnvironmentDescription;
class Weather;
class WeatherGeometry;

// The running game's weather and seasons: the temperature (degrees Fahrenheit) on the climate's yearly curve, the
// weather state rolled every quarter month, the wetness, the four season values the shaders read, the weathers shown
// (a geometry and a sound entity per weather entry of the description) and the tornado test; each frame the lighting
// of the moment, blended across the month and towards the weathers shown.
//
// The environment works on the running game (GameLoop::Get): its calendar, random generator, scene, entity manager,
// rule flags and sun. It owns the geometries; the sound and tornado entities belong to the entity manager.
//
// Weather states: 0 precipitation (rain above 34 degrees, snow at or below), 1 cloudy, 2 partly sunny, 3 sunny.
//
// Stored form (Persist), one serializer block of version 1: the description and the climate (resource pointers), the
// weather state and the wetness (i32), the temperature (float), the season values (four floats), the mean, its
// target, the weather offset and its target (floats), the last quarter (i32); then per slot (as many as Init made) a
// bool, and for a slot that shows its weather the fade direction and the intensity (floats) and, from version 1, its
// sound entity (a persisted-object pointer). The noise and the tornado clock are not stored: a read environment has
// fresh noise seeds and a zero clock. A read slot is shown again (state 0) with the stored fade and intensity; from
// version 1 it keeps its stored sound entity, while a block of version 0 builds one anew. A block whose state, wetness,
// quarter, intensity or fade lies outside its range, or whose sound entity is not one of the game's entities (or is
// another slot's), fails.
class Environment
{
public:
    static constexpr int32_t BlockVersion = 1;
    static constexpr int32_t SoundEntityBlockVersion = 1;

    static constexpr int32_t StatePrecipitation = 0;
    static constexpr int32_t StateCloudy = 1;
    static constexpr int32_t StatePartlySunny = 2;
    static constexpr int32_t StateSunny = 3;
    static constexpr int32_t MaxWetness = 5;
    static constexpr int32_t InitialWetness = 4;

    // Rain above this temperature, snow at or below; tornadoes only above.
    static constexpr float RainTemperature = 34.0f;
    // Frost below this temperature.
    static constexpr float FrostTemperature = 32.0f;

    // The year: 3600 s, a month 300 s, a quarter month 75 s.
    static constexpr float YearSeconds = 3600.0f;
    static constexpr float MonthSeconds = 300.0f;
    static constexpr int32_t MonthCount = 12;
    static constexpr int32_t QuarterCount = 48;
    // The quarters that draw a new half year's mean, weather offset and noise: the first and the seventh month's
    // starts.
    static constexpr int32_t FirstHalfQuarter = 0;
    static constexpr int32_t SecondHalfQuarter = 24;

    // The easing of the mean and the weather offset per sub-step: target x EaseIn + value x EaseKeep. EaseIn is the
    // float just below 0.001 whose bits are 0x3A831200.
    static const float EaseIn;
    static constexpr float EaseKeep = 0.999f;
    // The temperature noise: persistence, octaves, and the seconds of the year per unit of noise.
    static constexpr float NoisePersistence = 0.25f;
    static constexpr float NoiseOctaves = 4.0f;
    static constexpr float NoiseSecondsPerUnit = 180.0f;
    // The draws that shift a half year's mean and weather offset: pairs, each draw weighted by 1/12.
    static constexpr int32_t ShiftDrawPairs = 12;
    static constexpr float ShiftDrawWeight = 0.083333336f;

    // State 0, wetness 4, everything else 0, no slots, last quarter -1, noise of two time-seeded offsets.
    Environment();
    // Deletes the geometries still held (Shutdown takes them out of the scene first).
    ~Environment();
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    // Takes the description (a slot per weather entry, every slot empty; none without a description) and the climate
    // (the mean and its target start at its mean; without a climate the climate's defaults apply).
    void Init(const EnvironmentDescription* description, const ClimateGenerator* climate);
    // One simulation sub-step: the weathers shown, the easing, the temperature, the season values, the quarter's
    // weather roll, the weathers' activation and the tornado test.
    void Update(const System::Time& step);
    // The lighting of the moment, the season values, the fog and the game's sun, for the frame being drawn.
    void ApplyLighting(Video::Context& context) const;
    // The month's lighting blended towards the next month's by the month's elapsed part, then (ShowWeather on)
    // towards each shown weather's lighting by its intensity, slot by slot, its angles kept. The default lighting
    // without a description.
    EnvironmentLighting GetLighting() const;
    // Shows (a geometry fading in, the sound entity, state 0) or fades out (state 3) the slot's weather. A slot
    // outside the slots, or one without a weather, changes nothing.
    void SetWeatherActive(int32_t slot, bool active);
    // Writes or reads the stored form (see above); false when the block failed.
    bool Persist(IO::Stream& stream);
    // Every geometry out of the scene and deleted, the slots freed.
    void Shutdown();

    float GetTemperature() const { return temperature; }
    int32_t GetWeatherState() const { return weatherState; }
    int32_t GetWetness() const { return wetness; }
    const Math::Vector4& GetSeasonValues() const { return seasonValues; }
    float GetMeanTemperature() const { return meanTemperature; }
    float GetMeanTarget() const { return meanTarget; }
    float GetWeatherOffset() const { return weatherOffset; }
    float GetWeatherOffsetTarget() const { return weatherOffsetTarget; }
    int32_t GetLastQuarter() const { return lastQuarter; }
    System::Time GetTornadoClock() const { return tornadoClock; }
    const Utility::PerlinNoise& GetNoise() const { return noise; }
    // The temperature noise of the two seed offsets. A new game's noise is time-seeded and serves its first sub-step
    // only (the first roll draws the next from the game's generator); a scripted run that is to repeat exactly gives
    // it fixed seeds here.
    void SetNoiseSeeds(int32_t seed, int32_t rowOffset);
    // The tornado clock back at zero, where a read environment's starts: a scripted run that is to play on alike
    // from a save taken now restarts it here (and gives the noise fixed seeds), as its continuation does after the
    // read.
    void RestartTornadoClock() { tornadoClock = System::Time(); }
    const EnvironmentDescription* GetDescription() const { return description; }
    const ClimateGenerator* GetClimate() const { return climate; }
    // The weather of the first slot that shows one, with its intensity; null (intensity 0) when none does.
    const Weather* GetActiveWeather(float& intensity) const;
    // The slot shows its weather and fades it in.
    bool IsWeatherFadingIn(int32_t slot) const;
    int32_t GetSlotCount() const { return geometries.GetCount(); }
    WeatherGeometry* GetGeometry(int32_t slot) const { return geometries[slot]; }
    ComponentEntity* GetSoundEntity(int32_t slot) const { return soundEntities[slot]; }

    // The month (0 to 11) and the quarter month (0 to 47) of a time of year in seconds: int(t / 3600 x 12) and
    // int(t / 3600 x 48) in floats, wrapped to 0 when they reach 12 or 48.
    static int32_t MonthOf(float timeOfYear);
    static int32_t QuarterOf(float timeOfYear);

private:
    // The climate read: the game's, or the defaults.
    const ClimateGenerator& Climate() const { return climate != nullptr ? *climate : defaultClimate; }
    // The quarter's draws from the game's generator: on a half year's first quarter new noise seeds and new targets,
    // then the state, and the wetness follows it.
    void RollWeather(int32_t quarter);
    // Shows the slot's weather (as SetWeatherActive), its sound entity built only when asked.
    void ShowWeather(int32_t slot, bool withSound);
    // Takes the slot's geometry out of the scene and deletes it, and destroys its sound entity.
    void RemoveWeather(int32_t slot);
    // The fields of the block; false when one is out of its range.
    bool PersistFields(IO::Serializer& serializer, int32_t version);

    const EnvironmentDescription* description;
    const ClimateGenerator* climate;
    int32_t weatherState;
    int32_t wetness;
    float temperature;
    Math::Vector4 seasonValues;  // frost, autumn ramp, winter ramp, precipitation
    float meanTemperature;
    float meanTarget;
    Utility::PerlinNoise noise;
    float weatherOffset;
    float weatherOffsetTarget;
    int32_t lastQuarter;
    Collection::Array<WeatherGeometry*> geometries;     // owned; null where the weather is not shown
    Collection::Array<ComponentEntity*> soundEntities;  // the entity manager's
    System::Time tornadoClock;
    ClimateGenerator defaultClimate;
};
