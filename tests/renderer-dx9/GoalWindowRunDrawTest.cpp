// The goal window as a player reaches it, over the built data on the real plug-in: clicks on the main menu's
// scenario button, the shipped scenario's row and Ok start it; once the start's townsfolk meet its population goal,
// the Cancel key's pause menu opens the goal window, whose first row shows its met mark, drawn.
#include "ClickedGame.h"

#include "../X64Only.h"

#include "achievement/AchievementInstance.h"
#include "achievement/GoalInstance.h"
#include "application/LoopChain.h"
#include "application/MenuLoop.h"
#include "interface/goals/GoalDialog.h"
#include "interface/goals/PopulationGoal.h"
#include "interface/menus/MainMenuDialog.h"
#include "interface/menus/ScenarioDialog.h"
#include "ui/ImageElement.h"

#include <gtest/gtest.h>

namespace
{
    using GoalWindowRunDrawTest = ClickedGame::Test;

    // The met mark's green (Dialog/Goal.rsc), and how near a drawn pixel of it comes.
    constexpr uint32_t GoalRunTickColour = 0xFF50D060;
    constexpr int GoalRunTickTolerance = 40;
}

TEST_F(GoalWindowRunDrawTest, TheShippedScenariosPopulationGoalShowsMetInTheGoalWindow)
{
    X64_ONLY("the 32-bit scenario run is left to the goal windows' game tests");
    ASSERT_TRUE(ShowWithFocus());
    ClickedGame::Session session;
    MenuRun::MenuRunLoop run;
    MenuLoop* menu = LoopChain::CreateMenuLoop(System::String(LoopChain::MainMenuDialogPath));
    Object::ExternalFactory* cache = Object::ExternalFactory::Get();
    cache->SetLoadBit(menu->GetLoadBit());
    menu->Load();
    cache->SetLoadBit(0);
    run.mainLoop->SetNextLoop(menu);
    run.Frame();
    ASSERT_EQ(menu, run.mainLoop->GetCurrentLoop());
    UI::UserInterface& menuUI = menu->GetUserInterface();
    for (int32_t frame = 0; frame < MenuRun::MenuRunFrameLimit && menuUI.IsFading(); ++frame)
        run.Frame(false);

    const UI::Element* scenarioButton = menu->GetDialogInstance()->FindElement(System::String(L"buttonScenario")).Get();
    ASSERT_NE(nullptr, scenarioButton);
    ClickOn(run, *scenarioButton, menuUI);
    ScenarioDialog* scenarios = MenuRun::WaitForWindow<ScenarioDialog>(run, menuUI);
    ASSERT_NE(nullptr, scenarios);
    ASSERT_GE(scenarios->GetRows().GetCount(), 1);
    ClickOn(run, *scenarios->GetRows()[0].element, menuUI);
    ASSERT_EQ(0, scenarios->GetSelected()) << "a click selects the row";
    const UI::Element* ok = scenarios->FindElement(System::String(L"buttonOk")).Get();
    ASSERT_NE(nullptr, ok);
    ClickOn(run, *ok, menuUI);
    ASSERT_TRUE(menu->IsExitPending()) << "Ok starts the scenario";
    GameLoop* game = MenuRun::WaitForTheGame(run);
    ASSERT_NE(nullptr, game) << "the scenario started";
    ASSERT_NE(nullptr, game->GetScenario());

    // The scenario's first goal is the population goal the start's families meet once the game runs.
    const Achievement::GoalList& goals = game->GetScenario()->GetGoalList();
    ASSERT_GE(goals.GetGoalCount(), 1);
    const Achievement::GoalInstance* population = goals.GetGoal(0);
    ASSERT_TRUE(population->GetGoal().IsValid());
    ASSERT_TRUE(population->GetGoal()->IsA(PopulationGoal::TypeId()));
    for (int32_t frame = 0; frame < 60 && !population->IsMet(); ++frame)
        run.Frame(false);
    ASSERT_TRUE(population->IsMet());

    UI::UserInterface& ui = *game->userInterface;
    PressAction(run, GlobalResources::ActionCancel);
    MainMenuDialog* pause = MenuRun::WaitForWindow<MainMenuDialog>(run, ui);
    ASSERT_NE(nullptr, pause) << "the pause menu opened";
    run.Frame(false);
    const UI::Element* goalButton = pause->FindElement(System::String(L"buttonGoal")).Get();
    ASSERT_NE(nullptr, goalButton);
    ASSERT_TRUE(goalButton->IsVisible()) << "a scenario's pause menu offers its goals";
    ClickOn(run, *goalButton, ui);
    GoalDialog* window = MenuRun::WaitForWindow<GoalDialog>(run, ui);
    ASSERT_NE(nullptr, window) << "the goal window opened";
    run.Frame(false);
    ASSERT_EQ(goals.GetGoalCount(), window->GetRows().GetCount());
    const GoalDialog::GoalRow& row = window->GetRows()[0];
    EXPECT_TRUE(row.completeImage->IsVisible());
    EXPECT_FALSE(row.failImage->IsVisible());

    // The tick is drawn in its green.
    const InterfaceDraw::Pixels drawn = DrawnFrame(run);
    const int32_t green = drawn.CountIn(PixelsOf(*row.completeImage, ui), [](uint32_t colour) {
        return InterfaceDraw::Near(colour, GoalRunTickColour, GoalRunTickTolerance);
    });
    EXPECT_GT(green, 0) << "the met mark is drawn";
    EXPECT_EQ(0, run.framesLost) << "every frame drawn was presented";
}
