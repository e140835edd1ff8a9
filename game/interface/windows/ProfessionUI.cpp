/*
 * Fills a table with one block of cells per profession, keeps the worker and job numbers current,
 * and lets the player move citizens between laborers and other professions. BuildTable sets up the
 * counts, editors and job numbers side by side, all indexed by place in the profession list, and
 * gives the controls ids made from that index. OnUpdate recounts the town into them, and
 * OnElementEvent turns an id back into the index. BuildTable has to run first, since the other
 * methods take the number of professions from the array it sizes.
 */
#include "interface/windows/ProfessionUI.h"

#include "application/Profession.h"
#include "citizen/CitizenComponent.h"
#include "economy/TownManager.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/RunningGame.h"
#include "interface/tools/ToolController.h"
#include "interface/windows/PanelElements.h"
#include "ui/ButtonElement.h"
#include "ui/LabelElement.h"
#include "ui/NumberEditElement.h"
#include "ui/NumberElement.h"
#include "ui/SpinnerElement.h"
#include "ui/Sprite.h"
#include "ui/TableElement.h"

REFLECTED_TYPE_DEFINE(ProfessionUI, UI::DialogController);

ProfessionUI::ProfessionUI() : cursor(0) {}

ProfessionUI::~ProfessionUI() {}

// Gives the index of a block's first cell, or -1 if the block does not fit. Blocks run down the
// table first and then start again at the top, one block width to the right: with 10 rows, block
// 12 lies in row 2 of the second stack, at cell 2 * columns + BlockColumns.
int32_t ProfessionUI::BlockCell(int32_t i, int32_t rows, int32_t columns)
{
    if (rows <= 0 || i < 0)
        return -1;
    const int32_t row = i % rows;
    const int32_t column = i / rows * BlockColumns;
    return column + BlockColumns <= columns ? row * columns + column : -1;
}

Profession* ProfessionUI::ProfessionAt(int32_t i)
{
    const ProfessionList* list = RunningGame::GetProfessions();
    return list != nullptr && i >= 0 && i < list->professions.GetCount() ? list->professions[i].Get() : nullptr;
}

void ProfessionUI::OnOpened()
{
    // The table comes first because the update works on its arrays; updating at once fills in the
    // numbers without waiting for the next regular update.
    BuildTable();
    OnUpdate(System::Time());
}

void ProfessionUI::BuildTable()
{
    // Opening again builds everything anew, so leftovers would shift the indices.
    counts.Clear();
    editors.Clear();
    jobNumbers.Clear();
    indices.Clear();
    const ProfessionList* list = RunningGame::GetProfessions();
    UI::TableElement* table = PanelElements::Find<UI::TableElement>(_container, L"content");
    const int32_t n = list != nullptr ? list->professions.GetCount() : 0;
    for (int32_t i = 0; i < n; ++i)
    {
        Profession* profession = list->professions[i].Get();
        const int32_t b = table != nullptr ? BlockCell(i, table->GetRowCount(), table->GetColumnCount()) : -1;
        UI::NumberEditElement* editor = nullptr;
        UI::NumberElement* jobs = nullptr;
        if (b >= 0 && profession != nullptr)
        {
            if (UI::LabelElement* label = PanelElements::ChildAs<UI::LabelElement>(table, b + CellLabel))
            {
                label->SetText(UI::String(profession->stringTable, profession->name));
                label->SetSprite(UI::Sprite(profession->spriteSheet, profession->name));
                label->SetToolTip(UI::String(profession->stringTable, profession->description));
            }
            if (UI::SpinnerElement* spinner = PanelElements::ChildAs<UI::SpinnerElement>(table, b + CellSpinner))
            {
                spinner->SetName(System::String(profession->GetPath().GetPathIdentifer()));
                // The spinner and the number field inside it get the same id, so a change reported
                // under either leads to the same profession.
                spinner->SetElementId(FirstSpinnerId + i);
                UI::Element* edit = spinner->ChildCount() > 0 ? spinner->Child(0) : nullptr;
                if (edit != nullptr && edit->IsDerivedFrom(UI::NumberEditElement::TypeId()))
                {
                    editor = static_cast<UI::NumberEditElement*>(edit);
                    editor->SetElementId(FirstSpinnerId + i);
                }
            }
            jobs = PanelElements::ChildAs<UI::NumberElement>(table, b + CellJobs);
            PanelElements::SetId(PanelElements::ChildAs<UI::Element>(table, b + CellButton), FirstButtonId + i);
            // The laborers are what remains after the others are assigned, so their row shows no
            // job number.
            if (profession == list->laborer.Get())
            {
                PanelElements::Show(PanelElements::ChildAs<UI::Element>(table, b + CellHidden), false);
                PanelElements::Show(PanelElements::ChildAs<UI::Element>(table, b + CellJobs), false);
            }
        }
        // Entries are added even for a profession without a block, as null, so index i means the
        // same profession in each array.
        editors.Add(editor);
        jobNumbers.Add(jobs);
        indices.Insert(profession, i);
    }
    counts.SetCount(n);
    // The blocks past the professions show nothing: no nameless row of controls.
    for (int32_t i = n; table != nullptr; ++i)
    {
        // Starting at the first unused block, this goes on until BlockCell reports that the table
        // is full. A table without rows gives -1 at once.
        const int32_t b = BlockCell(i, table->GetRowCount(), table->GetColumnCount());
        if (b < 0)
            break;
        for (int32_t cell = 0; cell < BlockColumns; ++cell)
            PanelElements::Show(PanelElements::ChildAs<UI::Element>(table, b + cell), false);
    }
}

void ProfessionUI::OnUpdate(const System::Time&)
{
    const int32_t n = counts.GetCount();
    for (int32_t i = 0; i < n; ++i)
        counts[i] = 0;
    const TownManager* town = RunningGame::GetTownManager();
    for (int32_t k = 0; town != nullptr && k < town->GetCitizenCount(); ++k)
    {
        const CitizenComponent* citizen = town->GetCitizen(k);
        // Children are left out of the count, whatever profession they carry.
        if (citizen == nullptr || !citizen->IsAdult())
            continue;
        auto entry = indices.Find(citizen->Profession.Get());
        if (entry.IsValid())
            counts[entry->value] += 1;
    }
    // The first profession of the list is taken to be the laborers, so the order of that list
    // matters here.
    const int32_t laborers = n > 0 ? counts[0] : 0;
    const ProfessionList* list = RunningGame::GetProfessions();
    for (int32_t i = 0; i < n; ++i)
    {
        if (UI::NumberEditElement* editor = editors[i])
        {
            // The laborers, and the children's and the sick's rows, show their count and take no change.
            const bool assignable = i > 0 && list != nullptr && list->IsAssignable(ProfessionAt(i));
            // An assignable profession can grow by as many as there are laborers: with 4 workers
            // and 6 laborers the range is 0 to 10. For the others both ends equal the count, which
            // pins the value. The range is set before the value so that the value already lies
            // within it.
            editor->SetMinMax(assignable ? 0 : counts[i], counts[i] + (assignable ? laborers : 0));
            editor->SetValue(counts[i]);
        }
        if (jobNumbers[i] == nullptr)
            continue;
        const Profession* profession = ProfessionAt(i);
        int32_t jobs = 0;
        // The jobs are the sum of the worker limits over the active workplaces; an inactive one
        // adds nothing.
        for (int32_t w = 0; town != nullptr && w < town->CountWorkplaces(profession); ++w)
        {
            ComponentEntity* place = town->GetWorkplace(profession, w);
            WorkPlaceComponent* workplace = place != nullptr ? place->GetComponent<WorkPlaceComponent>() : nullptr;
            if (workplace != nullptr && workplace->IsActive())
                jobs += GetWorkerLimit(workplace);
        }
        jobNumbers[i]->SetValue(jobs);
    }
}

void ProfessionUI::OnElementEvent(UI::Element*, int32_t code, int32_t id, int32_t, int32_t, int32_t, void*)
{
    const int32_t n = counts.GetCount();
    TownManager* town = RunningGame::GetTownManager();
    // The range check keeps the index within the arrays, since their size is the number of
    // professions at the last build.
    if (code == UI::ElementEvent::ValueChanged && id >= FirstSpinnerId && id < FirstSpinnerId + n)
    {
        const int32_t i = id - FirstSpinnerId;
        Profession* profession = ProfessionAt(i);
        if (editors[i] == nullptr || town == nullptr || profession == nullptr)
            return;
        // The difference to the last count is applied one citizen at a time, and at most one of
        // the loops runs: from 4 to 7 adds three workers, from 4 to 2 demotes two. A value equal
        // to the count moves nobody.
        const int32_t value = editors[i]->GetValue();
        for (int32_t k = counts[i]; k < value; ++k)
            town->AddWorker(profession);
        for (int32_t k = value; k < counts[i]; ++k)
            town->DemoteWorker(profession);
        // Recounting from the town makes the editors show what was really assigned, and gives the
        // other rows their new upper limits.
        OnUpdate(System::Time());
    }
    else if (code == UI::ElementEvent::ButtonActivated && id >= FirstButtonId && id < FirstButtonId + n)
        ShowNextCitizen(ProfessionAt(id - FirstButtonId));
}

// Walks through the citizens in a circle to the next one of the profession. The cursor is shared
// by the buttons of all professions and stays on the citizen found, so pressing again moves on to
// the following one.
void ProfessionUI::ShowNextCitizen(const Profession* profession)
{
    const TownManager* town = RunningGame::GetTownManager();
    const int32_t citizens = town != nullptr ? town->GetCitizenCount() : 0;
    if (citizens == 0)
        return;
    // Stepping first avoids finding the same citizen again while there are others. The check also
    // catches a town that has shrunk: with 5 citizens, a cursor of 4 or more goes back to 0.
    cursor += 1;
    if (cursor < 0 || cursor >= citizens)
        cursor = 0;
    // One full round is the limit, so a profession without citizens ends the search without
    // focusing anyone, and a single member is found again on each press.
    for (int32_t step = 0; step < citizens; ++step)
    {
        CitizenComponent* citizen = town->GetCitizen(cursor);
        if (citizen != nullptr && citizen->Profession.Get() == profession)
        {
            if (ToolController* tools = ToolController::GetCurrent())
                tools->FocusEntity(_dialog, citizen->entity);
            return;
        }
        cursor = cursor + 1 < citizens ? cursor + 1 : 0;
    }
}
