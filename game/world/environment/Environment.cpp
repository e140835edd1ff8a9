/*
 * Simulates temperature, seasons and weather in sub-steps and turns them into scene geometries,
 * sounds, lighting and tornado rolls. Init makes one slot per weather entry, and the other methods
 * index those slots. Update works in a fixed order, since each stage reads what the one before has
 * set: it ages the shown weathers, derives the temperature from the calendar, rolls the state when
 * the quarter changes, then switches the slots. The weather state is shared: the roll sets it, and
 * showing or fading out a slot overwrites it. Persist reads into slots that Init has already made.
 */
#include "world/environment/Environment.h"

#include "application/Calendar.h"
#include "application/GameLoop.h"
#include "application/GameOptions.h"
#include "entity/AmbientEmitterComponent.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "world/environment/EnvironmentDescription.h"
#include "world/environment/Weather.h"
#include "world/environment/WeatherGeometry.h"

#include "graphics/Scene.h"
#include "graphics/SunLight.h"
#include "io/Serializer.h"
#include "io/Stream.h"
#include "math/Trigonometry.h"
#include "object/InternalPtr.h"
#include "system/Random.h"

#include <bit>

// This equals 1 - 0.999f exactly in float, so the two easing weights add up to 1 and a value that
// has reached its target stays there, rounding aside.
const float Environment::EaseIn = std::bit_cast<float>(0x3A831200u);

namespace
{
    constexpr float EnvironmentDegreesToRadians = static_cast<float>(Math::Trigonometry::RadiansPerDegree);
    // The temperature curve crosses its mean rising a month into the year.
    constexpr float EnvironmentCurveStart = 300.0f;
    constexpr float EnvironmentFullTurn = 360.0f;
    // The season ramps, in months of the year: autumn from month 6 over 1.5 months; winter until half a month in
    // (falling over that half month) and from month 7.5 (rising over half a month).
    constexpr float EnvironmentAutumnStart = 6.0f;
    constexpr float EnvironmentAutumnLength = 1.5f;
    constexpr float EnvironmentWinterEnd = 0.5f;
    constexpr float EnvironmentWinterStart = 7.5f;
    // A factor per month, not a length: month 7.75 gives 0.25 x 2 = 0.5, and the ramp is full at
    // month 8.
    constexpr float EnvironmentWinterRise = 2.0f;

    float EnvironmentClamp(float value, float low, float high)
    {
        return value < low ? low : (value > high ? high : value);
    }

    float EnvironmentSin(float radians)
    {
        return static_cast<float>(Math::Trigonometry::Sin(static_cast<double>(radians)));
    }

    // A generator of two offsets from two fresh time-seeded generators.
    Utility::PerlinNoise EnvironmentFreshNoise()
    {
        System::Random first;
        System::Random second;
        return Utility::PerlinNoise(Environment::NoisePersistence, Environment::NoiseOctaves,
                                    static_cast<int32_t>(first.Rand()), static_cast<int32_t>(second.Rand()));
    }

    // Seconds into the year; without a game or a calendar it is 0, which reads as the start of
    // month 0.
    float EnvironmentTimeOfYear()
    {
        const GameLoop* game = GameLoop::Get();
        return game != nullptr && game->calendar != nullptr ? game->calendar->GetTimeOfYear().AsSeconds() : 0.0f;
    }

    // Weather counts as shown when there is no options object.
    bool EnvironmentShowsWeather()
    {
        const GameOptions* options = GameOptions::Get();
        return options == nullptr || options->showWeather;
    }

    // An entity of the kind, put into the game's world in the kind's update group; null without a kind or a game.
    ComponentEntity* EnvironmentAddEntity(const Object::ExternalPtr<ComponentDescription>& kind)
    {
        GameLoop* game = GameLoop::Get();
        if (kind.IsNull() || game == nullptr || game->entityManager == nullptr)
            return nullptr;
        ComponentEntity* entity = new ComponentEntity(kind.Get());
        game->entityManager->AddEntity(entity, kind->updateGroup);
        return entity;
    }

    // A weather's sound, played by its entity's emitter (null without one).
    AmbientEmitterComponent* EnvironmentSoundEmitter(const ComponentEntity* entity)
    {
        return entity != nullptr ? entity->GetComponent<AmbientEmitterComponent>() : nullptr;
    }

    // The index is checked against the manager's range before the lookup, and the entity found
    // there must be this very one, so an entity whose index belongs to another is refused.
    bool EnvironmentHeldByGame(const ComponentEntity* entity)
    {
        const GameLoop* game = GameLoop::Get();
        if (game == nullptr || game->entityManager == nullptr)
            return false;
        const EntityManager& entities = *game->entityManager;
        return entity->index >= 0 && entity->index < entities.GetEntityCount() &&
               entities.GetEntity(entity->index) == entity && !entity->IsRemoved();
    }
}

// The last quarter starts at -1, which QuarterOf never returns, so the first Update of a new
// environment takes the quarter as changed and rolls. With no climate set, Climate() falls back to
// the defaults.
Environment::Environment()
    : description(nullptr),
      climate(nullptr),
      weatherState(StatePrecipitation),
      wetness(InitialWetness),
      temperature(0.0f),
      seasonValues(0.0f, 0.0f, 0.0f, 0.0f),
      meanTemperature(0.0f),
      meanTarget(0.0f),
      noise(EnvironmentFreshNoise()),
      weatherOffset(0.0f),
      weatherOffsetTarget(0.0f),
      lastQuarter(-1),
      tornadoClock()
{
}

Environment::~Environment()
{
    // Nothing here takes a geometry out of the scene, so Shutdown has to run first while any is
    // shown; after it the array is empty and this loop does nothing.
    for (int32_t slot = 0; slot < geometries.GetCount(); ++slot)
        delete geometries[slot];
}

void Environment::SetNoiseSeeds(int32_t seed, int32_t rowOffset)
{
    noise = Utility::PerlinNoise(NoisePersistence, NoiseOctaves, seed, rowOffset);
}

void Environment::Init(const EnvironmentDescription* source, const ClimateGenerator* chosen)
{
    description = source;
    climate = chosen;
    const int32_t slots = description != nullptr ? description->weathers.GetCount() : 0;
    // The slots are overwritten with null below without deleting anything, so Init expects that no
    // slot holds a geometry.
    geometries.SetCount(slots);
    soundEntities.SetCount(slots);
    for (int32_t slot = 0; slot < slots; ++slot)
    {
        geometries[slot] = nullptr;
        soundEntities[slot] = nullptr;
    }
    // Climate() reads the pointer assigned above. Mean and target start equal, so the easing has
    // nothing to do until a half year's roll moves the target.
    meanTemperature = Climate().meanTemperature;
    meanTarget = Climate().meanTemperature;
}

int32_t Environment::MonthOf(float timeOfYear)
{
    // For example 450 s gives 450 / 3600 x 12 = 1.5, so month 1; 3600 s gives 12, which wraps to
    // 0.
    const int32_t month = static_cast<int32_t>(timeOfYear / YearSeconds * static_cast<float>(MonthCount));
    return month >= MonthCount || month < 0 ? 0 : month;
}

int32_t Environment::QuarterOf(float timeOfYear)
{
    // For example 1000 s gives 13.33, so quarter 13, which lies in month 13 / 4 = 3.
    const int32_t quarter = static_cast<int32_t>(timeOfYear / YearSeconds * static_cast<float>(QuarterCount));
    return quarter >= QuarterCount || quarter < 0 ? 0 : quarter;
}

// ---------------------------------------------------------------------------------------------------------------------
// The sub-step

void Environment::Update(const System::Time& step)
{
    // Read once, so that the removal and the activation further down agree within one sub-step.
    const bool showWeather = EnvironmentShowsWeather();

    // The weathers shown: faded, moved, and gone once faded out or no longer shown.
    for (int32_t slot = 0; slot < geometries.GetCount(); ++slot)
    {
        WeatherGeometry* geometry = geometries[slot];
        if (geometry == nullptr)
            continue;
        geometry->Update(step);
        // The sound follows the weather's intensity.
        if (AmbientEmitterComponent* emitter = EnvironmentSoundEmitter(soundEntities[slot]))
            emitter->SetVolume(0, geometry->GetIntensity());
        // The test is for exactly 0. A weather shown further down in this sub-step first comes
        // here in the next one, after its own Update has run, so its starting intensity is not
        // tested before that.
        if (geometry->GetIntensity() == 0.0f || !showWeather)
            RemoveWeather(slot);
    }

    const ClimateGenerator& weatherClimate = Climate();
    // The easing counts calls, not elapsed time: with a mean of 50 and a target of 60, one
    // sub-step gives about 50.01 and a thousand about 56.3.
    meanTemperature = meanTarget * EaseIn + meanTemperature * EaseKeep;
    weatherOffset = weatherOffsetTarget * EaseIn + weatherOffset * EaseKeep;

    const float t = EnvironmentTimeOfYear();
    const float angle = (t - EnvironmentCurveStart) / YearSeconds * EnvironmentFullTurn * EnvironmentDegreesToRadians;
    // With the default climate and the mean at 50, the sine peaks at 1200 s (90 degrees) for 80
    // and bottoms at 3000 s for 20, before the noise is added.
    temperature = EnvironmentSin(angle) * weatherClimate.temperatureAmplitude + meanTemperature +
                  noise.Generate(t / NoiseSecondsPerUnit, 0.0f) * weatherClimate.temperatureNoise;

    const float m = t / MonthSeconds;
    // Ramps over one degree: 31.5 gives 0.5, and 31 or colder gives 1.
    const float frost = EnvironmentClamp(FrostTemperature - temperature, 0.0f, 1.0f);
    // Month 6.75 gives 0.5; from month 7.5 the value stays 1 until the year ends, and it is 0
    // again from month 0.
    const float autumn = m < EnvironmentAutumnStart
                             ? 0.0f
                             : EnvironmentClamp((m - EnvironmentAutumnStart) / EnvironmentAutumnLength, 0.0f, 1.0f);
    // The winter ramp runs on across the turn of the year: it is 1 from month 8 to the end, still
    // 1 at month 0, 0.5 at month 0.25 and 0 from month 0.5.
    float winter = 0.0f;
    if (m < EnvironmentWinterEnd)
        winter = 1.0f - EnvironmentClamp(m / EnvironmentWinterEnd, 0.0f, 1.0f);
    else if (m > EnvironmentWinterStart)
        winter = EnvironmentClamp((m - EnvironmentWinterStart) * EnvironmentWinterRise, 0.0f, 1.0f);
    // The strongest weather counts, not the sum, so two weathers shown at once still give at most
    // the larger intensity.
    float precipitation = 0.0f;
    for (int32_t slot = 0; slot < geometries.GetCount(); ++slot)
    {
        if (geometries[slot] != nullptr && geometries[slot]->GetIntensity() > precipitation)
            precipitation = geometries[slot]->GetIntensity();
    }
    seasonValues = Math::Vector4(frost, autumn, winter, precipitation);

    const int32_t quarter = QuarterOf(t);
    // One roll per change of quarter, however many quarters the calendar has moved on. The quarter
    // is noted before the roll, so it counts as done even when RollWeather returns early for want
    // of a generator.
    if (quarter != lastQuarter)
    {
        lastQuarter = quarter;
        RollWeather(quarter);
    }

    // Rain while warm, snow while cold; the state is read again for each slot, so a weather fading out leaves the
    // other one off for the rest of the quarter.
    const int32_t activated = geometries.GetCount() < 2 ? geometries.GetCount() : 2;
    for (int32_t slot = 0; slot < activated; ++slot)
    {
        const bool warm = temperature > RainTemperature;
        const bool fits = slot == EnvironmentDescription::RainEntry ? warm : !warm;
        // When rain is showing, its slot comes first and the temperature drops to 34, the rain
        // slot starts to fade and sets state 3, so the snow slot then finds no precipitation.
        SetWeatherActive(slot, showWeather && weatherState == StatePrecipitation && fits);
    }

    // The clock runs on every sub-step, also while cold, dry weather or the rule flag keeps the
    // roll below from being made.
    tornadoClock += step;
    GameLoop* game = GameLoop::Get();
    // This reads the state as the slots have just left it, so a weather that began to fade out in
    // this sub-step already rules a tornado out.
    if (game != nullptr && game->random != nullptr && temperature > RainTemperature &&
        weatherState == StatePrecipitation && (game->ruleFlags & GameLoop::RuleNoTornado) == 0)
    {
        // The roll stands left of the description test, so it is made even when there is no
        // template to build from.
        if (RollEventChance(tornadoClock, weatherClimate.tornadoChance, *game->random) && description != nullptr)
            EnvironmentAddEntity(description->tornadoTemplate);
    }
}

void Environment::RollWeather(int32_t quarter)
{
    GameLoop* game = GameLoop::Get();
    if (game == nullptr || game->random == nullptr)
        return;
    System::Random& random = *game->random;
    const ClimateGenerator& weatherClimate = Climate();
    if (quarter == FirstHalfQuarter || quarter == SecondHalfQuarter)
    {
        // Drawn into locals because C++ leaves the evaluation order of arguments open; the first
        // draw is the row offset, the second the seed.
        const int32_t a = static_cast<int32_t>(random.Rand());
        const int32_t b = static_cast<int32_t>(random.Rand());
        SetNoiseSeeds(b, a);
        float offsetShift = 0.0f;
        float meanShift = 0.0f;
        // Twelve draws of weight 1/12 make an average, so a shift stays within the range of a
        // single draw. The two sums take turns at the generator, and changing that order changes a
        // repeatable run.
        for (int32_t pair = 0; pair < ShiftDrawPairs; ++pair)
        {
            offsetShift += random.RandFloatTol() * ShiftDrawWeight;
            meanShift += random.RandFloatTol() * ShiftDrawWeight;
        }
        // A mean shift of 0.2 with the default climate gives 0.2 x 10 + 50 = 52. Only the targets
        // jump; Update eases the values towards them, so the roll below still uses the earlier
        // offset.
        meanTarget = meanShift * weatherClimate.yearlyVariation + weatherClimate.meanTemperature;
        weatherOffsetTarget = offsetShift * weatherClimate.weatherOffsetVariation;
    }

    // The first limit the draw does not reach decides; the limits are taken as they stand, in order.
    const int32_t month = quarter / 4;
    const float x = random.RandFloat();
    weatherState = StatePrecipitation;
    // With limits 0.3, 0.5 and 0.8 and no offset, a draw of 0.6 passes the first two and stops at
    // state 2. A positive offset raises every limit and so makes precipitation likelier. The state
    // stops at 3 before it could index the month's fourth value.
    while (weatherState < StateSunny &&
           x >= weatherOffset +
                    weatherClimate.weatherThresholds[month * ClimateGenerator::ThresholdsPerMonth + weatherState])
        ++weatherState;

    // Wetness moves by at most one a quarter; the two cloudy states leave it alone, and rain at 5
    // stays at 5 through the clamp.
    if (weatherState == StatePrecipitation)
        ++wetness;
    else if (weatherState == StateSunny)
        --wetness;
    wetness = wetness < 0 ? 0 : (wetness > MaxWetness ? MaxWetness : wetness);
}

// ---------------------------------------------------------------------------------------------------------------------
// Weathers shown

void Environment::SetWeatherActive(int32_t slot, bool active)
{
    if (slot < 0 || slot >= geometries.GetCount())
        return;
    if (!active)
    {
        if (geometries[slot] != nullptr)
        {
            geometries[slot]->SetFadeDirection(-1.0f);
            // This replaces the rolled state: a quarter rolled as cloudy turns sunny while a
            // weather is still fading out. The wetness has already followed the roll and is not
            // changed.
            weatherState = StateSunny;
        }
        return;
    }
    // A geometry still fading out is left to finish; a new one is made only once Update has
    // removed it and the slot is still wanted.
    if (geometries[slot] == nullptr)
        ShowWeather(slot, true);
}

void Environment::ShowWeather(int32_t slot, bool withSound)
{
    // The description needs no null test here, because without one Init makes no slots and no
    // valid slot number exists.
    const WeatherEntry& entry = description->weathers[slot];
    // The slot stays null, which is how PersistFields notices that a saved weather cannot be
    // shown.
    if (entry.weather.IsNull())
        return;
    WeatherGeometry* geometry = new WeatherGeometry();
    geometry->SetWeather(entry.weather.Get());
    geometries[slot] = geometry;
    GameLoop* game = GameLoop::Get();
    if (game != nullptr && game->scene != nullptr)
        game->scene->AddGlobalObject(geometry);
    weatherState = StatePrecipitation;
    if (!withSound)
        return;
    soundEntities[slot] = EnvironmentAddEntity(entry.soundTemplate);
    if (AmbientEmitterComponent* emitter = EnvironmentSoundEmitter(soundEntities[slot]))
    {
        emitter->SetPosition(Math::Vector3(0.0f, 0.0f, 0.0f));
        // Starts silent; from the next sub-step on, Update sets the volume to the geometry's
        // intensity.
        emitter->SetVolume(0, 0.0f);
    }
}

void Environment::RemoveWeather(int32_t slot)
{
    GameLoop* game = GameLoop::Get();
    if (geometries[slot] != nullptr)
    {
        // The geometry leaves the scene before it is deleted, so the scene is not left with a
        // dangling pointer. Both pointers are nulled afterwards, so a second call on the slot does
        // nothing.
        if (game != nullptr && game->scene != nullptr)
            game->scene->RemoveGlobalObject(geometries[slot]);
        delete geometries[slot];
        geometries[slot] = nullptr;
    }
    if (soundEntities[slot] != nullptr)
    {
        if (game != nullptr && game->entityManager != nullptr)
            game->entityManager->DestroyEntity(soundEntities[slot]);
        soundEntities[slot] = nullptr;
    }
}

const Weather* Environment::GetActiveWeather(float& intensity) const
{
    for (int32_t slot = 0; slot < geometries.GetCount(); ++slot)
    {
        if (geometries[slot] != nullptr)
        {
            intensity = geometries[slot]->GetIntensity();
            return geometries[slot]->GetWeather();
        }
    }
    intensity = 0.0f;
    return nullptr;
}

bool Environment::IsWeatherFadingIn(int32_t slot) const
{
    return slot >= 0 && slot < geometries.GetCount() && geometries[slot] != nullptr &&
           geometries[slot]->GetFadeDirection() > 0.0f;
}

// ---------------------------------------------------------------------------------------------------------------------
// Lighting

EnvironmentLighting Environment::GetLighting() const
{
    if (description == nullptr)
        return EnvironmentLighting();
    const float t = EnvironmentTimeOfYear();
    const int32_t month = MonthOf(t);
    // The elapsed part of the month: at 450 s in month 1 it is (450 - 300) / 300 = 0.5, halfway to
    // month 2. Month 11 blends towards month 0.
    const float f = (t - static_cast<float>(month) * MonthSeconds) / MonthSeconds;
    EnvironmentLighting lighting = EnvironmentLighting::Blend(description->months[month],
                                                              description->months[(month + 1) % MonthCount], f, true);
    if (!EnvironmentShowsWeather())
        return lighting;
    for (int32_t slot = 0; slot < geometries.GetCount(); ++slot)
    {
        const WeatherGeometry* geometry = geometries[slot];
        // Each blend starts from the result of the one before, so with two weathers shown the slot
        // order affects the outcome.
        if (geometry != nullptr)
            lighting = EnvironmentLighting::Blend(lighting, geometry->GetLighting(), geometry->GetIntensity(), false);
    }
    return lighting;
}

void Environment::ApplyLighting(Video::Context& context) const
{
    GameLoop* game = GameLoop::Get();
    if (game == nullptr || game->sunLight == nullptr)
        return;
    GetLighting().Apply(context, *game->sunLight, seasonValues);
}

// ---------------------------------------------------------------------------------------------------------------------
// Saving and ending

bool Environment::Persist(IO::Stream& stream)
{
    IO::Serializer serializer(stream, BlockVersion);
    const int32_t version = serializer.GetVersion();
    // The version is checked before any field is touched, since it decides which fields the block
    // holds.
    const bool sound = !serializer.HasFailed() && version >= 0 && version <= BlockVersion &&
                       PersistFields(serializer, version);
    // A value out of range does not fail the serializer by itself, so the failure is set here and
    // shows in the result.
    if (!sound)
        serializer.SetFailed();
    return !serializer.HasFailed();
}

bool Environment::PersistFields(IO::Serializer& serializer, int32_t version)
{
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    // Both pointers start from the current ones, which is what a write stores. On a read the
    // description is taken from the block but not adopted: the slots stay those made from the
    // description given to Init.
    Object::ExternalPtr<EnvironmentDescription> storedDescription(description);
    Object::ExternalPtr<ClimateGenerator> storedClimate(climate);
    storedDescription.Serialize(serializer);
    storedClimate.Serialize(serializer);
    serializer.Serialize(weatherState);
    serializer.Serialize(wetness);
    serializer.Serialize(temperature);
    serializer.Serialize(seasonValues);
    serializer.Serialize(meanTemperature);
    serializer.Serialize(meanTarget);
    serializer.Serialize(weatherOffset);
    serializer.Serialize(weatherOffsetTarget);
    serializer.Serialize(lastQuarter);
    if (serializer.HasFailed())
        return false;
    // The game's climate is the saved one (the saved game's own record of it comes first in the body).
    if (reading)
        climate = storedClimate.Get();
    // A last quarter of -1 is valid: it is that of an environment saved before its first Update.
    // The members already hold the read values at this point, so a refused block leaves them
    // changed.
    if (reading && (weatherState < StatePrecipitation || weatherState > StateSunny || wetness < 0 ||
                    wetness > MaxWetness || lastQuarter < -1 || lastQuarter >= QuarterCount))
        return false;

    for (int32_t slot = 0; slot < geometries.GetCount(); ++slot)
    {
        bool shown = geometries[slot] != nullptr;
        serializer.Serialize(shown);
        if (serializer.HasFailed())
            return false;
        if (!shown)
            continue;
        // A block of version 0 has no sound entity: the slot gets a new one, as showing it does.
        if (reading)
        {
            // Clears the slot first, so that a weather already shown is replaced instead of its
            // pointers being lost.
            RemoveWeather(slot);
            ShowWeather(slot, version < SoundEntityBlockVersion);
            if (geometries[slot] == nullptr)
                return false;
        }
        WeatherGeometry& geometry = *geometries[slot];
        float fade = geometry.GetFadeDirection();
        float intensity = geometry.GetIntensity();
        serializer.Serialize(fade);
        serializer.Serialize(intensity);
        // The fade must be exactly 1 or -1. The intensity test is written as a negated comparison
        // so that NaN is refused too.
        if (serializer.HasFailed() || (reading && ((fade != 1.0f && fade != -1.0f) || !(intensity >= 0.0f) ||
                                                   intensity > 1.0f)))
            return false;
        geometry.SetFadeDirection(fade);
        geometry.SetIntensity(intensity);
        if (version < SoundEntityBlockVersion)
            continue;
        Object::InternalPtr<ComponentEntity> entity(soundEntities[slot]);
        entity.Serialize(serializer);
        if (serializer.HasFailed())
            return false;
        if (reading)
        {
            ComponentEntity* stored = entity.Get();
            // A null sound entity is accepted, as a slot may have none.
            if (stored != nullptr && !EnvironmentHeldByGame(stored))
                return false;
            // Two slots must not share an entity, because RemoveWeather on each of them would
            // destroy it twice.
            for (int32_t other = 0; other < slot; ++other)
            {
                if (stored != nullptr && soundEntities[other] == stored)
                    return false;
            }
            soundEntities[slot] = stored;
        }
    }
    return !serializer.HasFailed();
}

void Environment::Shutdown()
{
    GameLoop* game = GameLoop::Get();
    for (int32_t slot = 0; slot < geometries.GetCount(); ++slot)
    {
        if (geometries[slot] == nullptr)
            continue;
        if (game != nullptr && game->scene != nullptr)
            game->scene->RemoveGlobalObject(geometries[slot]);
        delete geometries[slot];
    }
    geometries.Clear();
    // The sound entities are only forgotten here, not destroyed, as the entity manager owns them.
    // With no slots left, a later Update shows nothing until Init makes new ones.
    soundEntities.Clear();
}
