/*
 * Turns a citizen's raw data into what the windows display, without keeping any state. Label picks
 * a profession entry by stage of life and LabelText makes text of it, while ToolEntry and
 * ActionEntry give entry numbers that ShowEntry looks up in the text element's own string table.
 */
#include "interface/windows/CitizenRules.h"

#include "application/Profession.h"
#include "citizen/CitizenAIComponent.h"
#include "citizen/CitizenComponent.h"
#include "economy/Work.h"
#include "economy/WorkManager.h"
#include "entity/ComponentEntity.h"
#include "entity/RunningGame.h"
#include "interface/windows/PanelElements.h"
#include "ui/TextElement.h"

bool CitizenRules::IsAdultByAge(const CitizenComponent& citizen) { return citizen.Age >= citizen.GetValues().AdultAge; }

bool CitizenRules::IsStudent(const CitizenComponent& citizen) { return citizen.School.Get() != nullptr; }

const Profession* CitizenRules::Label(const CitizenComponent& citizen)
{
    const ProfessionList* list = RunningGame::GetProfessions();
    // Enrolment is tested before age, so a student who has reached the adult age still gets this
    // label and not its profession.
    if (IsStudent(citizen))
        return list != nullptr ? list->sick.Get() : nullptr;
    if (IsAdultByAge(citizen))
        return citizen.Profession.Get();
    return list != nullptr ? list->child.Get() : nullptr;
}

UI::String CitizenRules::LabelText(const CitizenComponent& citizen)
{
    const Profession* label = Label(citizen);
    return label != nullptr ? UI::String(label->stringTable, label->name) : UI::String();
}

int32_t CitizenRules::ShownAge(const CitizenComponent& citizen)
{
    // The cast cuts off the fraction: an age of 4.5 gives 22.5 and is shown as 22.
    return static_cast<int32_t>(citizen.Age * ShownAgeFactor);
}

int32_t CitizenRules::ToolEntry(const CitizenComponent& citizen)
{
    // Remaining uses are tested first, so the grade counts only while the tool can still be used.
    if (citizen.ToolUses <= 0)
        return NoToolEntry;
    return citizen.ToolGrade == citizen.GetValues().StandardToolGrade ? StandardToolEntry : OtherToolEntry;
}

int32_t CitizenRules::ActionEntry(const CitizenComponent& citizen)
{
    const CitizenAIComponent* ai = citizen.entity != nullptr ? citizen.entity->GetComponent<CitizenAIComponent>() : nullptr;
    if (ai == nullptr)
        return -1;
    const int32_t task = ai->lastTask;
    if (task != DoJobEntry || citizen.CurrentWorkId < 0)
        return task;
    WorkManager* works = RunningGame::GetWorkManager();
    Work* work = works != nullptr ? works->GetWork(citizen.CurrentWorkId) : nullptr;
    // With task 9 and a work of another profession the result is 14; a work the manager doesn't
    // find leaves it at 9.
    return work != nullptr && work->GetProfession() != citizen.Profession.Get() ? OtherJobEntry : task;
}

void CitizenRules::ShowGender(UI::Element* male, UI::Element* female, const CitizenComponent& citizen)
{
    const bool isMale = citizen.Gender != CitizenComponent::Female;
    PanelElements::Show(male, isMale);
    PanelElements::Show(female, !isMale);
}

void CitizenRules::ShowEntry(UI::TextElement* text, int32_t entry)
{
    // Only the entry number changes; the string table is taken from the text already set, so the
    // element needs one beforehand.
    if (text != nullptr)
        text->SetText(UI::String(text->GetText().GetStringTable(), entry));
}
