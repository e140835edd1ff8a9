#pragma once

#include "system/String.h"
#include "ui/DialogInstance.h"

#include <cstdint>

class ClimateGenerator;
class GameLoop;
class MenuLoop;
class MapGenerator;
class TerrainGenerator;

namespace Engine
{
    class UpdateLoop;
}

namespace Save
{
    class SavedState;
}

namespace UI
{
    class Dialog;
    class UserInterface;
}

// The main menu, and in a game the pause menu: the main-menu loop passes itself, the pause menu the running game.
// The window finds its buttons by name and gives each found one its id (a button the resource lacks is left out);
// the buttons open the setup windows, resume the game, go back to the main menu or quit. In a game it pauses the
// game's effect, ambient and music sounds while it is open, hides "buttonGoal" in a free game and "buttonMap" in a
// scenario, and disables "buttonSave" while a tutorial runs. Both menus show the build's version
// ("Dialog/BuildId.rsc") in a child window.
//
// It also owns the three ways out of the current loop: a new game, a game from a saved state, and from a game back
// to the main menu. Once one of them is under way (the loop fades to black towards its next loop), further start
// and return requests are ignored, so that a second click never chains a second game.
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
        ButtonOptions = 4,
        ButtonMenu = 5,
        ButtonQuit = 6,
        ButtonAchievement = 7,
        ButtonScenario = 8,
        ButtonGoal = 9,
        ButtonMap = 10,
        ButtonTutorial = 11,
        ButtonCount
    };

    // The windows the buttons open, and the version shown in both menus.
    static constexpr const wchar_t* NewGameDialogPath = L"Dialog/NewGame.rsc";
    static constexpr const wchar_t* ScenarioDialogPath = L"Dialog/Scenario.rsc";
    static constexpr const wchar_t* TutorialDialogPath = L"Dialog/Tutorial.rsc";
    static constexpr const wchar_t* MapParamsDialogPath = L"Dialog/MapParams.rsc";
    static constexpr const wchar_t* BuildIdDialogPath = L"Dialog/BuildId.rsc";
    // The main menu's text that says a saved game could not be read; hidden otherwise.
    static constexpr const wchar_t* RestoreFailedName = L"textRestoreFailed";

    // The button's element name; null for an id outside the buttons.
    static const wchar_t* GetButtonName(int32_t id);
    // The dialog resource at the path, loaded when it is not yet; null when there is none or it is no dialog.
    static const UI::Dialog* FindDialogResource(const wchar_t* path);

    // Empty, for the type record.
    MainMenuDialog();
    // The window over the dialog with no parent, owner or settings; one of the two links is set.
    MainMenuDialog(UI::UserInterface* ui, const UI::Dialog* dialog, MenuLoop* menuLoop, GameLoop* game);
    ~MainMenuDialog() override;

    // Gives each button found its id and "buttonResume" the Cancel key; in a game pauses its sounds and hides or
    // disables the buttons the game has no use for; adds the build's version as a child window. The main menu of a
    // game whose saved state was refused shows "textRestoreFailed" with the label of an unreadable save.
    void OnOpened() override;
    // In a game: its effect, ambient and music sounds go on.
    void OnClosed() override;
    // A return to the main menu that waits for the save manager goes ahead once the manager is idle.
    void OnUpdate(const System::Time& time) override;
    // A button's activation (see ButtonId).
    void OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                        void* data) override;

    // A new game loop from the parameters behind a loading screen of its own, handed to the menu loop (the cursor
    // stays) or the running game (hourglass) to switch to after its fade to black.
    void StartNewGame(const System::String& name, int32_t seed, int32_t mapSizeIndex, bool disasters,
                      MapGenerator* mapGenerator, TerrainGenerator* terrainGenerator,
                      ClimateGenerator* climateGenerator, int32_t scenarioIndex);
    // The same with a game loop that loads the saved state (which it takes over); a state that cannot be handed on
    // (an exit already pending, or no loop to leave) is deleted here.
    void StartSavedGame(Save::SavedState* saved, int32_t scenarioIndex);
    // From a running game: once the game's save manager is idle (a running save, the autosave too, is never cut
    // off), the manager goes first and a new main-menu loop behind "Dialog/Loading.rsc" is handed to the game; the
    // menu's buttons are disabled while it waits. Nothing in the main menu.
    void ReturnToMainMenu();

    // The windows of the buttons, added to this window's interface beside it.
    void OpenNewGameDialog();
    void OpenScenarioDialog();
    void OpenMapParamsDialog();
    void OpenTutorialDialog();
    void OpenOptionsDialog();
    void OpenGoalDialog();
    void OpenAchievementDialog();

    // True once the loop this menu belongs to was given its next loop: the fade towards it runs or is over.
    bool IsLeaving() const;
    // True while a return to the main menu waits for the save manager.
    bool IsReturnPending() const { return returnPending; }
    // The load window and the save window over "Dialog/SaveLoad.rsc", added beside this menu; nothing when the
    // resource is missing or is no dialog.
    void OpenLoadDialog();
    void OpenSaveDialog();

    MenuLoop* GetMenuLoop() const { return menuLoop; }
    GameLoop* GetGame() const { return game; }

private:
    // A link is set, no exit is pending and no return waits.
    bool CanLeave() const;
    // The loop chain handed to the loop this menu belongs to (CanLeave holds).
    void LeaveFor(Engine::UpdateLoop* chain);
    // The button of that id when the resource has one.
    UI::Element* FindButton(int32_t id) const;
    // The menu loop, the game's save manager and the game's next loop go; the chain back to the menu is handed over.
    void CompleteReturn();

    GameLoop* game;
    MenuLoop* menuLoop;
    bool returnPending;
};
