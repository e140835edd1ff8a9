#pragma once

#include "achievement/Goal.h"
#include "object/InPlaceResource.h"

#include <cstdint>

// A scenario goal met while a game runs whose town has at least a number of citizens. It never fails.
//
// Stored form (file version 1): the goal's block, then one serializer block of version 0: i32 population.
class PopulationGoal : public Object::InPlaceResource<PopulationGoal, Achievement::Goal>
{
    REFLECTED_TYPE(PopulationGoal);

public:
    static constexpr int32_t FileVersion = 1;

    PopulationGoal();
    ~PopulationGoal() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    // The goal's own block alone, as Serialize writes it after the goal's block.
    bool SerializeGoal(IO::Stream& stream);
    // Not met without a running game loop or a town.
    GoalState EvaluateGoal() override;

    int32_t population;
};
