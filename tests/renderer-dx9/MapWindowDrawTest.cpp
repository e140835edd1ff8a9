// The map window in a new game of the built data on the real plug-in, clicked through the scripted input source: the
// toolbar's map button opens it; the outline of the camera's view is read back as the pixels that change when it is
// shown, all inside its rectangle; a click on the map moves the camera's target to the clicked place, and the
// outline follows it across the picture.
#include "ClickedGame.h"

#include "../X64Only.h"

#include "interface/hud/FrustumOutline.h"
#include "interface/hud/MapUI.h"
#include "interface/tools/ToolController.h"
#include "world/tilemap/TileMap.h"

#include "ui/DialogInstance.h"
#include "ui/Element.h"
#include "ui/ImageElement.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace
{
    // Frames the camera takes to come to its wanted distance and pitch.
    constexpr int32_t MapRunCameraFrames = 120;
    // How far apart two readings of a pixel may lie and still show the same colour.
    constexpr int MapRunSameColour = 8;
    // The least pixels the outline's four lines cover.
    constexpr int32_t MapRunLeastOutline = 100;
    // Where the click lands on the 256 x 256 picture.
    constexpr int32_t MapRunClickX = 192;
    constexpr int32_t MapRunClickY = 96;

    // The pixels of the outline: where a frame with it shown differs from one without it, inside the area.
    struct MapRunOutlinePixels
    {
        int32_t inside = 0;
        int32_t outside = 0;  // in the window, beside the outline's rectangle
        float x = 0.0f;       // their middle
        float y = 0.0f;
    };

    class MapWindowDrawTest : public ClickedGame::Test
    {
    protected:
        MapRunOutlinePixels ReadOutline(MenuRun::MenuRunLoop& run, FrustumOutlineElement& outline,
                                  const InterfaceDraw::Area& window, const UI::UserInterface& ui)
        {
            outline.SetFlagsOnOff(UI::Element::FlagHidden, 0);
            const InterfaceDraw::Pixels without = DrawnFrame(run);
            outline.SetFlagsOnOff(0, UI::Element::FlagHidden);
            const InterfaceDraw::Pixels with = DrawnFrame(run);
            const InterfaceDraw::Area area = PixelsOf(outline, ui);
            MapRunOutlinePixels read;
            for (int32_t y = window.top; y < window.bottom; ++y)
            {
                for (int32_t x = window.left; x < window.right; ++x)
                {
                    if (InterfaceDraw::Near(with.At(x, y), without.At(x, y), MapRunSameColour))
                        continue;
                    if (!area.Holds(x, y))
                    {
                        ++read.outside;
                        continue;
                    }
                    ++read.inside;
                    read.x += static_cast<float>(x);
                    read.y += static_cast<float>(y);
                }
            }
            if (read.inside > 0)
            {
                read.x /= static_cast<float>(read.inside);
                read.y /= static_cast<float>(read.inside);
            }
            return read;
        }
    };
}

TEST_F(MapWindowDrawTest, TheMapOpensFromTheToolbarShowsTheViewAndAClickMovesIt)
{
    X64_ONLY(X64Only::ClickedRun);
    ASSERT_TRUE(ShowWithFocus());
    {
        ClickedGame::Session session;
        MenuRun::MenuRunLoop run;
        GameLoop* game = session.Start(run, L"Mapton");
        ASSERT_NE(nullptr, game) << "the game started";
        UI::UserInterface& ui = *game->userInterface;
        for (int32_t frame = 0; frame < MapRunCameraFrames; ++frame)
            run.Frame(false);
        ToolbarDialog* bar = ClickedGame::RootBar(ui);
        ASSERT_NE(nullptr, bar) << "the game shows the toolbar";
        UI::Element* entry = bar->FindElement(System::String(L"map")).Get();
        ASSERT_NE(nullptr, entry);
        ClickOn(run, *entry, ui);
        run.Frame(true);
        UI::DialogInstance* window = ClickedGame::WindowOf(ui, MapUI::TypeId());
        ASSERT_NE(nullptr, window) << "the map button opened the map";
        const auto& map = *static_cast<MapUI*>(window->GetController(MapUI::TypeId()));
        ASSERT_TRUE(map.mapImage != nullptr && map.overlayImage != nullptr);
        auto* outline = dynamic_cast<FrustumOutlineElement*>(window->FindElement(System::String(L"viewOutline")).Get());
        ASSERT_NE(nullptr, outline);
        const InterfaceDraw::Area panel = PixelsOf(*window->GetRoot(), ui);
        const InterfaceDraw::Area picture = PixelsOf(*map.overlayImage, ui);
        EXPECT_GT(PanelPixels(DrawnFrame(run), panel), (panel.Size() - picture.Size()) / 2)
            << "the window's panel is drawn around the picture";

        // The view's outline lies on the picture, cut at its rectangle.
        const MapRunOutlinePixels before = ReadOutline(run, *outline, panel, ui);
        EXPECT_GT(before.inside, MapRunLeastOutline) << "the outline is drawn";
        EXPECT_EQ(0, before.outside) << "and nothing of it outside its rectangle";

        // A click on the picture: the camera's target goes to the clicked place of the map.
        const float scale = ui.UIScaled(1000) / 1000.0f;
        const int32_t w = map.overlayImage->GetLayoutRight() - map.overlayImage->GetLayoutLeft();
        const int32_t h = map.overlayImage->GetLayoutBottom() - map.overlayImage->GetLayoutTop();
        ASSERT_EQ(256, w);
        const Math::Vector3 was = game->camera->GetTarget();
        const int32_t px = static_cast<int32_t>((map.overlayImage->GetLayoutLeft() + MapRunClickX) * scale);
        const int32_t py = static_cast<int32_t>((map.overlayImage->GetLayoutTop() + MapRunClickY) * scale);
        ClickAt(run, px, py);
        const float tiles = static_cast<float>(game->tileMap->GetSize()) / static_cast<float>(w);
        const Math::Vector3 target = game->camera->GetTarget();
        EXPECT_NEAR(static_cast<float>(MapRunClickX - w / 2) * tiles, target.X().AsFloat(), tiles);
        EXPECT_NEAR(static_cast<float>(h / 2 - MapRunClickY) * tiles, target.Y().AsFloat(), tiles);
        EXPECT_TRUE(picture.Holds(px, py));

        // The outline moved with the view: as far across the picture as the target moved across the map.
        const MapRunOutlinePixels after = ReadOutline(run, *outline, panel, ui);
        EXPECT_GT(after.inside, MapRunLeastOutline);
        EXPECT_EQ(0, after.outside);
        const float pixelsPerTile = static_cast<float>(w) / static_cast<float>(game->tileMap->GetSize()) * scale;
        EXPECT_NEAR((target.X().AsFloat() - was.X().AsFloat()) * pixelsPerTile, after.x - before.x, 4.0f);
        EXPECT_NEAR(-(target.Y().AsFloat() - was.Y().AsFloat()) * pixelsPerTile, after.y - before.y, 4.0f);
        EXPECT_EQ(0, run.framesLost) << "every frame drawn was presented";
    }
}
