#pragma once

#include "engine/DialogLoaderLoopT.h"
#include "system/Random.h"
#include "system/String.h"
#include "system/Time.h"

#include <cstdint>

// A loading screen: a dialog shown while the loader thread loads the target, faded in from black when it starts and
// out to black once the target has loaded and the minimum time has passed; the switch to the target follows the
// fade-out. While the target reports load progress (only the building of a new world does), the dialog's text
// element "descText" shows another hint of its own string table every two seconds.
class LoadingLoop : public Engine::DialogLoaderLoopT
{
public:
    static constexpr uint32_t FadeColor = 0xFF000000;
    // The time each hint shows while the target reports progress.
    static constexpr float HintSeconds = 2.0f;
    // The screen height the loading dialogs are laid out for.
    static constexpr float LayoutHeight = 900.0f;
    static constexpr const wchar_t* HintElementName = L"descText";

    // The switch to the target is the loop's own (after its fade-out), not the loader loop's automatic one.
    LoadingLoop(const System::String& dialogPath, Engine::UpdateLoop* target, const System::Time& minimum);

    // Opens the dialog and starts loading the target; the global interface set-up; black, fading in; the hourglass
    // cursor shown; the interface scaled so that the device's height counts as 900 units.
    void Startup() override;
    // Leaves the dialog to the interface, which deletes it with the loop. The loader is idle here on every path but
    // the program's end during a load, which waits for it.
    void Shutdown() override;
    // Fades out once loading has finished and switches once the fade is over; rotates the hint while the target
    // reports progress; then the dialog loader loop's update.
    bool Update(const System::Time& step) override;

    bool IsFadingOut() const { return fadingOut; }

protected:
    // A LoaderDialog, which turns the dialog's loading image.
    UI::DialogInstance* CreateDialogInstance() override;

    uint32_t fadeInColor;
    uint32_t fadeOutColor;
    bool fadingOut;
    System::Random random;
    System::Time hintTimer;

private:
    // The next hint: entry 1 + Rand(n - 1) of the "descText" element's own table of n entries, so the first entry
    // (the screen's opening line) never comes back. Nothing without the element or with fewer than two entries.
    void ShowNextHint();
};

// The maker's splash screen: a loading screen whose Load also fills the global resources, and whose dialog is a
// plain window. It keeps what it loaded: its deletion releases nothing, so the global resources and the splash
// dialog stay cached until the program's final clean.
class SplashLoop : public LoadingLoop
{
public:
    using LoadingLoop::LoadingLoop;

    // On the loader thread: the global resources, the dialog, then the loop's load bit given up (-1).
    void Load() override;

protected:
    UI::DialogInstance* CreateDialogInstance() override;
};

// The dialog path of a game's loading screen: "Dialog/Loading.rsc:gameLoad<r>" with r drawn from 0 to 11 by a
// freshly time-seeded generator.
System::String PickLoadingText();
