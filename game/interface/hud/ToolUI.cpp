/*
 * Runs the frame of an entity or building type window: its title, its close button and its
 * dragging by the border. OnCreated works out the building type from the owner, prepares the named
 * elements and adds the type's panel controllers. Mouse events only start and end a drag; OnUpdate
 * does the moving, reading the cursor itself. The flags movable, dragging and pendingDrag decide
 * whether a press moves the window at once, waits for enough travel or does nothing.
 */
#include "interface/hud/ToolUI.h"

#include "application/GlobalResources.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/UIComponent.h"
#include "input/Configuration.h"
#include "input/KeyMap.h"
#include "interface/tools/ToolController.h"
#include "ui/DialogInstance.h"
#include "ui/TextElement.h"
#include "ui/UserInterface.h"

#include <cstdlib>

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(ToolUI, UI::DialogController);

ToolUI::ToolUI()
    : buildingType(nullptr), title(nullptr), movable(false), dragging(false), dragOffsetX(0), dragOffsetY(0),
      dragToPin(false), pendingDrag(false), pressX(0), pressY(0)
{
}

ToolUI::~ToolUI() {}

ToolUI* ToolUI::Of(const UI::DialogInstance* dialog)
{
    return dialog != nullptr ? static_cast<ToolUI*>(dialog->GetController(TypeId())) : nullptr;
}

UI::Element* ToolUI::FindNamed(const UI::DialogInstance* dialog, const wchar_t* name, uint32_t type)
{
    UI::Element* element = dialog != nullptr ? dialog->FindElement(System::String(name)).Get() : nullptr;
    // The class test is what makes the static casts of callers valid; an element of the right name
    // but another class counts as absent.
    return element != nullptr && element->IsDerivedFrom(type) ? element : nullptr;
}

bool ToolUI::GetCursor(const UI::DialogInstance* dialog, int32_t& x, int32_t& y)
{
    const Input::Configuration* input = Input::Configuration::Get();
    const Input::KeyMap* keys = input != nullptr ? input->GetKeyMap() : nullptr;
    const UI::UserInterface* ui = dialog != nullptr ? dialog->GetUserInterface() : nullptr;
    // On failure x and y are left as they were, so a caller must test the result before using
    // them.
    if (keys == nullptr || ui == nullptr)
        return false;
    // The raw mouse values are put through UIScaled so that they can be compared with dialog
    // corners and press points.
    x = ui->UIScaled(keys->GetValue(0, GlobalResources::ActionMouseX));
    y = ui->UIScaled(keys->GetValue(0, GlobalResources::ActionMouseY));
    return true;
}

bool ToolUI::IsLeftHeld()
{
    const Input::Configuration* input = Input::Configuration::Get();
    const Input::KeyMap* keys = input != nullptr ? input->GetKeyMap() : nullptr;
    return keys != nullptr && keys->GetValue(0, GlobalResources::ActionMouseLeft) != 0;
}

void ToolUI::OnCreated()
{
    buildingType = nullptr;
    // The owner may be the building type itself or an entity that has one. With any other owner
    // the type stays null, and the title text and the panels are skipped.
    if (_owner != nullptr && _owner->IsDerivedFrom(ComponentDescription::TypeId()))
        buildingType = static_cast<ComponentDescription*>(_owner);
    else if (_owner != nullptr && _owner->IsDerivedFrom(ComponentEntity::TypeId()))
        buildingType = static_cast<ComponentEntity*>(_owner)->componentDescription.Get();

    title = static_cast<UI::TextElement*>(FindNamed(_dialog, TitleName, UI::TextElement::TypeId()));
    const ToolbarDescription* toolbar =
        buildingType != nullptr ? buildingType->GetDescription<ToolbarDescription>() : nullptr;
    if (title != nullptr && toolbar != nullptr)
        title->SetText(UI::String(toolbar->textTable, toolbar->nameKey));
    if (UI::Element* close = FindNamed(_dialog, CloseName, UI::Element::TypeId()))
        close->SetElementId(CloseId);
    UI::Element* border = FindNamed(_dialog, BorderName, UI::Element::TypeId());
    if (border != nullptr)
        border->SetFlagsOnOff(UI::Element::FlagEvents, 0);
    if (border != nullptr)
        border->SetElementId(BorderId);
    // A window without a border element has nothing to be dragged by, so it starts out fixed.
    movable = border != nullptr;
    dragging = false;
    dragToPin = false;

    const UIDescription* panels = buildingType != nullptr ? buildingType->GetDescription<UIDescription>() : nullptr;
    if (panels != nullptr && _dialog != nullptr)
        panels->AddControllers(*_dialog, _owner);
}

void ToolUI::OnElementEvent(UI::Element*, int32_t code, int32_t id, int32_t a, int32_t b, int32_t, void*)
{
    UI::UserInterface* ui = _dialog != nullptr ? _dialog->GetUserInterface() : nullptr;
    switch (code)
    {
    case UI::ElementEvent::LeftPressed:
        if (id != BorderId)
            break;
        // A movable window follows the cursor from the press on. A fixed one with dragToPin set
        // only notes the press, and OnUpdate later decides whether it becomes a drag.
        if (movable)
            BeginDrag(a, b);
        else if (dragToPin)
            BeginPendingDrag(a, b);
        break;
    case UI::ElementEvent::LeftReleased:
        EndDrag();
        break;
    case UI::ElementEvent::DialogLeftPressed:
    case UI::ElementEvent::DialogRightPressed:
    case UI::ElementEvent::DialogMiddlePressed:
        if (ui != nullptr)
            ui->BringDialogToFront(_dialog);
        break;
    case UI::ElementEvent::ButtonActivated:
        if (id != CloseId)
            break;
        if (ui != nullptr)
            ui->CloseDialog(_dialog);
        if (ToolController* controller = ToolController::GetCurrent())
        {
            auto entry = controller->descriptionWindows.Find(buildingType);
            // Only the open mark is cleared; the remembered position stays in the entry.
            if (entry.IsValid())
                entry->value.open = false;
        }
        break;
    default:
        break;
    }
}

void ToolUI::OnUpdate(const System::Time&)
{
    int32_t x = 0;
    int32_t y = 0;
    if (!GetCursor(_dialog, x, y))
        return;
    const bool held = IsLeftHeld();
    if (pendingDrag)
    {
        // Travel beyond the slack on either axis is enough. A distance of exactly PendingDragSlack
        // still counts as a plain press.
        if (std::abs(x - pressX) > PendingDragSlack || std::abs(y - pressY) > PendingDragSlack)
        {
            pendingDrag = false;
            movable = true;
            dragging = true;
            // The offset is taken from the point of the press, not from the present cursor, so the
            // window catches up with the travel already made. A press at 110 on a window at 100
            // gives offset 10, and a cursor now at 130 puts the window at 120.
            dragOffsetX = pressX - _dialog->GetLeftCorner();
            dragOffsetY = pressY - _dialog->GetTopCorner();
        }
        // A release ends only the waiting. If the slack was passed in this same update, dragging
        // is already set and the window still makes its move below.
        if (!held)
            pendingDrag = false;
    }
    if (!dragging || !movable)
        return;
    // The corner is held at 0 or above: a cursor at 5 with offset 10 would give -5 and becomes 0.
    const int32_t left = x - dragOffsetX > 0 ? x - dragOffsetX : 0;
    const int32_t top = y - dragOffsetY > 0 ? y - dragOffsetY : 0;
    _dialog->SetUpperLeft(left, top, false);
    if (ToolController* controller = ToolController::GetCurrent())
    {
        auto entry = controller->descriptionWindows.Find(buildingType);
        // Only an existing entry is updated; a type without one is not added here.
        if (entry.IsValid())
        {
            entry->value.x = left;
            entry->value.y = top;
        }
        // An entity's window is also remembered under the entity itself, in addition to the entry
        // of its type.
        if (_owner != nullptr && _owner->IsDerivedFrom(ComponentEntity::TypeId()))
            controller->RememberEntityWindow(static_cast<ComponentEntity*>(_owner), left, top);
    }
    // Tested after the move, so the position at the release is still applied. It also ends the
    // drag when no release event reached this window.
    if (!held)
        dragging = false;
}

void ToolUI::SetMovable(bool value)
{
    movable = value;
    // A drag under way ends with the permission, so it does not resume by itself when the window
    // becomes movable again.
    if (!movable)
        dragging = false;
}

void ToolUI::BeginDrag(int32_t x, int32_t y)
{
    dragging = true;
    // Keeping the distance from the corner to the press holds the grabbed point under the cursor,
    // instead of making the corner jump to it.
    dragOffsetX = _dialog != nullptr ? x - _dialog->GetLeftCorner() : 0;
    dragOffsetY = _dialog != nullptr ? y - _dialog->GetTopCorner() : 0;
}

void ToolUI::BeginPendingDrag(int32_t x, int32_t y)
{
    pendingDrag = true;
    pressX = x;
    pressY = y;
}

void ToolUI::EndDrag()
{
    // A release may end a running drag or one still waiting for travel, so both flags are cleared.
    dragging = false;
    pendingDrag = false;
}

void ToolUI::SetTitleColor(uint32_t colour)
{
    // The title is null when the window has no text element of that name, and the colour is then
    // dropped.
    if (title != nullptr)
        title->SetColor(colour);
}
