/*
 * Drives timed autosaves and the turning image that shows a save in progress. Opening the window
 * starts a timer from the current options, its expiry reaches OnElementEvent, and that calls
 * Autosave, which hands the work to the save manager. The display is separate from this: OnUpdate
 * advances the angle each frame, while OnUpdateLayout asks the manager whether a save is running,
 * so saves started elsewhere show as well.
 */
#include "interface/menus/AutoSaveDialog.h"

#include "application/GameLoop.h"
#include "application/GameOptions.h"
#include "application/GlobalResources.h"

#include "save/SaveLoad.h"
#include "system/String.h"
#include "system/Time.h"
#include "ui/Element.h"
#include "ui/ImageElement.h"
#include "ui/UserInterface.h"

REFLECTED_TYPE_DEFINE(AutoSaveDialog, UI::DialogInstance);

namespace
{
    // Minutes between autosaves by the option's value.
    constexpr int32_t AutoSavePeriods[] = {1, 5, 10, 15, 20, 30, 45, 60};
    // Adding an interval to the options without a period here stops the build, which keeps the
    // index in GetPeriodMinutes within the table.
    static_assert(sizeof(AutoSavePeriods) / sizeof(AutoSavePeriods[0]) == GameOptions::AutosaveIntervalCount,
                  "a period for every offered interval");
    constexpr float SecondsPerMinute = 60.0f;

    void AutoSaveShow(UI::Element* element, bool shown)
    {
        // The first argument holds the flags to set and the second those to clear, so showing an
        // element clears FlagHidden and hiding it sets it.
        if (element != nullptr)
            element->SetFlagsOnOff(shown ? 0u : static_cast<uint32_t>(UI::Element::FlagHidden),
                                   shown ? static_cast<uint32_t>(UI::Element::FlagHidden) : 0u);
    }
}

int32_t AutoSaveDialog::GetPeriodMinutes(int32_t autosaveInterval)
{
    // For example, option value 3 gives 15 minutes, while -1 or 8 gives 0, which RestartTimer
    // takes as no timer.
    return autosaveInterval >= 0 && autosaveInterval < GameOptions::AutosaveIntervalCount
               ? AutoSavePeriods[autosaveInterval]
               : 0;
}

AutoSaveDialog::AutoSaveDialog() : savingImage(nullptr), animatedImage(nullptr), angle(0.0f) {}

AutoSaveDialog::AutoSaveDialog(UI::UserInterface* ui, const UI::Dialog* dialog)
    : DialogInstance(ui, dialog, nullptr, nullptr, nullptr, 0),
      savingImage(nullptr),
      animatedImage(nullptr),
      angle(0.0f)
{
    if (UI::Element* root = GetRoot())
    {
        UI::Element* image = root->FindElement(System::String(L"savingImage"));
        // The rotation needs an image element, so an element of this name but another class is
        // treated as missing; animatedImage is only shown and hidden, so its class does not
        // matter.
        savingImage = image != nullptr && image->IsDerivedFrom(UI::ImageElement::TypeId())
                          ? static_cast<UI::ImageElement*>(image)
                          : nullptr;
        animatedImage = root->FindElement(System::String(L"animatedImage"));
    }
}

AutoSaveDialog::~AutoSaveDialog() {}

void AutoSaveDialog::OnOpened()
{
    DialogInstance::OnOpened();
    RestartTimer();
}

void AutoSaveDialog::RestartTimer()
{
    // The old timer is stopped first and unconditionally, so switching to an interval without a
    // period really ends autosaving. With value 3 the new timer runs 15 * 60 = 900 seconds.
    StopTimer(TimerKey);
    const GameOptions* options = GameOptions::Get();
    const int32_t minutes = options != nullptr ? GetPeriodMinutes(options->autosaveInterval) : 0;
    if (minutes > 0)
        StartTimer(TimerKey, System::Time(static_cast<float>(minutes) * SecondsPerMinute));
}

bool AutoSaveDialog::Autosave()
{
    Save::SaveLoad* saves = Save::SaveLoad::Get();
    const UI::UserInterface* ui = GetUserInterface();
    const GameLoop* game = GameLoop::Get();
    // A running operation is left untouched: the settings below belong to the manager and would
    // otherwise change under it.
    if (saves == nullptr || saves->GetOperation() != Save::SaveLoad::OperationNone)
        return false;
    if ((ui != nullptr && ui->PausesGame()) || (game != nullptr && (game->ruleFlags & GameLoop::RuleTutorial) != 0))
        return false;
    const GlobalResources* global = GlobalResources::Get();
    // Time, sprite and name are set before SetOperation, so that the save starts with its own
    // details. Without the global resources it still runs, with an empty sprite and name.
    saves->SetMinOperationTime(System::Time(SaveSeconds));
    saves->SetSaveSprite(global != nullptr ? global->GetEmptySaveSprite() : UI::Sprite());
    saves->SetSaveName(global != nullptr ? System::String(global->GetAutosaveText()) : System::String(), InfoVersion);
    saves->SetOperation(Save::SaveLoad::OperationSave, Save::SaveLoad::AutoSave);
    return true;
}

void AutoSaveDialog::OnUpdate(const System::Time& time)
{
    DialogInstance::OnUpdate(time);
    angle += TurnDegreesPerSecond * time.AsSeconds();
    // The loop also copes with a long frame: 350 degrees plus half a second gives 395, which
    // becomes 35. Exactly 360 is left as it is.
    while (angle > FullTurn)
        angle -= FullTurn;
}

void AutoSaveDialog::OnUpdateLayout()
{
    DialogInstance::OnUpdateLayout();
    const Save::SaveLoad* saves = Save::SaveLoad::Get();
    const bool saving = saves != nullptr && saves->GetOperation() == Save::SaveLoad::OperationSave;
    AutoSaveShow(savingImage, saving);
    AutoSaveShow(animatedImage, saving);
    if (savingImage != nullptr)
        savingImage->SetRotation(angle);
}

void AutoSaveDialog::OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                                    void* data)
{
    DialogInstance::OnElementEvent(element, code, id, a, b, c, data);
    if (code == UI::ElementEvent::TimerExpired)
        Autosave();
}
