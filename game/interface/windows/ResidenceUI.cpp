/*
 * Fills a table with the people living in one dwelling and focuses the person behind a clicked
 * row. OnCreated gathers the elements of the table's rows once; OnUpdateLayout then writes row k
 * from GetMember, and OnElementEvent turns a button's id back into k and asks GetMember again. Row
 * index, member number and button id thus stay in step, and no member pointer is kept between
 * calls.
 */
#include "interface/windows/ResidenceUI.h"

#include "citizen/CitizenComponent.h"
#include "citizen/ResidenceComponent.h"
#include "entity/ComponentEntity.h"
#include "interface/tools/ToolController.h"
#include "interface/windows/CitizenRules.h"
#include "interface/windows/PanelElements.h"
#include "ui/ButtonElement.h"
#include "ui/ImageElement.h"
#include "ui/TableElement.h"
#include "ui/TextElement.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(ResidenceUI, UI::DialogController);

ResidenceUI::ResidenceUI() {}

ResidenceUI::~ResidenceUI() {}

void ResidenceUI::OnCreated()
{
    UI::TableElement* table = PanelElements::Find<UI::TableElement>(_container, L"residenceTable");
    if (table == nullptr)
        table = PanelElements::Find<UI::TableElement>(_container, L"residenceLongTable");
    // A table too narrow for a row's cells has no rows.
    if (table == nullptr || table->GetColumnCount() < CellsPerRow)
        return;
    for (int32_t r = 0; r < table->GetRowCount(); ++r)
    {
        // Children are numbered row by row: in a table six columns wide, row 2 starts at child 12
        // and its name cell is child 13. Columns past the fifth are left alone.
        const int32_t b = r * table->GetColumnCount();
        auto cell = [&](int32_t offset) { return b + offset < table->ChildCount() ? table->Child(b + offset) : nullptr; };
        // The values follow the field order of Row, not the order of the cells, so a field moved
        // in Row has to move here too.
        Row row{PanelElements::Find<UI::ImageElement>(cell(2), L"imageMale"),
                PanelElements::Find<UI::ImageElement>(cell(2), L"imageFemale"),
                PanelElements::Find<UI::TextElement>(cell(1), L"textName"),
                PanelElements::Find<UI::TextElement>(cell(3), L"textAge"),
                PanelElements::Find<UI::TextElement>(cell(4), L"textProfession"),
                PanelElements::Find<UI::ButtonElement>(cell(0), L"buttonGoto")};
        PanelElements::SetId(row.buttonGoto, FirstGotoId + r);
        // Added even when some of its elements are missing, so that index r in rows keeps matching
        // the id FirstGotoId + r.
        rows.Add(row);
    }
}

CitizenComponent* ResidenceUI::GetMember(const ResidenceComponent& residence, int32_t k)
{
    for (int32_t slot = 0; slot < residence.GetFamilySlots(); ++slot)
    {
        const int32_t members = residence.GetMemberCount(slot);
        // What is left of k counts within the current family: with families of 2 and 3, k = 3
        // becomes 1 after the first and picks member 1 of the second. A k below 0 would pass this
        // test, so callers must not hand one in.
        if (k < members)
            return residence.GetMember(slot, k);
        k -= members;
    }
    return nullptr;
}

void ResidenceUI::OnUpdateLayout()
{
    ComponentEntity* entity = PanelElements::EntityOf(_owner);
    const ResidenceComponent* residence = entity != nullptr ? entity->GetComponent<ResidenceComponent>() : nullptr;
    for (int32_t k = 0; k < rows.GetCount(); ++k)
    {
        const Row& row = rows[k];
        const CitizenComponent* member = residence != nullptr ? GetMember(*residence, k) : nullptr;
        if (member != nullptr)
        {
            CitizenRules::ShowGender(row.imageMale, row.imageFemale, *member);
            if (row.textName != nullptr)
                row.textName->SetParameter(0, member->Name);
            if (row.textAge != nullptr)
                row.textAge->SetParameter(0, PanelElements::Number(CitizenRules::ShownAge(*member)));
            if (row.textProfession != nullptr)
                row.textProfession->SetText(CitizenRules::LabelText(*member));
        }
        else
        {
            PanelElements::Show(row.imageMale, false);
            PanelElements::Show(row.imageFemale, false);
            if (row.textName != nullptr)
                row.textName->SetParameter(0, System::String());
            if (row.textAge != nullptr)
                row.textAge->SetParameter(0, System::String());
            if (row.textProfession != nullptr)
                row.textProfession->SetText(UI::String(row.textProfession->GetText().GetStringTable(), System::String()));
        }
        PanelElements::Enable(row.buttonGoto, member != nullptr);
    }
}

void ResidenceUI::OnElementEvent(UI::Element*, int32_t code, int32_t id, int32_t, int32_t, int32_t, void*)
{
    const int32_t k = id - FirstGotoId;
    if (code != UI::ElementEvent::ButtonActivated || k < 0 || k >= rows.GetCount())
        return;
    ComponentEntity* entity = PanelElements::EntityOf(_owner);
    const ResidenceComponent* residence = entity != nullptr ? entity->GetComponent<ResidenceComponent>() : nullptr;
    // Looked up afresh, so the click follows the families as they are now; a row past the last
    // member does nothing.
    CitizenComponent* member = residence != nullptr ? GetMember(*residence, k) : nullptr;
    ToolController* tools = ToolController::GetCurrent();
    if (member != nullptr && tools != nullptr)
        tools->FocusEntity(_dialog, member->entity);
}
