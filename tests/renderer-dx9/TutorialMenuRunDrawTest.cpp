// The tutorial as a player reaches it, over the built data on the real plug-in: clicks on the main menu's tutorial
// button, the tutorial's row and Ok start the tutorial scenario; the tutorial window opens beside the town with the
// tutorial's rules in force, Next leads to the house step, and Quit to menu brings the main menu back.
#include "Lumivex9Fixture.h"

#include "../X64Only.h"

#include "game/application/MenuRunScenario.h"

#include "achievement/AchievementInstance.h"
#include "achievement/GoalList.h"
#include "application/GameOptions.h"
#include "application/GlobalResources.h"
#include "interface/goals/FinishTutorialGoal.h"
#include "interface/menus/ScenarioDialog.h"
#include "interface/tutorial/TutorialInstance.h"
#include "interface/tutorial/TutorialUI.h"
#include "object/ExternalFactory.h"
#include "ui/ButtonElement.h"

#include <gtest/gtest.h>

namespace
{
    using TutorialMenuRunDrawTest = Lumivex9Test::ShownWindowOverCache;

    // The running tutorial of the game; null when it has none.
    TutorialInstance* TutorialMenuRunner(const GameLoop& game)
    {
        Achievement::AchievementInstance* scenario = game.GetScenario();
        // The count is checked before goal 0 is asked for, so a game with no scenario or an empty
        // goal list ends here with null.
        if (scenario == nullptr || scenario->GetGoalList().GetGoalCount() < 1)
            return nullptr;
        Achievement::GoalInstance* goal = scenario->GetGoalList().GetGoal(0);
        // The type is tested before the static_cast, so a first goal of another class gives null
        // instead of a wrongly typed pointer. Only goal 0 is looked at.
        return goal->IsA(FinishTutorialInstance::TypeId())
                   ? static_cast<FinishTutorialInstance*>(goal)->GetTutorialInstance()
                   : nullptr;
    }
}

TEST_F(TutorialMenuRunDrawTest, TheMenuStartsTheTutorialWhoseWindowLeadsAndQuits)
{
    X64_ONLY("the 32-bit tutorial run is left to the tutorial's game tests");
    Object::ExternalFactory* cache = Object::ExternalFactory::Get();
    const int32_t bit = cache->AquireLoadBit();
    {
        // The inner block ends the life of the loops, the options and the global resources before
        // the load bit is given back below. Locals go in reverse order, so run is destroyed first
        // and global last.
        GlobalResources global;
        // The global resources load under the bit acquired above. The load bit is then set back to
        // 0, so later loads don't count under it.
        cache->SetLoadBit(bit);
        global.Load();
        cache->SetLoadBit(0);
        GameOptions options;
        FocusHold focus(System::Application::Get()->GetWindow());
        MenuRun::MenuRunLoop run;
        MenuLoop* menu = LoopChain::CreateMenuLoop(System::String(LoopChain::MainMenuDialogPath));
        // The menu loads under its own load bit, apart from the one of the global resources.
        cache->SetLoadBit(menu->GetLoadBit());
        menu->Load();
        cache->SetLoadBit(0);
        // The menu is only queued here; the frame that follows makes it the current loop, which
        // the assertion confirms.
        run.mainLoop->SetNextLoop(menu);
        run.Frame();
        ASSERT_EQ(menu, run.mainLoop->GetCurrentLoop());

        MenuRun::MenuRunClicks clicks;
        UI::UserInterface& menuUI = menu->GetUserInterface();
        // The menu takes clicks once it has faded in.
        for (int32_t frame = 0; frame < MenuRun::MenuRunFrameLimit && menuUI.IsFading(); ++frame)
            run.Frame(false);
        const UI::Element* tutorialButton =
            menu->GetDialogInstance()->FindElement(System::String(L"buttonTutorial")).Get();
        ASSERT_NE(nullptr, tutorialButton);
        clicks.Click(run, *tutorialButton, menuUI);
        ScenarioDialog* tutorials = MenuRun::WaitForWindow<ScenarioDialog>(run, menuUI);
        ASSERT_NE(nullptr, tutorials);
        ASSERT_TRUE(tutorials->ListsTutorials());
        ASSERT_EQ(1, tutorials->GetRows().GetCount());
        // The scenario's index is copied while the dialog is open, to compare with the started
        // game after Ok.
        const int32_t listed = tutorials->GetRows()[0].index;
        clicks.Click(run, *tutorials->GetRows()[0].element, menuUI);
        // The selection is a position among the rows, here 0 for the single row, and not the
        // scenario index held in listed.
        EXPECT_EQ(0, tutorials->GetSelected());
        const UI::Element* ok = tutorials->FindElement(System::String(L"buttonOk")).Get();
        ASSERT_NE(nullptr, ok);
        EXPECT_TRUE(ok->IsEnabled()) << "a row is selected";
        clicks.Click(run, *ok, menuUI);
        EXPECT_TRUE(menu->IsExitPending()) << "Ok starts the tutorial";
        GameLoop* game = MenuRun::WaitForTheGame(run);
        ASSERT_NE(nullptr, game) << "the tutorial started";
        EXPECT_EQ(listed, game->scenarioIndex);
        EXPECT_NE(0u, game->ruleFlags & GameLoop::RuleTutorial);

        TutorialInstance* runner = TutorialMenuRunner(*game);
        ASSERT_NE(nullptr, runner);
        // The window may take some frames to open: the wait ends at the first frame that has it,
        // or after 10.
        for (int32_t frame = 0; frame < 10 && runner->GetTutorialUI() == nullptr; ++frame)
            run.Frame(false);
        TutorialUI* view = runner->GetTutorialUI();
        ASSERT_NE(nullptr, view) << "the tutorial window opened";
        run.Frame(false);
        EXPECT_EQ(0, runner->GetStep());
        clicks.Click(run, *view->nextButton, *game->userInterface);
        // The step may change some frames after the click, so up to 5 are run, stopping as soon as
        // it leaves 0.
        for (int32_t frame = 0; frame < 5 && runner->GetStep() == 0; ++frame)
            run.Frame(false);
        EXPECT_EQ(1, runner->GetStep()) << "Next leads to the house step";

        clicks.Click(run, *view->quitButton, *game->userInterface);
        // The click has only set the next loop; the frames below carry out the change.
        EXPECT_NE(nullptr, game->nextLoop) << "the game leaves for the menu";
        MenuLoop* back = nullptr;
        for (int32_t frame = 0; frame < MenuRun::MenuRunFrameLimit && back == nullptr; ++frame)
        {
            // The argument is true on frames 0, 16, 32 and so on, and false between them.
            run.Frame(frame % 16 == 0);
            // The cast gives null while the current loop is not a menu, which keeps the wait going
            // up to the frame limit.
            back = dynamic_cast<MenuLoop*>(run.mainLoop->GetCurrentLoop());
        }
        ASSERT_NE(nullptr, back) << "the main menu came back";
        // The count belongs to run, so it covers the whole way from the first menu frame to the
        // return.
        EXPECT_EQ(0, run.framesLost) << "every frame drawn was presented";
    }
    cache->ReleaseLoadBit(bit);
}
