/*
 * Shows the achievements as table rows and keeps their look in step with what has been awarded.
 * OnOpened builds the rows once and fills in pictures and texts; OnUpdateLayout then asks the
 * manager about each row, recolours it and works out the percentage. The two are tied by index:
 * row i stands for the manager's achievement i.
 */
#include "interface/goals/AchievementDialog.h"

#include "application/GlobalResources.h"
#include "interface/goals/GoalWindowRows.h"
#include "interface/menus/MenuWindowElements.h"

#include "achievement/Achievement.h"
#include "achievement/AchievementManager.h"
#include "ui/ButtonElement.h"
#include "ui/ImageElement.h"
#include "ui/String.h"
#include "ui/TableElement.h"
#include "ui/TextElement.h"
#include "ui/UserInterface.h"

REFLECTED_TYPE_DEFINE(AchievementDialog, UI::DialogInstance);

namespace
{
    constexpr float AchievementDialogPercent = 100.0f;
    constexpr float AchievementDialogRounding = 0.5f;
}

AchievementDialog::AchievementDialog() : completeText(nullptr) {}

AchievementDialog::AchievementDialog(UI::UserInterface* ui, const UI::Dialog* dialog)
    : DialogInstance(ui, dialog, nullptr, nullptr, nullptr, 0), completeText(nullptr)
{
}

AchievementDialog::~AchievementDialog() {}

int32_t AchievementDialog::AwardedPercent(int32_t awarded, int32_t count)
{
    // Keeps an empty list from dividing by zero.
    if (count <= 0)
        return 0;
    // The cast cuts off the fraction, so adding a half first rounds to the nearest: 2 of 3 gives
    // 66.67 + 0.5 and so 67, while 1 of 3 gives 33.33 + 0.5 and so 33.
    return static_cast<int32_t>(static_cast<float>(awarded) / static_cast<float>(count) * AchievementDialogPercent +
                                AchievementDialogRounding);
}

void AchievementDialog::OnOpened()
{
    DialogInstance::OnOpened();
    // The id is what OnElementEvent compares; the key id lets the Cancel action press the same
    // button.
    if (UI::ButtonElement* ok = MenuWindowElements::SetButtonId(*this, L"buttonOk", ButtonOk))
        ok->SetKeyId(GlobalResources::ActionCancel);
    const Achievement::AchievementManager* manager = Achievement::AchievementManager::Get();
    if (manager != nullptr)
    {
        // The lambda captures locals by reference, which holds because MakeRows calls it only
        // before returning. Without a manager no rows are made.
        GoalWindowRows::MakeRows(
            *this, MenuWindowElements::Find<UI::TableElement>(*this, L"tableAchievement"),
            manager->GetAchievementCount(), [&](UI::Element& element, int32_t i) {
                AchievementRow row;
                // Each lookup searches below the row's own element, since every row comes from the
                // same template and repeats these names. A part the template lacks stays null and
                // is skipped wherever it is used.
                row.icon = MenuWindowElements::FindBelow<UI::ImageElement>(element, L"imageIcon");
                row.star = MenuWindowElements::FindBelow<UI::ImageElement>(element, L"imageStar");
                row.title = MenuWindowElements::FindBelow<UI::TextElement>(element, L"textTitle");
                row.description = MenuWindowElements::FindBelow<UI::TextElement>(element, L"textDescription");
                // The star starts hidden; OnUpdateLayout only ever clears this flag.
                if (row.star != nullptr)
                    row.star->SetFlagsOnOff(UI::Element::FlagHidden, 0);
                // An entry of the list that is no achievement keeps its empty row.
                const Object::ExternalPtr<Achievement::Achievement> achievement = manager->GetAchievement(i);
                if (achievement.IsValid())
                {
                    if (row.icon != nullptr)
                        row.icon->SetSprite(UI::Sprite(achievement->GetSpriteSheet(), achievement->GetSpriteName()));
                    if (row.title != nullptr)
                        row.title->SetText(UI::String(achievement->GetStringTable(), achievement->GetTitle()));
                    if (row.description != nullptr)
                        row.description->SetText(
                            UI::String(achievement->GetStringTable(), achievement->GetDescription()));
                }
                // Added even when the achievement is not valid: leaving one out would shift the
                // later rows against the manager's indices used in OnUpdateLayout.
                rows.Add(row);
            });
    }
    completeText = MenuWindowElements::Find<UI::TextElement>(*this, L"textComplete");
}

void AchievementDialog::OnUpdateLayout()
{
    DialogInstance::OnUpdateLayout();
    const Achievement::AchievementManager* manager = Achievement::AchievementManager::Get();
    int32_t awarded = 0;
    for (int32_t i = 0; i < rows.GetCount(); ++i)
    {
        const AchievementRow& row = rows[i];
        const bool won = manager != nullptr && manager->IsAchievementAwarded(i);
        if (won)
        {
            ++awarded;
            if (row.star != nullptr)
                row.star->SetFlagsOnOff(0, UI::Element::FlagHidden);
        }
        // Colours are set at every layout for both states, so a row changes over without any
        // notice of the award.
        if (row.icon != nullptr)
            row.icon->SetColor(won ? AwardedIconColor : OpenIconColor);
        for (UI::TextElement* text : {row.title, row.description})
        {
            if (text != nullptr)
                text->SetColor(won ? AwardedTextColor : OpenTextColor);
        }
    }
    // The total is the number of rows, so a window without rows shows 0.
    if (completeText != nullptr)
        completeText->SetParameter(0, System::String::Format(L"%i", AwardedPercent(awarded, rows.GetCount())));
}

void AchievementDialog::OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b,
                                       int32_t c, void* data)
{
    DialogInstance::OnElementEvent(element, code, id, a, b, c, data);
    if (code != UI::ElementEvent::ButtonActivated || id != ButtonOk)
        return;
    // Closing comes last, and nothing of the window is used after it.
    if (UI::UserInterface* ui = GetUserInterface())
        ui->CloseDialog(this);
}
