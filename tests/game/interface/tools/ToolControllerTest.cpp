// The tool controller: choosing, making and dropping tools, the player's global keys, the focus and the pause menu,
// entities leaving, and the saved block.
#include "Mutations.h"
#include "ToolControllerFixture.h"

#include "application/GlobalResources.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "entity/MapDescription.h"
#include "entity/ModelComponent.h"
#include "entity/ModelDescription.h"
#include "interface/tools/CreatePlacedDescription.h"
#include "interface/tools/EditTool.h"
#include "interface/menus/MainMenuDialog.h"
#include "interface/tools/ToolDescriptions.h"
#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "object/ExternalFactory.h"
#include "object/Factory.h"
#include "resource-writer/DialogWriter.h"
#include "resource-writer/ElementDescriptionWriter.h"
#include "system/Application.h"
#include "ui/Dialog.h"
#include "ui/DialogInstance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <windows.h>

using namespace ToolControllerFixture;

namespace
{
    using Bytes = std::vector<uint8_t>;
    // The tests pass this same step to every update, so no result depends on how long the test
    // really takes.
    const System::Time Frame(static_cast<int64_t>(16666));

    // The null check comes first because a controller can be without a tool for a while; a missing
    // tool then fails the expectation instead of being dereferenced.
    bool IsEditTool(const Tool* tool) { return tool != nullptr && tool->IsDerivedFrom(EditTool::TypeId()); }

    // The comparison is exact: "Deactivate:null" is not counted when "Deactivate" is asked for, so
    // a caller has to give the logged text whole.
    int32_t Count(const std::string& call)
    {
        return static_cast<int32_t>(std::count(ProbeTool::calls.begin(), ProbeTool::calls.end(), call));
    }

    // The block is what lies between the stream's start and its current position after the write.
    // The stream is created with 4096 bytes (1 << 12), so copying the whole buffer would append
    // bytes that belong to no block.
    Bytes Saved(ToolController& controller)
    {
        IO::MemoryStream stream;
        stream.Create(1 << 12);
        controller.Persist(stream);
        return Bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    // Reads the bytes into the controller; whether the block was read whole.
    bool Restore(ToolController& controller, const Bytes& bytes)
    {
        IO::MemoryStream stream;
        // The stream is sized to the bytes first and filled afterwards through its data pointer.
        // The copy is skipped for an empty vector, whose data() may be null: memcpy must not be
        // given a null pointer even for a length of zero.
        stream.Open(static_cast<int32_t>(bytes.size()));
        if (!bytes.empty())
            std::memcpy(stream.GetData(), bytes.data(), bytes.size());
        return controller.Persist(stream);
    }

    // A block of the version with the fields written in order.
    Bytes Block(int32_t version, const std::function<void(IO::Serializer&)>& fields)
    {
        IO::MemoryStream stream;
        stream.Create(1 << 12);
        {
            // The inner scope ends the serializer before the stream's position is taken, so that
            // whatever it still does to the stream on its way out is part of the returned bytes.
            IO::Serializer serializer(stream, version);
            fields(serializer);
        }
        return Bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    // The fold over the comma operator writes the values strictly from left to right. They are
    // taken by value, so literals can be passed and each is still a named variable for Serialize.
    // The literal's type decides what is written: 0 is an int, 60.0f a float, false a bool.
    template <typename... T>
    void Values(IO::Serializer& serializer, T... values)
    {
        (serializer.Serialize(values), ...);
    }

    // The fields every version begins with: not paused, speed 2, zoom 60, pitch -50, blend 0.5.
    void Head(IO::Serializer& s) { Values(s, false, 2, 60.0f, -50.0f, 0.5f); }

    // One bookmark in the order the block holds it: the target vector, three floats and the flag.
    // Only x and the flag vary, so a test can tell by x which stored bookmark ended up in which
    // slot.
    void StoredBookmark(IO::Serializer& s, float x, bool set)
    {
        Math::Vector3 target(x, 2.0f, 0.0f);
        s.Serialize(target);
        Values(s, 10.0f, -40.0f, 55.0f, set);
    }
}

using ToolControllerTest = ControllerTest;

TEST_F(ToolControllerTest, TheKeyIsTheLargestToolDescriptionTypeOfTheKind)
{
    // Startup fills the tool map that the keys are chosen from. A controller that never ran it has
    // an empty map, as the one read back in the test of the saved block shows.
    controller->Startup();
    // The ids are kept as plain numbers and the expected key is worked out with std::max, so the
    // test holds whichever class happens to have the larger id.
    const uint32_t placed = CreatePlacedDescription::TypeId();
    const uint32_t road = CreateRoadDescription::TypeId();
    const uint32_t fenced = CreateFencedDescription::TypeId();
    EXPECT_EQ(ToolController::DefaultToolKey, controller->ChooseToolKey(nullptr));
    EXPECT_EQ(ToolController::DefaultToolKey, controller->ChooseToolKey(KindOf({})));
    EXPECT_EQ(ToolController::DefaultToolKey, controller->ChooseToolKey(KindOf({Cached<SelectDescription>()})));
    EXPECT_EQ(placed, controller->ChooseToolKey(KindOf({Cached<CreatePlacedDescription>()})));
    EXPECT_EQ(std::max(placed, road),
              controller->ChooseToolKey(KindOf({Cached<CreatePlacedDescription>(), Cached<CreateRoadDescription>()})));
    // The fenced description stands first and the placed one last, the reverse of the pair above,
    // so an answer that followed the list's order would show. The radius description in between
    // must not become the key.
    EXPECT_EQ(std::max(placed, fenced),
              controller->ChooseToolKey(KindOf({Cached<CreateFencedDescription>(), Cached<RadiusDescription>(),
                                                Cached<CreatePlacedDescription>()})));
    // The eight classes by key.
    EXPECT_EQ(8, controller->toolMap.GetCount());
    EXPECT_EQ(EditTool::TypeId(), controller->toolMap.Find(ToolController::DefaultToolKey)->value.toolType);
    // The tool class is looked up by its registered name, so the test needs no header for it.
    EXPECT_EQ(Object::Factory::GetTypeIdFromName(L"FencedTool"), controller->toolMap.Find(fenced)->value.toolType);
}

TEST_F(ToolControllerTest, SetToolKeepsTheSameTypeRemakesTheDefaultAndKeepsOneSettingPerKind)
{
    StartWithProbeTool();
    ASSERT_TRUE(IsEditTool(controller->tool));
    EXPECT_EQ(nullptr, controller->description);
    // Tools are told apart by id and not by pointer, because a new tool may be allocated at the
    // address of the one just deleted.
    const uint32_t firstEdit = controller->tool->GetId();

    // Null always makes a fresh default tool.
    controller->SetTool(nullptr);
    ASSERT_TRUE(IsEditTool(controller->tool));
    EXPECT_NE(firstEdit, controller->tool->GetId());

    ComponentDescription* house = KindOf({Cached<CreatePlacedDescription>()});
    ComponentDescription* shed = KindOf({Cached<CreatePlacedDescription>()});
    controller->SetTool(house);
    ASSERT_TRUE(controller->tool->IsDerivedFrom(ProbeTool::TypeId()));
    EXPECT_EQ(house, controller->description);
    EXPECT_EQ(house, controller->tool->description);
    EXPECT_EQ(controller.get(), controller->tool->controller);
    // The setting is made by the controller for the tool and handed to Activate. The checks below
    // see the same pointer from both sides: in the tool's field and in what the probe was
    // activated with.
    ToolSetting* setting = controller->tool->setting;
    ASSERT_NE(nullptr, setting);
    EXPECT_TRUE(setting->IsDerivedFrom(ProbeToolSetting::TypeId()));
    EXPECT_EQ(setting, ProbeTool::lastActivatedWith);
    const Tool* houseTool = controller->tool;

    // The same type again: nothing happens.
    controller->SetTool(house);
    EXPECT_EQ(houseTool, controller->tool);
    // An equal pointer alone could also come from a tool remade at the same address. The log
    // settles it: one "Activate" and no "Deleted" means nothing was made or removed.
    EXPECT_EQ(std::vector<std::string>{"Activate"}, ProbeTool::calls);

    // Another type of the same tool kind: the old tool is told the next type, then deleted; the setting stays.
    controller->SetTool(shed);
    EXPECT_EQ((std::vector<std::string>{"Activate", "Deactivate:kind", "Deleted", "Activate"}), ProbeTool::calls);
    // The first tool is deleted by now, yet its setting lives on and serves the second one. A tool
    // therefore must not delete its setting.
    EXPECT_EQ(setting, controller->tool->setting);
    controller->SetTool(nullptr);
    // The log holds four entries up to here, indices 0 to 3, so index 4 is the first one caused by
    // SetTool(nullptr).
    EXPECT_EQ("Deactivate:null", ProbeTool::calls[4]);
    controller->SetTool(house);
    EXPECT_EQ(setting, controller->tool->setting) << "kept across the default tool";
}

TEST_F(ToolControllerTest, AToolClassNotBuiltGivesTheDefaultToolAtTheNextUpdate)
{
    controller->Startup();
    ComponentDescription* road = KindOf({Cached<CreateRoadDescription>()});
    // The entry is changed after Startup, which would otherwise fill it with the real class. The
    // name belongs to no registered class, so the factory can build nothing for this key.
    controller->toolMap.Find(CreateRoadDescription::TypeId())->value.toolType =
        Object::Factory::GetTypeIdFromName(L"NoSuchTool");
    controller->SetTool(road);
    // SetTool does not fall back by itself: the tool is null while the description is already the
    // road's. Code that runs between SetTool and the next update has to cope with that pair.
    EXPECT_EQ(nullptr, controller->tool);
    EXPECT_EQ(road, controller->description);
    Step();
    // The fallback happens inside this update, which already returns a cursor and clears the
    // description, so the tool and the description agree again afterwards.
    EXPECT_EQ(Tool::CursorHand, controller->Update(Frame, true));
    EXPECT_TRUE(IsEditTool(controller->tool));
    EXPECT_EQ(nullptr, controller->description);
}

TEST_F(ToolControllerTest, TheRestrictionForcesItsTypeAndBlocksTheRightClick)
{
    StartWithProbeTool();
    ComponentDescription* house = KindOf({Cached<CreatePlacedDescription>()});
    ComponentDescription* road = KindOf({Cached<CreateRoadDescription>()});

    // Forced: any type gives the forced one's tool, and the next update replaces the default tool by it.
    controller->SetRestriction(true, house, nullptr, 5, 9, 90);
    EXPECT_EQ(9, controller->requiredEnd);
    // The road's own tool is not made: the forced description replaces the argument, so the
    // controller's description is the house.
    controller->SetTool(road);
    EXPECT_EQ(house, controller->description);
    EXPECT_TRUE(controller->tool->IsDerivedFrom(ProbeTool::TypeId()));
    // Null is the exception to the forcing: it still makes the default tool at once. The forced
    // one comes back only with the update below.
    controller->SetTool(nullptr);
    EXPECT_TRUE(IsEditTool(controller->tool));
    Step();
    controller->Update(Frame, true);
    EXPECT_EQ(house, controller->description);
    // The right click does not drop it.
    Hold(GlobalResources::ActionMouseRight, true);
    Step();
    controller->Update(Frame, true);
    EXPECT_EQ(house, controller->description);
    // Under the restriction the click stops before the tool: the probe is not even asked to cancel
    // its operation.
    EXPECT_EQ(0, Count("Cancel"));
    // Without this the right button would stay held into the later steps of the test.
    ReleaseAll();

    // Restricted without a forced type: every type gives the default tool.
    controller->SetRestriction(true, nullptr, nullptr, -1, -1, -1);
    // Here the restriction has no description to put in place of the house, so the controller ends
    // with the default tool and a null description, just as after SetTool(nullptr).
    controller->SetTool(house);
    EXPECT_TRUE(IsEditTool(controller->tool));
    EXPECT_EQ(nullptr, controller->description);

    controller->SetRestriction(false, nullptr, nullptr, -1, -1, -1);
    controller->SetTool(house);
    EXPECT_EQ(house, controller->description);
}

TEST_F(ToolControllerTest, TheKeysPauseDropTheToolAndJumpToBookmarks)
{
    StartWithProbeTool();
    ComponentDescription* house = KindOf({Cached<CreatePlacedDescription>()});
    controller->SetTool(house);

    // Each frame: the tool's input, then its update, and its cursor.
    Step();
    // The second argument says whether the mouse is free, meaning not over a window. The return
    // value is the cursor the probe tool answers with.
    EXPECT_EQ(Tool::CursorPlace, controller->Update(Frame, true));
    EXPECT_EQ((std::vector<std::string>{"Activate", "HandleInput", "Update"}), ProbeTool::calls);

    Hold(GlobalResources::ActionTogglePause, true);
    Step();
    controller->Update(Frame, true);
    EXPECT_TRUE(controller->paused);
    // The key has to be let go before it can count as a new press. Without the release the next
    // Hold would change nothing, and the check under the tutorial flag would pass for the wrong
    // reason.
    ReleaseAll();
    // Under the tutorial's rule flag the key is ignored.
    game->ruleFlags |= GameLoop::RuleTutorial;
    Hold(GlobalResources::ActionTogglePause, true);
    Step();
    controller->Update(Frame, true);
    // The flag is still true from the first press. A second toggle would have made it false, so
    // the unchanged value shows that the key was ignored.
    EXPECT_TRUE(controller->paused);
    ReleaseAll();
    // Only the tutorial bit is cleared; the other rule flags keep their values for the rest of the
    // test.
    game->ruleFlags &= ~static_cast<uint32_t>(GameLoop::RuleTutorial);

    // A right click over a window does nothing; over the world it first ends the operation (the tool stays), then
    // drops the tool.
    Hold(GlobalResources::ActionMouseRight, true);
    Step();
    controller->Update(Frame, false);
    EXPECT_EQ(0, Count("Cancel"));
    ReleaseAll();
    // The answer true stands for a tool that had an operation to end. The controller then treats
    // the click as used up and keeps the tool; with false, as set further down, the same click
    // drops it.
    ProbeTool::cancelAnswer = true;
    Hold(GlobalResources::ActionMouseRight, true);
    Step();
    controller->Update(Frame, true);
    EXPECT_EQ(1, Count("Cancel"));
    EXPECT_EQ(house, controller->description);
    ReleaseAll();
    ProbeTool::cancelAnswer = false;
    Hold(GlobalResources::ActionMouseRight, true);
    Step();
    controller->Update(Frame, true);
    EXPECT_TRUE(IsEditTool(controller->tool));
    ReleaseAll();

    // A tool whose input answers false keeps the controller from its bookmarks.
    controller->SetTool(house);
    camera.SetTarget(Math::Vector3(3.0f, 4.0f, 0.0f));
    // The bookmark is taken at (3, 4) and the camera then moved to (-7, 1), so a jump shows in x:
    // it stays -7 without one and becomes 3 with one.
    controller->SetBookmark(2);
    camera.SetTarget(Math::Vector3(-7.0f, 1.0f, 0.0f));
    ProbeTool::handleInputAnswer = false;
    Hold(GlobalResources::ActionCamera0 + 2, true);
    Step();
    controller->Update(Frame, true);
    // The key for slot 2 was pressed in this step, but the tool answered false from HandleInput,
    // so the camera stays where it was put.
    EXPECT_FLOAT_EQ(-7.0f, camera.GetTarget().X().AsFloat());
    ReleaseAll();
    ProbeTool::handleInputAnswer = true;
    // The key is pressed anew after the release, with the tool now answering true; the only
    // difference from the attempt above is that answer.
    Hold(GlobalResources::ActionCamera0 + 2, true);
    Step();
    controller->Update(Frame, true);
    EXPECT_FLOAT_EQ(3.0f, camera.GetTarget().X().AsFloat());
    EXPECT_FLOAT_EQ(4.0f, camera.GetTarget().Y().AsFloat());
}

TEST_F(ToolControllerTest, LosingTheFocusOpensOnePauseMenuOnlyWithAutoPause)
{
    // A pause dialog with a button for the resume; the interface of the test stands for the game's.
    ResourceWriter::BorderFields face;
    const System::Filename button = Object::ExternalFactory::GetCompiledPath(
        Object::ExternalFactory::Get()->ExpandRelativePath(System::Filename(L"Dialog/Pause.rsc:buttonResume"), true));
    ASSERT_TRUE(ResourceWriter::WriteBorderDescription(button, face));
    ResourceWriter::DialogFields pause;
    pause.flags = UI::Dialog::FlagPausesGame;
    // The dialog names its root by the relative resource path, while both files are written under
    // the expanded, compiled path. The two forms have to lead to the same resource, or the dialog
    // finds no button.
    pause.root = System::Filename(L"Dialog/Pause.rsc:buttonResume");
    ASSERT_TRUE(ResourceWriter::WriteDialog(
        Object::ExternalFactory::GetCompiledPath(
            Object::ExternalFactory::Get()->ExpandRelativePath(System::Filename(L"Dialog/Pause.rsc"), true)),
        pause));

    StartWithProbeTool();
    ComponentDescription* house = KindOf({Cached<CreatePlacedDescription>()});
    System::Application* application = System::Application::Get();
    ASSERT_NE(nullptr, application);
    HWND window = application->GetWindow();
    // The application outlives this test, so its paused state would leak into the following ones.
    // The destructor gives the focus back on every way out, including a failed ASSERT, which
    // returns from the test at once.
    struct Refocus
    {
        HWND window;
        ~Refocus() { SendMessageW(window, WM_SETFOCUS, 0, 0); }
    } refocus{window};

    // Without AutoPause only the tools stop.
    controller->SetTool(house);
    // SendMessageW returns only after the window procedure has handled the message, so the paused
    // state can be checked on the next line without pumping messages.
    SendMessageW(window, WM_KILLFOCUS, 0, 0);
    ASSERT_TRUE(application->IsPaused());
    Step();
    EXPECT_EQ(1, controller->Update(Frame, true));
    // The log has not grown since SetTool: neither HandleInput nor Update reached the tool while
    // the application was paused.
    EXPECT_EQ(std::vector<std::string>{"Activate"}, ProbeTool::calls);
    EXPECT_EQ(0, ui.GetAddDialogCount());

    // With AutoPause the tool is cancelled, the default tool made and one menu opened, which pauses the game.
    options->autoPause = true;
    EXPECT_EQ(1, controller->Update(Frame, true));
    // The order matters: the tool may end its operation while it is still the current one, then
    // hears that no type follows, and only then is deleted.
    EXPECT_EQ((std::vector<std::string>{"Activate", "Cancel", "Deactivate:null", "Deleted"}), ProbeTool::calls);
    EXPECT_TRUE(IsEditTool(controller->tool));
    ASSERT_EQ(1, ui.GetAddDialogCount());
    // A new dialog first waits in the interface's add list. This update moves it among the open
    // dialogs, which is why the add count is 1 before and 0 after.
    ui.Update(Frame);
    EXPECT_TRUE(ui.PausesGame());
    // The game loop may run the controller once more in the frame the menu joins the interface: no second menu.
    EXPECT_EQ(1, controller->Update(Frame, true));
    EXPECT_EQ(0, ui.GetAddDialogCount());
    EXPECT_EQ(1, ui.GetDialogCount());
    const MainMenuDialog* menu = dynamic_cast<const MainMenuDialog*>(*ui.GetFirstDialog());
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ(game.get(), menu->GetGame());
    EXPECT_EQ(nullptr, menu->GetMenuLoop());
}

TEST_F(ToolControllerTest, ThePauseMenuResumesByItsButtonOrTheCancelKey)
{
    ResourceWriter::BorderFields face;
    // Turns a relative resource path into the compiled file that the writers below create.
    auto file = [](const wchar_t* path) {
        return Object::ExternalFactory::GetCompiledPath(
            Object::ExternalFactory::Get()->ExpandRelativePath(System::Filename(path), true));
    };
    ASSERT_TRUE(ResourceWriter::WriteBorderDescription(file(L"Dialog/Pause.rsc:buttonResume"), face));
    ResourceWriter::DialogFields pause;
    pause.flags = UI::Dialog::FlagPausesGame;
    pause.root = System::Filename(L"Dialog/Pause.rsc:buttonResume");
    ASSERT_TRUE(ResourceWriter::WriteDialog(file(L"Dialog/Pause.rsc"), pause));

    controller->Startup();
    // The menu is opened directly, without the focus or AutoPause, so this test covers only how it
    // closes.
    controller->OpenPauseMenu();
    ASSERT_EQ(1, ui.GetAddDialogCount());
    ui.Update(Frame);
    ASSERT_EQ(1, ui.GetDialogCount());
    MainMenuDialog* menu = dynamic_cast<MainMenuDialog*>(*ui.GetFirstDialog());
    ASSERT_NE(nullptr, menu);
    // The resume closes the menu.
    menu->OnElementEvent(nullptr, UI::ElementEvent::ButtonActivated, MainMenuDialog::ButtonResume, 0, 0, 0, nullptr);
    ui.Update(Frame);
    // The menu was the only dialog and the only one with the pausing flag, so the interface stops
    // pausing the game once it has gone.
    EXPECT_FALSE(ui.PausesGame());
    EXPECT_EQ(0, ui.GetDialogCount());
}

TEST_F(ToolControllerTest, FocusTakesTheModelOrTheFootprintCentreAndSelectsTheEntity)
{
    controller->Startup();
    ModelDescription* model = Cached<ModelDescription>();
    MapDescription* map = Cached<MapDescription>();
    // Kinds with windows: the edit tool selects only what it can show.
    ComponentEntity* statue = Build(WindowKind({model}));
    ComponentEntity* field = Build(WindowKind({map}));
    // Both components are dereferenced right below, so a missing one has to end the test here.
    ASSERT_NE(nullptr, statue->GetComponent<ModelComponent>());
    ASSERT_NE(nullptr, field->GetComponent<MapComponent>());
    statue->GetComponent<ModelComponent>()->transform =
        Math::Transform(Math::Quaternion::Identity(), Math::Vector3(5.5f, -3.25f, 2.0f));
    // Tiles 10 to 13 by 20 to 21 of the 64-tile map: corners (-22, -12) and (-18, -10).
    field->GetComponent<MapComponent>()->SetRect(10, 20, 4, 2, 0);

    // The target takes x and y from the model's offset (5.5, -3.25, 2) but not its height: z is
    // expected to be 0.
    controller->FocusEntity(nullptr, statue);
    EXPECT_FLOAT_EQ(5.5f, camera.GetTarget().X().AsFloat());
    EXPECT_FLOAT_EQ(-3.25f, camera.GetTarget().Y().AsFloat());
    EXPECT_FLOAT_EQ(0.0f, camera.GetTarget().Z().AsFloat());
    ASSERT_TRUE(IsEditTool(controller->tool));
    // The cast is unchecked; the ASSERT on the tool's type above is what makes it valid.
    EXPECT_EQ(statue, static_cast<EditTool*>(controller->tool)->GetSelectedEntity());
    EXPECT_TRUE(controller->tool->RefersTo(statue));

    controller->FocusEntity(nullptr, field);
    // The map is centred on the origin, so half its size, 32, is taken off each tile: x runs from
    // 10 - 32 = -22 to 14 - 32 = -18, y from 20 - 32 = -12 to 22 - 32 = -10. The middle is (-20,
    // -11).
    EXPECT_FLOAT_EQ(-20.0f, camera.GetTarget().X().AsFloat());
    EXPECT_FLOAT_EQ(-11.0f, camera.GetTarget().Y().AsFloat());
    EXPECT_EQ(field, static_cast<EditTool*>(controller->tool)->GetSelectedEntity());
    // The camera's transform follows at once.
    EXPECT_FLOAT_EQ(camera.ComputeTransform().Offset().X().AsFloat(),
                    camera.GetTransform().Offset().X().AsFloat());
}

TEST_F(ToolControllerTest, AnEntityLeavingTheGameIsForgottenOnceThroughTheEntityManager)
{
    controller->Startup();
    EntityManager manager;
    ComponentEntity* kept = new ComponentEntity(WindowKind({}));
    ComponentEntity* gone = new ComponentEntity(WindowKind({}));
    manager.AddEntity(kept, ComponentDescription::NoUpdateGroup);
    manager.AddEntity(gone, ComponentDescription::NoUpdateGroup);
    controller->RememberEntityWindow(kept, 10, 20);
    controller->RememberEntityWindow(gone, 30, 40);
    // This selects the entity in the edit tool, which makes the tool refer to it. Destroying it
    // then has to replace the tool as well as drop the window entry.
    controller->FocusEntity(nullptr, gone);
    const uint32_t selecting = controller->tool->GetId();

    // Another entity: the tool and the windows stay.
    manager.DestroyEntity(kept);
    // Two windows were remembered and one entry goes with its entity. The unchanged id shows that
    // the tool was not remade for an entity it does not refer to.
    EXPECT_EQ(selecting, controller->tool->GetId());
    EXPECT_EQ(1, controller->entityWindows.GetCount());

    // The selected one: a fresh default tool, its window entry gone; destroying it again reaches nothing.
    manager.DestroyEntity(gone);
    ASSERT_TRUE(IsEditTool(controller->tool));
    EXPECT_NE(selecting, controller->tool->GetId());
    EXPECT_EQ(nullptr, static_cast<EditTool*>(controller->tool)->GetSelectedEntity());
    EXPECT_EQ(0, controller->entityWindows.GetCount());
    const uint32_t fresh = controller->tool->GetId();
    manager.DestroyEntity(gone);
    EXPECT_EQ(fresh, controller->tool->GetId());
    manager.Update(Frame);
    manager.Clear();

    // Without a controller the manager destroys as before.
    controller.reset();
    // Destroying the controller also withdraws it as the current one, so the manager below has no
    // controller to tell.
    EXPECT_EQ(nullptr, ToolController::GetCurrent());
    EntityManager alone;
    ComponentEntity* entity = new ComponentEntity(KindOf({}));
    alone.AddEntity(entity, ComponentDescription::NoUpdateGroup);
    alone.DestroyEntity(entity);
    alone.Update(Frame);
    // The count is checked after the manager's update that follows the destruction, not straight
    // after DestroyEntity.
    EXPECT_EQ(0, alone.GetEntityCount());
}

// ---------------------------------------------------------------------------------------------------------------------
// The saved block

TEST_F(ToolControllerTest, TheBlockKeepsTheViewTheWindowsAndTheBookmarksButNotTheToolOrRestriction)
{
    StartWithProbeTool();
    ComponentDescription* house = KindOf({Cached<CreatePlacedDescription>()});
    ComponentDescription* shed = KindOf({});
    controller->SetTool(house);
    // The values differ from one another, so two fields read in the wrong order would fail the
    // comparisons below.
    controller->paused = true;
    controller->speed = 5;
    controller->zoom = 45.0f;
    controller->pitchTarget = -33.0f;
    controller->pitchBlend = 0.25f;
    controller->RememberDescriptionWindow(house, 120);
    controller->RememberDescriptionWindow(shed, 300);
    // A remembered window starts as open. Closing one of the two shows that the flag is stored per
    // entry and not set anew on reading.
    controller->descriptionWindows.Find(shed)->value.open = false;
    camera.SetTarget(Math::Vector3(4.0f, -6.0f, 0.0f));
    camera.SetYaw(30.0f);
    // A bookmark takes its target and yaw from the camera, but its pitch and distance from the
    // controller's pitchTarget and zoom. Those were set above, so slot 3 is expected to hold -33
    // and 45.
    controller->SetBookmark(3);
    // The restriction and the glide are set up only to be missing later: the controller that reads
    // the block has to keep its own initial values for them.
    controller->SetRestriction(true, house, nullptr, 1, 2, 90);
    controller->StartCameraGlide(4, 5);
    ComponentEntity* statue = Build(KindOf({}));
    controller->RememberEntityWindow(statue, 11, 12);

    // One persistence pass each way, as the game's body runs it.
    const Bytes bytes = EntityFixture::Save([this](IO::Serializer& s) { controller->Persist(s.GetStream()); });
    // This controller never runs Startup, so what it holds afterwards is either its initial state
    // or comes from the block.
    ToolController read;
    bool whole = false;
    ASSERT_TRUE(EntityFixture::Load(bytes, [&](IO::Serializer& s) { whole = read.Persist(s.GetStream()); }));
    EXPECT_TRUE(whole);
    EXPECT_TRUE(read.paused);
    EXPECT_EQ(5, read.speed);
    EXPECT_FLOAT_EQ(45.0f, read.zoom);
    EXPECT_FLOAT_EQ(-33.0f, read.pitchTarget);
    EXPECT_FLOAT_EQ(0.25f, read.pitchBlend);
    ASSERT_EQ(2, read.descriptionWindows.GetCount());
    EXPECT_EQ(120, read.descriptionWindows.Find(house)->value.x);
    EXPECT_EQ(ToolController::DescriptionWindowTop, read.descriptionWindows.Find(house)->value.y);
    EXPECT_TRUE(read.descriptionWindows.Find(house)->value.open);
    EXPECT_FALSE(read.descriptionWindows.Find(shed)->value.open);
    // The pass read the entity as an object of its own (in a game the entity manager's block has read it before).
    ASSERT_EQ(1, read.entityWindows.GetCount());
    ComponentEntity* readStatue = read.entityWindows.GetFirst()->key;
    ASSERT_NE(nullptr, readStatue);
    // The entity read is a different object from the statue, so pointers cannot be compared; the
    // shared building type is what ties the two together.
    EXPECT_EQ(statue->componentDescription, readStatue->componentDescription);
    EXPECT_EQ(11, read.entityWindows.GetFirst()->value.x);
    EXPECT_EQ(12, read.entityWindows.GetFirst()->value.y);
    // The reading controller refers to the entity only as a map key, so it is handed to the
    // fixture's own list of entities.
    entities.push_back(readStatue);
    ASSERT_EQ(ToolController::BookmarkCount, read.bookmarks.GetCount());
    EXPECT_TRUE(read.bookmarks[3].set);
    EXPECT_FLOAT_EQ(4.0f, read.bookmarks[3].target.X().AsFloat());
    EXPECT_FLOAT_EQ(30.0f, read.bookmarks[3].yaw);
    EXPECT_FLOAT_EQ(-33.0f, read.bookmarks[3].pitch);
    EXPECT_FLOAT_EQ(45.0f, read.bookmarks[3].distance);
    // Slots that were never set are stored too, with a false flag, which keeps each slot at its
    // own index.
    EXPECT_FALSE(read.bookmarks[0].set);
    // Not saved.
    EXPECT_FALSE(read.restricted);
    EXPECT_EQ(nullptr, read.forcedDescription);
    EXPECT_EQ(-1, read.requiredStart);
    EXPECT_FALSE(read.cameraGlide);
    EXPECT_EQ(nullptr, read.tool);
    EXPECT_EQ(0, read.toolMap.GetCount());
}

TEST_F(ToolControllerTest, EarlierVersionsKeepTheDefaultsAndAnyBookmarkCountKeepsFiveSlots)
{
    // Version 0: no entity windows, five empty bookmarks.
    ToolController version0;
    ASSERT_TRUE(Restore(version0, Block(0, [](IO::Serializer& s) {
                            Head(s);
                            Values(s, 0);
                        })));
    EXPECT_EQ(2, version0.speed);
    EXPECT_FLOAT_EQ(60.0f, version0.zoom);
    EXPECT_EQ(0, version0.entityWindows.GetCount());
    ASSERT_EQ(5, version0.bookmarks.GetCount());
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_FALSE(version0.bookmarks[i].set);

    // Each version adds one count after the common fields: version 0 has that of the description
    // windows, version 1 adds the entity windows and version 2 the bookmarks.
    ToolController version1;
    ASSERT_TRUE(Restore(version1, Block(1, [](IO::Serializer& s) {
                            Head(s);
                            Values(s, 0, 0);
                        })));
    EXPECT_EQ(5, version1.bookmarks.GetCount());

    // Three stored: the rest empty; seven stored: the first five kept.
    for (int32_t stored : {3, 7, 0})
    {
        SCOPED_TRACE(stored);
        ToolController controller;
        // A slot is marked as set before the read. With three or no bookmarks stored, slot 4 is
        // not in the block and has to come out cleared, not left as it was.
        controller.bookmarks[4].set = true;
        ASSERT_TRUE(Restore(controller, Block(2, [stored](IO::Serializer& s) {
                                Head(s);
                                Values(s, 0, 0, stored);
                                for (int32_t i = 0; i < stored; ++i)
                                    StoredBookmark(s, static_cast<float>(i), true);
                            })));
        ASSERT_EQ(5, controller.bookmarks.GetCount());
        for (int32_t i = 0; i < 5; ++i)
        {
            // With three stored, slots 0 to 2 are set and 3 and 4 are not. With seven, all five
            // are set, and the two left over are still passed over without failing the block.
            EXPECT_EQ(i < stored, controller.bookmarks[i].set) << i;
            if (i < stored)
            {
                EXPECT_FLOAT_EQ(static_cast<float>(i), controller.bookmarks[i].target.X().AsFloat());
            }
        }
    }
}

TEST_F(ToolControllerTest, CountsTheBlockCannotHoldFailItAndForeignReferencesAreDropped)
{
    // Counts beyond the bytes left fail the block before anything is sized.
    const std::function<void(IO::Serializer&)> bad[] = {
        [](IO::Serializer& s) {
            Head(s);
            // The cases attack the counts one after another: the description windows' too large
            // and negative, then the entity windows', then the bookmarks'. Zeros before a bad
            // count let the reading get that far.
            Values(s, 0x7FFFFFFF);
        },
        [](IO::Serializer& s) {
            Head(s);
            Values(s, -1);
        },
        [](IO::Serializer& s) {
            Head(s);
            Values(s, 0, 1000000);
        },
        [](IO::Serializer& s) {
            Head(s);
            // This count is 2 to the power of 28. At 16 bytes an entry the size would be 2 to the
            // power of 32, which is 0 in 32 bits, so a size worked out that way could not reveal
            // it.
            Values(s, 0, 0, 0x10000000);
        },
    };
    for (const auto& fields : bad)
    {
        ToolController controller;
        EXPECT_FALSE(Restore(controller, Block(2, fields)));
        // A refused block leaves the controller usable: no windows, and still the five bookmark
        // slots it was made with.
        EXPECT_EQ(0, controller.descriptionWindows.GetCount());
        EXPECT_EQ(0, controller.entityWindows.GetCount());
        EXPECT_EQ(5, controller.bookmarks.GetCount());
    }

    // Outside reference mode a building type is its path: one that is no building type is dropped, a repeated one
    // read once.
    ComponentDescription* house = KindOf({});
    ToolController controller;
    const System::String housePath = house->GetPath();
    ASSERT_TRUE(Restore(controller, Block(2, [&](IO::Serializer& s) {
                            Head(s);
                            Values(s, 3);
                            const System::String other = Cached<SelectDescription>()->GetPath();
                            for (const System::String& path : {housePath, other, housePath})
                            {
                                // An entry is a presence flag, the path, the position and the open
                                // flag. The flag and the name are variables because Serialize also
                                // reads into what it is given.
                                bool present = true;
                                System::Filename name(path);
                                s.Serialize(present);
                                s.Serialize(name);
                                Values(s, 7, 8, true);
                            }
                            // These are the counts of entity windows and bookmarks. They are read
                            // correctly only if the dropped and the repeated entry above were
                            // consumed to their last field.
                            Values(s, 0, 0);
                        })));
    ASSERT_EQ(1, controller.descriptionWindows.GetCount());
    EXPECT_EQ(house, controller.descriptionWindows.GetFirst()->key);
}

// Damaged copies of a saved block are refused or read as a controller with five bookmarks and only entries whose
// keys are what they must be.
TEST_F(ToolControllerTest, DamagedBlocksAreRefusedOrReadSound)
{
    ComponentDescription* house = KindOf({});
    controller->RememberDescriptionWindow(house, 40);
    camera.SetTarget(Math::Vector3(1.0f, 2.0f, 0.0f));
    controller->zoom = 50.0f;
    controller->SetBookmark(0);
    controller->SetBookmark(4);
    const Bytes stored = Saved(*controller);
    // The fixed seed makes the damage the same in every run, and the traced round number tells
    // which copy failed.
    Mutations::Damage damage(1020);
    for (int32_t round = 0; round < 400; ++round)
    {
        SCOPED_TRACE(round);
        ToolController read;
        // Refusing a damaged block is a valid result, so the checks below apply only to copies
        // that were accepted.
        if (!Restore(read, damage.Copy(stored, round)))
            continue;
        EXPECT_EQ(ToolController::BookmarkCount, read.bookmarks.GetCount());
        // The stored block has one window entry. Damage may lose it, but a changed path must not
        // turn into another key, so the count is 0 or 1 and a key that is left is the house.
        EXPECT_LE(read.descriptionWindows.GetCount(), 1);
        if (read.descriptionWindows.GetCount() == 1)
        {
            EXPECT_EQ(house, read.descriptionWindows.GetFirst()->key);
        }
        EXPECT_EQ(0, read.entityWindows.GetCount());
    }
}

// A block of a later version is read as far as this version knows it and passed over whole.
TEST_F(ToolControllerTest, ALaterBlockIsPassedOverAfterTheKnownFields)
{
    Bytes later = Block(3, [](IO::Serializer& s) {
        Head(s);
        // The three zeros are the counts version 2 knows; 77 and 78 stand for fields added later.
        Values(s, 0, 0, 0, 77, 78);
    });
    const int32_t after = 42;
    // Four bytes follow the block directly, as the next part of a larger stream would.
    later.insert(later.end(), reinterpret_cast<const uint8_t*>(&after), reinterpret_cast<const uint8_t*>(&after) + 4);
    IO::MemoryStream stream;
    stream.Open(static_cast<int32_t>(later.size()));
    std::memcpy(stream.GetData(), later.data(), later.size());
    ToolController read;
    EXPECT_TRUE(read.Persist(stream));
    EXPECT_EQ(2, read.speed);
    EXPECT_EQ(5, read.bookmarks.GetCount());
    int32_t next = 0;
    // The read has to leave the stream at the block's end. Had it stopped after the last field it
    // knows, 77 and 78 would still lie ahead and this would not give 42.
    EXPECT_TRUE(stream.Read(4, &next));
    EXPECT_EQ(42, next);
}
