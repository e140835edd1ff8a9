// The tutorial's setups and goals on the tool controller's game shell: the camera glide, the speed, the restriction
// and its reset, the interface lock with its allowed elements, the windows closed at the start, the highlight (late
// for queued windows, kept by updates, on a building or an element, closed at the end and with its building), and the
// goals: speed, window, button and counts.
#include "TutorialFixture.h"

#include "application/Profession.h"
#include "citizen/CitizenComponent.h"
#include "citizen/CitizenDescription.h"
#include "economy/StorageComponent.h"
#include "economy/TownManager.h"
#include "economy/TradeComponent.h"
#include "economy/WorkComponent.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/StateMachineComponent.h"
#include "interface/tools/CreatePlacedDescription.h"
#include "interface/tutorial/TutorialHighlightDialog.h"
#include "interface/tutorial/TutorialSetupDialog.h"
#include "interface/tutorial/TutorialUI.h"
#include "ui/ButtonElement.h"
#include "ui/DialogInstance.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#ifdef FindWindow
#undef FindWindow
#endif

using namespace TutorialFixture;
using ToolControllerFixture::MapSize;

namespace
{
    // Adds a town of its own to the shared tutorial fixture. The setups and goals look at global
    // game state, so each test arranges the controller, windows and town first, then calls Start,
    // Update, End or IsComplete directly instead of going through a running tutorial.
    struct TutorialSetupsTest : TutorialTest
    {
        void SetUp() override
        {
            // The base sets up first because game belongs to it; the town can be attached only
            // once game is valid.
            TutorialTest::SetUp();
            game->townManager = &town;
        }
        void TearDown() override
        {
            // The town is detached while game is still usable, the reverse of SetUp. The town is a
            // member of this derived fixture and dies before the base's members, so a pointer left
            // in game would dangle.
            game->townManager = nullptr;
            TutorialTest::TearDown();
        }

        // The tutorial window (open) and its controller.
        UI::DialogInstance* OpenTutorialWindow()
        {
            // Order matters here: the type must exist before its window can be toggled, and the
            // window is merely queued until Frame adds it. The view is taken after that frame, so
            // tests may use view and its buttons as soon as this returns.
            tutorialType = WindowType();
            controller->Startup();
            UI::DialogInstance* window = controller->ToggleDescriptionWindow(tutorialType);
            Frame();
            view = TutorialUI::Of(window);
            return window;
        }

        // Builds a setup without starting it; the caller runs Start and End. Each path names an
        // element from its window downwards, and an empty list allows nothing.
        TutorialSetupDialog* Lock(std::initializer_list<const wchar_t*> allowed)
        {
            TutorialSetupDialog* setup = Made<TutorialSetupDialog>();
            for (const wchar_t* path : allowed)
                setup->allowedElements.Add(System::String(path));
            return setup;
        }

        // Whether every element of the tree is system-disabled (locked) or none is (!locked).
        static bool TreeIs(UI::Element* element, bool locked)
        {
            // An empty child slot, such as a table cell without a picture, matches either state,
            // so it cannot fail the walk. A null root passes too, which is why callers check their
            // window or view separately.
            if (element == nullptr)
                return true;
            if (element->IsSystemDisabled() != locked)
                return false;
            for (int32_t i = 0; i < element->ChildCount(); ++i)
            {
                if (!TreeIs(element->Child(i), locked))
                    return false;
            }
            return true;
        }

        // Points a link at a resource by path, the way loaded data would. The stamp is reset along
        // with the path so that a link that was already resolved is looked up again; the goal
        // tests repoint the same link several times and rely on this.
        template <typename T>
        static void Link(ResourceLink<T>& link, const Object::External* resource)
        {
            link.path = resource->GetPath();
            link.stamp = ResourceLink<T>::NeverLookedUp;
        }

        TownManager town;
        ComponentDescription* tutorialType = nullptr;
        TutorialUI* view = nullptr;
    };
}

// Runs the three setups that act on the controller alone. The camera and speed setups leave their
// effect behind, while the restriction must undo everything it set when it ends.
TEST_F(TutorialSetupsTest, CameraSpeedAndRestrictionSetups)
{
    controller->Startup();
    auto* camera = Made<TutorialSetupCamera>();
    camera->startX = 2;
    camera->startY = 3;
    camera->endX = 6;
    camera->endY = 7;
    camera->Start();
    EXPECT_TRUE(controller->cameraGlide);
    // Tiles are numbered row by row, y * MapSize + x, so the start (2, 3) becomes 3 * MapSize + 2.
    // Swapping x and y would give a different tile, which is why the two coordinates differ.
    EXPECT_EQ(3 * MapSize + 2, controller->glideTileA);
    EXPECT_EQ(7 * MapSize + 6, controller->glideTileB);

    // Paused beforehand so that the first Start shows the speed changing with the pause left
    // alone; the second, with unpause set, must lift it.
    controller->paused = true;
    auto* speed = Made<TutorialSetupGameSpeed>();
    speed->speed = 5;
    speed->Start();
    EXPECT_EQ(5, controller->speed);
    EXPECT_TRUE(controller->paused);
    speed->unpause = true;
    speed->speed = 2;
    speed->Start();
    // End is called before the checks to show that it does not bring back the earlier speed of 5.
    speed->End();
    EXPECT_EQ(2, controller->speed) << "not restored";
    EXPECT_FALSE(controller->paused);

    // The two types differ on purpose: house carries a placing component and serves as the tool
    // below, while hut is just a second type to tell the selectable link from the forced one.
    ComponentDescription* house = WindowKind({Cached<CreatePlacedDescription>()});
    ComponentDescription* hut = WindowKind({});
    auto* restrict = Made<TutorialSetupRestrictPlayer>();
    restrict->startX = 10;
    restrict->startY = 11;
    restrict->endX = 12;
    restrict->endY = 13;
    restrict->requiredRotation = 90;
    Link(restrict->forcedDescription, house);
    Link(restrict->selectableDescription, hut);
    // The camera setup above left the glide on. It is cleared so that the later check can pass
    // only if the restriction itself starts one.
    controller->cameraGlide = false;
    restrict->Start();
    EXPECT_TRUE(controller->restricted);
    EXPECT_EQ(house, controller->forcedDescription);
    EXPECT_EQ(hut, controller->selectableDescription);
    EXPECT_EQ(11 * MapSize + 10, controller->requiredStart);
    EXPECT_EQ(13 * MapSize + 12, controller->requiredEnd);
    EXPECT_EQ(90, controller->requiredRotation);
    EXPECT_TRUE(controller->cameraGlide) << "a forced type glides to the rectangle";
    // Taking the forced type as the tool must still work under the restriction, and it gives End a
    // tool to drop.
    controller->SetTool(house);
    EXPECT_EQ(house, controller->description);
    restrict->End();
    EXPECT_FALSE(controller->restricted);
    EXPECT_EQ(nullptr, controller->forcedDescription);
    EXPECT_EQ(nullptr, controller->selectableDescription);
    // -1 stands for no requirement; 0 would not do, since it is a valid tile index and a valid
    // rotation.
    EXPECT_EQ(-1, controller->requiredStart);
    EXPECT_EQ(-1, controller->requiredEnd);
    EXPECT_EQ(-1, controller->requiredRotation);
    EXPECT_EQ(nullptr, controller->description) << "back on the default tool";

    // Without a forced type: no glide, and the tool stays.
    restrict->forcedDescription = ResourceLink<ComponentDescription>();
    // Both are set again because the first End dropped the tool and the first Start turned the
    // glide on. This time End must leave house in hand, as it drops the tool only after a forced
    // type.
    controller->cameraGlide = false;
    controller->SetTool(house);
    restrict->Start();
    EXPECT_FALSE(controller->cameraGlide);
    restrict->End();
    EXPECT_EQ(house, controller->description);
}

// The lock system-disables every element of every window but the allowed ones and what lies below them (their
// ancestors stay locked), again on every update; the tutorial window hides a locked button. The end unlocks all.
TEST_F(TutorialSetupsTest, TheLockLeavesOnlyTheAllowedElementsUsable)
{
    UI::DialogInstance* window = OpenTutorialWindow();
    ASSERT_NE(nullptr, view);
    ComponentEntity* hut = Build(WindowKind({}));
    UI::DialogInstance* hutWindow = ToolController::OpenEntityWindow(hut);
    Frame();
    // The second path matches no element. It must be passed over without disturbing the first, so
    // a step may name elements that are not there at the moment.
    TutorialSetupDialog* lock = Lock({L"DialogInstance:TutorialUI:nextButton", L"DialogInstance:missing"});
    lock->Start();
    EXPECT_TRUE(TreeIs(view->nextButton, false));
    EXPECT_TRUE(view->nextButton->GetParent()->IsSystemDisabled()) << "ancestors stay locked";
    EXPECT_TRUE(view->quitButton->IsSystemDisabled());
    // The hut's window has no allowed element, so its whole tree is locked from the root down.
    EXPECT_TRUE(TreeIs(hutWindow->GetRoot(), true));
    // The lock only sets flags; the tutorial window turns them into hidden or shown buttons when
    // it is updated, so a frame has to pass before visibility is checked.
    Frame();
    EXPECT_TRUE(view->nextButton->IsVisible());
    EXPECT_FALSE(view->quitButton->IsVisible()) << "a locked button is hidden";

    // A window opened meanwhile is locked at the next update.
    ComponentEntity* other = Build(WindowKind({}));
    UI::DialogInstance* otherWindow = ToolController::OpenEntityWindow(other);
    Frame();
    // Frame does not run the setup, so the new window stays usable until Update is called. This
    // check proves that the lock below comes from Update and not from opening the window.
    EXPECT_TRUE(TreeIs(otherWindow->GetRoot(), false));
    lock->Update(TutorialFrame);
    EXPECT_TRUE(TreeIs(otherWindow->GetRoot(), true));

    // End must also free the window that was locked by Update and was not there at Start;
    // unlocking only what Start had found would leave it dead.
    lock->End();
    EXPECT_TRUE(TreeIs(window->GetRoot(), false));
    EXPECT_TRUE(TreeIs(hutWindow->GetRoot(), false));
    EXPECT_TRUE(TreeIs(otherWindow->GetRoot(), false));
    Frame();
    EXPECT_TRUE(view->quitButton->IsVisible());

    // Without allowed elements nothing stays usable: the next button hides too.
    TutorialSetupDialog* all = Lock({});
    all->Start();
    Frame();
    EXPECT_FALSE(view->nextButton->IsVisible());
    all->End();
}

// The windows of closeWindows close at the start: a building type's window through the tool controller (its entry
// closed), an entity's window after the tool is dropped.
TEST_F(TutorialSetupsTest, TheStartClosesTheNamedWindows)
{
    controller->Startup();
    ComponentDescription* house = WindowKind({Cached<CreatePlacedDescription>()});
    ComponentDescription* hutType = WindowKind({});
    UI::DialogInstance* typeWindow = controller->ToggleDescriptionWindow(hutType);
    // Both windows belong to the same type, so the test can tell closing by window path from
    // closing by type.
    UI::DialogInstance* entityWindow = ToolController::OpenEntityWindow(Build(hutType));
    Frame();
    // Gives the controller a tool to lose. Without it the later check for a null description would
    // hold whatever the setup did.
    controller->SetTool(house);
    TutorialSetupDialog* setup = Made<TutorialSetupDialog>();
    setup->closeWindows.Add(System::String(L"DialogInstance:EntityUI"));
    // A path without an open window is skipped, so the list may name windows that the player has
    // already closed.
    setup->closeWindows.Add(System::String(L"NoSuchWindow"));
    setup->Start();
    Frame();
    EXPECT_FALSE(ui.IsDialogOpen(entityWindow));
    // Only the window whose path matches is closed; the type's own window has another path and
    // stays, although its type is the same.
    EXPECT_TRUE(ui.IsDialogOpen(typeWindow));
    EXPECT_EQ(nullptr, controller->description) << "the tool was dropped for the entity's window";
    setup->End();

    TutorialSetupDialog* typeSetup = Made<TutorialSetupDialog>();
    typeSetup->closeWindows.Add(System::String(L"DialogInstance:ToolUI"));
    typeSetup->Start();
    Frame();
    EXPECT_FALSE(ui.IsDialogOpen(typeWindow));
    // The remembered entry has to change with the window, or the controller would still take the
    // type's window for open.
    EXPECT_FALSE(controller->descriptionWindows.Find(hutType)->value.open) << "closed through the tool controller";
    typeSetup->End();
}

// The highlight opens once no window waits to be added, is not opened a second time by the updates, points at the
// building of targetIndex while the town has it (else at the element, in the element's window), closes at the end,
// and goes with a building that leaves the game. Without its dialog resource there is none.
TEST_F(TutorialSetupsTest, TheHighlightPointsAtTheBuildingOrTheElement)
{
    OpenTutorialWindow();
    ComponentDescription* hutType = WindowKind({});
    ComponentEntity* hut = Build(hutType);
    TutorialSetupDialog* setup = Made<TutorialSetupDialog>();
    setup->targetElement = System::String(L"DialogInstance:TutorialUI:quitButton");
    setup->arrowRotation = 180;
    setup->highlightDialog = Object::ExternalPtr<UI::Dialog>(System::Filename(HighlightPath));
    Link(setup->targetDescription, hutType);
    // The index counts from 0 among the town's buildings of the type. With one hut, index 1 finds
    // none and falls back to the element, while index 0, used further down, finds the hut.
    setup->targetIndex = 1;
    town.AddBuilding(hut);

    ToolController::OpenEntityWindow(hut);  // queued
    setup->Start();
    // The one queued dialog is the hut's window; a highlight opened by Start would make it 2. The
    // frame below empties the queue, and the next Update then opens the highlight.
    EXPECT_EQ(1, ui.GetAddDialogCount()) << "no highlight while a window waits";
    Frame();
    setup->Update(TutorialFrame);
    Frame();
    TutorialHighlightDialog* highlight = setup->FindHighlight();
    ASSERT_NE(nullptr, highlight);
    EXPECT_EQ(view->quitButton, highlight->targetElement) << "the town has one hut: index 1 points at the element";
    EXPECT_EQ(nullptr, highlight->targetEntity);
    // As it points at an element, the highlight becomes a child of the window holding that
    // element. For a building it has no parent, as checked below.
    EXPECT_EQ(controller->FindWindow(tutorialType), highlight->GetParent());
    EXPECT_EQ(180, highlight->arrowRotation);
    setup->Update(TutorialFrame);
    EXPECT_EQ(0, ui.GetAddDialogCount()) << "an open highlight is kept";
    setup->End();
    Frame();
    EXPECT_EQ(nullptr, setup->FindHighlight());

    // The same setup is started again after its End, so a finished setup must keep nothing that
    // stops it from opening a new highlight. No window is waiting now, and Start opens it without
    // an Update.
    setup->targetIndex = 0;
    setup->Start();
    Frame();
    highlight = setup->FindHighlight();
    ASSERT_NE(nullptr, highlight);
    EXPECT_EQ(hut, highlight->targetEntity);
    EXPECT_EQ(nullptr, highlight->GetParent());
    // Forgetting the entity clears the target at once, but the dialog itself closes during the
    // next frame. The null check between the two guards against the highlight following a building
    // that is gone.
    controller->ForgetEntity(hut);
    EXPECT_EQ(nullptr, highlight->targetEntity);
    Frame();
    EXPECT_EQ(nullptr, setup->FindHighlight()) << "the pointer went with its building";
    setup->End();

    setup->highlightDialog = Object::ExternalPtr<UI::Dialog>();
    setup->Start();
    Frame();
    EXPECT_EQ(nullptr, setup->FindHighlight());
    setup->End();
}

// Asks the goals directly with a null runner, which these kinds do not need. Each goal reads the
// present state anew on every call, so it can turn from met to unmet.
TEST_F(TutorialSetupsTest, SpeedWindowAndButtonGoals)
{
    UI::DialogInstance* window = OpenTutorialWindow();
    auto* speed = Made<TutorialGoalGameSpeed>();
    speed->speed = 2;
    controller->speed = 2;
    controller->paused = true;
    EXPECT_TRUE(speed->IsComplete(TutorialFrame, nullptr)) << "paused or not";
    controller->speed = 1;
    EXPECT_FALSE(speed->IsComplete(TutorialFrame, nullptr));

    ComponentDescription* hutType = WindowKind({});
    ComponentDescription* otherType = WindowKind({});
    auto* dialog = Made<TutorialGoalDialog>();
    dialog->dialogPath = System::String(L"DialogInstance:EntityUI");
    EXPECT_FALSE(dialog->IsComplete(TutorialFrame, nullptr));
    UI::DialogInstance* otherWindow = ToolController::OpenEntityWindow(Build(otherType));
    Frame();
    // With no owner linked, a window of any type satisfies the path.
    EXPECT_TRUE(dialog->IsComplete(TutorialFrame, nullptr));
    Link(dialog->ownerDescription, hutType);
    EXPECT_FALSE(dialog->IsComplete(TutorialFrame, nullptr)) << "another type's window";
    UI::DialogInstance* hutWindow = ToolController::OpenEntityWindow(Build(hutType));
    // The other type's window is closed because the goal looks at the first window with the path
    // and no further; left open, it would hide the hut's window from the goal.
    ui.CloseDialog(otherWindow);
    Frame();
    EXPECT_TRUE(dialog->IsComplete(TutorialFrame, nullptr)) << "an entity of the type";
    ui.CloseDialog(hutWindow);
    // Now two windows share the ToolUI path: the tutorial window, opened at the top of the test,
    // and the hut type's own window, opened here. The earlier one is found first, so the goal
    // holds for tutorialType and fails for hutType.
    controller->ToggleDescriptionWindow(hutType);
    Frame();
    dialog->dialogPath = System::String(L"DialogInstance:ToolUI");
    Link(dialog->ownerDescription, tutorialType);
    EXPECT_TRUE(dialog->IsComplete(TutorialFrame, nullptr)) << "the type's own window (the first with ToolUI)";
    Link(dialog->ownerDescription, hutType);
    EXPECT_FALSE(dialog->IsComplete(TutorialFrame, nullptr)) << "only the first window of the path counts";

    // Two goals watch one button: with requireEnabled the goal asks whether the button can be
    // used, without it whether the button was activated.
    auto* enabled = Made<TutorialGoalButton>();
    enabled->buttonPath = System::String(L"DialogInstance:TutorialUI:nextButton");
    enabled->requireEnabled = true;
    auto* pressed = Made<TutorialGoalButton>();
    pressed->buttonPath = enabled->buttonPath;
    EXPECT_TRUE(enabled->IsComplete(TutorialFrame, nullptr));
    view->nextButton->SetFlagsOnOff(UI::Element::FlagSystemDisabled, 0);
    EXPECT_TRUE(enabled->IsComplete(TutorialFrame, nullptr)) << "the lock does not count";
    // The first argument lists flags to set and the second flags to clear, so this swaps the
    // lock's flag for the ordinary disabled one. Only the latter makes the goal fail; a step's own
    // lock must not block its goal.
    view->nextButton->SetFlagsOnOff(UI::Element::FlagDisabled, UI::Element::FlagSystemDisabled);
    EXPECT_FALSE(enabled->IsComplete(TutorialFrame, nullptr));
    view->nextButton->SetFlagsOnOff(0, UI::Element::FlagDisabled);
    EXPECT_FALSE(pressed->IsComplete(TutorialFrame, nullptr));
    view->nextButton->SetFlagsOnOff(UI::Element::FlagActivated, 0);
    EXPECT_TRUE(pressed->IsComplete(TutorialFrame, nullptr));
    // preText exists but is a text element, so the goal has to check the class of what it finds
    // before asking about a press.
    pressed->buttonPath = System::String(L"DialogInstance:TutorialUI:preText");
    EXPECT_FALSE(pressed->IsComplete(TutorialFrame, nullptr)) << "not a button";
    (void)window;
}

// The counts by kind; a subject of the wrong class counts as none; unknown kinds count 0; atLeast false wants the
// exact number.
TEST_F(TutorialSetupsTest, CountGoalsCountTheTown)
{
    // Builds a small town whose numbers mostly differ from one kind to the next, then runs one
    // goal object through a table of kinds, subjects and expected counts.
    OpenTutorialWindow();
    ComponentDescription* house = WindowKind({Describe("machine", StateMachineComponent::TypeId()),
                                              Describe("work", WorkComponent::TypeId()),
                                              Describe("place", WorkPlaceComponent::TypeId())});
    ComponentDescription* good = KindOf({});
    Profession* farmer = Made<Profession>();
    Profession* miller = Made<Profession>();
    CitizenDescription* people = Made<CitizenDescription>();
    ComponentEntity* houses[] = {Build(house), Build(house), Build(house)};
    for (ComponentEntity* entity : houses)
    {
        town.AddBuilding(entity);
        StateMachine& machine = entity->GetComponent<StateMachineComponent>()->machine;
        // The machines are put into a known state: 0 is current and -1 means no change is pending.
        // Only houses[1] then gets a pending state, so the three houses are not alike for counts
        // that look at states.
        machine.currentState = 0;
        machine.pendingState = -1;
    }
    houses[1]->GetComponent<StateMachineComponent>()->machine.pendingState = 3;
    town.AddResidence(houses[0]);
    town.AddResidence(houses[1]);
    town.AddStorageLocation(houses[2]);
    town.AddWorkplace(houses[0], farmer);
    town.AddWorkplace(houses[1], farmer);
    // The post is registered as a trade building only and not through AddBuilding. It has its own
    // type besides, so it does not disturb the count of three houses.
    ComponentEntity* post = Build(KindOf({Describe("trade", TradeComponent::TypeId()),
                                          Describe("stock", StorageComponent::TypeId())}));
    auto* trade = post->GetComponent<TradeComponent>();
    auto* stock = post->GetComponent<StorageComponent>();
    ASSERT_NE(nullptr, trade);
    ASSERT_NE(nullptr, stock);
    trade->orderAmounts.Insert(good, 7);
    stock->AddAmount(good, 4);
    // A second kind of item is stocked so that a total differs from the amount of good alone: 4 +
    // 5 = 9, the value expected for kind 8.
    stock->AddAmount(house, 5);
    town.AddTrade(post);
    auto* work = houses[0]->GetComponent<WorkComponent>();
    auto* place = houses[0]->GetComponent<WorkPlaceComponent>();
    ASSERT_NE(nullptr, work);
    ASSERT_NE(nullptr, place);
    work->workerLimit = 4;
    place->SetActive(true);
    // With houses[1] inactive, the 4 expected for farmer under kind 6 is the workerLimit of
    // houses[0] alone.
    houses[1]->GetComponent<WorkPlaceComponent>()->SetActive(false);
    // The town is given raw pointers while this vector owns the citizens. The vector dies with the
    // test body and the town lives on in the fixture, so the citizens must be removed from the
    // town before the end.
    std::vector<std::unique_ptr<CitizenComponent>> citizens;
    const struct
    {
        float age;
        bool farmerJob;
    } people_[] = {{30.0f, true}, {30.0f, true}, {8.0f, true}, {40.0f, false}};
    // With adults starting at 16, the citizen aged 8 is a child although a farmer, and the one
    // aged 40 is an adult but a miller. That leaves two adult farmers out of four citizens.
    people->AdultAge = 16.0f;
    for (const auto& person : people_)
    {
        citizens.push_back(std::make_unique<CitizenComponent>());
        citizens.back()->Age = person.age;
        citizens.back()->Description = Object::ExternalPtr<CitizenDescription>(people);
        citizens.back()->Profession = Object::ExternalPtr<Profession>(person.farmerJob ? farmer : miller);
        town.AddCitizen(citizens.back().get());
    }
    tileMap.GetPlannedRoads().Insert(5);

    auto* count = Made<TutorialGoalCount>();
    const struct
    {
        uint32_t kind;
        const Object::External* subject;
        int32_t value;
    } cases[] = {
        {0, house, 3},    {0, farmer, 0}, {1, farmer, 2}, {1, house, 0}, {2, nullptr, 2}, {3, farmer, 2},
        {4, nullptr, 1},  {5, nullptr, 1}, {6, farmer, 4}, {7, good, 7},  {7, farmer, 0},  {8, nullptr, 9},
        {10, house, 1},   {11, house, 0}, {0xFFFFFFFFu, nullptr, 0},
    };
    for (const auto& c : cases)
    {
        count->kind = c.kind;
        // The goal is reused, so the subject is emptied first; otherwise a case without a subject
        // would count with the one left from the case before.
        count->subject = ResourceLink<Object::External>();
        if (c.subject != nullptr)
            Link(count->subject, c.subject);
        EXPECT_EQ(c.value, count->Count()) << "kind " << c.kind;
    }
    tileMap.GetPlannedRoads().Clear();
    count->kind = TutorialCountPlannedRoads;
    EXPECT_EQ(0, count->Count());

    // Three houses are in the town, so a target of 3 is met exactly. A fourth breaks the exact
    // match, and atLeast makes the same 4 acceptable again.
    count->kind = TutorialCountBuildingsOfType;
    Link(count->subject, house);
    count->target = 3;
    EXPECT_TRUE(count->IsComplete(TutorialFrame, nullptr));
    town.AddBuilding(Build(house));
    EXPECT_FALSE(count->IsComplete(TutorialFrame, nullptr)) << "4 is not 3";
    count->atLeast = true;
    EXPECT_TRUE(count->IsComplete(TutorialFrame, nullptr));

    // Takes the citizens out while they are still alive, since the town would otherwise keep
    // pointers to freed objects until the fixture is destroyed.
    for (auto& citizen : citizens)
        town.RemoveCitizen(citizen.get());
    place->SetActive(false);
}
