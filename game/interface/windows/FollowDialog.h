#pragma once

#include "ui/DialogInstance.h"

#include <cstdint>

namespace UI
{
    class Dialog;
    class TextElement;
    class UserInterface;
}

class CitizenComponent;
class CitizenUI;

// The small window that keeps the camera on a citizen, opened by the citizen's window ("Dialog/Follow.rsc") at the top
// of the screen below the status bar (ToolController::DescriptionWindowTop): every
// update the game camera's target moves onto the citizen's model at height 0, and the window shows the name, the
// profession label ("textFollow" parameters 0 and 1) and the activity ("textAction", an entry of its own table).
// While any follow window is open the tool controller's followActive is set, so that the wheel zooms over windows
// too. It closes on "buttonClose" (id 100), on the Cancel key, or with its citizen window; closing itself it clears
// the citizen window's reference. It must never outlive its citizen window, which closes it when it closes.
class FollowDialog : public UI::DialogInstance
{
    REFLECTED_TYPE(FollowDialog);

public:
    static constexpr int32_t CloseId = 100;
    static constexpr const wchar_t* DialogPath = L"Dialog/Follow.rsc";

    // Nothing linked, for the type record.
    FollowDialog();
    // The window over the dialog with no parent, owner or settings, following the citizen for the opener.
    FollowDialog(UI::UserInterface* ui, const UI::Dialog* dialog, CitizenUI* opener, CitizenComponent* citizen);
    ~FollowDialog() override;

    void OnOpened() override;
    void OnClosed() override;
    void OnUpdateLayout() override;
    void OnUpdate(const System::Time& time) override;
    void OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                        void* data) override;

    // The follow windows open now.
    static int32_t GetOpenCount() { return openCount; }

    CitizenComponent* citizen;
    CitizenUI* opener;
    UI::TextElement* followText;
    UI::TextElement* actionText;

private:
    // Clears the opener's reference and closes the window.
    void CloseSelf();
    // Counts the window as open or no longer open, and sets followActive while any is.
    void CountOpen(bool open);

    bool counted;  // counted among the open follow windows
    static int32_t openCount;
};
