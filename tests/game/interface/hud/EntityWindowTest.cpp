// The entity window host: the frame's title, close button and drag by the title border, the host's page for the
// entity's life-cycle state, pinning by the check or by dragging, the selected entity's title tint, a click in a
// window selecting its entity, and windows without the optional elements.
#include "../tools/ToolControllerFixture.h"

#include "application/GlobalResources.h"
#include "economy/BuildComponent.h"
#include "economy/ClearAreaComponent.h"
#include "economy/DestroyComponent.h"
#include "entity/StateMachine.h"
#include "entity/StateMachineComponent.h"
#include "entity/UIComponent.h"
#include "interface/hud/EntityUI.h"
#include "interface/hud/ToolUI.h"
#include "interface/tools/EditTool.h"
#include "ui/CheckElement.h"
#include "ui/DialogInstance.h"
#include "ui/PageElement.h"
#include "ui/TextElement.h"

#include <gtest/gtest.h>

using namespace ToolControllerFixture;

namespace
{
    // The cast picks the integer constructor; a time can also be built from a float.
    const System::Time EntityWindowStep(static_cast<int64_t>(16666));

    // Tests act through the base fixture's controller and ui, then compare three things: the
    // window's corner, the flags of its frame and host, and the place the controller remembers. A
    // change that moves a window without updating the remembered place fails here.
    struct EntityWindowTest : ControllerTest
    {
        void SetUp() override
        {
            // The controller started on the next line is not a member of this struct, so the base
            // set-up has to run first.
            ControllerTest::SetUp();
            controller->Startup();
            WriteWindows();
        }

        // One input step, then one interface update (events of the last one delivered, layout, the windows' own
        // updates).
        void Frame()
        {
            // Input goes first so that a mouse move made before the call has already been read
            // when the windows update. A drag therefore shows in the window's corner after one
            // call.
            Step();
            ui.Update(EntityWindowStep);
        }

        // The entity's window, joined and laid out at (x, y).
        UI::DialogInstance* Open(ComponentEntity* entity, int32_t x, int32_t y)
        {
            UI::DialogInstance* window = ToolController::OpenEntityWindow(entity);
            // A fatal assertion cannot be used in a function that returns a value, so a null
            // window is recorded as a failure here and the code goes on. That is why the pointer
            // is tested again before it is moved, and why callers may still get null.
            EXPECT_NE(nullptr, window);
            ui.Update(EntityWindowStep);
            if (window != nullptr)
                window->SetUpperLeft(x, y, false);
            return window;
        }

        // A press of the title border at (x, y), the left button held from there on.
        void PressBorder(UI::DialogInstance* window, int32_t x, int32_t y)
        {
            // The button and the cursor are set and stepped before the event is sent, so the input
            // state already agrees with the press when the window handles it.
            Hold(GlobalResources::ActionMouseLeft, true);
            MoveMouse(x, y);
            Step();
            // The event goes straight to the window, without a hit test, so (x, y) need not lie on
            // the drawn border. The same point is given to the mouse and to the event because
            // later moves are measured from it.
            window->OnElementEvent(window->FindElement(System::String(ToolUI::BorderName)).Get(),
                                   UI::ElementEvent::LeftPressed, ToolUI::BorderId, x, y, 0, nullptr);
        }

        // The element is null, so the window has the id alone to go by. The call does not toggle a
        // check box: a test sets the check first and then sends the click.
        void Click(UI::DialogInstance* window, int32_t id)
        {
            window->OnElementEvent(nullptr, UI::ElementEvent::ButtonActivated, id, 0, 0, 0, nullptr);
        }

        // Null when there is no tool or the active one is of another type; the type test is what
        // makes the downcast valid. Ask again after each action instead of keeping the pointer,
        // since closing a window can replace the tool.
        EditTool* Editing() const
        {
            return controller->tool != nullptr && controller->tool->IsDerivedFrom(EditTool::TypeId())
                       ? static_cast<EditTool*>(controller->tool)
                       : nullptr;
        }

        // Needs a window that has a title element; for the bare window the title is null and this
        // would dereference it.
        static uint32_t TitleColour(const UI::DialogInstance* window) { return ToolUI::Of(window)->title->GetColor(); }
    };
}

TEST_F(EntityWindowTest, TheFrameTitlesDragsWithinTheScreenRemembersAndCloses)
{
    ComponentDescription* kind = KindOf({Panel(FrameWindowPath), Titled()});
    // The left corner is stored before the window exists, so opening it has a remembered place to
    // use: 40 across, with the top at the fixed description height.
    controller->RememberDescriptionWindow(kind, 40);
    UI::DialogInstance* window = controller->ToggleDescriptionWindow(kind);
    ASSERT_NE(nullptr, window);
    ui.Update(EntityWindowStep);
    EXPECT_EQ(40, window->GetLeftCorner());
    EXPECT_EQ(ToolController::DescriptionWindowTop, window->GetTopCorner());
    ToolUI* frame = ToolUI::Of(window);
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(kind, frame->buildingType);
    EXPECT_EQ(System::String(L"Hut"), static_cast<System::String>(frame->title->GetText()));
    const UI::Element* border = window->FindElement(System::String(ToolUI::BorderName)).Get();
    EXPECT_EQ(ToolUI::BorderId, border->GetElementId());
    EXPECT_NE(0u, border->GetElementFlags() & UI::Element::FlagEvents);
    EXPECT_EQ(ToolUI::CloseId, window->FindElement(System::String(ToolUI::CloseName))->GetElementId());
    EXPECT_TRUE(frame->IsMovable());

    // Grabbed 10 right and 3 below the corner; dragged towards the upper left, the corner stops at 0.
    PressBorder(window, 50, ToolController::DescriptionWindowTop + 3);
    // This window is movable from the start, so the press alone begins the drag, with no distance
    // to cover first.
    EXPECT_TRUE(frame->dragging);
    // With the grab offset of (10, 3) the corner would go to (5 - 10, 2 - 3) = (-5, -1); both axes
    // are held at 0.
    MoveMouse(5, 2);
    Frame();
    EXPECT_EQ(0, window->GetLeftCorner());
    EXPECT_EQ(0, window->GetTopCorner());
    // The grab offset survives the stop at the edge: 80 - 10 = 70 and 90 - 3 = 87.
    MoveMouse(80, 90);
    Frame();
    EXPECT_EQ(70, window->GetLeftCorner());
    EXPECT_EQ(87, window->GetTopCorner());
    const ToolController::WindowPlace& place = controller->descriptionWindows.Find(kind)->value;
    EXPECT_EQ(70, place.x);
    EXPECT_EQ(87, place.y);
    EXPECT_TRUE(place.open);
    EXPECT_EQ(0, controller->entityWindows.GetCount()) << "a building type's window pins no entity";

    // Released, it stays.
    Hold(GlobalResources::ActionMouseLeft, false);
    // The release needs a frame of its own before the mouse moves again, otherwise the next move
    // could still count as part of the drag.
    Frame();
    EXPECT_FALSE(frame->dragging);
    MoveMouse(200, 200);
    Frame();
    EXPECT_EQ(70, window->GetLeftCorner());

    // The close button closes it and the type's window is remembered closed.
    Click(window, ToolUI::CloseId);
    EXPECT_FALSE(controller->descriptionWindows.Find(kind)->value.open);
    // The remembered state changes with the click itself, while the dialog count is checked after
    // the next interface update.
    ui.Update(EntityWindowStep);
    EXPECT_EQ(0, ui.GetDialogCount());
}

TEST_F(EntityWindowTest, ThePageFollowsTheLifeCycleState)
{
    constexpr int32_t Default = 1;
    // Marks a row whose entity gets no state machine at all; it must differ from the states used
    // in the table.
    constexpr int32_t NoMachine = -2;
    // Each row gives the entity at most one of the three life-cycle components, a machine state
    // and the page expected from them. Neighbouring rows differ in little on purpose: finished
    // work in state 0 still shows construction, in state 2 the default page, and in state 7
    // removal.
    const struct
    {
        const char* what;
        bool build;
        bool destroy;
        bool clear;
        int32_t state;
        // Makes the finished step count equal the description's. It may be set just in rows with
        // build, because the build component is used without a null test.
        bool complete;
        // Switches to the alternative page after opening. The plain thing's row expects the host
        // to go back to the default page.
        bool alternative;
        int32_t page;
    } cases[] = {
        {"site being removed", true, false, false, 3, false, false, EntityUI::PageRemoval},
        {"damaged building", true, false, false, 7, true, false, EntityUI::PageRemoval},
        {"site being built", true, false, false, 1, false, false, EntityUI::PageConstruction},
        {"planned site, work done", true, false, false, 0, true, false, EntityUI::PageConstruction},
        {"finished building", true, false, false, 2, true, false, Default},
        {"finished building, other view", true, false, false, 2, true, true, EntityUI::PageAlternative},
        {"removable thing ordered away", false, true, false, 5, false, false, EntityUI::PageRemoval},
        {"removable thing", false, true, false, 2, false, false, Default},
        {"removable thing, other view", false, true, false, 2, false, true, EntityUI::PageAlternative},
        {"area being cleared", false, false, true, 0, false, false, EntityUI::PageConstruction},
        {"cleared area", false, false, true, 2, false, false, Default},
        {"plain thing, other view", false, false, false, 0, false, true, Default},
        {"site without a machine", true, false, false, NoMachine, false, false, EntityUI::PageConstruction},
    };
    for (const auto& c : cases)
    {
        BuildDescription* build = Cached<BuildDescription>();
        // A count above zero keeps finished and unfinished sites apart; complete raises the steps
        // done to 10.
        build->steps = 10;
        ComponentDescription* kind = KindOf({Panel(FullWindowPath, Default), Titled()});
        // All descriptions have to be in the kind before the entity is built from it.
        if (c.state != NoMachine)
            kind->descriptions.Add(Object::ExternalPtr<Description>(Cached<StateMachineDescription>()));
        if (c.build)
            kind->descriptions.Add(Object::ExternalPtr<Description>(build));
        if (c.destroy)
            kind->descriptions.Add(Object::ExternalPtr<Description>(Cached<DestroyDescription>()));
        if (c.clear)
            kind->descriptions.Add(Object::ExternalPtr<Description>(Cached<ClearAreaDescription>()));
        ComponentEntity* entity = Build(kind);
        // The row without a machine gets null here and skips the assignment.
        if (StateMachine* machine = StateMachineComponent::MachineOf(entity))
            machine->pendingState = static_cast<int8_t>(c.state);
        if (c.complete)
            entity->GetComponent<BuildComponent>()->stepsDone = build->steps;

        UI::DialogInstance* window = Open(entity, 0, 0);
        ASSERT_NE(nullptr, window) << c.what;
        EntityUI* host = EntityUI::Of(window);
        if (c.alternative)
            host->pages->SetActivePage(EntityUI::PageAlternative);
        // The page is chosen during the update, so a second one is needed after the alternative
        // page was set by hand.
        ui.Update(EntityWindowStep);
        EXPECT_EQ(c.page, host->GetActivePage()) << c.what;
        ui.CloseDialog(window);
        // Lets the closing take effect, so the next row starts without this window.
        ui.Update(EntityWindowStep);
    }
}

TEST_F(EntityWindowTest, DraggingMoreThanFiveUnitsPinsAndUncheckingUnpins)
{
    ComponentEntity* entity = Build(WindowKind({}));
    UI::DialogInstance* window = Open(entity, 40, 40);
    ToolUI* frame = ToolUI::Of(window);
    EntityUI* host = EntityUI::Of(window);
    ASSERT_NE(nullptr, host);
    EXPECT_EQ(entity, host->entity);
    EXPECT_FALSE(frame->IsMovable()) << "a new entity window is unpinned";
    EXPECT_FALSE(host->IsPinned());
    EXPECT_EQ(EntityUI::PinId, host->pinCheck->GetElementId());
    EXPECT_EQ(EntityUI::CenterId, window->FindElement(System::String(EntityUI::CenterName))->GetElementId());
    Frame();
    EXPECT_TRUE(frame->dragToPin);

    // Five units either way moves nothing; a sixth starts the drag, which pins the window where it goes.
    PressBorder(window, 50, 45);
    // On an unpinned window the press merely arms the drag; it becomes a real one once the mouse
    // has gone far enough.
    EXPECT_TRUE(frame->pendingDrag);
    // From (50, 45) this is 5 right and 5 up. Each axis is measured by itself: the diagonal is
    // about 7 units, yet nothing moves.
    MoveMouse(55, 40);
    Frame();
    EXPECT_EQ(40, window->GetLeftCorner());
    EXPECT_FALSE(host->IsPinned());
    EXPECT_EQ(0, controller->entityWindows.GetCount());
    // Six units right of the press. The window makes up the whole distance, not just the part
    // beyond the threshold: 40 + 6 = 46, while the top stays at 40.
    MoveMouse(56, 45);
    Frame();
    EXPECT_EQ(46, window->GetLeftCorner());
    EXPECT_EQ(40, window->GetTopCorner());
    EXPECT_TRUE(frame->IsMovable());
    EXPECT_TRUE(host->IsPinned());
    EXPECT_TRUE(host->pinCheck->IsChecked());
    // Fatal, because the lookups below use the found entry without testing it.
    ASSERT_EQ(1, controller->entityWindows.GetCount());
    EXPECT_EQ(46, controller->entityWindows.Find(entity)->value.x);
    EXPECT_EQ(40, controller->entityWindows.Find(entity)->value.y);

    // Unchecking the pin stops the drag and forgets the window, which stays open where it is.
    host->pinCheck->EnableCheck(false);
    Click(window, EntityUI::PinId);
    EXPECT_FALSE(frame->IsMovable());
    EXPECT_FALSE(frame->dragging);
    EXPECT_EQ(0, controller->entityWindows.GetCount());
    // The left button is still held from the press, so a window that stays put shows that
    // unchecking ended the drag.
    MoveMouse(90, 90);
    Frame();
    EXPECT_EQ(46, window->GetLeftCorner());
    EXPECT_TRUE(ui.IsDialogOpen(window));

    // Pinned again, then closed: forgotten, and the active tool is a fresh edit tool.
    host->Pin();
    EXPECT_EQ(46, controller->entityWindows.Find(entity)->value.x);
    // The id is copied because the tool is replaced by the close; comparing pointers could mislead
    // if a new tool got the old address.
    const uint32_t before = controller->tool->GetId();
    Click(window, ToolUI::CloseId);
    EXPECT_EQ(0, controller->entityWindows.GetCount());
    ASSERT_NE(nullptr, Editing());
    EXPECT_NE(before, controller->tool->GetId());
    ui.Update(EntityWindowStep);
    EXPECT_EQ(0, ui.GetDialogCount());
}

TEST_F(EntityWindowTest, TheSelectedEntitysTitleIsTintedAndAClickInAWindowSelectsItsEntity)
{
    ComponentEntity* first = Build(WindowKind({}));
    ComponentEntity* second = Build(WindowKind({}));
    UI::DialogInstance* firstWindow = Open(first, 0, 100);
    UI::DialogInstance* secondWindow = Open(second, 200, 100);
    // Both windows are pinned before anything is selected, so that selecting one entity leaves the
    // other's window open.
    EntityUI::Of(firstWindow)->Pin();
    EntityUI::Of(secondWindow)->Pin();

    Editing()->Select(first);
    EXPECT_EQ(firstWindow, Editing()->window) << "the open window is adopted";
    // The tint is set by the windows' update, not by the selection itself.
    ui.Update(EntityWindowStep);
    EXPECT_EQ(EntityUI::SelectedTitleColour, TitleColour(firstWindow));
    EXPECT_EQ(EntityUI::TitleColour, TitleColour(secondWindow));

    // A left click anywhere in the second window selects its entity; the tint moves with it.
    MoveMouse(250, 130);
    // The cursor is 50 right of and 30 below the second window's corner at (200, 100). No event is
    // sent by hand here: the press has to find the window through the normal input step.
    Hold(GlobalResources::ActionMouseLeft, true);
    Frame();
    ASSERT_NE(nullptr, Editing());
    EXPECT_EQ(second, Editing()->GetSelectedEntity());
    EXPECT_EQ(secondWindow, Editing()->window);
    // The further frame gives both titles time to follow the new selection before their colours
    // are read.
    Hold(GlobalResources::ActionMouseLeft, false);
    Frame();
    EXPECT_EQ(EntityUI::TitleColour, TitleColour(firstWindow));
    EXPECT_EQ(EntityUI::SelectedTitleColour, TitleColour(secondWindow));
    EXPECT_EQ(2, ui.GetDialogCount()) << "pinned windows stay open across selections";
}

TEST_F(EntityWindowTest, AWindowWithoutItsOptionalElementsStillPinsAndCloses)
{
    ComponentEntity* entity = Build(WindowKind({}, BareWindowPath));
    UI::DialogInstance* window = Open(entity, 30, 30);
    ToolUI* frame = ToolUI::Of(window);
    EntityUI* host = EntityUI::Of(window);
    ASSERT_NE(nullptr, host);
    EXPECT_EQ(nullptr, frame->title);
    EXPECT_EQ(nullptr, host->pinCheck);
    // Without a pages element the host reports -1 instead of a page.
    EXPECT_EQ(-1, host->GetActivePage());
    Frame();
    EXPECT_FALSE(host->IsPinned());

    // Without a border nothing can be pressed to drag; the pin still works.
    host->Pin();
    EXPECT_TRUE(host->IsPinned());
    EXPECT_TRUE(frame->IsMovable());
    // Pinning records the window's present corner, here 30, without any drag.
    EXPECT_EQ(30, controller->entityWindows.Find(entity)->value.x);
    // An update with no check box to read must leave the pin set.
    Frame();
    EXPECT_TRUE(host->IsPinned()) << "the frame and the pin agree";
    // No result is compared; the call just has to work for a window with so few elements.
    host->CenterCamera();
    Click(window, ToolUI::CloseId);
    ui.Update(EntityWindowStep);
    EXPECT_EQ(0, ui.GetDialogCount());
    EXPECT_EQ(0, controller->entityWindows.GetCount());
}
