// The toolbar's bars over a small dialog of four cells on a scratch data folder: construction by entry kind, the
// layout pass following the game's speed, pause, tool and town, the buttons' events, the nested bars' chain, and
// the hot key tool tip.
#include "../tools/ToolControllerFixture.h"
#include "game/interface/LayoutFaults.h"

#include "application/GlobalResources.h"
#include "economy/TownManager.h"
#include "entity/ComponentEntity.h"
#include "entity/RunningGame.h"
#include "entity/UIComponent.h"
#include "input/Configuration.h"
#include "input/KeyMap.h"
#include "interface/hud/Toolbar.h"
#include "interface/hud/ToolbarDialog.h"
#include "interface/windows/FollowDialog.h"
#include "object/ExternalFactory.h"
#include "resource-writer/ArrangementDescriptionWriter.h"
#include "resource-writer/ButtonDescriptionWriter.h"
#include "resource-writer/ChoiceDescriptionWriter.h"
#include "resource-writer/ContainerDescriptionWriter.h"
#include "resource-writer/DialogWriter.h"
#include "resource-writer/ImageDescriptionWriter.h"
#include "resource-writer/InterfaceResourceWriter.h"
#include "resource-writer/TextDescriptionWriter.h"
#include "ui/ButtonElement.h"
#include "ui/CheckElement.h"
#include "ui/Dialog.h"
#include "ui/ImageElement.h"
#include "ui/RadioElement.h"
#include "ui/SpriteSheet.h"
#include "ui/StringTable.h"
#include "ui/TableElement.h"
#include "ui/TextElement.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A unit of the same unity batch may have brought in <windows.h>.
#ifdef FindWindow
#undef FindWindow
#endif

using namespace ToolControllerFixture;

namespace
{
    const System::Time ToolbarFrame(1.0f / 60.0f);
    constexpr int32_t ToolbarCells = 4;

    System::Filename ToolbarPath(const wchar_t* name)
    {
        return System::Filename((std::wstring(L"Dialog/Toolbar.rsc:") + name).c_str());
    }

    // The padding above and below the bar's row of buttons.
    constexpr int32_t ToolbarRowPadding = 6;

    // The bar's dialog: a root group over the radio group "toolBar" (padded) over the table "toolbarContent" of four
    // cells;
    // template 0 a group of an image and a text, 1 and 2 checks, 3 a button, each button with an image in its label
    // slot. Its tool tip dialog "tip" holds "textToolTip" and "textHotKey" and HotKeyToolTipUI.
    class ToolbarDialogTest : public ControllerTest
    {
    protected:
        void SetUp() override
        {
            ControllerTest::SetUp();
            WriteDialog();
            if (HasFatalFailure())
                return;
            dialog = Object::ExternalPtr<UI::Dialog>(ToolbarPath(L"resource"));
            ASSERT_TRUE(dialog.IsValid());
            RunningGame::SetTownManager(&town);
            // The cache owns it from here.
            sheet = new UI::SpriteSheet();
            sheet->AddSpriteInfo(System::String(L"Hammer"), System::String(), 0, 0, 8, 8);
            Cache(sheet, UniquePath(L"Sheets", L"Icons"));
        }

        void TearDown() override
        {
            for (ComponentEntity* building : registered)
                town.RemoveBuilding(building);
            RunningGame::SetTownManager(nullptr);
            ControllerTest::TearDown();
        }

        System::Filename FileOf(const System::Filename& path) const
        {
            Object::ExternalFactory* cache = Object::ExternalFactory::Get();
            return Object::ExternalFactory::GetCompiledPath(cache->ExpandRelativePath(path, true));
        }

        void WriteDialog()
        {
            Collection::Array<UI::StringTable::Entry> entries;
            entries.Add(UI::StringTable::Entry{System::String(L"parameters"), System::String(L"@0 @1")});
            ASSERT_TRUE(ResourceWriter::WriteStringTable(FileOf(ToolbarPath(L"texts")), entries));
            ResourceWriter::TextFields text;
            text.table = ToolbarPath(L"texts");
            text.textName = System::String(L"parameters");
            ASSERT_TRUE(ResourceWriter::WriteTextDescription(FileOf(ToolbarPath(L"labelText")), text));
            ASSERT_TRUE(ResourceWriter::WriteTextDescription(FileOf(ToolbarPath(L"textToolTip")), text));
            ASSERT_TRUE(ResourceWriter::WriteTextDescription(FileOf(ToolbarPath(L"textHotKey")), text));
            ResourceWriter::ImageFields image;
            ASSERT_TRUE(ResourceWriter::WriteImageDescription(FileOf(ToolbarPath(L"icon")), image));
            ResourceWriter::GroupFields label;
            label.children.Add(ToolbarPath(L"icon"));
            label.children.Add(ToolbarPath(L"labelText"));
            ASSERT_TRUE(ResourceWriter::WriteGroupDescription(FileOf(ToolbarPath(L"speedLabel")), label));
            ResourceWriter::ButtonFields button;
            button.slots[UI::ButtonElement::SlotCount - 1] = ToolbarPath(L"icon");
            button.element.toolTipDialog = ToolbarPath(L"tip");
            ASSERT_TRUE(ResourceWriter::WriteButtonDescription(FileOf(ToolbarPath(L"button")), button));
            ResourceWriter::CheckFields check;
            check.button = button;
            ASSERT_TRUE(ResourceWriter::WriteCheckDescription(FileOf(ToolbarPath(L"check")), check));

            ResourceWriter::TableFields table;
            table.columns = ToolbarCells;
            ASSERT_TRUE(ResourceWriter::WriteTableDescription(FileOf(ToolbarPath(L"toolbarContent")), table));
            ResourceWriter::RadioFields radio;
            radio.group.children.Add(ToolbarPath(L"toolbarContent"));
            // Padded round its buttons, as the shipped bar's row is.
            radio.group.element.paddingTop = ToolbarRowPadding;
            radio.group.element.paddingBottom = ToolbarRowPadding;
            ASSERT_TRUE(ResourceWriter::WriteRadioDescription(FileOf(ToolbarPath(L"toolBar")), radio));
            ResourceWriter::GroupFields root;
            root.element.paddingBottom = 6;
            root.element.alignment = 8;
            root.children.Add(ToolbarPath(L"toolBar"));
            ASSERT_TRUE(ResourceWriter::WriteGroupDescription(FileOf(ToolbarPath(L"root")), root));

            ResourceWriter::DialogFields fields;
            fields.root = ToolbarPath(L"root");
            for (const wchar_t* name : {L"speedLabel", L"check", L"check", L"button"})
                fields.templates.Add(ToolbarPath(name));
            ASSERT_TRUE(ResourceWriter::WriteDialog(FileOf(ToolbarPath(L"resource")), fields));

            ResourceWriter::GroupFields tipRoot;
            tipRoot.children.Add(ToolbarPath(L"textToolTip"));
            tipRoot.children.Add(ToolbarPath(L"textHotKey"));
            ASSERT_TRUE(ResourceWriter::WriteGroupDescription(FileOf(ToolbarPath(L"tipRoot")), tipRoot));
            ResourceWriter::DialogFields tip;
            tip.root = ToolbarPath(L"tipRoot");
            ResourceWriter::DialogControllerFields controllerFields;
            controllerFields.typeId = HotKeyToolTipUI::TypeId();
            tip.controllers.Add(controllerFields);
            ASSERT_TRUE(ResourceWriter::WriteDialog(FileOf(ToolbarPath(L"tip")), tip));
        }

        // A node of the kind, cached under a path whose identifier is the name.
        Toolbar* Node(const wchar_t* name, uint32_t kind, std::initializer_list<Toolbar*> children = {})
        {
            Toolbar* node = new Toolbar();
            node->entryKind = kind;
            node->iconSheet = sheet;
            node->iconName = System::String(L"Hammer");
            for (Toolbar* child : children)
                node->childEntries.Add(child);
            Cache(node, L"Game\\Toolbar" + std::to_wstring(++madePaths) + L".rsc:" + name);
            return node;
        }

        // A building type with a toolbar entry of the limit.
        ComponentDescription* BuildingType(int32_t limit)
        {
            ToolbarDescription* look = Cached<ToolbarDescription>();
            look->buildLimit = limit;
            look->iconSheet = sheet;
            look->iconName = System::String(L"Hammer");
            return KindOf({look});
        }

        void Register(ComponentDescription* type)
        {
            ComponentEntity* building = Build(type);
            town.AddBuilding(building);
            registered.push_back(building);
        }

        // The root bar of the node, added and run for an update.
        ToolbarDialog* Open(Toolbar* root)
        {
            ToolbarDialog* bar = new ToolbarDialog(&ui, dialog.Get(), nullptr, root);
            ui.AddDialog(bar);
            ui.Update(ToolbarFrame);
            return bar;
        }

        // The entry's button pressed: a check toggles first, as a click does.
        void Press(ToolbarDialog* bar, int32_t index)
        {
            UI::Element* element = bar->GetEntryElement(index);
            if (UI::CheckElement* check = dynamic_cast<UI::CheckElement*>(element))
                check->EnableCheck(!check->IsChecked());
            bar->OnElementEvent(element, UI::ElementEvent::ButtonActivated, index, 0, 0, 0, nullptr);
        }

        Object::ExternalPtr<UI::Dialog> dialog;
        TownManager town;
        UI::SpriteSheet* sheet = nullptr;
        std::vector<ComponentEntity*> registered;
    };
}

// Each kind gets its template, its cell, its name, its id, its building type and its key; the speed label is no
// button; a node past the cells or missing is left out; a speed outside the list becomes 1.
TEST_F(ToolbarDialogTest, EntriesAreBuiltByKindIntoTheirCells)
{
    ComponentDescription* house = BuildingType(ToolbarDescription::NoBuildLimit);
    Toolbar* build = Node(L"buildHouse", ToolbarBuildTool);
    build->targetDescription = house;
    build->keyId = 30;
    Toolbar* menu = Node(L"menu", ToolbarPauseMenu);
    menu->keyId = 31;
    Toolbar* label = Node(L"speedText", ToolbarSpeedLabel);
    Toolbar* sub = Node(L"buildings", ToolbarSubToolbar);
    Toolbar* past = Node(L"past", ToolbarPause);
    Toolbar* root = Node(L"root", ToolbarSubToolbar, {build, nullptr, menu, label});
    root->childEntries.Add(sub);
    root->childEntries.Add(past);
    controller->speed = 3;
    ToolbarDialog* bar = Open(root);

    EXPECT_EQ(1, controller->speed);
    EXPECT_EQ(0, bar->GetSpeedIndex());
    ASSERT_NE(nullptr, bar->GetRadio());
    EXPECT_EQ(ToolbarDialog::RadioId, bar->GetRadio()->GetElementId());
    // The missing child keeps its cell empty; the entries past four cells are not shown.
    ASSERT_EQ(3, bar->GetEntryCount());
    UI::TableElement* table =
        dynamic_cast<UI::TableElement*>(bar->FindElement(System::String(L"toolbarContent")).Get());
    ASSERT_NE(nullptr, table);
    EXPECT_EQ(bar->GetEntryElement(0), table->Child(0));
    EXPECT_EQ(bar->GetEntryElement(1), table->Child(2));
    EXPECT_EQ(bar->GetEntryElement(2), table->Child(3));

    UI::CheckElement* tool = dynamic_cast<UI::CheckElement*>(bar->GetEntryElement(0));
    ASSERT_NE(nullptr, tool);
    EXPECT_EQ(System::String(L"buildHouse"), tool->GetName());
    EXPECT_EQ(0, tool->GetElementId());
    EXPECT_EQ(house, tool->GetUserData());
    EXPECT_EQ(30, tool->GetKeyId());
    EXPECT_NE(0u, tool->GetElementFlags() & UI::Element::FlagEvents);
    bool iconGiven = false;
    for (int32_t i = 0; i < tool->ChildCount(); ++i)
        if (UI::ImageElement* image = dynamic_cast<UI::ImageElement*>(tool->Child(i)))
            iconGiven = image->GetSprite().IsValid();
    EXPECT_TRUE(iconGiven);
    EXPECT_EQ(1, bar->GetRadio()->GetCheckBoxCount());

    UI::ButtonElement* pauseMenu = dynamic_cast<UI::ButtonElement*>(bar->GetEntryElement(1));
    ASSERT_NE(nullptr, pauseMenu);
    EXPECT_EQ(nullptr, dynamic_cast<UI::CheckElement*>(pauseMenu));
    EXPECT_EQ(static_cast<int32_t>(Toolbar::CancelKeyId), pauseMenu->GetKeyId()) << "the pause menu is on Cancel";
    EXPECT_EQ(1, pauseMenu->GetElementId());

    UI::Element* speedText = bar->GetEntryElement(2);
    EXPECT_EQ(nullptr, dynamic_cast<UI::ButtonElement*>(speedText));
    EXPECT_EQ(0u, speedText->GetElementFlags() & UI::Element::FlagEvents);
    UI::TextElement* text = dynamic_cast<UI::TextElement*>(speedText->Child(ToolbarDialog::LabelTextChild));
    ASSERT_NE(nullptr, text);
    ASSERT_LT(0, text->GetParameterCount());
    EXPECT_EQ(System::String(L"1x"), text->GetParameter(0));
}

// Speed steps clamp at 1 and 10 and the buttons and label follow; the pause pair follows the flag.
TEST_F(ToolbarDialogTest, SpeedAndPauseButtonsFollowTheGame)
{
    Toolbar* down = Node(L"slower", ToolbarSpeedDown);
    Toolbar* up = Node(L"faster", ToolbarSpeedUp);
    Toolbar* pause = Node(L"pause", ToolbarPause);
    Toolbar* resume = Node(L"resume", ToolbarResume);
    ToolbarDialog* bar = Open(Node(L"root", ToolbarSubToolbar, {down, up, pause, resume}));
    EXPECT_FALSE(bar->GetEntryElement(0)->IsEnabled()) << "at 1 no step down";
    EXPECT_TRUE(bar->GetEntryElement(1)->IsEnabled());
    const int expected[] = {2, 5, 10, 10};
    for (int speed : expected)
    {
        Press(bar, 1);
        EXPECT_EQ(speed, controller->speed);
    }
    ui.Update(ToolbarFrame);
    EXPECT_FALSE(bar->GetEntryElement(1)->IsEnabled()) << "at 10 no step up";
    EXPECT_TRUE(bar->GetEntryElement(0)->IsEnabled());
    Press(bar, 0);
    EXPECT_EQ(5, controller->speed);
    controller->speed = 7;
    Press(bar, 0);
    EXPECT_EQ(1, controller->speed) << "a speed off the list steps from its first";

    EXPECT_TRUE(bar->GetEntryElement(2)->IsEnabled());
    EXPECT_FALSE(bar->GetEntryElement(3)->IsEnabled());
    Press(bar, 2);
    EXPECT_TRUE(controller->paused);
    ui.Update(ToolbarFrame);
    EXPECT_FALSE(bar->GetEntryElement(2)->IsEnabled());
    EXPECT_TRUE(bar->GetEntryElement(3)->IsEnabled());
    Press(bar, 3);
    EXPECT_FALSE(controller->paused);
}

// The speed label reads the speed the game runs at: none while paused (not the speed it will resume at).
TEST_F(ToolbarDialogTest, TheSpeedLabelReadsNoSpeedWhilePaused)
{
    ToolbarDialog* bar = Open(Node(L"root", ToolbarSubToolbar, {Node(L"speedText", ToolbarSpeedLabel)}));
    auto* speedText = dynamic_cast<UI::TextElement*>(bar->GetEntryElement(0)->Child(ToolbarDialog::LabelTextChild));
    ASSERT_NE(nullptr, speedText);
    controller->speed = 10;
    ui.Update(ToolbarFrame);
    EXPECT_EQ(System::String(L"10x"), speedText->GetParameter(0));
    controller->paused = true;
    ui.Update(ToolbarFrame);
    EXPECT_EQ(System::String(L"0x"), speedText->GetParameter(0));
    controller->paused = false;
    ui.Update(ToolbarFrame);
    EXPECT_EQ(System::String(L"10x"), speedText->GetParameter(0)) << "resumed at the speed it had";
}

// A tool button sets and drops the tool by its check; a tool dropped elsewhere unchecks it at the next pass; a
// limit disables it while the town holds that many, -1 never; a building entry needs a building; a tool entry of a
// type without a toolbar entry is a disabled button.
TEST_F(ToolbarDialogTest, ToolButtonsFollowTheToolAndTheTown)
{
    StartWithProbeTool();
    ComponentDescription* well = BuildingType(1);
    ComponentDescription* hut = BuildingType(ToolbarDescription::NoBuildLimit);
    Toolbar* buildWell = Node(L"buildWell", ToolbarBuildTool);
    buildWell->targetDescription = well;
    Toolbar* buildHut = Node(L"buildHut", ToolbarBuildTool);
    buildHut->targetDescription = hut;
    Toolbar* openWell = Node(L"openWell", ToolbarOpenBuilding);
    openWell->targetDescription = well;
    Toolbar* unknown = Node(L"unknown", ToolbarBuildTool);
    unknown->targetDescription = KindOf({});
    ToolbarDialog* bar = Open(Node(L"root", ToolbarSubToolbar, {buildWell, buildHut, openWell, unknown}));

    EXPECT_TRUE(bar->GetEntryElement(0)->IsEnabled());
    EXPECT_FALSE(bar->GetEntryElement(2)->IsEnabled()) << "no well to open";
    EXPECT_FALSE(bar->GetEntryElement(3)->IsEnabled());
    Press(bar, 0);
    EXPECT_EQ(well, controller->description);
    Press(bar, 0);
    EXPECT_EQ(nullptr, controller->description);

    Press(bar, 0);
    controller->SetTool(nullptr);
    ui.Update(ToolbarFrame);
    EXPECT_FALSE(static_cast<UI::CheckElement*>(bar->GetEntryElement(0))->IsChecked());
    controller->SetTool(well);
    ui.Update(ToolbarFrame);
    EXPECT_FALSE(static_cast<UI::CheckElement*>(bar->GetEntryElement(0))->IsChecked()) << "never set by the pass";

    Register(well);
    Register(hut);
    Register(hut);
    ui.Update(ToolbarFrame);
    EXPECT_FALSE(bar->GetEntryElement(0)->IsEnabled()) << "the limit of one is reached";
    EXPECT_TRUE(bar->GetEntryElement(1)->IsEnabled());
    EXPECT_TRUE(bar->GetEntryElement(2)->IsEnabled());
    town.RemoveBuilding(registered.front());
    ui.Update(ToolbarFrame);
    EXPECT_TRUE(bar->GetEntryElement(0)->IsEnabled());
    EXPECT_FALSE(bar->GetEntryElement(3)->IsEnabled());
}

// A window entry opens its building type's window and, pressed again, closes it.
TEST_F(ToolbarDialogTest, AWindowEntryTogglesTheTypesWindow)
{
    controller->Startup();
    ToolbarDescription* look = Titled();
    look->iconSheet = sheet;
    look->iconName = System::String(L"Hammer");
    ComponentDescription* hall = KindOf({Panel(FrameWindowPath), look});
    Toolbar* entry = Node(L"hallWindow", ToolbarDescriptionWindow);
    entry->targetDescription = hall;
    ToolbarDialog* bar = Open(Node(L"root", ToolbarSubToolbar, {entry}));
    Press(bar, 0);
    ui.Update(ToolbarFrame);
    EXPECT_NE(nullptr, controller->FindWindow(hall));
    ASSERT_TRUE(controller->descriptionWindows.Find(hall).IsValid());
    EXPECT_TRUE(controller->descriptionWindows.Find(hall)->value.open);
    Press(bar, 0);
    ui.Update(ToolbarFrame);
    EXPECT_EQ(nullptr, controller->FindWindow(hall));
    EXPECT_FALSE(controller->descriptionWindows.Find(hall)->value.open);
}

// A nested-bar button opens its bar above itself, the same button closes it, another replaces it; a tool check
// becoming the radio's choice closes it; a bookmark stores the view and closes the bar holding it; closing the root
// closes the chain.
TEST_F(ToolbarDialogTest, NestedBarsOpenReplaceAndCloseAsAChain)
{
    StartWithProbeTool();
    Toolbar* mark = Node(L"mark2", ToolbarCameraBookmark);
    mark->bookmarkSlot = 2;
    Toolbar* stray = Node(L"stray", ToolbarCameraBookmark);
    stray->bookmarkSlot = 7;
    Toolbar* deeper = Node(L"deeper", ToolbarSubToolbar, {Node(L"leaf", ToolbarPause)});
    Toolbar* bookmarks = Node(L"bookmarks", ToolbarSubToolbar, {mark, stray, deeper});
    Toolbar* other = Node(L"other", ToolbarSubToolbar, {Node(L"pause", ToolbarPause)});
    Toolbar* build = Node(L"build", ToolbarBuildTool);
    build->targetDescription = BuildingType(ToolbarDescription::NoBuildLimit);
    ToolbarDialog* bar = Open(Node(L"root", ToolbarSubToolbar, {bookmarks, other, build}));

    Press(bar, 0);
    ToolbarDialog* nested = bar->GetOpenSubToolbar();
    ASSERT_NE(nullptr, nested);
    EXPECT_EQ(0, bar->GetOpenSubIndex());
    EXPECT_EQ(bar, nested->GetParent());
    int32_t width = 0;
    int32_t height = 0;
    nested->GetRoot()->GetPaddedSize(width, height);
    UI::Element* button = bar->GetEntryElement(0);
    const int32_t centre = (button->GetLayoutLeft() + button->GetLayoutRight()) / 2;
    EXPECT_EQ(std::max(0, ui.GetUIWidth() - centre - (width - nested->GetRoot()->GetRightPad()) / 2),
              nested->GetRoot()->GetRightPad());
    EXPECT_EQ(bar->GetRadio()->GetLayoutHeight() + 2 * ToolbarRowPadding + 6, nested->GetRoot()->GetBottomPad());
    ui.Update(ToolbarFrame);
    EXPECT_TRUE(ui.IsDialogOpen(nested));
    // It stands wholly above the row of buttons, padding and all: none of the row lies under it.
    EXPECT_LE(nested->GetRoot()->GetLayoutBottom(), bar->GetRadio()->GetLayoutTop() - ToolbarRowPadding);

    Press(bar, 0);
    EXPECT_EQ(nullptr, bar->GetOpenSubToolbar());
    EXPECT_EQ(-1, bar->GetOpenSubIndex());
    ui.Update(ToolbarFrame);
    EXPECT_FALSE(ui.IsDialogOpen(nested));

    Press(bar, 0);
    nested = bar->GetOpenSubToolbar();
    ui.Update(ToolbarFrame);
    Press(bar, 1);
    EXPECT_EQ(1, bar->GetOpenSubIndex());
    ToolbarDialog* replaced = bar->GetOpenSubToolbar();
    ui.Update(ToolbarFrame);
    EXPECT_FALSE(ui.IsDialogOpen(nested));
    EXPECT_TRUE(ui.IsDialogOpen(replaced));

    // The tool check becomes the radio's choice: the nested bar closes; a nested-bar choice keeps it.
    bar->OnElementEvent(bar->GetRadio(), UI::ElementEvent::RadioChanged, ToolbarDialog::RadioId, 0, 0, 1, nullptr);
    EXPECT_EQ(replaced, bar->GetOpenSubToolbar());
    bar->OnElementEvent(bar->GetRadio(), UI::ElementEvent::RadioChanged, ToolbarDialog::RadioId, 0, 0, 2, nullptr);
    EXPECT_EQ(nullptr, bar->GetOpenSubToolbar());
    ui.Update(ToolbarFrame);
    EXPECT_FALSE(ui.IsDialogOpen(replaced));

    // A bookmark slot outside 0-4 does nothing; slot 2 is stored and its bar closes.
    Press(bar, 0);
    nested = bar->GetOpenSubToolbar();
    ui.Update(ToolbarFrame);
    Press(nested, 1);
    EXPECT_EQ(nested, bar->GetOpenSubToolbar());
    Press(nested, 0);
    EXPECT_TRUE(controller->bookmarks[2].set);
    EXPECT_EQ(nullptr, bar->GetOpenSubToolbar());
    ui.Update(ToolbarFrame);
    EXPECT_FALSE(ui.IsDialogOpen(nested));

    // Root, nested and nested again: closing the root closes all three.
    Press(bar, 0);
    nested = bar->GetOpenSubToolbar();
    ui.Update(ToolbarFrame);
    Press(nested, 2);
    ToolbarDialog* third = nested->GetOpenSubToolbar();
    ASSERT_NE(nullptr, third);
    ui.Update(ToolbarFrame);
    EXPECT_TRUE(ui.IsDialogOpen(third));
    ui.CloseDialog(bar);
    ui.Update(ToolbarFrame);
    EXPECT_FALSE(ui.IsDialogOpen(bar));
    EXPECT_FALSE(ui.IsDialogOpen(nested));
    EXPECT_FALSE(ui.IsDialogOpen(third));
}

// One press of Cancel does one thing: with a follow window open in front of the bar it closes that window and the
// pause-menu button stays quiet; the next press, with no window in front, reaches the button.
TEST_F(ToolbarDialogTest, CancelClosesAFollowWindowWithoutOpeningThePauseMenu)
{
    ToolbarDialog* bar = Open(Node(L"root", ToolbarSubToolbar, {Node(L"menu", ToolbarPauseMenu)}));
    UI::ButtonElement* pauseMenu = dynamic_cast<UI::ButtonElement*>(bar->GetEntryElement(0));
    ASSERT_NE(nullptr, pauseMenu);
    // Any dialog with a root serves the follow window, which finds its elements by name.
    const Object::ExternalPtr<UI::Dialog> look(ToolbarPath(L"tip"));
    ASSERT_TRUE(look.IsValid());
    ui.AddDialog(new FollowDialog(&ui, look.Get(), nullptr, nullptr));
    ui.Update(ToolbarFrame);
    ASSERT_EQ(1, FollowDialog::GetOpenCount());

    const int32_t cancel = static_cast<int32_t>(Toolbar::CancelKeyId);
    for (bool followOpen : {true, false})
    {
        SCOPED_TRACE(followOpen ? "a follow window in front" : "the bar alone");
        Hold(cancel, true);
        Step();
        ui.Update(ToolbarFrame);
        EXPECT_EQ(0, FollowDialog::GetOpenCount());
        EXPECT_EQ(!followOpen, pauseMenu->WasActivated());
        Hold(cancel, false);
        Step();
    }
}

// The tool tip of a button with a key shows the key's name in both texts; a negative key id changes nothing.
TEST_F(ToolbarDialogTest, TheHotKeyToolTipNamesTheButtonsKey)
{
    const Object::ExternalPtr<UI::Dialog> tip(ToolbarPath(L"tip"));
    ASSERT_TRUE(tip.IsValid());
    const Input::KeyMap* keys = Input::Configuration::Get()->GetKeyMap();
    const int32_t key = static_cast<int32_t>(Toolbar::CancelKeyId);
    const int32_t device = keys->GetDeviceForId(key, 0);
    ASSERT_GE(device, 0);
    ASSERT_LE(device, 2);
    const wchar_t* const devices[] = {L"Gamepad", L"Keyboard", L"Mouse"};
    Collection::Array<UI::StringTable::Entry> names;
    names.Add(UI::StringTable::Entry{System::String::Format(L"%s%i", devices[device], keys->GetInputForId(key, 0)),
                                     System::String(L"Esc")});
    ASSERT_TRUE(ResourceWriter::WriteStringTable(FileOf(ToolbarPath(L"keyNames")), names));
    GlobalResources global;
    global.inputNames = Object::ExternalPtr<UI::StringTable>(ToolbarPath(L"keyNames"));
    const System::String name(L"Esc");
    for (int32_t keyId : {key, -1})
    {
        SCOPED_TRACE(keyId);
        UI::ButtonElement owner;
        owner.SetKeyId(keyId);
        UI::DialogInstance shown(&ui, tip.Get(), nullptr, &owner, nullptr, 0);
        UI::TextElement* toolTip =
            dynamic_cast<UI::TextElement*>(shown.FindElement(System::String(L"textToolTip")).Get());
        UI::TextElement* hotKey =
            dynamic_cast<UI::TextElement*>(shown.FindElement(System::String(L"textHotKey")).Get());
        ASSERT_NE(nullptr, toolTip);
        ASSERT_NE(nullptr, hotKey);
        ASSERT_EQ(2, toolTip->GetParameterCount());
        ASSERT_EQ(2, hotKey->GetParameterCount());
        EXPECT_EQ(keyId >= 0 ? name : System::String(), toolTip->GetParameter(1));
        EXPECT_EQ(keyId >= 0 ? name : System::String(), hotKey->GetParameter(0));
    }
}

// A nested bar wider than twice the way from its button to the screen's left edge stands at that edge: on a screen
// as narrow as the root bar, the bar over its first button.
TEST_F(ToolbarDialogTest, AWideNestedBarStaysOnTheScreen)
{
    Toolbar* nested = Node(L"nested", ToolbarSubToolbar, {});
    Toolbar* root = Node(L"root", ToolbarSubToolbar, {nested});
    for (int32_t i = 0; i < ToolbarCells; ++i)
    {
        nested->childEntries.Add(Node((L"wide" + std::to_wstring(i)).c_str(), ToolbarPause));
        if (i > 0)
            root->childEntries.Add(Node((L"rest" + std::to_wstring(i)).c_str(), ToolbarPause));
    }
    ToolbarDialog* bar = Open(root);
    int32_t width = 0, height = 0;
    bar->GetRoot()->GetPaddedSize(width, height);
    const LayoutFaults::DeviceSize narrow(width, 600);
    ui.Update(ToolbarFrame);

    Press(bar, 0);
    ToolbarDialog* opened = bar->GetOpenSubToolbar();
    ASSERT_NE(nullptr, opened);
    ui.Update(ToolbarFrame);
    const UI::Element* button = bar->GetEntryElement(0);
    ASSERT_LT(button->GetLayoutLeft() + button->GetLayoutRight(), opened->GetRoot()->GetLayoutWidth())
        << "the bar is wider than twice the way from its button to the edge";
    EXPECT_EQ(0, opened->GetRoot()->GetLayoutLeft());
    EXPECT_LE(opened->GetRoot()->GetLayoutRight(), width);
}
