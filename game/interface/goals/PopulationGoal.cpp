/*
 * Decides a goal by comparing the town's current citizen count with a stored target.
 */
#include "interface/goals/PopulationGoal.h"

#include "application/GameLoop.h"
#include "economy/TownManager.h"
#include "entity/RunningGame.h"
#include "io/Serializer.h"

REFLECTED_TYPE_DEFINE(PopulationGoal, Achievement::Goal);

namespace
{
    constexpr int32_t PopulationGoalBlockVersion = 0;
}

PopulationGoal::PopulationGoal() : population(100) {}

PopulationGoal::~PopulationGoal() {}

bool PopulationGoal::Serialize(IO::Stream& stream)
{
    const bool base = Achievement::Goal::Serialize(stream);
    // The own block is processed even if the base failed, because SerializeGoal is called first.
    return SerializeGoal(stream) && base;
}

bool PopulationGoal::SerializeGoal(IO::Stream& stream)
{
    IO::Serializer serializer(stream, PopulationGoalBlockVersion);
    serializer.Serialize(population);
    return !serializer.HasFailed();
}

Achievement::Goal::GoalState PopulationGoal::EvaluateGoal()
{
    const GameLoop* loop = GameLoop::Get();
    const TownManager* town = RunningGame::GetTownManager();
    // Without a running game and a town there is nobody to count, so even a target of 0 is not
    // met.
    if (loop == nullptr || !loop->IsRunning() || town == nullptr)
        return GoalNotMet;
    // Reaching the target is enough: with the default of 100, 99 citizens fall short and 100 meet
    // it. This goal never reports failure.
    return town->GetCitizenCount() >= population ? GoalMet : GoalNotMet;
}
