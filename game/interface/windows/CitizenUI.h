#pragma once

#include "interface/windows/RatingWidget.h"
#include "ui/DialogController.h"

#include <cstdint>

namespace UI
{
    class ButtonElement;
    class ImageElement;
    class NumberElement;
    class TextElement;
}

class CitizenComponent;
class FollowDialog;

// The page of a citizen's window (the owner is the citizen's entity): gender ("imageMale", "imageFemale", in the
// window), education against the citizen values' requirement ("textEducatedYes", "textEducatedNo"), "textName",
// "numberAge" (the age shown), "textClothing", "textTool" and "textAction" (entries of their own tables: the
// clothing kind, the tool, the activity), "textProfession" (the profession label), "textNameIs", health and
// happiness as hearts and stars ("groupHearts", "groupStars"), and the buttons, in the window, "buttonHome" (the
// home's window), "buttonProfession" (the school's window of a student, else the work place's) and "buttonFollow"
// (the follow window, one at a time: pressed again it brings the open one to the front). Closing the window closes
// its follow window. An owner without a citizen hides the page.
class CitizenUI : public UI::DialogController
{
    REFLECTED_TYPE(CitizenUI);

public:
    static constexpr int32_t HomeId = 550;
    static constexpr int32_t ProfessionId = 551;
    static constexpr int32_t FollowId = 552;

    CitizenUI();
    ~CitizenUI() override;

    void OnCreated() override;
    void OnClosed() override;
    void OnUpdateLayout() override;
    void OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                        void* data) override;

    // The follow window closes itself: the reference goes when it is this window's.
    void ForgetFollowWindow(const FollowDialog* window);
    FollowDialog* GetFollowWindow() const { return followWindow; }

    UI::ImageElement* imageMale;
    UI::ImageElement* imageFemale;
    UI::TextElement* textName;
    UI::NumberElement* numberAge;
    UI::TextElement* textProfession;
    UI::TextElement* textEducatedYes;
    UI::TextElement* textEducatedNo;
    UI::TextElement* textClothing;
    UI::TextElement* textTool;
    UI::ButtonElement* buttonProfession;
    UI::ButtonElement* buttonHome;
    UI::ButtonElement* buttonFollow;
    UI::TextElement* textNameIs;
    UI::TextElement* textAction;
    RatingWidget hearts;
    RatingWidget stars;

private:
    CitizenComponent* GetCitizen() const;
    // Opens the follow window, or brings the open one to the front.
    void OpenFollowWindow(CitizenComponent* citizen);

    FollowDialog* followWindow;
};
