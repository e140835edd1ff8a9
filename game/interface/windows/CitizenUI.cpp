/*
 * Fills a citizen's page from the owner entity on each layout update and answers its three
 * buttons. OnCreated looks up the elements and gives the buttons their ids; OnElementEvent uses
 * those ids to choose between focusing a related entity and opening the follow window. The citizen
 * is fetched again for each update and event instead of being cached. The followWindow pointer is
 * the state shared with the follow window, and it has to be cleared whenever that window goes, by
 * OnClosed or ForgetFollowWindow.
 */
#include "interface/windows/CitizenUI.h"

#include "application/GameLoop.h"
#include "citizen/CitizenComponent.h"
#include "economy/AttendanceComponent.h"
#include "entity/ComponentEntity.h"
#include "interface/tools/ToolController.h"
#include "interface/windows/CitizenRules.h"
#include "interface/windows/FollowDialog.h"
#include "interface/windows/PanelElements.h"
#include "object/ExternalPtr.h"
#include "ui/ButtonElement.h"
#include "ui/Dialog.h"
#include "ui/ImageElement.h"
#include "ui/NumberElement.h"
#include "ui/TextElement.h"
#include "ui/UserInterface.h"

REFLECTED_TYPE_DEFINE(CitizenUI, UI::DialogController);

CitizenUI::CitizenUI()
    : imageMale(nullptr), imageFemale(nullptr), textName(nullptr), numberAge(nullptr), textProfession(nullptr),
      textEducatedYes(nullptr), textEducatedNo(nullptr), textClothing(nullptr), textTool(nullptr),
      buttonProfession(nullptr), buttonHome(nullptr), buttonFollow(nullptr), textNameIs(nullptr), textAction(nullptr),
      followWindow(nullptr)
{
}

CitizenUI::~CitizenUI() {}

void CitizenUI::OnCreated()
{
    // Elements that lie outside the page's container are searched for in the whole window, the
    // others only below the container.
    imageMale = PanelElements::FindInWindow<UI::ImageElement>(_dialog, L"imageMale");
    imageFemale = PanelElements::FindInWindow<UI::ImageElement>(_dialog, L"imageFemale");
    textName = PanelElements::Find<UI::TextElement>(_container, L"textName");
    numberAge = PanelElements::Find<UI::NumberElement>(_container, L"numberAge");
    textProfession = PanelElements::Find<UI::TextElement>(_container, L"textProfession");
    textEducatedYes = PanelElements::Find<UI::TextElement>(_container, L"textEducatedYes");
    textEducatedNo = PanelElements::Find<UI::TextElement>(_container, L"textEducatedNo");
    textClothing = PanelElements::Find<UI::TextElement>(_container, L"textClothing");
    textTool = PanelElements::Find<UI::TextElement>(_container, L"textTool");
    buttonProfession = PanelElements::FindInWindow<UI::ButtonElement>(_dialog, L"buttonProfession");
    buttonHome = PanelElements::FindInWindow<UI::ButtonElement>(_dialog, L"buttonHome");
    buttonFollow = PanelElements::FindInWindow<UI::ButtonElement>(_dialog, L"buttonFollow");
    textNameIs = PanelElements::Find<UI::TextElement>(_container, L"textNameIs");
    textAction = PanelElements::Find<UI::TextElement>(_container, L"textAction");
    hearts.Build(PanelElements::Find<UI::Element>(_container, L"groupHearts"));
    stars.Build(PanelElements::Find<UI::Element>(_container, L"groupStars"));
    PanelElements::SetId(buttonHome, HomeId);
    PanelElements::SetId(buttonProfession, ProfessionId);
    PanelElements::SetId(buttonFollow, FollowId);
}

CitizenComponent* CitizenUI::GetCitizen() const
{
    ComponentEntity* entity = PanelElements::EntityOf(_owner);
    return entity != nullptr ? entity->GetComponent<CitizenComponent>() : nullptr;
}

void CitizenUI::OnClosed()
{
    // The field is cleared before the close request, so a ForgetFollowWindow call made during the
    // close finds nothing left to clear, and the page never keeps a pointer to a window it has
    // asked to close.
    FollowDialog* window = followWindow;
    followWindow = nullptr;
    UI::UserInterface* ui = window != nullptr ? window->GetUserInterface() : nullptr;
    if (ui != nullptr)
        ui->CloseDialog(window);
}

void CitizenUI::ForgetFollowWindow(const FollowDialog* window)
{
    // The comparison keeps a call from some other window from dropping the reference to the one
    // now open.
    if (followWindow == window)
        followWindow = nullptr;
}

void CitizenUI::OnUpdateLayout()
{
    const CitizenComponent* citizen = GetCitizen();
    // Visibility is set both ways, so a page hidden for lack of a citizen returns once the owner
    // has one.
    PanelElements::Show(_container, citizen != nullptr);
    if (citizen == nullptr)
        return;
    const CitizenDescription& values = citizen->GetValues();
    CitizenRules::ShowGender(imageMale, imageFemale, *citizen);
    // Reaching the requirement exactly counts as educated; one of the two texts is shown at a
    // time.
    const bool uneducated = citizen->EducationPoints < values.FullEducation;
    PanelElements::Show(textEducatedNo, uneducated);
    PanelElements::Show(textEducatedYes, !uneducated);
    if (textName != nullptr)
        textName->SetParameter(0, citizen->Name);
    if (numberAge != nullptr)
        numberAge->SetValue(CitizenRules::ShownAge(*citizen));
    CitizenRules::ShowEntry(textClothing, citizen->ClothingKind);
    CitizenRules::ShowEntry(textTool, CitizenRules::ToolEntry(*citizen));
    if (textProfession != nullptr)
        textProfession->SetText(CitizenRules::LabelText(*citizen));
    hearts.SetRating(citizen->Health, values.MaxHealth);
    stars.SetRating(citizen->Happiness, values.MaxHappiness);
    // This condition mirrors the choice of target in OnElementEvent: a student's button leads to
    // the school, otherwise a work place is needed. Change the two together, or the button may be
    // enabled with nowhere to go.
    PanelElements::Enable(buttonProfession, citizen->Workplace.Get() != nullptr || CitizenRules::IsStudent(*citizen));
    PanelElements::Enable(buttonHome, citizen->Home.Get() != nullptr);
    if (textNameIs != nullptr)
        textNameIs->SetParameter(0, citizen->Name);
    CitizenRules::ShowEntry(textAction, CitizenRules::ActionEntry(*citizen));
}

void CitizenUI::OnElementEvent(UI::Element*, int32_t code, int32_t id, int32_t, int32_t, int32_t, void*)
{
    CitizenComponent* citizen = GetCitizen();
    if (code != UI::ElementEvent::ButtonActivated || citizen == nullptr)
        return;
    // Stays null when the citizen has no such place, and the press is then ignored below.
    ComponentEntity* target = nullptr;
    switch (id)
    {
    case ProfessionId:
        if (CitizenRules::IsStudent(*citizen))
            target = citizen->School->entity;
        else
            target = citizen->Workplace.Get();
        break;
    case HomeId:
        target = citizen->Home.Get();
        break;
    case FollowId:
        OpenFollowWindow(citizen);
        return;
    default:
        return;
    }
    ToolController* tools = ToolController::GetCurrent();
    if (tools != nullptr && target != nullptr)
        tools->FocusEntity(_dialog, target);
}

void CitizenUI::OpenFollowWindow(CitizenComponent* citizen)
{
    UI::UserInterface* ui = _dialog != nullptr ? _dialog->GetUserInterface() : nullptr;
    if (ui == nullptr)
        return;
    // One follow window per page: a second press raises the open one and creates nothing.
    if (followWindow != nullptr)
    {
        ui->BringDialogToFront(followWindow);
        return;
    }
    const Object::ExternalPtr<UI::Dialog> dialog{System::Filename(FollowDialog::DialogPath)};
    if (!dialog.IsValid())
        return;
    // The window receives this page so that it can report its own closing through
    // ForgetFollowWindow. The page keeps a plain pointer, while the user interface is given the
    // window to show and is also the one asked to close it.
    followWindow = new FollowDialog(ui, dialog.Get(), this, citizen);
    ui->AddDialog(followWindow);
}
