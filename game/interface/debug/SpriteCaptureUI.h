#pragma once

#include "system/String.h"
#include "ui/DialogController.h"

#include <cstdint>

namespace UI
{
    class ButtonElement;
    class EditElement;
    class SpriteCapture;
}

class CaptureBoxElement;

// The developer's sprite-capture panel. Left Shift and a left press start a rectangle at the mouse; while the button
// is held its other corner follows the mouse, shown by the capture box. The capture button records every sprite the
// interface draws inside the rectangle during one frame and saves the recording as a text resource (the data
// builder's SpriteCapture source) under the resource source folder: the edit's text plus ".rsc", with the object
// name "resource". A path that leaves the source folder (a "..", a drive or a leading separator) saves nothing.
//
// The panel reads the input device directly, in screen pixels.
class SpriteCaptureUI : public UI::DialogController
{
    REFLECTED_TYPE(SpriteCaptureUI);

public:
    static constexpr int32_t CaptureId = 1000;
    static constexpr const wchar_t* EditName = L"editCapture";
    static constexpr const wchar_t* CaptureName = L"buttonCapture";
    static constexpr const wchar_t* BoxName = L"captureBox";
    static constexpr const wchar_t* StartPath = L"Game/Help/Dialog/";
    static constexpr const wchar_t* ObjectName = L"resource";
    static constexpr int32_t StartRight = 100;
    static constexpr int32_t StartBottom = 100;

    // No elements, the rectangle (0, 0)-(100, 100), no capture.
    SpriteCaptureUI();
    // Deletes a capture still in progress, taking it from the interface first.
    ~SpriteCaptureUI() override;

    // Nothing is saved.
    void Persist(IO::Stream&) override {}
    // Finds the edit, the button (id 1000) and the box; the edit starts with "Game/Help/Dialog/".
    void OnCreated() override;
    // The rectangle's drag, then the capture: at the second update after the button it is saved and deleted.
    void OnUpdate(const System::Time& time) override;
    // The capture button starts a capture of the rectangle, its corners put in order.
    void OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                        void* data) override;

    // Whether the text names a file under the source folder: no "..", no drive and no leading separator.
    static bool IsSourceRelative(const System::String& path);
    // The file a capture is saved to: the source folder, the text and ".rsc"; empty for a text that is not
    // source-relative.
    static System::String CaptureFile(const System::String& text);

    UI::EditElement* pathEdit;
    UI::ButtonElement* captureButton;
    CaptureBoxElement* box;
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
    bool dragging;
    UI::SpriteCapture* capture;
    int32_t frames;

private:
    void FinishCapture();
};
