// The menu windows over the built data (the shipped dialogs, lists and scenario): the pause menu's ids, sounds and
// buttons by kind of game, the ways out of a loop taken once, the return to the main menu waiting for a running
// save, the new-game window's offered items, name, seed, remembered choices and start, the map-parameters window's
// rename, and the scenario window's rows, growing table and starts (a new map, or a prepared save from the data
// folder, the player's save folder back afterwards). Nothing is written into the built data: other test programs
// check it meanwhile.
#include "engine/input/ScriptedInput.h"
#include "engine/io/FileSystemFixture.h"
#include "engine/save/SaveLoadFixture.h"
#include "game/interface/SmallestScreen.h"

#include "application/GameLoop.h"
#include "application/GameOptions.h"
#include "application/GlobalResources.h"
#include "application/LoadingLoop.h"
#include "application/LoopChain.h"
#include "application/MenuLoop.h"
#include "application/Scenario.h"
#include "application/StartLoop.h"
#include "interface/menus/MainMenuDialog.h"
#include "interface/menus/MapParamsDialog.h"
#include "interface/menus/NewGameDialog.h"
#include "interface/menus/ScenarioDialog.h"
#include "interface/tools/ToolController.h"
#include "world/environment/ClimateGenerator.h"
#include "world/generation/MapGenerator.h"
#include "world/terrain/TerrainGenerator.h"

#include "achievement/AchievementManager.h"
#include "audio/Scene.h"
#include "input/Configuration.h"
#include "input/KeyMap.h"
#include "io/FileSystem.h"
#include "io/Persistence.h"
#include "object/ExternalFactory.h"
#include "object/ExternalList.h"
#include "resource-writer/ObjectResourceWriter.h"
#include "save/SaveLoad.h"
#include "save/SavedState.h"
#include "system/Error.h"
#include "system/Random.h"
#include "ui/BorderElement.h"
#include "ui/ButtonElement.h"
#include "ui/ComboElement.h"
#include "ui/Dialog.h"
#include "ui/EditElement.h"
#include "ui/NumberEditElement.h"
#include "ui/TableElement.h"
#include "ui/TextElement.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <windows.h>

namespace
{
    const System::Time MenuWindowsFrame(static_cast<int64_t>(16666));
    // The sounds the pause menu holds.
    const Audio::Scene::SoundType MenuWindowsSounds[] = {Audio::Scene::TypeEffect, Audio::Scene::TypeAmbient,
                                                         Audio::Scene::TypeMusic};

    // The loops a start or return hands over: start loop, loading loop, target; all deleted with the record.
    struct HandedChain
    {
        explicit HandedChain(Engine::UpdateLoop* first)
            : start(static_cast<StartLoop*>(first)),
              loading(start != nullptr ? static_cast<LoadingLoop*>(start->GetTarget()) : nullptr),
              target(loading != nullptr ? loading->GetTarget() : nullptr)
        {
        }
        ~HandedChain()
        {
            delete target;
            delete loading;
            delete start;
        }
        HandedChain(const HandedChain&) = delete;
        HandedChain& operator=(const HandedChain&) = delete;

        GameLoop* Game() const { return dynamic_cast<GameLoop*>(target); }

        StartLoop* start;
        LoadingLoop* loading;
        Engine::UpdateLoop* target;
    };

    class MenuWindowsTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            cache = Object::ExternalFactory::Get();
            bit = cache->AquireLoadBit();
            cache->SetLoadBit(bit);
            global = std::make_unique<GlobalResources>();
            global->Load();
            ASSERT_FALSE(global->scenarioList.IsNull());
            ASSERT_FALSE(global->climateList.IsNull());
            options = std::make_unique<GameOptions>();
        }

        void TearDown() override
        {
            if (game)
            {
                game->userInterface = nullptr;
                game->audioScene = nullptr;
                game->random = nullptr;
                game->saveLoad = nullptr;
                game.reset();
            }
            menuLoop.reset();
            for (const std::wstring& file : written)
                DeleteFileW(file.c_str());
            options.reset();
            // What loading the global resources handed out goes back before the resources do.
            if (Achievement::AchievementManager* achievements = Achievement::AchievementManager::Get())
                achievements->SetAchievements(Object::ExternalPtr<Object::ExternalList>());
            Input::Configuration::Get()->GetKeyMap()->ClearAll();
            global.reset();
            cache->SetLoadBit(-1);
            cache->Clean();
            cache->SetLoadBit(0);
            cache->ReleaseLoadBit(bit);
        }

        // A running game's shell: the test's interface, audio scene and generator, no world.
        GameLoop& Game(int32_t scenarioIndex, uint32_t ruleFlags)
        {
            game = std::make_unique<GameLoop>(nullptr, scenarioIndex, System::String(L"Testford"), 4321, 1, true,
                                              nullptr, nullptr);
            game->ruleFlags = ruleFlags;
            game->userInterface = &ui;
            game->audioScene = &audio;
            game->random = &random;
            return *game;
        }

        // The main menu over the shipped dialog, linked to a menu loop of the test's (not loaded).
        MainMenuDialog* MainMenu()
        {
            menuLoop = std::make_unique<MenuLoop>(System::String(L"Dialog/MainMenu.rsc"));
            auto* menu = new MainMenuDialog(&ui, Dialog(L"Dialog/MainMenu.rsc"), menuLoop.get(), nullptr);
            ui.AddDialog(menu);
            return menu;
        }

        static const UI::Dialog* Dialog(const wchar_t* path) { return MainMenuDialog::FindDialogResource(path); }

        // The compiled file of the resource path in the built data, removed after the test.
        std::wstring Written(const wchar_t* path)
        {
            const System::Filename file =
                Object::ExternalFactory::GetCompiledPath(cache->ExpandRelativePath(System::Filename(path), true));
            written.push_back(file.Get());
            return file.Get();
        }

        template <typename T>
        static T* Named(const UI::DialogInstance& window, const wchar_t* name)
        {
            UI::Element* element = window.FindElement(System::String(name)).Get();
            return element != nullptr && element->IsDerivedFrom(T::TypeId()) ? static_cast<T*>(element) : nullptr;
        }

        static void Press(UI::DialogInstance& window, int32_t id)
        {
            window.OnElementEvent(nullptr, UI::ElementEvent::ButtonActivated, id, 0, 0, 0, nullptr);
        }

        Object::ExternalFactory* cache = nullptr;
        int32_t bit = 0;
        std::unique_ptr<GlobalResources> global;
        std::unique_ptr<GameOptions> options;
        UI::UserInterface ui;
        Audio::Scene audio;
        System::Random random{77};
        std::unique_ptr<GameLoop> game;
        std::unique_ptr<MenuLoop> menuLoop;
        std::vector<std::wstring> written;
    };

    using SmallestScreen::Narrow;
}

// Every menu window fits the smallest display mode: the scenario and tutorial windows with the shipped scenarios'
// rows, the others as their resources lay them out.
TEST_F(MenuWindowsTest, EveryMenuWindowFitsTheSmallestScreen)
{
    MainMenuDialog* menu = MainMenu();
    for (bool tutorials : {false, true})
    {
        auto* window = new ScenarioDialog(
            &ui, Dialog(tutorials ? MainMenuDialog::TutorialDialogPath : MainMenuDialog::ScenarioDialogPath), menu,
            tutorials);
        ui.AddDialog(window);
        ASSERT_GT(window->GetRows().GetCount(), 0);
        EXPECT_EQ(std::vector<std::string>{}, SmallestScreen::OffScreen(*window))
            << (tutorials ? "tutorials" : "scenarios");
    }
    for (const wchar_t* path : {L"Dialog/MainMenu.rsc", L"Dialog/Pause.rsc", MainMenuDialog::NewGameDialogPath,
                                MainMenuDialog::MapParamsDialogPath, L"Dialog/SaveLoad.rsc", L"Dialog/Options.rsc",
                                L"Dialog/Achievement.rsc", L"Dialog/Goal.rsc", L"Dialog/Help.rsc"})
    {
        const UI::Dialog* resource = Dialog(path);
        ASSERT_NE(nullptr, resource) << Narrow(System::String(path));
        UI::DialogInstance window(&ui, resource, nullptr, nullptr, nullptr, 0);
        EXPECT_EQ(std::vector<std::string>{}, SmallestScreen::OffScreen(window)) << Narrow(System::String(path));
    }
}

// The shipped menus hold the buttons they offer, each with its id; the main menu's resource holds the hidden line of
// a refused save.
TEST_F(MenuWindowsTest, TheShippedMenusHoldTheirButtons)
{
    const struct
    {
        const wchar_t* path;
        std::vector<int32_t> buttons;
        bool pauses;
    } menus[] = {
        {L"Dialog/MainMenu.rsc",
         {MainMenuDialog::ButtonNew, MainMenuDialog::ButtonLoad, MainMenuDialog::ButtonScenario,
          MainMenuDialog::ButtonTutorial, MainMenuDialog::ButtonAchievement, MainMenuDialog::ButtonQuit},
         false},
        {ToolController::PauseDialogPath,
         {MainMenuDialog::ButtonResume, MainMenuDialog::ButtonSave, MainMenuDialog::ButtonLoad,
          MainMenuDialog::ButtonMap, MainMenuDialog::ButtonMenu, MainMenuDialog::ButtonGoal,
          MainMenuDialog::ButtonAchievement, MainMenuDialog::ButtonQuit},
         true},
    };
    for (const auto& m : menus)
    {
        const UI::Dialog* resource = Dialog(m.path);
        ASSERT_NE(nullptr, resource) << Narrow(System::String(m.path));
        EXPECT_EQ(m.pauses, (resource->GetFlags() & UI::Dialog::FlagPausesGame) != 0);
        auto* menu = new MainMenuDialog(&ui, resource, nullptr, nullptr);
        ui.AddDialog(menu);
        for (int32_t id : m.buttons)
        {
            const UI::ButtonElement* button = Named<UI::ButtonElement>(*menu, MainMenuDialog::GetButtonName(id));
            ASSERT_NE(nullptr, button) << Narrow(System::String(MainMenuDialog::GetButtonName(id)));
            EXPECT_EQ(id, button->GetElementId());
            EXPECT_TRUE(button->IsVisible() && button->IsEnabled()) << "only the resource decides the buttons";
        }
        ui.CloseDialog(menu);
    }
    EXPECT_EQ(nullptr, MainMenuDialog::GetButtonName(MainMenuDialog::ButtonCount));
}

// In a game the pause menu holds the effect, ambient and music sounds until it closes, hides the goal button of a
// free game or the map button of a scenario, disables Save during a tutorial, resumes on the Cancel key's button and
// shows the build's version in a child window.
TEST_F(MenuWindowsTest, ThePauseMenuFollowsTheKindOfGame)
{
    const struct
    {
        int32_t scenario;
        uint32_t flags;
        bool mapShown;
        bool saveEnabled;
    } cases[] = {
        {-1, 0, true, true},
        {0, 0, false, true},
        {-1, GameLoop::RuleTutorial | GameLoop::RuleTutorialCitizens, true, false},
    };
    const UI::Dialog* pause = Dialog(ToolController::PauseDialogPath);
    ASSERT_NE(nullptr, pause);
    for (const auto& c : cases)
    {
        GameLoop& running = Game(c.scenario, c.flags);
        auto* menu = new MainMenuDialog(&ui, pause, nullptr, &running);
        ui.AddDialog(menu);
        for (Audio::Scene::SoundType type : MenuWindowsSounds)
            EXPECT_TRUE(audio.IsPaused(type)) << type;
        EXPECT_EQ(c.mapShown, Named<UI::ButtonElement>(*menu, L"buttonMap")->IsVisible()) << c.scenario;
        EXPECT_EQ(c.saveEnabled, Named<UI::ButtonElement>(*menu, L"buttonSave")->IsEnabled()) << c.flags;
        const UI::ButtonElement* resume = Named<UI::ButtonElement>(*menu, L"buttonResume");
        EXPECT_EQ(GlobalResources::ActionCancel, resume->GetKeyId());
        ASSERT_EQ(1, menu->GetChildren().GetCount()) << "the build's version";
        EXPECT_EQ(Dialog(MainMenuDialog::BuildIdDialogPath), (*menu->GetChildren().GetFirst())->GetDialog());
        ui.Update(MenuWindowsFrame);
        // The shown buttons stand one below another at one pitch: a hidden one leaves no gap.
        std::vector<int32_t> tops;
        for (int32_t id = 0; id < MainMenuDialog::ButtonCount; ++id)
        {
            const wchar_t* name = MainMenuDialog::GetButtonName(id);
            const UI::ButtonElement* button = name != nullptr ? Named<UI::ButtonElement>(*menu, name) : nullptr;
            if (button != nullptr && button->IsVisible())
                tops.push_back(button->GetLayoutTop());
        }
        std::sort(tops.begin(), tops.end());
        ASSERT_GE(tops.size(), 3u);
        for (size_t i = 2; i < tops.size(); ++i)
            EXPECT_EQ(tops[1] - tops[0], tops[i] - tops[i - 1]) << c.scenario << " button " << i;

        Press(*menu, MainMenuDialog::ButtonResume);
        ui.Update(MenuWindowsFrame);
        EXPECT_EQ(0, ui.GetDialogCount());
        for (Audio::Scene::SoundType type : MenuWindowsSounds)
            EXPECT_FALSE(audio.IsPaused(type)) << type;
        game->userInterface = nullptr;
        game->audioScene = nullptr;
        game->random = nullptr;
        game.reset();
    }
}

// A start from the main menu hands the menu loop one chain into the new game; once the fade towards it runs, a second
// start, a saved start and a return are ignored (the saved state is freed). The menu's buttons open their windows
// beside it.
TEST_F(MenuWindowsTest, TheMainMenuLeavesOnceForTheFirstStart)
{
    MainMenuDialog* menu = MainMenu();
    EXPECT_EQ(1, menu->GetChildren().GetCount()) << "the build's version";
    const UI::TextElement* notice = Named<UI::TextElement>(*menu, MainMenuDialog::RestoreFailedName);
    ASSERT_NE(nullptr, notice);
    EXPECT_FALSE(notice->IsVisible());

    Press(*menu, MainMenuDialog::ButtonNew);
    Press(*menu, MainMenuDialog::ButtonScenario);
    int32_t newGames = 0;
    int32_t scenarios = 0;
    ui.Update(MenuWindowsFrame);
    for (auto it = ui.GetFirstDialog(); it.IsValid(); it.Next())
    {
        newGames += dynamic_cast<NewGameDialog*>(*it) != nullptr ? 1 : 0;
        if (auto* list = dynamic_cast<ScenarioDialog*>(*it))
            scenarios += list->ListsTutorials() ? 0 : 1;
    }
    EXPECT_EQ(1, newGames);
    EXPECT_EQ(1, scenarios);

    menu->StartNewGame(System::String(L"Firstby"), 12, 0, true, nullptr, nullptr, nullptr, -1);
    Engine::UpdateLoop* handed = menuLoop->GetNextLoop();
    ASSERT_NE(nullptr, handed);
    EXPECT_TRUE(menu->IsLeaving());
    menu->StartNewGame(System::String(L"Secondby"), 13, 0, true, nullptr, nullptr, nullptr, -1);
    menu->StartSavedGame(new Save::SavedState(Save::SaveLoad::GameBlockId), -1);
    menu->ReturnToMainMenu();
    EXPECT_EQ(handed, menuLoop->GetNextLoop()) << "one chain only";
    HandedChain chain(handed);
    ASSERT_NE(nullptr, chain.Game());
    EXPECT_EQ(System::String(L"Firstby"), chain.Game()->name);
    ui.CloseDialog(menu);
}

// The main menu reached after a refused save says so in its hidden line, with the label of an unreadable save.
TEST_F(MenuWindowsTest, TheMainMenuAfterARefusedSaveSaysSo)
{
    HandedChain back(LoopChain::BuildMenuReturn(true));
    auto* returned = dynamic_cast<MenuLoop*>(back.target);
    ASSERT_NE(nullptr, returned);
    EXPECT_TRUE(returned->HasRestoreFailed());
    auto* menu = new MainMenuDialog(&ui, Dialog(L"Dialog/MainMenu.rsc"), returned, nullptr);
    ui.AddDialog(menu);
    const UI::TextElement* notice = Named<UI::TextElement>(*menu, MainMenuDialog::RestoreFailedName);
    ASSERT_NE(nullptr, notice);
    EXPECT_TRUE(notice->IsVisible());
    EXPECT_EQ(System::String(global->GetCorruptText()), notice->GetDisplayText());
    ui.CloseDialog(menu);
    ui.Update(MenuWindowsFrame);
}

// "Main menu" waits while the game's save manager runs an operation (an autosave is never cut off), taking no clicks
// meanwhile; once the manager is idle it goes first and the game is handed the way back, once.
TEST_F(MenuWindowsTest, TheReturnToTheMenuWaitsForARunningSave)
{
    GameLoop& running = Game(-1, 0);
    Save::SaveLoad* manager = new Save::SaveLoad();
    running.saveLoad = manager;
    manager->SetOperation(Save::SaveLoad::OperationDelete, 0);
    auto* menu = new MainMenuDialog(&ui, Dialog(ToolController::PauseDialogPath), nullptr, &running);
    ui.AddDialog(menu);
    ui.Update(MenuWindowsFrame);

    Press(*menu, MainMenuDialog::ButtonMenu);
    EXPECT_TRUE(menu->IsReturnPending());
    EXPECT_EQ(nullptr, running.nextLoop);
    EXPECT_EQ(manager, running.saveLoad);
    EXPECT_FALSE(Named<UI::ButtonElement>(*menu, L"buttonResume")->IsEnabled()) << "no clicks while it waits";
    ui.Update(MenuWindowsFrame);
    EXPECT_EQ(nullptr, running.nextLoop);

    manager->SetOperation(Save::SaveLoad::OperationNone, 0);
    ui.Update(MenuWindowsFrame);
    EXPECT_FALSE(menu->IsReturnPending());
    EXPECT_EQ(nullptr, running.saveLoad) << "the game's manager went first";
    ASSERT_NE(nullptr, running.nextLoop);
    Engine::UpdateLoop* handed = running.nextLoop;
    menu->ReturnToMainMenu();
    menu->StartNewGame(System::String(L"Lateby"), 1, 0, true, nullptr, nullptr, nullptr, -1);
    EXPECT_EQ(handed, running.nextLoop);
    HandedChain chain(handed);
    EXPECT_EQ(std::wstring(L"Dialog/Loading.rsc"), chain.loading->GetDialogPath().Get());
    EXPECT_NE(nullptr, dynamic_cast<MenuLoop*>(chain.target));
    ui.CloseDialog(menu);
    ui.Update(MenuWindowsFrame);
}

// The new-game window offers only the offered entries, each carrying its list index; its name fits two thirds of
// the field, its seed the field's range; it opens on the last choices (outside the items: item 0), needs a name for
// Ok, and starts with the choices it stores, disasters only on item 0.
TEST_F(MenuWindowsTest, TheNewGameWindowOffersListedChoicesAndStartsWithThem)
{
    // The first climate is hidden for this test: the second one's item carries index 1.
    ClimateGenerator* hidden = global->climateList->GetResource<ClimateGenerator>(0).Get();
    ASSERT_NE(nullptr, hidden);
    ASSERT_GE(global->climateList->GetResourceCount(), 2);
    const ClimateGenerator* shown = global->climateList->GetResource<ClimateGenerator>(1).Get();
    hidden->listed = false;
    struct Relist
    {
        ClimateGenerator* climate;
        ~Relist() { climate->listed = true; }
    } relist{hidden};

    options->lastClimate = 5;
    options->lastMapSize = 1;
    options->lastDisaster = GameOptions::DisastersOff;
    options->lastStart = 0;
    MainMenuDialog* menu = MainMenu();
    auto* window = new NewGameDialog(&ui, Dialog(MainMenuDialog::NewGameDialogPath), menu);
    ui.AddDialog(window);

    UI::ComboElement* climates = Named<UI::ComboElement>(*window, L"comboClimate");
    ASSERT_NE(nullptr, climates);
    ASSERT_EQ(global->climateList->GetResourceCount() - 1, climates->GetItemCount());
    EXPECT_EQ(1, static_cast<int32_t>(reinterpret_cast<intptr_t>(climates->GetItemData(0))));
    EXPECT_EQ(0, climates->GetCurrentItem()) << "a last choice outside the items takes item 0";
    EXPECT_EQ(1, Named<UI::ComboElement>(*window, L"comboTerrainSize")->GetCurrentItem());
    EXPECT_EQ(3, Named<UI::ComboElement>(*window, L"comboTerrainSize")->GetItemCount());
    EXPECT_EQ(2, Named<UI::ComboElement>(*window, L"comboDisaster")->GetItemCount());

    const MapGenerator* start = global->startConditionList->GetResource<MapGenerator>(0).Get();
    ASSERT_NE(nullptr, start);
    EXPECT_EQ(System::String(UI::String(start->nameTable, start->descriptionKey)),
              Named<UI::TextElement>(*window, L"textDescription")->GetDisplayText());

    UI::EditElement* name = Named<UI::EditElement>(*window, L"editName");
    UI::NumberEditElement* seed = Named<UI::NumberEditElement>(*window, L"editSeed");
    ASSERT_TRUE(name != nullptr && seed != nullptr);
    // The generator asks the database for names of two thirds of the field, which its walk may overshoot a little:
    // the names still fit the field.
    window->GetRandom() = System::Random(20261216);
    for (int32_t draw = 0; draw < 40; ++draw)
    {
        window->NewName();
        window->NewSeed();
        EXPECT_GE(name->GetText().GetLength(), 5);
        EXPECT_LE(name->GetText().GetLength(), name->GetMaxLength());
        EXPECT_GE(seed->GetValue(), 0);
        EXPECT_LE(seed->GetValue(), seed->GetMaxValue());
    }

    UI::ButtonElement* ok = Named<UI::ButtonElement>(*window, L"buttonOk");
    ASSERT_NE(nullptr, ok);
    const System::String generated = name->GetText();
    name->SetText(System::String());
    window->OnUpdateLayout();
    EXPECT_FALSE(ok->IsEnabled()) << "no name, no start";
    name->SetText(generated);
    window->OnUpdateLayout();
    EXPECT_TRUE(ok->IsEnabled());

    seed->SetValue(4242);
    Press(*window, NewGameDialog::ButtonOk);
    EXPECT_EQ(0, options->lastClimate) << "the item's index is stored";
    EXPECT_EQ(1, options->lastMapSize);
    EXPECT_EQ(GameOptions::DisastersOff, options->lastDisaster);
    HandedChain chain(menuLoop->GetNextLoop());
    GameLoop* started = chain.Game();
    ASSERT_NE(nullptr, started);
    EXPECT_EQ(generated, started->name);
    EXPECT_EQ(4242, started->seed);
    EXPECT_EQ(1, started->mapSizeIndex);
    EXPECT_EQ(static_cast<uint32_t>(GameLoop::RuleNoDisasters), started->ruleFlags);
    EXPECT_EQ(shown, started->climateGenerator);
    EXPECT_EQ(start, started->mapGenerator);
    const TerrainGenerator* terrain = nullptr;
    for (int32_t i = 0; i < global->terrainList->GetResourceCount() && terrain == nullptr; ++i)
        terrain = global->terrainList->GetResource<TerrainGenerator>(i).Get();
    EXPECT_EQ(terrain, started->terrainGenerator);
    EXPECT_EQ(-1, started->scenarioIndex);
    ui.Update(MenuWindowsFrame);
    bool open = false;
    for (auto it = ui.GetFirstDialog(); it.IsValid(); it.Next())
        open = open || *it == window;
    EXPECT_TRUE(open) << "the window stays until the loop ends";
}

// The new-game window played by scripted clicks and keys: New name and New seed draw a new name and seed, a press
// on the name field edits it alone (Backspace takes a character from the name only), and a press on the seed moves
// editing there.
TEST_F(MenuWindowsTest, TheNewGameWindowsFieldsAndButtonsAnswerClicks)
{
    ScriptedInput::Source source;
    Input::Device* device = Input::Device::Get();
    ASSERT_NE(nullptr, device);
    device->ResetState();
    device->SetRawInputSource(&source);
    struct Unscript
    {
        Input::Device* device;
        ~Unscript()
        {
            device->SetRawInputSource(nullptr);
            device->ResetState();
        }
    } unscript{device};

    // The main menu stands behind the window it opens.
    MainMenuDialog* menu = MainMenu();
    ui.Update(MenuWindowsFrame);
    auto* window = new NewGameDialog(&ui, Dialog(MainMenuDialog::NewGameDialogPath), menu);
    ui.AddDialog(window);
    // One step of the interface with the mouse at (x, y) in units (the scale is 1) and the keys down.
    auto step = [&](int32_t x, int32_t y, bool left, std::initializer_list<int> scanCodes = {}) {
        source.mouse.cursorX = x;
        source.mouse.cursorY = y;
        source.mouse.buttons[0] = left ? Input::RawInputSource::DownBit : 0;
        std::memset(source.keys, 0, sizeof(source.keys));
        for (int scan : scanCodes)
            source.keys[scan] = Input::RawInputSource::DownBit;
        device->Update(MenuWindowsFrame);
        ui.Update(MenuWindowsFrame);
    };
    auto click = [&](const UI::Element& element) {
        const int32_t x = (element.GetLayoutLeft() + element.GetLayoutRight()) / 2;
        const int32_t y = (element.GetLayoutTop() + element.GetLayoutBottom()) / 2;
        step(x, y, true);
        step(x, y, false);
        step(x, y, false);
    };
    step(0, 0, false);
    step(0, 0, false);
    UI::EditElement* name = Named<UI::EditElement>(*window, L"editName");
    UI::NumberEditElement* seed = Named<UI::NumberEditElement>(*window, L"editSeed");
    UI::ButtonElement* newName = Named<UI::ButtonElement>(*window, L"buttonNewName");
    UI::ButtonElement* newSeed = Named<UI::ButtonElement>(*window, L"buttonNewSeed");
    ASSERT_TRUE(name != nullptr && seed != nullptr && newName != nullptr && newSeed != nullptr);

    const System::String firstName = name->GetText();
    const System::String firstSeed = seed->GetText();
    click(*newName);
    EXPECT_FALSE(name->IsActive() || seed->IsActive()) << "a press on a button edits no field";
    EXPECT_NE(firstName, name->GetText()) << "New name draws another name";
    click(*newSeed);
    EXPECT_NE(firstSeed, seed->GetText()) << "New seed draws another seed";

    click(*name);
    EXPECT_TRUE(name->IsActive());
    EXPECT_FALSE(seed->IsActive());
    const System::String drawnName = name->GetText();
    const System::String drawnSeed = seed->GetText();
    constexpr int ScanBackspace = 0x0E;
    step(0, 0, false, {ScanBackspace});
    step(0, 0, false);
    EXPECT_EQ(drawnName.GetLength() - 1, name->GetText().GetLength());
    EXPECT_EQ(drawnSeed, seed->GetText());

    click(*seed);
    EXPECT_FALSE(name->IsActive());
    EXPECT_TRUE(seed->IsActive());
}

// The map-parameters window shows the game's parameters, draws new names from the game's generator without renaming
// the town, and renames it only on Ok; Cancel keeps the name.
TEST_F(MenuWindowsTest, TheMapParametersRenameTheTownOnlyOnOk)
{
    GameLoop& running = Game(-1, GameLoop::RuleNoDisasters);
    running.climateGenerator = global->climateList->GetResource<ClimateGenerator>(1).Get();
    GameLoop::_singleton = &running;
    struct Unset
    {
        ~Unset() { GameLoop::_singleton = nullptr; }
    } unset;

    for (bool confirm : {false, true})
    {
        auto* window = new MapParamsDialog(&ui, Dialog(MainMenuDialog::MapParamsDialogPath));
        ui.AddDialog(window);
        UI::EditElement* name = Named<UI::EditElement>(*window, L"editName");
        ASSERT_NE(nullptr, name);
        EXPECT_EQ(running.name, name->GetText());
        EXPECT_EQ(System::String(L"Off"), Named<UI::TextElement>(*window, L"textDisaster")->GetDisplayText());
        EXPECT_EQ(System::String(L"Medium"), Named<UI::TextElement>(*window, L"textTerrainSize")->GetDisplayText());
        EXPECT_EQ(System::String(UI::String(running.climateGenerator->nameTable, running.climateGenerator->nameKey)),
                  Named<UI::TextElement>(*window, L"textClimate")->GetDisplayText());
        System::Random before(random);
        const System::String old = running.name;
        Press(*window, MapParamsDialog::ButtonNewName);
        System::Random after(random);
        EXPECT_NE(before.Rand(), after.Rand()) << "drawn from the game's generator";
        EXPECT_EQ(old, running.name);
        const System::String drawn = name->GetText();
        Press(*window, confirm ? MapParamsDialog::ButtonOk : MapParamsDialog::ButtonCancel);
        EXPECT_EQ(confirm ? drawn : old, running.name);
        ui.Update(MenuWindowsFrame);
        EXPECT_EQ(0, ui.GetDialogCount() + ui.GetAddDialogCount()) << "closed";
    }
}

namespace
{
    // The scenario window's tests: the window over the shipped dialog opened by a main menu of the test's, and a
    // scenario list of the test's own. The shipped dialogs are loaded first; then a scratch data folder of the
    // process's own stands in for the built one (which other test programs read meanwhile), holding what the tests
    // write: their lists, a scenario and its prepared save.
    class ScenarioWindowTest : public MenuWindowsTest
    {
    protected:
        void SetUp() override
        {
            MenuWindowsTest::SetUp();
            for (const wchar_t* path : {L"Dialog/MainMenu.rsc", MainMenuDialog::BuildIdDialogPath,
                                        MainMenuDialog::ScenarioDialogPath, MainMenuDialog::TutorialDialogPath})
                ASSERT_NE(nullptr, Dialog(path));
            std::error_code error;
            scratch = (std::filesystem::temp_directory_path(error) /
                       (L"DuskholdScenarioWindow" + std::to_wstring(GetCurrentProcessId())))
                          .wstring() +
                      L"\\";
            std::filesystem::remove_all(scratch, error);
            std::filesystem::create_directories(scratch + L"Game\\Scenario", error);
            std::filesystem::create_directories(scratch + L"Save", error);
            ASSERT_TRUE(FileSystemFixture::IsFolder(scratch + L"Save"));
            engineFiles = IO::FileSystem::Get();
            files = new IO::FileSystem();
            IO::FileSystemTestAccess::SetDataDirectory(*files, System::Filename(scratch.c_str()));
        }

        void TearDown() override
        {
            MenuWindowsTest::TearDown();
            if (files != nullptr)
            {
                delete files;
                IO::FileSystemTestAccess::SetSingleton(engineFiles);
            }
            std::error_code ignored;
            std::filesystem::remove_all(scratch, ignored);
        }

        // A list of the paths, in the scratch data folder, made the global scenario list.
        void UseScenarios(const std::vector<System::Filename>& paths)
        {
            const std::wstring name = L"Game/Scenario/TestList.rsc";
            Collection::Array<System::Filename> list;
            for (const System::Filename& path : paths)
                list.Add(path);
            ASSERT_TRUE(ResourceWriter::WriteExternalList(System::Filename(Written(name.c_str()).c_str()), list));
            global->scenarioList = Object::ExternalPtr<Object::ExternalList>::Cast(
                cache->FindOrLoad(System::Filename(name.c_str())));
            ASSERT_FALSE(global->scenarioList.IsNull());
        }

        ScenarioDialog* Open(bool tutorials)
        {
            MainMenuDialog* menu = MainMenu();
            auto* window = new ScenarioDialog(
                &ui, Dialog(tutorials ? MainMenuDialog::TutorialDialogPath : MainMenuDialog::ScenarioDialogPath), menu,
                tutorials);
            ui.AddDialog(window);
            return window;
        }

        static void PressRow(ScenarioDialog& window, int32_t row)
        {
            window.OnElementEvent(nullptr, UI::ElementEvent::LeftPressed, ScenarioDialog::FirstRowId + row, 0, 0, 0,
                                  nullptr);
            window.OnUpdateLayout();
        }

        static constexpr const wchar_t* ShippedScenario = L"Game/Scenario/Scenarios.rsc:riverside";

        std::wstring scratch;
        IO::FileSystem* engineFiles = nullptr;
        IO::FileSystem* files = nullptr;
    };
}

// The shipped free scenarios are listed by the scenario window with their titles, the tutorial by the tutorial
// window; a press selects the first one's row (its frame shown, Ok enabled) and Ok starts a new map with the
// scenario's parameters and list index.
TEST_F(ScenarioWindowTest, TheShippedScenarioStartsANewMapOfItsParameters)
{
    ScenarioDialog* tutorials = Open(true);
    ASSERT_EQ(1, tutorials->GetRows().GetCount());
    EXPECT_EQ(1, tutorials->GetRows()[0].index) << "the tutorial follows the free scenario in the list";
    ui.CloseDialog(tutorials);

    ScenarioDialog* window = Open(false);
    ASSERT_EQ(2, window->GetRows().GetCount());
    EXPECT_EQ(2, window->GetRows()[1].index) << "the second free scenario follows the tutorial in the list";
    const ScenarioDialog::Row& row = window->GetRows()[0];
    ASSERT_NE(nullptr, row.scenario);
    EXPECT_EQ(0, row.index);
    EXPECT_EQ(ScenarioDialog::FirstRowId, row.element->GetElementId());
    ASSERT_TRUE(row.textTitle != nullptr && row.selectSave != nullptr && row.imageIcon != nullptr);
    EXPECT_EQ(System::String(UI::String(row.scenario->GetStringTable(), row.scenario->GetTitle())),
              row.textTitle->GetDisplayText());
    EXPECT_FALSE(row.textTitle->GetDisplayText().IsEmpty());
    UI::ButtonElement* ok = Named<UI::ButtonElement>(*window, L"buttonOk");
    ASSERT_NE(nullptr, ok);
    window->OnUpdateLayout();
    EXPECT_FALSE(ok->IsEnabled());
    EXPECT_FALSE(row.selectSave->IsVisible());
    EXPECT_EQ(GlobalResources::ActionCancel, Named<UI::ButtonElement>(*window, L"buttonCancel")->GetKeyId());

    PressRow(*window, 0);
    EXPECT_EQ(0, window->GetSelected());
    EXPECT_TRUE(ok->IsEnabled());
    EXPECT_TRUE(row.selectSave->IsVisible());
    Press(*window, ScenarioDialog::ButtonOk);
    HandedChain chain(menuLoop->GetNextLoop());
    GameLoop* started = chain.Game();
    ASSERT_NE(nullptr, started);
    const Scenario& scenario = *row.scenario;
    EXPECT_EQ(scenario.townName, started->name);
    EXPECT_EQ(scenario.seed, started->seed);
    EXPECT_EQ(scenario.mapSizeIndex, started->mapSizeIndex);
    EXPECT_EQ(scenario.mapGenerator.Get(), started->mapGenerator);
    EXPECT_EQ(scenario.terrainGenerator.Get(), started->terrainGenerator);
    EXPECT_EQ(scenario.climateGenerator.Get(), started->climateGenerator);
    EXPECT_EQ(0, started->scenarioIndex);
}

// More scenarios than the table has cells: the table gains whole rows and every scenario gets a cell of its own,
// in list order.
TEST_F(ScenarioWindowTest, TheTableGrowsForMoreScenariosThanCells)
{
    const UI::Dialog* resource = Dialog(MainMenuDialog::ScenarioDialogPath);
    ASSERT_NE(nullptr, resource);
    UI::DialogInstance plain(&ui, resource, nullptr, nullptr, nullptr, 0);
    const UI::TableElement* shippedTable = Named<UI::TableElement>(plain, L"tableScenario");
    ASSERT_NE(nullptr, shippedTable);
    const int32_t cells = shippedTable->GetRowCount() * shippedTable->GetColumnCount();
    const int32_t count = cells + 2;
    UseScenarios(std::vector<System::Filename>(static_cast<size_t>(count), System::Filename(ShippedScenario)));

    ScenarioDialog* window = Open(false);
    UI::TableElement* table = Named<UI::TableElement>(*window, L"tableScenario");
    ASSERT_NE(nullptr, table);
    ASSERT_EQ(count, window->GetRows().GetCount());
    EXPECT_GE(table->GetRowCount() * table->GetColumnCount(), count);
    for (int32_t e = 0; e < count; ++e)
    {
        EXPECT_EQ(e, window->GetRows()[e].index);
        EXPECT_EQ(window->GetRows()[e].element, table->Child(e)) << "cell " << e;
    }
    PressRow(*window, count - 1);
    EXPECT_EQ(count - 1, window->GetSelected());
    PressRow(*window, count);
    EXPECT_EQ(count - 1, window->GetSelected()) << "an id past the rows selects nothing";
}

// A scenario naming a prepared save starts from that save, read from the data folder while the player's save folder
// is set aside, the player's folder back afterwards; a save that cannot be read starts nothing, keeps the window
// and records why.
TEST_F(ScenarioWindowTest, APreparedSaveIsReadFromTheDataFolder)
{
    const std::wstring saveName = L"Harbour";
    Scenario prepared;
    prepared.saveName = System::String(saveName.c_str());
    const wchar_t* path = L"Game/Scenario/Prepared.rsc";
    ASSERT_TRUE(prepared.Save(System::Filename(Written(path).c_str())));
    UseScenarios({System::Filename(ShippedScenario), System::Filename(path)});

    ASSERT_EQ(scratch, std::wstring(IO::FileSystem::Get()->GetDataDirectory().Get()));
    const std::wstring saveFile = scratch + L"Save\\" + saveName + L".sav";
    const SaveLoadFixture::Bytes body = SaveLoadFixture::PixelPattern(4, 4, 9);
    SaveLoadFixture::WriteFileBytes(saveFile, SaveLoadFixture::SaveFileOf({{Save::SaveLoad::GameBlockId, body}}));

    IO::Persistence* store = IO::Persistence::Get();
    ASSERT_NE(nullptr, store);
    const System::String userFolder = store->GetSavePath();
    ScenarioDialog* window = Open(false);
    ASSERT_EQ(2, window->GetRows().GetCount());
    ASSERT_NE(nullptr, Save::SaveLoad::Get()) << "the menu loop's manager";

    // Missing: nothing starts.
    DeleteFileW(saveFile.c_str());
    System::Error::Clear();
    PressRow(*window, 1);
    Press(*window, ScenarioDialog::ButtonOk);
    EXPECT_EQ(nullptr, menuLoop->GetNextLoop());
    EXPECT_EQ(userFolder, store->GetSavePath());
    EXPECT_NE(nullptr, wcsstr(System::Error::GetText(), saveName.c_str())) << "the failure is recorded";
    System::Error::Clear();

    SaveLoadFixture::WriteFileBytes(saveFile, SaveLoadFixture::SaveFileOf({{Save::SaveLoad::GameBlockId, body}}));
    Press(*window, ScenarioDialog::ButtonOk);
    EXPECT_EQ(userFolder, store->GetSavePath()) << "the player's save folder is back";
    HandedChain chain(menuLoop->GetNextLoop());
    GameLoop* started = chain.Game();
    ASSERT_NE(nullptr, started);
    EXPECT_EQ(1, started->scenarioIndex);
    ASSERT_NE(nullptr, started->savedState);
    ASSERT_EQ(body.size(), started->savedState->GetSize());
    EXPECT_EQ(0, memcmp(body.data(), started->savedState->GetData(), body.size()));
    EXPECT_TRUE(started->name.IsEmpty()) << "the save names the town";
}
