/*
 * Runs the page of a building's window that deals with its removal, its replacement or its ruin.
 * Creation looks the elements up once and numbers the buttons; each layout update then reads the
 * DestroyComponent afresh and shows either the damage side or the removal side. Button presses
 * come back by id and are passed on to the same component. Updates and events both go through
 * GetDestroy, which gives null for an incomplete panel, so the code after that check can use the
 * element pointers without testing them.
 */
#include "interface/windows/DestroyUI.h"

#include "economy/DestroyComponent.h"
#include "economy/StorageComponent.h"
#include "entity/ComponentEntity.h"
#include "interface/windows/PanelElements.h"
#include "ui/ButtonElement.h"
#include "ui/ProgressElement.h"
#include "ui/TextElement.h"

#include <initializer_list>

REFLECTED_TYPE_DEFINE(DestroyUI, UI::DialogController);

DestroyUI::DestroyUI()
    : progressRemove(nullptr), progressDestruct(nullptr), textRemove(nullptr), textUpgrade(nullptr),
      textDamage(nullptr), textFixing(nullptr), buttonReclaim(nullptr), buttonDestroy(nullptr), buttonRebuild(nullptr)
{
}

DestroyUI::~DestroyUI() {}

void DestroyUI::OnCreated()
{
    progressRemove = PanelElements::Find<UI::ProgressElement>(_container, L"progressRemove");
    progressDestruct = PanelElements::Find<UI::ProgressElement>(_container, L"progressDestruct");
    textRemove = PanelElements::Find<UI::TextElement>(_container, L"textRemove");
    textUpgrade = PanelElements::Find<UI::TextElement>(_container, L"textUpgrade");
    textDamage = PanelElements::Find<UI::TextElement>(_container, L"textDamage");
    textFixing = PanelElements::Find<UI::TextElement>(_container, L"textFixing");
    buttonReclaim = PanelElements::Find<UI::ButtonElement>(_container, L"buttonReclaim");
    buttonRebuild = PanelElements::Find<UI::ButtonElement>(_container, L"buttonRebuild");
    buttonDestroy = PanelElements::Find<UI::ButtonElement>(_container, L"buttonDestroy");
    // ShowFraction hands the bars a share such as 0.25, so a full bar has to stand at 1.
    for (UI::ProgressElement* bar : {progressRemove, progressDestruct})
    {
        if (bar != nullptr)
            bar->SetMaximumValue(1.0f);
    }
    PanelElements::SetId(buttonReclaim, ReclaimId);
    PanelElements::SetId(buttonRebuild, RebuildId);
    PanelElements::SetId(buttonDestroy, DestroyId);
    // GetDestroy needs the nine element pointers, so this comes after the lookups. OnUpdateLayout
    // may hide this button but never shows it, so hiding it once here lasts as long as the panel
    // does.
    const DestroyComponent* destroy = GetDestroy();
    if (destroy != nullptr && (destroy->IsDamaged() || destroy->damaged))
        PanelElements::Show(buttonReclaim, false);
}

DestroyComponent* DestroyUI::GetDestroy() const
{
    ComponentEntity* entity = PanelElements::EntityOf(_owner);
    // One missing element is enough to make the result null, which is what lets callers use the
    // pointers directly.
    const bool whole = progressRemove != nullptr && progressDestruct != nullptr && textRemove != nullptr &&
                       textUpgrade != nullptr && textDamage != nullptr && textFixing != nullptr &&
                       buttonReclaim != nullptr && buttonRebuild != nullptr && buttonDestroy != nullptr;
    return whole && entity != nullptr ? entity->GetComponent<DestroyComponent>() : nullptr;
}

void DestroyUI::OnUpdateLayout()
{
    const DestroyComponent* destroy = GetDestroy();
    if (destroy == nullptr)
    {
        PanelElements::Show(_container, false);
        return;
    }
    if (destroy->IsDamaged())
    {
        // While the damage is still going on the two ruin buttons are visible but disabled; they
        // become usable when it ends.
        const bool ruin = !destroy->IsBeingDamaged();
        buttonRebuild->Enable(ruin);
        buttonDestroy->Enable(ruin);
        // The element type is spelled out because the pointers are of different classes, and a
        // bare braced list could not deduce a common one.
        for (UI::Element* shown : std::initializer_list<UI::Element*>{buttonRebuild, buttonDestroy, textDamage})
            PanelElements::Show(shown, true);
        for (UI::Element* hidden : std::initializer_list<UI::Element*>{textFixing, textRemove, textUpgrade,
                                                                       progressRemove, progressDestruct, buttonReclaim})
            PanelElements::Show(hidden, false);
        return;
    }
    for (UI::Element* hidden : std::initializer_list<UI::Element*>{buttonRebuild, buttonDestroy, textDamage})
        PanelElements::Show(hidden, false);
    // Without a storage the bar keeps its last value; its visibility is settled below either way.
    if (const StorageComponent* storage = destroy->entity->GetComponent<StorageComponent>())
        PanelElements::ShowFraction(progressRemove,
                                    PanelElements::Fraction(storage->GetUsedCapacity(), storage->GetCapacity()));
    // Fraction gives exactly 0 when nothing is done or nothing is required, so the comparison with
    // 0 below is exact. With 30 of 120 done it gives 0.25: the dismantling bar shows 25 and takes
    // the place of the stock bar.
    const float dismantled = PanelElements::Fraction(destroy->dismantleDone, destroy->dismantleRequired);
    PanelElements::ShowFraction(progressDestruct, dismantled);
    PanelElements::Show(progressRemove, dismantled == 0.0f);
    PanelElements::Show(progressDestruct, dismantled != 0.0f);

    // The order decides: a building replaced by its own description counts as repair even if it
    // would also pass as an upgrade, so one of the three texts is shown at a time.
    const bool fixing = destroy->TargetIsOwnDescription();
    const bool upgrade = !fixing && destroy->IsUpgrade();
    PanelElements::Show(textFixing, fixing);
    PanelElements::Show(textUpgrade, upgrade);
    PanelElements::Show(textRemove, !fixing && !upgrade);
}

void DestroyUI::OnElementEvent(UI::Element*, int32_t code, int32_t id, int32_t, int32_t, int32_t, void*)
{
    // Events other than a button press leave the pointer null, so the one test below covers them
    // as well as a panel without its component.
    DestroyComponent* destroy = code == UI::ElementEvent::ButtonActivated ? GetDestroy() : nullptr;
    if (destroy == nullptr)
        return;
    switch (id)
    {
    case ReclaimId:
        destroy->Reclaim();
        break;
    case RebuildId:
        destroy->Rebuild();
        break;
    case DestroyId:
        destroy->Destroy();
        break;
    default:
        break;
    }
}
