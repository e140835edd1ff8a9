/*
 * Stateless helpers that let panel code work on elements which may be missing, and turn amounts
 * into fractions, percentages and text.
 */
#include "interface/windows/PanelElements.h"

#include "economy/RawMaterialComponent.h"
#include "entity/ComponentEntity.h"
#include "ui/ProgressElement.h"
#include "ui/String.h"

ComponentEntity* PanelElements::EntityOf(Object::Base* owner)
{
    return owner != nullptr && owner->IsDerivedFrom(ComponentEntity::TypeId()) ? static_cast<ComponentEntity*>(owner)
                                                                                : nullptr;
}

void PanelElements::Show(UI::Element* element, bool shown)
{
    // The first argument names the flags to set and the second those to clear, so showing an
    // element clears the hidden flag.
    const uint32_t hidden = UI::Element::FlagHidden;
    if (element != nullptr)
        element->SetFlagsOnOff(shown ? 0u : hidden, shown ? hidden : 0u);
}

void PanelElements::Enable(UI::Element* element, bool enabled)
{
    if (element != nullptr)
        element->Enable(enabled);
}

void PanelElements::SetId(UI::Element* element, int32_t id)
{
    if (element != nullptr)
        element->SetElementId(id);
}

System::String PanelElements::Number(int32_t value) { return System::String::Format(L"%i", value); }

// The cast cuts off the decimals, so adding 0.5 rounds a non-negative value to the nearest whole:
// 0.256 gives 26, and 0.996 already gives 100.
int32_t PanelElements::Percentage(float fraction) { return static_cast<int32_t>(fraction * 100.0f + 0.5f); }

void PanelElements::ShowFraction(UI::ProgressElement* bar, float fraction)
{
    if (bar == nullptr)
        return;
    bar->SetCurrentValue(fraction);
    bar->SetProgressTextParameter(0, Number(Percentage(fraction)));
}

float PanelElements::Fraction(int32_t used, int32_t total)
{
    // Both are converted before dividing, so 3 of 4 gives 0.75 and not 0. The result is not
    // clamped: 5 of 4 gives 1.25.
    return total > 0 ? static_cast<float>(used) / static_cast<float>(total) : 0.0f;
}

bool PanelElements::LessByName(const RawMaterialDescription* a, const RawMaterialDescription* b)
{
    auto name = [](const RawMaterialDescription* material) {
        return material != nullptr ? System::String(UI::String(material->stringTable, material->nameKey))
                                   : System::String();
    };
    // Testing b first makes two empty names compare false both ways, as a sort's ordering
    // requires.
    const System::String nameB = name(b);
    if (nameB.IsEmpty())
        return false;
    const System::String nameA = name(a);
    return nameA.IsEmpty() || nameA < nameB;
}
