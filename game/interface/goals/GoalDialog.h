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

// The goal window: one row per goal of the running game's scenario (made from template 0 of the dialog in the cells
// of "tableGoal"; rows past its cells are not made), each with the goal's text and marks that show while the goal is
// met ("imageComplete") and once it has failed ("imageFail"), and the scenario's title in "textScenario" (hidden in a
// game without a scenario, which has no rows). The rows are fixed when the window opens; their marks follow the
// goals at every layout. "buttonOk" closes it.
class GoalDialog : public UI::DialogInstance
{
    REFLECTED_TYPE(GoalDialog);

public:
    static constexpr int32_t ButtonOk = 100;
    static constexpr const wchar_t* DialogPath = L"Dialog/Goal.rsc";

    struct GoalRow
    {
        UI::ImageElement* completeImage = nullptr;
        UI::ImageElement* failImage = nullptr;
        UI::TextElement* text = nullptr;
    };

    // Empty, for the type record.
    GoalDialog();
    // The window over the dialog, no parent, owner object or settings.
    GoalDialog(UI::UserInterface* ui, const UI::Dialog* dialog);
    ~GoalDialog() override;

    void OnOpened() override;
    void OnUpdateLayout() override;
    void OnUpdate(const System::Time&) override {}
    // Ok closes the window.
    void OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                        void* data) override;

    const Collection::Array<GoalRow>& GetRows() const { return rows; }

private:
    Collection::Array<GoalRow> rows;
};
