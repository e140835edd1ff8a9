// The player clicking through a new game of the built data on the real plug-in, input through the scripted input
// source: the toolbar at the bottom right, the homes category opening its bar above it, the house's button and a
// click on the meadow placing a site, a right click dropping the tool and unchecking the button, a click on the site
// opening its window above it on the construction page, the window pinned and back at its place after a save and a
// load, Esc opening the pause menu and the faster button doubling the calendar's pace.
#include "ClickedGame.h"

#include "../X64Only.h"

#include "application/Calendar.h"
#include "application/GameCamera.h"
#include "application/GlobalResources.h"
#include "entity/ComponentEntity.h"
#include "interface/hud/EntityUI.h"
#include "interface/hud/ToolUI.h"
#include "interface/hud/ToolbarDialog.h"
#include "interface/menus/MainMenuDialog.h"
#include "interface/tools/CreatePlacedDescription.h"
#include "interface/tools/EditTool.h"
#include "interface/tools/PlacementTool.h"
#include "interface/tools/ToolController.h"
#include "world/tilemap/TileMap.h"

#include "input/Configuration.h"
#include "input/InputCodes.h"
#include "input/KeyMap.h"
#include "math/Vector2.h"
#include "object/ExternalFactory.h"
#include "save/SavedState.h"
#include "system/Application.h"
#include "ui/CheckElement.h"
#include "ui/DialogInstance.h"
#include "ui/Element.h"
#include "ui/TextElement.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <windows.h>

namespace
{
    constexpr const wchar_t* ClickRunHousePath = L"Game/Building/House.rsc";
    // Frames the camera takes to come to its wanted distance, and the pointer rests before a click on the world.
    constexpr int32_t ClickRunCameraFrames = 120;
    constexpr int32_t ClickRunSettleFrames = 4;
    // The four directions along the map's axes, and how many tiles the view moves away from the site at most.
    constexpr float ClickRunSteps[4][2] = {{1.0f, 0.0f}, {-1.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, -1.0f}};
    constexpr int32_t ClickRunMostTilesAway = 16;
    // Pixels the footprint's lowest clicked point keeps above the open bars.
    constexpr float ClickRunSiteClearance = 24.0f;
    // Frames over which the calendar's pace is measured.
    constexpr int32_t ClickRunPaceFrames = 10;
    // How far the window's middle may lie beside the site's middle on the screen (the site's box is not symmetric
    // about its footprint's middle as the camera looks down at it).
    constexpr int32_t ClickRunCentreSlack = 48;

    // A loop that holds nothing: what runs between one game's end and the next one's start.
    class ClickRunBlankLoop : public Engine::UpdateLoop
    {
    public:
        void Startup() override {}
        void Shutdown() override {}
        bool Update(const System::Time&) override { return true; }
        void Draw(float) override {}
        void Load() override {}
    };

    class ToolbarClickDrawTest : public ClickedGame::Test
    {
    protected:
        // The bar's entry element of the name; null when none.
        static UI::Element* Entry(const ToolbarDialog& bar, const wchar_t* name)
        {
            return bar.FindElement(System::String(name)).Get();
        }

        // The calendar's time of year gone by over a few undrawn frames.
        static int64_t CalendarPace(MenuRun::MenuRunLoop& run, const GameLoop& game)
        {
            const System::Time before = game.calendar->GetTimeOfYear();
            for (int32_t frame = 0; frame < ClickRunPaceFrames; ++frame)
                run.Frame(false);
            return (game.calendar->GetTimeOfYear() - before).AsTicks();
        }
    };
}

TEST_F(ToolbarClickDrawTest, ThePlayerPlacesAHouseOpensAndPinsItsWindowPausesAndSpeedsUp)
{
    X64_ONLY(X64Only::ClickedRun);
    ASSERT_TRUE(ShowWithFocus());

    {
        ClickedGame::Session session;
        const Object::ExternalPtr<ComponentDescription> house = session.Load<ComponentDescription>(ClickRunHousePath);
        ASSERT_FALSE(house.IsNull());

        MenuRun::MenuRunLoop run;
        GameLoop* game = session.Start(run, L"Clickford");
        ASSERT_NE(nullptr, game) << "the game started";
        ToolController& tools = *game->toolController;
        UI::UserInterface& ui = *game->userInterface;
        const TileMap& map = *game->tileMap;
        const int32_t n = map.GetSize();

        // The toolbar stands at the bottom right of the screen.
        run.Frame(true);
        ToolbarDialog* bar = ClickedGame::RootBar(ui);
        ASSERT_NE(nullptr, bar) << "the game shows the toolbar";
        const UI::Element& barRoot = *bar->GetRoot();
        const float scale = ui.UIScaled(1000) / 1000.0f;
        const int32_t screenWidth = _device->GetWidth();
        const int32_t screenHeight = _device->GetHeight();
        EXPECT_GE(static_cast<int32_t>(barRoot.GetLayoutRight() * scale), screenWidth - 8);
        EXPECT_GE(static_cast<int32_t>(barRoot.GetLayoutBottom() * scale), screenHeight - 8);
        // Its fourteen buttons leave the screen's left fifth free.
        EXPECT_GT(static_cast<int32_t>(barRoot.GetLayoutLeft() * scale), screenWidth / 5);

        // The homes category opens its bar above its button.
        UI::Element* homes = Entry(*bar, L"homes");
        ASSERT_NE(nullptr, homes);
        ClickOn(run, *homes, ui);
        ToolbarDialog* homesBar = bar->GetOpenSubToolbar();
        ASSERT_NE(nullptr, homesBar) << "the homes bar opened";
        run.Frame(true);
        UI::Element* houseButton = Entry(*homesBar, L"buildHouse");
        ASSERT_NE(nullptr, houseButton);
        ASSERT_TRUE(houseButton->IsDerivedFrom(UI::CheckElement::TypeId()));
        EXPECT_LE(houseButton->GetLayoutBottom(), homes->GetLayoutTop()) << "above its button";

        // The nearest meadow to the map's middle that takes the house, in view as near as the camera goes.
        const CreatePlacedDescription& placed = *house->GetDescription<CreatePlacedDescription>();
        int32_t siteX = -1;
        int32_t siteY = -1;
        for (int32_t ring = 0; ring < n / 2 - 2 && siteX < 0; ++ring)
        {
            for (int32_t dy = -ring; dy <= ring && siteX < 0; ++dy)
            {
                for (int32_t dx = -ring; dx <= ring && siteX < 0; ++dx)
                {
                    const int32_t x = n / 2 + dx;
                    const int32_t y = n / 2 + dy;
                    if (std::max(std::abs(dx), std::abs(dy)) == ring &&
                        map.IsFootprintPlaceable(x, y, placed.width, placed.height, placed.tileMask,
                                                 placed.layoutMasks, placed.layout, PlacementTool::MinNormalZ,
                                                 PlacementTool::HeightTolerance, PlacementTool::BaseHeight, false,
                                                 System::String(), 0, nullptr))
                    {
                        siteX = x;
                        siteY = y;
                    }
                }
            }
        }
        ASSERT_GE(siteX, 0) << "a meadow for the house";
        const float offset = static_cast<float>(n / 2);
        auto ground = [&](float x, float y) {
            return map.GetGroundPosition(Math::Vector3(x - offset, y - offset, 0.0f), false, nullptr);
        };
        const float middleX = static_cast<float>(siteX) + 0.5f * static_cast<float>(placed.width);
        const float middleY = static_cast<float>(siteY) + 0.5f * static_cast<float>(placed.height);
        game->camera->SetTarget(ground(middleX, middleY));
        tools.zoom = ToolController::ZoomNear;
        for (int32_t frame = 0; frame < ClickRunCameraFrames; ++frame)
            run.Frame(false);
        // Then the view moves away from the camera, so that the site stands low on the screen with room above it
        // for its window: the target becomes the point up the screen from the site that shows a quarter of the
        // screen above it, the site staying clear above the open bars (a click on a bar is the bar's).
        Math::Vector2 siteOnScreen;
        ASSERT_TRUE(game->camera->WorldToScreen(ground(middleX, middleY), siteOnScreen));
        const float barsTop =
            static_cast<float>(std::min(homesBar->GetRoot()->GetLayoutTop(), barRoot.GetLayoutTop())) * scale;
        // The click goes to the footprint's first tile, which may stand lower than the middle.
        Math::Vector2 firstOnScreen;
        ASSERT_TRUE(game->camera->WorldToScreen(
            ground(static_cast<float>(siteX) + 0.5f, static_cast<float>(siteY) + 0.5f), firstOnScreen));
        const float lowest = std::max(siteOnScreen.Y().AsFloat(), firstOnScreen.Y().AsFloat());
        // (Half the room: the view's slant moves near points further down than the rise measured here.)
        const float mostRise =
            std::min(static_cast<float>(_device->GetHeight() / 4), (barsTop - ClickRunSiteClearance - lowest) / 2);
        Math::Vector3 lowTarget = ground(middleX, middleY);
        float bestRise = 0.0f;
        for (const auto& step : ClickRunSteps)
        {
            for (int32_t tiles = 1; tiles <= ClickRunMostTilesAway; ++tiles)
            {
                const float away = static_cast<float>(tiles);
                const Math::Vector3 point = ground(middleX + step[0] * away, middleY + step[1] * away);
                Math::Vector2 onScreen;
                if (!game->camera->WorldToScreen(point, onScreen))
                    break;
                const float rise = siteOnScreen.Y().AsFloat() - onScreen.Y().AsFloat();
                if (rise > bestRise && rise <= mostRise)
                {
                    bestRise = rise;
                    lowTarget = point;
                }
            }
        }
        game->camera->SetTarget(lowTarget);
        for (int32_t frame = 0; frame < ClickRunSettleFrames; ++frame)
            run.Frame(false);

        // The house's button takes the placement tool and stays checked; a click on the meadow places a site.
        ClickOn(run, *houseButton, ui);
        auto* placing = dynamic_cast<PlacementTool*>(tools.tool);
        ASSERT_NE(nullptr, placing) << "the house's button took the placement tool";
        EXPECT_EQ(house.Get(), placing->description);
        EXPECT_TRUE(static_cast<UI::CheckElement*>(houseButton)->IsChecked());
        int32_t px = 0;
        int32_t py = 0;
        // The placement tool puts the footprint's first tile under the pointer.
        const Math::Vector3 firstTile = ground(static_cast<float>(siteX) + 0.5f, static_cast<float>(siteY) + 0.5f);
        ASSERT_TRUE(ScreenOf(*game, firstTile, px, py));
        ASSERT_LT(py, static_cast<int32_t>(barsTop)) << "the site's first tile above the open bars";
        source.mouse.cursorX = px;
        source.mouse.cursorY = py;
        for (int32_t frame = 0; frame < ClickRunSettleFrames; ++frame)
            run.Frame(false);
        ClickAt(run, px, py);
        ComponentEntity* site = map.GetBlocking(siteX + siteY * n);
        ASSERT_NE(nullptr, site) << "the click placed a site";
        EXPECT_EQ(house.Get(), site->componentDescription.Get());

        // A right click drops the tool for the edit tool, and the button is no longer checked.
        ClickAt(run, px, py, ClickedGame::Right);
        EXPECT_NE(nullptr, dynamic_cast<EditTool*>(tools.tool)) << "back to the edit tool";
        EXPECT_FALSE(static_cast<UI::CheckElement*>(houseButton)->IsChecked()) << "the button unchecked";

        // A click on the site opens its window over it, on the construction page: the panel drawn there, the site's
        // costs on it.
        const InterfaceDraw::Pixels before = DrawnFrame(run);
        ClickAt(run, px, py);
        auto* edit = dynamic_cast<EditTool*>(tools.tool);
        ASSERT_NE(nullptr, edit);
        EXPECT_EQ(site, edit->selected) << "the click selected the site";
        UI::DialogInstance* siteWindow = tools.FindEntityWindow(site);
        ASSERT_NE(nullptr, siteWindow) << "the site's window opened";
        EntityUI* host = EntityUI::Of(siteWindow);
        ASSERT_NE(nullptr, host);
        const InterfaceDraw::Pixels opened = DrawnFrame(run);
        EXPECT_EQ(EntityUI::PageConstruction, host->GetActivePage());
        const InterfaceDraw::Area windowArea = PixelsOf(*siteWindow->GetRoot(), ui);
        ASSERT_GT(windowArea.Size(), 0);
        EXPECT_LE(windowArea.bottom, py) << "above the site";
        EXPECT_GE(windowArea.top, 0) << "on the screen";
        EXPECT_NEAR((windowArea.left + windowArea.right) / 2, px, ClickRunCentreSlack) << "centred over the site";
        EXPECT_GT(PanelPixels(opened, windowArea), windowArea.Size() / 2) << "the window's panel is drawn";
        EXPECT_LT(PanelPixels(before, windowArea), windowArea.Size() / 10) << "where the world showed before";
        const UI::Element* costs = siteWindow->FindElement(System::String(L"storageTable")).Get();
        ASSERT_NE(nullptr, costs) << "the construction page's panel";
        const int32_t lit = opened.CountIn(PixelsOf(*costs, ui), [](uint32_t colour) {
            return ((colour >> 16) & 0xFF) > 160 && ((colour >> 8) & 0xFF) > 160 && (colour & 0xFF) > 160;
        });
        EXPECT_GT(lit, 40) << "its rows' texts are drawn";

        // Pinned, the window goes through a save into the loaded game, pinned at its place.
        UI::Element* pin = siteWindow->FindElement(System::String(EntityUI::PinName)).Get();
        ASSERT_NE(nullptr, pin);
        ClickOn(run, *pin, ui);
        ASSERT_TRUE(host->IsPinned()) << "the pin check pinned it";
        EXPECT_TRUE(tools.entityWindows.Find(site).IsValid()) << "the controller remembers it";
        const int32_t pinnedLeft = siteWindow->GetLeftCorner();
        const int32_t pinnedTop = siteWindow->GetTopCorner();
        Save::SavedState* saved = new Save::SavedState(1);
        game->SaveRestore(true, saved);
        run.mainLoop->SetNextLoop(new ClickRunBlankLoop());
        run.Frame(false);
        game = MenuRun::StartLoadedGame(run, new GameLoop(saved, -1, System::String(), 0, 0, false, nullptr, nullptr));
        ASSERT_NE(nullptr, game) << "the saved game came back";
        ASSERT_FALSE(game->HasRestoreFailed());
        ComponentEntity* loadedSite = game->tileMap->GetBlocking(siteX + siteY * n);
        ASSERT_NE(nullptr, loadedSite) << "the site came back";
        UI::DialogInstance* loadedWindow = game->toolController->FindEntityWindow(loadedSite);
        ASSERT_NE(nullptr, loadedWindow) << "its window reopened";
        ASSERT_NE(nullptr, EntityUI::Of(loadedWindow));
        EXPECT_TRUE(EntityUI::Of(loadedWindow)->IsPinned());
        EXPECT_EQ(pinnedLeft, loadedWindow->GetLeftCorner());
        EXPECT_EQ(pinnedTop, loadedWindow->GetTopCorner());
        const InterfaceDraw::Pixels loaded = DrawnFrame(run);
        const InterfaceDraw::Area loadedArea = PixelsOf(*loadedWindow->GetRoot(), *game->userInterface);
        EXPECT_GT(PanelPixels(loaded, loadedArea), loadedArea.Size() / 2) << "drawn at its place";

        // Esc opens the pause menu, which pauses the game; Esc again closes it.
        PressAction(run, GlobalResources::ActionCancel);
        run.Frame(false);
        EXPECT_NE(nullptr, MenuRun::OpenWindow<MainMenuDialog>(*game->userInterface)) << "the pause menu opened";
        EXPECT_TRUE(game->userInterface->PausesGame());
        PressAction(run, GlobalResources::ActionCancel);
        run.Frame(false);
        EXPECT_EQ(nullptr, MenuRun::OpenWindow<MainMenuDialog>(*game->userInterface)) << "the pause menu closed";
        EXPECT_FALSE(game->userInterface->PausesGame());

        // The faster button doubles the calendar's pace, and the label says so.
        ASSERT_EQ(1, game->toolController->speed);
        const int64_t normalPace = CalendarPace(run, *game);
        EXPECT_GT(normalPace, 0);
        bar = ClickedGame::RootBar(*game->userInterface);
        ASSERT_NE(nullptr, bar) << "the loaded game shows the toolbar";
        UI::Element* faster = Entry(*bar, L"faster");
        ASSERT_NE(nullptr, faster);
        ClickOn(run, *faster, *game->userInterface);
        EXPECT_EQ(2, game->toolController->speed);
        EXPECT_EQ(2 * normalPace, CalendarPace(run, *game)) << "twice the pace";
        run.Frame(true);
        UI::Element* label = Entry(*bar, L"speed");
        ASSERT_NE(nullptr, label);
        const UI::Element* text = label->FindElementType(UI::TextElement::TypeId());
        ASSERT_NE(nullptr, text);
        EXPECT_EQ(System::String(L"2x"), static_cast<const UI::TextElement*>(text)->GetDisplayText());
        EXPECT_EQ(0, run.framesLost) << "every frame drawn was presented";
    }
}
