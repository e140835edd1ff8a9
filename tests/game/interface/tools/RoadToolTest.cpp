// The road tool on the shipped road in a new town of the built data: the route it finds, shows and plans (either way
// marked, with the "PathMethod" key held or not), the spans it refuses, the roads it keeps, the path thread's
// settings it leaves alone, and the placement tool's rotation kept across it.
#include "DragToolFixture.h"

#include "application/GlobalResources.h"
#include "economy/BuildRoad.h"
#include "economy/Work.h"
#include "economy/WorkManager.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/DecalComponent.h"
#include "entity/MapComponent.h"
#include "interface/tools/PlacementTool.h"
#include "interface/tools/RoadTool.h"
#include "interface/tools/ToolDescriptions.h"
#include "world/pathing/PathThread.h"
#include "world/tilemap/TileMap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
    constexpr const wchar_t* RoadKindPath = L"Game/Building/Road.rsc";

    struct RoadToolTest : DragToolFixture::DragScenario
    {
        // The town with the road tool chosen and open ground of 6 x 3 at (x, y).
        RoadTool* StartRoad()
        {
            if (!Start())
                return nullptr;
            road = Kind(RoadKindPath);
            EXPECT_TRUE(FindOpenGround(6, 3, x, y));
            return Choose<RoadTool>(road.Get());
        }

        int32_t Count(RoadTool& tool, int32_t a, int32_t b, int32_t* status = nullptr)
        {
            int32_t label = -1;
            int32_t width = 0;
            int32_t height = 0;
            int32_t count = 0;
            const int32_t result = tool.Evaluate(a, b, label, width, height, count);
            if (status != nullptr)
                *status = result;
            if (result == DragTool::StatusPossible)
            {
                EXPECT_EQ(DragTool::LabelCount, label);
                EXPECT_EQ(count, width);
            }
            return result == DragTool::StatusPossible ? count : 0;
        }

        // The tiles the tool draws for a span being marked.
        std::vector<int32_t> DrawnRoute(RoadTool& tool, int32_t start, int32_t end, std::vector<uint32_t>* colours = nullptr)
        {
            tool.dragging = true;
            tool.startTile = start;
            tool.endTile = end;
            Collection::Array<ToolController::TileMark> marks;
            DrawnMarks(false, marks);
            tool.dragging = false;
            std::vector<int32_t> tiles;
            for (int32_t i = 0; i < marks.GetCount(); ++i)
            {
                tiles.push_back(TileAt(marks[i].x, marks[i].y));
                EXPECT_EQ(ToolController::FrameOpenCell, marks[i].frame);
                if (colours != nullptr)
                    colours->push_back(marks[i].colour);
            }
            return tiles;
        }

        // The water tile nearest (x, y).
        int32_t NearestWater() const
        {
            const TileMap& map = *loop->tileMap;
            int32_t best = -1;
            int32_t bestDistance = 0;
            for (int32_t tile = 0; tile < map.GetTileCount(); ++tile)
            {
                const int32_t type = map.GetTileType(tile);
                if (type != TileMap::ShallowWater && type != TileMap::DeepWater)
                    continue;
                const int32_t dx = map.GetTileX(tile) - x;
                const int32_t dy = map.GetTileY(tile) - y;
                if (best < 0 || dx * dx + dy * dy < bestDistance)
                {
                    best = tile;
                    bestDistance = dx * dx + dy * dy;
                }
            }
            return best;
        }

        Object::ExternalPtr<ComponentDescription> road;
        int32_t x = 0;
        int32_t y = 0;
    };
}

// A road dragged over meadow shows its route green, one tile of road frame per route tile, counts its tiles on the
// bar, and on release plans every one of them with a road-building work each.
TEST_F(RoadToolTest, ARoadDraggedOverMeadowIsPlanned)
{
    RoadTool* tool = StartRoad();
    ASSERT_NE(nullptr, tool);
    const int32_t a = TileAt(x, y);
    const int32_t b = TileAt(x + 5, y + 2);
    FrameAt(a, false);
    ASSERT_TRUE(tool->pathMethod) << "read from the key after the first frame";
    EXPECT_EQ(8, Count(*tool, a, b)) << "5 + 2 steps: 8 tiles";
    std::vector<uint32_t> colours;
    const std::vector<int32_t> route = DrawnRoute(*tool, a, b, &colours);
    ASSERT_EQ(8u, route.size());
    EXPECT_EQ(a, route.front());
    EXPECT_EQ(b, route.back());
    EXPECT_EQ(std::vector<uint32_t>(8, ToolController::OverlayGreen), colours);

    TileMap& map = *loop->tileMap;
    const int32_t works = loop->workManager->GetWorkCount();
    Drag(a, b);
    EXPECT_EQ(works + 8, loop->workManager->GetWorkCount()) << "a road work per tile";
    for (int32_t tile : route)
    {
        EXPECT_TRUE(map.GetPlannedRoads().Find(tile).IsValid()) << tile;
        EXPECT_EQ(0, map.GetRoadType(tile));
        const Work* work = loop->workManager->FindWorkAtTile(tile);
        EXPECT_TRUE(work != nullptr && work->IsDerivedFrom(BuildRoad::TypeId())) << tile;
    }
    EXPECT_FALSE(tool->dragging);
}

// The ends are taken in index order: marking backwards gives the same route. Holding "PathMethod" gives a route as
// long, and the flag follows the key after the drag input.
TEST_F(RoadToolTest, TheRouteIsTheSameEitherWayAndThePathMethodKeepsItsLength)
{
    RoadTool* tool = StartRoad();
    ASSERT_NE(nullptr, tool);
    const int32_t a = TileAt(x, y);
    const int32_t b = TileAt(x + 5, y + 2);
    FrameAt(a, false);
    EXPECT_TRUE(tool->pathMethod) << "the key up";
    const std::vector<int32_t> forward = DrawnRoute(*tool, a, b);
    EXPECT_EQ(forward, DrawnRoute(*tool, b, a));
    HoldKey(GlobalResources::ActionPathMethod, true);
    FrameAt(a, false);
    EXPECT_FALSE(tool->pathMethod) << "the key held";
    const std::vector<int32_t> held = DrawnRoute(*tool, a, b);
    EXPECT_EQ(forward.size(), held.size());
    EXPECT_EQ(held, DrawnRoute(*tool, b, a));
    EXPECT_EQ(Count(*tool, a, b), Count(*tool, b, a));
    HoldKey(GlobalResources::ActionPathMethod, false);
}

// Refused with status 3: a missing end, an end on water or under a building, and under the restriction any pair but
// the required one (either way round). A span ending in water is drawn across the water in red.
TEST_F(RoadToolTest, RefusedSpansHaveStatusThree)
{
    RoadTool* tool = StartRoad();
    ASSERT_NE(nullptr, tool);
    const int32_t a = TileAt(x, y);
    const int32_t b = TileAt(x + 5, y);
    int32_t status = -1;
    Count(*tool, -1, b, &status);
    EXPECT_EQ(DragTool::StatusRefused, status) << "no start";
    const int32_t water = NearestWater();
    ASSERT_GE(water, 0);
    Count(*tool, a, water, &status);
    EXPECT_EQ(DragTool::StatusRefused, status) << "water";
    EXPECT_FALSE(tool->Apply(a, water));
    std::vector<uint32_t> colours;
    const std::vector<int32_t> shown = DrawnRoute(*tool, a, water, &colours);
    ASSERT_FALSE(shown.empty()) << "the way across the water is shown";
    EXPECT_EQ(ToolController::OverlayRed, colours[shown[0] == water ? 0 : colours.size() - 1]);

    ComponentEntity* house = PlaceFinished(L"Game/Building/House.rsc", x + 2, y + 6);
    ASSERT_NE(nullptr, house);
    int32_t hx = 0;
    int32_t hy = 0;
    house->GetComponent<MapComponent>()->GetPosition(hx, hy);
    Count(*tool, a, TileAt(hx, hy), &status);
    EXPECT_EQ(DragTool::StatusRefused, status) << "under a building";

    tools->SetRestriction(true, road.Get(), nullptr, b, a, -1);
    EXPECT_EQ(6, Count(*tool, a, b)) << "the required pair";
    EXPECT_EQ(6, Count(*tool, b, a)) << "either way round";
    Count(*tool, a, TileAt(x + 4, y), &status);
    EXPECT_EQ(DragTool::StatusRefused, status) << "another pair";
    EXPECT_FALSE(tool->Apply(a, TileAt(x + 4, y)));
    tools->SetRestriction(false, nullptr, nullptr, -1, -1, -1);
}

// A tile whose road is as good or better keeps it; the others of the route are planned with the tool's road. A road
// type without its surface refuses the span.
TEST_F(RoadToolTest, BetterRoadsStayAndAMissingSurfaceRefuses)
{
    RoadTool* tool = StartRoad();
    ASSERT_NE(nullptr, tool);
    ASSERT_NE(nullptr, tool->roadDescription);
    TileMap& map = *loop->tileMap;
    const int32_t a = TileAt(x, y);
    const int32_t b = TileAt(x + 3, y);
    const int32_t middle = TileAt(x + 1, y);
    map.PlanRoad(middle, 0, TileMap::RoadSurface, tool->roadDescription->buildMaterial);
    const Work* kept = loop->workManager->FindWorkAtTile(middle);
    const uint8_t keptType = tool->roadDescription->roadType;
    tool->roadDescription->roadType = 1;
    EXPECT_TRUE(tool->Apply(a, b));
    tool->roadDescription->roadType = keptType;
    EXPECT_EQ(0, map.GetRoadType(middle)) << "the better road stays";
    EXPECT_EQ(kept, loop->workManager->FindWorkAtTile(middle)) << "with its work";
    for (int32_t tile : {a, TileAt(x + 2, y), b})
        EXPECT_EQ(1, map.GetRoadType(tile)) << tile;

    DecalDescription* surface = tool->decalDescription;
    tool->decalDescription = nullptr;
    const int32_t works = loop->workManager->GetWorkCount();
    EXPECT_FALSE(tool->Apply(TileAt(x, y + 2), TileAt(x + 3, y + 2)));
    EXPECT_EQ(works, loop->workManager->GetWorkCount());
    tool->decalDescription = surface;
}

// The tool's searches leave the path thread's costs, mask and options as they were, so the next citizen's route is
// searched as before.
TEST_F(RoadToolTest, TheSearchesLeaveThePathSettingsAlone)
{
    RoadTool* tool = StartRoad();
    ASSERT_NE(nullptr, tool);
    TileMap& map = *loop->tileMap;
    ASSERT_NE(nullptr, map.GetPathThread());
    map.SetPathProfile(0);
    map.RequestPath(TileMap::WalkableTypes, TileAt(x, y), TileAt(x + 5, y + 2));
    const PathThread::Settings before = map.GetPathThread()->GetSettings();
    Count(*tool, TileAt(x, y), TileAt(x + 5, y + 2));
    DrawnRoute(*tool, TileAt(x, y), TileAt(x + 5, y + 2));
    const PathThread::Settings after = map.GetPathThread()->GetSettings();
    EXPECT_EQ(0, std::memcmp(before.costs, after.costs, sizeof(before.costs)));
    EXPECT_EQ(before.passableMask, after.passableMask);
    EXPECT_EQ(before.diagonals, after.diagonals);
    EXPECT_EQ(before.manhattan, after.manhattan);
    EXPECT_EQ(before.avoidBlocked, after.avoidBlocked);
}

// The house's rotation, a setting of the placement tool's kind, survives switching to the road tool and back.
TEST_F(RoadToolTest, TheHousesRotationSurvivesTheRoadTool)
{
    ASSERT_NE(nullptr, StartRoad());
    const Object::ExternalPtr<ComponentDescription> house = Kind(L"Game/Building/House.rsc");
    PlacementTool* placing = Choose<PlacementTool>(house.Get());
    ASSERT_NE(nullptr, placing);
    ASSERT_NE(nullptr, placing->rotationSetting);
    placing->rotationSetting->rotation = 1;
    ASSERT_NE(nullptr, Choose<RoadTool>(road.Get()));
    placing = Choose<PlacementTool>(house.Get());
    ASSERT_NE(nullptr, placing);
    ASSERT_NE(nullptr, placing->rotationSetting);
    EXPECT_EQ(1, placing->rotationSetting->rotation);
}
