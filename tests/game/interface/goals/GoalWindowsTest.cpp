// The goal and achievement windows over the built data: the shipped dialogs, the free scenario's goals and the
// shipped achievements, in a game shell of the test's (no world) whose town the test fills.
#include "SettingsKeyGuard.h"

#include "application/Calendar.h"
#include "application/GameLoop.h"
#include "application/GlobalResources.h"
#include "citizen/CitizenComponent.h"
#include "economy/TownManager.h"
#include "entity/RunningGame.h"
#include "interface/goals/AchievementDialog.h"
#include "interface/goals/GoalDialog.h"
#include "interface/menus/MainMenuDialog.h"

#include "achievement/Achievement.h"
#include "achievement/AchievementInstance.h"
#include "achievement/AchievementManager.h"
#include "achievement/GoalInstance.h"
#include "input/Configuration.h"
#include "input/KeyMap.h"
#include "io/Persistence.h"
#include "object/ExternalFactory.h"
#include "object/ExternalList.h"
#include "ui/ButtonElement.h"
#include "ui/ImageElement.h"
#include "ui/TextElement.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
    // The cast picks the integer constructor of Time; the calls with 3600.0f below pick the one
    // taking float seconds.
    const System::Time GoalWindowsFrame(static_cast<int64_t>(16666));

    class GoalWindowsTest : public testing::Test
    {
    protected:
        // The order matters: the load bit is set before GlobalResources loads, so that the load
        // runs under a bit of this test's own, and the town is made the running game's before a
        // test opens a window or updates a goal.
        void SetUp() override
        {
            cache = Object::ExternalFactory::Get();
            bit = cache->AquireLoadBit();
            cache->SetLoadBit(bit);
            global = std::make_unique<GlobalResources>();
            global->Load();
            // A fatal failure in SetUp keeps the test body from running, so the tests use
            // scenarioList without checking it again.
            ASSERT_FALSE(global->scenarioList.IsNull());
            game = std::make_unique<GameLoop>(nullptr, 0, System::String(L"Testford"), 4321, 0, true, nullptr, nullptr);
            GameLoop::_singleton = game.get();
            RunningGame::SetTownManager(&town);
        }

        // Takes things down from the users to what they use: the town's citizens, the game's
        // borrowed pointers, the game, the achievement list, the loaded resources and at last the
        // cache.
        void TearDown() override
        {
            // The town was given bare pointers, and the citizens are declared after it, so they
            // are destroyed before it. Taking them out here leaves it no pointer to a destroyed
            // citizen.
            for (auto& citizen : citizens)
                town.RemoveCitizen(citizen.get());
            RunningGame::SetTownManager(nullptr);
            // Both point at locals of the test body, which are gone by now, so they are cleared
            // before the game's destructor runs.
            game->scenario = nullptr;
            game->calendar = nullptr;
            game.reset();
            // An empty pointer replaces the manager's list, so the manager no longer refers to the
            // shipped achievements when the cache cleans.
            if (Achievement::AchievementManager* achievements = Achievement::AchievementManager::Get())
                achievements->SetAchievements(Object::ExternalPtr<Object::ExternalList>());
            // The key map is reached through a global and outlives the fixture; left filled, its
            // bindings would carry over into the next test.
            Input::Configuration::Get()->GetKeyMap()->ClearAll();
            global.reset();
            // The bit is given back last, once the clean is done and the current load bit is 0
            // again.
            cache->SetLoadBit(-1);
            cache->Clean();
            cache->SetLoadBit(0);
            cache->ReleaseLoadBit(bit);
        }

        // Window must offer a static DialogPath and a constructor taking the user interface and
        // the dialog resource. The window goes to ui, which also closes it, so callers never
        // delete the pointer.
        template <typename Window>
        Window* Open()
        {
            const UI::Dialog* dialog = MainMenuDialog::FindDialogResource(Window::DialogPath);
            // EXPECT rather than ASSERT, since gtest's fatal assertions can only return from
            // functions that return void.
            EXPECT_NE(nullptr, dialog);
            auto* window = new Window(&ui, dialog);
            ui.AddDialog(window);
            // Laid out at once, so that a test can read texts and marks without running a frame
            // first.
            window->OnUpdateLayout();
            return window;
        }

        // Brings the town to exactly count citizens, adding or removing at the back: going from 6
        // to 4 drops the two newest. Each is taken out of the town before pop_back destroys it.
        void SetCitizens(size_t count)
        {
            while (citizens.size() > count)
            {
                town.RemoveCitizen(citizens.back().get());
                citizens.pop_back();
            }
            while (citizens.size() < count)
            {
                citizens.push_back(std::make_unique<CitizenComponent>());
                town.AddCitizen(citizens.back().get());
            }
        }

        // Gives null both for a missing element and for one of another type; the type check is
        // what makes the static_cast valid.
        template <typename T>
        static T* Named(const UI::DialogInstance& window, const wchar_t* name)
        {
            UI::Element* element = window.FindElement(System::String(name)).Get();
            return element != nullptr && element->IsDerivedFrom(T::TypeId()) ? static_cast<T*>(element) : nullptr;
        }

        // Hands the event straight to the window, which tells its buttons apart by id, as the
        // element passed is null. The tests run ui.Update afterwards, before they count the
        // dialogs.
        static void Press(UI::DialogInstance& window, int32_t id)
        {
            window.OnElementEvent(nullptr, UI::ElementEvent::ButtonActivated, id, 0, 0, 0, nullptr);
        }

        Object::ExternalFactory* cache = nullptr;
        int32_t bit = 0;
        std::unique_ptr<GlobalResources> global;
        std::unique_ptr<GameLoop> game;
        TownManager town;
        std::vector<std::unique_ptr<CitizenComponent>> citizens;
        // Declared last and so destroyed first: windows still open at the end of a test go while
        // the town and its citizens exist.
        UI::UserInterface ui;
    };

    // Whether the row's complete and fail marks show.
    std::pair<bool, bool> Marks(const GoalDialog::GoalRow& row)
    {
        return {row.completeImage->IsVisible(), row.failImage->IsVisible()};
    }
}

// The free scenario's four goals, a row each with its text and the scenario's title. Marks follow the goals: the
// population floor met, then failed while met (both marks); the year met in year 3 and no more under a calendar of
// year 1. Ok closes the window; it takes no key.
TEST_F(GoalWindowsTest, TheGoalWindowShowsTheScenariosGoalsAndTheirMarks)
{
    const Object::ExternalPtr<Achievement::Achievement> riverside =
        global->scenarioList->GetResource<Achievement::Achievement>(0);
    ASSERT_FALSE(riverside.IsNull());
    Achievement::AchievementInstance scenario;
    scenario.SetAchievement(riverside);
    ASSERT_EQ(4, scenario.GetGoalList().GetGoalCount());
    // Set before the window opens, because the rows are expected right after Open.
    game->scenario = &scenario;
    Calendar year3, year1;
    year3.Advance(System::Time(3600.0f));
    year3.Advance(System::Time(3600.0f));
    ASSERT_EQ(3, year3.GetYear());

    GoalDialog* window = Open<GoalDialog>();
    const Collection::Array<GoalDialog::GoalRow>& rows = window->GetRows();
    ASSERT_EQ(4, rows.GetCount());
    const wchar_t* texts[] = {L"Keep at least ten townsfolk.", L"Build a house.", L"Reach the third year.",
                              L"Never fall below five townsfolk."};
    // Nothing has updated the scenario yet, so even the goals that will be met first show no mark.
    for (int32_t i = 0; i < rows.GetCount(); ++i)
    {
        EXPECT_EQ(System::String(texts[i]), rows[i].text->GetDisplayText()) << i;
        EXPECT_EQ(std::make_pair(false, false), Marks(rows[i])) << i;
    }
    const UI::TextElement* title = Named<UI::TextElement>(*window, L"textScenario");
    ASSERT_NE(nullptr, title);
    EXPECT_TRUE(title->IsVisible());
    EXPECT_EQ(System::String(L"Scenario: Riverside"), title->GetDisplayText());
    EXPECT_EQ(UI::ButtonElement::NoKey, Named<UI::ButtonElement>(*window, L"buttonOk")->GetKeyId());

    // Six citizens keep above the floor of five, and year3 satisfies the third goal. Update
    // evaluates the goals and the layout then carries their state to the images, so both are
    // needed, in this order, before reading marks.
    SetCitizens(6);
    game->calendar = &year3;
    scenario.Update(GoalWindowsFrame);
    window->OnUpdateLayout();
    EXPECT_EQ(std::make_pair(false, false), Marks(rows[0])) << "a population goal needs a running game";
    EXPECT_EQ(std::make_pair(true, false), Marks(rows[2]));
    EXPECT_EQ(std::make_pair(true, false), Marks(rows[3]));

    // Four is below the floor of five, so the last goal fails, yet it keeps its complete mark
    // beside the fail mark. The year goal is judged afresh and loses its mark.
    SetCitizens(4);
    game->calendar = &year1;
    scenario.Update(GoalWindowsFrame);
    window->OnUpdateLayout();
    EXPECT_EQ(std::make_pair(false, false), Marks(rows[2]));
    EXPECT_EQ(std::make_pair(true, true), Marks(rows[3]));

    Press(*window, GoalDialog::ButtonOk);
    ui.Update(GoalWindowsFrame);
    EXPECT_EQ(0, ui.GetDialogCount());
}

// A free game: no rows, no scenario line. Goals past the table's cells get no rows.
TEST_F(GoalWindowsTest, TheGoalWindowMakesRowsOnlyForAScenarioAndOnlyInItsCells)
{
    // The fixture's game has no scenario until a test sets one, which makes this the free game.
    GoalDialog* free = Open<GoalDialog>();
    EXPECT_EQ(0, free->GetRows().GetCount());
    EXPECT_FALSE(Named<UI::TextElement>(*free, L"textScenario")->IsVisible());
    ui.CloseDialog(free);

    // A scenario of twelve goals and no achievement of its own: the eight cells fill, the line hides.
    const Object::ExternalPtr<Achievement::Achievement> riverside =
        global->scenarioList->GetResource<Achievement::Achievement>(0);
    ASSERT_FALSE(riverside.IsNull());
    Collection::Array<Object::ExternalPtr<Achievement::Goal>> goals;
    // The index wraps around the scenario's own goals: with four of them, i = 4 takes the first
    // again and each is used three times.
    for (int32_t i = 0; i < 12; ++i)
        goals.Add(riverside->GetGoalList()[i % riverside->GetGoalList().GetCount()]);
    // The goal list is filled directly, without SetAchievement, so there are goals to show but no
    // title to name.
    Achievement::AchievementInstance many;
    many.GetGoalList().Initialize(goals);
    game->scenario = &many;
    GoalDialog* window = Open<GoalDialog>();
    EXPECT_EQ(8, window->GetRows().GetCount());
    EXPECT_FALSE(Named<UI::TextElement>(*window, L"textScenario")->IsVisible());
}

// The share awarded, rounded to the nearest whole percent; none of none is 0.
TEST(AchievementShareTest, TheShareIsRoundedToTheNearestPercent)
{
    // 3 of 8 is 37.5 and gives 38, so a half rounds up; 1 of 3 is 33.3 and gives 33. The last case
    // has a count of 0, which must not be divided by.
    const struct
    {
        int32_t awarded;
        int32_t count;
        int32_t percent;
    } cases[] = {{3, 8, 38}, {1, 3, 33}, {2, 3, 67}, {0, 3, 0}, {3, 3, 100}, {0, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.percent, AchievementDialog::AwardedPercent(c.awarded, c.count)) << c.awarded << "/" << c.count;
}

// The shipped achievements, a row each, dark until awarded; one awarded while the window is open gets its star and
// brighter colours at the next layout, and the share follows. Its Ok answers the Cancel key.
TEST_F(GoalWindowsTest, TheAchievementWindowMarksWhatIsAwarded)
{
    Achievement::AchievementManager& manager = *Achievement::AchievementManager::Get();
    // Held by pointer so that it can be ended before the closing re-read; if an assertion returns
    // early, it is still destroyed.
    auto guard = std::make_unique<SettingsKeyGuard>();
    // Awards stored under Ach0 to Ach7 would make rows start out awarded. They are deleted before
    // the settings and then the achievements are read.
    for (int32_t i = 0; i < 8; ++i)
        SettingsKeyGuard::Delete((L"Ach" + std::to_wstring(i)).c_str());
    IO::Persistence::Get()->ReadSettings();
    manager.ReadAchievements();
    // The test uses rows 0 and 1 by index, so a shorter list has to stop it here.
    ASSERT_GE(manager.GetAchievementCount(), 3);

    AchievementDialog* window = Open<AchievementDialog>();
    const Collection::Array<AchievementDialog::AchievementRow>& rows = window->GetRows();
    ASSERT_EQ(manager.GetAchievementCount(), rows.GetCount());
    const UI::TextElement* share = Named<UI::TextElement>(*window, L"textComplete");
    ASSERT_NE(nullptr, share);
    EXPECT_EQ(System::String(L"0% awarded"), share->GetDisplayText());
    EXPECT_EQ(System::String(L"Village of forty"), rows[0].title->GetDisplayText());
    for (int32_t i = 0; i < rows.GetCount(); ++i)
    {
        EXPECT_FALSE(rows[i].star->IsVisible()) << i;
        EXPECT_EQ(AchievementDialog::OpenIconColor, rows[i].icon->GetColor()) << i;
        EXPECT_EQ(AchievementDialog::OpenTextColor, rows[i].description->GetColor()) << i;
    }
    EXPECT_EQ(GlobalResources::ActionCancel, Named<UI::ButtonElement>(*window, L"buttonOk")->GetKeyId());

    // The index is the manager's and matches the row of the same number; row 0 is checked below to
    // stay dark.
    ASSERT_TRUE(manager.SetAchievementMet(1));
    window->OnUpdateLayout();
    EXPECT_TRUE(rows[1].star->IsVisible());
    EXPECT_EQ(AchievementDialog::AwardedIconColor, rows[1].icon->GetColor());
    EXPECT_EQ(AchievementDialog::AwardedTextColor, rows[1].title->GetColor());
    EXPECT_FALSE(rows[0].star->IsVisible());
    // Worked out from the row count, so the test holds for other numbers of achievements: one of 3
    // reads 33%, one of 8 reads 13%.
    EXPECT_EQ(System::String::Format(L"%i%% awarded", AchievementDialog::AwardedPercent(1, rows.GetCount())),
              share->GetDisplayText());

    Press(*window, AchievementDialog::ButtonOk);
    ui.Update(GoalWindowsFrame);
    EXPECT_EQ(0, ui.GetDialogCount());
    // The guard ends first, so that the manager, which outlives this test, reads its achievements
    // again without the test's award in force.
    guard.reset();
    IO::Persistence::Get()->ReadSettings();
    manager.ReadAchievements();
}
