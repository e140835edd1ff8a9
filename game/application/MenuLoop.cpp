#include "application/MenuLoop.h"

#include "application/GlobalResources.h"
#include "engine/MainLoop.h"
#include "interface/MainMenuDialog.h"
#include "ui/UserInterface.h"

MenuLoop::MenuLoop(const System::String& dialogPath) : DialogLoopT(dialogPath), nextLoop(nullptr) {}

MenuLoop::~MenuLoop() {}

void MenuLoop::Startup()
{
    DialogLoopT::Startup();
    UI::UserInterface& ui = GetUserInterface();
    if (const GlobalResources* global = GlobalResources::Get())
    {
        global->SetupUserInterface(ui);
        global->SetCursor(ui, GlobalResources::ArrowCursor);
    }
    ui.EnableCursor(true);
    ui.SetFullscreenFade(true, FadeColor, true);
    ui.SetFullscreenFade(false, FadeColor, false);
}

void MenuLoop::Shutdown()
{
    DialogLoopT::Shutdown();
    GetUserInterface().EnableCursor(false);
}

bool MenuLoop::Update(const System::Time& step)
{
    UI::UserInterface& ui = GetUserInterface();
    if (const GlobalResources* global = GlobalResources::Get())
        global->SetCursor(ui, GlobalResources::ArrowCursor);
    if (nextLoop != nullptr && !ui.IsFading())
    {
        if (Engine::MainLoop* mainLoop = Engine::MainLoop::Get())
        {
            mainLoop->SetNextLoop(nextLoop);
            nextLoop = nullptr;
        }
    }
    return DialogLoopT::Update(step);
}

void MenuLoop::ExitTo(Engine::UpdateLoop* next)
{
    GetUserInterface().SetFullscreenFade(true, FadeColor, false);
    nextLoop = next;
}

UI::DialogInstance* MenuLoop::CreateDialogInstance()
{
    return new MainMenuDialog(&GetUserInterface(), GetDialog(), this, nullptr);
}
