/*
 * Keeps an entity's window in step with the entity's state, the edit tool's selection and the tool
 * controller's record of pinned windows. Layout passes choose the title colour and the page, while
 * OnUpdate watches for drags and clicks. The pin state is held by the check, the pinned flag and
 * the frame's movable flag. A drag changes the frame first and OnUpdate copies that to the check,
 * whereas a press of the check or a call of Pin reaches the frame through ApplyPin.
 */
#include "interface/hud/EntityUI.h"

#include "application/GameCamera.h"
#include "application/GameLoop.h"
#include "application/GlobalResources.h"
#include "economy/BuildComponent.h"
#include "economy/ClearAreaComponent.h"
#include "economy/DestroyComponent.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/StateMachine.h"
#include "entity/StateMachineComponent.h"
#include "entity/UIComponent.h"
#include "input/Configuration.h"
#include "input/KeyMap.h"
#include "interface/hud/ToolUI.h"
#include "interface/tools/EditTool.h"
#include "interface/tools/ToolController.h"
#include "ui/CheckElement.h"
#include "ui/DialogInstance.h"
#include "ui/PageElement.h"
#include "ui/UserInterface.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(EntityUI, UI::DialogController);

namespace
{
    // Life-cycle states from removal ordered to destroyed: the removal page.
    constexpr int32_t EntityWindowRemovalFirst = 3;
    constexpr int32_t EntityWindowRemovalLast = 7;
    // The planned state: the construction page.
    constexpr int32_t EntityWindowPlanned = 0;
}

EntityUI::EntityUI() : entity(nullptr), pinCheck(nullptr), pages(nullptr), pinned(false) {}

EntityUI::~EntityUI() {}

EntityUI* EntityUI::Of(const UI::DialogInstance* dialog)
{
    return dialog != nullptr ? static_cast<EntityUI*>(dialog->GetController(TypeId())) : nullptr;
}

ToolUI* EntityUI::GetToolUI() const { return ToolUI::Of(_dialog); }

void EntityUI::OnCreated()
{
    entity = _owner != nullptr && _owner->IsDerivedFrom(ComponentEntity::TypeId()) ? static_cast<ComponentEntity*>(_owner)
                                                                                    : nullptr;
    if (UI::Element* center = ToolUI::FindNamed(_dialog, CenterName, UI::Element::TypeId()))
        center->SetElementId(CenterId);
    // The lookup is given the class as well as the name, which the static_cast relies on.
    pinCheck = static_cast<UI::CheckElement*>(ToolUI::FindNamed(_dialog, PinName, UI::CheckElement::TypeId()));
    if (pinCheck != nullptr)
        pinCheck->SetElementId(PinId);
    pages = static_cast<UI::PageElement*>(ToolUI::FindNamed(_dialog, PagesName, UI::PageElement::TypeId()));
    pinned = false;
    // A new entity window is unpinned, whatever its frame found.
    if (ToolUI* frame = GetToolUI())
        frame->SetMovable(false);
}

// The record is keyed by the entity pointer, so it is removed here whether or not the window was
// pinned.
void EntityUI::OnClosed()
{
    ToolController* controller = ToolController::GetCurrent();
    if (controller != nullptr && entity != nullptr)
        controller->entityWindows.RemoveKey(entity);
}

// The order of the tests sets the priority: removal comes before construction, so a half-built
// site that is being removed shows the removal page.
int32_t EntityUI::ChoosePage() const
{
    const UIDescription* panels = entity != nullptr && entity->componentDescription.IsValid()
                                      ? entity->componentDescription->GetDescription<UIDescription>()
                                      : nullptr;
    const int32_t fallback = panels != nullptr ? panels->defaultPage : PageNormal;
    if (entity == nullptr)
        return fallback;
    const StateMachine* machine = StateMachineComponent::MachineOf(entity);
    // Without a state machine the state is -1, which matches neither the removal range nor the
    // planned state.
    const int32_t state = machine != nullptr ? machine->GetState() : -1;
    const BuildComponent* build = entity->GetComponent<BuildComponent>();
    if (build != nullptr || entity->GetComponent<DestroyComponent>() != nullptr)
    {
        if (state >= EntityWindowRemovalFirst && state <= EntityWindowRemovalLast)
            return PageRemoval;
        // An unfinished build shows construction in any state outside the removal range; a
        // finished one does so only while planned.
        if ((build != nullptr && !build->IsFinished()) || state == EntityWindowPlanned)
            return PageConstruction;
        // OnUpdateLayout sets the page on each pass, so the alternative view has to be read back
        // and returned here, or the next pass would replace it with the default.
        return GetActivePage() == PageAlternative ? PageAlternative : fallback;
    }
    // Reached only by entities with neither a build nor a destroy component, such as a plain area
    // to be cleared.
    if (entity->GetComponent<ClearAreaComponent>() != nullptr && state == EntityWindowPlanned)
        return PageConstruction;
    return fallback;
}

void EntityUI::OnUpdateLayout()
{
    const ToolController* controller = ToolController::GetCurrent();
    const Tool* tool = controller != nullptr ? controller->tool : nullptr;
    // The class test comes before the cast in the same chain, so another tool is never read as an
    // edit tool.
    const bool selected = tool != nullptr && tool->IsDerivedFrom(EditTool::TypeId()) && entity != nullptr &&
                          static_cast<const EditTool*>(tool)->GetSelectedEntity() == entity;
    if (ToolUI* frame = GetToolUI())
        frame->SetTitleColor(selected ? SelectedTitleColour : TitleColour);
    if (pages != nullptr)
        pages->SetActivePage(ChoosePage());
}

void EntityUI::OnUpdate(const System::Time&)
{
    ToolUI* frame = GetToolUI();
    if (frame != nullptr)
    {
        // An entity window can always be dragged; dragging pins it.
        frame->EnableDragToPin(true);
        // A difference means the frame was made movable or fixed from outside this controller. The
        // frame wins, and updating both the flag and the check makes IsPinned agree with it on the
        // next update.
        if (frame->IsMovable() != IsPinned())
        {
            pinned = frame->IsMovable();
            if (pinCheck != nullptr)
                pinCheck->EnableCheck(pinned);
        }
    }

    const Input::Configuration* input = Input::Configuration::Get();
    const Input::KeyMap* keys = input != nullptr ? input->GetKeyMap() : nullptr;
    const UI::UserInterface* ui = _dialog != nullptr ? _dialog->GetUserInterface() : nullptr;
    int32_t x = 0;
    int32_t y = 0;
    // GetCursor fills x and y, so it has to come before the dialog lookup that uses them. The
    // click is ignored when the user interface reports a different dialog first at that point,
    // which keeps overlapping windows from both selecting their entity.
    if (entity == nullptr || keys == nullptr || ui == nullptr || !keys->Pressed(0, GlobalResources::ActionMouseLeft) ||
        !ToolUI::GetCursor(_dialog, x, y) || ui->GetFirstContainedDialog(x, y) != _dialog)
        return;
    ToolController* controller = ToolController::GetCurrent();
    if (controller == nullptr)
        return;
    // An edit tool that is already active is kept; any other tool is replaced first.
    if (controller->tool == nullptr || !controller->tool->IsDerivedFrom(EditTool::TypeId()))
        controller->SetTool(nullptr);
    // Tested again because SetTool may have changed the tool, and the cast needs an edit tool.
    if (controller->tool != nullptr && controller->tool->IsDerivedFrom(EditTool::TypeId()))
        static_cast<EditTool*>(controller->tool)->Select(entity);
}

void EntityUI::OnElementEvent(UI::Element*, int32_t code, int32_t id, int32_t, int32_t, int32_t, void*)
{
    if (code != UI::ElementEvent::ButtonActivated)
        return;
    switch (id)
    {
    case CloseId:
        // A fresh edit tool: nothing stays selected.
        if (ToolController* controller = ToolController::GetCurrent())
            controller->SetTool(nullptr);
        break;
    case CenterId:
        CenterCamera();
        break;
    case PinId:
        // Copies the check's own state instead of flipping the flag. Without a check the flag
        // keeps its value and is applied as it stands.
        if (pinCheck != nullptr)
            pinned = pinCheck->IsChecked();
        ApplyPin();
        break;
    default:
        break;
    }
}

// The check takes precedence when there is one; the flag decides only in its absence.
bool EntityUI::IsPinned() const { return pinCheck != nullptr ? pinCheck->IsChecked() : pinned; }

int32_t EntityUI::GetActivePage() const { return pages != nullptr ? pages->GetActivePage() : -1; }

// Sets the flag and the check before ApplyPin, which reads the state back through IsPinned and so
// sees true in either case.
void EntityUI::Pin()
{
    pinned = true;
    if (pinCheck != nullptr)
        pinCheck->EnableCheck(true);
    ApplyPin();
}

// The frame is updated before the controller and entity are tested, so the window's movability
// follows the pin even when there is nothing to record.
void EntityUI::ApplyPin()
{
    const bool pin = IsPinned();
    if (ToolUI* frame = GetToolUI())
        frame->SetMovable(pin);
    ToolController* controller = ToolController::GetCurrent();
    if (controller == nullptr || entity == nullptr)
        return;
    // The corners are those at the time of this call. A pinned state without a dialog has no place
    // to store and leaves the record unchanged.
    if (pin && _dialog != nullptr)
        controller->RememberEntityWindow(entity, _dialog->GetLeftCorner(), _dialog->GetTopCorner());
    else if (!pin)
        controller->entityWindows.RemoveKey(entity);
}

void EntityUI::CenterCamera()
{
    GameLoop* game = GameLoop::Get();
    Math::Vector3 focus;
    // The focus point is used only if GetFocusPoint reports success; otherwise the camera keeps
    // its target.
    if (game == nullptr || game->camera == nullptr || !ToolController::GetFocusPoint(entity, focus))
        return;
    game->camera->SetTarget(focus);
}
