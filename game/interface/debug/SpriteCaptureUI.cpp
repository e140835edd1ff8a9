/*
 * Lets a developer drag a rectangle over the screen and record the sprites drawn inside it to a
 * text resource. OnUpdate polls the mouse to move the rectangle's corners, which a drag may leave
 * in any order. The button event sorts them, creates the capture and hands it to the interface,
 * and later updates count frames until FinishCapture ends, saves and deletes it. A non-null
 * capture marks a recording in progress and makes further button events do nothing.
 */
#include "interface/debug/SpriteCaptureUI.h"

#include "interface/debug/CaptureBox.h"
#include "interface/windows/PanelElements.h"

#include "input/Device.h"
#include "input/InputCodes.h"
#include "io/FileSystem.h"
#include "system/Filename.h"
#include "ui/ButtonElement.h"
#include "ui/DialogInstance.h"
#include "ui/EditElement.h"
#include "ui/SpriteCapture.h"
#include "ui/UserInterface.h"
#include "video/Viewport.h"

#include <string>
#include <utility>

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(SpriteCaptureUI, UI::DialogController);

namespace
{
    UI::UserInterface* CaptureInterfaceOf(const UI::DialogInstance* dialog)
    {
        return dialog != nullptr ? dialog->GetUserInterface() : nullptr;
    }
}

SpriteCaptureUI::SpriteCaptureUI()
    : pathEdit(nullptr), captureButton(nullptr), box(nullptr), left(0), top(0), right(StartRight),
      bottom(StartBottom), dragging(false), capture(nullptr), frames(0)
{
}

SpriteCaptureUI::~SpriteCaptureUI()
{
    if (capture == nullptr)
        return;
    // The interface is told to stop only if it still holds this very capture, and before the
    // delete, so that it keeps no pointer to a deleted object.
    UI::UserInterface* ui = CaptureInterfaceOf(_dialog);
    if (ui != nullptr && ui->GetSpriteCapture() == capture)
        ui->EndSpriteCapture();
    delete capture;
}

void SpriteCaptureUI::OnCreated()
{
    // The container is searched when there is one, otherwise the dialog's whole tree.
    UI::Element* root = _container != nullptr ? _container : (_dialog != nullptr ? _dialog->GetRoot() : nullptr);
    pathEdit = PanelElements::Find<UI::EditElement>(root, EditName);
    captureButton = PanelElements::Find<UI::ButtonElement>(root, CaptureName);
    box = PanelElements::Find<CaptureBoxElement>(root, BoxName);
    // OnElementEvent recognises the button by this id alone.
    PanelElements::SetId(captureButton, CaptureId);
    if (pathEdit != nullptr)
        pathEdit->SetText(System::String(StartPath));
    left = 0;
    top = 0;
    right = StartRight;
    bottom = StartBottom;
    dragging = false;
    capture = nullptr;
    frames = 0;
}

void SpriteCaptureUI::OnUpdate(const System::Time&)
{
    if (const Input::Device* device = Input::Device::Get())
    {
        const int32_t mouseX = device->GetValue(Input::Device::Mouse, 0, Input::MouseCursorX);
        const int32_t mouseY = device->GetValue(Input::Device::Mouse, 0, Input::MouseCursorY);
        if (dragging)
        {
            // The update that sees the button released ends the drag without reading the mouse, so
            // the rectangle keeps the corner from the last update in which the button was held.
            if (device->GetValue(Input::Device::Mouse, 0, Input::MouseLeftButton) == 0)
            {
                dragging = false;
            }
            else
            {
                right = mouseX;
                bottom = mouseY;
            }
        }
        if (device->Pressed(Input::Device::Mouse, 0, Input::MouseLeftButton) &&
            device->GetValue(Input::Device::Keyboard, 0, Input::KeyLeftShift) != 0)
        {
            // Both corners start at the mouse, so a press without movement selects a single pixel.
            left = right = mouseX;
            top = bottom = mouseY;
            dragging = true;
        }
        if (dragging && box != nullptr)
            box->SetRect(left, top, right, bottom);
    }
    if (capture == nullptr)
        return;
    // The button event sets frames to 0; the first update after it raises it to 1 and the second
    // finishes the capture.
    if (frames == 1)
        FinishCapture();
    else
        ++frames;
}

void SpriteCaptureUI::FinishCapture()
{
    // Recording ends before the capture is saved and deleted. The caller must have checked that
    // capture is not null.
    if (UI::UserInterface* ui = CaptureInterfaceOf(_dialog))
        ui->EndSpriteCapture();
    const System::String file = CaptureFile(pathEdit != nullptr ? pathEdit->GetText() : System::String());
    // Saving reports nothing: a file that cannot be written is simply not there.
    if (!file.IsEmpty())
        capture->SaveText(System::Filename(file), System::Filename(ObjectName));
    delete capture;
    capture = nullptr;
    PanelElements::Show(box, true);
}

void SpriteCaptureUI::OnElementEvent(UI::Element*, int32_t code, int32_t id, int32_t, int32_t, int32_t, void*)
{
    if (code != UI::ElementEvent::ButtonActivated || id != CaptureId || capture != nullptr)
        return;
    // A drag up or to the left leaves the corners reversed: from (300, 200) to (120, 80) becomes
    // left 120, top 80, right 300, bottom 200.
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    capture = new UI::SpriteCapture();
    frames = 0;
    // Both edges belong to the rectangle, hence the + 1: left 120 and right 300 make it 181 wide.
    if (UI::UserInterface* ui = CaptureInterfaceOf(_dialog))
        ui->BeginSpriteCapture(capture, Video::Viewport(left, top, right - left + 1, bottom - top + 1));
    PanelElements::Show(box, false);
}

bool SpriteCaptureUI::IsSourceRelative(const System::String& path)
{
    // The search finds ".." anywhere, so a name such as "a..b" is refused too.
    const std::wstring text = path.Get() != nullptr ? path.Get() : L"";
    if (text.find(L"..") != std::wstring::npos || text.find(L':') != std::wstring::npos)
        return false;
    return text.empty() || (text[0] != L'/' && text[0] != L'\\');
}

System::String SpriteCaptureUI::CaptureFile(const System::String& text)
{
    const IO::FileSystem* files = IO::FileSystem::Get();
    if (files == nullptr || !IsSourceRelative(text))
        return System::String();
    const System::Filename folder = files->GetSourceDirectory();
    // The parts are joined as they stand, with no separator added between folder and text;
    // "Game/Help/Dialog/Box" ends up as "Game/Help/Dialog/Box.rsc" behind the folder.
    std::wstring path = folder.Get() != nullptr ? folder.Get() : L"";
    path += text.Get() != nullptr ? text.Get() : L"";
    path += L".rsc";
    return System::String(path.c_str());
}
