// The drag tools in a new game of the built data on the real plug-in, chosen as the toolbar chooses them and driven by
// the pointer through the scripted input source: a road dragged over meadow shows its route in green (where the bar
// leaves it to be seen) and on release plans its tiles with their works; the road removal tool over the plan cancels
// it; a crop field dragged 4 x 3 shows "4x3" on the bar and becomes one field; the clearing tool puts one marker on
// each of three trees planted on meadow. A bridge dragged over a river painted across meadow shows its span green and
// becomes a bridge; the route tool's tiles show in the route colour.
#include "ClickedGame.h"

#include "../X64Only.h"

#include "application/GameCamera.h"
#include "economy/TownManager.h"
#include "economy/WorkManager.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "entity/MultiObjectComponent.h"
#include "interface/hud/BuildRequirementUI.h"
#include "interface/tools/BridgeTool.h"
#include "interface/tools/DragPlacementTool.h"
#include "interface/tools/PathTool.h"
#include "interface/tools/RemovalTool.h"
#include "interface/tools/RoadTool.h"
#include "interface/tools/ToolController.h"
#include "world/nature/NaturalResourceComponent.h"
#include "world/tilemap/TileMap.h"

#include "math/Vector2.h"
#include "ui/DialogInstance.h"
#include "ui/TextElement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

namespace
{
    // The road's length along the meadow's first row.
    constexpr int32_t DragRouteTiles = 14;
    constexpr int32_t DragSettleFrames = 4;
    constexpr int32_t DragCameraFrames = 120;
    constexpr int32_t DragGreen = 8;
    constexpr int32_t DragRed = 16;
    // The least share (in tenths) of a route tile's sampled pixels the overlay turns greener.
    constexpr int32_t DragLeastTintedTenths = 3;

    class DragDrawTest : public ClickedGame::Test
    {
    protected:
        static Math::Vector3 TileGround(const GameLoop& game, int32_t tile)
        {
            return game.tileMap->GetTileGroundPosition(tile, false, nullptr);
        }

        // The pointer on the tile's centre with the left button held or not, for a few frames.
        void PointAt(MenuRun::MenuRunLoop& run, const GameLoop& game, int32_t tile, bool down)
        {
            int32_t px = 0;
            int32_t py = 0;
            EXPECT_TRUE(ScreenOf(game, TileGround(game, tile), px, py));
            source.mouse.cursorX = px;
            source.mouse.cursorY = py;
            source.mouse.buttons[0] = down ? Input::RawInputSource::DownBit : 0;
            for (int32_t frame = 0; frame < DragSettleFrames; ++frame)
                run.Frame(false);
        }

        // A press on one tile, the pointer moved to the other with the button held, the release there.
        void Drag(MenuRun::MenuRunLoop& run, const GameLoop& game, int32_t from, int32_t to)
        {
            PointAt(run, game, from, true);
            PointAt(run, game, to, true);
            PointAt(run, game, to, false);
        }

        // Whether the overlay made the tile's middle greener: the share of its sampled pixels whose green rose and
        // red did not, at least DragLeastTintedTenths.
        bool Greener(const GameLoop& game, const std::vector<uint32_t>& before, const std::vector<uint32_t>& after,
                     int32_t tile) const
        {
            return Tinted(game, before, after, tile, [](uint32_t was, uint32_t now) {
                return DragChannel(now, DragGreen) > DragChannel(was, DragGreen) + 20 &&
                       DragChannel(now, DragRed) <= DragChannel(was, DragRed) + 20;
            });
        }

        // Whether the overlay changed the tile's middle as the test of a pixel before and after says: at least the
        // tenths of its sampled pixels pass.
        template <typename Test>
        bool Tinted(const GameLoop& game, const std::vector<uint32_t>& before, const std::vector<uint32_t>& after,
                    int32_t tile, Test test, int32_t leastTenths = DragLeastTintedTenths) const
        {
            const int32_t w = _device->GetWidth();
            int32_t sampled = 0;
            int32_t tinted = 0;
            const Math::Vector3 centre = TileGround(game, tile);
            for (float fx = -0.3f; fx <= 0.3f; fx += 0.1f)
            {
                for (float fy = -0.3f; fy <= 0.3f; fy += 0.1f)
                {
                    const Math::Vector3 ground =
                        game.tileMap->GetGroundPosition(centre + Math::Vector3(fx, fy, 0.0f), false, nullptr);
                    int32_t px = 0;
                    int32_t py = 0;
                    if (!ScreenOf(game, ground, px, py))
                        continue;
                    const size_t at = static_cast<size_t>(py) * static_cast<size_t>(w) + static_cast<size_t>(px);
                    ++sampled;
                    if (test(before[at], after[at]))
                        ++tinted;
                }
            }
            return sampled > 0 && tinted * 10 >= sampled * leastTenths;
        }

        static int32_t DragChannel(uint32_t pixel, int32_t shift) { return static_cast<int32_t>((pixel >> shift) & 0xFF); }

        using DragKinds = std::vector<Object::ExternalPtr<ComponentDescription>>;

        // A new game of the smallest listed terrain on the built data in the smallest display mode, the window
        // focused and the pointer scripted: the kinds of the paths are loaded beside the global resources under a load
        // bit of the test's own, then the body plays the game.
        void PlayDragGame(const wchar_t* town, std::initializer_list<const wchar_t*> paths,
                          const std::function<void(MenuRun::MenuRunLoop&, GameLoop&, const DragKinds&)>& body)
        {
            ASSERT_TRUE(ShowWithFocus());
            ClickedGame::Session session;
            DragKinds kinds;
            for (const wchar_t* path : paths)
                kinds.push_back(session.Load<ComponentDescription>(path));
            for (const auto& kind : kinds)
                ASSERT_FALSE(kind.IsNull()) << "the kinds load";
            MenuRun::MenuRunLoop run;
            GameLoop* game = session.Start(run, town);
            ASSERT_NE(nullptr, game) << "the game started";
            body(run, *game, kinds);
        }

        // The first rectangle of free flat ground of the size, ring by ring around the map's middle; -1 for none.
        static int32_t FindMeadow(const TileMap& map, int32_t width, int32_t height)
        {
            const int32_t n = map.GetSize();
            for (int32_t ring = 0; ring < n / 2; ++ring)
            {
                for (int32_t dy = -ring; dy <= ring; ++dy)
                {
                    for (int32_t dx = -ring; dx <= ring; ++dx)
                    {
                        if (std::max(std::abs(dx), std::abs(dy)) != ring)
                            continue;
                        bool free = true;
                        for (int32_t y = n / 2 + dy; y < n / 2 + dy + height && free; ++y)
                        {
                            for (int32_t x = n / 2 + dx; x < n / 2 + dx + width && free; ++x)
                                free = map.IsInside(x, y) && map.GetTileType(x + y * n) == TileMap::FlatGround &&
                                       map.GetEntityAt(x + y * n) == nullptr && !map.HasRoad(x + y * n) &&
                                       map.GetOpenCount(x + y * n) == 0;
                        }
                        if (free)
                            return n / 2 + dx + (n / 2 + dy) * n;
                    }
                }
            }
            return -1;
        }
    };
}

TEST_F(DragDrawTest, RoadsFieldsAndRemovalsAreDraggedWithThePointer)
{
    X64_ONLY(X64Only::ClickedRun);
    PlayDragGame(L"Dragford",
                 {L"Game/Building/Road.rsc", L"Game/Building/CropField.rsc", L"Game/Toolbar.rsc:removeRoadsTool",
                  L"Game/Toolbar.rsc:clearingTool", L"Game/Building/RemovalMarker.rsc", L"Game/Nature/Conifer.rsc"},
                 [&](MenuRun::MenuRunLoop& run, GameLoop& played, const DragKinds& kinds) {
        GameLoop* game = &played;
        const Object::ExternalPtr<ComponentDescription>& road = kinds[0];
        const Object::ExternalPtr<ComponentDescription>& field = kinds[1];
        const Object::ExternalPtr<ComponentDescription>& removeRoads = kinds[2];
        const Object::ExternalPtr<ComponentDescription>& clearing = kinds[3];
        const Object::ExternalPtr<ComponentDescription>& marker = kinds[4];
        const Object::ExternalPtr<ComponentDescription>& conifer = kinds[5];
        ToolController& tools = *game->toolController;
        TileMap& map = *game->tileMap;
        const int32_t n = map.GetSize();
        const int32_t meadow = FindMeadow(map, DragRouteTiles, 4);
        ASSERT_GE(meadow, 0) << "open meadow";
        const int32_t a = meadow;
        const int32_t b = meadow + DragRouteTiles - 1;

        game->camera->SetTarget((TileGround(*game, a) + TileGround(*game, b + 3 * n)) * Math::Scalar(0.5f));
        tools.zoom = ToolController::ZoomNear;
        for (int32_t frame = 0; frame < DragCameraFrames; ++frame)
            run.Frame(false);

        // The road: its route along the meadow's first row green while dragged, planned on release.
        PointAt(run, *game, a, false);
        const std::vector<uint32_t> plain = CaptureFrame(run.mainLoop->GetContext(), [&]() { run.Frame(true); });
        tools.SetTool(road.Get());
        ASSERT_NE(nullptr, dynamic_cast<RoadTool*>(tools.tool));
        PointAt(run, *game, a, true);
        PointAt(run, *game, b, true);
        const std::vector<uint32_t> dragging = CaptureFrame(run.mainLoop->GetContext(), [&]() { run.Frame(true); });
        // The bar floats over the route's middle: most of it shows.
        int32_t greener = 0;
        for (int32_t tile = a; tile <= b; ++tile)
            greener += Greener(*game, plain, dragging, tile) ? 1 : 0;
        EXPECT_GE(2 * greener, DragRouteTiles) << "the route green";
        const int32_t works = game->workManager->GetWorkCount();
        PointAt(run, *game, b, false);
        for (int32_t tile = a; tile <= b; ++tile)
            EXPECT_TRUE(map.GetPlannedRoads().Find(tile).IsValid()) << "tile " << tile - a << " planned";
        EXPECT_GE(game->workManager->GetWorkCount(), works + DragRouteTiles) << "a road work per tile";

        // The road removal tool over the plan cancels it.
        tools.SetTool(removeRoads.Get());
        ASSERT_NE(nullptr, dynamic_cast<RemovalTool*>(tools.tool));
        Drag(run, *game, a, b);
        for (int32_t tile = a; tile <= b; ++tile)
            EXPECT_FALSE(map.HasRoad(tile)) << "tile " << tile - a << " cancelled";

        // The crop field dragged 4 x 3 over the rows below: "4x3" on the bar while dragged, one field on release.
        tools.SetTool(field.Get());
        ASSERT_NE(nullptr, dynamic_cast<DragPlacementTool*>(tools.tool));
        const int32_t fields = game->townManager->CountBuildingsOfType(field.Get());
        PointAt(run, *game, a + n, true);
        PointAt(run, *game, a + n + 3 + 2 * n, true);
        ASSERT_NE(nullptr, tools.createBar);
        const UI::TextElement* size = dynamic_cast<const UI::TextElement*>(
            tools.createBar->FindElement(System::String(BuildRequirementUI::SizeName)).Get());
        ASSERT_NE(nullptr, size);
        EXPECT_EQ(System::String(L"4x3"), size->GetDisplayText());
        PointAt(run, *game, a + n + 3 + 2 * n, false);
        EXPECT_EQ(fields + 1, game->townManager->CountBuildingsOfType(field.Get())) << "one field";
        const ComponentEntity* placed = map.GetBlocking(a + n);
        ASSERT_NE(nullptr, placed);
        int32_t rx = 0;
        int32_t ry = 0;
        int32_t rw = 0;
        int32_t rh = 0;
        placed->GetComponent<MapComponent>()->GetRect(rx, ry, rw, rh);
        EXPECT_EQ(a % n, rx);
        EXPECT_EQ(a / n + 1, ry);
        EXPECT_EQ(4, rw);
        EXPECT_EQ(3, rh);

        // The clearing tool over trees: a marker on each.
        tools.SetTool(clearing.Get());
        auto* clear = dynamic_cast<RemovalTool*>(tools.tool);
        ASSERT_NE(nullptr, clear);
        // Three conifers planted on open meadow, and the 9 x 9 square around them.
        const int32_t from = FindMeadow(map, 9, 9);
        ASSERT_GE(from, 0) << "open meadow for trees";
        for (int32_t tile : {from + 2 + 2 * n, from + 4 + 6 * n, from + 7 + 3 * n})
        {
            ComponentEntity* tree = new ComponentEntity(conifer.Get());
            tree->GetComponent<NaturalResourceComponent>()->PlaceOnTile(tile);
            game->entityManager->AddEntity(tree, conifer->updateGroup);
        }
        int32_t clearable = 0;
        for (int32_t y = from / n; y <= from / n + 8; ++y)
            for (int32_t x = from % n; x <= from % n + 8; ++x)
                clearable += clear->IsClearable(map, x, y, map.GetEntityAt(x + y * n)) ? 1 : 0;
        EXPECT_EQ(3, clearable);
        auto countMarkers = [&]() {
            int32_t count = 0;
            for (int32_t i = 0; i < game->entityManager->GetEntityCount(); ++i)
                count += game->entityManager->GetEntity(i)->componentDescription.Get() == marker.Get() ? 1 : 0;
            return count;
        };
        const int32_t markers = countMarkers();
        game->camera->SetTarget((TileGround(*game, from) + TileGround(*game, from + 8 + 8 * n)) * Math::Scalar(0.5f));
        for (int32_t frame = 0; frame < DragCameraFrames; ++frame)
            run.Frame(false);
        Drag(run, *game, from, from + 8 + 8 * n);
        EXPECT_EQ(markers + clearable, countMarkers()) << "one marker per tree";
        EXPECT_EQ(0, run.framesLost) << "every frame drawn was presented";
    });
}

TEST_F(DragDrawTest, ABridgeSpanAndARouteAreDrawn)
{
    X64_ONLY(X64Only::ClickedRun);
    PlayDragGame(L"Bridgeford", {L"Game/Building/Bridge.rsc", L"Game/Building/Routes.rsc"},
                 [&](MenuRun::MenuRunLoop& run, GameLoop& played, const DragKinds& kinds) {
        GameLoop* game = &played;
        const Object::ExternalPtr<ComponentDescription>& bridge = kinds[0];
        const Object::ExternalPtr<ComponentDescription>& routes = kinds[1];
        ToolController& tools = *game->toolController;
        TileMap& map = *game->tileMap;
        const int32_t n = map.GetSize();
        // As long as the road's route, so that the bar over its middle leaves its ends to be seen.
        constexpr int32_t Length = DragRouteTiles;
        const int32_t meadow = FindMeadow(map, Length, 5);
        ASSERT_GE(meadow, 0) << "open meadow";
        // A river across the meadow's middle row: land, a shallow tile, deep water, a shallow tile, land.
        const int32_t a = meadow + 2 * n;
        const int32_t b = a + Length - 1;
        for (int32_t i = 1; i < Length - 1; ++i)
            map.SetTileType(a + i, i == 1 || i == Length - 2 ? TileMap::ShallowWater : TileMap::DeepWater);

        game->camera->SetTarget((TileGround(*game, meadow) + TileGround(*game, meadow + Length - 1 + 4 * n)) *
                                Math::Scalar(0.5f));
        tools.zoom = ToolController::ZoomNear;
        for (int32_t frame = 0; frame < DragCameraFrames; ++frame)
            run.Frame(false);

        // The span green from shore to shore while dragged; a bridge on release.
        PointAt(run, *game, a, false);
        const std::vector<uint32_t> plain = CaptureFrame(run.mainLoop->GetContext(), [&]() { run.Frame(true); });
        tools.SetTool(bridge.Get());
        ASSERT_NE(nullptr, dynamic_cast<BridgeTool*>(tools.tool));
        PointAt(run, *game, a, true);
        PointAt(run, *game, b, true);
        const std::vector<uint32_t> dragging = CaptureFrame(run.mainLoop->GetContext(), [&]() { run.Frame(true); });
        // The shores show the full tile frame in green; the water's open-cell frame leaves the middle of its tile as
        // it was. The bar over the span's middle hides some of it, but no more than half of the line is red.
        EXPECT_TRUE(Greener(*game, plain, dragging, a));
        EXPECT_TRUE(Greener(*game, plain, dragging, b));
        int32_t redder = 0;
        for (int32_t tile = a; tile <= b; ++tile)
            redder += Tinted(*game, plain, dragging, tile, [](uint32_t was, uint32_t now) {
                          return DragChannel(now, DragRed) > DragChannel(was, DragRed) + 20;
                      })
                          ? 1
                          : 0;
        EXPECT_LT(2 * redder, Length);
        PointAt(run, *game, b, false);
        const ComponentEntity* built = game->entityManager->GetEntity(game->entityManager->GetEntityCount() - 1);
        ASSERT_EQ(bridge.Get(), built->componentDescription.Get());
        EXPECT_EQ(5, built->GetComponent<MultiObjectComponent>()->children.GetCount()) << "end, 1, 8, 1, end";

        // The route tool's tiles and steps along the meadow's first row, in the route colour: redder than the grass.
        tools.SetTool(routes.Get());
        PathTool* path = dynamic_cast<PathTool*>(tools.tool);
        ASSERT_NE(nullptr, path);
        for (int32_t i = 0; i < Length; ++i)
        {
            path->routeTiles.Add(meadow + i);
            if (i > 0)
                path->routeSteps.Add(PathTool::Step{meadow + i - 1, meadow + i});
        }
        const std::vector<uint32_t> shown = CaptureFrame(run.mainLoop->GetContext(), [&]() { run.Frame(true); });
        int32_t coloured = 0;
        for (int32_t i = 0; i < Length; ++i)
            coloured += Tinted(*game, plain, shown, meadow + i, [](uint32_t was, uint32_t now) {
                            return DragChannel(now, DragRed) > DragChannel(was, DragRed) + 20;
                        })
                            ? 1
                            : 0;
        EXPECT_GE(2 * coloured, Length) << "the route drawn";
        EXPECT_EQ(0, run.framesLost) << "every frame drawn was presented";
    });
}
