/*
 * Builds a row of buttons from a toolbar node's children, keeps them in step with the game and
 * carries out their presses. The constructor fills two parallel arrays, entries and entryElements,
 * and an element's id is its position in both, which is how OnElementEvent gets from a press back
 * to its node. State shared with the rest of the game, such as speed, pause and current tool,
 * lives in the ToolController and is read afresh on each layout update. A nested bar is another
 * ToolbarDialog with this one as its parent. The tool tip controller at the end fills in a
 * button's key name.
 */
#include "interface/hud/ToolbarDialog.h"

#include "application/GlobalResources.h"
#include "economy/TownManager.h"
#include "entity/ComponentDescription.h"
#include "entity/RunningGame.h"
#include "entity/UIComponent.h"
#include "interface/tools/ToolController.h"
#include "interface/hud/Toolbar.h"

#include "input/Configuration.h"
#include "input/KeyMap.h"
#include "system/Filename.h"
#include "system/String.h"
#include "ui/ButtonElement.h"
#include "ui/CheckElement.h"
#include "ui/Dialog.h"
#include "ui/Element.h"
#include "ui/ImageElement.h"
#include "ui/RadioElement.h"
#include "ui/Sprite.h"
#include "ui/String.h"
#include "ui/TableElement.h"
#include "ui/TextElement.h"
#include "ui/UserInterface.h"

#include <algorithm>

REFLECTED_TYPE_DEFINE(ToolbarDialog, UI::DialogInstance);
REFLECTED_TYPE_DEFINE_NO_IN_PLACE(HotKeyToolTipUI, UI::DialogController);

namespace
{
    // Ascending order matters: StepSpeed moves by position, and OnUpdateLayout takes the first and
    // last as the slowest and fastest.
    constexpr int ToolbarSpeeds[] = {1, 2, 5, 10};

    // A missing element and one of another type both give null, so callers need a single check.
    template <typename T>
    T* ToolbarElementAs(UI::Element* element)
    {
        return element != nullptr && element->IsDerivedFrom(T::TypeId()) ? static_cast<T*>(element) : nullptr;
    }

    // The building type's toolbar entry, or null.
    const ToolbarDescription* ToolbarDescriptionOf(const Toolbar* node)
    {
        return node->targetDescription.IsValid() ? node->targetDescription->GetDescription<ToolbarDescription>()
                                                 : nullptr;
    }

    bool ToolbarTakesLookFromType(uint32_t kind)
    {
        return kind == ToolbarBuildTool || kind == ToolbarDescriptionWindow;
    }

    // The kinds without a case of their own, from the description window to the speed steps, share
    // the plain button template.
    int32_t ToolbarTemplateOf(uint32_t kind)
    {
        switch (kind)
        {
        case ToolbarSpeedLabel:
            return ToolbarDialog::LabelTemplate;
        case ToolbarSubToolbar:
            return ToolbarDialog::SubToolbarTemplate;
        case ToolbarBuildTool:
            return ToolbarDialog::ToolTemplate;
        default:
            return ToolbarDialog::ButtonTemplate;
        }
    }

    // Without a town the count is 0: entries that open a building are then disabled, while tools
    // with a build limit above 0 stay enabled.
    int32_t ToolbarBuildingCount(const ComponentDescription* type)
    {
        const TownManager* town = RunningGame::GetTownManager();
        return town != nullptr ? town->CountBuildingsOfType(type) : 0;
    }

    // The speed the game runs at: none while paused, whatever speed it will resume at.
    int32_t ShownSpeed(const ToolController& controller) { return controller.paused ? 0 : controller.speed; }

    void ToolbarSetText(UI::DialogInstance* dialog, const wchar_t* name, int32_t parameter,
                        const System::String& text)
    {
        UI::TextElement* element = ToolbarElementAs<UI::TextElement>(dialog->FindElement(System::String(name)).Get());
        if (element != nullptr)
            element->SetParameter(parameter, text);
    }
}

ToolbarDialog::ToolbarDialog()
    : radio(nullptr), node(nullptr), openSubToolbar(nullptr), openSubIndex(-1), speedIndex(0)
{
}

ToolbarDialog::ToolbarDialog(UI::UserInterface* ui, const UI::Dialog* dialog, UI::DialogInstance* parent,
                             Toolbar* shown)
    : DialogInstance(ui, dialog, parent, nullptr, nullptr, 0),
      radio(nullptr),
      node(shown),
      openSubToolbar(nullptr),
      openSubIndex(-1),
      speedIndex(0)
{
    UI::Element* root = GetRoot();
    UI::TableElement* table =
        root != nullptr ? ToolbarElementAs<UI::TableElement>(root->FindElement(System::String(L"toolbarContent")))
                        : nullptr;
    radio = root != nullptr ? ToolbarElementAs<UI::RadioElement>(root->FindElement(System::String(L"toolBar")))
                            : nullptr;
    // The id lies apart from the entry ids, which count up from 0, so OnElementEvent can tell the
    // group's event from an entry's.
    if (radio != nullptr)
        radio->SetElementId(RadioId);
    if (table != nullptr && node != nullptr && dialog != nullptr)
    {
        // Entries past the table's cells are not shown: cells are not added.
        const int32_t shownCount = std::min(node->childEntries.GetCount(), table->ChildCount());
        for (int32_t i = 0; i < shownCount; ++i)
        {
            Toolbar* child = node->childEntries[i].Get();
            if (child == nullptr)
                continue;
            // The id is the position the entry will take in entries, not the cell number i. If
            // child 1 is missing, child 2 still goes into cell 2 but gets id 1. Both arrays grow
            // only after MakeEntry succeeds, which keeps ids and positions equal.
            UI::Element* element = MakeEntry(child, entries.GetCount());
            if (element == nullptr)
                continue;
            entryElements.Add(element);
            entries.Add(child);
            table->SetChild(element, i);
        }
    }
    // Done after the cells are filled, so that the check buttons just made are there to be found.
    if (radio != nullptr)
        radio->FindCheckBoxes();
    // Must come before FindSpeedIndex, which searches this array and falls back to its first
    // value.
    for (int speed : ToolbarSpeeds)
        speeds.Add(speed);
    speedIndex = FindSpeedIndex();
    // Writes the speed back so that the game runs at one of the steps: a speed of 3 is not found,
    // gives index 0 and becomes 1. This happens for nested bars too, as they run the same
    // constructor.
    if (ToolController* controller = ToolController::GetCurrent())
        controller->speed = speeds[speedIndex];
}

ToolbarDialog::~ToolbarDialog() {}

// Creates the element from the template of the entry's kind, then gives it name, key, id, tool tip
// and icon. The dialog must not be null; the constructor checks that before calling.
UI::Element* ToolbarDialog::MakeEntry(Toolbar* entry, int32_t index)
{
    const UI::Dialog* dialog = GetDialog();
    const int32_t templateIndex = ToolbarTemplateOf(entry->entryKind);
    if (templateIndex >= dialog->GetTemplateCount())
        return nullptr;
    UI::Element* element = dialog->CreateElement(dialog->GetTemplate(templateIndex));
    if (element == nullptr)
        return nullptr;
    element->SetName(System::String(entry->GetPath().GetPathIdentifer()));

    UI::String text;
    UI::Sprite icon;
    bool lookMissing = false;
    // These two kinds show the text and icon of their building type; the others carry their own in
    // the node.
    if (ToolbarTakesLookFromType(entry->entryKind))
    {
        const ToolbarDescription* look = ToolbarDescriptionOf(entry);
        lookMissing = look == nullptr;
        if (look != nullptr)
        {
            text = UI::String(look->textTable, look->tooltipKey);
            icon = UI::Sprite(look->iconSheet, look->iconName);
        }
    }
    else
    {
        text = UI::String(entry->textTable, entry->textKey);
        icon = UI::Sprite(entry->iconSheet, entry->iconName);
    }
    // The label leaves before it gets an id, events or a tool tip, as it is not a button.
    // OnUpdateLayout writes its text.
    if (entry->entryKind == ToolbarSpeedLabel)
        return element;

    // The pause menu entry ignores its stored keyId, so the "Cancel" key reaches it whatever the
    // resource says.
    if (UI::ButtonElement* button = ToolbarElementAs<UI::ButtonElement>(element))
        button->SetKeyId(entry->entryKind == ToolbarPauseMenu ? static_cast<int32_t>(Toolbar::CancelKeyId)
                                                              : static_cast<int32_t>(entry->keyId));
    element->SetElementId(index);
    element->SetUserData(entry->targetDescription.Get());
    element->SetToolTip(text);
    element->SetFlagsOnOff(UI::Element::FlagEvents, 0);
    // Only direct children that are images take the icon, and each of them does. Without a valid
    // icon the template's images stay as they are.
    if (icon.IsValid())
    {
        for (int32_t i = 0; i < element->ChildCount(); ++i)
            if (UI::ImageElement* image = ToolbarElementAs<UI::ImageElement>(element->Child(i)))
                image->SetSprite(icon);
    }
    // A tool or window entry of a type the toolbar knows nothing of cannot act.
    if (lookMissing)
        element->Enable(false);
    return element;
}

void ToolbarDialog::OnOpened() {}

void ToolbarDialog::OnClosed()
{
    DialogInstance::OnClosed();
    CloseSubToolbar();
}

// Forgets the bar and its index along with closing it, so the next press of the same button opens
// it again instead of counting as a second press. Clearing the radio choice keeps that button from
// staying chosen with no bar above it.
void ToolbarDialog::CloseSubToolbar()
{
    if (openSubToolbar == nullptr)
        return;
    GetUserInterface()->CloseDialog(openSubToolbar);
    openSubToolbar = nullptr;
    openSubIndex = -1;
    if (radio != nullptr)
        radio->SetActiveRadio(UI::RadioElement::NoRadio);
}

// Without a controller the first speed is taken as current, which gives index 0.
int32_t ToolbarDialog::FindSpeedIndex() const
{
    const ToolController* controller = ToolController::GetCurrent();
    const int32_t speed = controller != nullptr ? controller->speed : speeds[0];
    for (int32_t i = 0; i < speeds.GetCount(); ++i)
        if (speeds[i] == speed)
            return i;
    return 0;
}

void ToolbarDialog::StepSpeed(int32_t step)
{
    // Starts from the controller's speed rather than the stored speedIndex, so a speed changed
    // elsewhere is respected. At speed 2 a step of 1 goes from index 1 to 2, which is 5; at 10 the
    // index is held at 3 and the speed stays 10.
    speedIndex = std::clamp(FindSpeedIndex() + step, 0, speeds.GetCount() - 1);
    if (ToolController* controller = ToolController::GetCurrent())
        controller->speed = speeds[speedIndex];
}

void ToolbarDialog::OnUpdateLayout()
{
    DialogInstance::OnUpdateLayout();
    const ToolController* controller = ToolController::GetCurrent();
    // Without a controller the availability of the entries is left alone as well.
    if (controller == nullptr)
        return;
    for (int32_t i = 0; i < entries.GetCount(); ++i)
    {
        UI::Element* element = entryElements[i];
        switch (entries[i]->entryKind)
        {
        case ToolbarBuildTool:
            if (UI::CheckElement* check = ToolbarElementAs<UI::CheckElement>(element))
            {
                // Cleared when the tool went by other means; only the player's press sets it.
                if (controller->description != entries[i]->targetDescription.Get() && check->IsChecked())
                    check->EnableCheck(false);
            }
            break;
        case ToolbarSpeedUp:
            element->Enable(controller->speed < speeds[speeds.GetCount() - 1]);
            break;
        case ToolbarSpeedDown:
            element->Enable(controller->speed > speeds[0]);
            break;
        case ToolbarResume:
            element->Enable(controller->paused);
            break;
        case ToolbarPause:
            element->Enable(!controller->paused);
            break;
        // While the game is paused the label reads "0x"; at speed 5 it reads "5x".
        case ToolbarSpeedLabel:
            if (element->ChildCount() > LabelTextChild)
            {
                if (UI::TextElement* text = ToolbarElementAs<UI::TextElement>(element->Child(LabelTextChild)))
                    text->SetParameter(0, System::String::Format(L"%ix", ShownSpeed(*controller)));
            }
            break;
        default:
            break;
        }
    }
    UpdateAvailability();
}

void ToolbarDialog::UpdateAvailability()
{
    for (int32_t i = 0; i < entries.GetCount(); ++i)
    {
        const Toolbar* entry = entries[i];
        // An entry without a building type keeps the state MakeEntry gave it, so a tool disabled
        // there is not enabled again.
        if (entry->targetDescription.IsNull())
            continue;
        switch (entry->entryKind)
        {
        case ToolbarBuildTool:
            // A negative limit means no limit. With a limit of 1 the tool is enabled at 0
            // buildings and disabled at 1. A type without a ToolbarDescription is passed over and
            // stays disabled.
            if (const ToolbarDescription* look = ToolbarDescriptionOf(entry))
                entryElements[i]->Enable(look->buildLimit < 0 ||
                                         ToolbarBuildingCount(entry->targetDescription.Get()) < look->buildLimit);
            break;
        case ToolbarOpenBuilding:
            entryElements[i]->Enable(ToolbarBuildingCount(entry->targetDescription.Get()) > 0);
            break;
        default:
            break;
        }
    }
}

// Handles two events: a change of the radio group, where c is the position of the chosen entry,
// and the activation of a button, where id is that position.
void ToolbarDialog::OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                                   void* data)
{
    DialogInstance::OnElementEvent(element, code, id, a, b, c, data);
    if (code == UI::ElementEvent::RadioChanged && id == RadioId && c >= 0 && c < entries.GetCount())
    {
        // Choosing an entry that is not a nested bar closes the open one. CloseSubToolbar is not
        // used here because it would also clear the choice just made.
        if (entries[c]->entryKind != ToolbarSubToolbar && openSubToolbar != nullptr)
        {
            GetUserInterface()->CloseDialog(openSubToolbar);
            openSubToolbar = nullptr;
            openSubIndex = -1;
        }
        return;
    }
    // The range check guards the array access below against elements whose id is not an entry's
    // position.
    if (code != UI::ElementEvent::ButtonActivated || id < 0 || id >= entries.GetCount())
        return;
    Toolbar* entry = entries[id];
    ToolController* controller = ToolController::GetCurrent();
    switch (entry->entryKind)
    {
    case ToolbarSubToolbar:
        OpenSubToolbar(id);
        break;
    case ToolbarBuildTool:
        if (controller != nullptr)
        {
            const UI::CheckElement* check = ToolbarElementAs<UI::CheckElement>(element);
            // The check state is read after the press: checked picks the building type's tool,
            // unchecked passes null to drop it.
            controller->SetTool(check != nullptr && check->IsChecked() ? entry->targetDescription.Get() : nullptr);
        }
        break;
    case ToolbarDescriptionWindow:
        if (controller != nullptr)
            controller->ToggleDescriptionWindow(entry->targetDescription.Get());
        break;
    case ToolbarPauseMenu:
        if (controller != nullptr)
            controller->OpenPauseMenu();
        break;
    case ToolbarOpenBuilding:
        if (const TownManager* town = RunningGame::GetTownManager())
        {
            ComponentEntity* building = town->GetBuildingOfType(entry->targetDescription.Get(), 0);
            if (controller != nullptr && building != nullptr)
                controller->FocusEntity(nullptr, building);
        }
        break;
    case ToolbarCameraBookmark:
        // A slot outside 0 to 4 does nothing at all; the nested bar stays open too.
        if (entry->bookmarkSlot < 0 || entry->bookmarkSlot >= BookmarkSlots)
            break;
        if (controller != nullptr)
            controller->SetBookmark(entry->bookmarkSlot);
        // The nested bar holding the bookmark buttons closes.
        if (UI::DialogInstance* parent = GetParent(); parent != nullptr && parent->IsDerivedFrom(TypeId()))
            static_cast<ToolbarDialog*>(parent)->CloseSubToolbar();
        break;
    // Stepping the speed leaves the pause alone, so a paused game stays paused and takes the new
    // speed when resumed.
    case ToolbarSpeedDown:
        StepSpeed(-1);
        break;
    case ToolbarPause:
        if (controller != nullptr)
            controller->paused = true;
        break;
    case ToolbarResume:
        if (controller != nullptr)
            controller->paused = false;
        break;
    case ToolbarSpeedUp:
        StepSpeed(1);
        break;
    default:
        break;
    }
}

// Works as a toggle. The open bar is closed in either case; if the same button was pressed, that
// is all, otherwise the bar of the new entry takes its place. With none open openSubIndex is -1,
// which no entry position equals.
void ToolbarDialog::OpenSubToolbar(int32_t index)
{
    UI::UserInterface* ui = GetUserInterface();
    if (openSubToolbar != nullptr)
        ui->CloseDialog(openSubToolbar);
    if (index == openSubIndex)
    {
        openSubIndex = -1;
        openSubToolbar = nullptr;
        return;
    }
    // Passing this as the parent is what lets a bookmark button in the nested bar find the bar
    // that must close it.
    openSubToolbar = new ToolbarDialog(ui, GetDialog(), this, entries[index]);
    PlaceSubToolbar(openSubToolbar, entryElements[index]);
    openSubIndex = index;
    ui->AddDialog(openSubToolbar);
}

void ToolbarDialog::PlaceSubToolbar(ToolbarDialog* sub, UI::Element* button) const
{
    UI::Element* subRoot = sub->GetRoot();
    if (subRoot == nullptr)
        return;
    int32_t width = 0;
    int32_t height = 0;
    // Measured before SetPadding below replaces the padding that this size includes.
    subRoot->GetPaddedSize(width, height);
    const int32_t screenWidth = GetUserInterface()->GetUIWidth();
    const int32_t buttonCentre = (button->GetLayoutLeft() + button->GetLayoutRight()) / 2;
    // Centred over its button, but no further right than the screen's left edge allows: a bar wider than twice the
    // way from the button to that edge would pass it.
    const int32_t barWidth = width - subRoot->GetLeftPad() - subRoot->GetRightPad();
    // The distance kept free on the right of the bar. On a screen 1000 wide with a bar 200 wide
    // and no padding, a button centred at 500 gives 400, so the bar spans 400 to 600. One centred
    // at 50 would give 850, which is cut to 800 and puts the bar's left edge at 0. One centred at
    // 950 would give -50, which is raised to 0.
    const int32_t right = std::max(0, std::min(screenWidth - buttonCentre - width / 2, screenWidth - barWidth));
    // Above the whole row of buttons, its padding included: a bar lying over the row would hide its top and let
    // presses there through to the buttons beneath.
    int32_t rowWidth = 0;
    // Stays 0 without a radio group, and the bar then rises only by the root's bottom padding.
    int32_t rowHeight = 0;
    if (radio != nullptr)
        radio->GetPaddedSize(rowWidth, rowHeight);
    const int32_t bottom = rowHeight + (GetRoot() != nullptr ? GetRoot()->GetBottomPad() : 0);
    subRoot->SetPadding(0, right, 0, bottom);
}

// ---------------------------------------------------------------------------------------------------------------------

HotKeyToolTipUI::HotKeyToolTipUI() {}

HotKeyToolTipUI::~HotKeyToolTipUI() {}

// Looks the key up once, when the tool tip is created. If the owner is not a button, its key id is
// negative or a needed object is missing, the texts stay as the dialog has them.
void HotKeyToolTipUI::OnCreated()
{
    const UI::ButtonElement* button = _owner != nullptr && _owner->IsDerivedFrom(UI::ButtonElement::TypeId())
                                          ? static_cast<const UI::ButtonElement*>(_owner)
                                          : nullptr;
    const Input::Configuration* configuration = Input::Configuration::Get();
    const GlobalResources* global = GlobalResources::Get();
    if (button == nullptr || button->GetKeyId() < 0 || configuration == nullptr || _dialog == nullptr ||
        global == nullptr)
        return;
    const Input::KeyMap* keys = configuration->GetKeyMap();
    if (keys == nullptr)
        return;
    const int32_t key = button->GetKeyId();
    // Only the first binding of the key id, number 0, is shown.
    const System::String name =
        global->GetInputName(keys->GetDeviceForId(key, 0), keys->GetInputForId(key, 0));
    // The two texts take the name at different parameter positions. Either element may be absent
    // from the dialog; ToolbarSetText then skips it.
    ToolbarSetText(_dialog, L"textToolTip", ToolTipKeyParameter, name);
    ToolbarSetText(_dialog, L"textHotKey", HotKeyParameter, name);
}
