// The tutorial's runner: the start remembers the window and sets the tutorial's rules; each update waits for the
// window, shows and tests the step, and advances only when every goal holds in the same update; after the last step
// the window closes. A saved runner resumes at a resume point; the finish-tutorial goal owns and drives it.
#include "Mutations.h"
#include "TutorialFixture.h"

#include "achievement/GoalList.h"
#include "application/GlobalResources.h"
#include "application/LoadingLoop.h"
#include "application/Scenario.h"
#include "application/StartLoop.h"
#include "interface/goals/FinishTutorialGoal.h"
#include "interface/tutorial/TutorialImage.h"
#include "interface/tutorial/TutorialUI.h"
#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "object/ExternalList.h"
#include "object/InternalFactory.h"
#include "system/Error.h"
#include "ui/ButtonElement.h"
#include "ui/TableElement.h"
#include "ui/TextElement.h"
#include "video/Device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cwchar>

#ifdef FindWindow
#undef FindWindow
#endif

using namespace TutorialFixture;

namespace
{
    using TutorialRunnerTest = TutorialTest;

    std::vector<std::string> TutorialRunnerCalls() { return ProbeTutorialSetup::calls; }

    // The runner's saved block with the tutorial and the step.
    std::vector<uint8_t> TutorialRunnerSaved(Tutorial* tutorial, int32_t step)
    {
        IO::MemoryStream stream;
        stream.Create(1 << 12);
        {
            IO::Serializer serializer(stream, 0);
            Object::ExternalPtr<Tutorial> pointer(tutorial);
            serializer.Serialize(pointer);
            serializer.Serialize(step);
        }
        return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    void TutorialRunnerRead(TutorialInstance& runner, const std::vector<uint8_t>& bytes)
    {
        IO::MemoryStream stream;
        stream.Open(static_cast<int32_t>(bytes.size()));
        if (!bytes.empty())
            std::memcpy(stream.GetData(), bytes.data(), bytes.size());
        runner.Persist(stream);
    }
}

TEST_F(TutorialRunnerTest, TheStartRemembersTheWindowAndSetsTheTutorialRulesForGood)
{
    Tutorial* tutorial = MakeTutorial({Step({}, {})});
    game->ruleFlags = GameLoop::RuleNoFire;
    TutorialInstance runner;
    EXPECT_EQ(-1, runner.GetStep());
    runner.Start(tutorial);
    EXPECT_EQ(0, runner.GetStep());
    EXPECT_EQ(GameLoop::RuleNoFire | 0x100u | 0x400u, game->ruleFlags);
    auto entry = controller->descriptionWindows.Find(tutorial->windowDescription.Get());
    ASSERT_TRUE(entry.IsValid());
    EXPECT_EQ(Video::Device::Get()->GetWidth() - TutorialInstance::WindowOffsetFromRight, entry->value.x);
    EXPECT_EQ(ToolController::DescriptionWindowTop, entry->value.y);
    EXPECT_TRUE(entry->value.open);
    EXPECT_FALSE(runner.IsFinished());

    // A tutorial without steps is over at once: no window, the goal met.
    Tutorial* empty = Made<Tutorial>();
    empty->windowDescription = Object::ExternalPtr<ComponentDescription>(WindowType());
    TutorialInstance none;
    none.Start(empty);
    EXPECT_TRUE(none.IsFinished());
    EXPECT_FALSE(controller->descriptionWindows.Find(empty->windowDescription.Get()).IsValid());
    none.Update(TutorialFrame);
    EXPECT_EQ(0, none.GetStep());
}

// Nothing runs until the window is open; the step shown when it is found is tested in that update (start, update and
// end of its setups in one update); the next step is shown then and tested from the next update on, so goal-less
// steps pass one per update. Every goal is asked on every update; the step is left only when all hold together.
TEST_F(TutorialRunnerTest, StepsWaitForTheWindowAndForAllTheirGoalsInOneUpdate)
{
    ProbeTutorialGoal* press = Goal("press", false);
    ProbeTutorialGoal* house = Goal("house", true);
    Tutorial* tutorial =
        MakeTutorial({Step({Setup("a")}, {}), Step({Setup("b")}, {}), Step({Setup("c")}, {press, house})});
    TutorialInstance runner;
    runner.Start(tutorial);
    RunnerFrame(runner);
    EXPECT_TRUE(TutorialRunnerCalls().empty()) << "no window yet";
    EXPECT_EQ(nullptr, runner.GetWindow());

    OpenRemembered();
    RunnerFrame(runner);
    ASSERT_NE(nullptr, runner.GetWindow());
    ASSERT_NE(nullptr, runner.GetTutorialUI());
    EXPECT_EQ((std::vector<std::string>{"Start:a", "Update:a", "End:a", "Start:b"}), TutorialRunnerCalls());
    EXPECT_EQ(1, runner.GetStep());
    ProbeTutorialSetup::calls.clear();
    RunnerFrame(runner);
    EXPECT_EQ((std::vector<std::string>{"Update:b", "End:b", "Start:c"}), TutorialRunnerCalls());
    EXPECT_EQ(2, runner.GetStep());

    for (int32_t update = 0; update < 2; ++update)
    {
        ProbeTutorialSetup::calls.clear();
        RunnerFrame(runner);
        EXPECT_EQ((std::vector<std::string>{"Update:c", "Ask:press", "Ask:house"}), TutorialRunnerCalls());
    }
    EXPECT_EQ(&runner, house->lastRunner);
    house->complete = false;
    press->complete = true;
    RunnerFrame(runner);
    EXPECT_EQ(2, runner.GetStep()) << "the goals hold in different updates";
    EXPECT_FALSE(runner.IsFinished());

    // Both hold: the last step ends, the window closes, and without a next scenario the game runs on, an ordinary
    // game again: the tutorial rules (no saving, no pause key) are cleared, the others kept.
    game->ruleFlags |= GameLoop::RuleNoFire;
    EXPECT_NE(0u, game->ruleFlags & GameLoop::RuleTutorial);
    house->complete = true;
    ProbeTutorialSetup::calls.clear();
    UI::DialogInstance* window = runner.GetWindow();
    RunnerFrame(runner);
    EXPECT_EQ((std::vector<std::string>{"Update:c", "Ask:press", "Ask:house", "End:c"}), TutorialRunnerCalls());
    EXPECT_EQ(3, runner.GetStep());
    EXPECT_TRUE(runner.IsFinished());
    EXPECT_FALSE(ui.IsDialogOpen(window));
    EXPECT_EQ(nullptr, controller->FindWindow(tutorial->windowDescription.Get()));
    EXPECT_FALSE(controller->descriptionWindows.Find(tutorial->windowDescription.Get())->value.open);
    EXPECT_EQ(nullptr, game->nextLoop);
    EXPECT_EQ(static_cast<uint32_t>(GameLoop::RuleNoFire), game->ruleFlags);
    ProbeTutorialSetup::calls.clear();
    RunnerFrame(runner);
    EXPECT_TRUE(TutorialRunnerCalls().empty());
}

// A step fills the window: texts whose key names nothing are hidden; the image table keeps its cells, emptied; a
// later picture in the same cell wins, and one outside the table is not placed.
TEST_F(TutorialRunnerTest, AStepFillsTheWindowsTextsAndPictures)
{
    TutorialStep* first = Step({}, {Goal("wait", false)});
    first->textTable = Object::ExternalPtr<UI::StringTable>(System::Filename(TextsPath));
    first->preTextKey = System::String(L"hello");
    first->postTextKey = System::String(L"missing");
    const struct
    {
        int32_t row;
        int32_t column;
    } places[] = {{0, 1}, {1, 2}, {1, 2}, {2, 0}, {0, -1}};
    std::vector<TutorialImage*> images;
    for (const auto& place : places)
    {
        TutorialImage* image = Made<TutorialImage>();
        image->elementDescription =
            Object::ExternalPtr<UI::ElementDescription>(System::Filename(PicturePath));
        image->row = place.row;
        image->column = place.column;
        first->images.Add(Object::ExternalPtr<TutorialImage>(image));
        images.push_back(image);
    }
    Tutorial* tutorial = MakeTutorial({first});
    TutorialInstance runner;
    runner.Start(tutorial);
    OpenRemembered();
    TutorialUI* view = TutorialUI::Of(controller->FindWindow(tutorial->windowDescription.Get()));
    ASSERT_NE(nullptr, view);
    ASSERT_NE(nullptr, view->imageTable);
    UI::TableElement& table = *view->imageTable;
    RunnerFrame(runner);

    EXPECT_TRUE(view->preText->IsVisible());
    EXPECT_EQ(std::wstring(L"Welcome to the valley"), view->preText->GetDisplayText().Get());
    EXPECT_FALSE(view->postText->IsVisible());
    ASSERT_EQ(ImageRows * ImageColumns, table.ChildCount());
    int32_t filled = 0;
    for (int32_t i = 0; i < table.ChildCount(); ++i)
        filled += table.Child(i) != nullptr ? 1 : 0;
    EXPECT_EQ(2, filled);
    EXPECT_NE(nullptr, table.Child(0 * ImageColumns + 1));
    UI::Element* later = table.Child(1 * ImageColumns + 2);
    ASSERT_NE(nullptr, later);

    // Shown again (a resumed game): the same two cells, each a new picture.
    runner.ShowStep();
    EXPECT_EQ(ImageRows * ImageColumns, table.ChildCount());
    filled = 0;
    for (int32_t i = 0; i < table.ChildCount(); ++i)
        filled += table.Child(i) != nullptr ? 1 : 0;
    EXPECT_EQ(2, filled);
}

// Reading a saved runner: the step clamped to -1 .. the count, then moved back to the nearest resume point; the
// first update after the load finds the window again and starts the step anew.
TEST_F(TutorialRunnerTest, ALoadedRunnerResumesAtAResumePoint)
{
    const struct
    {
        std::vector<int32_t> resumePoints;
        int32_t saved;
        int32_t resumed;
    } cases[] = {
        {{3, 5}, 5, 5}, {{3}, 5, 3}, {{}, 5, 0}, {{3, 5}, 4, 3}, {{}, 7, 7}, {{}, 99, 7}, {{}, -9, -1}, {{}, 0, 0},
    };
    for (const auto& c : cases)
    {
        Tutorial* tutorial = Made<Tutorial>();
        tutorial->windowDescription = Object::ExternalPtr<ComponentDescription>(WindowType());
        for (int32_t i = 0; i < 7; ++i)
        {
            TutorialStep* copy = Step({Setup("s" + std::to_string(i))}, {Goal("g", false)});
            copy->resumePoint = std::find(c.resumePoints.begin(), c.resumePoints.end(), i) != c.resumePoints.end();
            tutorial->steps.Add(Object::ExternalPtr<TutorialStep>(copy));
        }
        TutorialInstance runner;
        TutorialRunnerRead(runner, TutorialRunnerSaved(tutorial, c.saved));
        EXPECT_EQ(c.resumed, runner.GetStep()) << "saved at " << c.saved;
        EXPECT_EQ(c.resumed >= 7, runner.IsFinished());
    }

    // The resumed step starts anew once the window is found.
    Tutorial* tutorial = MakeTutorial({Step({Setup("zero")}, {Goal("g", false)}, true),
                                       Step({Setup("one")}, {Goal("g", false)}, true)});
    controller->RememberDescriptionWindow(tutorial->windowDescription.Get(), 10);
    TutorialInstance runner;
    TutorialRunnerRead(runner, TutorialRunnerSaved(tutorial, 1));
    OpenRemembered();
    RunnerFrame(runner);
    EXPECT_EQ((std::vector<std::string>{"Start:one", "Update:one", "Ask:g"}), TutorialRunnerCalls());

    // Damaged saved blocks never leave a step outside -1 .. the count.
    const std::vector<uint8_t> saved = TutorialRunnerSaved(tutorial, 1);
    Mutations::Damage damage(112);
    for (int32_t round = 0; round < 64; ++round)
    {
        TutorialInstance damaged;
        TutorialRunnerRead(damaged, damage.Copy(saved, round));
        EXPECT_GE(damaged.GetStep(), -1);
        EXPECT_LE(damaged.GetStep(), damaged.GetStepCount());
        damaged.Update(TutorialFrame);
    }

    // A saved block naming no tutorial leaves a runner that never finishes.
    TutorialInstance lost;
    TutorialRunnerRead(lost, TutorialRunnerSaved(nullptr, 4));
    EXPECT_EQ(nullptr, lost.GetTutorial());
    EXPECT_FALSE(lost.IsFinished());
    lost.Update(TutorialFrame);
}

// The finish-tutorial goal's instance: Startup makes and starts the runner, each update runs it before the goal is
// evaluated, and the goal is met once the last step is done; a goal without a tutorial stays unmet. Saved, the
// instance brings its runner back.
TEST_F(TutorialRunnerTest, TheFinishTutorialGoalRunsTheTutorialToItsEnd)
{
    ProbeTutorialGoal* done = Goal("done", false);
    Tutorial* tutorial = MakeTutorial({Step({}, {done}, true), Step({}, {done}, true)});
    FinishTutorialGoal* goal = Made<FinishTutorialGoal>();
    goal->tutorial = Object::ExternalPtr<Tutorial>(tutorial);
    EXPECT_EQ(FinishTutorialInstance::TypeId(), goal->GetInstanceType());
    EXPECT_EQ(Achievement::Goal::GoalNotMet, goal->EvaluateGoal());

    Achievement::GoalList list;
    Collection::Array<Object::ExternalPtr<Achievement::Goal>> goals;
    goals.Add(Object::ExternalPtr<Achievement::Goal>(goal));
    goals.Add(Object::ExternalPtr<Achievement::Goal>(Made<FinishTutorialGoal>()));
    list.Initialize(goals);
    ASSERT_EQ(2, list.GetGoalCount());
    auto* instance = static_cast<FinishTutorialInstance*>(list.GetGoal(0));
    ASSERT_TRUE(instance->IsA(FinishTutorialInstance::TypeId()));
    ASSERT_NE(nullptr, instance->GetTutorialInstance());
    EXPECT_EQ(0, instance->GetTutorialInstance()->GetStep());
    EXPECT_NE(0u, game->ruleFlags & GameLoop::RuleTutorial);
    OpenRemembered();

    list.Update(TutorialFrame);
    EXPECT_EQ(0, instance->GetTutorialInstance()->GetStep());
    EXPECT_FALSE(instance->IsMet());
    done->complete = true;
    list.Update(TutorialFrame);
    EXPECT_EQ(1, instance->GetTutorialInstance()->GetStep());
    EXPECT_FALSE(instance->IsMet());

    // Saved and read back at step 1 (a resume point).
    Object::InternalFactory* registry = Object::InternalFactory::Get();
    IO::MemoryStream written;
    written.Create(1 << 12);
    registry->ResetPersistState(written);
    instance->Persist(written);
    const std::vector<uint8_t> bytes(written.GetData(), written.GetData() + written.GetCurrentPos());
    {
        IO::MemoryStream reading;
        reading.Open(static_cast<int32_t>(bytes.size()));
        std::memcpy(reading.GetData(), bytes.data(), bytes.size());
        registry->ResetPersistState(reading);
        FinishTutorialInstance loaded;
        loaded.Persist(reading);
        ASSERT_NE(nullptr, loaded.GetTutorialInstance());
        EXPECT_NE(instance->GetTutorialInstance(), loaded.GetTutorialInstance());
        EXPECT_EQ(1, loaded.GetTutorialInstance()->GetStep());
        EXPECT_EQ(tutorial, loaded.GetTutorialInstance()->GetTutorial());
    }

    list.Update(TutorialFrame);
    EXPECT_TRUE(instance->GetTutorialInstance()->IsFinished());
    EXPECT_TRUE(instance->IsMet());
    EXPECT_FALSE(list.GetGoal(1)->IsMet()) << "no tutorial: never met";
}

// After the last step the tutorial's next scenario starts behind a loading screen of at least 1.0 s, a new game of
// its parameters; a prepared save that cannot be read starts nothing, and the game runs on with the failure recorded.
TEST_F(TutorialRunnerTest, TheLastStepStartsTheNextScenario)
{
    GlobalResources global;
    Scenario* next = Made<Scenario>();
    next->townName = System::String(L"Nextby");
    next->seed = 5;
    next->mapSizeIndex = 1;
    next->disasters = true;
    Scenario* prepared = Made<Scenario>();
    prepared->saveName = System::String(L"NoSuchTown");
    Object::ExternalList* list = Made<Object::ExternalList>();
    const System::String nextPath = next->GetPath();
    const System::String preparedPath = prepared->GetPath();
    IO::MemoryStream listed;
    listed.Create(1 << 10);
    {
        IO::Serializer serializer(listed, 0);
        int32_t count = 2;
        serializer.Serialize(count);
        for (System::String path : {nextPath, preparedPath})
        {
            bool present = true;
            serializer.Serialize(present);
            serializer.Serialize(path);
        }
    }
    const std::vector<uint8_t> listBytes(listed.GetData(), listed.GetData() + listed.GetCurrentPos());
    IO::MemoryStream reading;
    reading.Open(static_cast<int32_t>(listBytes.size()));
    std::memcpy(reading.GetData(), listBytes.data(), listBytes.size());
    ASSERT_TRUE(list->Serialize(reading));
    ASSERT_EQ(2, list->GetResourceCount());
    global.scenarioList = Object::ExternalPtr<Object::ExternalList>(list);

    Tutorial* tutorial = MakeTutorial({Step({}, {})});
    tutorial->nextScenario = 0;
    TutorialInstance runner;
    runner.Start(tutorial);
    OpenRemembered();
    RunnerFrame(runner);
    ASSERT_TRUE(runner.IsFinished());
    ASSERT_NE(nullptr, game->nextLoop);
    auto* start = static_cast<StartLoop*>(game->nextLoop);
    auto* loading = static_cast<LoadingLoop*>(start->GetTarget());
    auto* started = dynamic_cast<GameLoop*>(loading->GetTarget());
    ASSERT_NE(nullptr, started);
    EXPECT_EQ(std::wstring(L"Nextby"), started->name.Get());
    EXPECT_EQ(5, started->seed);
    EXPECT_EQ(1, started->mapSizeIndex);
    EXPECT_EQ(0, started->scenarioIndex);
    EXPECT_EQ(nullptr, started->savedState);
    game->nextLoop = nullptr;
    delete started;
    delete loading;
    delete start;

    Tutorial* chained = MakeTutorial({Step({}, {})});
    chained->nextScenario = 1;
    TutorialInstance second;
    second.Start(chained);
    System::Error::Clear();
    OpenRemembered();
    RunnerFrame(second);
    EXPECT_TRUE(second.IsFinished());
    EXPECT_EQ(nullptr, game->nextLoop) << "no game without its save";
    EXPECT_NE(nullptr, wcsstr(System::Error::GetText(), L"NoSuchTown"));
    System::Error::Clear();

    // An index outside the list starts nothing.
    Tutorial* outside = MakeTutorial({Step({}, {})});
    outside->nextScenario = 7;
    TutorialInstance third;
    third.Start(outside);
    OpenRemembered();
    RunnerFrame(third);
    EXPECT_TRUE(third.IsFinished());
    EXPECT_EQ(nullptr, game->nextLoop);
}
