#pragma once

#include "system/String.h"
#include "ui/DialogInstance.h"

#include <cstdint>

namespace UI
{
    class Dialog;
    class UserInterface;
}

// The small question box: up to four buttons, "buttonCancel", "buttonOk", "buttonYes" and "buttonNo", each of which
// sets the window's result and closes it. Shown modally by the window that asks (UI::UserInterface::ShowDialog),
// which reads the answer and deletes it; a close other than by a button answers Cancel.
class MessageDialog : public UI::DialogInstance
{
    REFLECTED_TYPE(MessageDialog);

public:
    // The buttons' element ids, which are also the answers.
    enum Answer : int32_t
    {
        AnswerCancel = 0,
        AnswerOk = 1,
        AnswerYes = 2,
        AnswerNo = 3,
    };

    // Empty, for the type record.
    MessageDialog();
    // The window over the dialog with no parent, owner or settings; answer Cancel until a button is pressed.
    MessageDialog(UI::UserInterface* ui, const UI::Dialog* dialog);
    ~MessageDialog() override;

    // Gives each of the four buttons found its answer as element id.
    void OnOpened() override;
    void OnClosed() override;
    // A button's activation answers by its id; other ids and events are passed over.
    void OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                        void* data) override;

    // Each sets its answer and closes the window.
    virtual void OnOk();
    virtual void OnCancel();
    virtual void OnYes();
    virtual void OnNo();

    // Text parameter index of the window's first text element; nothing without one.
    void SetParameter(int32_t index, const System::String& text);

    // Finds the dialog resource at the path, shows a message box over it modally in the interface and returns the
    // answer; Cancel when the resource is missing, is no dialog or there is no interface.
    static int32_t Ask(UI::UserInterface* ui, const System::String& path);

    // A message box over the dialog resource at the path added to the interface beside the other windows (not
    // modal), its first text's parameter 0 set to the text; null (nothing shown) when the resource is missing or is
    // no dialog, or there is no interface.
    static MessageDialog* Tell(UI::UserInterface* ui, const System::String& path, const System::String& text);

private:
    // The dialog resource at the path; null when it is missing or is no dialog.
    static const UI::Dialog* FindDialog(const System::String& path);
    void Answer(int32_t answer);
};
