/*
 * Builds chains of loops that run one after another, each ending in a menu or a game. A loop takes
 * its successor in its constructor, so the last loop is made first and the StartLoop returned is
 * the head that leads to the rest. Nothing runs here; the caller passes that head on.
 */
#include "application/LoopChain.h"

#include "application/GameLoop.h"
#include "application/LoadingLoop.h"
#include "application/MenuLoop.h"
#include "application/StartLoop.h"
#include "system/Time.h"

namespace LoopChain
{
    MenuLoop* CreateMenuLoop(const System::String& dialogPath) { return new MenuLoop(dialogPath); }

    Engine::UpdateLoop* BuildStartChain(Engine::UpdateLoop* menu)
    {
        if (menu == nullptr)
            menu = CreateMenuLoop(System::String(MainMenuDialogPath));
        LoadingLoop* loading =
            new LoadingLoop(System::String(LoadingDialogPath), menu, System::Time(FirstLoadingSeconds));
        // The splash targets the loading screen, which targets the menu, so the screens appear in
        // the reverse of this building order.
        SplashLoop* splash = new SplashLoop(System::String(SplashDialogPath), loading, System::Time(SplashSeconds));
        return new StartLoop(splash, System::Time());
    }

    Engine::UpdateLoop* BuildGameChain(GameLoop* game)
    {
        LoadingLoop* loading = new LoadingLoop(PickLoadingText(), game, System::Time(GameLoadingSeconds));
        return new StartLoop(loading, System::Time());
    }

    Engine::UpdateLoop* BuildMenuChain(Engine::UpdateLoop* menu)
    {
        if (menu == nullptr)
            menu = CreateMenuLoop(System::String(L"Dialog/MainMenu.rsc"));
        LoadingLoop* loading = new LoadingLoop(System::String(L"Dialog/Loading.rsc"), menu,
                                               System::Time(GameLoadingSeconds));
        return new StartLoop(loading, System::Time());
    }

    Engine::UpdateLoop* BuildMenuReturn(bool restoreFailed)
    {
        MenuLoop* menu = CreateMenuLoop(System::String(L"Dialog/MainMenu.rsc"));
        // The message is set before the chain is built, so the loop already holds it when it
        // starts.
        if (restoreFailed)
            menu->SetOpeningMessage(System::String(RestoreFailedMessagePath));
        return BuildMenuChain(menu);
    }
}
