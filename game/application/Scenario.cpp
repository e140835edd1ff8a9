/*
 * Stores a scenario as an achievement's block followed by its own, and rolls the chances of timed
 * random events. The two parts share no state: a roll works only on the elapsed time, chance and
 * random source its caller passes in. Field order in the serializing methods is the stored format.
 */
#include "application/Scenario.h"

#include "world/environment/ClimateGenerator.h"
#include "world/generation/MapGenerator.h"
#include "world/terrain/TerrainGenerator.h"

#include "io/Serializer.h"
#include "io/Stream.h"
#include "system/Random.h"

REFLECTED_TYPE_DEFINE(Scenario, ::Achievement::Achievement);

namespace
{
    constexpr int32_t ScenarioBlockVersion = 0;
    // A game year in seconds: twelve months of 300 s.
    constexpr float ScenarioSecondsPerYear = 12.0f * 300.0f;
}

// ---------------------------------------------------------------------------------------------------------------------
// Event chances

void EventChance::Serialize(IO::Serializer& serializer)
{
    serializer.Serialize(years);
    serializer.Serialize(factor);
}

// t is not clamped: 0 gives a, 1 gives b, and values outside that range extrapolate.
EventChance EventChance::Lerp(const EventChance& a, const EventChance& b, float t)
{
    EventChance blended;
    blended.years = a.years + (b.years - a.years) * t;
    blended.factor = a.factor + (b.factor - a.factor) * t;
    return blended;
}

bool RollEventChance(System::Time& elapsed, const EventChance& chance, System::Random& random)
{
    // Not above 0 (NaN included): the event is switched off.
    if (!(chance.factor > 0.0f) || !(chance.years > 0.0f))
    {
        // Time spent switched off is discarded too; otherwise it would pile up and make the event
        // likely as soon as it is switched on.
        elapsed = System::Time();
        return false;
    }
    // For example, 2 years with factor 0.5 give 3600 s, so a test after 36 s compares 0.01 with
    // the draw.
    const float interval = chance.years * ScenarioSecondsPerYear * chance.factor;
    const float seconds = elapsed.AsSeconds();
    elapsed = System::Time();
    // However much time has passed, one call reports at most one event.
    return seconds / interval > random.RandFloat();
}

// ---------------------------------------------------------------------------------------------------------------------
// Scenarios

Scenario::Scenario() : seed(0), mapSizeIndex(0), disasters(true), listGroup(false) {}

Scenario::~Scenario() {}

bool Scenario::Serialize(IO::Stream& stream)
{
    // The own block starts where the achievement's ends, so it is not attempted when the first one
    // fails.
    return ::Achievement::Achievement::Serialize(stream) && SerializeScenario(stream);
}

bool Scenario::SerializeScenario(IO::Stream& stream)
{
    IO::Serializer serializer(stream, ScenarioBlockVersion);
    serializer.Serialize(seed);
    serializer.Serialize(mapSizeIndex);
    serializer.Serialize(townName);
    mapGenerator.Serialize(serializer);
    terrainGenerator.Serialize(serializer);
    climateGenerator.Serialize(serializer);
    serializer.Serialize(saveName);
    serializer.Serialize(disasters);
    serializer.Serialize(listGroup);
    return !serializer.HasFailed();
}
