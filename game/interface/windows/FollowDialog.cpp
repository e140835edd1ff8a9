/*
 * Ties the game camera to one citizen for as long as the window is open. Opening finds the texts
 * and counts the window, layout updates refresh the label and activity, and each update moves the
 * camera target and polls the Cancel key. The windows share one open count, from which the tool
 * controller's flag is derived. The button and the key both end in CloseSelf, which detaches the
 * window from its opener before closing it.
 */
#include "interface/windows/FollowDialog.h"

#include "application/GameCamera.h"
#include "application/GameLoop.h"
#include "application/GlobalResources.h"
#include "citizen/CitizenComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/ModelComponent.h"
#include "input/Configuration.h"
#include "input/KeyMap.h"
#include "interface/tools/ToolController.h"
#include "interface/windows/CitizenRules.h"
#include "interface/windows/CitizenUI.h"
#include "interface/windows/PanelElements.h"
#include "ui/ButtonElement.h"
#include "ui/TextElement.h"
#include "ui/UserInterface.h"

REFLECTED_TYPE_DEFINE(FollowDialog, UI::DialogInstance);

int32_t FollowDialog::openCount = 0;

FollowDialog::FollowDialog()
    : citizen(nullptr), opener(nullptr), followText(nullptr), actionText(nullptr), counted(false)
{
}

FollowDialog::FollowDialog(UI::UserInterface* ui, const UI::Dialog* dialog, CitizenUI* opener,
                           CitizenComponent* citizen)
    : DialogInstance(ui, dialog, nullptr, nullptr, nullptr, 0),
      citizen(citizen),
      opener(opener),
      followText(nullptr),
      actionText(nullptr),
      counted(false)
{
    // Its frame starts below the status bar, on the row where the game opens its windows.
    SetUpperLeft(0, ToolController::DescriptionWindowTop, false);
}

// Covers a window destroyed without having been closed; after OnClosed this changes nothing, since
// the window is no longer counted.
FollowDialog::~FollowDialog() { CountOpen(false); }

void FollowDialog::CountOpen(bool open)
{
    // Makes repeated calls harmless, so closing and then destroying a window lowers the shared
    // count once.
    if (open == counted)
        return;
    counted = open;
    openCount += open ? 1 : -1;
    // The flag follows the total and not this window: with two open, closing one takes the count
    // from 2 to 1 and the flag stays set. The count is kept even when there is no current
    // controller.
    if (ToolController* tools = ToolController::GetCurrent())
        tools->followActive = openCount > 0;
}

void FollowDialog::OnOpened()
{
    DialogInstance::OnOpened();
    PanelElements::SetId(PanelElements::FindInWindow<UI::ButtonElement>(this, L"buttonClose"), CloseId);
    followText = PanelElements::FindInWindow<UI::TextElement>(this, L"textFollow");
    // The name is filled in once here, while parameter 1, the label, is renewed on each layout
    // update.
    if (followText != nullptr && citizen != nullptr)
        followText->SetParameter(0, citizen->Name);
    actionText = PanelElements::FindInWindow<UI::TextElement>(this, L"textAction");
    CountOpen(true);
}

void FollowDialog::OnClosed()
{
    CountOpen(false);
    DialogInstance::OnClosed();
}

void FollowDialog::OnUpdateLayout()
{
    DialogInstance::OnUpdateLayout();
    if (citizen == nullptr)
        return;
    if (followText != nullptr)
        followText->SetParameter(1, CitizenRules::LabelText(*citizen));
    CitizenRules::ShowEntry(actionText, CitizenRules::ActionEntry(*citizen));
}

void FollowDialog::OnUpdate(const System::Time& time)
{
    DialogInstance::OnUpdate(time);
    GameLoop* game = GameLoop::Get();
    const ModelComponent* model = citizen != nullptr ? citizen->entity->GetComponent<ModelComponent>() : nullptr;
    if (model != nullptr && game != nullptr && game->camera != nullptr)
    {
        // Only the ground position is taken from the model, so its height does not move the target
        // up or down.
        const Math::Vector3 place = model->transform.Offset();
        game->camera->SetTarget(Math::Vector3(place.X().AsFloat(), place.Y().AsFloat(), 0.0f));
    }
    const Input::Configuration* input = Input::Configuration::Get();
    const Input::KeyMap* keys = input != nullptr ? input->GetKeyMap() : nullptr;
    // The press is this window's alone: the toolbar's pause-menu button behind it listens to the same key.
    UI::UserInterface* ui = GetUserInterface();
    // The key is taken only after a real press, because TakeKey comes last in the condition.
    // Without a user interface there is nobody to share the press with, and the window closes
    // anyway.
    if (keys != nullptr && keys->Pressed(0, GlobalResources::ActionCancel) &&
        (ui == nullptr || ui->TakeKey(GlobalResources::ActionCancel)))
        CloseSelf();
}

void FollowDialog::OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                                  void* data)
{
    DialogInstance::OnElementEvent(element, code, id, a, b, c, data);
    if (code == UI::ElementEvent::ButtonActivated && id == CloseId)
        CloseSelf();
}

void FollowDialog::CloseSelf()
{
    // The opener lets go first, so it does not keep a pointer to a window that is being closed.
    // Clearing the link then keeps a second call from reaching the opener again.
    if (opener != nullptr)
        opener->ForgetFollowWindow(this);
    opener = nullptr;
    if (UI::UserInterface* ui = GetUserInterface())
        ui->CloseDialog(this);
}
