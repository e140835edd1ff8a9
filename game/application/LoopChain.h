#pragma once

// The chains of loops the program runs: each is built backwards from its last loop and handed to the main loop (or
// to the loop being left) as its first loop, a StartLoop.

#include "system/String.h"

class GameLoop;
class MenuLoop;

namespace Engine
{
    class UpdateLoop;
}

namespace LoopChain
{
    // The main menu's dialog, shown by the main-menu loop.
    inline constexpr const wchar_t* MainMenuDialogPath = L"Dialog\\MainMenu.rsc";
    inline constexpr const wchar_t* SplashDialogPath = L"Dialog\\Amberfen.rsc";
    inline constexpr const wchar_t* LoadingDialogPath = L"Dialog\\Loading.rsc";
    // The least time on screen of the splash, the first loading screen, and the loading screens into a game and
    // back to the menu.
    inline constexpr float SplashSeconds = 2.0f;
    inline constexpr float FirstLoadingSeconds = 0.5f;
    inline constexpr float GameLoadingSeconds = 1.0f;

    // The main-menu loop over the dialog.
    MenuLoop* CreateMenuLoop(const System::String& dialogPath);

    // start loop -> splash ("Dialog\Amberfen.rsc", 2.0 s, loading the global resources) -> loading screen
    // ("Dialog\Loading.rsc", 0.5 s) -> the menu. Without a menu given, the main-menu loop of "Dialog\MainMenu.rsc".
    Engine::UpdateLoop* BuildStartChain(Engine::UpdateLoop* menu = nullptr);
    // start loop -> a game's loading screen (PickLoadingText, 1.0 s) -> the game.
    Engine::UpdateLoop* BuildGameChain(GameLoop* game);
    // start loop -> loading screen ("Dialog/Loading.rsc", 1.0 s) -> the menu. Without a menu given, a new
    // main-menu loop of "Dialog/MainMenu.rsc".
    Engine::UpdateLoop* BuildMenuChain(Engine::UpdateLoop* menu = nullptr);
    // The way from a game back to the main menu (GameLoop::SetMenuReturn): the menu chain of a new main-menu loop,
    // which, when the game's saved state was refused, opens with the message that the save is unreadable.
    Engine::UpdateLoop* BuildMenuReturn(bool restoreFailed);
    // The message the menu shows after a refused save.
    inline constexpr const wchar_t* RestoreFailedMessagePath = L"Dialog/SaveLoad.rsc:loadFailed";
}
