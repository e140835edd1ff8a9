#pragma once

#include "achievement/Goal.h"
#include "entity/ResourceLink.h"
#include "object/External.h"
#include "object/InPlaceResource.h"

#include <cstdint>

// A scenario goal on one of the town's statistics: the statistic (with its parameter resource) compared with a
// number, or, for an odd comparison, with a second statistic. Without failOnMatch the goal is met while the
// comparison holds; with it the goal is a failure condition, met until the comparison first holds and failed for
// good then. Statistics are read afresh at every evaluation.
//
// Stored form (file version 1): the goal's block, then one serializer block of version 0: u32 statistic, u32 other
// statistic, u32 comparison, i32 value, bool failOnMatch, resource path, other resource path (each looked up as it
// is read), u32 classMask, i32 parameter. Any number reads: an unknown statistic gives 0, an unknown comparison
// never holds.
class StatGoal : public Object::InPlaceResource<StatGoal, Achievement::Goal>
{
    REFLECTED_TYPE(StatGoal);

public:
    static constexpr int32_t FileVersion = 1;

    // The statistics. A "kind" is an entity kind (ComponentDescription) given as the resource; an adult is a
    // citizen of adult age who is not in school.
    enum Statistic : uint32_t
    {
        EducatedAdults = 0,     // adults whose education is complete
        AdultsWithTool = 1,     // adults whose last tool had the good's tool value, or who never had one
        ClothedCitizens = 2,    // citizens whose clothing matches the good (warm or plain), or who wear the first
        AverageHappiness = 3,   // mean happiness, truncated; 0 without citizens
        AverageHealth = 4,      // mean health, truncated; 0 without citizens
        Population = 5,
        Adults = 6,
        Students = 7,
        Children = 8,
        Workers = 9,            // adults of the given profession
        TerrainIs = 10,         // 1 when the game's terrain generator is the resource
        ClimateIs = 11,         // 1 when the game's climate generator is the resource
        Graves = 12,            // tombstones in every cemetery
        TradeTotal = 13,
        StoredGoods = 14,       // units of classMask goods in the storages, markets and trade posts (of the kind)
        LivestockKinds = 15,    // known kinds of selection category 2
        CropKinds = 16,         // known kinds of selection category 0
        OrchardKinds = 17,      // known kinds of selection category 1
        PastureAnimals = 18,    // animals in the pastures of the given animal kind
        ProducedKinds = 19,     // different classMask goods produced this year (by workplaces of the kind)
        ProductionHistory = 20, // produced units of the classMask class since the start of year - parameter
        ProducedThisYear = 21,  // classMask goods produced this year by the workplaces of the kind
        ProfessionWorkers = 22, // workers at every workplace of the profession of the kind
        RoadTiles = 23,         // finished road tiles of road kind parameter
        Residences = 24,        // residences (of the kind)
        Buildings = 25,         // finished, intact entities of the kind
        Year = 26,
        MapSize = 27,           // the game's map size index
        NomadsAdmitted = 28,
        LargestBuilding = 29,   // the widest side, in tiles, of the finished, intact entities of the kind
        StatisticCount = 30,
    };

    // How the statistic is compared: even values with value, odd ones with the other statistic.
    enum Comparison : uint32_t
    {
        Equal = 0,
        EqualOther = 1,
        NotEqual = 2,
        NotEqualOther = 3,
        Less = 4,
        LessOther = 5,
        LessEqual = 6,
        LessEqualOther = 7,
        Greater = 8,
        GreaterOther = 9,
        GreaterEqual = 10,
        GreaterEqualOther = 11,
        ComparisonCount = 12,
    };

    // Samples the town takes in a year; the production history counts them.
    static constexpr int32_t SamplesPerYear = 48;

    StatGoal();
    ~StatGoal() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    // The goal's own block alone, as Serialize writes it after the goal's block.
    bool SerializeGoal(IO::Stream& stream);
    GoalState EvaluateGoal() override;

    // The statistic of the running game with the resource (null: none; statistics that take none ignore it). 0 for
    // an unknown statistic, without a town (or game loop where one is read), and for a statistic that needs a
    // resource of some class when it is given none of that class.
    int32_t GetStatistic(uint32_t id, const Object::External* parameterResource) const;
    // Whether the comparison holds between the sides; never for an unknown comparison.
    static bool Compare(uint32_t how, int32_t left, int32_t right);

    uint32_t statistic;
    uint32_t otherStatistic;
    uint32_t comparison;
    int32_t value;
    bool failOnMatch;
    ResourceLink<Object::External> resource;
    ResourceLink<Object::External> otherResource;
    uint32_t classMask;  // goods' flag bits for the statistics of stored and produced goods
    int32_t parameter;   // years back for the production history, road kind for the road tiles
};
