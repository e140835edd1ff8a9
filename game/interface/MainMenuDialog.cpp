/*
 * Runs the main menu's buttons: it starts a new game, resumes, opens the load and save dialogs or
 * quits. OnOpened gives the named buttons their ids, and OnElementEvent turns an activated id into
 * an action. A new game is put together from the last used options, wrapped in a loop chain and
 * handed to whichever loop is running, the menu's or the game's. The dialog keeps pointers to both
 * loops, and either may be null.
 */
#include "interface/MainMenuDialog.h"
#include "interface/SaveLoadDialog.h"

#include "application/GameLoop.h"
#include "application/GameOptions.h"
#include "application/GlobalResources.h"
#include "application/LoopChain.h"
#include "application/MenuLoop.h"
#include "object/ExternalFactory.h"
#include "object/ExternalList.h"
#include "system/Application.h"
#include "system/Random.h"
#include "ui/ButtonElement.h"
#include "ui/Dialog.h"
#include "ui/Element.h"
#include "ui/UserInterface.h"
#include "world/environment/ClimateGenerator.h"
#include "world/generation/MapGenerator.h"
#include "world/terrain/TerrainGenerator.h"

REFLECTED_TYPE_DEFINE(MainMenuDialog, UI::DialogInstance);

namespace
{
    struct MainMenuButton
    {
        const wchar_t* name;
        int32_t id;
    };

    // The names must match the element names in the dialog's data, since OnOpened finds the
    // buttons by them. A new button needs a row here and a case in OnElementEvent.
    const MainMenuButton MainMenuButtons[] = {
        {L"buttonNew", MainMenuDialog::ButtonNew},
        {L"buttonResume", MainMenuDialog::ButtonResume},
        {L"buttonLoad", MainMenuDialog::ButtonLoad},
        {L"buttonSave", MainMenuDialog::ButtonSave},
        {L"buttonQuit", MainMenuDialog::ButtonQuit},
    };

    // These overloads let one template serve three classes, although the flag is called selectable
    // in one and listed in the others.
    bool MainMenuIsOffered(const TerrainGenerator& terrain) { return terrain.selectable; }
    bool MainMenuIsOffered(const ClimateGenerator& climate) { return climate.listed; }
    bool MainMenuIsOffered(const MapGenerator& start) { return start.listed; }

    // The choices the new-game window offers from a list (its entries of the class that the window lists): the one
    // at the index, or the first when the index lies outside them; null when none is offered.
    template <typename T>
    T* MainMenuOffered(const Object::ExternalPtr<Object::ExternalList>& list, int32_t index)
    {
        if (list.IsNull())
            return nullptr;
        // The index counts offered entries only, not places in the list. With A offered, B not
        // offered and C offered, index 1 gives C, while index 5 or -1 matches nothing and gives A.
        T* first = nullptr;
        int32_t offered = 0;
        for (int32_t i = 0; i < list->GetResourceCount(); ++i)
        {
            T* choice = list->GetResource<T>(i).Get();
            // Entries that are null or not offered are passed over without being counted, which
            // keeps the index in step with the choices a player sees.
            if (choice == nullptr || !MainMenuIsOffered(*choice))
                continue;
            if (offered == index)
                return choice;
            if (first == nullptr)
                first = choice;
            ++offered;
        }
        return first;
    }
}

MainMenuDialog::MainMenuDialog() : game(nullptr), menuLoop(nullptr) {}

MainMenuDialog::MainMenuDialog(UI::UserInterface* ui, const UI::Dialog* dialog, MenuLoop* menuLoop, GameLoop* game)
    : DialogInstance(ui, dialog, nullptr, nullptr, nullptr, 0), game(game), menuLoop(menuLoop)
{
}

MainMenuDialog::~MainMenuDialog() {}

void MainMenuDialog::OnOpened()
{
    // The base class opens first, and only then are the buttons looked up by name.
    DialogInstance::OnOpened();
    for (const MainMenuButton& button : MainMenuButtons)
    {
        Object::InternalPtr<UI::Element> element = FindElement(System::String(button.name));
        // A dialog may lack some of the buttons; the others are still set up.
        if (element.Get() == nullptr)
            continue;
        element->SetElementId(button.id);
        // Resume alone also gets the cancel action as its key. The type is tested first because
        // the static_cast does not check it.
        if (button.id == ButtonResume && element->IsDerivedFrom(UI::ButtonElement::TypeId()))
            static_cast<UI::ButtonElement*>(element.Get())->SetKeyId(GlobalResources::ActionCancel);
    }
}

void MainMenuDialog::OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                                    void* data)
{
    DialogInstance::OnElementEvent(element, code, id, a, b, c, data);
    // Events of other kinds carry ids as well, so they are dropped before the switch.
    if (code != UI::ElementEvent::ButtonActivated)
        return;
    switch (id)
    {
    case ButtonNew:
        StartDefaultGame();
        break;
    case ButtonResume:
        if (UI::UserInterface* ui = GetUserInterface())
            ui->CloseDialog(this);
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
    default:
        break;
    }
}

void MainMenuDialog::StartNewGame(const System::String& name, int32_t seed, int32_t mapSizeIndex, bool disasters,
                                  MapGenerator* mapGenerator, TerrainGenerator* terrainGenerator,
                                  ClimateGenerator* climateGenerator, int32_t scenarioIndex)
{
    GameLoop* next = new GameLoop(nullptr, scenarioIndex, name, seed, mapSizeIndex, disasters, mapGenerator,
                                  terrainGenerator, climateGenerator);
    // The new game loop is not run directly: it is built into a chain, and the current loop is
    // told to exit to that chain. The menu loop is asked first, and the game loop only when there
    // is no menu loop.
    Engine::UpdateLoop* chain = LoopChain::BuildGameChain(next);
    if (menuLoop != nullptr)
        menuLoop->ExitTo(chain);
    else if (game != nullptr)
        game->ExitTo(chain);
}

void MainMenuDialog::StartDefaultGame()
{
    const GameOptions* options = GameOptions::Get();
    const GlobalResources* global = GlobalResources::Get();
    MapGenerator* start = nullptr;
    TerrainGenerator* terrain = nullptr;
    ClimateGenerator* climate = nullptr;
    if (global != nullptr)
    {
        // Without stored options each choice uses index 0, the first one offered. A stored index
        // that no longer fits its list falls back to the same entry, and without the global
        // resources all three choices stay null.
        start = MainMenuOffered<MapGenerator>(global->startConditionList, options != nullptr ? options->lastStart : 0);
        terrain = MainMenuOffered<TerrainGenerator>(global->terrainList, options != nullptr ? options->lastTerrain : 0);
        climate = MainMenuOffered<ClimateGenerator>(global->climateList, options != nullptr ? options->lastClimate : 0);
    }
    int32_t mapSizeIndex = options != nullptr ? options->lastMapSize : 0;
    // The size index is only meaningful for the chosen terrain, so it is checked after the terrain
    // is known. With three sizes a stored 3 is out of range and becomes 0, as does any index when
    // there is no terrain.
    if (terrain == nullptr || mapSizeIndex < 0 || mapSizeIndex >= terrain->sizes.GetCount())
        mapSizeIndex = 0;
    // Disasters are on when there are no options to say otherwise.
    const bool disasters = options == nullptr || options->lastDisaster == GameOptions::DisastersOn;
    System::Random seeds;
    const int32_t seed = static_cast<int32_t>(seeds.Rand());
    StartNewGame(System::String(), seed, mapSizeIndex, disasters, start, terrain, climate, -1);
}

void MainMenuDialog::ReturnToMainMenu()
{
    // Without a running game there is nothing to leave, so the call does nothing.
    if (game == nullptr)
        return;
    game->DeleteSaveLoad();
    game->ExitTo(LoopChain::BuildMenuChain());
}

void MainMenuDialog::OpenLoadDialog() { OpenSaveLoadDialog(true); }

void MainMenuDialog::OpenSaveDialog() { OpenSaveLoadDialog(false); }

void MainMenuDialog::OpenSaveLoadDialog(bool loadMode)
{
    UI::UserInterface* ui = GetUserInterface();
    Object::ExternalFactory* cache = Object::ExternalFactory::Get();
    if (ui == nullptr || cache == nullptr)
        return;
    // The cast gives null when the loaded resource is not a dialog, and then no window opens.
    const UI::Dialog* dialog = Object::ExternalPtr<UI::Dialog>::Cast(
        cache->FindOrLoad(System::Filename(SaveLoadDialog::DialogPath)));
    if (dialog == nullptr)
        return;
    // Loading and saving share one dialog class, told apart by loadMode. Both loop pointers are
    // passed on, so it knows the same context as this menu.
    ui->AddDialog(new SaveLoadDialog(ui, dialog, loadMode, menuLoop, game));
}
