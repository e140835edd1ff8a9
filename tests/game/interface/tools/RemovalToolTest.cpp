// The removal tools of the built data's toolbar in a new town: markers on natural resources (by the marker's tile
// mask and the listed kinds, once per tile), roads cancelled or marked, buildings ordered down and the orders
// withdrawn, works hurried, the size label, the drawn tiles and the refusals.
#include "DragToolFixture.h"

#include "economy/DestroyComponent.h"
#include "economy/Work.h"
#include "economy/WorkComponent.h"
#include "economy/WorkManager.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "entity/MultiObjectComponent.h"
#include "interface/tools/FencedTool.h"
#include "interface/tools/RemovalTool.h"
#include "interface/tools/ToolDescriptions.h"
#include "world/tilemap/TileMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
    constexpr const wchar_t* RemovalClearPath = L"Game/Toolbar.rsc:clearingTool";
    constexpr const wchar_t* RemovalRoadsPath = L"Game/Toolbar.rsc:removeRoadsTool";
    constexpr const wchar_t* RemovalDemolishPath = L"Game/Toolbar.rsc:demolitionTool";
    constexpr const wchar_t* RemovalCancelPath = L"Game/Toolbar.rsc:cancelRemovalTool";
    constexpr const wchar_t* RemovalPriorityPath = L"Game/Toolbar.rsc:priorityTool";
    constexpr const wchar_t* RemovalMarkerPath = L"Game/Building/RemovalMarker.rsc";
    constexpr const wchar_t* RemovalConiferPath = L"Game/Nature/Conifer.rsc";
    constexpr const wchar_t* RemovalBroadleafPath = L"Game/Nature/Broadleaf.rsc";

    struct RemovalToolTest : DragToolFixture::DragScenario
    {
        // The town with open ground of 6 x 4 at (x, y) and the tool of the removal type chosen.
        RemovalTool* StartRemoval(const wchar_t* path)
        {
            if (!Start())
                return nullptr;
            marker = Kind(RemovalMarkerPath);
            EXPECT_FALSE(marker.IsNull());
            EXPECT_TRUE(FindOpenGround(6, 4, x, y));
            return Use(path);
        }

        RemovalTool* Use(const wchar_t* path)
        {
            kinds.push_back(Kind(path));
            return Choose<RemovalTool>(kinds.back().Get());
        }

        ComponentEntity* Tree(const wchar_t* path, int32_t dx, int32_t dy)
        {
            return PlaceNaturalResource(Kind(path).Get(), TileAt(x + dx, y + dy), 1.0f);
        }

        // The live markers, in the order the entity manager holds them.
        std::vector<ComponentEntity*> Markers() const
        {
            std::vector<ComponentEntity*> found;
            const EntityManager& entities = *loop->entityManager;
            for (int32_t i = 0; i < entities.GetEntityCount(); ++i)
            {
                ComponentEntity* entity = entities.GetEntity(i);
                if (entity->componentDescription.Get() == marker.Get() && !entity->IsRemoved())
                    found.push_back(entity);
            }
            return found;
        }

        bool ApplyRect(RemovalTool& tool, int32_t ax, int32_t ay, int32_t bx, int32_t by)
        {
            return tool.Apply(TileAt(x + ax, y + ay), TileAt(x + bx, y + by));
        }

        // The colours the tool draws over the rectangle, row by row.
        std::vector<uint32_t> Drawn(RemovalTool& tool, int32_t ax, int32_t ay, int32_t bx, int32_t by)
        {
            tool.dragging = true;
            tool.startTile = TileAt(x + ax, y + ay);
            tool.endTile = TileAt(x + bx, y + by);
            Collection::Array<ToolController::TileMark> marks;
            DrawnMarks(false, marks);
            tool.dragging = false;
            std::vector<uint32_t> colours;
            for (int32_t i = 0; i < marks.GetCount(); ++i)
            {
                const bool affected = marks[i].colour == ToolController::OverlayRed;
                EXPECT_EQ(affected ? ToolController::FrameRemoval : ToolController::FrameTile, marks[i].frame);
                colours.push_back(marks[i].colour);
            }
            return colours;
        }

        Object::ExternalPtr<ComponentDescription> marker;
        std::vector<Object::ExternalPtr<ComponentDescription>> kinds;
        int32_t x = 0;
        int32_t y = 0;
    };

    constexpr uint32_t RemovalRed = ToolController::OverlayRed;
    constexpr uint32_t RemovalGreen = RemovalTool::UnaffectedColour;
}

// The clearing tool puts one marker on each tree's tile, drawn red there and faint green elsewhere; the marker then
// holds the tile, so a second drag adds none. The bar shows the rectangle's size at the costs of one.
TEST_F(RemovalToolTest, TheClearingToolMarksEachTreeOnce)
{
    RemovalTool* tool = StartRemoval(RemovalClearPath);
    ASSERT_NE(nullptr, tool);
    ASSERT_NE(nullptr, Tree(RemovalConiferPath, 0, 0));
    ASSERT_NE(nullptr, Tree(RemovalBroadleafPath, 2, 0));
    EXPECT_EQ((std::vector<uint32_t>{RemovalRed, RemovalGreen, RemovalRed, RemovalGreen}), Drawn(*tool, 0, 0, 3, 0));
    int32_t label = -1;
    int32_t width = 0;
    int32_t height = 0;
    int32_t count = 0;
    EXPECT_EQ(DragTool::StatusPossible, tool->Evaluate(TileAt(x + 9, y + 7), TileAt(x, y), label, width, height, count));
    EXPECT_EQ(DragTool::LabelSize, label);
    EXPECT_EQ(10, width);
    EXPECT_EQ(8, height);
    EXPECT_EQ(1, count);

    ASSERT_TRUE(ApplyRect(*tool, 3, 0, 0, 0));
    const std::vector<ComponentEntity*> markers = Markers();
    ASSERT_EQ(2u, markers.size());
    EXPECT_EQ(markers[0], loop->tileMap->GetBlocking(TileAt(x, y)));
    EXPECT_EQ(markers[1], loop->tileMap->GetBlocking(TileAt(x + 2, y)));
    EXPECT_EQ((std::vector<uint32_t>(4, RemovalGreen)), Drawn(*tool, 0, 0, 3, 0));
    ASSERT_TRUE(ApplyRect(*tool, 0, 0, 3, 0));
    EXPECT_EQ(2u, Markers().size()) << "no second marker";
}

// A tree on a tile the marker's mask refuses is neither marked nor drawn red; with the listed kinds limited to the
// conifer, a broadleaf is left alone.
TEST_F(RemovalToolTest, TheMarkersMaskAndTheListedKindsLimitTheClearing)
{
    RemovalTool* tool = StartRemoval(RemovalClearPath);
    ASSERT_NE(nullptr, tool);
    ASSERT_NE(nullptr, tool->removalDescription);
    CreateDragDescription* markerDrag = marker->GetDescription<CreateDragDescription>();
    ASSERT_NE(nullptr, markerDrag);
    ASSERT_NE(nullptr, Tree(RemovalConiferPath, 0, 0));
    ASSERT_NE(nullptr, Tree(RemovalBroadleafPath, 1, 0));
    const uint32_t keptMask = markerDrag->tileMask;
    markerDrag->tileMask &= ~TileMap::TypeBit(loop->tileMap->GetTileType(TileAt(x, y)));
    EXPECT_EQ((std::vector<uint32_t>{RemovalGreen, RemovalGreen}), Drawn(*tool, 0, 0, 1, 0));
    ASSERT_TRUE(ApplyRect(*tool, 0, 0, 1, 0));
    EXPECT_TRUE(Markers().empty());
    markerDrag->tileMask = keptMask;

    tool->removalDescription->removableKinds.Add(Kind(RemovalConiferPath));
    EXPECT_EQ((std::vector<uint32_t>{RemovalRed, RemovalGreen}), Drawn(*tool, 0, 0, 1, 0));
    ASSERT_TRUE(ApplyRect(*tool, 0, 0, 1, 0));
    tool->removalDescription->removableKinds.Clear();
    const std::vector<ComponentEntity*> markers = Markers();
    ASSERT_EQ(1u, markers.size());
    EXPECT_EQ(markers[0], loop->tileMap->GetBlocking(TileAt(x, y)));
}

// Over roads: a planned road goes at once, its work with it; a finished road gets a marker and stays until the
// marker's work takes it up; a second drag adds no second marker.
TEST_F(RemovalToolTest, PlannedRoadsGoAndFinishedOnesAreMarked)
{
    RemovalTool* tool = StartRemoval(RemovalRoadsPath);
    ASSERT_NE(nullptr, tool);
    TileMap& map = *loop->tileMap;
    const Object::ExternalPtr<ComponentDescription> stone = Good(L"stone");
    const int32_t planned = TileAt(x, y);
    const int32_t finished = TileAt(x + 1, y);
    map.PlanRoad(planned, 0, TileMap::RoadSurface, stone);
    map.PlanRoad(finished, 0, TileMap::RoadSurface, stone);
    loop->workManager->RemoveWork(loop->workManager->FindWorkAtTile(finished)->id);
    map.CompleteRoad(finished, 0, TileMap::RoadSurface);
    ASSERT_TRUE(map.HasRoad(planned));
    ASSERT_TRUE(map.HasRoad(finished));
    EXPECT_EQ((std::vector<uint32_t>{RemovalRed, RemovalRed, RemovalGreen}), Drawn(*tool, 0, 0, 2, 0));

    ASSERT_TRUE(ApplyRect(*tool, 0, 0, 2, 0));
    EXPECT_FALSE(map.HasRoad(planned)) << "the plan is cancelled";
    EXPECT_EQ(nullptr, loop->workManager->FindWorkAtTile(planned));
    EXPECT_TRUE(map.HasRoad(finished)) << "the built road stays until worked";
    std::vector<ComponentEntity*> markers = Markers();
    ASSERT_EQ(1u, markers.size());
    EXPECT_EQ(markers[0], map.GetBlocking(finished));
    ASSERT_TRUE(ApplyRect(*tool, 0, 0, 2, 0));
    EXPECT_EQ(1u, Markers().size());
}

// The demolition tool orders a building down once; while it is being removed it is not ordered again (nor drawn
// red); the cancel tool withdraws the order and deletes the markers in its rectangle.
TEST_F(RemovalToolTest, DemolitionIsOrderedOnceAndCancelled)
{
    RemovalTool* tool = StartRemoval(RemovalDemolishPath);
    ASSERT_NE(nullptr, tool);
    ComponentEntity* house = PlaceFinished(L"Game/Building/House.rsc", x, y);
    ASSERT_NE(nullptr, house);
    int32_t hx = 0;
    int32_t hy = 0;
    house->GetComponent<MapComponent>()->GetPosition(hx, hy);
    DestroyComponent* destroy = house->GetComponent<DestroyComponent>();
    ASSERT_NE(nullptr, destroy);
    ASSERT_FALSE(destroy->IsBeingRemoved());
    const int32_t tile = TileAt(hx, hy);
    ASSERT_TRUE(tool->Apply(tile, tile));
    EXPECT_TRUE(destroy->IsBeingRemoved());
    EXPECT_FALSE(tool->IsDemolishable(house)) << "not ordered again";
    tool->dragging = true;
    tool->startTile = tile;
    tool->endTile = tile;
    Collection::Array<ToolController::TileMark> marks;
    DrawnMarks(false, marks);
    ASSERT_EQ(1, marks.GetCount());
    EXPECT_EQ(RemovalGreen, marks[0].colour);

    RemovalTool* clearing = Use(RemovalClearPath);
    ASSERT_NE(nullptr, clearing);
    ASSERT_NE(nullptr, Tree(RemovalConiferPath, 5, 3));
    ASSERT_TRUE(clearing->Apply(TileAt(x + 5, y + 3), TileAt(x + 5, y + 3)));
    ASSERT_EQ(1u, Markers().size());

    RemovalTool* cancel = Use(RemovalCancelPath);
    ASSERT_NE(nullptr, cancel);
    EXPECT_TRUE(cancel->IsCancellable(house));
    ASSERT_TRUE(cancel->Apply(tile, TileAt(x + 5, y + 3)));
    EXPECT_FALSE(destroy->IsBeingRemoved()) << "the order is withdrawn";
    EXPECT_TRUE(Markers().empty()) << "the marker is deleted";
}

// The demolition tool dragged over one fence of a pen orders the whole pen away, drawn red on its pieces' tiles; with
// nothing to empty or take down it goes within a second, its pieces and their tiles with it.
TEST_F(RemovalToolTest, APenIsDemolishedWholeFromAnyOfItsPieces)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(FindOpenGround(6, 4, x, y));
    const Object::ExternalPtr<ComponentDescription> pen = Kind(L"Game/Building/Pen.rsc");
    FencedTool* fencing = Choose<FencedTool>(pen.Get());
    ASSERT_NE(nullptr, fencing);
    ASSERT_NE(nullptr, fencing->rotationSetting);
    fencing->rotationSetting->rotation = 0;
    ASSERT_TRUE(fencing->Apply(TileAt(x, y), TileAt(x + 4, y + 2)));
    Run(1.0f);
    ComponentEntity* fence = loop->tileMap->GetEntityAt(TileAt(x, y + 1));
    ASSERT_NE(nullptr, fence);
    ComponentEntity* enclosure = MultiObjectComponent::CompositeOf(fence);
    ASSERT_NE(nullptr, enclosure);
    ASSERT_EQ(pen.Get(), enclosure->componentDescription.Get());
    std::vector<ComponentEntity*> pieces;
    const MultiObjectComponent& composite = *enclosure->GetComponent<MultiObjectComponent>();
    for (int32_t i = 0; i < composite.children.GetCount(); ++i)
        pieces.push_back(composite.children[i]);
    ASSERT_FALSE(pieces.empty());

    marker = Kind(RemovalMarkerPath);
    RemovalTool* tool = Use(RemovalDemolishPath);
    ASSERT_NE(nullptr, tool);
    EXPECT_EQ((std::vector<uint32_t>{RemovalRed, RemovalGreen}), Drawn(*tool, 0, 1, 1, 1));
    ASSERT_TRUE(ApplyRect(*tool, 0, 1, 0, 1));
    EXPECT_TRUE(enclosure->GetComponent<DestroyComponent>()->IsBeingRemoved() || enclosure->IsRemoved());
    Run(1.0f);
    const EntityManager& entities = *loop->entityManager;
    for (int32_t i = 0; i < entities.GetEntityCount(); ++i)
    {
        const ComponentEntity* entity = entities.GetEntity(i);
        EXPECT_NE(pen.Get(), entity->componentDescription.Get()) << "the pen is gone";
        EXPECT_EQ(pieces.end(), std::find(pieces.begin(), pieces.end(), entity)) << "its pieces are gone";
    }
    for (int32_t dy = 0; dy < 3; ++dy)
    {
        for (int32_t dx = 0; dx < 5; ++dx)
            EXPECT_EQ(nullptr, loop->tileMap->GetEntityAt(TileAt(x + dx, y + dy))) << dx << ", " << dy;
    }
}

// The hurry tool gives the work of a marked tile the front of the queue.
TEST_F(RemovalToolTest, TheHurryToolPutsTheWorkFirst)
{
    RemovalTool* clearing = StartRemoval(RemovalClearPath);
    ASSERT_NE(nullptr, clearing);
    ASSERT_NE(nullptr, Tree(RemovalConiferPath, 0, 0));
    ASSERT_TRUE(ApplyRect(*clearing, 0, 0, 0, 0));
    ASSERT_EQ(1u, Markers().size());
    ComponentEntity* flag = Markers()[0];
    Run(1.0f);
    const WorkComponent* work = flag->GetComponent<WorkComponent>();
    ASSERT_NE(nullptr, work);
    ASSERT_NE(nullptr, work->GetWork()) << "the marker offers its clearing";

    RemovalTool* hurry = Use(RemovalPriorityPath);
    ASSERT_NE(nullptr, hurry);
    EXPECT_TRUE(hurry->IsPrioritizable(flag));
    ASSERT_TRUE(hurry->Apply(TileAt(x, y), TileAt(x + 1, y)));
    const int32_t mine = work->GetWork()->priority;
    const Collection::Map<int32_t, Work*>& works = loop->workManager->GetWorks();
    for (auto it = works.GetFirst(); it.IsValid(); it.Next())
    {
        if (it->value != work->GetWork())
        {
            EXPECT_LT(mine, it->value->priority);
        }
    }
}

// Under the tutorial's restriction only the required rectangle is carried out; a type whose marker is missing
// refuses every rectangle.
TEST_F(RemovalToolTest, TheRestrictionAndAMissingMarkerRefuse)
{
    RemovalTool* tool = StartRemoval(RemovalClearPath);
    ASSERT_NE(nullptr, tool);
    ASSERT_NE(nullptr, Tree(RemovalConiferPath, 0, 0));
    tools->SetRestriction(true, kinds.back().Get(), nullptr, TileAt(x, y), TileAt(x + 1, y + 1), -1);
    int32_t label = -1;
    int32_t width = 0;
    int32_t height = 0;
    int32_t count = 0;
    EXPECT_EQ(DragTool::StatusRefused, tool->Evaluate(TileAt(x, y), TileAt(x + 2, y + 1), label, width, height, count));
    EXPECT_FALSE(ApplyRect(*tool, 0, 0, 2, 1));
    EXPECT_TRUE(Markers().empty());
    EXPECT_EQ(DragTool::StatusPossible, tool->Evaluate(TileAt(x + 1, y + 1), TileAt(x, y), label, width, height, count));
    tools->SetRestriction(false, nullptr, nullptr, -1, -1, -1);

    const Object::ExternalPtr<ComponentDescription> keptMarker = tool->removalDescription->markerDescription;
    tool->removalDescription->markerDescription = Object::ExternalPtr<ComponentDescription>();
    EXPECT_FALSE(ApplyRect(*tool, 0, 0, 1, 1));
    tool->removalDescription->markerDescription = keptMarker;
    EXPECT_TRUE(Markers().empty());
    EXPECT_TRUE(ApplyRect(*tool, 0, 0, 1, 1));
    EXPECT_EQ(1u, Markers().size());
}

// The town's laborers clear a marked tree and a marked road tile; each marker then goes.
TEST_F(RemovalToolTest, MarkedTreesAndRoadsAreCleared)
{
    RemovalTool* clearing = StartRemoval(RemovalClearPath);
    ASSERT_NE(nullptr, clearing);
    ComponentEntity* tree = Tree(RemovalConiferPath, 0, 0);
    ASSERT_NE(nullptr, tree);
    ASSERT_TRUE(ApplyRect(*clearing, 0, 0, 0, 0));
    TileMap& map = *loop->tileMap;
    const int32_t road = TileAt(x + 2, y);
    map.PlanRoad(road, 0, TileMap::RoadSurface, Good(L"stone"));
    loop->workManager->RemoveWork(loop->workManager->FindWorkAtTile(road)->id);
    map.CompleteRoad(road, 0, TileMap::RoadSurface);
    RemovalTool* roads = Use(RemovalRoadsPath);
    ASSERT_NE(nullptr, roads);
    ASSERT_TRUE(roads->Apply(road, road));
    ASSERT_EQ(2u, Markers().size());
    EXPECT_TRUE(RunUntil(300.0f, [&]() { return Markers().empty(); })) << "the markers go once their tiles are clear";
    EXPECT_EQ(nullptr, map.GetEntityAt(TileAt(x, y))) << "the tree is cleared";
    EXPECT_FALSE(map.HasRoad(road)) << "the road is taken up";
}
