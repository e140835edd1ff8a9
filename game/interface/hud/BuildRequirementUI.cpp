/*
 * Fills a dialog with a building type's icon, title, material costs and status. OnCreated finds
 * the type through the controller's owner and gathers the cost labels and base amounts, and the
 * setters then change what is shown. SetCostMultiplier depends on costLabels and costAmounts
 * sharing the same index, an order OnCreated sets up.
 */
#include "interface/hud/BuildRequirementUI.h"

#include "economy/BuildComponent.h"
#include "economy/RawMaterialComponent.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/UIComponent.h"
#include "object/InternalPtr.h"
#include "ui/DialogInstance.h"
#include "ui/ImageElement.h"
#include "ui/LabelElement.h"
#include "ui/TextElement.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(BuildRequirementUI, UI::DialogController);

namespace
{
    // Hides the element (shows it for false); nothing without one.
    void BuildBarHide(UI::Element* element, bool hide)
    {
        // The two arguments are the flags to set and the flags to clear, so one of them is always
        // 0.
        if (element != nullptr)
            element->SetFlagsOnOff(hide ? UI::Element::FlagHidden : 0u, hide ? 0u : UI::Element::FlagHidden);
    }

    System::String BuildBarNumber(int32_t value) { return System::String::Format(L"%i", value); }
}

BuildRequirementUI::BuildRequirementUI() : buildingType(nullptr), costMultiplier(1) {}

BuildRequirementUI::~BuildRequirementUI() {}

// Null without a dialog, without an element of that name, or when the element is of another class.
// Callers must test the result.
template <typename T>
T* BuildRequirementUI::Find(const wchar_t* name) const
{
    if (_dialog == nullptr)
        return nullptr;
    UI::Element* element = _dialog->FindElement(System::String(name)).Get();
    return element != nullptr && element->IsDerivedFrom(T::TypeId()) ? static_cast<T*>(element) : nullptr;
}

// The owner may be a UI element carrying the type as its user data, an entity, whose own
// description is used, or the description itself. Anything else gives null.
ComponentDescription* BuildRequirementUI::ResolveBuildingType() const
{
    Object::Base* owner = _owner;
    if (owner == nullptr)
        return nullptr;
    if (owner->IsDerivedFrom(UI::Element::TypeId()))
        owner = static_cast<UI::Element*>(owner)->GetUserData();
    else if (owner->IsDerivedFrom(ComponentEntity::TypeId()))
        return static_cast<ComponentEntity*>(owner)->componentDescription.Get();
    return owner != nullptr && owner->IsDerivedFrom(ComponentDescription::TypeId())
               ? static_cast<ComponentDescription*>(owner)
               : nullptr;
}

void BuildRequirementUI::OnCreated()
{
    buildingType = ResolveBuildingType();
    if (buildingType == nullptr)
        return;
    if (const ToolbarDescription* toolbar = buildingType->GetDescription<ToolbarDescription>())
    {
        if (UI::ImageElement* icon = Find<UI::ImageElement>(IconName))
            icon->SetSprite(UI::Sprite(toolbar->iconSheet, toolbar->iconName));
        if (UI::TextElement* title = Find<UI::TextElement>(TitleName))
            title->SetText(UI::String(toolbar->textTable, toolbar->nameKey));
    }
    UI::Element* multi = _dialog != nullptr ? _dialog->FindElement(System::String(MultiName)).Get() : nullptr;
    BuildBarHide(multi, true);
    UI::LabelElement* labels[CostLabelCount];
    // Labels are hidden before the build description is looked up, so a type without one shows no
    // costs.
    for (int32_t i = 0; i < CostLabelCount; ++i)
    {
        labels[i] = Find<UI::LabelElement>(CostLabelNames[i]);
        BuildBarHide(labels[i], true);
    }

    const BuildDescription* build = buildingType->GetDescription<BuildDescription>();
    if (build == nullptr)
        return;
    // Missing labels are left out, which closes the gaps: if the second label is absent, the
    // second material goes to the third.
    for (UI::LabelElement* label : labels)
    {
        if (label != nullptr)
            costLabels.Add(label);
    }
    for (int32_t i = 0; i < build->materials.GetCount(); ++i)
    {
        const BuildDescription::Material& cost = build->materials[i];
        costAmounts.Add(cost.amount);
        // Costs beyond the window's labels are counted, not shown.
        if (i >= costLabels.GetCount())
            continue;
        UI::LabelElement* label = costLabels[i];
        // A material without a raw-material description keeps the label's existing sprite, but its
        // amount is still shown.
        if (const RawMaterialDescription* material = RawMaterialDescription::Of(cost.material.Get()))
            label->SetSprite(UI::Sprite(material->icon, material->nameKey));
        label->SetParameter(0, BuildBarNumber(cost.amount));
        BuildBarHide(label, false);
    }
    if (build->spare)
        BuildBarHide(multi, false);
}

void BuildRequirementUI::SetIconColor(uint32_t colour)
{
    if (UI::Element* icon = _dialog != nullptr ? _dialog->FindElement(System::String(IconName)).Get() : nullptr)
        icon->SetColor(colour);
}

void BuildRequirementUI::SetSizeText(const System::String& text)
{
    UI::TextElement* size = Find<UI::TextElement>(SizeName);
    if (size == nullptr)
        return;
    size->SetParameter(0, text);
    BuildBarHide(size, text.IsEmpty());
}

void BuildRequirementUI::SetCostMultiplier(int32_t multiplier)
{
    costMultiplier = multiplier;
    // The lists can differ in length either way. With 3 labels and 5 costs only the first 3 are
    // updated.
    const int32_t shown = costLabels.GetCount() < costAmounts.GetCount() ? costLabels.GetCount() : costAmounts.GetCount();
    // The product starts from the base amount each time, so repeated calls do not build up: an
    // amount of 20 shows 60 for a multiplier of 3 and 40 for a later 2.
    for (int32_t i = 0; i < shown; ++i)
        costLabels[i]->SetParameter(0, BuildBarNumber(costAmounts[i] * costMultiplier));
}

// The key is looked up in the building type's own toolbar text table, so without a type there is
// nothing to show.
void BuildRequirementUI::SetStatus(const System::String& key)
{
    if (buildingType == nullptr)
        return;
    UI::TextElement* status = Find<UI::TextElement>(StatusName);
    if (status == nullptr)
        return;
    const ToolbarDescription* toolbar = buildingType->GetDescription<ToolbarDescription>();
    const UI::String text = toolbar != nullptr ? UI::String(toolbar->textTable, key) : UI::String();
    status->SetText(text);
    // The kind's name: the second text is the status of the kind's own window, with a parameter of its own.
    const UI::String name = toolbar != nullptr ? UI::String(toolbar->textTable, toolbar->nameKey) : UI::String();
    status->SetParameter(0, static_cast<System::String>(name));
    // Visibility follows the text that was looked up, not the key passed in.
    BuildBarHide(status, static_cast<System::String>(text).IsEmpty());
}
