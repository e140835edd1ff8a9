/*
 * Lets the player pick the crop, tree or animal kind of a building from the templates the town
 * knows. The base class fills the combo, keeps it current and turns a pick back into a template;
 * the derived panels supply the category and the component that GetSelection reads and
 * SetSelection writes. A pick runs from the combo's item data to an index in the town's list, then
 * to SetSelection. The component is looked up from the owner on every use, so the panels keep
 * pointers to their elements but none to the building.
 */
#include "interface/windows/SelectResourceUI.h"

#include "economy/CropFieldComponent.h"
#include "economy/OrchardComponent.h"
#include "economy/PastureComponent.h"
#include "economy/TownManager.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/RunningGame.h"
#include "interface/tools/ToolDescriptions.h"
#include "interface/windows/PanelElements.h"
#include "ui/ComboElement.h"
#include "ui/ProgressElement.h"
#include "ui/SliderElement.h"
#include "ui/Sprite.h"
#include "ui/String.h"

#include <cstddef>

REFLECTED_TYPE_DEFINE_ABSTRACT(SelectResourceUI, UI::DialogController);
REFLECTED_TYPE_DEFINE(CropUI, SelectResourceUI);
REFLECTED_TYPE_DEFINE(OrchardUI, SelectResourceUI);
REFLECTED_TYPE_DEFINE(PastureUI, SelectResourceUI);

namespace
{
    // The component of the class of the panel's entity.
    template <typename T>
    T* SelectPanelComponent(Object::Base* owner)
    {
        ComponentEntity* entity = PanelElements::EntityOf(owner);
        return entity != nullptr ? entity->GetComponent<T>() : nullptr;
    }

    // A field's crop or an orchard's tree: the first choice for an empty one switches its work on first.
    template <typename T>
    void SelectPanelPlant(T* component, Object::ExternalPtr<ComponentDescription> T::*choice,
                          ComponentDescription* chosen)
    {
        if (component == nullptr)
            return;
        // Tested before the assignment below, since a stored choice would no longer read as empty.
        // Later picks replace the plant and leave the control as it is.
        if ((component->*choice).Get() == nullptr && chosen != nullptr)
            component->ToggleControl(T::ControlEnabled);
        component->*choice = chosen;
    }

    // The yield bar's share and the combo's enabling of a field or orchard; the panel hidden without its component.
    void SelectPanelGrowth(UI::Element* container, UI::ComboElement* combo, UI::ProgressElement* yield, bool present,
                           float share)
    {
        if (!present)
        {
            PanelElements::Show(container, false);
            return;
        }
        PanelElements::ShowFraction(yield, share);
        PanelElements::Enable(combo, combo != nullptr && combo->GetItemCount() > 0);
    }

    UI::ProgressElement* SelectPanelYieldBar(UI::Element* container)
    {
        UI::ProgressElement* bar = PanelElements::Find<UI::ProgressElement>(container, L"yield");
        if (bar != nullptr)
            bar->SetMaximumValue(1.0f);
        return bar;
    }
}

// ---------------------------------------------------------------------------------------------------------------------

SelectResourceUI::SelectResourceUI() : combo(nullptr) {}

SelectResourceUI::~SelectResourceUI() {}

bool SelectResourceUI::IsOfCategory(const ComponentDescription* kind) const
{
    const SelectDescription* select = kind != nullptr ? kind->GetDescription<SelectDescription>() : nullptr;
    return select != nullptr && select->category == static_cast<uint32_t>(GetSelectCategory());
}

// Goes over the same list with the same test as Refill, because OnUpdate compares this number with
// the combo's item count. If the two tests drifted apart, the numbers could stay different and the
// combo would be rebuilt on every update.
int32_t SelectResourceUI::CountMatching() const
{
    const TownManager* town = RunningGame::GetTownManager();
    int32_t count = 0;
    for (int32_t i = 0; town != nullptr && i < town->GetKnownTemplateCount(); ++i)
        count += IsOfCategory(town->GetKnownTemplate(i)) ? 1 : 0;
    return count;
}

void SelectResourceUI::Refill()
{
    if (combo == nullptr)
        return;
    // Emptied before the town is looked up, so without a town the combo stays empty.
    combo->RemoveAllItems();
    const ComponentDescription* current = GetSelection();
    const TownManager* town = RunningGame::GetTownManager();
    int32_t currentItem = UI::ComboElement::NoItem;
    for (int32_t i = 0; town != nullptr && i < town->GetKnownTemplateCount(); ++i)
    {
        const ComponentDescription* kind = town->GetKnownTemplate(i);
        if (!IsOfCategory(kind))
            continue;
        // IsOfCategory has already found this description, so neither the kind nor the result is
        // null here.
        const SelectDescription* select = kind->GetDescription<SelectDescription>();
        // The item carries the template's index in the town's list, as the combo's own positions
        // skip the other categories: with crops at indices 1 and 4, items 0 and 1 carry 1 and 4.
        const int32_t item = combo->AddItem(UI::Sprite(select->iconSheet, select->iconName),
                                            UI::String(select->textTable, select->textKey),
                                            reinterpret_cast<void*>(static_cast<intptr_t>(i)));
        if (kind == current)
            currentItem = item;
    }
    if (currentItem != UI::ComboElement::NoItem)
        combo->SetCurrentItem(currentItem);
}

void SelectResourceUI::OnCreated()
{
    combo = PanelElements::FindInWindow<UI::ComboElement>(_dialog, L"selectResource");
    PanelElements::SetId(combo, ComboId);
    // Refill calls GetSelection and GetSelectCategory, which are pure in this class, so it has to
    // run here and not in the constructor, where the derived versions cannot be reached yet.
    Refill();
}

// The three panels below replace this pass without calling it and repeat the test for an empty
// combo, so a change here does not reach them.
void SelectResourceUI::OnUpdateLayout() { PanelElements::Enable(combo, combo != nullptr && combo->GetItemCount() > 0); }

void SelectResourceUI::OnUpdate(const System::Time&)
{
    if (combo != nullptr && CountMatching() != combo->GetItemCount())
        Refill();
}

void SelectResourceUI::OnElementEvent(UI::Element*, int32_t code, int32_t id, int32_t, int32_t, int32_t, void*)
{
    if (code != UI::ElementEvent::SelectionChanged || id != ComboId || combo == nullptr)
        return;
    const int32_t item = combo->GetCurrentItem();
    const TownManager* town = RunningGame::GetTownManager();
    if (item < 0 || item >= combo->GetItemCount() || town == nullptr)
        return;
    const int32_t index = static_cast<int32_t>(reinterpret_cast<intptr_t>(combo->GetItemData(item)));
    // The index was stored when the combo was last filled, so it is checked against the town's
    // list as it is now.
    if (index >= 0 && index < town->GetKnownTemplateCount())
        SetSelection(town->GetKnownTemplate(index));
}

// ---------------------------------------------------------------------------------------------------------------------

CropUI::CropUI() : yield(nullptr) {}

CropUI::~CropUI() {}

CropFieldComponent* CropUI::GetField() const { return SelectPanelComponent<CropFieldComponent>(_owner); }

void CropUI::OnCreated()
{
    SelectResourceUI::OnCreated();
    yield = SelectPanelYieldBar(_container);
}

void CropUI::OnUpdateLayout()
{
    CropFieldComponent* field = GetField();
    // Growth is read only from a field that exists; the 0 passed otherwise is not drawn, as the
    // panel is hidden first.
    SelectPanelGrowth(_container, combo, yield, field != nullptr, field != nullptr ? field->GetAverageGrowth() : 0.0f);
}

void CropUI::SetSelection(ComponentDescription* chosen) { SelectPanelPlant(GetField(), &CropFieldComponent::crop, chosen); }

ComponentDescription* CropUI::GetSelection() const
{
    const CropFieldComponent* field = GetField();
    // Null stands for a missing field as well as for an empty one.
    return field != nullptr ? field->crop.Get() : nullptr;
}

// ---------------------------------------------------------------------------------------------------------------------

OrchardUI::OrchardUI() : yield(nullptr) {}

OrchardUI::~OrchardUI() {}

OrchardComponent* OrchardUI::GetOrchard() const { return SelectPanelComponent<OrchardComponent>(_owner); }

void OrchardUI::OnCreated()
{
    SelectResourceUI::OnCreated();
    yield = SelectPanelYieldBar(_container);
}

void OrchardUI::OnUpdateLayout()
{
    OrchardComponent* orchard = GetOrchard();
    SelectPanelGrowth(_container, combo, yield, orchard != nullptr,
                      orchard != nullptr ? orchard->GetAverageFruit() : 0.0f);
}

// Takes the same path as a crop, with tree as the member that SelectPanelPlant tests and writes.
void OrchardUI::SetSelection(ComponentDescription* chosen) { SelectPanelPlant(GetOrchard(), &OrchardComponent::tree, chosen); }

ComponentDescription* OrchardUI::GetSelection() const
{
    const OrchardComponent* orchard = GetOrchard();
    return orchard != nullptr ? orchard->tree.Get() : nullptr;
}

// ---------------------------------------------------------------------------------------------------------------------

PastureUI::PastureUI() : slider(nullptr) {}

PastureUI::~PastureUI() {}

PastureComponent* PastureUI::GetPasture() const { return SelectPanelComponent<PastureComponent>(_owner); }

void PastureUI::OnCreated()
{
    SelectResourceUI::OnCreated();
    slider = PanelElements::Find<UI::SliderElement>(_container, L"slider");
    PanelElements::SetId(slider, SliderId);
    RefreshSlider();
}

void PastureUI::RefreshSlider()
{
    const PastureComponent* pasture = GetPasture();
    if (slider == nullptr || pasture == nullptr)
        return;
    slider->SetMinimumValue(0.0f);
    // Two capacities meet here: GetAnimalCapacity is the upper bound, while the field named
    // capacity is the count the player wants. With a bound of 20 and a wanted count of 12, the
    // slider runs from 0 to 20 and stands at 12.
    slider->SetMaximumValue(static_cast<float>(pasture->GetAnimalCapacity()));
    slider->SetCurrentValue(static_cast<float>(pasture->capacity));
}

void PastureUI::OnUpdateLayout()
{
    const PastureComponent* pasture = GetPasture();
    if (pasture == nullptr)
    {
        PanelElements::Show(_container, false);
        return;
    }
    PanelElements::Enable(combo, combo != nullptr && combo->GetItemCount() > 0 && pasture->GetAnimalCount() == 0);
    if (slider != nullptr)
    {
        slider->SetParameter(0, PanelElements::Number(pasture->GetAnimalCount()));
        slider->SetParameter(1, PanelElements::Number(pasture->capacity));
    }
}

void PastureUI::OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                               void* data)
{
    // The base handles the combo's pick; the ids 500 and 501 keep those events apart from the
    // slider's.
    SelectResourceUI::OnElementEvent(element, code, id, a, b, c, data);
    PastureComponent* pasture = GetPasture();
    // The cast drops the fraction, so a slider at 7.9 asks for 7 animals.
    if (code == UI::ElementEvent::SliderChanged && id == SliderId && slider != nullptr && pasture != nullptr)
        pasture->capacity = static_cast<int32_t>(slider->GetCurrentValue());
}

void PastureUI::SetSelection(ComponentDescription* chosen)
{
    PastureComponent* pasture = GetPasture();
    if (pasture == nullptr)
        return;
    if (pasture->kind.Get() == nullptr && chosen != nullptr)
    {
        pasture->SetKind(chosen);
        pasture->ToggleControl(PastureComponent::ControlOpen);
    }
    pasture->SetKind(chosen);
    // The bound depends on the kind, so it is read after SetKind, and any count wanted before is
    // replaced by the full capacity. RefreshSlider comes last because it reads both numbers.
    pasture->capacity = pasture->GetAnimalCapacity();
    RefreshSlider();
}

ComponentDescription* PastureUI::GetSelection() const
{
    const PastureComponent* pasture = GetPasture();
    return pasture != nullptr ? pasture->kind.Get() : nullptr;
}
