#include "game/town/TownScenario.h"

#include "economy/TownManager.h"
#include "engine/engine/MainLoopFixture.h"
#include "entity/RunningGame.h"
#include "interface/goals/PopulationGoal.h"

#include <gtest/gtest.h>

namespace
{
    using ShippedGoalsTest = TownScenario;
}

// A population goal counts the citizens of the running game: the shipped start families make ten, so ten is met and
// eleven is not; once the game no longer runs, nothing is met.
TEST_F(ShippedGoalsTest, PopulationGoalCountsTheRunningTownsCitizens)
{
    GameLoop* game = StartTown();
    ASSERT_NE(nullptr, game);
    ASSERT_EQ(CitizenCount, RunningGame::GetTownManager()->GetCitizenCount());
    PopulationGoal goal;
    goal.population = CitizenCount;
    EXPECT_EQ(Achievement::Goal::GoalNotMet, goal.EvaluateGoal()) << "the loop is not the main loop's yet";

    Engine::MainLoopTestAccess::SetCurrentLoop(*mainLoop, game);
    EXPECT_EQ(Achievement::Goal::GoalMet, goal.EvaluateGoal());
    goal.population = CitizenCount + 1;
    EXPECT_EQ(Achievement::Goal::GoalNotMet, goal.EvaluateGoal());
    Engine::MainLoopTestAccess::SetCurrentLoop(*mainLoop, nullptr);
}
