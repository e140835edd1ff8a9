/*
 * Serves as both the main menu and the pause menu, depending on whether it was given a menu loop,
 * a game or both. OnOpened gives the named buttons their ids and adapts them to the game, and
 * OnElementEvent maps each id to an action. Most actions open another window over the same
 * interface. Starting or leaving a game instead builds a chain of loops and hands it to the
 * current loop through ExitTo. A return to the main menu may have to wait for a running save,
 * which OnUpdate watches.
 */
#include "interface/menus/MainMenuDialog.h"

#include "application/GameLoop.h"
#include "application/GlobalResources.h"
#include "application/LoopChain.h"
#include "application/MenuLoop.h"
#include "interface/goals/AchievementDialog.h"
#include "interface/goals/GoalDialog.h"
#include "interface/menus/MapParamsDialog.h"
#include "interface/menus/NewGameDialog.h"
#include "interface/menus/OptionsDialog.h"
#include "interface/menus/SaveLoadDialog.h"
#include "interface/menus/ScenarioDialog.h"

#include "audio/Scene.h"
#include "engine/UpdateLoop.h"
#include "object/ExternalFactory.h"
#include "save/SaveLoad.h"
#include "save/SavedState.h"
#include "system/Application.h"
#include "ui/ButtonElement.h"
#include "ui/Dialog.h"
#include "ui/Element.h"
#include "ui/TextElement.h"
#include "ui/UserInterface.h"

REFLECTED_TYPE_DEFINE(MainMenuDialog, UI::DialogInstance);

namespace
{
    // The element names of the buttons, by id.
    const wchar_t* const MainMenuButtonNames[MainMenuDialog::ButtonCount] = {
        L"buttonNew",    L"buttonResume",      L"buttonLoad",     L"buttonSave",
        L"buttonOptions", L"buttonMenu",       L"buttonQuit",     L"buttonAchievement",
        L"buttonScenario", L"buttonGoal",      L"buttonMap",      L"buttonTutorial",
    };

    // The sounds the pause menu holds while it is open, in the order it pauses and resumes them.
    const Audio::Scene::SoundType MainMenuPausedSounds[] = {Audio::Scene::TypeEffect, Audio::Scene::TypeAmbient,
                                                            Audio::Scene::TypeMusic};

    // The window built by the arguments over the dialog resource at the path, added to the interface beside the
    // menu; nothing without the resource or an interface.
    template <typename Window, typename... Arguments>
    void MainMenuOpen(UI::UserInterface* ui, const wchar_t* path, Arguments... arguments)
    {
        // Extra arguments follow the interface and dialog into the window's constructor, so each
        // caller passes just what its window class adds.
        const UI::Dialog* dialog = MainMenuDialog::FindDialogResource(path);
        if (ui == nullptr || dialog == nullptr)
            return;
        ui->AddDialog(new Window(ui, dialog, arguments...));
    }
}

const wchar_t* MainMenuDialog::GetButtonName(int32_t id)
{
    // Ids outside the table give null, which FindButton turns into no element.
    return id >= 0 && id < ButtonCount ? MainMenuButtonNames[id] : nullptr;
}

const UI::Dialog* MainMenuDialog::FindDialogResource(const wchar_t* path)
{
    Object::ExternalFactory* cache = Object::ExternalFactory::Get();
    // Without a factory nothing can be loaded; MainMenuOpen and OnOpened both test for the null
    // and then open no window.
    if (cache == nullptr)
        return nullptr;
    return Object::ExternalPtr<UI::Dialog>::Cast(cache->FindOrLoad(System::Filename(path)));
}

MainMenuDialog::MainMenuDialog() : game(nullptr), menuLoop(nullptr), returnPending(false) {}

// Either loop may be null. The methods test for them, and where both are present the menu loop
// takes precedence in IsLeaving and LeaveFor.
MainMenuDialog::MainMenuDialog(UI::UserInterface* ui, const UI::Dialog* dialog, MenuLoop* menuLoop, GameLoop* game)
    : DialogInstance(ui, dialog, nullptr, nullptr, nullptr, 0), game(game), menuLoop(menuLoop), returnPending(false)
{
}

MainMenuDialog::~MainMenuDialog() {}

UI::Element* MainMenuDialog::FindButton(int32_t id) const
{
    const wchar_t* name = GetButtonName(id);
    return name != nullptr ? FindElement(System::String(name)).Get() : nullptr;
}

void MainMenuDialog::OnOpened()
{
    DialogInstance::OnOpened();
    for (int32_t id = 0; id < ButtonCount; ++id)
    {
        // A dialog need not contain all the buttons; missing ones are skipped here and wherever
        // FindButton is used.
        UI::Element* button = FindButton(id);
        if (button == nullptr)
            continue;
        button->SetElementId(id);
        // The resume button also answers to the cancel action's key, so that key can close the
        // menu.
        if (id == ButtonResume && button->IsDerivedFrom(UI::ButtonElement::TypeId()))
            static_cast<UI::ButtonElement*>(button)->SetKeyId(GlobalResources::ActionCancel);
    }

    if (game != nullptr)
    {
        if (game->audioScene != nullptr)
        {
            // OnClosed walks the same table to lift these pauses, so a type added to it is both
            // paused and resumed.
            for (Audio::Scene::SoundType type : MainMenuPausedSounds)
                game->audioScene->Pause(type, true);
        }
        // Only one of the two buttons is kept: a scenario index of -1 hides the goal button, while
        // 0 or more hides the map button.
        if (UI::Element* hidden = FindButton(game->scenarioIndex < 0 ? ButtonGoal : ButtonMap))
            hidden->SetFlagsOnOff(UI::Element::FlagHidden, 0);
        // Saving is turned off during a tutorial; the button stays visible but disabled.
        if ((game->ruleFlags & GameLoop::RuleTutorial) != 0)
        {
            if (UI::Element* save = FindButton(ButtonSave))
                save->Enable(false);
        }
    }

    // The main menu of a game whose saved state was refused says so.
    if (UI::Element* notice = FindElement(System::String(RestoreFailedName)).Get())
    {
        const bool failed = menuLoop != nullptr && menuLoop->HasRestoreFailed();
        const GlobalResources* global = GlobalResources::Get();
        if (failed && global != nullptr && notice->IsDerivedFrom(UI::TextElement::TypeId()))
            static_cast<UI::TextElement*>(notice)->SetText(global->GetCorruptText());
        const uint32_t hidden = UI::Element::FlagHidden;
        // The flag is written in both directions, so the notice is hidden after a normal start
        // whatever state the dialog resource gave it.
        notice->SetFlagsOnOff(failed ? 0u : hidden, failed ? hidden : 0u);
    }

    UI::UserInterface* ui = GetUserInterface();
    if (const UI::Dialog* buildId = FindDialogResource(BuildIdDialogPath))
    {
        // The build id window gets this menu as its parent, unlike the windows from MainMenuOpen,
        // which are given none through that argument list.
        if (ui != nullptr)
            ui->AddDialog(new UI::DialogInstance(ui, buildId, this, nullptr, nullptr, 0));
    }
}

void MainMenuDialog::OnClosed()
{
    DialogInstance::OnClosed();
    if (game != nullptr && game->audioScene != nullptr)
    {
        for (Audio::Scene::SoundType type : MainMenuPausedSounds)
            game->audioScene->Pause(type, false);
    }
}

void MainMenuDialog::OnUpdate(const System::Time& time)
{
    DialogInstance::OnUpdate(time);
    // The game is used without a test because returnPending is set only in ReturnToMainMenu, which
    // has already refused a null game. A missing save manager counts as a finished save.
    if (returnPending && (game->saveLoad == nullptr || game->saveLoad->GetOperation() == Save::SaveLoad::OperationNone))
        CompleteReturn();
}

void MainMenuDialog::OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                                    void* data)
{
    DialogInstance::OnElementEvent(element, code, id, a, b, c, data);
    if (code != UI::ElementEvent::ButtonActivated)
        return;
    switch (id)
    {
    case ButtonNew:
        OpenNewGameDialog();
        break;
    case ButtonResume:
        if (UI::UserInterface* ui = GetUserInterface())
            ui->CloseDialog(this);
        break;
    case ButtonMenu:
        ReturnToMainMenu();
        break;
    case ButtonLoad:
        OpenLoadDialog();
        break;
    case ButtonSave:
        OpenSaveDialog();
        break;
    case ButtonQuit:
        if (System::Application* application = System::Application::Get())
            application->Quit();
        break;
    case ButtonScenario:
        OpenScenarioDialog();
        break;
    case ButtonMap:
        OpenMapParamsDialog();
        break;
    case ButtonTutorial:
        OpenTutorialDialog();
        break;
    case ButtonOptions:
        OpenOptionsDialog();
        break;
    case ButtonGoal:
        OpenGoalDialog();
        break;
    case ButtonAchievement:
        OpenAchievementDialog();
        break;
    default:
        break;
    }
}

bool MainMenuDialog::IsLeaving() const
{
    // This asks the same loop that LeaveFor would use, so the answer matches the loop that would
    // receive the chain.
    if (menuLoop != nullptr)
        return menuLoop->IsExitPending();
    return game != nullptr && game->nextLoop != nullptr;
}

void MainMenuDialog::LeaveFor(Engine::UpdateLoop* chain)
{
    if (menuLoop != nullptr)
        menuLoop->ExitTo(chain);
    else if (game != nullptr)
        game->ExitTo(chain);
}

bool MainMenuDialog::CanLeave() const
{
    // Leaving needs a loop to leave, no exit already under way and no return waiting for a save.
    // This keeps a second click from building another chain.
    return (menuLoop != nullptr || game != nullptr) && !IsLeaving() && !returnPending;
}

void MainMenuDialog::StartNewGame(const System::String& name, int32_t seed, int32_t mapSizeIndex, bool disasters,
                                  MapGenerator* mapGenerator, TerrainGenerator* terrainGenerator,
                                  ClimateGenerator* climateGenerator, int32_t scenarioIndex)
{
    if (!CanLeave())
        return;
    // The null first argument means there is no saved state, so the game is built from the given
    // settings and generators.
    LeaveFor(LoopChain::BuildGameChain(new GameLoop(nullptr, scenarioIndex, name, seed, mapSizeIndex, disasters,
                                                    mapGenerator, terrainGenerator, climateGenerator)));
}

void MainMenuDialog::StartSavedGame(Save::SavedState* saved, int32_t scenarioIndex)
{
    if (!CanLeave())
    {
        // The state belongs to this method from the call on: a refused start deletes it here,
        // otherwise it goes to the new GameLoop. Callers must not use or delete it afterwards.
        delete saved;
        return;
    }
    // The name, seed, map size and generators are left empty because a saved state is given; only
    // the scenario index is passed beside it.
    LeaveFor(LoopChain::BuildGameChain(
        new GameLoop(saved, scenarioIndex, System::String(), 0, 0, false, nullptr, nullptr, nullptr)));
}

void MainMenuDialog::ReturnToMainMenu()
{
    // The game is tested directly instead of through CanLeave, since a menu without a game has
    // nothing to return from.
    if (game == nullptr || IsLeaving() || returnPending)
        return;
    if (game->saveLoad != nullptr && game->saveLoad->GetOperation() != Save::SaveLoad::OperationNone)
    {
        // The save runs on; the window waits for it without taking further clicks.
        returnPending = true;
        for (int32_t id = 0; id < ButtonCount; ++id)
        {
            if (UI::Element* button = FindButton(id))
                button->Enable(false);
        }
        return;
    }
    // With no save running the return happens at once, without waiting for the next update.
    CompleteReturn();
}

void MainMenuDialog::CompleteReturn()
{
    // Clearing the flag first keeps OnUpdate from completing the same return again on a later
    // frame. Both callers make sure that the game is not null.
    returnPending = false;
    // The game's save manager goes before the menu loop makes its own, which becomes the current one: destroying a
    // manager clears the current one.
    game->DeleteSaveLoad();
    game->ExitTo(LoopChain::BuildMenuChain());
}

void MainMenuDialog::OpenNewGameDialog() { MainMenuOpen<NewGameDialog>(GetUserInterface(), NewGameDialogPath, this); }

// Scenarios and tutorials share one window class; the dialog path and the last argument, false
// here and true for tutorials, tell them apart.
void MainMenuDialog::OpenScenarioDialog()
{
    MainMenuOpen<ScenarioDialog>(GetUserInterface(), ScenarioDialogPath, this, false);
}

void MainMenuDialog::OpenMapParamsDialog() { MainMenuOpen<MapParamsDialog>(GetUserInterface(), MapParamsDialogPath); }

void MainMenuDialog::OpenTutorialDialog()
{
    MainMenuOpen<ScenarioDialog>(GetUserInterface(), TutorialDialogPath, this, true);
}

void MainMenuDialog::OpenOptionsDialog()
{
    MainMenuOpen<OptionsDialog>(GetUserInterface(), OptionsDialog::DialogPath);
}

void MainMenuDialog::OpenGoalDialog() { MainMenuOpen<GoalDialog>(GetUserInterface(), GoalDialog::DialogPath); }

void MainMenuDialog::OpenAchievementDialog()
{
    MainMenuOpen<AchievementDialog>(GetUserInterface(), AchievementDialog::DialogPath);
}

void MainMenuDialog::OpenLoadDialog()
{
    // Loading and saving share a window too, with true choosing loading. Both loops are passed on
    // because this menu may run under either.
    MainMenuOpen<SaveLoadDialog>(GetUserInterface(), SaveLoadDialog::DialogPath, true, menuLoop, game);
}

void MainMenuDialog::OpenSaveDialog()
{
    MainMenuOpen<SaveLoadDialog>(GetUserInterface(), SaveLoadDialog::DialogPath, false, menuLoop, game);
}
