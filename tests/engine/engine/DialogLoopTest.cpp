// Loops that show a dialog: the dialog loop of a menu and the dialog loader loop of a loading screen, with dialogs
// the data builder made, on the recording plug-in.
#include "MainLoopFixture.h"
#include "tools/BuilderFixture.h"

#include "engine/DialogLoaderLoopT.h"
#include "engine/DialogLoopT.h"
#include "engine/LoaderLoop.h"
#include "engine/video/VideoTestAccess.h"
#include "object/ExternalFactory.h"
#include "ui/Dialog.h"
#include "ui/DialogInstance.h"
#include "video/Context.h"
#include "video/Device.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace DialogLoopTestTypes
{
    // The game's part of a dialog loop: a plain instance of the loaded dialog, counted.
    template <typename Loop>
    class CountedDialogLoop : public Loop
    {
    public:
        using Loop::Loop;

        int created = 0;

    protected:
        UI::DialogInstance* CreateDialogInstance() override
        {
            ++created;
            return new UI::DialogInstance(&this->GetUserInterface(), this->GetDialog(), nullptr, nullptr, nullptr, 0);
        }
    };

    using MenuLoop = CountedDialogLoop<Engine::DialogLoopT>;
    using SplashLoop = CountedDialogLoop<Engine::DialogLoaderLoopT>;

    // The main loop's test set-up, run inside the builder's scratch fixture.
    struct MainLoopHolder : MainLoopFixture::MainLoopTest
    {
        using MainLoopTest::Install;
        using MainLoopTest::mainLoop;
        using MainLoopTest::SetUp;
        using MainLoopTest::TearDown;
        void TestBody() override {}
    };

    // A built data folder with two dialogs and a material, loaded through the cache, with a main loop on the
    // recording plug-in.
    class DialogLoopTest : public BuilderFixture::Scratch
    {
    protected:
        void SetUp() override
        {
            Scratch::SetUp();
            Put(L"Looks.rsc", "<Resources><Material id=\"look\"/></Resources>");
            const char* dialog = "<Dialog><Root><BorderDescription id=\"Frame\" minWidth=\"20\" minHeight=\"10\"/>"
                                 "</Root></Dialog>\n";
            Put(L"Dialog/Menu.rsc", dialog);
            Put(L"Dialog/Splash.rsc", dialog);
            BuilderFixture::BuildRun run = Build();
            ASSERT_TRUE(run.built) << run.Text();
            cache = std::make_unique<BuilderFixture::CacheOnOutput>(Output(L""));
            main.SetUp();
        }

        void TearDown() override
        {
            main.TearDown();
            cache.reset();
            Scratch::TearDown();
        }

        const Object::External* Cached(const wchar_t* path) const
        {
            return Object::ExternalFactory::Get()->Find(System::Filename(path));
        }

        std::unique_ptr<BuilderFixture::CacheOnOutput> cache;
        MainLoopHolder main;
    };

    System::Time OneStep() { return System::Time(MainLoopFixture::Step); }
}

using namespace DialogLoopTestTypes;

// Load keeps the resource only when it is a dialog; a loop whose dialog did not load opens nothing.
TEST_F(DialogLoopTest, LoadKeepsOnlyDialogs)
{
    const struct
    {
        const wchar_t* path;
        bool dialog;
    } cases[] = {{L"Dialog/Menu.rsc", true}, {L"Dialog\\Menu.rsc", true}, {L"Looks.rsc:look", false},
                 {L"Dialog/Missing.rsc", false}, {L"", false}};
    for (const auto& item : cases)
    {
        SCOPED_TRACE(std::string(item.path, item.path + wcslen(item.path)));
        MenuLoop menu{System::String(item.path)};
        SplashLoop splash(System::String(item.path), nullptr, System::Time());
        menu.Load();
        splash.Load();
        EXPECT_EQ(item.dialog, menu.GetDialog() != nullptr);
        EXPECT_EQ(menu.GetDialog(), splash.GetDialog());
        if (item.dialog)
        {
            EXPECT_EQ(Cached(L"Dialog\\Menu.rsc"), menu.GetDialog());
        }

        menu.Startup();
        EXPECT_EQ(item.dialog ? 1 : 0, menu.created);
        EXPECT_EQ(item.dialog ? 1 : 0, menu.GetUserInterface().GetAddDialogCount());
        EXPECT_TRUE(menu.Update(OneStep()));
        EXPECT_EQ(item.dialog ? 1 : 0, menu.GetUserInterface().GetDialogCount());
        menu.Shutdown();
        EXPECT_TRUE(menu.Update(OneStep()));
        EXPECT_EQ(0, menu.GetUserInterface().GetDialogCount());
    }
}

// The dialog loop clears to opaque grey before its interface draws; the dialog loader loop clears to transparent
// black and gives the context its elapsed time as time and user position.
TEST_F(DialogLoopTest, DrawClearsAndSetsTheTime)
{
    MenuLoop* menu = new MenuLoop(System::String(L"Dialog/Menu.rsc"));
    menu->Load();
    main.Install(menu);
    menu->Startup();
    menu->Update(OneStep());
    Video::Context& context = main.mainLoop->GetContext();
    context.SetViewport(Video::Viewport(1, 2, 3, 4));
    Recording::Clear();
    menu->Draw(0.0f);
    EXPECT_NE(std::wstring::npos, Recording::Log().find(L"ContextData::Clear(0x00000007, 0xFF808080, 1, 0)\n"))
        << Recording::Log();
    const Video::Device* device = Video::Device::Get();
    EXPECT_TRUE(Video::Viewport(0, 0, device->GetWidth(), device->GetHeight()) == context.GetViewport())
        << "the interface drew";

    SplashLoop splash(System::String(L"Dialog/Splash.rsc"), nullptr, System::Time(1.0f));
    splash.Load();
    for (int update = 0; update < 3; ++update)
        EXPECT_TRUE(splash.Update(OneStep()));
    Recording::Clear();
    splash.Draw(0.0f);
    EXPECT_NE(std::wstring::npos, Recording::Log().find(L"ContextData::Clear(0x00000007, 0x00000000, 1, 0)\n"))
        << Recording::Log();
    const float elapsed = System::Time(static_cast<int64_t>(3 * MainLoopFixture::Step)).AsSeconds();
    const Math::Vector4* global = Video::VideoTestAccess::GlobalConstants(context);
    EXPECT_EQ(elapsed, global[9].X().AsFloat()) << "user position";
    EXPECT_EQ(0.0f, global[9].Y().AsFloat());
    EXPECT_EQ(elapsed, global[10].X().AsFloat()) << "time";
}

// A loader loop loads a splash screen, which shows its dialog while the menu loads, then hands over to the menu;
// the splash's dialog goes with the splash, the menu's stays until the menu goes.
TEST_F(DialogLoopTest, SplashChainsIntoTheMenu)
{
    MenuLoop* menu = new MenuLoop(System::String(L"Dialog/Menu.rsc"));
    SplashLoop* splash = new SplashLoop(System::String(L"Dialog/Splash.rsc"), menu, System::Time(0.05f));
    Engine::LoaderLoop* first = new Engine::LoaderLoop(splash, System::Time());
    main.Install(first);
    first->Startup();

    Engine::MainLoop& mainLoop = *main.mainLoop;
    bool splashDrawn = false;
    for (int update = 0; update < 40 && mainLoop.GetCurrentLoop() != menu; ++update)
    {
        ASSERT_TRUE(mainLoop.Update(OneStep()));
        if (mainLoop.GetCurrentLoop() == splash)
        {
            EXPECT_EQ(1, splash->created);
            EXPECT_EQ(Cached(L"Dialog\\Splash.rsc"), splash->GetDialog());
            Recording::Clear();
            splash->Draw(0.0f);
            splashDrawn = true;
        }
    }
    ASSERT_EQ(menu, mainLoop.GetCurrentLoop());
    EXPECT_TRUE(splashDrawn);
    EXPECT_EQ(1, menu->created);
    ASSERT_NE(nullptr, menu->GetDialog());
    EXPECT_EQ(Cached(L"Dialog\\Menu.rsc"), menu->GetDialog());
    EXPECT_EQ(nullptr, Cached(L"Dialog\\Splash.rsc")) << "only the splash held its dialog";
    EXPECT_EQ(1, menu->GetUserInterface().GetDialogCount()) << "the menu's first update opened its dialog";
    EXPECT_EQ(System::String(L"Frame"), menu->GetDialogInstance()->GetRoot()->GetName());

    // Deleting the menu loop releases its dialog, which only it held.
    menu->Shutdown();
    main.Install(nullptr);
    delete menu;
    EXPECT_EQ(nullptr, Cached(L"Dialog\\Menu.rsc"));
}
