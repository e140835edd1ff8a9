/*
 * Lists what a building produced this year and last year in rows that the dialog already holds.
 * Creation collects the label and number of each row into one array per year; layout updates then
 * pair row k with the tracker's entry k of that year. The year constants serve both as child index
 * in the section and as index into the row arrays.
 */
#include "interface/windows/ProductionUI.h"

#include "economy/RawMaterialComponent.h"
#include "economy/TrackerComponent.h"
#include "entity/ComponentEntity.h"
#include "interface/windows/PanelElements.h"
#include "ui/LabelElement.h"
#include "ui/NumberElement.h"
#include "ui/Sprite.h"
#include "ui/String.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(ProductionUI, UI::DialogController);

ProductionUI::ProductionUI() : hasSection(false) {}

ProductionUI::~ProductionUI() {}

void ProductionUI::OnCreated()
{
    UI::Element* section = nullptr;
    // The names are tried in this order and the first one found wins, even if a later one exists
    // too.
    for (const wchar_t* name : {L"production", L"production3", L"production4"})
    {
        section = PanelElements::Find<UI::Element>(_container, name);
        if (section != nullptr)
            break;
    }
    hasSection = section != nullptr;
    for (int32_t year = ThisYear; year <= LastYear && section != nullptr; ++year)
    {
        UI::Element* list = section->ChildCount() > year ? section->Child(year) : nullptr;
        // Child 0 of a list is not a row, so child 1 becomes row 0 and shows the tracker's entry
        // 0.
        for (int32_t k = 1; list != nullptr && k < list->ChildCount(); ++k)
        {
            UI::Element* row = list->Child(k);
            // The row is added even if its label or number is missing, so the later rows keep
            // their places against the tracker's entries.
            rows[year].Add(Row{PanelElements::Find<UI::LabelElement>(row, L"labelStorage"),
                               PanelElements::Find<UI::NumberElement>(row, L"numberCount")});
        }
    }
}

void ProductionUI::OnUpdateLayout()
{
    ComponentEntity* entity = PanelElements::EntityOf(_owner);
    TrackerComponent* tracker = entity != nullptr ? entity->GetComponent<TrackerComponent>() : nullptr;
    if (tracker == nullptr || !hasSection)
    {
        PanelElements::Show(_container, false);
        return;
    }
    // This has to come before the counts and amounts are read, or the rows could show the old
    // year's goods as this year's.
    tracker->RollYear();
    for (int32_t year = ThisYear; year <= LastYear; ++year)
    {
        const bool last = year == LastYear;
        const int32_t entries = tracker->GetCount(last);
        for (int32_t k = 0; k < rows[year].GetCount(); ++k)
        {
            const Row& row = rows[year][k];
            // The index is checked before the tracker is asked. With 3 entries and 5 rows, rows 0
            // to 2 are filled and rows 3 and 4 are cleared.
            const RawMaterialDescription* material =
                k < entries ? RawMaterialDescription::Of(tracker->GetResource(last, k)) : nullptr;
            if (row.label != nullptr)
            {
                row.label->SetSprite(material != nullptr ? UI::Sprite(material->icon, material->nameKey) : UI::Sprite());
                row.label->SetText(material != nullptr ? UI::String(material->stringTable, material->nameKey)
                                                       : UI::String());
                // The label stays visible even when it is blank; its emptied sprite and text
                // remove what an earlier update left there.
                PanelElements::Show(row.label, true);
            }
            if (row.number != nullptr)
            {
                if (k < entries)
                    row.number->SetValue(tracker->GetAmount(last, k));
                PanelElements::Show(row.number, k < entries);
            }
        }
    }
}
