// The composite tools in a new town of the built data. A bridge over a river painted on open ground and a pen beside
// it, kept through a save and a load: each composite lists the same pieces, which pick it, the bridge's tiles are
// still walked, and a click on a piece picks the whole. And a scripted run of the pointer: a bridge dragged over the
// map's own river, a pen dragged out, a house clicked with the route tool.
#include "DragToolFixture.h"
#include "X64Only.h"

#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "entity/MultiObjectComponent.h"
#include "entity/PickingComponent.h"
#include "interface/tools/BridgeTool.h"
#include "interface/tools/FencedTool.h"
#include "interface/tools/PathTool.h"
#include "citizen/CitizenComponent.h"
#include "economy/WorkPlaceComponent.h"
#include "world/tilemap/TileMap.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{
    constexpr const wchar_t* CompositeBridgePath = L"Game/Building/Bridge.rsc";
    constexpr const wchar_t* CompositePenPath = L"Game/Building/Pen.rsc";
    constexpr const wchar_t* CompositeRoutesPath = L"Game/Building/Routes.rsc";

    // A piece as the composite lists it: its kind and its footprint.
    struct CompositeSavePiece
    {
        const ComponentDescription* kind;
        std::array<int32_t, 5> rect;  // x, y, width, height, rotation
        bool operator==(const CompositeSavePiece& other) const = default;
    };

    struct CompositeSaveTest : DragToolFixture::DragScenario
    {
        // The newest entity of the kind.
        ComponentEntity* Newest(const wchar_t* path) const
        {
            const Object::ExternalPtr<ComponentDescription> kind = Kind(path);
            const EntityManager& entities = *loop->entityManager;
            for (int32_t i = entities.GetEntityCount() - 1; i >= 0; --i)
            {
                if (entities.GetEntity(i)->componentDescription.Get() == kind.Get())
                    return entities.GetEntity(i);
            }
            return nullptr;
        }

        // The composite's pieces; each is expected to pick the composite.
        static std::vector<CompositeSavePiece> PiecesOf(ComponentEntity* composite)
        {
            std::vector<CompositeSavePiece> pieces;
            const MultiObjectComponent* list = composite->GetComponent<MultiObjectComponent>();
            for (int32_t i = 0; list != nullptr && i < list->children.GetCount(); ++i)
            {
                ComponentEntity* piece = list->children[i];
                const MapComponent& map = *piece->GetComponent<MapComponent>();
                CompositeSavePiece entry{piece->componentDescription.Get(), {}};
                map.GetRect(entry.rect[0], entry.rect[1], entry.rect[2], entry.rect[3]);
                entry.rect[4] = map.GetRotation();
                pieces.push_back(entry);
                const PickingComponent* picking = piece->GetComponent<PickingComponent>();
                EXPECT_TRUE(picking != nullptr && picking->userData == composite) << i;
            }
            return pieces;
        }
    };
}

TEST_F(CompositeSaveTest, BridgesAndPensKeepTheirPiecesThroughASaveAndALoad)
{
    X64_ONLY(X64Only::SameGame);
    ASSERT_TRUE(Start());
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(FindOpenGround(12, 9, x, y));
    const int32_t river[6] = {TileMap::FlatGround, TileMap::ShallowWater, TileMap::DeepWater, TileMap::DeepWater,
                              TileMap::ShallowWater, TileMap::FlatGround};
    for (int32_t i = 0; i < 6; ++i)
        loop->tileMap->SetTileType(TileAt(x + i, y + 1), river[i]);
    BridgeTool* bridging = Choose<BridgeTool>(Kind(CompositeBridgePath).Get());
    ASSERT_NE(nullptr, bridging);
    ASSERT_TRUE(bridging->Apply(TileAt(x, y + 1), TileAt(x + 5, y + 1)));
    FencedTool* fencing = Choose<FencedTool>(Kind(CompositePenPath).Get());
    ASSERT_NE(nullptr, fencing);
    ASSERT_TRUE(fencing->Apply(TileAt(x + 1, y + 4), TileAt(x + 7, y + 8)));
    ComponentEntity* bridge = Newest(CompositeBridgePath);
    ComponentEntity* pen = Newest(CompositePenPath);
    ASSERT_TRUE(bridge != nullptr && pen != nullptr);
    const std::vector<CompositeSavePiece> bridgePieces = PiecesOf(bridge);
    const std::vector<CompositeSavePiece> penPieces = PiecesOf(pen);
    EXPECT_EQ(3u, bridgePieces.size()) << "end, two tiles, end";
    EXPECT_EQ(15u, penPieces.size()) << "7 x 5: the gate, four posts, three pieces on each long side, two on each short";

    SaveAndRestore();
    tools = loop->toolController;
    ASSERT_NE(nullptr, tools);
    bridge = Newest(CompositeBridgePath);
    pen = Newest(CompositePenPath);
    ASSERT_TRUE(bridge != nullptr && pen != nullptr);
    EXPECT_TRUE(bridgePieces == PiecesOf(bridge));
    EXPECT_TRUE(penPieces == PiecesOf(pen));
    for (int32_t i = 1; i <= 4; ++i)
        EXPECT_TRUE(loop->tileMap->IsWalkable(TileAt(x + i, y + 1))) << i;

    PathTool* routes = Choose<PathTool>(Kind(CompositeRoutesPath).Get());
    ASSERT_NE(nullptr, routes);
    FrameAt(TileAt(x + 2, y + 1), true);
    FrameAt(TileAt(x + 2, y + 1), false);
    EXPECT_EQ(bridge, routes->GetSelectedEntity());
}

namespace
{
    // A straight span over the map's own water that the tool accepts, its water at most the length: from a shore
    // tile before water along a row or a column to the first shore tile after it. False when none is found.
    bool CompositeFindCrossing(const BridgeTool& tool, const TileMap& map, int32_t maxWater, int32_t& from, int32_t& to)
    {
        const int32_t n = map.GetSize();
        for (int32_t a = 2; a < n - 2; ++a)
        {
            for (int32_t b = 2; b < n - 2; ++b)
            {
                for (const bool alongY : {false, true})
                {
                    const int32_t start = alongY ? a + b * n : b + a * n;
                    const int32_t step = alongY ? n : 1;
                    if (map.IsWalkable(start) == false || map.IsWalkable(start + step))
                        continue;
                    int32_t end = start + step;
                    int32_t water = 0;
                    while (water <= maxWater && end / n < n - 1 && end % n < n - 1 && !map.IsWalkable(end))
                    {
                        end += step;
                        ++water;
                    }
                    if (water <= maxWater && tool.CheckSpan(start, end, nullptr))
                    {
                        from = start;
                        to = end;
                        return true;
                    }
                }
            }
        }
        return false;
    }
}

TEST_F(CompositeSaveTest, ARiverBridgedAPenFencedAndAHouseClickedWithThePointer)
{
    X64_ONLY(X64Only::SameGame);
    ASSERT_TRUE(Start());
    BridgeTool* bridging = Choose<BridgeTool>(Kind(CompositeBridgePath).Get());
    ASSERT_NE(nullptr, bridging);
    int32_t from = -1;
    int32_t to = -1;
    ASSERT_TRUE(CompositeFindCrossing(*bridging, *loop->tileMap, 16, from, to)) << "the river valley has a crossing";
    int32_t water = 0;
    ASSERT_TRUE(bridging->CheckSpan(from, to, &water));
    Drag(from, to);
    ComponentEntity* bridge = Newest(CompositeBridgePath);
    ASSERT_NE(nullptr, bridge);
    Collection::Array<int32_t> lengths;
    BridgeTool::PieceList(water, lengths);
    const std::vector<CompositeSavePiece> bridgePieces = PiecesOf(bridge);
    ASSERT_EQ(static_cast<size_t>(lengths.GetCount()), bridgePieces.size());
    for (int32_t i = 0; i < lengths.GetCount(); ++i)
        EXPECT_EQ(bridging->GetPieceKind(lengths[i]), bridgePieces[i].kind) << i;

    FencedTool* fencing = Choose<FencedTool>(Kind(CompositePenPath).Get());
    ASSERT_NE(nullptr, fencing);
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(FindOpenGround(5, 4, x, y));
    Drag(TileAt(x, y), TileAt(x + 4, y + 3));
    ComponentEntity* pen = Newest(CompositePenPath);
    ASSERT_NE(nullptr, pen);
    EXPECT_EQ(12u, PiecesOf(pen).size()) << "5 x 4: the gate, four posts, two, two, one and one";

    ASSERT_TRUE(FindOpenGround(2, 2, x, y));
    ComponentEntity* house = PlaceFinished(L"Game/Building/House.rsc", x, y);
    ComponentEntity* work = PlaceFinished(L"Game/Building/Forester.rsc", x + 10, y + 5);
    ASSERT_TRUE(house != nullptr && work != nullptr);
    CitizenComponent* worker = Adults().front();
    worker->SetProfession(work->GetComponent<WorkPlaceComponent>()->GetProfession(), work);
    worker->SetHome(house, 0);
    PathTool* routes = Choose<PathTool>(Kind(CompositeRoutesPath).Get());
    ASSERT_NE(nullptr, routes);
    FrameAt(TileAt(x, y), true);
    FrameAt(TileAt(x, y), false);
    EXPECT_EQ(house, routes->GetSelectedEntity());
    EXPECT_EQ(1, routes->routes.GetCount());
    EXPECT_LT(0, routes->routeTiles.GetCount());
}
