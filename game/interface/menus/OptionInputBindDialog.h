#pragma once

#include "interface/menus/MessageDialog.h"

#include <cstdint>

namespace UI
{
    class Dialog;
    class UserInterface;
}

// The options window's key capture: a message box that takes the first keyboard key released in an update (never a
// mouse button or a gamepad input) and answers Ok with it. Its buttons answer as a message box's do; the options
// window reads the captured key after the box has closed.
class OptionInputBindDialog : public MessageDialog
{
    REFLECTED_TYPE(OptionInputBindDialog);

public:
    // The keyboard inputs a capture tests, in this order.
    static constexpr int32_t CapturedKeyCount = 105;

    // Empty, for the type record.
    OptionInputBindDialog();
    // The box over the dialog; nothing captured yet (device -1).
    OptionInputBindDialog(UI::UserInterface* ui, const UI::Dialog* dialog);
    ~OptionInputBindDialog() override;

    // The first key released in this update is captured and the box answers Ok.
    void OnUpdate(const System::Time& time) override;

    int32_t GetDevice() const { return device; }
    int32_t GetInput() const { return input; }

private:
    int32_t input;
    int32_t device;
};
