#pragma once

// The program's main menu run as a player meets it, over whatever data the file system holds (a test's scratch data
// or the built data set), in a main loop of the scenario's own on the running engine and renderer plug-in: frames
// drawn and presented, the menu over its scene with the camera swaying, the menu music playing and pausing while the
// window has no focus (the scenario gives and takes the focus itself: no window manager runs on the test display),
// and a new game started from the menu that plays a track of its music list and, started from a start condition,
// looks at its start buildings. Needs a main-menu dialog with "buttonNew", the menu music, the menu scene
// "Game/MenuScene/Scene0.rsc" and a game resource list with a music list whose tracks cover month 0 at mood 0.
//
// Over the built data the player clicks through the menus with the scripted input source (MenuRunClicks): "New
// town" on the main menu, Ok in the new-game window under the name it generated; then, in the game, the window
// loses the focus and the pause menu opens with the game's sounds paused, and its "Main menu" leads back to a new
// main menu. Each step is a function of its own, so that a run can put further steps between them.
//
// A second run saves a new town from its pause menu, loads it again from the main menu and waits for its autosave.

#include "FocusHold.h"
#include "engine/save/SaveLoadFixture.h"

#include "application/Calendar.h"
#include "application/GameCamera.h"
#include "application/GameLoop.h"
#include "application/GameOptions.h"
#include "application/GlobalResources.h"
#include "application/LoopChain.h"
#include "application/MenuLoop.h"
#include "application/MenuScene.h"
#include "application/Music.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/ModelComponent.h"
#include "interface/menus/AutoSaveDialog.h"
#include "interface/menus/MainMenuDialog.h"
#include "interface/menus/NewGameDialog.h"
#include "interface/menus/SaveLoadDialog.h"
#include "interface/tools/ToolController.h"
#include "world/generation/MapGenerator.h"
#include "world/terrain/TerrainGenerator.h"

#include "audio/Scene.h"
#include "audio/SoundEffect.h"
#include "engine/Engine.h"
#include "engine/MainLoop.h"
#include "object/ExternalFactory.h"
#include "object/ExternalList.h"
#include "save/SaveLoad.h"
#include "system/Application.h"
#include "input/Device.h"
#include "input/RawInputSource.h"
#include "system/Time.h"
#include "ui/EditElement.h"
#include "ui/Element.h"
#include "ui/ImageElement.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <windows.h>

namespace MenuRun
{
    // One fixed step of the main loop, in ticks.
    constexpr int64_t MenuRunStep = 16666;
    // Frames the scenario waits at most for something that comes within a few seconds of game time.
    constexpr int32_t MenuRunFrameLimit = 3000;
    // While the camera sways and while the game loads, one step in so many is drawn (a frame of the scene costs
    // about a second where 32-bit programs run emulated).
    constexpr int32_t MenuRunDrawnStepsWhileSwaying = 24;
    constexpr int32_t MenuRunDrawnStepsWhileLoading = 8;

    // The 2-D effect of the scene that plays the sound as music; null when none does.
    inline const Audio::Scene::PlayingEffect* MusicPlaying(const Audio::Scene& scene, const Audio::SoundEffect* sound)
    {
        for (int32_t slot = 0; slot < Audio::Scene::EffectCount; ++slot)
        {
            const Audio::Scene::PlayingEffect& effect = scene.GetEffect(slot);
            if (effect.effect.IsValid() && effect.type == Audio::Scene::TypeMusic &&
                (sound == nullptr || effect.effect.Get() == sound))
                return &effect;
        }
        return nullptr;
    }

    // The main loop the scenario drives frame by frame: the engine's update (input, finished sounds, the window's
    // messages), the loops' update and switch, and the frame drawn on the running plug-in. Counts the frames the
    // plug-in did not present.
    class MenuRunLoop
    {
    public:
        MenuRunLoop() : mainLoop(new Engine::MainLoop(Engine::Engine::Get())) {}
        ~MenuRunLoop()
        {
            if (Engine::UpdateLoop* current = mainLoop->GetCurrentLoop())
            {
                current->Shutdown();
                delete current;
            }
            mainLoop->SetNextLoop(nullptr);
            delete mainLoop;
        }
        MenuRunLoop(const MenuRunLoop&) = delete;
        MenuRunLoop& operator=(const MenuRunLoop&) = delete;

        // One step, drawn or (to spare slow plug-ins frames nobody looks at) not.
        void Frame(bool draw = true)
        {
            const System::Time step(MenuRunStep);
            if (Engine::Engine* engine = Engine::Engine::Get())
                engine->Update(step);
            mainLoop->Update(step);
            if (!draw)
                return;
            const int32_t presented = mainLoop->GetContext().GetFrameIndex();
            mainLoop->Draw(0.0f);
            if (mainLoop->GetContext().GetFrameIndex() == presented)
                ++framesLost;
            System::Application::YieldToThreads();
        }

        Engine::MainLoop* mainLoop;
        int32_t framesLost = 0;
    };

    // The scripted mouse of the clicking steps: while it lives the input device reads it instead of the platform's.
    class MenuRunClicks : public Input::RawInputSource
    {
    public:
        MenuRunClicks() : device(Input::Device::Get())
        {
            if (device == nullptr)
                return;
            device->ResetState();
            device->SetRawInputSource(this);
        }
        ~MenuRunClicks()
        {
            if (device == nullptr)
                return;
            device->SetRawInputSource(nullptr);
            device->ResetState();
        }
        MenuRunClicks(const MenuRunClicks&) = delete;
        MenuRunClicks& operator=(const MenuRunClicks&) = delete;

        bool ReadKeyboard(uint8_t (&keys)[KeyByteCount]) override
        {
            std::memset(keys, 0, sizeof(keys));
            return true;
        }
        bool ReadMouse(MouseReading& reading) override
        {
            reading = mouse;
            return true;
        }
        void Reacquire(int32_t) override {}

        // The pointer over the middle of the element (its layout rectangle, at the interface's scale), a frame,
        // the left button down for a frame and up again for two: one click. None of them is drawn: a frame of a
        // game costs about a second where 32-bit programs run emulated.
        void Click(MenuRunLoop& run, const UI::Element& element, const UI::UserInterface& ui);

        Input::Device* device;
        MouseReading mouse = {};
    };

    inline void MenuRunClicks::Click(MenuRunLoop& run, const UI::Element& element, const UI::UserInterface& ui)
    {
        const float scale = ui.UIScaled(1000) / 1000.0f;
        mouse.cursorX = static_cast<int32_t>((element.GetLayoutLeft() + element.GetLayoutRight()) / 2 * scale);
        mouse.cursorY = static_cast<int32_t>((element.GetLayoutTop() + element.GetLayoutBottom()) / 2 * scale);
        run.Frame(false);
        mouse.buttons[0] = Input::RawInputSource::DownBit;
        run.Frame(false);
        mouse.buttons[0] = 0;
        run.Frame(false);
        run.Frame(false);
    }

    // The window of the class among the interface's open windows; null when none is open.
    template <typename T>
    T* OpenWindow(const UI::UserInterface& ui)
    {
        for (auto it = ui.GetFirstDialog(); it.IsValid(); it.Next())
        {
            if (T* window = dynamic_cast<T*>(*it))
                return window;
        }
        return nullptr;
    }

    // The same once it has joined the interface (a window added in one update joins it in a later one); null when
    // none came within a few frames.
    template <typename T>
    T* WaitForWindow(MenuRunLoop& run, const UI::UserInterface& ui)
    {
        constexpr int32_t Frames = 10;
        T* window = OpenWindow<T>(ui);
        for (int32_t frame = 0; frame < Frames && window == nullptr; ++frame)
        {
            run.Frame(false);
            window = OpenWindow<T>(ui);
        }
        return window;
    }

    // The game the main loop runs once a loading chain has handed it over and it has faded in; null when none came
    // within the frame limit.
    inline GameLoop* WaitForTheGame(MenuRunLoop& run)
    {
        for (int32_t frame = 0; frame < MenuRunFrameLimit; ++frame)
        {
            run.Frame(frame % MenuRunDrawnStepsWhileLoading == 0);
            GameLoop* game = GameLoop::Get();
            if (game != nullptr && run.mainLoop->GetCurrentLoop() == game && !game->userInterface->IsFading())
                return game;
        }
        return nullptr;
    }

    // The first terrain generator of the terrain list and the index of its smallest map, its erosion lightened to
    // the drops given at most (for runs that do not look at the ground's shape); null without a generator.
    inline TerrainGenerator* SmallestListedTerrain(const Object::ExternalList& terrains, int32_t erosionDrops,
                                                   int32_t& sizeIndex)
    {
        TerrainGenerator* terrain = nullptr;
        for (int32_t i = 0; i < terrains.GetResourceCount() && terrain == nullptr; ++i)
            terrain = terrains.GetResource<TerrainGenerator>(i).Get();
        sizeIndex = 0;
        if (terrain == nullptr || terrain->sizes.GetCount() == 0)
            return nullptr;
        for (int32_t i = 1; i < terrain->sizes.GetCount(); ++i)
            sizeIndex = terrain->sizes[i].mapSize < terrain->sizes[sizeIndex].mapSize ? i : sizeIndex;
        terrain->sizes[sizeIndex].erosionDrops = std::min(terrain->sizes[sizeIndex].erosionDrops, erosionDrops);
        return terrain;
    }

    // The game loaded as the loader thread loads it, handed to the main loop and run until it has faded in; null
    // when it has not within the frame limit.
    inline GameLoop* StartLoadedGame(MenuRunLoop& run, GameLoop* game)
    {
        Object::ExternalFactory* cache = Object::ExternalFactory::Get();
        cache->SetLoadBit(game->GetLoadBit());
        game->Load();
        cache->SetLoadBit(0);
        run.mainLoop->SetNextLoop(game);
        return WaitForTheGame(run) == game ? game : nullptr;
    }

    // The focus to the window given; the program's window hears of it at once (no window manager runs on the test
    // display, and other programs' windows come and go). Through the focus hold in force, when there is one.
    inline void GiveFocus(HWND program, HWND to)
    {
        if (FocusHold* hold = FocusHold::GetCurrent())
        {
            hold->Give(to);
            return;
        }
        SetFocus(to);
        SendMessageW(program, to == program ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0);
    }

    // "New town" on the main menu opens the new-game window with a generated name; Ok starts the game of its
    // choices, which the main loop runs once it has loaded. Null when a step failed.
    inline GameLoop* StartFromTheNewGameWindow(MenuRunLoop& run, MenuLoop& menu, MenuRunClicks& clicks)
    {
        UI::UserInterface& ui = menu.GetUserInterface();
        auto* dialog = static_cast<MainMenuDialog*>(menu.GetDialogInstance());
        const UI::Element* buttonNew =
            dialog != nullptr ? dialog->FindElement(System::String(L"buttonNew")).Get() : nullptr;
        EXPECT_NE(nullptr, buttonNew);
        if (buttonNew == nullptr)
            return nullptr;
        clicks.Click(run, *buttonNew, ui);
        NewGameDialog* window = WaitForWindow<NewGameDialog>(run, ui);
        EXPECT_NE(nullptr, window) << "the new-game window opened";
        if (window == nullptr)
            return nullptr;
        const auto* name =
            static_cast<const UI::EditElement*>(window->FindElement(System::String(L"editName")).Get());
        const UI::Element* ok = window->FindElement(System::String(L"buttonOk")).Get();
        EXPECT_TRUE(name != nullptr && ok != nullptr);
        if (name == nullptr || ok == nullptr)
            return nullptr;
        const System::String generated = name->GetText();
        EXPECT_GE(generated.GetLength(), 5) << "a generated name";
        clicks.Click(run, *ok, ui);
        EXPECT_TRUE(menu.IsExitPending()) << "Ok starts the game";
        GameLoop* game = WaitForTheGame(run);
        EXPECT_NE(nullptr, game) << "the game started";
        if (game != nullptr)
        {
            EXPECT_EQ(generated, game->name) << "under the generated name";
        }
        return game;
    }

    // The window loses the focus: one pause menu opens and the game's effects, ambient sounds and music pause. The
    // focus comes back with the menu still open. Null when no menu opened.
    inline MainMenuDialog* PauseTheGameByTheFocus(MenuRunLoop& run, GameLoop& game, HWND program, HWND other)
    {
        GiveFocus(program, other);
        for (int32_t frame = 0; frame < 5; ++frame)
            run.Frame(false);
        GiveFocus(program, program);
        run.Frame(true);
        EXPECT_TRUE(game.userInterface->PausesGame());
        int32_t menus = 0;
        for (auto it = game.userInterface->GetFirstDialog(); it.IsValid(); it.Next())
            menus += dynamic_cast<MainMenuDialog*>(*it) != nullptr ? 1 : 0;
        EXPECT_EQ(1, menus);
        for (Audio::Scene::SoundType type :
             {Audio::Scene::TypeEffect, Audio::Scene::TypeAmbient, Audio::Scene::TypeMusic})
            EXPECT_TRUE(game.audioScene->IsPaused(type)) << "sound type " << type;
        return OpenWindow<MainMenuDialog>(*game.userInterface);
    }

    // "Main menu" in the pause menu: the game fades out and a new main menu runs. Null when it did not come.
    inline MenuLoop* ReturnToTheMainMenu(MenuRunLoop& run, GameLoop& game, MainMenuDialog& pauseMenu,
                                         MenuRunClicks& clicks)
    {
        const UI::Element* buttonMenu = pauseMenu.FindElement(System::String(L"buttonMenu")).Get();
        EXPECT_NE(nullptr, buttonMenu);
        if (buttonMenu == nullptr)
            return nullptr;
        clicks.Click(run, *buttonMenu, *game.userInterface);
        EXPECT_NE(nullptr, game.nextLoop) << "the game leaves for the menu";
        EXPECT_EQ(nullptr, game.saveLoad) << "its save manager went first";
        for (int32_t frame = 0; frame < MenuRunFrameLimit; ++frame)
        {
            run.Frame(frame % MenuRunDrawnStepsWhileSwaying == 0);
            if (auto* menu = dynamic_cast<MenuLoop*>(run.mainLoop->GetCurrentLoop()))
                return menu;
        }
        ADD_FAILURE() << "the main menu came back";
        return nullptr;
    }

    // How the run starts its game: by the menu's start operation (over data without the menus' windows), or by the
    // player's clicks through the main menu and the new-game window, then pausing the game by the focus and going
    // back to the main menu from the pause menu.
    enum class MenuRunStart
    {
        ByTheMenusOperation,
        ByClicks,
    };

    // The whole run. The loops it makes are gone when it returns; what they cached goes with them.
    inline void ShowTheMenuAndStartAGame(MenuRunStart how = MenuRunStart::ByTheMenusOperation)
    {
        System::Application* application = System::Application::Get();
        ASSERT_NE(nullptr, application);
        HWND window = application->GetWindow();
        HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(nullptr, other);
        GiveFocus(window, window);

        {
            MenuRunLoop run;
            Object::ExternalFactory* cache = Object::ExternalFactory::Get();
            MenuLoop* menu = LoopChain::CreateMenuLoop(System::String(LoopChain::MainMenuDialogPath));
            cache->SetLoadBit(menu->GetLoadBit());
            menu->Load();
            cache->SetLoadBit(0);
            run.mainLoop->SetNextLoop(menu);
            run.Frame();
            ASSERT_EQ(menu, run.mainLoop->GetCurrentLoop());

            // The menu over its scene, the camera swaying either side of the scene's yaw.
            ASSERT_TRUE(menu->GetMenuScene().IsValid());
            ASSERT_NE(nullptr, menu->GetCamera());
            const float base = menu->GetBaseYaw();
            float least = base + 10.0f;
            float most = base - 10.0f;
            for (int32_t frame = 0; frame < 120; ++frame)
            {
                run.Frame(frame % MenuRunDrawnStepsWhileSwaying == 0);
                const float yaw = menu->GetCamera()->GetYaw();
                least = yaw < least ? yaw : least;
                most = yaw > most ? yaw : most;
                EXPECT_LE(std::fabs(yaw - base), MenuLoop::SwayYawDegrees + 1e-4f);
            }
            EXPECT_GT(most - least, 0.05f) << "the camera sways";

            // The menu music plays, stops while the window has no focus and goes on when it has it again. Other
            // test programs share the display, and a window of theirs coming to the front or closing moves the focus
            // meanwhile: the round is then run again.
            ASSERT_TRUE(menu->GetMenuMusic().IsValid());
            const Audio::Scene& sounds = menu->GetAudioScene();
            const Audio::Scene::PlayingEffect* music = MusicPlaying(sounds, menu->GetMenuMusic().Get());
            ASSERT_NE(nullptr, music);
            constexpr int32_t FocusRounds = 3;
            for (int32_t round = 0; round < FocusRounds; ++round)
            {
                SetForegroundWindow(window);
                GiveFocus(window, window);
                run.Frame();
                const bool playedWithFocus = !sounds.IsPaused(Audio::Scene::TypeMusic);
                GiveFocus(window, other);
                run.Frame();
                const bool pausedWithoutFocus = sounds.IsPaused(Audio::Scene::TypeMusic);
                const System::Time pausedAt = music->elapsed;
                // A window of another program that closes meanwhile can hand the focus back to this one.
                bool focusStayedAway = true;
                for (int32_t frame = 0; frame < 10; ++frame)
                {
                    run.Frame(frame == 0);
                    focusStayedAway = focusStayedAway && application->IsPaused();
                }
                const bool stoodStill = music->elapsed == pausedAt;
                GiveFocus(window, window);
                run.Frame();
                run.Frame();
                const bool resumed = !sounds.IsPaused(Audio::Scene::TypeMusic);
                DWORD front = 0;
                GetWindowThreadProcessId(GetForegroundWindow(), &front);
                if ((front != GetCurrentProcessId() || !focusStayedAway) && round + 1 < FocusRounds)
                    continue;
                EXPECT_TRUE(playedWithFocus);
                EXPECT_TRUE(pausedWithoutFocus);
                EXPECT_TRUE(stoodStill) << "no time passes for paused music";
                EXPECT_TRUE(resumed);
                EXPECT_EQ(music, MusicPlaying(sounds, menu->GetMenuMusic().Get()));
                EXPECT_TRUE(pausedAt < music->elapsed);
                break;
            }

            // A new game from the menu: the menu fades out, the game loads behind its loading screen and plays a
            // track of its list.
            MenuRunClicks clicks;
            GameLoop* game = nullptr;
            if (how == MenuRunStart::ByClicks)
            {
                game = StartFromTheNewGameWindow(run, *menu, clicks);
            }
            else
            {
                auto* dialog = static_cast<MainMenuDialog*>(menu->GetDialogInstance());
                ASSERT_NE(nullptr, dialog);
                dialog->StartNewGame(System::String(L"Menuford"), 1, 0, true, nullptr, nullptr, nullptr, -1);
                game = WaitForTheGame(run);
            }
            ASSERT_NE(nullptr, game) << "the game started";
            run.Frame();
            // A game of a start condition opens on its start: the camera looks at the start buildings, in the scene.
            if (game->mapGenerator != nullptr)
            {
                int32_t shown = 0;
                for (int32_t i = 0; i < game->entityManager->GetEntityCount(); ++i)
                {
                    const ComponentEntity* entity = game->entityManager->GetEntity(i);
                    bool start = false;
                    for (int32_t b = 0; b < game->mapGenerator->startBuildings.GetCount(); ++b)
                        start = start || game->mapGenerator->startBuildings[b].templateLink.Get() ==
                                             entity->componentDescription.Get();
                    const ModelComponent* model = entity->GetComponent<ModelComponent>();
                    if (!start || model == nullptr)
                        continue;
                    EXPECT_TRUE(model->IsInScene());
                    const Math::Vector3 offset = model->transform.Offset() - game->camera->GetTarget();
                    EXPECT_LT(offset.Length().AsFloat(),
                              static_cast<float>(game->mapGenerator->startRadius + 4));
                    ++shown;
                }
                EXPECT_EQ(game->mapGenerator->startBuildings.GetCount(), shown) << "the start buildings stand";
            }
            ASSERT_NE(nullptr, game->musicPlayer);
            const Object::ExternalPtr<MusicList> list = game->musicPlayer->GetList();
            ASSERT_TRUE(list.IsValid());
            const Audio::Scene::PlayingEffect* track = MusicPlaying(*game->audioScene, nullptr);
            ASSERT_NE(nullptr, track);
            bool listed = false;
            for (int32_t i = 0; i < list->tracks.GetCount(); ++i)
                listed = listed || list->tracks[i].sound.Get() == track->effect.Get();
            EXPECT_TRUE(listed) << "the game plays a track of its list";

            if (how == MenuRunStart::ByClicks)
            {
                MainMenuDialog* pauseMenu = PauseTheGameByTheFocus(run, *game, window, other);
                ASSERT_NE(nullptr, pauseMenu);
                MenuLoop* back = ReturnToTheMainMenu(run, *game, *pauseMenu, clicks);
                ASSERT_NE(nullptr, back);
                EXPECT_NE(nullptr, back->GetDialogInstance()) << "the main menu shows";
            }
            EXPECT_EQ(0, run.framesLost) << "every frame drawn was presented";
        }
        GiveFocus(window, window);
        DestroyWindow(other);
    }

    // ---------------------------------------------------------------------------------------------------------------
    // Saving, loading and the autosave

    // Frames the scenario waits at most for a window of the save manager (listing, saving, loading: a few seconds).
    constexpr int32_t SaveRunFrameLimit = 2000;
    // While the save windows work one step in so many is drawn; a save's picture is taken from the next drawn frame.
    constexpr int32_t SaveRunDrawnSteps = 8;
    // The autosave's minute of interface time passes in steps of this many ticks (the game stands paused meanwhile).
    constexpr int64_t AutosaveRunStep = 2500000;

    // Game seconds the loaded town may have run before the scenario looks at its calendar: a few frames.
    constexpr float SaveRunCalendarSlack = 0.25f;

    // The player's save folder for the run, emptied of the saves it writes before and after.
    struct SaveRunFolder : SaveLoadFixture::SaveFolder
    {
        using SaveFolder::PathOf;
        using SaveFolder::SetUp;
        using SaveFolder::TearDown;
        void TestBody() override {}
    };

    // The dialog of the class open in the interface, the last one when several are; null when none is.
    template <typename T>
    T* SaveRunOpen(const UI::UserInterface& ui)
    {
        T* found = nullptr;
        for (auto it = ui.GetFirstDialog(); it.IsValid(); it.Next())
            if (T* dialog = dynamic_cast<T*>(*it))
                found = dialog;
        return found;
    }

    // Frames until the save window has listed, saved or loaded (or closed); false when it did not within the limit.
    inline bool SaveRunUntilIdle(MenuRunLoop& run, UI::UserInterface& ui, SaveLoadDialog* window)
    {
        for (int32_t frame = 0; frame < SaveRunFrameLimit; ++frame)
        {
            if (!ui.IsDialogOpen(window) || !window->IsBusy())
                return true;
            run.Frame(frame % SaveRunDrawnSteps == 0);
        }
        return false;
    }

    // The main menu's loop over its dialog, loaded and running in the scenario's main loop, faded in.
    inline MenuLoop* SaveRunMenu(MenuRunLoop& run)
    {
        Object::ExternalFactory* cache = Object::ExternalFactory::Get();
        MenuLoop* menu = LoopChain::CreateMenuLoop(System::String(LoopChain::MainMenuDialogPath));
        cache->SetLoadBit(menu->GetLoadBit());
        menu->Load();
        cache->SetLoadBit(0);
        run.mainLoop->SetNextLoop(menu);
        run.Frame();
        for (int32_t frame = 0; frame < MenuRunFrameLimit && menu->GetUserInterface().IsFading(); ++frame)
            run.Frame(false);
        return menu;
    }

    // Frames until a game other than the one given runs in the main loop; null when none came within the limit.
    inline GameLoop* SaveRunUntilGame(MenuRunLoop& run, const GameLoop* before)
    {
        for (int32_t frame = 0; frame < MenuRunFrameLimit; ++frame)
        {
            run.Frame(frame % MenuRunDrawnStepsWhileLoading == 0);
            GameLoop* game = GameLoop::Get();
            if (game != nullptr && game != before && run.mainLoop->GetCurrentLoop() == game)
                return game;
        }
        return nullptr;
    }

    // The pause menu of the game, opened as the Cancel key opens it.
    inline MainMenuDialog* SaveRunPauseMenu(MenuRunLoop& run, GameLoop& game)
    {
        game.toolController->OpenPauseMenu();
        run.Frame();
        return SaveRunOpen<MainMenuDialog>(*game.userInterface);
    }

    // The entry of the manager's list with the file name; -1 when none has it.
    inline int32_t SaveRunEntry(const Save::SaveLoad& saves, const wchar_t* name)
    {
        for (int32_t i = 0; i < saves.GetSaveCount(); ++i)
            if (saves.GetSaveInfo(i).index >= 0 && saves.GetSaveInfo(i).name == name)
                return i;
        return -1;
    }

    // The town saved from the pause menu into the new-save cell: "Save0", listed with the town's name and a picture
    // of the town whose pixels (read back from the device) differ from the new save's picture of an empty cell.
    inline void SaveTheTown(MenuRunLoop& run, GameLoop& game)
    {
        MainMenuDialog* pause = SaveRunPauseMenu(run, game);
        ASSERT_NE(nullptr, pause);
        pause->OnElementEvent(nullptr, UI::ElementEvent::ButtonActivated, MainMenuDialog::ButtonSave, 0, 0, 0, nullptr);
        run.Frame();
        SaveLoadDialog* window = SaveRunOpen<SaveLoadDialog>(*game.userInterface);
        ASSERT_NE(nullptr, window);
        ASSERT_FALSE(window->IsLoadMode());
        ASSERT_TRUE(SaveRunUntilIdle(run, *game.userInterface, window));
        Save::SaveLoad* saves = Save::SaveLoad::Get();
        ASSERT_NE(nullptr, saves);
        ASSERT_GE(window->GetCount(), 1);
        EXPECT_EQ(+Save::SaveLoad::PlaceholderIndex, saves->GetSaveInfo(0).index) << "the new-save cell comes first";
        EXPECT_EQ(0, window->GetSelected());
        window->OnElementEvent(nullptr, UI::ElementEvent::ButtonActivated, SaveLoadDialog::ButtonSave, 0, 0, 0, nullptr);
        EXPECT_EQ(Save::SaveLoad::OperationSave, saves->GetOperation()) << "the new-save cell asks nothing";
        bool indicated = false;
        for (int32_t frame = 0; frame < SaveRunFrameLimit && game.userInterface->IsDialogOpen(window) &&
                                window->IsBusy();
             ++frame)
        {
            run.Frame(frame % SaveRunDrawnSteps == 0);
            const AutoSaveDialog* autosave = SaveRunOpen<AutoSaveDialog>(*game.userInterface);
            indicated = indicated || (autosave != nullptr && autosave->GetSavingImage() != nullptr &&
                                      autosave->GetSavingImage()->IsVisible());
        }
        run.Frame();
        EXPECT_FALSE(game.userInterface->IsDialogOpen(window)) << "a finished save closes the window";
        EXPECT_TRUE(indicated) << "the autosave's indicator turns while any save runs";

        // The save listed by the load window, from the same pause menu.
        pause->OnElementEvent(nullptr, UI::ElementEvent::ButtonActivated, MainMenuDialog::ButtonLoad, 0, 0, 0, nullptr);
        run.Frame();
        window = SaveRunOpen<SaveLoadDialog>(*game.userInterface);
        ASSERT_NE(nullptr, window);
        ASSERT_TRUE(SaveRunUntilIdle(run, *game.userInterface, window));
        const int32_t entry = SaveRunEntry(*saves, L"Save0");
        ASSERT_GE(entry, 0) << "the town is saved as Save0";
        const Save::SaveLoad::SaveInfo& info = saves->GetSaveInfo(entry);
        EXPECT_EQ(game.name, info.description);
        EXPECT_EQ(SaveLoadDialog::InfoVersion, info.version);
        const UI::Sprite empty = GlobalResources::Get()->GetEmptySaveSprite();
        ASSERT_TRUE(empty.IsValid());
        ASSERT_EQ(empty.Width(), info.width);
        ASSERT_EQ(empty.Height(), info.height);
        ASSERT_NE(nullptr, info.pixels);
        ASSERT_NE(nullptr, info.thumbnail);
        // The new save's picture is a dark face with a light cross; the town's picture is the town: its pixels are
        // neither one colour nor the capture's clear colour.
        int32_t differing = 0;
        int32_t cleared = 0;
        const size_t count = static_cast<size_t>(info.width) * static_cast<size_t>(info.height);
        for (size_t p = 0; p < count; ++p)
        {
            differing += std::memcmp(info.pixels + p * 4, info.pixels, 4) != 0 ? 1 : 0;
            const uint32_t pixel = static_cast<uint32_t>(info.pixels[p * 4]) |
                                   static_cast<uint32_t>(info.pixels[p * 4 + 1]) << 8 |
                                   static_cast<uint32_t>(info.pixels[p * 4 + 2]) << 16;
            cleared += pixel == (Save::SaveLoad::CaptureClearColor & 0xFFFFFFu) ? 1 : 0;
        }
        EXPECT_GT(differing, static_cast<int32_t>(count / 4)) << "a picture, not a flat face";
        EXPECT_LT(cleared, static_cast<int32_t>(count / 2)) << "the town drawn into it";
        window->OnElementEvent(nullptr, UI::ElementEvent::ButtonActivated, SaveLoadDialog::ButtonCancel, 0, 0, 0,
                               nullptr);
        run.Frame();
        EXPECT_FALSE(game.userInterface->IsDialogOpen(window));
    }

    // Back to the main menu, and "Save0" loaded from it: the same town name, calendar and zoom. Null when no game
    // came back.
    inline GameLoop* LoadTheTownFromTheMainMenu(MenuRunLoop& run, GameLoop& saved)
    {
        const System::String name = saved.name;
        const int32_t year = saved.calendar->GetYear();
        const System::Time timeOfYear = saved.calendar->GetTimeOfYear();
        const float zoom = saved.toolController->zoom;
        const float distance = saved.camera->GetDistance();

        MainMenuDialog* pause = SaveRunOpen<MainMenuDialog>(*saved.userInterface);
        if (pause == nullptr)
            pause = SaveRunPauseMenu(run, saved);
        EXPECT_NE(nullptr, pause);
        if (pause == nullptr)
            return nullptr;
        pause->ReturnToMainMenu();
        MenuLoop* menu = nullptr;
        for (int32_t frame = 0; frame < MenuRunFrameLimit && menu == nullptr; ++frame)
        {
            run.Frame(frame % MenuRunDrawnStepsWhileLoading == 0);
            menu = dynamic_cast<MenuLoop*>(run.mainLoop->GetCurrentLoop());
        }
        EXPECT_NE(nullptr, menu) << "back in the main menu";
        if (menu == nullptr)
            return nullptr;
        EXPECT_EQ(nullptr, GameLoop::Get());
        auto* mainMenu = static_cast<MainMenuDialog*>(menu->GetDialogInstance());
        mainMenu->OnElementEvent(nullptr, UI::ElementEvent::ButtonActivated, MainMenuDialog::ButtonLoad, 0, 0, 0,
                                 nullptr);
        run.Frame();
        UI::UserInterface& ui = menu->GetUserInterface();
        SaveLoadDialog* window = SaveRunOpen<SaveLoadDialog>(ui);
        EXPECT_NE(nullptr, window);
        if (window == nullptr)
            return nullptr;
        EXPECT_TRUE(window->IsLoadMode());
        EXPECT_TRUE(SaveRunUntilIdle(run, ui, window));
        const int32_t entry = SaveRunEntry(*menu->GetSaveLoad(), L"Save0");
        EXPECT_GE(entry, 0);
        if (entry < 0)
            return nullptr;
        window->Select(entry);
        window->OnElementEvent(nullptr, UI::ElementEvent::ButtonActivated, SaveLoadDialog::ButtonLoad, 0, 0, 0, nullptr);
        EXPECT_EQ(Save::SaveLoad::OperationLoad, menu->GetSaveLoad()->GetOperation()) << "the menu asks nothing";
        GameLoop* loaded = SaveRunUntilGame(run, nullptr);
        EXPECT_NE(nullptr, loaded) << "the saved town runs again";
        if (loaded == nullptr)
            return nullptr;
        EXPECT_FALSE(loaded->HasRestoreFailed()) << "the saved body is read whole";
        if (loaded->HasRestoreFailed())
            return nullptr;
        EXPECT_EQ(name, loaded->name);
        EXPECT_EQ(year, loaded->calendar->GetYear());
        // The loaded game has run the frame that made it the current loop.
        EXPECT_NEAR(timeOfYear.AsSeconds(), loaded->calendar->GetTimeOfYear().AsSeconds(), SaveRunCalendarSlack);
        EXPECT_FLOAT_EQ(zoom, loaded->toolController->zoom);
        EXPECT_NEAR(distance, loaded->camera->GetDistance(), 1e-3f);
        return loaded;
    }

    // With AutosaveInterval 0 (one minute) "Auto" is written after a minute of interface time and offered by the
    // load window. The game stands paused meanwhile; the interface runs in steps of AutosaveRunStep.
    inline void AutosaveAfterAMinute(MenuRunLoop& run, GameLoop& game)
    {
        AutoSaveDialog* autosave = SaveRunOpen<AutoSaveDialog>(*game.userInterface);
        ASSERT_NE(nullptr, autosave);
        ASSERT_EQ(1, autosave->GetTimerCount());
        EXPECT_FLOAT_EQ(60.0f, autosave->GetTimer(0).interval.AsSeconds());
        Save::SaveLoad* saves = Save::SaveLoad::Get();
        ASSERT_NE(nullptr, saves);
        game.toolController->paused = true;
        const System::Time step(AutosaveRunStep);
        float waited = 0.0f;
        for (int32_t frame = 0; frame < SaveRunFrameLimit && saves->GetOperation() != Save::SaveLoad::OperationSave;
             ++frame)
        {
            if (Engine::Engine* engine = Engine::Engine::Get())
                engine->Update(step);
            run.mainLoop->Update(step);
            waited += step.AsSeconds();
        }
        ASSERT_EQ(Save::SaveLoad::OperationSave, saves->GetOperation()) << "an autosave within the minute";
        EXPECT_GE(waited, 60.0f - step.AsSeconds());
        for (int32_t frame = 0; frame < SaveRunFrameLimit && saves->GetOperation() != Save::SaveLoad::OperationNone;
             ++frame)
            run.Frame(frame % SaveRunDrawnSteps == 0);
        EXPECT_EQ(IO::PersistenceThread::Finished, saves->GetLastStatus());

        MainMenuDialog* pause = SaveRunPauseMenu(run, game);
        ASSERT_NE(nullptr, pause);
        pause->OnElementEvent(nullptr, UI::ElementEvent::ButtonActivated, MainMenuDialog::ButtonLoad, 0, 0, 0, nullptr);
        run.Frame();
        SaveLoadDialog* window = SaveRunOpen<SaveLoadDialog>(*game.userInterface);
        ASSERT_NE(nullptr, window);
        ASSERT_TRUE(SaveRunUntilIdle(run, *game.userInterface, window));
        const int32_t entry = SaveRunEntry(*saves, L"Auto");
        ASSERT_GE(entry, 0) << "the load window offers the autosave";
        EXPECT_EQ(System::String(GlobalResources::Get()->GetAutosaveText()), saves->GetSaveInfo(entry).description);
    }

    // The whole run: a new game from the menu, saved, loaded from the main menu, then autosaved.
    inline void SaveLoadAndAutosaveATown()
    {
        SaveRunFolder folder;
        folder.SetUp();
        if (testing::Test::HasFatalFailure())
            return;
        GameOptions* shared = GameOptions::Get();
        std::unique_ptr<GameOptions> own(shared == nullptr ? new GameOptions() : nullptr);
        GameOptions* options = shared != nullptr ? shared : own.get();
        const int32_t interval = options->autosaveInterval;
        const bool autoPause = options->autoPause;
        options->autosaveInterval = 0;
        // A pause menu opened by a lost focus would hold the autosave back.
        options->autoPause = false;
        if (System::Application* application = System::Application::Get())
            GiveFocus(application->GetWindow(), application->GetWindow());
        {
            MenuRunLoop run;
            MenuLoop* menu = SaveRunMenu(run);
            // The town the new-game window starts, on the generators it offers: a world of its own to save.
            GameLoop* game = nullptr;
            {
                MenuRunClicks clicks;
                game = StartFromTheNewGameWindow(run, *menu, clicks);
            }
            ASSERT_NE(nullptr, game) << "the game started";
            run.Frame();
            SaveTheTown(run, *game);
            if (!testing::Test::HasFatalFailure())
            {
                GameLoop* loaded = LoadTheTownFromTheMainMenu(run, *game);
                if (loaded != nullptr)
                    AutosaveAfterAMinute(run, *loaded);
            }
        }
        options->autosaveInterval = interval;
        options->autoPause = autoPause;
        folder.TearDown();
    }
}
