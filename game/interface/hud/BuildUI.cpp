/*
 * Shows a construction site's needs as pairs of numbers, where parameter 0 of a total is the
 * current count and parameter 1 the target. OnCreated caches the elements in progress, clearText
 * and rows and writes the targets; OnUpdateLayout then writes the counts through those cached
 * pointers and derives one overall fraction. The site's components are not cached but looked up
 * again in each call. A press of the pause button goes straight to the work place and touches none
 * of the numbers.
 */
#include "interface/hud/BuildUI.h"

#include "economy/BuildComponent.h"
#include "economy/ClearAreaComponent.h"
#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "ui/CheckElement.h"
#include "ui/LabelElement.h"
#include "ui/ProgressElement.h"
#include "ui/RibbonElement.h"
#include "ui/Sprite.h"
#include "ui/String.h"
#include "ui/TextElement.h"

REFLECTED_TYPE_DEFINE(BuildUI, UI::DialogController);

namespace
{
    System::String BuildPanelNumber(int32_t value) { return System::String::Format(L"%i", value); }

    // The number of footprint tiles that were occupied when clearing began; 0 without clearing.
    int32_t BuildPanelClearingTotal(const ClearAreaComponent* clear) { return clear != nullptr ? clear->occupiedAtStart : 0; }
}

BuildUI::BuildUI() : progress(nullptr), clearText(nullptr) {}

BuildUI::~BuildUI() {}

// Tolerates a null parent and a missing element, so callers test just the result. The class check
// guards the static_cast: an element with the right name but another class counts as missing.
template <typename T>
T* BuildUI::Find(UI::Element* under, const wchar_t* name) const
{
    UI::Element* element = under != nullptr ? under->FindElement(System::String(name)) : nullptr;
    return element != nullptr && element->IsDerivedFrom(T::TypeId()) ? static_cast<T*>(element) : nullptr;
}

ComponentEntity* BuildUI::GetSite() const
{
    return _owner != nullptr && _owner->IsDerivedFrom(ComponentEntity::TypeId()) ? static_cast<ComponentEntity*>(_owner)
                                                                                  : nullptr;
}

// The progress bar and the pause button are set up before the table is tested, so a window without
// a table still has both.
void BuildUI::OnCreated()
{
    UI::RibbonElement* table = Find<UI::RibbonElement>(_container, StorageTableName);
    progress = Find<UI::ProgressElement>(_container, ProgressName);
    // OnUpdateLayout passes a fraction, so the bar's full value has to be 1.
    if (progress != nullptr)
        progress->SetMaximumValue(1.0f);
    const ComponentEntity* site = GetSite();
    const BuildComponent* build = site != nullptr ? site->GetComponent<BuildComponent>() : nullptr;
    const BuildDescription* costs = build != nullptr ? build->GetBuildDescription() : nullptr;
    const WorkPlaceComponent* workPlace = site != nullptr ? site->GetComponent<WorkPlaceComponent>() : nullptr;
    const ClearAreaComponent* clear = site != nullptr ? site->GetComponent<ClearAreaComponent>() : nullptr;
    // The factor scales material amounts and work steps alike: an amount of 4 with factor 3 gives
    // a target of 12.
    const int32_t pieces = build != nullptr ? build->materialFactor : 1;

    if (UI::CheckElement* pause = Find<UI::CheckElement>(_container, PauseButtonName))
    {
        pause->SetElementId(PauseButtonId);
        // The check means paused, so it is the inverse of the work place's active state.
        if (workPlace != nullptr)
            pause->EnableCheck(!workPlace->IsActive());
        else
            pause->Enable(false);
    }
    // Leaving here keeps rows empty and clearText null, which OnUpdateLayout accepts.
    if (table == nullptr || table->ChildCount() == 0)
        return;

    clearText = Find<UI::TextElement>(table->Child(0), RowTotalName);
    if (clearText != nullptr)
    {
        clearText->SetParameter(0, BuildPanelNumber(0));
        clearText->SetParameter(1, BuildPanelNumber(BuildPanelClearingTotal(clear)));
    }
    const int32_t costCount = costs != nullptr ? costs->materials.GetCount() : 0;
    // Child 0 is the clearing row, so child k becomes rows[k - 1] and belongs to materials[k - 1].
    // With 2 materials and 5 children, children 1 and 2 show materials, 3 shows the work and 4 is
    // blanked.
    for (int32_t k = 1; k < table->ChildCount(); ++k)
    {
        Row row{Find<UI::LabelElement>(table->Child(k), RowLabelName), Find<UI::TextElement>(table->Child(k), RowTotalName)};
        // Added even when both pointers are null, because OnUpdateLayout relies on row and
        // material indices matching.
        rows.Add(row);
        const int32_t j = k - 1;
        if (j < costCount)
        {
            const BuildDescription::Material& cost = costs->materials[j];
            if (row.total != nullptr)
                row.total->SetParameter(1, BuildPanelNumber(cost.amount * pieces));
            if (row.label != nullptr)
            {
                const RawMaterialDescription* material = RawMaterialDescription::Of(cost.material.Get());
                row.label->SetText(material != nullptr ? UI::String(material->stringTable, material->nameKey)
                                                       : UI::String());
                row.label->SetParameter(0, BuildPanelNumber(0));
                row.label->SetSprite(material != nullptr ? UI::Sprite(material->icon, material->nameKey) : UI::Sprite());
                // Replaces just the key of the tooltip and keeps the string table it already had.
                row.label->SetToolTip(UI::String(row.label->GetToolTip().GetStringTable(), System::String(ResourceTipKey)));
            }
        }
        else if (j == costCount && costs != nullptr)
        {
            if (row.total != nullptr)
                row.total->SetParameter(1, BuildPanelNumber(costs->steps * pieces));
        }
        else
        {
            // Surplus rows are emptied. Without a build description this applies to each row,
            // since the branch above also requires costs.
            if (row.total != nullptr)
                row.total->SetText(UI::String());
            if (row.label != nullptr)
            {
                row.label->SetText(UI::String());
                row.label->SetSprite(UI::Sprite());
            }
        }
    }
}

void BuildUI::OnUpdateLayout()
{
    const ComponentEntity* site = GetSite();
    if (site == nullptr)
        return;
    const BuildComponent* build = site->GetComponent<BuildComponent>();
    const BuildDescription* costs = build != nullptr ? build->GetBuildDescription() : nullptr;
    const ClearAreaComponent* clear = site->GetComponent<ClearAreaComponent>();
    const int32_t pieces = build != nullptr ? build->materialFactor : 1;
    // stepsDone counts scaled steps: 5 steps with factor 2 are complete at 10.
    if (build != nullptr && costs != nullptr && build->stepsDone >= costs->steps * pieces)
        return;

    const int32_t clearingTotal = BuildPanelClearingTotal(clear);
    // With 12 tiles occupied at the start and 5 still occupied, 7 are cleared. Without a clearing
    // component both terms are 0.
    const int32_t cleared = clearingTotal - (clear != nullptr ? clear->CountOccupiedTiles() : 0);
    if (clearText != nullptr)
        clearText->SetParameter(0, BuildPanelNumber(cleared));

    int32_t done = cleared;
    int32_t total = clearingTotal;
    if (build != nullptr && costs != nullptr)
    {
        const StorageComponent* storage = site->GetComponent<StorageComponent>();
        // The smaller count keeps both indices in range. Materials without a row are left out of
        // the delivered and the needed sum, so they do not affect the progress.
        const int32_t shown = costs->materials.GetCount() < rows.GetCount() ? costs->materials.GetCount() : rows.GetCount();
        int32_t delivered = 0;
        int32_t needed = 0;
        for (int32_t m = 0; m < shown; ++m)
        {
            const BuildDescription::Material& cost = costs->materials[m];
            const int32_t here = storage != nullptr ? storage->GetAvailable(cost.material.Get()) : 0;
            if (rows[m].total != nullptr)
                rows[m].total->SetParameter(0, BuildPanelNumber(here));
            delivered += here;
            needed += cost.amount * pieces;
        }
        // When all materials have a row, index shown is the work row. When they fill or exceed the
        // table, shown equals the row count and nothing is written.
        if (shown < rows.GetCount() && rows[shown].total != nullptr)
            rows[shown].total->SetParameter(0, BuildPanelNumber(build->stepsDone));
        // Steps, tiles and material units weigh the same. With 10 scaled steps, 12 tiles and 8
        // units the total is 30; 2 steps, 6 units and 7 tiles done make 15, so the bar stands at
        // 0.5.
        total = costs->steps * pieces + clearingTotal + needed;
        done = build->stepsDone + delivered + cleared;
    }
    // The total is 0 when there is neither work nor clearing to count, and the test avoids
    // dividing by it.
    const float fraction = total != 0 ? static_cast<float>(done) / static_cast<float>(total) : 0.0f;
    if (progress != nullptr)
    {
        progress->SetCurrentValue(fraction);
        // Adding 0.5 before the truncating cast rounds to the nearest percent: 0.375 becomes 38.
        progress->SetProgressTextParameter(0, BuildPanelNumber(static_cast<int32_t>(fraction * 100.0f + 0.5f)));
    }
}

void BuildUI::OnElementEvent(UI::Element*, int32_t code, int32_t id, int32_t, int32_t, int32_t, void*)
{
    if (code != UI::ElementEvent::ButtonActivated || id != PauseButtonId)
        return;
    const ComponentEntity* site = GetSite();
    WorkPlaceComponent* workPlace = site != nullptr ? site->GetComponent<WorkPlaceComponent>() : nullptr;
    if (workPlace != nullptr)
        workPlace->SetActive(!workPlace->IsActive());
}
