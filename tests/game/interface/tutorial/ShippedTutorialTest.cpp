// The shipped tutorial on the built data: the tutorial scenario listed for the tutorial window starts a game that runs
// the tutorial: the welcome step waits for Next, the house step locks all but the glowing toolbar entry and forces the
// house on the yellow rectangle (open ground of the scenario's map) until a house stands, a save reloads at the step's
// resume point with the tutorial's rules, the speed step ends the tutorial and meets the scenario; Quit leads back to
// the main menu.
#include "game/interface/LayoutFaults.h"
#include "game/town/TownScenario.h"

#include "achievement/AchievementInstance.h"
#include "achievement/AchievementManager.h"
#include "achievement/GoalList.h"
#include "application/GlobalResources.h"
#include "application/LoadingLoop.h"
#include "application/MenuLoop.h"
#include "application/StartLoop.h"
#include "application/Scenario.h"
#include "economy/TownManager.h"
#include "input/Configuration.h"
#include "input/KeyMap.h"
#include "interface/goals/FinishTutorialGoal.h"
#include "interface/hud/ToolbarDialog.h"
#include "interface/tools/ToolController.h"
#include "interface/tutorial/Tutorial.h"
#include "interface/tutorial/TutorialHighlightDialog.h"
#include "interface/tutorial/TutorialInstance.h"
#include "interface/tutorial/TutorialPaths.h"
#include "interface/tutorial/TutorialUI.h"
#include "ui/ButtonElement.h"
#include "ui/GroupElement.h"
#include "ui/ImageElement.h"
#include "ui/TableElement.h"
#include "ui/TextElement.h"
#include "ui/UserInterface.h"
#include "world/pathing/PathThread.h"
#include "world/tilemap/TileMap.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#ifdef FindWindow
#undef FindWindow
#endif

namespace
{
    struct ShippedTutorialTest : TownScenario
    {
        void SetUp() override
        {
            TownScenario::SetUp();
            cache = Object::ExternalFactory::Get();
            bit = cache->AquireLoadBit();
            cache->SetLoadBit(bit);
            global = std::make_unique<GlobalResources>();
            global->Load();
            cache->SetLoadBit(0);
        }

        void TearDown() override
        {
            TownScenario::TearDown();
            if (Achievement::AchievementManager* achievements = Achievement::AchievementManager::Get())
                achievements->SetAchievements(Object::ExternalPtr<Object::ExternalList>());
            Input::Configuration::Get()->GetKeyMap()->ClearAll();
            global.reset();
            cache->SetLoadBit(-1);
            cache->Clean();
            cache->SetLoadBit(0);
            cache->ReleaseLoadBit(bit);
        }

        // The listed tutorial scenario and its index; null when the list has none.
        const Scenario* TutorialScenario(int32_t& index) const
        {
            for (index = 0; !global->scenarioList.IsNull() && index < global->scenarioList->GetResourceCount(); ++index)
            {
                const Object::ExternalPtr<Scenario> scenario = global->scenarioList->GetResource<Scenario>(index);
                if (scenario.IsValid() && scenario->listGroup)
                    return scenario.Get();
            }
            return nullptr;
        }

        TutorialInstance* Runner() const
        {
            Achievement::AchievementInstance* scenario = loop->GetScenario();
            if (scenario == nullptr || scenario->GetGoalList().GetGoalCount() < 1)
                return nullptr;
            auto* finish = static_cast<FinishTutorialInstance*>(scenario->GetGoalList().GetGoal(0));
            return finish->IsA(FinishTutorialInstance::TypeId()) ? finish->GetTutorialInstance() : nullptr;
        }

        void Frame(int32_t updates = 1)
        {
            for (int32_t i = 0; i < updates; ++i)
            {
                loop->tileMap->GetPathThread()->WaitForIdle();
                loop->Update(System::Time(SubStep));
            }
        }

        // Whether every tile of the rectangle is open flat ground reachable from the yard.
        bool IsOpenGround(int32_t x, int32_t y, int32_t width, int32_t height) const
        {
            TileMap& map = *loop->tileMap;
            for (int32_t ty = y; ty < y + height; ++ty)
            {
                for (int32_t tx = x; tx < x + width; ++tx)
                {
                    if (!map.IsInside(tx, ty) || !map.IsRectUnoccupied(tx, ty, 1, 1) ||
                        map.GetTileType(tx + map.GetSize() * ty) != TileMap::FlatGround)
                        return false;
                }
            }
            return true;
        }

        Object::ExternalFactory* cache = nullptr;
        int32_t bit = 0;
        std::unique_ptr<GlobalResources> global;
    };
}

TEST_F(ShippedTutorialTest, TheTutorialScenarioLeadsThroughItsSteps)
{
    int32_t index = -1;
    const Scenario* scenario = TutorialScenario(index);
    ASSERT_NE(nullptr, scenario) << "the shipped list has a tutorial";
    ASSERT_EQ(1, scenario->GetGoalList().GetCount());
    GameLoop& game = ShippedDataGameLoop::Run(new GameLoop(nullptr, index, scenario->townName, scenario->seed, scenario->mapSizeIndex,
                                      scenario->disasters, scenario->mapGenerator.Get(),
                                      scenario->terrainGenerator.Get(), scenario->climateGenerator.Get()));
    game.tileMap->GetPathThread()->SetSynchronous(true);
    EXPECT_EQ(GameLoop::RuleTutorial | GameLoop::RuleTutorialCitizens,
              game.ruleFlags & (GameLoop::RuleTutorial | GameLoop::RuleTutorialCitizens));
    TutorialInstance* runner = Runner();
    ASSERT_NE(nullptr, runner);
    const Tutorial* tutorial = runner->GetTutorial();
    ASSERT_NE(nullptr, tutorial);
    ASSERT_EQ(3, tutorial->GetStepCount());

    // The welcome step: the window shows its texts and picture; only Next and Quit are usable.
    Frame(2);
    ASSERT_NE(nullptr, runner->GetWindow());
    TutorialUI* view = runner->GetTutorialUI();
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(0, runner->GetStep());
    EXPECT_TRUE(view->preText->IsVisible());
    EXPECT_FALSE(view->preText->GetDisplayText().IsEmpty());
    EXPECT_TRUE(view->postText->IsVisible());
    EXPECT_NE(nullptr, view->imageTable->Child(1));
    EXPECT_TRUE(view->nextButton->IsVisible());
    UI::Element* homes = FindTutorialElement(System::String(L"ToolbarDialog:homes"));
    ASSERT_NE(nullptr, homes);
    EXPECT_TRUE(homes->IsSystemDisabled());
    // Escape (the menu entry's key) reaches the pause menu in every step.
    auto menuUsable = [] {
        const UI::Element* menu = FindTutorialElement(System::String(L"ToolbarDialog:menu"));
        return menu != nullptr && !menu->IsSystemDisabled();
    };
    EXPECT_TRUE(menuUsable());
    view->nextButton->SetFlagsOnOff(UI::Element::FlagActivated, 0);  // the press as the button reports it
    Frame();
    EXPECT_EQ(1, runner->GetStep());

    // The house step: the glowing toolbar entry, the forced house tool on its rectangle.
    Frame(2);
    EXPECT_FALSE(homes->IsSystemDisabled());
    EXPECT_TRUE(menuUsable());
    EXPECT_FALSE(view->nextButton->IsVisible()) << "Next is locked";
    TutorialHighlightDialog* highlight = nullptr;
    for (auto it = game.userInterface->GetFirstDialog(); it.IsValid(); it.Next())
    {
        if ((*it)->IsA(TutorialHighlightDialog::TypeId()))
            highlight = static_cast<TutorialHighlightDialog*>(*it);
    }
    ASSERT_NE(nullptr, highlight);
    EXPECT_EQ(homes, highlight->targetElement);
    ASSERT_NE(nullptr, highlight->glow);
    EXPECT_TRUE(highlight->glow->GetSprite().IsValid());
    const ToolController& tools = *game.toolController;
    const Object::ExternalPtr<ComponentDescription> house = Kind(L"Game/Building/House.rsc");
    EXPECT_TRUE(tools.restricted);
    EXPECT_EQ(house.Get(), tools.forcedDescription);
    const int32_t n = game.tileMap->GetSize();
    const int32_t x = tools.requiredStart % n;
    const int32_t y = tools.requiredStart / n;
    EXPECT_EQ(tools.requiredStart + 1 + n, tools.requiredEnd) << "a house's 2 x 2";
    int32_t openX = -1;
    int32_t openY = -1;
    FindOpenGround(2, 2, openX, openY);
    EXPECT_TRUE(IsOpenGround(x, y, 2, 2)) << "the yellow rectangle lies on open ground; open ground near the yard: "
                                          << openX << ", " << openY;

    // Saved and loaded: the game resumes at the house step, a resume point, with the tutorial's rules.
    GameLoop& restored = SaveAndRestore();
    restored.tileMap->GetPathThread()->SetSynchronous(true);
    EXPECT_NE(0u, restored.ruleFlags & GameLoop::RuleTutorial);
    runner = Runner();
    ASSERT_NE(nullptr, runner);
    EXPECT_EQ(1, runner->GetStep());
    Frame(3);
    ASSERT_NE(nullptr, runner->GetWindow());
    view = runner->GetTutorialUI();
    EXPECT_TRUE(restored.toolController->restricted) << "the step's setups start anew";

    // The homes bar opened as the step asks, then the house placed: the speed step closes the bar, whose button its
    // lock leaves unusable (it stood over the toolbar the Faster entry glows in).
    ToolbarDialog* toolbar = nullptr;
    for (auto it = restored.userInterface->GetFirstDialog(); it.IsValid() && toolbar == nullptr; it.Next())
    {
        if ((*it)->IsA(ToolbarDialog::TypeId()) && (*it)->GetParent() == nullptr)
            toolbar = static_cast<ToolbarDialog*>(*it);
    }
    ASSERT_NE(nullptr, toolbar);
    UI::Element* restoredHomes = FindTutorialElement(System::String(L"ToolbarDialog:homes"));
    ASSERT_NE(nullptr, restoredHomes);
    toolbar->OnElementEvent(restoredHomes, UI::ElementEvent::ButtonActivated, restoredHomes->GetElementId(), 0, 0, 0,
                            nullptr);
    ASSERT_NE(nullptr, toolbar->GetOpenSubToolbar());
    Frame();
    ASSERT_NE(nullptr, PlaceBuilding(house.Get(), x, y));
    Frame();
    EXPECT_EQ(2, runner->GetStep());
    EXPECT_EQ(nullptr, toolbar->GetOpenSubToolbar());
    EXPECT_TRUE(menuUsable());

    // The speed step: speed 1, unpaused, until the game runs at speed 2; then the tutorial ends.
    EXPECT_EQ(1, restored.toolController->speed);
    EXPECT_FALSE(restored.toolController->paused);
    EXPECT_FALSE(restored.toolController->restricted) << "the house step's restriction ended";
    Frame(2);
    restored.toolController->speed = 2;
    Frame();
    EXPECT_TRUE(runner->IsFinished());
    Frame();
    EXPECT_EQ(nullptr, runner->GetWindow());
    EXPECT_EQ(nullptr, restored.toolController->FindWindow(tutorial->windowDescription.Get()));
    EXPECT_TRUE(restored.GetScenario()->IsMet());
    EXPECT_TRUE(restored.scenarioFinished);
    EXPECT_EQ(nullptr, restored.nextLoop) << "no next scenario: the game runs on";
    EXPECT_EQ(0u, restored.ruleFlags & (GameLoop::RuleTutorial | GameLoop::RuleTutorialCitizens))
        << "an ordinary game now: the pause menu's Save, the autosave and the pause key work";
}

// Quit in the tutorial window leads back to the main menu.
TEST_F(ShippedTutorialTest, QuitLeadsBackToTheMenu)
{
    int32_t index = -1;
    const Scenario* scenario = TutorialScenario(index);
    ASSERT_NE(nullptr, scenario);
    GameLoop& game = ShippedDataGameLoop::Run(new GameLoop(nullptr, index, scenario->townName, scenario->seed, scenario->mapSizeIndex,
                                      scenario->disasters, scenario->mapGenerator.Get(),
                                      scenario->terrainGenerator.Get(), scenario->climateGenerator.Get()));
    game.tileMap->GetPathThread()->SetSynchronous(true);
    Frame(2);
    TutorialInstance* runner = Runner();
    ASSERT_NE(nullptr, runner);
    ASSERT_NE(nullptr, runner->GetTutorialUI());
    UI::DialogInstance* window = runner->GetWindow();
    window->OnElementEvent(runner->GetTutorialUI()->quitButton, UI::ElementEvent::ButtonActivated,
                           TutorialUI::QuitButtonId, 0, 0, 0, nullptr);
    ASSERT_NE(nullptr, game.nextLoop);
    EXPECT_EQ(nullptr, game.saveLoad) << "the game's save manager went first";
    auto* start = static_cast<StartLoop*>(game.nextLoop);
    auto* loading = static_cast<LoadingLoop*>(start->GetTarget());
    EXPECT_EQ(std::wstring(L"Dialog/Loading.rsc"), loading->GetDialogPath().Get());
    EXPECT_NE(nullptr, dynamic_cast<MenuLoop*>(loading->GetTarget()));
    game.nextLoop = nullptr;
    delete loading->GetTarget();
    delete loading;
    delete start;
}

// On the smallest screen and on a wide one, the tutorial window at its place shows its steps' texts and pictures
// apart and leaves the yellow rectangle of the house step in view: the player sees where to build.
TEST_F(ShippedTutorialTest, TheWindowLeavesTheRectangleInView)
{
    int32_t index = -1;
    const Scenario* scenario = TutorialScenario(index);
    ASSERT_NE(nullptr, scenario);
    for (const auto& [width, height] : {std::pair<int32_t, int32_t>{800, 600}, {1280, 720}})
    {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        const LayoutFaults::DeviceSize screen(width, height);
        GameLoop& game = ShippedDataGameLoop::Run(
            new GameLoop(nullptr, index, scenario->townName, scenario->seed, scenario->mapSizeIndex,
                         scenario->disasters, scenario->mapGenerator.Get(), scenario->terrainGenerator.Get(),
                         scenario->climateGenerator.Get()));
        game.tileMap->GetPathThread()->SetSynchronous(true);
        TutorialInstance* runner = Runner();
        ASSERT_NE(nullptr, runner);
        Frame(2);
        ASSERT_NE(nullptr, runner->GetTutorialUI());
        EXPECT_EQ(std::vector<std::string>{}, LayoutFaults::Find(*runner->GetWindow(), width, height)) << "welcome";
        runner->GetTutorialUI()->nextButton->SetFlagsOnOff(UI::Element::FlagActivated, 0);
        Frame(3);
        ASSERT_EQ(1, runner->GetStep());
        EXPECT_EQ(std::vector<std::string>{}, LayoutFaults::Find(*runner->GetWindow(), width, height)) << "house";
        const ToolController& tools = *game.toolController;
        const int32_t n = game.tileMap->GetSize();
        Math::Vector3 corners[ToolController::TileCornerCount];
        const int32_t count = ToolController::GetTileCorners(tools.requiredStart % n, tools.requiredStart / n,
                                                             tools.requiredEnd % n, tools.requiredEnd / n, corners);
        Volume::Rectangle square;
        ASSERT_TRUE(ToolController::GetScreenRect(count, corners, square)) << "the rectangle is on the screen";
        const UI::Element* window = runner->GetWindow()->GetRoot();
        const LayoutFaults::Box windowBox = LayoutFaults::LayoutBox(*window);
        const LayoutFaults::Box squareBox{static_cast<int32_t>(square.MinCorner().AsFloat2()[0]),
                                          static_cast<int32_t>(square.MinCorner().AsFloat2()[1]),
                                          static_cast<int32_t>(square.MaxCorner().AsFloat2()[0]) + 1,
                                          static_cast<int32_t>(square.MaxCorner().AsFloat2()[1]) + 1};
        EXPECT_FALSE(windowBox.Overlaps(squareBox))
            << LayoutFaults::Describe(*window, windowBox) << " covers the rectangle at " << squareBox.left << ","
            << squareBox.top << "-" << squareBox.right << "," << squareBox.bottom;
        loop->Shutdown();
        loop.reset();
    }
}
