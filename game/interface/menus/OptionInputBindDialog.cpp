/*
 * Polls the keyboard on each update until one key is released; device doubles as the flag that
 * tells whether a capture has happened.
 */
#include "interface/menus/OptionInputBindDialog.h"

#include "input/Device.h"

REFLECTED_TYPE_DEFINE(OptionInputBindDialog, MessageDialog);

OptionInputBindDialog::OptionInputBindDialog() : input(0), device(-1) {}

OptionInputBindDialog::OptionInputBindDialog(UI::UserInterface* ui, const UI::Dialog* dialog)
    : MessageDialog(ui, dialog), input(0), device(-1)
{
}

OptionInputBindDialog::~OptionInputBindDialog() {}

void OptionInputBindDialog::OnUpdate(const System::Time& time)
{
    MessageDialog::OnUpdate(time);
    const Input::Device* reader = Input::Device::Get();
    // Once device is 0 or more, a later update can neither replace the key nor answer again.
    if (reader == nullptr || device >= 0)
        return;
    for (int32_t key = 0; key < CapturedKeyCount; ++key)
    {
        if (reader->Released(Input::Device::Keyboard, 0, key))
        {
            device = Input::Device::Keyboard;
            input = key;
            OnOk();
            return;
        }
    }
}
