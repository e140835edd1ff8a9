/*
 * Runs the loading screens: it fades the screen in, shows changing hints while the target loop
 * loads, and fades out before leaving. Startup prepares the interface, Update drives the hints and
 * the fade-out, and Shutdown waits for the loader. SplashLoop also fills the global resources as
 * part of its loading.
 */
#include "application/LoadingLoop.h"

#include "application/GlobalResources.h"
#include "interface/menus/LoaderDialog.h"
#include "ui/DialogInstance.h"
#include "ui/String.h"
#include "ui/StringTable.h"
#include "ui/TextElement.h"
#include "ui/UserInterface.h"
#include "video/Device.h"

namespace
{
    // The number of game loading screens in "Dialog/Loading.rsc".
    constexpr uint32_t LoadingScreenCount = 12;
    constexpr float LoadingScalePercent = 100.0f;
}

LoadingLoop::LoadingLoop(const System::String& dialogPath, Engine::UpdateLoop* target, const System::Time& minimum)
    : DialogLoaderLoopT(dialogPath, target, minimum), fadeInColor(FadeColor), fadeOutColor(FadeColor),
      fadingOut(false), random(), hintTimer()
{
    // Update calls Exit itself once the fade-out has ended; an automatic switch would cut the fade
    // short.
    SetAutomaticSwitch(false);
}

void LoadingLoop::Startup()
{
    DialogLoaderLoopT::Startup();
    UI::UserInterface& ui = GetUserInterface();
    const GlobalResources* global = GlobalResources::Get();
    if (global != nullptr)
        global->SetupUserInterface(ui);
    // The fade is switched on and then off, so the screen opens out of fadeInColor; in the other
    // order it would stay covered.
    ui.SetFullscreenFade(true, fadeInColor, true);
    ui.SetFullscreenFade(false, fadeInColor, false);
    if (global != nullptr)
        global->SetCursor(ui, GlobalResources::HourglassCursor);
    ui.EnableCursor(true);
    const Video::Device* device = Video::Device::Get();
    if (device != nullptr && device->GetHeight() > 0)
    {
        const float height = static_cast<float>(device->GetHeight());
        // Replaces the scale set by SetupUserInterface, so it must come later. A screen as high as
        // LayoutHeight gives 100, one twice as high 50.
        ui.SetUIScale(static_cast<int32_t>(LayoutHeight / height * LoadingScalePercent));
    }
}

void LoadingLoop::Shutdown() { GetLoader().WaitForFinish(); }

bool LoadingLoop::Update(const System::Time& step)
{
    UI::UserInterface& ui = GetUserInterface();
    // The first update after loading starts the fade-out, and fadingOut keeps later ones from
    // restarting it; they wait for its end and exit.
    if (IsFinished())
    {
        if (!fadingOut)
        {
            ui.SetFullscreenFade(true, fadeOutColor, false);
            fadingOut = true;
        }
        else if (!ui.IsFading())
        {
            Exit();
        }
    }
    const Engine::UpdateLoop* target = GetTarget();
    if (target != nullptr && target->GetLoadProgress() != 0)
    {
        hintTimer += step;
        if (hintTimer >= System::Time(HintSeconds))
        {
            // Starts again from zero, so time beyond HintSeconds is not carried over.
            hintTimer = System::Time();
            ShowNextHint();
        }
    }
    return DialogLoaderLoopT::Update(step);
}

void LoadingLoop::ShowNextHint()
{
    const UI::DialogInstance* dialog = GetDialogInstance();
    if (dialog == nullptr)
        return;
    Object::InternalPtr<UI::TextElement> text(dialog->FindElement(System::String(HintElementName)));
    if (text.Get() == nullptr)
        return;
    const Object::ExternalPtr<UI::StringTable> table = text->GetText().GetStringTable();
    const int32_t count = table.IsValid() ? table->GetCount() : 0;
    if (count < 2)
        return;
    // Entry 0 is never picked, hence the need for two entries: with 5, Rand(4) gives 0 to 3 and
    // the hint is 1 to 4.
    const int32_t entry = 1 + static_cast<int32_t>(random.Rand(static_cast<uint32_t>(count - 1)));
    text->SetText(UI::String(table, entry));
}

UI::DialogInstance* LoadingLoop::CreateDialogInstance()
{
    return new LoaderDialog(&GetUserInterface(), GetDialog());
}

void SplashLoop::Load()
{
    if (GlobalResources* global = GlobalResources::Get())
        global->Load();
    DialogLoaderLoopT::Load();
    // -1 has all bits set, and is set only after both loads are done.
    SetLoadBit(-1);
}

UI::DialogInstance* SplashLoop::CreateDialogInstance()
{
    return new UI::DialogInstance(&GetUserInterface(), GetDialog(), nullptr, nullptr, nullptr, 0);
}

System::String PickLoadingText()
{
    System::Random random;
    // Picks one of gameLoad0 to gameLoad11.
    return System::String::Format(L"Dialog/Loading.rsc:gameLoad%i", static_cast<int>(random.Rand(LoadingScreenCount)));
}
