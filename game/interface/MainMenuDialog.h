#pragma once

#include "system/String.h"
#include "ui/DialogInstance.h"

#include <cstdint>

class ClimateGenerator;
class GameLoop;
class MenuLoop;
class MapGenerator;
class TerrainGenerator;

namespace UI
{
    class Dialog;
    class UserInterface;
}

// The main menu, and in a game the pause menu: the main-menu loop passes itself, the pause menu the running game.
// So far its buttons are "buttonNew", which starts a new game at once with the choices last used in the new-game
// window, "buttonResume", which closes the menu (the Cancel key presses it), "buttonLoad" and "buttonSave", which
// open the load and the save window, and "buttonQuit", which ends the program; a button the resource lacks is left
// out. It also owns leaving
// the current loop for a new game and going back from a game to the main menu.
class MainMenuDialog : public UI::DialogInstance
{
    REFLECTED_TYPE(MainMenuDialog);

public:
    // The element id each button gets.
    enum ButtonId : int32_t
    {
        ButtonNew = 0,
        ButtonResume = 1,
        ButtonLoad = 2,
        ButtonSave = 3,
        ButtonQuit = 6,
    };

    // Empty, for the type record.
    MainMenuDialog();
    // The window over the dialog with no parent, owner or settings; one of the two links is set.
    MainMenuDialog(UI::UserInterface* ui, const UI::Dialog* dialog, MenuLoop* menuLoop, GameLoop* game);
    ~MainMenuDialog() override;

    // Gives each button found its id, and "buttonResume" the Cancel key.
    void OnOpened() override;
    // A button's activation: "buttonNew" starts a new game from the options' last choices, "buttonResume" closes
    // the menu, "buttonLoad" and "buttonSave" open their windows, "buttonQuit" asks the application to quit.
    void OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                        void* data) override;

    // A new game loop from the parameters behind a loading screen of its own, handed to the menu loop (or the
    // running game) to switch to after its fade to black.
    void StartNewGame(const System::String& name, int32_t seed, int32_t mapSizeIndex, bool disasters,
                      MapGenerator* mapGenerator, TerrainGenerator* terrainGenerator,
                      ClimateGenerator* climateGenerator, int32_t scenarioIndex);
    // A new game with the start condition, terrain, size and climate last used (an index outside the offered choices
    // takes the first one), disasters as last chosen, a time-seeded seed, no name and no scenario.
    void StartDefaultGame();
    // From a running game: its save manager goes first, then a new main-menu loop behind "Dialog/Loading.rsc" is
    // handed to the game. Nothing in the main menu.
    void ReturnToMainMenu();

    // The load window and the save window over "Dialog/SaveLoad.rsc", added beside this menu; nothing when the
    // resource is missing or is no dialog.
    void OpenLoadDialog();
    void OpenSaveDialog();

    MenuLoop* GetMenuLoop() const { return menuLoop; }
    GameLoop* GetGame() const { return game; }

private:
    void OpenSaveLoadDialog(bool loadMode);

    GameLoop* game;
    MenuLoop* menuLoop;
};
