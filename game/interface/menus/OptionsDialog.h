#pragma once

#include "ui/DialogInstance.h"

#include <cstdint>

namespace Video
{
    class Device;
}

namespace UI
{
    class ButtonElement;
    class CheckElement;
    class ComboElement;
    class Dialog;
    class Element;
    class SliderElement;
    class TabElement;
    class UserInterface;
}

// The options window of the main and pause menus: the volumes, the video settings, the key bindings with mouse
// clipping, and the game's own options, each control found by name when the window opens (a control the resource
// lacks is left out). The volumes and the key bindings change while the window is open; the video settings and the
// game options only when the player applies. Ok applies and closes, Apply applies, Cancel (also the Cancel key)
// reads the stored input, audio and game settings back, keeping only the tab last shown, and closes.
//
// The key list "inputList" holds three children a row: the action's name cell (holding "textInputName"), then the
// primary and the alternate binding cells (buttons holding "textInputKey"); row r is action r + 8, and the binding
// cell of slot s has the element id 7 + 2r + s. Pressing one captures a key through "inputBind" and asks through
// "inputBound" before taking a key from another action.
class OptionsDialog : public UI::DialogInstance
{
    REFLECTED_TYPE(OptionsDialog);

public:
    static constexpr const wchar_t* DialogPath = L"Dialog/Options.rsc";
    static constexpr const wchar_t* InputBindPath = L"Dialog/Options.rsc:inputBind";
    static constexpr const wchar_t* InputBoundPath = L"Dialog/Options.rsc:inputBound";

    // The element ids of the volume sliders and the buttons; the binding cells follow from FirstBindingId.
    enum ElementId : int32_t
    {
        SliderUIId = 0,
        SliderMusicId = 1,
        SliderAmbientId = 2,
        SliderEffectId = 3,
        ButtonOkId = 4,
        ButtonCancelId = 5,
        ButtonApplyId = 6,
        FirstBindingId = 7,
    };
    static constexpr int32_t VolumeSliderCount = 4;
    static constexpr int32_t MaxVolume = 100;
    // The cells a row of the key list holds, the binding slots an action has, and the first action it lists.
    static constexpr int32_t KeyRowCells = 3;
    static constexpr int32_t BindingSlots = 2;
    static constexpr int32_t FirstListedAction = 8;
    // The items of the autosave list: the offered intervals and "never".
    static constexpr int32_t AutosaveItemCount = 9;

    // Empty, for the type record.
    OptionsDialog();
    // The window over the dialog with no parent, owner or settings.
    OptionsDialog(UI::UserInterface* ui, const UI::Dialog* dialog);
    ~OptionsDialog() override;

    // Finds the controls, gives the sliders and buttons their ids and ranges, fills the lists and shows the current
    // settings; the tab is the one last shown.
    void OnOpened() override;
    // Nothing is left to undo: Cancel reverts.
    void OnClosed() override;
    // A volume slider's change goes into the audio settings at once; the buttons apply, revert or rebind.
    void OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                        void* data) override;

    // The video settings, mouse clipping with the key map, the volumes and the game options are applied and stored,
    // then the settings store is written.
    void Apply();
    // The stored key bindings, mouse clipping, volumes and game options come back (the tab shown becomes the one
    // remembered); the interface settings are applied again and the window closes.
    void Revert();
    // Changes the video settings to the window's choices: nothing when the interface and the nine values are as
    // they were; otherwise the device takes them (another interface restarts the device) and the settings are
    // saved, or on failure the previous values return unsaved. False on failure.
    bool ApplyVideo();
    // The game options from the window: stored, the autosave timers restarted, the interface scale applied and, in
    // a running game, one game update of zero time once the interface update has returned.
    void ApplyGameOptions();
    // Every row of the key list from the key map.
    void RefreshKeyList();
    // The binding cell's key text: the input's name, "Unbound" for a negative device.
    void SetKeyCell(UI::Element* cell, int32_t device, int32_t input);
    // Captures a key for the row's action in the slot and binds it (see the class comment).
    void Rebind(UI::Element* cell, int32_t row, int32_t slot);

    UI::SliderElement* GetVolumeSlider(int32_t id) const { return volumeSliders[id]; }
    UI::Element* GetInputList() const { return inputList; }

private:
    // One value of the video settings, as shown and as configured.
    struct VideoValues
    {
        int32_t videoInterface;
        int32_t width;
        int32_t height;
        int32_t multisample;
        int32_t textureFilter;
        int32_t shadowScalar;
        int32_t shaderDetail;
        int32_t reflectionDetail;
        bool fullscreen;
        bool vsync;
    };

    void FindControls();
    void FillVideoControls();
    void ShowGameOptions();
    // The configured values with the running interface; the window's choices over them.
    static VideoValues ReadConfiguredVideo();
    VideoValues ReadChosenVideo(const VideoValues& current) const;
    static void WriteConfiguredVideo(const VideoValues& values);
    // The device (shut down) started on the configured interface: true when it runs.
    static bool RestartDevice(Video::Device& device);
    // Mouse clipping as stored in the input settings, applied to the input device.
    static void ApplyMouseClipping(bool clip);
    // Pressing a binding cell: its row and slot from the id.
    void OnBindingPressed(UI::Element* element, int32_t id);

    UI::SliderElement* volumeSliders[VolumeSliderCount];
    UI::ComboElement* comboRenderer;
    UI::ComboElement* comboResolution;
    UI::ComboElement* comboAntialias;
    UI::ComboElement* comboFilter;
    UI::ComboElement* comboShadowResolution;
    UI::ComboElement* comboShadowQuality;
    UI::ComboElement* comboReflectionQuality;
    UI::CheckElement* checkFullscreen;
    UI::CheckElement* checkVSync;
    UI::Element* inputList;
    UI::CheckElement* checkMouseClip;
    UI::ComboElement* comboAutosave;
    UI::SliderElement* sliderUIScale;
    UI::CheckElement* checkStatusIcon;
    UI::SliderElement* sliderStatusIcon;
    UI::CheckElement* checkShowCelsius;
    UI::CheckElement* checkEdgeScroll;
    UI::CheckElement* checkShowWeather;
    UI::CheckElement* checkAutoslow;
    UI::CheckElement* checkAutopause;
    UI::TabElement* tabOptions;
};
