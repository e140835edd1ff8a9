#pragma once

#include "ui/DialogController.h"

#include <cstdint>

namespace UI
{
    class ButtonElement;
    class Element;
    class TableElement;
    class TextElement;
}

// The tutorial window's controller: it gives the tutorial runner the two texts and the image table, shows the next
// and quit buttons only while they are enabled, hides the frame's close button (the tutorial window stays open) and
// leads back to the main menu when the player quits. The elements ("preText", "postText", "imageTable",
// "nextButton", "quitButton") are found in the controller's container; each stays null when absent or of another
// class. The quit is the pause menu's guarded return: it waits for a running save and is asked at most once.
class TutorialUI : public UI::DialogController
{
    REFLECTED_TYPE(TutorialUI);

public:
    static constexpr int32_t NextButtonId = 1400;
    static constexpr int32_t QuitButtonId = 1401;

    TutorialUI();
    ~TutorialUI() override;

    // Nothing is stored.
    void Persist(IO::Stream&) override {}
    void OnCreated() override;
    // Each button shown exactly while it is enabled; a quit waiting for the save manager goes ahead once it is idle.
    void OnUpdateLayout() override;
    void OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                        void* data) override;

    // Leaves the running game for the main menu behind the loading screen; the tutorial's progress is not saved.
    void ReturnToMainMenu();
    bool IsReturnPending() const { return returnPending; }

    // The tutorial window's controller; null for none.
    static TutorialUI* Of(const UI::DialogInstance* window);

    UI::TextElement* preText;
    UI::TextElement* postText;
    UI::TableElement* imageTable;
    UI::ButtonElement* nextButton;
    UI::ButtonElement* quitButton;

private:
    bool returnPending;
};
