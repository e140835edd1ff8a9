/*
 * Decides a goal from which of the listed building kinds currently stand in the town. EvaluateGoal
 * counts the kinds that have a building and reads that count in one of two ways, depending on
 * required.
 */
#include "interface/goals/BuildingGoal.h"

#include "economy/TownManager.h"
#include "entity/ComponentDescription.h"
#include "entity/RunningGame.h"
#include "io/Serializer.h"

REFLECTED_TYPE_DEFINE(BuildingGoal, Achievement::Goal);

namespace
{
    constexpr int32_t BuildingGoalBlockVersion = 0;
}

BuildingGoal::BuildingGoal() : required(true) {}

BuildingGoal::~BuildingGoal() {}

bool BuildingGoal::Serialize(IO::Stream& stream)
{
    const bool base = Achievement::Goal::Serialize(stream);
    // SerializeGoal stands first so that its block is still processed when the base reports
    // failure.
    return SerializeGoal(stream) && base;
}

bool BuildingGoal::SerializeGoal(IO::Stream& stream)
{
    IO::Serializer serializer(stream, BuildingGoalBlockVersion);
    serializer.Serialize(required);
    serializer.SerializeArray(buildings);
    return !serializer.HasFailed();
}

Achievement::Goal::GoalState BuildingGoal::EvaluateGoal()
{
    const TownManager* town = RunningGame::GetTownManager();
    int32_t standing = 0;
    for (int32_t i = 0; i < buildings.GetCount(); ++i)
    {
        const ComponentDescription* kind = buildings[i].Get();
        // A kind listed twice is counted twice, which still matches the list's length.
        if (town != nullptr && kind != nullptr && town->CountBuildingsOfType(kind) > 0)
            ++standing;
    }
    // With three kinds listed and two standing, the goal is not yet met if required, and failed
    // otherwise.
    if (required)
        return standing == buildings.GetCount() ? GoalMet : GoalNotMet;
    return standing == 0 ? GoalMet : GoalFailed;
}
