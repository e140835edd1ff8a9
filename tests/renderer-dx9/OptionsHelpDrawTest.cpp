// The options and help windows in a running game of the built data on the real plug-in, input through the scripted
// input source: Esc opens the pause menu, its Options button the options window (its panel drawn); a drag of the
// effect slider lowers the effect volume at once, the keys tab's alternate pause cell captures a free key, the game
// tab turns Celsius on and sets the autosave to ten minutes, and Ok keeps them all: the new key pauses the game once
// the menu is closed, the status bar shows the temperature in Celsius, and the autosave's timer starts again from its
// new period. A second drag followed by Cancel leaves
// the volume as applied. The toolbar's help entry opens the help window (its panel drawn) and a link of its first
// page shows the linked topic.
#include "../SettingsKeyGuard.h"
#include "../X64Only.h"
#include "ClickedGame.h"

#include "application/GameOptions.h"
#include "application/GlobalResources.h"
#include "interface/hud/StatusBarUI.h"
#include "interface/hud/ToolbarDialog.h"
#include "interface/menus/AutoSaveDialog.h"
#include "interface/menus/HelpUI.h"
#include "interface/menus/MainMenuDialog.h"
#include "interface/menus/OptionInputBindDialog.h"
#include "interface/menus/OptionsDialog.h"
#include "interface/tools/ToolController.h"
#include "world/environment/Environment.h"

#include "audio/Configuration.h"
#include "engine/MainLoop.h"
#include "input/Configuration.h"
#include "io/Persistence.h"
#include "input/Device.h"
#include "input/InputCodes.h"
#include "input/KeyMap.h"
#include "object/ExternalFactory.h"
#include "system/Application.h"
#include "ui/ComboElement.h"
#include "ui/ContainerElement.h"
#include "ui/DialogInstance.h"
#include "ui/DocumentTextElement.h"
#include "ui/Element.h"
#include "ui/NumberElement.h"
#include "ui/SliderElement.h"
#include "ui/TabElement.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>
#include <windows.h>

namespace
{
    // The tabs of the options window, and the frames a drag moves over.
    constexpr int32_t OptionsRunKeysTab = 2;
    constexpr int32_t OptionsRunGameTab = 3;
    // The autosave item chosen: every ten minutes.
    constexpr int32_t OptionsRunAutosaveItem = 2;
    constexpr int32_t OptionsRunDragFrames = 4;
    // A wheel notch down, the frames a notch's scroll is spread over (and one more), and the notches tried at most.
    constexpr int32_t OptionsRunWheelDown = -120;
    constexpr int32_t OptionsRunWheelFrames = UI::ContainerElement::WheelStepsPerNotch + 1;
    constexpr int32_t OptionsRunMostNotches = 12;
    // The first letter key's scan code (Q): the free key is looked for from there.
    constexpr int32_t OptionsRunFirstLetterScan = 0x10;
    // Spare modal frames after the captured key's release, for the capture window to close.
    constexpr int32_t OptionsRunSpareFrames = 20;

    // The main loop's clock while a modal window runs its own frames: one step a drawn frame.
    System::Time OptionsRunClockNow(static_cast<int64_t>(1000000));
    System::Time OptionsRunClock() { return OptionsRunClockNow; }

    // The script played while a modal window runs: one step of it after each drawn frame.
    struct OptionsRunModalScript
    {
        std::vector<std::function<void()>> steps;
        size_t next = 0;

        static void AfterDraw(Video::Context&, void* data)
        {
            auto* script = static_cast<OptionsRunModalScript*>(data);
            if (script->next < script->steps.size())
                script->steps[script->next]();
            else if (script->next == script->steps.size() + OptionsRunSpareFrames)
                PostQuitMessage(0);
            ++script->next;
            OptionsRunClockNow += System::Time(MenuRun::MenuRunStep);
        }
    };

    // The number the status bar shows for the temperature; false when the game shows no status bar.
    bool OptionsRunShownTemperature(const UI::UserInterface& ui, int32_t& shown)
    {
        for (auto it = ui.GetFirstDialog(); it.IsValid(); it.Next())
        {
            if ((*it)->GetController(StatusBarUI::TypeId()) == nullptr)
                continue;
            auto* number = static_cast<const UI::NumberElement*>(
                (*it)->FindElement(System::String(L"numberTemperature")).Get());
            if (number == nullptr || !number->IsA(UI::NumberElement::TypeId()))
                return false;
            shown = number->GetIntValue();
            return true;
        }
        return false;
    }

    class OptionsHelpDrawTest : public ClickedGame::Test
    {
    protected:
        // Esc, then the pause menu's Options button: the options window; null when either did not open.
        OptionsDialog* OpenOptions(MenuRun::MenuRunLoop& run, UI::UserInterface& ui)
        {
            PressScanCode(run, EscapeScanCode());
            MainMenuDialog* menu = MenuRun::WaitForWindow<MainMenuDialog>(run, ui);
            if (menu == nullptr)
                return nullptr;
            run.Frame(false);
            const UI::Element* button = menu->FindElement(System::String(L"buttonOptions")).Get();
            if (button == nullptr)
                return nullptr;
            ClickOn(run, *button, ui);
            OptionsDialog* options = MenuRun::WaitForWindow<OptionsDialog>(run, ui);
            if (options != nullptr)
                run.Frame(false);
            return options;
        }

        // The pointer presses the slider's thumb, moves left by the pixels over a few frames and lets go.
        void DragThumbLeft(MenuRun::MenuRunLoop& run, const UI::SliderElement& slider, const UI::UserInterface& ui,
                           int32_t pixels)
        {
            const float scale = ui.UIScaled(1000) / 1000.0f;
            int32_t left = 0;
            int32_t top = 0;
            int32_t right = 0;
            int32_t bottom = 0;
            slider.GetSliderBounds(left, top, right, bottom);
            const int32_t x = static_cast<int32_t>((left + right) / 2 * scale);
            source.mouse.cursorX = x;
            source.mouse.cursorY = static_cast<int32_t>((top + bottom) / 2 * scale);
            run.Frame(false);
            source.mouse.buttons[ClickedGame::Left] = Input::RawInputSource::DownBit;
            run.Frame(false);
            for (int32_t frame = 1; frame <= OptionsRunDragFrames; ++frame)
            {
                source.mouse.cursorX = x - pixels * frame / OptionsRunDragFrames;
                run.Frame(false);
            }
            source.mouse.buttons[ClickedGame::Left] = 0;
            run.Frame(false);
            run.Frame(false);
        }

        // Wheel notches over the scrolling container until the element lies wholly inside it; false when it does not
        // come into view.
        bool ScrollIntoView(MenuRun::MenuRunLoop& run, const UI::Element& container, const UI::Element& element,
                            const UI::UserInterface& ui)
        {
            int32_t x = 0;
            int32_t y = 0;
            MiddleOf(container, ui, x, y);
            source.mouse.cursorX = x;
            source.mouse.cursorY = y;
            run.Frame(false);
            for (int32_t notch = 0; notch < OptionsRunMostNotches; ++notch)
            {
                if (element.GetLayoutTop() >= container.GetLayoutTop() &&
                    element.GetLayoutBottom() <= container.GetLayoutBottom())
                    return true;
                source.mouse.wheel = OptionsRunWheelDown;
                run.Frame(false);
                source.mouse.wheel = 0;
                for (int32_t frame = 0; frame < OptionsRunWheelFrames; ++frame)
                    run.Frame(false);
            }
            return false;
        }

        // The share of the window's rectangle (in pixels) the panel's fill covers, in per cent.
        static int32_t PanelShare(const InterfaceDraw::Pixels& pixels, const UI::DialogInstance& window,
                                  const UI::UserInterface& ui)
        {
            const InterfaceDraw::Area area = PixelsOf(*window.GetRoot(), ui);
            if (area.Size() == 0)
                return 0;
            const int32_t fill = PanelPixels(pixels, area);
            return static_cast<int32_t>(static_cast<int64_t>(fill) * 100 / area.Size());
        }

        // The share of the window's rectangle whose pixels differ from the frame drawn before it opened, in per cent.
        static int32_t ChangedShare(const InterfaceDraw::Pixels& before, const InterfaceDraw::Pixels& after,
                                    const UI::DialogInstance& window, const UI::UserInterface& ui)
        {
            const InterfaceDraw::Area area = PixelsOf(*window.GetRoot(), ui);
            int32_t changed = 0;
            for (int32_t y = std::max(0, area.top); y < std::min(after.height, area.bottom); ++y)
            {
                for (int32_t x = std::max(0, area.left); x < std::min(after.width, area.right); ++x)
                {
                    if (!InterfaceDraw::Near(before.At(x, y) | 0xFF000000u, after.At(x, y) | 0xFF000000u,
                                             ClickedGame::PanelTolerance))
                        ++changed;
                }
            }
            return area.Size() == 0 ? 0 : static_cast<int32_t>(static_cast<int64_t>(changed) * 100 / area.Size());
        }

        static int32_t EscapeScanCode()
        {
            const Input::KeyMap* keys = Input::Configuration::Get()->GetKeyMap();
            return ScanCodeOf(keys->GetInputForId(GlobalResources::ActionCancel, 0));
        }

        // A scan code whose keyboard input the capture window takes and no action holds; -1 when none.
        static int32_t FreeScanCode()
        {
            const Input::KeyMap* keys = Input::Configuration::Get()->GetKeyMap();
            for (int32_t scan = OptionsRunFirstLetterScan; scan < Input::ScanCodeCount; ++scan)
            {
                const int32_t input = Input::KeyboardInputForScanCode(scan);
                if (input >= 0 && input < OptionInputBindDialog::CapturedKeyCount &&
                    keys->GetIdForDeviceInput(Input::Device::Keyboard, input) < 0)
                    return scan;
            }
            return -1;
        }

        // The help window's behaviour among the open windows; null when none is open.
        static HelpUI* OpenHelp(const UI::UserInterface& ui, UI::DialogInstance*& window)
        {
            for (auto it = ui.GetFirstDialog(); it.IsValid(); it.Next())
            {
                if (auto* help = static_cast<HelpUI*>((*it)->GetController(HelpUI::TypeId())))
                {
                    window = *it;
                    return help;
                }
            }
            return nullptr;
        }
    };
}

TEST_F(OptionsHelpDrawTest, TheOptionsChangeVolumeAndKeysInAGameAndTheHelpWindowOpensFromTheToolbar)
{
    X64_ONLY(X64Only::ClickedRun);
    ASSERT_TRUE(ShowWithFocus());

    Audio::Configuration* audio = Audio::Configuration::Get();
    Input::Configuration* input = Input::Configuration::Get();
    ASSERT_NE(nullptr, audio);
    ASSERT_NE(nullptr, input);
    Input::KeyMap* keys = input->GetKeyMap();
    const int32_t storedEffectVolume = audio->GetEffectVolume();
    // The drags lower the volume from the top.
    const int32_t fullVolume = Audio::Configuration::DefaultEffectVolume;
    audio->SetEffectVolume(fullVolume);
    constexpr int32_t pauseSlot = 1;
    const int32_t storedPauseDevice = keys->GetDeviceForId(GlobalResources::ActionTogglePause, pauseSlot);
    const int32_t storedPauseInput = keys->GetInputForId(GlobalResources::ActionTogglePause, pauseSlot);

    {
        ClickedGame::Session session;
        MenuRun::MenuRunLoop run;
        GameLoop* game = session.Start(run, L"Optionsby");
        ASSERT_NE(nullptr, game) << "the game started";
        UI::UserInterface& ui = *game->userInterface;
        ASSERT_GE(EscapeScanCode(), 0);
        const int32_t freeScan = FreeScanCode();
        ASSERT_GE(freeScan, 0) << "a key no action holds";
        const int32_t freeInput = Input::KeyboardInputForScanCode(freeScan);

        // The pause menu's Options opens the options window over the game, its panel drawn.
        OptionsDialog* window = OpenOptions(run, ui);
        ASSERT_NE(nullptr, window) << "the options window opened";
        const InterfaceDraw::Pixels shown = DrawnFrame(run);
        EXPECT_GT(PanelShare(shown, *window, ui), 25) << "the options window's panel is drawn";

        // A drag of the effect slider lowers the effect volume at once.
        UI::SliderElement* effect = window->GetVolumeSlider(OptionsDialog::SliderEffectId);
        ASSERT_NE(nullptr, effect);
        const int32_t travel = static_cast<int32_t>(effect->GetTravel() * ui.UIScaled(1000) / 1000.0f);
        DragThumbLeft(run, *effect, ui, travel / 2);
        const int32_t lowered = audio->GetEffectVolume();
        EXPECT_LT(lowered, fullVolume) << "the drag lowered the volume";

        // The keys tab's alternate cell of the pause action captures the free key in its modal window.
        auto* tabs = static_cast<UI::TabElement*>(window->GetRoot()->FindElementType(UI::TabElement::TypeId()));
        ASSERT_NE(nullptr, tabs);
        ASSERT_NE(nullptr, tabs->GetButton(OptionsRunKeysTab));
        ClickOn(run, *tabs->GetButton(OptionsRunKeysTab), ui);
        ASSERT_EQ(OptionsRunKeysTab, tabs->GetActiveTab());
        run.Frame(false);
        const int32_t row = GlobalResources::ActionTogglePause - OptionsDialog::FirstListedAction;
        UI::Element* cell = window->GetInputList()->Child(row * OptionsDialog::KeyRowCells + 1 + pauseSlot);
        ASSERT_NE(nullptr, cell);
        const UI::Element* keyScroll = window->FindElement(System::String(L"keyScroll")).Get();
        ASSERT_NE(nullptr, keyScroll);
        ASSERT_TRUE(ScrollIntoView(run, *keyScroll, *cell, ui)) << "the wheel scrolled the pause row into view";
        OptionsRunModalScript script;
        script.steps.push_back([&] { source.keys[freeScan] = Input::RawInputSource::DownBit; });
        script.steps.push_back([&] { source.keys[freeScan] = 0; });
        run.mainLoop->SetClock(&OptionsRunClock);
        run.mainLoop->AddPostDraw(&OptionsRunModalScript::AfterDraw, &script);
        ClickOn(run, *cell, ui);
        run.mainLoop->RemovePostDraw(&OptionsRunModalScript::AfterDraw, &script);
        run.mainLoop->SetClock(nullptr);
        MSG message;
        while (PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        {
        }
        EXPECT_GE(script.next, script.steps.size()) << "the capture window ran";
        EXPECT_LT(script.next, script.steps.size() + OptionsRunSpareFrames) << "and closed by itself";
        EXPECT_EQ(Input::Device::Keyboard, keys->GetDeviceForId(GlobalResources::ActionTogglePause, pauseSlot));
        EXPECT_EQ(freeInput, keys->GetInputForId(GlobalResources::ActionTogglePause, pauseSlot));

        // The game tab: Celsius on, and the autosave every ten minutes instead of five.
        GameOptions* options = GameOptions::Get();
        ASSERT_NE(nullptr, options);
        ASSERT_FALSE(options->showCelsius);
        ASSERT_NE(nullptr, game->environment);
        int32_t shownTemperature = 0;
        ASSERT_TRUE(OptionsRunShownTemperature(ui, shownTemperature)) << "the game shows its status bar";
        EXPECT_EQ(StatusBarUI::ShownTemperature(game->environment->GetTemperature(), false), shownTemperature)
            << "in Fahrenheit";
        ASSERT_NE(OptionsRunAutosaveItem, options->autosaveInterval);
        ASSERT_NE(nullptr, tabs->GetButton(OptionsRunGameTab));
        ClickOn(run, *tabs->GetButton(OptionsRunGameTab), ui);
        ASSERT_EQ(OptionsRunGameTab, tabs->GetActiveTab());
        run.Frame(false);
        UI::Element* celsius = window->FindElement(System::String(L"checkShowCelsius")).Get();
        ASSERT_NE(nullptr, celsius);
        ClickOn(run, *celsius, ui);
        auto* autosave = static_cast<UI::ComboElement*>(window->FindElement(System::String(L"comboAutosave")).Get());
        ASSERT_TRUE(autosave != nullptr && autosave->IsA(UI::ComboElement::TypeId()));
        ASSERT_TRUE(PickComboItem(run, *autosave, ui, OptionsRunAutosaveItem)) << "the autosave list opened";
        EXPECT_EQ(OptionsRunAutosaveItem, autosave->GetCurrentItem());
        AutoSaveDialog* autosaveWindow = MenuRun::OpenWindow<AutoSaveDialog>(ui);
        ASSERT_NE(nullptr, autosaveWindow) << "the game runs the autosave";
        ASSERT_EQ(1, autosaveWindow->GetTimerCount());
        const System::Time oldPeriod = autosaveWindow->GetTimer(0).interval;
        EXPECT_LT(autosaveWindow->GetTimer(0).remaining.AsSeconds(), oldPeriod.AsSeconds()) << "its timer runs";

        // Ok applies and closes; Esc closes the pause menu, and the new key pauses the game.
        UI::Element* ok = window->FindElement(System::String(L"buttonOk")).Get();
        ASSERT_NE(nullptr, ok);
        // Ok writes the settings key, which other test programs read, and Cancel reads it back: the key is theirs
        // again once Cancel has been seen to work.
        std::optional<SettingsKeyGuard> storedSettings;
        storedSettings.emplace();
        ClickOn(run, *ok, ui);
        run.Frame(false);
        EXPECT_EQ(nullptr, MenuRun::OpenWindow<OptionsDialog>(ui)) << "Ok closed the window";
        EXPECT_EQ(lowered, audio->GetEffectVolume());
        EXPECT_TRUE(options->showCelsius);
        EXPECT_EQ(OptionsRunAutosaveItem, options->autosaveInterval);
        ASSERT_EQ(1, autosaveWindow->GetTimerCount());
        const System::Time newPeriod = autosaveWindow->GetTimer(0).interval;
        EXPECT_FLOAT_EQ(2.0f * oldPeriod.AsSeconds(), newPeriod.AsSeconds()) << "ten minutes instead of five";
        EXPECT_GT(autosaveWindow->GetTimer(0).remaining.AsSeconds(), oldPeriod.AsSeconds())
            << "the timer started again from the new period";
        PressScanCode(run, EscapeScanCode());
        run.Frame(false);
        ASSERT_EQ(nullptr, MenuRun::OpenWindow<MainMenuDialog>(ui)) << "the pause menu closed";
        // The status bar shows the temperature in Celsius now (the degree of the moment the bar last read, which a
        // frame's step may have moved by a fraction).
        ASSERT_TRUE(OptionsRunShownTemperature(ui, shownTemperature));
        const float fahrenheit = game->environment->GetTemperature();
        EXPECT_NEAR(StatusBarUI::ShownTemperature(fahrenheit, true), shownTemperature, 1) << "in Celsius";
        EXPECT_GT(std::abs(StatusBarUI::ShownTemperature(fahrenheit, false) - shownTemperature), 1);
        ASSERT_FALSE(game->toolController->paused);
        PressScanCode(run, freeScan);
        EXPECT_TRUE(game->toolController->paused) << "the new key paused the game";
        PressScanCode(run, freeScan);
        EXPECT_FALSE(game->toolController->paused);

        // A second drag changes the volume at once; Cancel brings back the applied one.
        window = OpenOptions(run, ui);
        ASSERT_NE(nullptr, window) << "the options window opened again";
        effect = window->GetVolumeSlider(OptionsDialog::SliderEffectId);
        tabs = static_cast<UI::TabElement*>(window->GetRoot()->FindElementType(UI::TabElement::TypeId()));
        ASSERT_NE(nullptr, tabs);
        if (tabs->GetActiveTab() != 0)
        {
            ClickOn(run, *tabs->GetButton(0), ui);
            run.Frame(false);
        }
        DragThumbLeft(run, *effect, ui, travel / 4);
        EXPECT_LT(audio->GetEffectVolume(), lowered) << "the second drag lowered it further";
        UI::Element* cancel = window->FindElement(System::String(L"buttonCancel")).Get();
        ASSERT_NE(nullptr, cancel);
        ClickOn(run, *cancel, ui);
        run.Frame(false);
        EXPECT_EQ(nullptr, MenuRun::OpenWindow<OptionsDialog>(ui)) << "Cancel closed the window";
        EXPECT_EQ(lowered, audio->GetEffectVolume()) << "Cancel restored the applied volume";
        EXPECT_EQ(freeInput, keys->GetInputForId(GlobalResources::ActionTogglePause, pauseSlot));
        storedSettings.reset();
        PressScanCode(run, EscapeScanCode());
        run.Frame(false);
        ASSERT_EQ(nullptr, MenuRun::OpenWindow<MainMenuDialog>(ui)) << "the pause menu closed";

        // The toolbar's help entry opens the help window on its first topic, its panel drawn; a link of the page
        // shows the linked topic.
        ToolbarDialog* bar = nullptr;
        for (auto it = ui.GetFirstDialog(); it.IsValid() && bar == nullptr; it.Next())
        {
            bar = dynamic_cast<ToolbarDialog*>(*it);
            if (bar != nullptr && bar->GetParent() != nullptr)
                bar = nullptr;
        }
        ASSERT_NE(nullptr, bar) << "the game shows the toolbar";
        const UI::Element* helpEntry = bar->FindElement(System::String(L"help")).Get();
        ASSERT_NE(nullptr, helpEntry);
        const InterfaceDraw::Pixels helpBefore = DrawnFrame(run);
        ClickOn(run, *helpEntry, ui);
        run.Frame(false);
        UI::DialogInstance* helpWindow = nullptr;
        HelpUI* help = OpenHelp(ui, helpWindow);
        ASSERT_NE(nullptr, help) << "the help window opened";
        ASSERT_NE(nullptr, help->GetPage());
        ASSERT_NE(nullptr, help->GetTopicList());
        EXPECT_EQ(0, help->GetTopicList()->GetCurrentItem());
        const InterfaceDraw::Pixels helpShown = DrawnFrame(run);
        EXPECT_GT(ChangedShare(helpBefore, helpShown, *helpWindow, ui), 75) << "the help window is drawn";
        UI::DocumentTextElement* page = help->GetPage();
        ASSERT_GT(page->GetLinks().GetCount(), 0) << "the first page links to others";
        const int32_t linked = help->FindTopic(page->GetLink(0));
        ASSERT_GT(linked, 0);
        helpWindow->OnElementEvent(page, UI::ElementEvent::ButtonActivated, HelpUI::PageId, 0, 0, 0, nullptr);
        run.Frame(true);
        const UI::ComboElement* list = help->GetTopicList();
        EXPECT_EQ(linked,
                  static_cast<int32_t>(reinterpret_cast<intptr_t>(list->GetItemData(list->GetCurrentItem()))));
        EXPECT_EQ(2, help->GetHistory().GetCount());
        EXPECT_EQ(0, run.framesLost) << "every frame drawn was presented";
    }

    // The settings go back to what the tests after this one expect; the key already holds them.
    audio->SetEffectVolume(storedEffectVolume);
    audio->Save();
    if (storedPauseDevice < 0)
        keys->ClearInput(GlobalResources::ActionTogglePause, pauseSlot);
    else
        keys->SetInput(GlobalResources::ActionTogglePause, pauseSlot, storedPauseDevice, storedPauseInput);
    input->Save();
    if (IO::Persistence* store = IO::Persistence::Get())
        store->ReadSettings();
}
