// The route tool in a new town of the built data: a house of three residents (two working at a forester, one without
// a job), the routes each selection searches, the shared tiles drawn once, the clicks that change nothing, the tool's
// end by a right click or its entity leaving, and a bridge picked whole through one of its pieces.
#include "DragToolFixture.h"

#include "citizen/CitizenComponent.h"
#include "economy/TownManager.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/HighlightComponent.h"
#include "entity/InteractComponent.h"
#include "entity/MultiObjectComponent.h"
#include "interface/tools/BridgeTool.h"
#include "interface/tools/EditTool.h"
#include "interface/tools/PathTool.h"
#include "world/tilemap/TileMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
    constexpr const wchar_t* RoutesToolPath = L"Game/Building/Routes.rsc";
    constexpr const wchar_t* RoutesHousePath = L"Game/Building/House.rsc";
    constexpr const wchar_t* RoutesWorkPath = L"Game/Building/Forester.rsc";
    constexpr const wchar_t* RoutesBridgePath = L"Game/Building/Bridge.rsc";

    struct PathToolTest : DragToolFixture::DragScenario
    {
        // The town with a house and a forester; two adults live in the house and work at the forester, a third lives
        // there without a job. The route tool chosen.
        PathTool* StartRoutes()
        {
            if (!Start())
                return nullptr;
            const std::vector<CitizenComponent*> adults = Adults();
            int32_t x = 0;
            int32_t y = 0;
            if (adults.size() < 3 || !FindOpenGround(2, 2, x, y))
                return nullptr;
            house = PlaceFinished(RoutesHousePath, x, y);
            work = PlaceFinished(RoutesWorkPath, x + 12, y + 6);
            if (house == nullptr || work == nullptr)
                return nullptr;
            Profession* profession = work->GetComponent<WorkPlaceComponent>()->GetProfession();
            for (size_t i = 0; i < 3; ++i)
            {
                residents.push_back(adults[i]);
                adults[i]->SetProfession(profession, i < 2 ? work : nullptr);
                adults[i]->SetHome(house, 0);
            }
            return Choose<PathTool>(Kind(RoutesToolPath).Get());
        }

        // The tile of the house's door, where every route from it starts.
        int32_t Door() const
        {
            return loop->tileMap->GetTileIndex(
                house->GetComponent<InteractComponent>()->GetPoint(InteractDescription::UsePoint, 0, nullptr));
        }

        static bool Outlined(ComponentEntity* entity)
        {
            const HighlightComponent* highlight = entity->GetComponent<HighlightComponent>();
            return highlight != nullptr && highlight->IsHighlighted();
        }

        ComponentEntity* house = nullptr;
        ComponentEntity* work = nullptr;
        std::vector<CitizenComponent*> residents;
    };
}

// A working resident's one route runs from the house's door to the forester; a resident without a job is selected
// with no route; the forester shows its two workers, the house its two working residents.
TEST_F(PathToolTest, EachSelectionShowsTheRoutesOfItsPeople)
{
    PathTool* tool = StartRoutes();
    ASSERT_NE(nullptr, tool);
    EXPECT_EQ(Tool::CursorQuery, tool->GetCursor());

    tool->Select(residents[0]->entity);
    EXPECT_EQ(residents[0]->entity, tool->GetSelectedEntity());
    ASSERT_EQ(1, tool->routes.GetCount());
    const PathTool::Route& route = tool->routes[0];
    EXPECT_EQ(Door(), route.from);
    ASSERT_GT(route.count, 1);
    EXPECT_EQ(route.from, route.tiles[0]);
    EXPECT_EQ(route.to, route.tiles[route.count - 1]);
    EXPECT_EQ(route.count, tool->routeTiles.GetCount());
    EXPECT_EQ(route.count - 1, tool->routeSteps.GetCount());

    tool->Select(residents[2]->entity);
    EXPECT_EQ(0, tool->routes.GetCount()) << "no job, no route";
    EXPECT_EQ(0, tool->routeTiles.GetCount());
    EXPECT_EQ(residents[2]->entity, tool->GetSelectedEntity());

    tool->Select(work);
    EXPECT_EQ(2, tool->routes.GetCount());
    EXPECT_TRUE(Outlined(work));
    tool->Select(house);
    EXPECT_EQ(2, tool->routes.GetCount()) << "the house's residents who work";
    EXPECT_TRUE(Outlined(house));
    EXPECT_FALSE(Outlined(work)) << "the earlier selection's outline is gone";
    tools->SetTool(nullptr);
    EXPECT_FALSE(Outlined(house)) << "the outline goes with the tool";
}

// The workers of one place share their way: each tile and each step once, in ascending order.
TEST_F(PathToolTest, SharedTilesAndStepsAreKeptOnceInOrder)
{
    PathTool* tool = StartRoutes();
    ASSERT_NE(nullptr, tool);
    tool->Select(work);
    ASSERT_EQ(2, tool->routes.GetCount());
    std::vector<int32_t> tiles;
    std::vector<std::pair<int32_t, int32_t>> steps;
    for (int32_t r = 0; r < tool->routes.GetCount(); ++r)
    {
        const PathTool::Route& route = tool->routes[r];
        ASSERT_GT(route.count, 1) << r;
        for (int32_t i = 0; i < route.count; ++i)
        {
            tiles.push_back(route.tiles[i]);
            if (i > 0)
                steps.emplace_back(std::min(route.tiles[i - 1], route.tiles[i]),
                                   std::max(route.tiles[i - 1], route.tiles[i]));
        }
    }
    std::sort(tiles.begin(), tiles.end());
    tiles.erase(std::unique(tiles.begin(), tiles.end()), tiles.end());
    std::sort(steps.begin(), steps.end());
    steps.erase(std::unique(steps.begin(), steps.end()), steps.end());
    EXPECT_EQ(tiles, std::vector<int32_t>(tool->routeTiles.GetData(),
                                          tool->routeTiles.GetData() + tool->routeTiles.GetCount()));
    ASSERT_EQ(static_cast<int32_t>(steps.size()), tool->routeSteps.GetCount());
    for (int32_t i = 0; i < tool->routeSteps.GetCount(); ++i)
        EXPECT_EQ(steps[i], std::make_pair(tool->routeSteps[i].lower, tool->routeSteps[i].higher)) << i;
    EXPECT_LT(tool->routeTiles.GetCount(), tool->routes[0].count + tool->routes[1].count) << "the door is shared";

    // Drawn whatever the pointer is over: the steps as bands, then the tiles, in the route colour.
    Collection::Array<ToolController::TileMark> marks;
    DrawnMarks(true, marks);
    ASSERT_EQ(tool->routeSteps.GetCount() + tool->routeTiles.GetCount(), marks.GetCount());
    for (int32_t i = 0; i < marks.GetCount(); ++i)
    {
        EXPECT_EQ(PathTool::RouteColour, marks[i].colour) << i;
        EXPECT_EQ(i < tool->routeSteps.GetCount() ? ToolController::FramePathLine : ToolController::FramePathTile,
                  marks[i].frame)
            << i;
    }
}

// A workplace employing no profession shows nothing, even with workers listed; the selected entity again, or a click
// on empty ground, changes nothing.
TEST_F(PathToolTest, NoProfessionNoRoutesAndRepeatedOrEmptyClicksChangeNothing)
{
    PathTool* tool = StartRoutes();
    ASSERT_NE(nullptr, tool);
    WorkPlaceComponent& employer = *work->GetComponent<WorkPlaceComponent>();
    Profession* profession = employer.GetProfession();
    employer.SetProfession(nullptr);
    tool->Select(work);
    EXPECT_EQ(2, employer.GetWorkerCount());
    EXPECT_EQ(0, tool->routes.GetCount());
    EXPECT_TRUE(Outlined(work));
    employer.SetProfession(profession);
    tool->Select(work);
    EXPECT_EQ(0, tool->routes.GetCount()) << "the selected entity again: not searched again";

    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(FindOpenGround(3, 3, x, y));
    FrameAt(TileAt(x + 1, y + 1), true);
    FrameAt(TileAt(x + 1, y + 1), false);
    EXPECT_EQ(work, tool->GetSelectedEntity()) << "empty ground";
    EXPECT_EQ(tool, tools->tool);
}

// A right click drops the tool; so does the selected entity leaving the game.
TEST_F(PathToolTest, TheToolEndsByARightClickOrItsEntityLeaving)
{
    PathTool* tool = StartRoutes();
    ASSERT_NE(nullptr, tool);
    tool->Select(house);
    EXPECT_TRUE(tool->RefersTo(house));
    tools->ForgetEntity(house);
    EXPECT_NE(nullptr, dynamic_cast<EditTool*>(tools->tool));

    tool = Choose<PathTool>(Kind(RoutesToolPath).Get());
    ASSERT_NE(nullptr, tool);
    RightClick(false);
    EXPECT_NE(nullptr, dynamic_cast<EditTool*>(tools->tool));
}

// A click on a bridge's piece selects the bridge and outlines every piece.
TEST_F(PathToolTest, ClickingAPieceSelectsTheWholeBridge)
{
    ASSERT_NE(nullptr, StartRoutes());
    BridgeTool* bridging = Choose<BridgeTool>(Kind(RoutesBridgePath).Get());
    ASSERT_NE(nullptr, bridging);
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(FindOpenGround(5, 3, x, y));
    const int32_t types[5] = {TileMap::FlatGround, TileMap::ShallowWater, TileMap::DeepWater, TileMap::ShallowWater,
                              TileMap::FlatGround};
    for (int32_t i = 0; i < 5; ++i)
        loop->tileMap->SetTileType(TileAt(x + i, y + 1), types[i]);
    ASSERT_TRUE(bridging->Apply(TileAt(x, y + 1), TileAt(x + 4, y + 1)));
    ComponentEntity* bridge = loop->entityManager->GetEntity(loop->entityManager->GetEntityCount() - 1);
    const MultiObjectComponent* composite = bridge->GetComponent<MultiObjectComponent>();
    ASSERT_NE(nullptr, composite);

    PathTool* tool = Choose<PathTool>(Kind(RoutesToolPath).Get());
    ASSERT_NE(nullptr, tool);
    FrameAt(TileAt(x + 2, y + 1), true);
    FrameAt(TileAt(x + 2, y + 1), false);
    EXPECT_EQ(bridge, tool->GetSelectedEntity());
    for (int32_t i = 0; i < composite->children.GetCount(); ++i)
        EXPECT_TRUE(Outlined(composite->children[i])) << i;
}
