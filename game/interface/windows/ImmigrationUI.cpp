/*
 * Shows whether a group of nomads awaits an answer and passes the player's answer on. The elements
 * are found once at creation; each layout update asks the ImmigrationComponent for its state and
 * sets texts and buttons from that one flag. A press goes to the same component, and the panel
 * shows the outcome at its next layout update.
 */
#include "interface/windows/ImmigrationUI.h"

#include "application/GameLoop.h"
#include "citizen/ImmigrationComponent.h"
#include "entity/ComponentEntity.h"
#include "interface/windows/PanelElements.h"
#include "ui/ButtonElement.h"
#include "ui/TextElement.h"

REFLECTED_TYPE_DEFINE(ImmigrationUI, UI::DialogController);

ImmigrationUI::ImmigrationUI() : textNone(nullptr), textNomad(nullptr), buttonAllow(nullptr), buttonDeny(nullptr) {}

ImmigrationUI::~ImmigrationUI() {}

void ImmigrationUI::OnCreated()
{
    textNone = PanelElements::Find<UI::TextElement>(_container, L"textNone");
    textNomad = PanelElements::Find<UI::TextElement>(_container, L"textNomad");
    buttonAllow = PanelElements::Find<UI::ButtonElement>(_container, L"buttonAllow");
    buttonDeny = PanelElements::Find<UI::ButtonElement>(_container, L"buttonDeny");
    PanelElements::SetId(buttonAllow, AllowId);
    PanelElements::SetId(buttonDeny, DenyId);
}

ImmigrationComponent* ImmigrationUI::GetImmigration() const
{
    ComponentEntity* entity = PanelElements::EntityOf(_owner);
    // The four elements are required together, so OnUpdateLayout can use the buttons and the nomad
    // text without null checks.
    const bool whole = textNone != nullptr && textNomad != nullptr && buttonAllow != nullptr && buttonDeny != nullptr;
    return whole && entity != nullptr ? entity->GetComponent<ImmigrationComponent>() : nullptr;
}

void ImmigrationUI::OnUpdateLayout()
{
    const ImmigrationComponent* immigration = GetImmigration();
    if (immigration == nullptr)
    {
        PanelElements::Show(_container, false);
        return;
    }
    // One flag drives both texts and both buttons, so the two texts are never shown together.
    const bool deciding = immigration->IsAwaitingDecision();
    buttonAllow->Enable(deciding);
    buttonDeny->Enable(deciding);
    PanelElements::Show(textNomad, deciding);
    PanelElements::Show(textNone, !deciding);
    const GameLoop* game = GameLoop::Get();
    // The parameters are set even while the text is hidden, so it is already filled in when it
    // appears. Without a running game the town's name is empty.
    textNomad->SetParameter(0, PanelElements::Number(immigration->GetNomadCount()));
    textNomad->SetParameter(1, game != nullptr ? game->name : System::String());
}

void ImmigrationUI::OnElementEvent(UI::Element*, int32_t code, int32_t id, int32_t, int32_t, int32_t, void*)
{
    // The component is looked up again for each press and not kept between events.
    ImmigrationComponent* immigration = code == UI::ElementEvent::ButtonActivated ? GetImmigration() : nullptr;
    if (immigration == nullptr)
        return;
    if (id == AllowId)
        immigration->Allow();
    else if (id == DenyId)
        immigration->Deny();
}
