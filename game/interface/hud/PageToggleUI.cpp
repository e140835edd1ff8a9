/*
 * Lets a check box switch a window between two pages, and disables the box while some other page
 * is active. OnCreated finds both elements, OnUpdateLayout asks CanToggle again on each layout
 * pass, and an activation of the check box sets chosenPage and shows it.
 */
#include "interface/hud/PageToggleUI.h"

#include "interface/hud/EntityUI.h"
#include "interface/hud/ToolUI.h"
#include "ui/CheckElement.h"
#include "ui/PageElement.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(PageToggleUI, UI::DialogController);

PageToggleUI::PageToggleUI() : check(nullptr), pages(nullptr), chosenPage(EntityUI::PageNormal) {}

PageToggleUI::~PageToggleUI() {}

bool PageToggleUI::CanToggle() const
{
    if (pages == nullptr)
        return false;
    const int32_t active = pages->GetActivePage();
    return active == EntityUI::PageNormal || active == EntityUI::PageAlternative;
}

void PageToggleUI::OnCreated()
{
    check = _container != nullptr ? static_cast<UI::CheckElement*>(_container->FindElementType(UI::CheckElement::TypeId()))
                                  : nullptr;
    if (check != nullptr)
        check->SetElementId(CheckId);
    pages = static_cast<UI::PageElement*>(ToolUI::FindNamed(_dialog, EntityUI::PagesName, UI::PageElement::TypeId()));
    chosenPage = EntityUI::PageNormal;
    // A window already on a page outside the pair keeps it, although chosenPage is still reset to
    // the normal one.
    if (CanToggle())
        pages->SetActivePage(chosenPage);
}

void PageToggleUI::OnUpdateLayout()
{
    const bool enable = CanToggle();
    // IsDisabled equal to the wanted enabled state means the box is in the wrong state, so Enable
    // is called only on a change.
    if (check != nullptr && check->IsDisabled() == enable)
        check->Enable(enable);
}

void PageToggleUI::OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t, int32_t, int32_t, void*)
{
    if (code != UI::ElementEvent::ButtonActivated || id != CheckId || check == nullptr || element != check)
        return;
    chosenPage = check->IsChecked() ? EntityUI::PageAlternative : EntityUI::PageNormal;
    if (pages != nullptr)
        pages->SetActivePage(chosenPage);
}
