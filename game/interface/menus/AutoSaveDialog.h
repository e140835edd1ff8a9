#pragma once

#include "ui/DialogInstance.h"

#include <cstdint>

namespace UI
{
    class Dialog;
    class Element;
    class ImageElement;
    class UserInterface;
}

// The running game's autosave: a window without mouse capture that lives as long as the game's interface, runs the
// autosave timer (timer key 0, its period from the option AutosaveInterval) and shows a turning "saving" image,
// "savingImage" with "animatedImage", exactly while the save manager saves (the autosave or a save of the save
// window). An autosave that falls while a window pauses the game, while a tutorial runs or while the manager is busy
// is skipped; the next comes a period later.
class AutoSaveDialog : public UI::DialogInstance
{
    REFLECTED_TYPE(AutoSaveDialog);

public:
    static constexpr int32_t TimerKey = 0;
    static constexpr float TurnDegreesPerSecond = 90.0f;
    static constexpr float FullTurn = 360.0f;
    // The least time an autosave shows.
    static constexpr float SaveSeconds = 1.0f;
    static constexpr int32_t InfoVersion = 2;
    static constexpr const wchar_t* DialogPath = L"Dialog/AutoSave.rsc";

    // The period of the interval option's value in minutes; 0 (no autosave) outside the offered values.
    static int32_t GetPeriodMinutes(int32_t autosaveInterval);

    // Empty, for the type record.
    AutoSaveDialog();
    // The window over the dialog with no parent, owner or settings; finds its two images.
    AutoSaveDialog(UI::UserInterface* ui, const UI::Dialog* dialog);
    ~AutoSaveDialog() override;

    // Starts the timer.
    void OnOpened() override;
    // The images shown while a save runs, the saving image turned.
    void OnUpdateLayout() override;
    // The angle turns by 90 degrees a second of frame time, kept within a turn.
    void OnUpdate(const System::Time& time) override;
    // The timer's expiry tries an autosave.
    void OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                        void* data) override;

    // The timer again from the current options: none for an interval outside the offered ones.
    void RestartTimer();
    // One attempt; true when a save was started.
    bool Autosave();

    float GetAngle() const { return angle; }
    UI::ImageElement* GetSavingImage() const { return savingImage; }
    UI::Element* GetAnimatedImage() const { return animatedImage; }

private:
    UI::ImageElement* savingImage;
    UI::Element* animatedImage;
    float angle;
};
