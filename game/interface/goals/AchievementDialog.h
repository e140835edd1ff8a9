#pragma once

#include "collection/Array.h"
#include "ui/DialogInstance.h"

#include <cstdint>

namespace UI
{
    class Dialog;
    class ImageElement;
    class TextElement;
    class UserInterface;
}

// The achievement window: one row per achievement of the achievement manager (made from template 0 of the dialog in
// the cells of "tableAchievement"; rows past its cells are not made) with its picture, title and description; an
// awarded one shows its star and brighter colours, at the next layout after it is awarded. "textComplete" shows the
// share awarded in whole percent (0 without achievements). "buttonOk", also the Cancel key, closes it.
class AchievementDialog : public UI::DialogInstance
{
    REFLECTED_TYPE(AchievementDialog);

public:
    static constexpr int32_t ButtonOk = 100;
    static constexpr const wchar_t* DialogPath = L"Dialog/Achievement.rsc";
    // Colours of the picture and of the texts, awarded or not.
    static constexpr uint32_t AwardedIconColor = 0xFFE0E0E0;
    static constexpr uint32_t OpenIconColor = 0xFF303030;
    static constexpr uint32_t AwardedTextColor = 0xFFC0C0C0;
    static constexpr uint32_t OpenTextColor = 0xFFB0B0B0;

    struct AchievementRow
    {
        UI::ImageElement* icon = nullptr;
        UI::ImageElement* star = nullptr;
        UI::TextElement* title = nullptr;
        UI::TextElement* description = nullptr;
    };

    // Empty, for the type record.
    AchievementDialog();
    // The window over the dialog, no parent, owner object or settings.
    AchievementDialog(UI::UserInterface* ui, const UI::Dialog* dialog);
    ~AchievementDialog() override;

    void OnOpened() override;
    void OnUpdateLayout() override;
    void OnUpdate(const System::Time&) override {}
    // Ok closes the window.
    void OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                        void* data) override;

    const Collection::Array<AchievementRow>& GetRows() const { return rows; }
    // The awarded share of the achievements in whole percent, rounded to the nearest; 0 for none.
    static int32_t AwardedPercent(int32_t awarded, int32_t count);

private:
    UI::TextElement* completeText;
    Collection::Array<AchievementRow> rows;
};
