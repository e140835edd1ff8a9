// The developer panels as the build made them (bin\WinData): the developer toolbar (the game's entries and the
// developer category) chosen by the "/developer" switch, each panel's window of its own type, and the panels on a
// new game of the shipped start: the debug panel's goods, citizens, fire, day slider and read-outs; the capture
// panel's rectangle dragged with scripted input and its capture saved under a scratch source folder, or not at all
// for a path leaving it; the capture box's description and drawing; the noise panel's picture.
#include "Mutations.h"
#include "engine/input/ScriptedInput.h"
#include "game/town/TownScenario.h"

#include "application/Calendar.h"
#include "economy/BuildComponent.h"
#include "economy/StorageComponent.h"
#include "economy/TownManager.h"
#include "entity/UIComponent.h"
#include "interface/debug/CaptureBox.h"
#include "interface/debug/DebugUI.h"
#include "interface/debug/NoiseUI.h"
#include "interface/debug/SpriteCaptureUI.h"
#include "interface/hud/Toolbar.h"
#include "interface/hud/ToolbarDialog.h"
#include "interface/hud/ToolUI.h"
#include "interface/tools/ToolController.h"
#include "world/disasters/FireComponent.h"
#include "entity/MapComponent.h"

#include "io/FileSystem.h"
#include "io/MemoryStream.h"
#include "object/ExternalList.h"
#include "system/Configuration.h"
#include "ui/ButtonElement.h"
#include "ui/ComboElement.h"
#include "ui/Dialog.h"
#include "ui/DialogInstance.h"
#include "ui/EditElement.h"
#include "ui/ImageElement.h"
#include "ui/NumberElement.h"
#include "ui/SliderElement.h"
#include "ui/SpriteCapture.h"
#include "ui/SpriteContext.h"
#include "ui/TextElement.h"
#include "ui/UserInterface.h"
#include "utility/PerlinNoise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include <windows.h>

namespace
{
    // The cast picks the constructor from a 64-bit integer instead of the one from float seconds.
    const System::Time DeveloperFrame(static_cast<int64_t>(16666));

    // The developer bar's entry of the panel: the window type of the panel's dialog; null when none.
    ComponentDescription* DeveloperWindowType(const Toolbar& root, const wchar_t* dialogPath)
    {
        // The category is known by its place only: the last root entry. An empty bar leaves it
        // null, and the loop condition then skips the search.
        const int32_t count = root.childEntries.GetCount();
        const Toolbar* category = count > 0 ? root.childEntries[count - 1].Get() : nullptr;
        // Dialogs are compared by address below, which works because the path and the entry's
        // description lead to the same loaded object. A path that does not load matches nothing.
        const Object::ExternalPtr<UI::Dialog> dialog{System::Filename(dialogPath)};
        for (int32_t i = 0; category != nullptr && i < category->childEntries.GetCount(); ++i)
        {
            // An entry without a target description, or one whose target has no UIDescription, is
            // passed over.
            ComponentDescription* type = category->childEntries[i]->targetDescription.Get();
            const UIDescription* panels = type != nullptr ? type->GetDescription<UIDescription>() : nullptr;
            if (panels != nullptr && dialog.IsValid() && panels->panelDialog.Get() == dialog.Get())
                return type;
        }
        return nullptr;
    }

    // Opens panels in two ways. OpenPanel goes through a running game's tool controller and leaves
    // the dialog in window for Press and the tests; OpenShipped and CloseShipped put a dialog on
    // ownInterface and need no game, so they leave window alone.
    struct DeveloperPanels : TownScenario
    {

        // The panel's window opened as its toolbar entry opens it, and its controller of the class.
        template <typename T>
        T* OpenPanel(GameLoop& game, const wchar_t* dialogPath)
        {
            const Object::ExternalPtr<Toolbar> root{System::Filename(GameLoop::DeveloperToolbarPath)};
            // The EXPECTs here do not end the function, so each later step tests for null itself
            // and a failure reaches the caller as a null panel to assert on.
            ComponentDescription* type = root.IsValid() ? DeveloperWindowType(*root, dialogPath) : nullptr;
            EXPECT_NE(nullptr, type);
            window = type != nullptr ? game.toolController->ToggleDescriptionWindow(type) : nullptr;
            EXPECT_NE(nullptr, window);
            // The controller is looked up by T's own type id, and that is what makes the unchecked
            // cast to T right.
            return window != nullptr ? static_cast<T*>(window->GetController(T::TypeId())) : nullptr;
        }

        void Press(int32_t id)
        {
            // No element is passed, so the id alone chooses the action. A panel must have been
            // opened with OpenPanel before, since window is used without a check.
            window->OnElementEvent(nullptr, UI::ElementEvent::ButtonActivated, id, 0, 0, 0, nullptr);
        }

        // The shipped dialog opened on the test's own interface, without a game; null when it is missing.
        UI::DialogInstance* OpenShipped(const wchar_t* path)
        {
            const Object::ExternalPtr<UI::Dialog> dialog{System::Filename(path)};
            if (!dialog.IsValid())
                return nullptr;
            auto* opened = new UI::DialogInstance(&ownInterface, dialog.Get(), nullptr, nullptr, nullptr, 0);
            ownInterface.AddDialog(opened);
            return opened;
        }

        void CloseShipped(UI::DialogInstance* opened)
        {
            // Close first, then one update of the interface, the order the toolbar test keeps too.
            // The callers do not touch the dialog afterwards.
            ownInterface.CloseDialog(opened);
            ownInterface.Update(DeveloperFrame);
        }

        // Null until OpenPanel has run, and null again if a later opening fails.
        UI::DialogInstance* window = nullptr;
        UI::UserInterface ownInterface;
    };

    // Adds up, over every storage place, the amounts of the goods whose flags share a bit with
    // classBits. One place with 300 and another with 200 of a matching good give 500; a place
    // without a StorageComponent adds nothing.
    int32_t DeveloperStored(const TownManager& town, uint32_t classBits)
    {
        int32_t units = 0;
        for (int32_t s = 0; s < town.GetStorageLocationCount(); ++s)
        {
            const StorageComponent* storage = town.GetStorageLocation(s)->GetComponent<StorageComponent>();
            for (int32_t k = 0; storage != nullptr && k < town.GetRawMaterialTemplateCount(); ++k)
            {
                const ComponentDescription* good = town.GetRawMaterialTemplate(k);
                // One shared bit is enough: a mask of two bits counts the goods of either class,
                // and a good that has both is still added once.
                if ((StorageComponent::FlagsOf(good) & classBits) != 0)
                    units += storage->GetAmount(good);
            }
        }
        return units;
    }
}

// The developer root bar holds the game's root entries, the very same, and then the developer category of three
// window entries, one per panel, each panel's dialog framed (ToolUI) before its controller; it shows all fifteen.
// "/developer" chooses it; the game's resource list loads it.
TEST_F(DeveloperPanels, TheDeveloperBarHoldsTheGamesEntriesAndThePanelsWindows)
{
    const TestLoadBit testLoadBit;
    const Object::ExternalPtr<Toolbar> developer{System::Filename(GameLoop::DeveloperToolbarPath)};
    const Object::ExternalPtr<Toolbar> shipped{System::Filename(ToolbarDialog::GameToolbarPath)};
    ASSERT_TRUE(developer.IsValid() && shipped.IsValid());
    // An ASSERT, since the loop below indexes both bars by the shipped count and the category is
    // read from the one place after it.
    ASSERT_EQ(shipped->childEntries.GetCount() + 1, developer->childEntries.GetCount());
    for (int32_t i = 0; i < shipped->childEntries.GetCount(); ++i)
        EXPECT_EQ(shipped->childEntries[i].Get(), developer->childEntries[i].Get()) << i;
    const Toolbar& category = *developer->childEntries[developer->childEntries.GetCount() - 1];
    EXPECT_EQ(static_cast<uint32_t>(ToolbarSubToolbar), category.entryKind);
    ASSERT_EQ(3, category.childEntries.GetCount());

    // The rows stand in the order of the category's entries, because entry i is compared with row
    // i.
    const struct
    {
        const wchar_t* dialog;
        uint32_t controller;
    } panels[] = {{L"Dialog/DebugPanel.rsc", DebugUI::TypeId()},
                  {L"Dialog/CapturePanel.rsc", SpriteCaptureUI::TypeId()},
                  {L"Dialog/NoisePanel.rsc", NoiseUI::TypeId()}};
    UI::UserInterface ui;
    for (int32_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(testing::Message() << std::wstring(panels[i].dialog));
        EXPECT_EQ(static_cast<uint32_t>(ToolbarDescriptionWindow), category.childEntries[i]->entryKind);
        // The lookup goes by dialog and the comparison by place, so this checks the helper that
        // OpenPanel relies on as well as the order of the entries.
        ComponentDescription* type = DeveloperWindowType(*developer, panels[i].dialog);
        ASSERT_EQ(category.childEntries[i]->targetDescription.Get(), type);
        const ToolbarDescription* look = type->GetDescription<ToolbarDescription>();
        ASSERT_NE(nullptr, look);
        const UI::Dialog* dialog = type->GetDescription<UIDescription>()->panelDialog.Get();
        ASSERT_EQ(2, dialog->GetControllerCount());
        // The order of the controllers matters here: the frame has to be number 0 and the panel's
        // own controller number 1.
        EXPECT_EQ(ToolUI::TypeId(), dialog->GetController(0).typeId);
        EXPECT_EQ(panels[i].controller, dialog->GetController(1).typeId);
        // The window type is passed along as the dialog's description; the frame's title is then
        // expected to be the text that this type's ToolbarDescription names by table and key.
        UI::DialogInstance* opened = new UI::DialogInstance(&ui, dialog, nullptr, type, nullptr, 0);
        ui.AddDialog(opened);
        const ToolUI* frame = ToolUI::Of(opened);
        ASSERT_NE(nullptr, frame);
        ASSERT_NE(nullptr, frame->title);
        EXPECT_EQ(System::String(UI::String(look->textTable, look->nameKey)), frame->title->GetDisplayText());
        ui.CloseDialog(opened);
    }
    // One update after the loop serves all three closed dialogs.
    ui.Update(DeveloperFrame);

    const Object::ExternalPtr<UI::Dialog> barDialog{System::Filename(ToolbarDialog::DialogPath)};
    ASSERT_TRUE(barDialog.IsValid());
    ToolbarDialog* bar = new ToolbarDialog(&ui, barDialog.Get(), nullptr, developer.Get());
    ui.AddDialog(bar);
    EXPECT_EQ(developer->childEntries.GetCount(), bar->GetEntryCount()) << "every entry has its cell";
    ui.CloseDialog(bar);
    ui.Update(DeveloperFrame);

    System::Configuration& configuration = *System::Configuration::Get();
    // The configuration is shared by the whole process, so a copy is kept and put back below. Only
    // EXPECTs stand in between, so a failed check cannot skip the restoring.
    const System::Configuration kept = configuration;
    EXPECT_EQ(std::wstring(ToolbarDialog::GameToolbarPath), GameLoop::GetRootToolbarPath());
    // The switch follows the program's name, as on a real command line.
    configuration.SetCommandLine(System::String(L"Velmora.exe /developer"));
    EXPECT_EQ(std::wstring(GameLoop::DeveloperToolbarPath), GameLoop::GetRootToolbarPath());
    configuration = kept;

    // FindOrLoad does not return the list's own type, hence the Cast; a wrong type or a failed
    // load is caught by the null check.
    const Object::ExternalPtr<Object::ExternalList> resources(Object::ExternalPtr<Object::ExternalList>::Cast(
        Object::ExternalFactory::Get()->FindOrLoad(System::Filename(GameLoop::GameResourcesPath))));
    ASSERT_FALSE(resources.IsNull());
    // Compared by address: the list has to hold the very toolbar loaded above, not an equal one.
    bool listed = false;
    for (int32_t i = 0; i < resources->GetResourceCount(); ++i)
        listed = listed || resources->GetResource<Toolbar>(i).Get() == developer.Get();
    EXPECT_TRUE(listed);
}

// On a new game of the shipped start: the panel finds every element of its dialog; food fills the storages, the
// citizens button brings four citizens, the fire button sets a home burning; the day slider names the month; the
// read-outs follow the main loop's frame.
TEST_F(DeveloperPanels, TheDebugPanelFillsTheStoresBringsCitizensAndStartsAFire)
{
    GameLoop* started = StartTown();
    ASSERT_NE(nullptr, started);
    GameLoop& game = *started;
    int32_t yardX = 0;
    int32_t yardY = 0;
    int32_t yardWidth = 0;
    int32_t yardHeight = 0;
    Yard()->GetComponent<MapComponent>()->GetRect(yardX, yardY, yardWidth, yardHeight);
    // Two free rows are left below the yard: one at y 40 with a height of 5 ends with row 44, and
    // the house starts at 47.
    ComponentEntity* home = PlaceFinished(L"Game/Building/House.rsc", yardX, yardY + yardHeight + 2);
    ASSERT_NE(nullptr, home) << "a home";
    // Placed finished, every step of it counts as done: it can burn.
    const BuildComponent* build = home->GetComponent<BuildComponent>();
    ASSERT_NE(nullptr, build);
    EXPECT_TRUE(build->IsFinished());
    // The town runs for a second between placing the home and counting it. The fire button further
    // down needs a residence to pick from.
    Run(1.0f);
    ASSERT_GT(game.townManager->GetResidenceCount(), 0) << "the home stands";
    DebugUI* panel = OpenPanel<DebugUI>(game, L"Dialog/DebugPanel.rsc");
    ASSERT_NE(nullptr, panel);
    for (const UI::Element* element :
         std::initializer_list<const UI::Element*>{panel->diseaseCombo, panel->drawCombo, panel->totalMsNumber,
                                                   panel->fogMax, panel->sunPitch, panel->fogColorImage,
                                                   panel->weatherCombo, panel->menuSceneButton, panel->daySlider})
        EXPECT_NE(nullptr, element);
    // The names come from the code's table and are looked up in the shipped dialog, so a button
    // renamed on one side only shows here.
    for (const DebugUI::ResourceButton& button : DebugUI::ResourceButtons)
        EXPECT_NE(nullptr, window->FindElement(System::String(button.name)).Get());
    ASSERT_FALSE(game.diseases.IsNull());
    // One item for each disease in the game's list, and below one for each member of the
    // population.
    EXPECT_EQ(game.diseases->GetResourceCount(), panel->diseaseCombo->GetItemCount());
    EXPECT_FALSE(panel->diseaseCombo->GetItemText(0).IsEmpty());
    EXPECT_EQ(game.townManager->GetPopulationCount(), panel->drawCombo->GetItemCount());

    TownManager& town = *game.townManager;
    // The start may already have food in store, so the amount before the press is the base for
    // both checks.
    const int32_t food = DeveloperStored(town, 0x20);
    Press(DebugUI::FirstResourceId + 5);
    EXPECT_GT(DeveloperStored(town, 0x20), food) << "the storages took food";
    // 1000 is only the upper bound: storages short of room take less, and the check above asks for
    // a single unit at least.
    EXPECT_LE(DeveloperStored(town, 0x20), food + 1000);

    const int32_t citizens = town.GetCitizenCount();
    Press(DebugUI::CitizenId);
    EXPECT_EQ(citizens + DebugUI::CitizensPerPress, town.GetCitizenCount());

    // The town's one home catches fire (and leaves the homes while it burns).
    Press(DebugUI::FireId);
    EXPECT_TRUE(home->GetComponent<FireComponent>()->IsBurning()) << "the home caught fire";

    // The event carries only the slider's id, so the handler has to read the value from the
    // slider, and it must be set first. Day 359 is 3590 s of the 3600 s year, and 3590 / 3600 x 12
    // = 11.97 gives month 11.
    panel->daySlider->SetCurrentValue(359.0f);
    window->OnElementEvent(panel->daySlider, UI::ElementEvent::SliderChanged, DebugUI::DayId, 0, 0, 0, nullptr);
    EXPECT_EQ(11, game.calendar->GetMonth());
    // The month's name is read only after a layout update, as the slider's first child; the count
    // is asserted before that child is fetched and cast.
    panel->OnUpdateLayout();
    ASSERT_GT(panel->daySlider->ChildCount(), 0);
    const auto* monthName = static_cast<const UI::TextElement*>(panel->daySlider->Child(0));
    // The text's index in its table equals the month counted from 0, so 11 is December.
    EXPECT_EQ(11, monthName->GetText().Index());
    EXPECT_EQ(System::String(L"December"), System::String(monthName->GetText()));

    // The first frame has no length: the rate is left alone; the times are smoothed from 0.
    panel->OnUpdate(DeveloperFrame);
    // The read-outs follow the main loop's frame time, not the DeveloperFrame handed to OnUpdate.
    // Starting from 0, only the new value's share of 0.05 remains: a frame of 0.02 s gives a rate
    // of 0.05 x 50 = 2.5 and a total time of 0.001.
    const float frame = mainLoop->GetFrameTime().AsSeconds();
    // The frame's length is whatever the loop measured, and a length of 0 would make the expected
    // rate a division by zero.
    if (frame > 0.0f)
        EXPECT_FLOAT_EQ(0.05f / frame, panel->fps);
    else
        EXPECT_EQ(0.0f, panel->fps);
    EXPECT_FLOAT_EQ(0.05f * frame, panel->totalTime);
    // The cast cuts the fraction off, so a rate of 2.5 is shown as 2.
    EXPECT_EQ(static_cast<int32_t>(panel->fps), panel->fpsNumber->GetIntValue());
}

// The capture panel: a plain click moves nothing; Shift and a press at (300, 200) dragged to (100, 50) mark the
// rectangle; the button orders its corners, hides the box and records; the second update saves the capture under
// the source folder and shows the box again. A path leaving the source folder saves nothing.
TEST_F(DeveloperPanels, TheCapturePanelRecordsTheDraggedRectangleIntoTheSourceFolder)
{
    GameLoop* started = StartTown();
    ASSERT_NE(nullptr, started);
    GameLoop& game = *started;
    SpriteCaptureUI* capture = OpenPanel<SpriteCaptureUI>(game, L"Dialog/CapturePanel.rsc");
    ASSERT_NE(nullptr, capture);
    ASSERT_NE(nullptr, capture->box);
    ASSERT_NE(nullptr, capture->pathEdit);
    // The starting path ends in a slash: it is a folder to which a file name is still to be added.
    EXPECT_EQ(System::String(L"Game/Help/Dialog/"), capture->pathEdit->GetText());
    EXPECT_EQ(SpriteCaptureUI::CaptureId, capture->captureButton->GetElementId());

    // The device is given a pointer to this local source, so it must let go of it before the test
    // returns. Only EXPECTs stand between setting and removing it, so no failed check leaves
    // early.
    ScriptedInput::Source source;
    Input::Device* device = Input::Device::Get();
    ASSERT_NE(nullptr, device);
    device->ResetState();
    device->SetRawInputSource(&source);
    // The device is updated first so that the panel sees the input set just before in the same
    // step.
    auto step = [&]() {
        device->Update(ScriptedInput::Step);
        capture->OnUpdate(DeveloperFrame);
    };
    source.mouse.cursorX = 300;
    source.mouse.cursorY = 200;
    source.mouse.buttons[0] = Input::RawInputSource::DownBit;
    step();
    EXPECT_FALSE(capture->dragging) << "a plain click";
    EXPECT_EQ(100, capture->right);
    // The button goes up for one step, so that the press with Shift below is a new press and not
    // the plain one still held.
    source.mouse.buttons[0] = 0;
    step();
    constexpr int ScanLeftShift = 0x2A;
    source.keys[ScanLeftShift] = Input::RawInputSource::DownBit;
    source.mouse.buttons[0] = Input::RawInputSource::DownBit;
    step();
    EXPECT_TRUE(capture->dragging);
    // Shift is needed only to begin: the drag goes on while the button alone is held.
    source.keys[ScanLeftShift] = 0;
    source.mouse.cursorX = 100;
    source.mouse.cursorY = 50;
    step();
    // While dragging, left keeps the starting point and right follows the cursor, so left may be
    // the larger. The corners are put in order only when the capture button is pressed.
    EXPECT_EQ(300, capture->left);
    EXPECT_EQ(100, capture->right);
    EXPECT_EQ(50, capture->box->bottom);
    source.mouse.buttons[0] = 0;
    step();
    EXPECT_FALSE(capture->dragging);
    device->SetRawInputSource(nullptr);
    device->ResetState();

    std::error_code error;
    // The process id keeps two test runs at the same time out of each other's folder. The closing
    // backslash lets the relative paths below simply be appended.
    const std::wstring scratch = (std::filesystem::temp_directory_path(error) /
                                  (L"DuskholdCapture" + std::to_wstring(GetCurrentProcessId())))
                                     .wstring() +
                                 L"\\";
    // Clears what an earlier run with the same process id may have left, so that the check for a
    // file not yet written means something. The overloads with an error code do not throw when
    // there is nothing to remove.
    std::filesystem::remove_all(scratch, error);
    std::filesystem::create_directories(scratch + L"Game\\Help\\Dialog", error);
    IO::FileSystem& files = *IO::FileSystem::Get();
    // The source folder is a setting of the shared file system; it is kept here and put back at
    // the end of the test.
    const System::Filename keptSource = files.GetSourceDirectory();
    files.SetSourceDirectory(System::Filename(scratch.c_str()));

    // Typed without an extension; the file is expected with .rsc added.
    capture->pathEdit->SetText(System::String(L"Game/Help/Dialog/Captured"));
    Press(SpriteCaptureUI::CaptureId);
    // The drag went from (300, 200) to (100, 50), so the ordered rectangle takes the smaller value
    // of each pair as left and top: 100 and 50.
    EXPECT_EQ((std::vector<int32_t>{100, 50, 300, 200}),
              (std::vector<int32_t>{capture->left, capture->top, capture->right, capture->bottom}));
    ASSERT_NE(nullptr, capture->capture);
    // The panel and the interface share one capture object: the interface records the sprites it
    // draws into what the panel later saves.
    EXPECT_EQ(capture->capture, game.userInterface->GetSpriteCapture());
    // Hidden while recording, so that the box's own lines do not end up among the captured
    // sprites.
    EXPECT_FALSE(capture->box->IsVisible());
    capture->OnUpdate(DeveloperFrame);
    EXPECT_NE(nullptr, capture->capture) << "the first update lets a frame be drawn";
    const std::wstring written = scratch + L"Game\\Help\\Dialog\\Captured.rsc";
    EXPECT_FALSE(std::filesystem::exists(written, error));
    capture->OnUpdate(DeveloperFrame);
    // Both the panel and the interface have to drop the capture; an interface that kept it would
    // go on recording.
    EXPECT_EQ(nullptr, capture->capture);
    EXPECT_EQ(nullptr, game.userInterface->GetSpriteCapture());
    EXPECT_TRUE(capture->box->IsVisible());
    std::ifstream text(std::filesystem::path(written), std::ios::binary);
    // The opening tag with its blank is 15 characters long. The buffer starts as zeros, so a
    // shorter file fails the comparison.
    std::string head(15, '\0');
    text.read(head.data(), 15);
    EXPECT_EQ("<SpriteCapture ", head);
    // Closed before the folder is removed at the end, since Windows does not delete a file that is
    // held open this way.
    text.close();

    // Five ways out: straight to the parent, up past a folder that was entered first, relative to
    // a drive, and from the drive's root with either slash.
    for (const wchar_t* outside : {L"../Escaped", L"Game/../../Escaped", L"C:Escaped", L"\\Escaped", L"/Escaped"})
    {
        capture->pathEdit->SetText(System::String(outside));
        Press(SpriteCaptureUI::CaptureId);
        // Two updates, as many as a capture needs to be saved, so that a refusal cannot be
        // mistaken for a file still to come.
        capture->OnUpdate(DeveloperFrame);
        capture->OnUpdate(DeveloperFrame);
        EXPECT_EQ(nullptr, capture->capture);
        EXPECT_TRUE(SpriteCaptureUI::CaptureFile(System::String(outside)).IsEmpty()) << std::wstring(outside);
    }
    // The scratch path ends in a separator, so the first parent_path only strips that and the
    // second reaches the folder above. That is where both "../Escaped" and "Game/../../Escaped"
    // would have landed.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(scratch).parent_path().parent_path() / L"Escaped.rsc",
                                         error));
    files.SetSourceDirectory(keptSource);
    std::filesystem::remove_all(scratch, error);
}

// The shipped capture box: 1 x 1, its line sprite from the sheet; it draws its rectangle's four edges in its
// colour, the alpha applied and halved once more when dimmed. Its description's stored form round-trips; damaged
// copies are refused or read within their bytes.
TEST_F(DeveloperPanels, TheCaptureBoxDrawsItsFourEdgesAndItsDescriptionRoundTrips)
{
    const TestLoadBit testLoadBit;
    UI::DialogInstance* opened = OpenShipped(L"Dialog/CapturePanel.rsc");
    ASSERT_NE(nullptr, opened);
    // The checked cast also proves that the shipped dialog made the element as a capture box and
    // not as some other class.
    auto* box = dynamic_cast<CaptureBoxElement*>(opened->FindElement(System::String(L"captureBox")).Get());
    ASSERT_NE(nullptr, box);
    EXPECT_TRUE(box->GetSprite().IsValid());
    // The size is marked as out of date first, so that ComputeSize works it out anew.
    box->SetNeedsSizeCalc();
    box->ComputeSize();
    EXPECT_EQ(1, box->GetLayoutWidth());
    EXPECT_EQ(1, box->GetLayoutHeight());

    box->SetColor(0x80FF2010);
    box->SetRect(10, 20, 50, 60);
    for (const bool dimmed : {false, true})
    {
        const uint32_t dim = UI::Element::FlagDimmed;
        // The first mask is switched on and the second off, so one call sets or clears the dimmed
        // flag and passes 0 for the other side.
        box->SetFlagsOnOff(dimmed ? dim : 0u, dimmed ? 0u : dim);
        UI::SpriteCapture recorded;
        // Far larger than the rectangle, so that no edge is lost to clipping.
        Video::Viewport everything(-1000, -1000, 4000, 4000);
        UI::SpriteContext sprites(mainLoop->GetContext());
        sprites.Begin(1.0f, &recorded, &everything);
        box->Draw(sprites, 200);
        sprites.End();
        // Moved so that the lines start at (0, 0); the alpha 0x80 x 200 / 256 (x 100 / 256 when dimmed).
        const uint32_t color = dimmed ? 0x32FF2010u : 0x64FF2010u;
        // Top, bottom, left, right: the corners (10, 20) and (50, 60) less the origin leave a side
        // of 40. For the colour, 128 x 200 / 256 = 100 = 0x64; when dimmed, the 200 is halved and
        // 128 x 100 / 256 = 50 = 0x32.
        const int32_t expected[4][4] = {{0, 0, 40, 0}, {0, 40, 40, 40}, {0, 0, 0, 40}, {40, 0, 40, 40}};
        ASSERT_EQ(4, recorded.GetRecordCount());
        for (int32_t i = 0; i < 4; ++i)
        {
            const UI::SpriteCapture::CapturedSprite& line = recorded.GetRecord(i);
            EXPECT_EQ((std::vector<int32_t>{expected[i][0], expected[i][1], expected[i][2], expected[i][3]}),
                      (std::vector<int32_t>{line.left, line.top, line.right, line.bottom}))
                << i;
            EXPECT_EQ(color, line.color) << i;
        }
    }
    CloseShipped(opened);

    CaptureBoxDescription written;
    written.spriteSheet = Object::ExternalPtr<UI::SpriteSheet>(System::Filename(L"Dialog/SpriteSheet.rsc"));
    written.spriteName = System::String(L"White");
    ASSERT_TRUE(written.spriteSheet.IsValid());
    IO::MemoryStream out;
    out.Create(1 << 12);
    ASSERT_TRUE(written.Serialize(out));
    // Only the bytes up to the write position are taken, not the whole 4096 byte buffer; otherwise
    // the truncations below would cut unused space.
    const Mutations::Bytes plain(out.GetData(), out.GetData() + out.GetCurrentPos());
    // Serialize works in both directions: it wrote to the created stream above and reads from one
    // opened here. The stream is exactly as long as the bytes, so a read beyond them meets its
    // end.
    auto read = [](CaptureBoxDescription& into, const Mutations::Bytes& bytes) {
        IO::MemoryStream in;
        in.Open(static_cast<int32_t>(bytes.size()));
        // An empty vector may return a null pointer, which memcpy must not be given even for a
        // length of 0.
        if (!bytes.empty())
            std::memcpy(in.GetData(), bytes.data(), bytes.size());
        return into.Serialize(in);
    };
    CaptureBoxDescription back;
    ASSERT_TRUE(read(back, plain));
    EXPECT_EQ(written.spriteSheet.Get(), back.spriteSheet.Get());
    EXPECT_EQ(System::String(L"White"), back.spriteName);
    EXPECT_EQ(0x104, back.GetFileVersion());
    // The new element belongs to the caller, hence the unique_ptr.
    std::unique_ptr<UI::Element> made(back.CreateInstance(nullptr));
    ASSERT_NE(nullptr, dynamic_cast<CaptureBoxElement*>(made.get()));
    EXPECT_TRUE(static_cast<CaptureBoxElement*>(made.get())->GetSprite().IsValid());

    Mutations::Damage damage(11504);
    for (int32_t round = 0; round < 300; ++round)
    {
        CaptureBoxDescription damaged;
        // Damage may hit a byte whose change still reads well, so both outcomes are allowed; but a
        // copy that was read has to be able to make its element.
        if (read(damaged, damage.Copy(plain, round)))
        {
            std::unique_ptr<UI::Element> element(damaged.CreateInstance(nullptr));
            EXPECT_NE(nullptr, element) << round;
        }
    }
    // Unlike a damaged copy, a shortened one must be refused at each length tried, since the
    // reader needs every byte that was written.
    Mutations::ForEachTruncation(plain, [&](const Mutations::Bytes& cut, size_t length) {
        CaptureBoxDescription truncated;
        EXPECT_FALSE(read(truncated, cut)) << length;
    });
}

// The noise panel: a black picture at first, drawn by its own sheet in "noiseImage"; gradient 4 gives only the
// levels 0, 63, 127, 191 and 255, more than one of them; cut-off 0.5 makes every point whose noise is at most 0
// black. Parameters that make no picture give black, and a huge octave count is held to 24.
TEST_F(DeveloperPanels, TheNoisePanelDrawsQuantisedNoiseAndRefusesParametersWithoutAPicture)
{
    const TestLoadBit testLoadBit;
    UI::DialogInstance* opened = OpenShipped(L"Dialog/NoisePanel.rsc");
    ASSERT_NE(nullptr, opened);
    auto* noise = static_cast<NoiseUI*>(opened->GetController(NoiseUI::TypeId()));
    ASSERT_NE(nullptr, noise);
    for (const UI::EditElement* edit :
         {noise->persistenceEdit, noise->octavesEdit, noise->scaleEdit, noise->cutOffEdit, noise->gradientEdit})
        ASSERT_NE(nullptr, edit);
    ASSERT_NE(nullptr, noise->picture);
    // The picture shows the panel's own sheet, so what Generate puts into the pixels is meant for
    // this element.
    EXPECT_EQ(noise->sheet, noise->picture->GetSprite().GetSpriteSheet().Get());
    EXPECT_EQ(NoiseUI::GenerateId, noise->generateButton->GetElementId());
    // One pixel for each point, row after row: the point (x, y) is at y x ImageSide + x.
    ASSERT_EQ(NoiseUI::ImageSide * NoiseUI::ImageSide, noise->pixels.GetCount());
    for (int32_t i = 0; i < noise->pixels.GetCount(); ++i)
        ASSERT_EQ(NoiseUI::Black, noise->pixels[i]);

    // In the order of the edits below, which is also that of the fields of Parameters:
    // persistence, octaves, scale, cut-off, gradient.
    const wchar_t* typed[] = {L"0.5", L"4", L"16", L"0", L"4"};
    UI::EditElement* edits[] = {noise->persistenceEdit, noise->octavesEdit, noise->scaleEdit, noise->cutOffEdit,
                                noise->gradientEdit};
    for (int32_t i = 0; i < 5; ++i)
        edits[i]->SetText(System::String(typed[i]));
    // Sent through the dialog, so the panel has to read the typed texts itself. The press names no
    // seeds, so the set of levels is checked and not one particular picture.
    opened->OnElementEvent(noise->generateButton, UI::ElementEvent::ButtonActivated, NoiseUI::GenerateId, 0, 0, 0,
                           nullptr);
    std::set<uint32_t> levels;
    for (int32_t i = 0; i < noise->pixels.GetCount(); ++i)
        levels.insert(noise->pixels[i]);
    // Without this an all black picture would pass the check of the levels.
    EXPECT_GT(levels.size(), 1u);
    // Quarters of 255 with the fraction cut off: 63.75 gives 0x3F, 127.5 gives 0x7F and 191.25
    // gives 0xBF. The top byte stays 0xFF, so each pixel is opaque.
    for (uint32_t pixel : levels)
        EXPECT_TRUE(pixel == 0xFF000000u || pixel == 0xFF3F3F3Fu || pixel == 0xFF7F7F7Fu || pixel == 0xFFBFBFBFu ||
                    pixel == 0xFFFFFFFFu)
            << std::hex << pixel;

    const NoiseUI::Parameters halved{0.5f, 4.0f, 16.0f, 0.5f, 4.0f};
    noise->Generate(halved, 1234, -777);
    // The same persistence, octaves and pair of numbers as in the call above give the same noise,
    // so the test can work out for itself which points have to be black.
    const Utility::PerlinNoise field(0.5f, 4.0f, 1234, -777);
    int32_t dark = 0;
    for (int32_t y = 0; y < NoiseUI::ImageSide; ++y)
    {
        for (int32_t x = 0; x < NoiseUI::ImageSide; ++x)
        {
            // Pixels are divided by the scale of 16 to get the place in the noise: x = 24 lies at
            // 1.5.
            if (field.Generate(static_cast<float>(x) / 16.0f, static_cast<float>(y) / 16.0f) <= 0.0f)
            {
                ++dark;
                ASSERT_EQ(NoiseUI::Black, noise->pixels[y * NoiseUI::ImageSide + x]) << x << ", " << y;
            }
        }
    }
    // Makes sure that the loop met dark points at all and did not pass without checking one.
    EXPECT_GT(dark, 0);

    const float infinite = std::numeric_limits<float>::infinity();
    // In turn: a scale of 0, which would be divided by; cut-offs of 1 and 2, which leave nothing
    // above them; gradients of 0 and -3, which give no levels; an infinite persistence; and an
    // octave count that is not a number.
    const NoiseUI::Parameters blank[] = {
        {0.5f, 4.0f, 0.0f, 0.0f, 4.0f},  {0.5f, 4.0f, 16.0f, 1.0f, 4.0f}, {0.5f, 4.0f, 16.0f, 2.0f, 4.0f},
        {0.5f, 4.0f, 16.0f, 0.0f, 0.0f}, {0.5f, 4.0f, 16.0f, 0.0f, -3.0f}, {infinite, 4.0f, 16.0f, 0.0f, 4.0f},
        {0.5f, std::nanf(""), 16.0f, 0.0f, 4.0f},
    };
    for (const NoiseUI::Parameters& parameters : blank)
    {
        // A refused set must still write every pixel black, not leave the picture of the call
        // before standing.
        noise->Generate(parameters, 1, 2);
        for (int32_t i = 0; i < noise->pixels.GetCount(); ++i)
            ASSERT_EQ(NoiseUI::Black, noise->pixels[i]);
    }
    // Turning a NaN, or a value too large for the type, into an integer is undefined in C++, so
    // both have to be dealt with before the conversion. The bound of 254 in the second check
    // leaves room for rounding.
    EXPECT_EQ(0, NoiseUI::GreyLevel(std::nanf(""), 0.0f, 4.0f));
    EXPECT_GE(NoiseUI::GreyLevel(1.0f, 0.0f, 1e30f), 254) << "a huge gradient keeps to the grey levels";
    // A loop over 1e9 octaves for each pixel would not end in any useful time, so that the test
    // gets past this call is part of the check.
    noise->Generate(NoiseUI::Parameters{0.5f, 1e9f, 16.0f, 0.0f, 8.0f}, 3, 4);
    std::set<uint32_t> many(noise->pixels.GetData(), noise->pixels.GetData() + noise->pixels.GetCount());
    EXPECT_GT(many.size(), 1u) << "a huge octave count draws within 24 octaves";
    CloseShipped(opened);
}
