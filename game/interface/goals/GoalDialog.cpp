/*
 * Lists the goals of the running scenario with marks for met and failed. OnOpened makes one row
 * per goal and fills in the fixed texts, and OnUpdateLayout reads each goal's state again to
 * switch the marks. Both fetch the scenario afresh from the game loop, and row i has to stay
 * paired with goal i of its goal list.
 */
#include "interface/goals/GoalDialog.h"

#include "application/GameLoop.h"
#include "interface/goals/GoalWindowRows.h"
#include "interface/menus/MenuWindowElements.h"

#include "achievement/Achievement.h"
#include "achievement/AchievementInstance.h"
#include "achievement/GoalInstance.h"
#include "ui/ButtonElement.h"
#include "ui/ImageElement.h"
#include "ui/String.h"
#include "ui/TableElement.h"
#include "ui/TextElement.h"
#include "ui/UserInterface.h"

REFLECTED_TYPE_DEFINE(GoalDialog, UI::DialogInstance);

namespace
{
    // The running game's scenario; null without a game or a scenario.
    Achievement::AchievementInstance* GoalDialogScenario()
    {
        const GameLoop* game = GameLoop::Get();
        return game != nullptr ? game->GetScenario() : nullptr;
    }

    void GoalDialogShow(UI::Element* element, bool shown)
    {
        // The first argument holds the flags to set, the second those to clear, so showing an
        // element clears its hidden flag. A null element is ignored, which lets callers pass on
        // lookups that found nothing.
        if (element != nullptr)
            element->SetFlagsOnOff(shown ? 0u : UI::Element::FlagHidden, shown ? UI::Element::FlagHidden : 0u);
    }
}

GoalDialog::GoalDialog() {}

GoalDialog::GoalDialog(UI::UserInterface* ui, const UI::Dialog* dialog)
    : DialogInstance(ui, dialog, nullptr, nullptr, nullptr, 0)
{
}

GoalDialog::~GoalDialog() {}

void GoalDialog::OnOpened()
{
    DialogInstance::OnOpened();
    MenuWindowElements::SetButtonId(*this, L"buttonOk", ButtonOk);
    Achievement::AchievementInstance* scenario = GoalDialogScenario();
    if (scenario != nullptr)
    {
        const Achievement::GoalList& goals = scenario->GetGoalList();
        const auto makeRow = [&](UI::Element& element, int32_t i) {
            GoalRow row;
            // Searched below the row's own element, because all rows share one template and
            // therefore the same element names.
            row.text = MenuWindowElements::FindBelow<UI::TextElement>(element, L"textGoal");
            row.completeImage = MenuWindowElements::FindBelow<UI::ImageElement>(element, L"imageComplete");
            row.failImage = MenuWindowElements::FindBelow<UI::ImageElement>(element, L"imageFail");
            const Object::ExternalPtr<Achievement::Goal> goal = goals.GetGoal(i)->GetGoal();
            if (row.text != nullptr && goal.IsValid())
                row.text->SetText(UI::String(goal->GetStringTable(), goal->GetText()));
            // Both marks start hidden, until a layout finds the goal met or failed.
            GoalDialogShow(row.completeImage, false);
            GoalDialogShow(row.failImage, false);
            // Every row made is added, even one without a text, so that its index remains the
            // goal's index.
            rows.Add(row);
        };
        GoalWindowRows::MakeRows(*this, MenuWindowElements::Find<UI::TableElement>(*this, L"tableGoal"),
                                 goals.GetGoalCount(), makeRow);
    }

    UI::TextElement* title = MenuWindowElements::Find<UI::TextElement>(*this, L"textScenario");
    const Object::ExternalPtr<Achievement::Achievement> achievement =
        scenario != nullptr ? scenario->GetAchievement() : Object::ExternalPtr<Achievement::Achievement>();
    // A dialog without the title element needs nothing more, as the rows are already made.
    if (title == nullptr)
        return;
    if (achievement.IsNull())
    {
        GoalDialogShow(title, false);
        return;
    }
    const Object::ExternalPtr<UI::StringTable> table = achievement->GetStringTable();
    // The title serves as a key into the achievement's string table; without a table it is shown
    // as it is. It fills parameter 0 of the element's text instead of replacing that text.
    title->SetParameter(0, table.IsNull() ? achievement->GetTitle() : table->GetText(achievement->GetTitle()));
}

void GoalDialog::OnUpdateLayout()
{
    DialogInstance::OnUpdateLayout();
    const Achievement::AchievementInstance* scenario = GoalDialogScenario();
    // Without a scenario there is no goal state to read, and the marks stay as they were.
    if (scenario == nullptr)
        return;
    const Achievement::GoalList& goals = scenario->GetGoalList();
    for (int32_t i = 0; i < rows.GetCount(); ++i)
    {
        const Achievement::GoalInstance* goal = goals.GetGoal(i);
        // Each mark is set in both directions, so the met mark disappears again if its goal stops
        // being met. An index without a goal hides both.
        GoalDialogShow(rows[i].completeImage, goal != nullptr && goal->IsMet());
        GoalDialogShow(rows[i].failImage, goal != nullptr && goal->HasFailed());
    }
}

void GoalDialog::OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                                void* data)
{
    DialogInstance::OnElementEvent(element, code, id, a, b, c, data);
    if (code != UI::ElementEvent::ButtonActivated || id != ButtonOk)
        return;
    // Closing is the last step; the window is not used afterwards.
    if (UI::UserInterface* ui = GetUserInterface())
        ui->CloseDialog(this);
}
