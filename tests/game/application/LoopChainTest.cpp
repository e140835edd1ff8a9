// The program's chains of loops over a scratch data folder, run in-process on the recording plug-in by a main loop of
// the test's own with the scripted clock: the start chain's splash and loading screen with their least times and
// fades, the splash keeping what it loaded, the hints of a game's loading screen, the loader window's turning image,
// and the main menu's two buttons.
#include "engine/engine/MainLoopFixture.h"
#include "engine/io/FileSystemFixture.h"

#include "application/GameLoop.h"
#include "application/GameOptions.h"
#include "application/GlobalResources.h"
#include "application/LoadingLoop.h"
#include "application/LoopChain.h"
#include "application/MenuLoop.h"
#include "application/StartLoop.h"
#include "interface/menus/LoaderDialog.h"
#include "interface/menus/MainMenuDialog.h"
#include "resource-writer/ContainerDescriptionWriter.h"
#include "resource-writer/DialogWriter.h"
#include "resource-writer/ElementDescriptionWriter.h"
#include "resource-writer/ImageDescriptionWriter.h"
#include "resource-writer/InterfaceResourceWriter.h"
#include "resource-writer/ObjectResourceWriter.h"
#include "resource-writer/TextDescriptionWriter.h"
#include "system/Application.h"
#include "ui/ImageElement.h"
#include "ui/TextElement.h"
#include "video/Device.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using MainLoopFixture::ProbeLoop;

namespace LoopChainTestTypes
{
    // The main loop's test set-up, run inside the scratch data fixture.
    struct LoopChainMainLoop : MainLoopFixture::MainLoopTest
    {
        using MainLoopTest::Install;
        using MainLoopTest::mainLoop;
        using MainLoopTest::SetUp;
        using MainLoopTest::TearDown;
        void TestBody() override {}
    };

    constexpr int32_t LoopChainHintCount = 4;

    // "Dialog/Amberfen.rsc" (an empty group), "Dialog/Loading.rsc" (the image "loadingImage" and the text
    // "descText" showing entry 0 of a table of four), "Dialog/MainMenu.rsc" (two frames named "buttonNew" and
    // "buttonQuit") and an empty "Game/GlobalResources.rsc"; the records of the global resources and the options.
    class LoopChainTest : public FileSystemFixture::ScratchResourceFiles
    {
    protected:
        void SetUp() override
        {
            ScratchResourceFiles::SetUp();
            ASSERT_TRUE(ResourceWriter::WriteExternalList(FileOf(L"Game/GlobalResources.rsc"), {}));

            ResourceWriter::GroupFields splashRoot;
            ASSERT_TRUE(ResourceWriter::WriteGroupDescription(FileOf(L"Dialog/Amberfen.rsc:root"), splashRoot));
            WriteDialog(L"Dialog/Amberfen.rsc", L"Dialog/Amberfen.rsc:root");

            Collection::Array<UI::StringTable::Entry> hints;
            for (int32_t k = 0; k < LoopChainHintCount; ++k)
                hints.Add(UI::StringTable::Entry{System::String::Format(L"hint%i", k), System::String(L"text")});
            ASSERT_TRUE(ResourceWriter::WriteStringTable(FileOf(L"Dialog/Loading.rsc:hints"), hints));
            ResourceWriter::ImageFields image;
            ASSERT_TRUE(ResourceWriter::WriteImageDescription(FileOf(L"Dialog/Loading.rsc:loadingImage"), image));
            ResourceWriter::TextFields text;
            text.table = System::Filename(L"Dialog/Loading.rsc:hints");
            text.textName = System::String(L"hint0");
            ASSERT_TRUE(ResourceWriter::WriteTextDescription(FileOf(L"Dialog/Loading.rsc:descText"), text));
            ResourceWriter::GroupFields loadingRoot;
            loadingRoot.children.Add(System::Filename(L"Dialog/Loading.rsc:loadingImage"));
            loadingRoot.children.Add(System::Filename(L"Dialog/Loading.rsc:descText"));
            ASSERT_TRUE(ResourceWriter::WriteGroupDescription(FileOf(L"Dialog/Loading.rsc:root"), loadingRoot));
            WriteDialog(L"Dialog/Loading.rsc", L"Dialog/Loading.rsc:root");

            ResourceWriter::BorderFields button;
            ASSERT_TRUE(ResourceWriter::WriteBorderDescription(FileOf(L"Dialog/MainMenu.rsc:buttonNew"), button));
            ASSERT_TRUE(ResourceWriter::WriteBorderDescription(FileOf(L"Dialog/MainMenu.rsc:buttonQuit"), button));
            ResourceWriter::GroupFields menuRoot;
            menuRoot.children.Add(System::Filename(L"Dialog/MainMenu.rsc:buttonNew"));
            menuRoot.children.Add(System::Filename(L"Dialog/MainMenu.rsc:buttonQuit"));
            ASSERT_TRUE(ResourceWriter::WriteGroupDescription(FileOf(L"Dialog/MainMenu.rsc:root"), menuRoot));
            WriteDialog(L"Dialog/MainMenu.rsc", L"Dialog/MainMenu.rsc:root");
            main.SetUp();
        }

        void TearDown() override
        {
            main.TearDown();
            ScratchResourceFiles::TearDown();
        }

        void WriteDialog(const wchar_t* path, const wchar_t* root)
        {
            ResourceWriter::DialogFields dialog;
            dialog.root = System::Filename(root);
            ASSERT_TRUE(ResourceWriter::WriteDialog(FileOf(path), dialog));
        }

        bool Cached(const wchar_t* path) const { return cache->Find(System::Filename(path)) != nullptr; }

        static System::Time Step() { return System::Time(MainLoopFixture::Step); }

        GlobalResources global;
        GameOptions options;
        LoopChainMainLoop main;
    };

    // The "descText" element of a loading loop's window; null without one.
    UI::TextElement* LoopChainHintText(const LoadingLoop& loop)
    {
        const UI::DialogInstance* dialog = loop.GetDialogInstance();
        return dialog != nullptr ? Object::InternalPtr<UI::TextElement>(
                                       dialog->FindElement(System::String(LoadingLoop::HintElementName)))
                                       .Get()
                                 : nullptr;
    }
}

using namespace LoopChainTestTypes;

// However fast everything loads, the splash shows for 2.0 s and the first loading screen for 0.5 s, each followed by
// its 0.25 s fade-out, before the menu starts. The splash's deletion releases nothing: the global resources and the
// splash dialog stay cached, while the loading screen's dialog goes with it.
TEST_F(LoopChainTest, TheStartChainShowsEachScreenItsLeastTimeAndTheSplashKeepsWhatItLoaded)
{
    ProbeLoop* menu = new ProbeLoop(L"Menu");
    Engine::UpdateLoop* start = LoopChain::BuildStartChain(menu);
    main.Install(start);
    start->Startup();

    Engine::MainLoop& mainLoop = *main.mainLoop;
    std::vector<Engine::UpdateLoop*> shown = {start};
    std::vector<int> updates = {0};
    for (int update = 0; update < 2000 && mainLoop.GetCurrentLoop() != menu; ++update)
    {
        ASSERT_TRUE(mainLoop.Update(Step()));
        if (mainLoop.GetCurrentLoop() != shown.back())
        {
            shown.push_back(mainLoop.GetCurrentLoop());
            updates.push_back(0);
        }
        ++updates.back();
    }
    ASSERT_EQ(menu, mainLoop.GetCurrentLoop());
    ASSERT_EQ(4u, shown.size()) << "start, splash, loading screen, menu";
    const int fadeSteps = 15;
    EXPECT_GE(updates[1], 120 + fadeSteps) << "splash";
    EXPECT_GE(updates[2], 30 + fadeSteps) << "loading screen";
    EXPECT_EQ(1, menu->updates) << "the menu started and took the switching update";

    EXPECT_TRUE(Cached(L"Game\\GlobalResources.rsc"));
    EXPECT_TRUE(Cached(L"Dialog\\Amberfen.rsc"));
    EXPECT_FALSE(Cached(L"Dialog\\Loading.rsc"));
}

// A loading screen starts black and fades in with the hourglass cursor shown, laid out for a 900-pixel-high screen.
// While its target reports load progress, every 2.0 s the hint line shows an entry other than the first; without
// progress it keeps its first line. The loader window turns its image 180 degrees a second.
TEST_F(LoopChainTest, HintsRotateOnlyWhileTheTargetReportsProgressAndTheImageTurns)
{
    for (const int32_t progress : {0, 3})
    {
        SCOPED_TRACE(progress);
        ProbeLoop target(L"Game");
        target.SetLoadProgress(progress);
        LoadingLoop loading(System::String(L"Dialog/Loading.rsc"), &target, System::Time(100.0f));
        loading.Load();
        loading.Startup();
        UI::UserInterface& ui = loading.GetUserInterface();
        EXPECT_TRUE(ui.IsCursorEnabled());
        EXPECT_EQ(1.0f, ui.GetFadeLevel());
        EXPECT_TRUE(ui.IsFading());
        const float height = static_cast<float>(Video::Device::Get()->GetHeight());
        EXPECT_EQ(static_cast<float>(static_cast<int32_t>(900.0f / height * 100.0f)) / 100.0f, ui.GetUIScale());

        std::vector<int32_t> shown;
        float angleAt100 = 0.0f;
        for (int update = 0; update < 250; ++update)
        {
            if (update == 100)
                angleAt100 = static_cast<const LoaderDialog*>(loading.GetDialogInstance())->GetAngle();
            EXPECT_TRUE(loading.Update(Step()));
            const UI::TextElement* text = LoopChainHintText(loading);
            ASSERT_NE(nullptr, text);
            shown.push_back(text->GetText().Index());
        }
        EXPECT_FALSE(loading.IsFadingOut());
        // 2.0 s are 120 steps and a bit.
        for (int update = 0; update < 120; ++update)
            EXPECT_EQ(0, shown[update]) << update;
        for (int update = 121; update < 250; ++update)
        {
            if (progress == 0)
                EXPECT_EQ(0, shown[update]) << update;
            else
                EXPECT_TRUE(shown[update] >= 1 && shown[update] < LoopChainHintCount) << update;
        }

        const auto* window = static_cast<const LoaderDialog*>(loading.GetDialogInstance());
        ASSERT_TRUE(window->IsDerivedFrom(LoaderDialog::TypeId()));
        ASSERT_NE(nullptr, window->GetLoadingImage());
        // The window's updates run once the fade-in is over; the layout, which turns the image, comes before the
        // update, so the image shows the angle of the update before.
        const float step = Step().AsSeconds();
        EXPECT_NEAR(150.0f * step * 180.0f, window->GetAngle() - angleAt100, 0.01f);
        EXPECT_NEAR(window->GetAngle() - step * 180.0f, window->GetLoadingImage()->GetRotation(), 0.01f);
        loading.Shutdown();
    }
}

// A loading screen whose target has loaded and whose least time has passed fades out first and switches only once
// the fade is over.
TEST_F(LoopChainTest, ALoadingScreenSwitchesOnlyAfterItsFadeOut)
{
    ProbeLoop* target = new ProbeLoop(L"Target");
    LoadingLoop* loading = new LoadingLoop(System::String(L"Dialog/Loading.rsc"), target, System::Time(0.5f));
    loading->Load();
    main.Install(loading);
    loading->Startup();
    Engine::MainLoop& mainLoop = *main.mainLoop;
    int update = 0;
    while (update < 400 && mainLoop.GetCurrentLoop() == loading)
    {
        ASSERT_TRUE(mainLoop.Update(Step()));
        ++update;
        if (mainLoop.GetCurrentLoop() == loading && loading->IsFadingOut())
        {
            EXPECT_GT(loading->GetUserInterface().GetFadeLevel(), 0.0f);
        }
    }
    ASSERT_EQ(target, mainLoop.GetCurrentLoop());
    EXPECT_GE(update, 30 + 15);
    EXPECT_LE(update, 30 + 15 + 60) << "loaded at once, so not much later";
}

// The main menu gives its two buttons their ids. A start hands the menu loop a start loop before a game's loading
// screen (one of the twelve, 1.0 s) before the new game of the parameters; "buttonQuit" asks the application to quit.
TEST_F(LoopChainTest, TheMainMenuStartsANewGameOrQuits)
{
    MenuLoop* menu = LoopChain::CreateMenuLoop(System::String(L"Dialog/MainMenu.rsc"));
    menu->Load();
    main.Install(menu);
    menu->Startup();
    ASSERT_TRUE(menu->Update(Step()));
    auto* window = static_cast<MainMenuDialog*>(menu->GetDialogInstance());
    ASSERT_NE(nullptr, window);
    ASSERT_TRUE(window->IsDerivedFrom(MainMenuDialog::TypeId()));
    EXPECT_EQ(menu, window->GetMenuLoop());
    EXPECT_EQ(MainMenuDialog::ButtonNew, window->FindElement(System::String(L"buttonNew"))->GetElementId());
    EXPECT_EQ(MainMenuDialog::ButtonQuit, window->FindElement(System::String(L"buttonQuit"))->GetElementId());

    window->StartNewGame(System::String(L"Chainford"), 99, 5, false, nullptr, nullptr, nullptr, -1);
    auto* start = static_cast<StartLoop*>(menu->GetNextLoop());
    ASSERT_NE(nullptr, start);
    auto* loading = static_cast<LoadingLoop*>(start->GetTarget());
    ASSERT_NE(nullptr, loading);
    const std::wstring path = loading->GetDialogPath().Get();
    EXPECT_EQ(0u, path.find(L"Dialog/Loading.rsc:gameLoad")) << path;
    const int number = std::stoi(path.substr(std::wstring(L"Dialog/Loading.rsc:gameLoad").size()));
    EXPECT_TRUE(number >= 0 && number < 12) << number;
    EXPECT_TRUE(System::Time(1.0f) == loading->GetMinimum());
    auto* game = static_cast<GameLoop*>(loading->GetTarget());
    ASSERT_NE(nullptr, game);
    EXPECT_EQ(5, game->mapSizeIndex);
    EXPECT_EQ(99, game->seed);
    EXPECT_EQ(static_cast<uint32_t>(GameLoop::RuleNoDisasters), game->ruleFlags);
    EXPECT_EQ(-1, game->scenarioIndex);
    EXPECT_EQ(System::String(L"Chainford"), game->name);
    EXPECT_TRUE(menu->GetUserInterface().IsFading()) << "the menu fades to black first";
    delete game;
    delete loading;
    delete start;

    window->OnElementEvent(nullptr, UI::ElementEvent::ButtonActivated, MainMenuDialog::ButtonQuit, 0, 0, 0, nullptr);
    EXPECT_FALSE(System::Application::Get()->Update()) << "the quit message was posted and taken";
    menu->Shutdown();
}

// The way back from a game and into one: a start loop before "Dialog/Loading.rsc" for 1.0 s before a new main-menu
// loop, and a start loop before a game's loading screen for 1.0 s before the game.
TEST_F(LoopChainTest, TheChainsIntoAGameAndBackToTheMenu)
{
    auto* back = static_cast<StartLoop*>(LoopChain::BuildMenuChain());
    auto* backLoading = static_cast<LoadingLoop*>(back->GetTarget());
    EXPECT_EQ(std::wstring(L"Dialog/Loading.rsc"), backLoading->GetDialogPath().Get());
    EXPECT_TRUE(System::Time(1.0f) == backLoading->GetMinimum());
    auto* menu = static_cast<MenuLoop*>(backLoading->GetTarget());
    EXPECT_EQ(std::wstring(L"Dialog/MainMenu.rsc"), menu->GetDialogPath().Get());
    delete menu;
    delete backLoading;
    delete back;

    GameLoop* game = new GameLoop(nullptr, -1, System::String(), 7, 0, true, nullptr, nullptr);
    auto* into = static_cast<StartLoop*>(LoopChain::BuildGameChain(game));
    auto* intoLoading = static_cast<LoadingLoop*>(into->GetTarget());
    EXPECT_EQ(game, intoLoading->GetTarget());
    EXPECT_TRUE(System::Time(1.0f) == intoLoading->GetMinimum());
    EXPECT_TRUE(System::Time() == into->GetMinimum());
    delete game;
    delete intoLoading;
    delete into;
}
