#pragma once

#include "achievement/Achievement.h"
#include "object/ExternalPtr.h"
#include "object/InPlaceResource.h"
#include "system/String.h"
#include "system/Time.h"

#include <cstdint>

namespace IO
{
    class Serializer;
    class Stream;
}

namespace System
{
    class Random;
}

class ClimateGenerator;
class MapGenerator;
class TerrainGenerator;

// How often a timed random event strikes: once in years x factor game years of accumulated time on average. Stored
// as the two floats, years first.
struct EventChance
{
    static constexpr uint32_t StoredSize = 8;

    float years = 1.0f;
    float factor = 1.0f;

    void Serialize(IO::Serializer& serializer);

    // a + (b - a) x t, component by component.
    static EventChance Lerp(const EventChance& a, const EventChance& b, float t);
};

// The test of a timed random event. The caller adds its steps into elapsed between tests; a test spends the whole
// elapsed time (elapsed becomes 0) and succeeds when elapsed seconds / (years x 12 x 300 x factor) exceeds a draw of
// RandFloat, so the expected time between events is years x factor game years however often it is tested. A chance
// whose years or factor is not above 0 never succeeds and draws nothing.
bool RollEventChance(System::Time& elapsed, const EventChance& chance, System::Random& random);

// A game started under fixed conditions with goals to meet: an achievement with the parameters of its new map (town
// name, seed, map size index, disasters, the three generators) or the name of a prepared save in the data folder,
// and the list group the scenario window shows it in.
//
// Stored form (file version 0x603: the achievement's version with 0x600 added), the achievement's block, then one
// serializer block of version 0: seed (i32), map size index (i32), town name (string), map generator, terrain
// generator, climate generator (resource pointers), save name (string), disasters, list group (bools).
class Scenario : public Object::InPlaceResource<Scenario, ::Achievement::Achievement>
{
    REFLECTED_TYPE(Scenario);

public:
    static constexpr int32_t FileVersion = ::Achievement::Achievement::FileVersion | 0x600;

    Scenario();
    ~Scenario() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    // Reading replaces every field; false when either block cannot be read whole.
    bool Serialize(IO::Stream& stream) override;
    // The scenario's own block alone (what follows the achievement's block); false when it cannot be read whole.
    bool SerializeScenario(IO::Stream& stream);

    System::String townName;
    int32_t seed;
    int32_t mapSizeIndex;
    bool disasters;
    bool listGroup;
    Object::ExternalPtr<MapGenerator> mapGenerator;
    Object::ExternalPtr<TerrainGenerator> terrainGenerator;
    Object::ExternalPtr<ClimateGenerator> climateGenerator;
    // Not empty: the scenario starts from the save of that name in the data folder instead of a new map.
    System::String saveName;
};
