// The bridge tool. Headless, on the controller's 64-tile map painted line by line: the end's snap, the span's test by
// a table of lines and side strips, the piece lists, the bar's numbers and the refusal of incomplete pieces, and the
// bridge a span builds (its footprint, its pieces in order with their turns, the pieces picked as the bridge). On the
// built data, in a new town with a river painted over open ground: the line and its side strips drawn, and a bridge
// dragged with the pointer.
#include "DragToolFixture.h"
#include "ToolControllerFixture.h"
#include "X64Only.h"

#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "entity/MapDescription.h"
#include "entity/ModelComponent.h"
#include "entity/ModelDescription.h"
#include "entity/MultiObjectComponent.h"
#include "entity/PickingComponent.h"
#include "entity/PickingDescription.h"
#include "entity/RunningGame.h"
#include "entity/StateMachineComponent.h"
#include "interface/tools/BridgeTool.h"
#include "interface/tools/ToolDescriptions.h"
#include "world/tilemap/TileMap.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace
{
    using ToolControllerFixture::MapSize;

    constexpr uint32_t BridgeWaterTypes = 0x180;
    constexpr uint32_t BridgeShoreTypes = 0x404;
    constexpr uint32_t BridgeDeepTypes = 0x100;
    constexpr uint32_t BridgeSideTypes = 0x584;
    constexpr uint8_t BridgePieceTileType = TileMap::BoatFootprint;

    // The tile type of a letter of a painted line: L flat land, l other land, H high land (no shore), w shallow
    // water, D deep water, R a finished road.
    int32_t BridgeTypeOf(char letter)
    {
        switch (letter)
        {
        case 'l':
            return TileMap::Land;
        case 'H':
            return TileMap::HighLand;
        case 'w':
            return TileMap::ShallowWater;
        case 'D':
            return TileMap::DeepWater;
        case 'R':
            return TileMap::RoadSurface;
        default:
            return TileMap::FlatGround;
        }
    }

    struct BridgeToolTest : ToolControllerFixture::ControllerTest
    {
        // The tool of a bridge type with reach 1 whose pieces have a footprint of type 9, a model and a picking mesh;
        // the map all flat land.
        BridgeTool* Start()
        {
            keptMap = RunningGame::GetTileMap();
            RunningGame::SetTileMap(&tileMap);
            controller->Startup();
            bridge = Cached<CreateBridgeDescription>();
            bridge->waterMask = BridgeWaterTypes;
            bridge->shoreMask = BridgeShoreTypes;
            bridge->deepMask = BridgeDeepTypes;
            bridge->sideMask = BridgeSideTypes;
            bridge->sideReach = 1;
            MapDescription* pieceMap = Cached<MapDescription>();
            pieceMap->tileType = BridgePieceTileType;
            for (int32_t i = 0; i < CreateBridgeDescription::PieceCount; ++i)
                bridge->pieces[i] = KindOf({pieceMap, Cached<ModelDescription>(), Cached<PickingDescription>()});
            MapDescription* bridgeMap = Cached<MapDescription>();
            bridgeMap->noOccupancy = true;
            kind = KindOf({bridgeMap, Cached<MultiObjectDescription>(), bridge, Cached<StateMachineDescription>()});
            for (int32_t tile = 0; tile < tileMap.GetTileCount(); ++tile)
                tileMap.SetTileType(tile, TileMap::FlatGround);
            controller->SetTool(kind);
            return dynamic_cast<BridgeTool*>(controller->tool);
        }

        void TearDown() override
        {
            for (int32_t tile : blockedTiles)
                tileMap.SetBlockingAt(tile, nullptr);
            tileMap.GetPlannedRoads().Clear();
            if (game)
                game->entityManager = nullptr;
            manager.Clear();
            ControllerTest::TearDown();
            if (keptMap != &tileMap)
                RunningGame::SetTileMap(keptMap);
        }

        static int32_t Tile(int32_t x, int32_t y) { return x + y * MapSize; }

        // Paints the letters from (x, y) along x, or along y; a blank leaves its tile as it is.
        void Paint(int32_t x, int32_t y, bool alongY, const std::string& letters)
        {
            for (size_t i = 0; i < letters.size(); ++i)
            {
                if (letters[i] != ' ')
                    tileMap.SetTileType(Tile(x + (alongY ? 0 : int32_t(i)), y + (alongY ? int32_t(i) : 0)),
                                        BridgeTypeOf(letters[i]));
            }
        }

        void Block(int32_t tile)
        {
            blockers.push_back(Build(KindOf({})));
            blockedTiles.push_back(tile);
            tileMap.SetBlockingAt(tile, blockers.back());
        }

        CreateBridgeDescription* bridge = nullptr;
        ComponentDescription* kind = nullptr;
        EntityManager manager;
        std::vector<ComponentEntity*> blockers;
        std::vector<int32_t> blockedTiles;
        TileMap* keptMap = &tileMap;
    };

    struct BridgeSpanCase
    {
        const char* name;
        const char* line;  // painted from (20, 30) along x, or along y
        const char* side;  // the side tiles at +1 across the line: letters as the line's, B blocked, P a planned road
        bool blockLine;    // a blocking object on the line's second tile
        bool ok;
        int32_t water;
    };

    const BridgeSpanCase BridgeSpanCases[] = {
        {"land, water, deep water, land", "LwDL", "", false, true, 2},
        {"several shore tiles at either end", "LlLwwDwLlL", "", false, true, 4},
        {"shallow everywhere", "LwwwL", "", false, false, 3},
        {"the first water tile is not tested for depth", "LDwL", "", false, false, 2},
        {"high land is no shore", "HwDL", "", false, false, 2},
        {"no shore before", "wDL", "", false, false, 2},
        {"no shore after", "LwD", "", false, false, 2},
        {"a shore tile ends the water; more water refuses", "LwDLwL", "", false, false, 2},
        {"a road beside the first water tile is not tested", "LwDL", " R  ", false, true, 2},
        {"a road beside a later water tile", "LwDL", "  R ", false, false, 2},
        {"a planned road beside it", "LwDL", "  P ", false, false, 2},
        {"a blocked side tile", "LwDL", "  B ", false, false, 2},
        {"a side tile of no side type", "LwDL", "  H ", false, false, 2},
        {"water beside the water is free", "LwDL", "  w ", false, true, 2},
        {"a blocking object on the line", "LwDL", "", true, false, 2},
    };
}

TEST_F(BridgeToolTest, TheEndSnapsOntoTheStartsRowOrColumn)
{
    struct Case
    {
        int32_t ex, ey;
        int32_t sx, sy;  // snapped
    };
    // From (10, 10): along y only while |dx| < |dy|; a tie stays on the start's row.
    const Case cases[] = {{13, 11, 13, 10}, {11, 14, 10, 14}, {13, 13, 13, 10}, {7, 10, 7, 10}, {10, 3, 10, 3},
                          {10, 10, 10, 10}, {6, 7, 6, 10}};
    for (const Case& c : cases)
        EXPECT_EQ(Tile(c.sx, c.sy), BridgeTool::SnapEnd(Tile(10, 10), Tile(c.ex, c.ey), MapSize)) << c.ex << " " << c.ey;
    EXPECT_EQ(-1, BridgeTool::SnapEnd(Tile(10, 10), -1, MapSize));
}

TEST_F(BridgeToolTest, ASpanReadsShoreWaterShoreWithDeepWaterAndFreeSides)
{
    BridgeTool* tool = Start();
    ASSERT_NE(nullptr, tool);
    for (bool alongY : {false, true})
    {
        for (const BridgeSpanCase& c : BridgeSpanCases)
        {
            SCOPED_TRACE(testing::Message() << c.name << (alongY ? " along y" : " along x"));
            const int32_t length = static_cast<int32_t>(std::strlen(c.line));
            for (int32_t m = -1; m <= 1; ++m)
                Paint(alongY ? 20 + m : 20, alongY ? 30 : 30 + m, alongY, std::string(length, 'L'));
            tileMap.GetPlannedRoads().Clear();
            Paint(20, 30, alongY, c.line);
            const std::string side = c.side;
            for (size_t i = 0; i < side.size(); ++i)
            {
                const int32_t tile = alongY ? Tile(21, 30 + int32_t(i)) : Tile(20 + int32_t(i), 31);
                if (side[i] == 'B')
                    Block(tile);
                else if (side[i] == 'P')
                    tileMap.GetPlannedRoads().Insert(tile);
                else if (side[i] != ' ')
                    tileMap.SetTileType(tile, BridgeTypeOf(side[i]));
            }
            if (c.blockLine)
                Block(alongY ? Tile(20, 31) : Tile(21, 30));
            const int32_t a = Tile(20, 30);
            const int32_t b = alongY ? Tile(20, 30 + length - 1) : Tile(20 + length - 1, 30);
            int32_t water = -1;
            EXPECT_EQ(c.ok, tool->CheckSpan(a, b, &water));
            EXPECT_EQ(c.water, water);
            EXPECT_EQ(c.ok, tool->CheckSpan(b, a, nullptr)) << "either way round";
            for (size_t i = 0; i < blockers.size(); ++i)
                tileMap.SetBlockingAt(blockedTiles[i], nullptr);
            blockers.clear();
            blockedTiles.clear();
        }
    }
}

// A bridge along the map's edge would have side tiles off the map: they are not free.
TEST_F(BridgeToolTest, SideTilesOffTheMapAreNotFree)
{
    BridgeTool* tool = Start();
    ASSERT_NE(nullptr, tool);
    Paint(20, 0, false, "LwDL");
    EXPECT_FALSE(tool->CheckSpan(Tile(20, 0), Tile(23, 0), nullptr));
    Paint(MapSize - 1, 20, true, "LwDL");
    EXPECT_FALSE(tool->CheckSpan(Tile(MapSize - 1, 20), Tile(MapSize - 1, 23), nullptr));
    Paint(20, 1, false, "LwDL");
    EXPECT_TRUE(tool->CheckSpan(Tile(20, 1), Tile(23, 1), nullptr)) << "one row in, the sides are on the map";
}

TEST(BridgeToolPieces, ThePieceListGrowsTowardsTheCentreAndCoversTheWater)
{
    struct Case
    {
        int32_t water;
        std::vector<int32_t> lengths;
    };
    const Case cases[] = {{1, {0, 0}},
                          {2, {0, 0}},
                          {3, {0, 1, 0}},
                          {4, {0, 2, 0}},
                          {11, {0, 8, 1, 0}},
                          {13, {0, 1, 8, 2, 0}},
                          {20, {0, 1, 4, 8, 4, 1, 0}},
                          {37, {0, 1, 4, 8, 8, 8, 4, 2, 0}}};
    for (const Case& c : cases)
    {
        Collection::Array<int32_t> lengths;
        BridgeTool::PieceList(c.water, lengths);
        EXPECT_EQ(c.lengths, std::vector<int32_t>(lengths.GetData(), lengths.GetData() + lengths.GetCount()))
            << c.water;
    }
    for (int32_t water = 2; water <= 100; ++water)
    {
        Collection::Array<int32_t> lengths;
        BridgeTool::PieceList(water, lengths);
        int32_t covered = 0;
        for (int32_t i = 0; i < lengths.GetCount(); ++i)
            covered += lengths[i] == BridgeTool::EndPiece ? 1 : lengths[i];
        EXPECT_EQ(water, covered) << water;
    }
}

// The bar counts the water tiles of the snapped span; a piece type missing or lacking its model refuses any span.
TEST_F(BridgeToolTest, EvaluateCountsTheWaterOfTheSnappedSpan)
{
    BridgeTool* tool = Start();
    ASSERT_NE(nullptr, tool);
    Paint(20, 30, false, "LwDwL");
    int32_t label = -1;
    int32_t width = -1;
    int32_t height = -1;
    int32_t count = -1;
    EXPECT_EQ(DragTool::StatusPossible, tool->Evaluate(Tile(20, 30), Tile(24, 32), label, width, height, count));
    EXPECT_EQ(DragTool::LabelCount, label);
    EXPECT_EQ((std::array<int32_t, 3>{3, 3, 3}), (std::array<int32_t, 3>{width, height, count}));
    EXPECT_EQ(DragTool::StatusRefused, tool->Evaluate(Tile(20, 30), Tile(22, 37), label, width, height, count))
        << "snapped onto the start's column: all land";
    EXPECT_EQ((std::array<int32_t, 4>{DragTool::LabelCount, 0, 0, 1}),
              (std::array<int32_t, 4>{label, width, height, count}));
    EXPECT_EQ(DragTool::StatusRefused, tool->Evaluate(-1, Tile(24, 30), label, width, height, count));

    const Object::ExternalPtr<ComponentDescription> kept = bridge->pieces[3];
    bridge->pieces[3] = nullptr;
    EXPECT_EQ(DragTool::StatusRefused, tool->Evaluate(Tile(20, 30), Tile(24, 30), label, width, height, count));
    EXPECT_FALSE(tool->Apply(Tile(20, 30), Tile(24, 30)));
    bridge->pieces[3] = KindOf({Cached<MapDescription>()});
    EXPECT_EQ(DragTool::StatusRefused, tool->Evaluate(Tile(20, 30), Tile(24, 30), label, width, height, count))
        << "a piece without a model";
    bridge->pieces[3] = kept;
    EXPECT_EQ(DragTool::StatusPossible, tool->Evaluate(Tile(20, 30), Tile(24, 30), label, width, height, count));

    // Bridges ignore the tutorial's restriction.
    controller->SetRestriction(true, kind, nullptr, Tile(1, 1), Tile(2, 2), -1);
    EXPECT_EQ(DragTool::StatusPossible, tool->Evaluate(Tile(20, 30), Tile(24, 30), label, width, height, count));
    controller->SetRestriction(false, nullptr, nullptr, -1, -1, -1);
}

// Along x the bridge covers the water and one tile to each side; its pieces run from the first water tile, the first
// turned back (180) and the others at 0, each picked as the bridge and listed by it; they take their tiles once the
// bridge is placed. Along y the bridge turns 90 and its first piece -90, stored as 270.
TEST_F(BridgeToolTest, ApplyBuildsTheBridgeAndItsPiecesInOrder)
{
    BridgeTool* tool = Start();
    ASSERT_NE(nullptr, tool);
    game->entityManager = &manager;
    struct Piece
    {
        int32_t length;
        int32_t x, y, width, height;
        int32_t rotation;
        float yaw;
    };
    struct Case
    {
        const char* name;
        bool alongY;
        const char* line;  // from (20, 30)
        std::array<int32_t, 5> rect;  // x, y, width, height, rotation
        std::vector<Piece> pieces;
    };
    const Case cases[] = {
        {"along x", false, "LwwDwL", {21, 29, 4, 3, 0},
         {{0, 21, 30, 1, 1, 180, 180.0f}, {2, 22, 30, 2, 1, 0, 0.0f}, {0, 24, 30, 1, 1, 0, 0.0f}}},
        {"along y", true, "LlwDL", {19, 32, 3, 2, 90}, {{0, 20, 32, 1, 1, 270, -90.0f}, {0, 20, 33, 1, 1, 90, 90.0f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int32_t length = static_cast<int32_t>(std::strlen(c.line));
        for (int32_t tile = 0; tile < tileMap.GetTileCount(); ++tile)
            tileMap.SetTileType(tile, TileMap::FlatGround);
        Paint(20, 30, c.alongY, c.line);
        const int32_t entities = manager.GetEntityCount();
        const int32_t end = c.alongY ? Tile(21, 30 + length - 1) : Tile(20 + length - 1, 29);
        ASSERT_TRUE(tool->Apply(Tile(20, 30), end)) << "the end snaps onto the start's line";
        ASSERT_EQ(entities + static_cast<int32_t>(c.pieces.size()) + 1, manager.GetEntityCount());
        ComponentEntity* made = manager.GetEntity(manager.GetEntityCount() - 1);
        ASSERT_EQ(kind, made->componentDescription.Get()) << "the bridge is added after its pieces";
        int32_t rect[4] = {};
        made->GetComponent<MapComponent>()->GetRect(rect[0], rect[1], rect[2], rect[3]);
        EXPECT_EQ(c.rect, (std::array<int32_t, 5>{rect[0], rect[1], rect[2], rect[3],
                                                  made->GetComponent<MapComponent>()->GetRotation()}));
        const MultiObjectComponent& composite = *made->GetComponent<MultiObjectComponent>();
        ASSERT_EQ(static_cast<int32_t>(c.pieces.size()), composite.children.GetCount());
        int32_t covered = 0;
        for (size_t i = 0; i < c.pieces.size(); ++i)
        {
            const Piece& expected = c.pieces[i];
            ComponentEntity* piece = composite.children[static_cast<int32_t>(i)];
            EXPECT_EQ(manager.GetEntity(entities + static_cast<int32_t>(i)), piece) << i;
            EXPECT_EQ(tool->GetPieceKind(expected.length), piece->componentDescription.Get()) << i;
            const MapComponent& footprint = *piece->GetComponent<MapComponent>();
            footprint.GetRect(rect[0], rect[1], rect[2], rect[3]);
            EXPECT_EQ((std::array<int32_t, 5>{expected.x, expected.y, expected.width, expected.height,
                                              expected.rotation}),
                      (std::array<int32_t, 5>{rect[0], rect[1], rect[2], rect[3], footprint.GetRotation()}))
                << i;
            EXPECT_TRUE(footprint.IsOnMap()) << i;
            EXPECT_EQ(BridgePieceTileType, tileMap.GetTileType(Tile(expected.x, expected.y))) << i;
            const ModelComponent& model = *piece->GetComponent<ModelComponent>();
            EXPECT_FLOAT_EQ(expected.yaw, model.yaw) << i;
            const Math::Vector3 middle =
                (tileMap.GetTileCentre(Tile(expected.x, expected.y)) +
                 tileMap.GetTileCentre(Tile(expected.x + expected.width - 1, expected.y + expected.height - 1))) *
                Math::Scalar(0.5f);
            const float* at = model.transform.Offset().AsFloat3();
            EXPECT_EQ((std::array<float, 3>{middle.AsFloat3()[0], middle.AsFloat3()[1], 0.0f}),
                      (std::array<float, 3>{at[0], at[1], at[2]}))
                << i;
            EXPECT_EQ(made, piece->GetComponent<PickingComponent>()->userData) << i;
            covered += std::max(expected.length, 1);
        }
        EXPECT_EQ(covered, composite.buildScale);
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// On the built data

namespace
{
    constexpr const wchar_t* ShippedBridgePath = L"Game/Building/Bridge.rsc";

    struct ShippedBridgeToolTest : DragToolFixture::DragScenario
    {
        // The town, the shipped bridge's tool, and a river line painted along x over open ground: (x, y) is the
        // line's first tile, its side strips the rows above and below.
        BridgeTool* StartBridge(const char* line)
        {
            if (!Start())
                return nullptr;
            kind = Kind(ShippedBridgePath);
            BridgeTool* tool = Choose<BridgeTool>(kind.Get());
            const int32_t length = static_cast<int32_t>(std::strlen(line));
            if (tool == nullptr || !FindOpenGround(length, 5, x, y))
                return nullptr;
            y += 2;
            for (int32_t i = 0; i < length; ++i)
                loop->tileMap->SetTileType(TileAt(x + i, y), BridgeTypeOf(line[i]));
            return tool;
        }

        Object::ExternalPtr<ComponentDescription> kind;
        int32_t x = 0;
        int32_t y = 0;
    };
}

// Each line tile is drawn (water with the open-cell frame, green on a sound span: the shipped bridge draws its shore
// types green on the line too), then its two side tiles; a side tile that is not free turns red and the rest of that
// line tile's side tiles stay red.
TEST_F(ShippedBridgeToolTest, TheLineAndItsSideStripsAreDrawn)
{
    X64_ONLY(X64Only::SameGame);
    BridgeTool* tool = StartBridge("LwDwL");
    ASSERT_NE(nullptr, tool);
    tool->dragging = true;
    tool->startTile = TileAt(x, y);
    tool->endTile = TileAt(x + 4, y + 1);  // snapped onto the row
    Collection::Array<ToolController::TileMark> marks;
    DrawnMarks(false, marks);
    ASSERT_EQ(15, marks.GetCount());
    for (int32_t i = 0; i < 5; ++i)
    {
        const int32_t frame = i == 0 || i == 4 ? ToolController::FrameTile : ToolController::FrameOpenCell;
        const int32_t rows[3] = {y, y - 1, y + 1};
        for (int32_t k = 0; k < 3; ++k)
        {
            const ToolController::TileMark& mark = marks[3 * i + k];
            EXPECT_EQ((std::array<int32_t, 3>{x + i, rows[k], frame}), (std::array<int32_t, 3>{mark.x, mark.y, mark.frame}))
                << i << " " << k;
            EXPECT_EQ(ToolController::OverlayGreen, mark.colour) << i << " " << k;
        }
    }

    // A road below the third line tile: that side tile and the one above after it are red, and so is the line.
    loop->tileMap->SetTileType(TileAt(x + 2, y - 1), TileMap::RoadSurface);
    marks.Clear();
    DrawnMarks(false, marks);
    ASSERT_EQ(15, marks.GetCount());
    EXPECT_EQ(ToolController::OverlayRed, marks[6].colour) << "no line tile is green on a refused span";
    EXPECT_EQ(ToolController::OverlayRed, marks[7].colour);
    EXPECT_EQ(ToolController::OverlayRed, marks[8].colour) << "red is carried to the next side tile";
    EXPECT_EQ(ToolController::OverlayRed, marks[0].colour) << "the whole line is red";

    marks.Clear();
    DrawnMarks(true, marks);
    EXPECT_EQ(0, marks.GetCount()) << "nothing while the interface is busy";
}

// A bridge dragged over three water tiles: the bar counts them, and the release builds the bridge of an end, a piece
// of one tile and an end, whose tiles citizens then walk.
TEST_F(ShippedBridgeToolTest, ABridgeDraggedWithThePointer)
{
    X64_ONLY(X64Only::SameGame);
    BridgeTool* tool = StartBridge("LwDwL");
    ASSERT_NE(nullptr, tool);
    const int32_t before = loop->entityManager->GetEntityCount();
    FrameAt(TileAt(x, y), true);
    FrameAt(TileAt(x + 4, y), true);
    ASSERT_NE(nullptr, tools->createBar);
    FrameAt(TileAt(x + 4, y), false);
    EXPECT_FALSE(tool->dragging);
    ASSERT_EQ(before + 4, loop->entityManager->GetEntityCount());
    ComponentEntity* made = loop->entityManager->GetEntity(before + 3);
    ASSERT_EQ(kind.Get(), made->componentDescription.Get());
    const MultiObjectComponent* composite = made->GetComponent<MultiObjectComponent>();
    ASSERT_NE(nullptr, composite);
    ASSERT_EQ(3, composite->children.GetCount());
    EXPECT_EQ(tool->GetPieceKind(0), composite->children[0]->componentDescription.Get());
    EXPECT_EQ(tool->GetPieceKind(1), composite->children[1]->componentDescription.Get());
    EXPECT_EQ(tool->GetPieceKind(0), composite->children[2]->componentDescription.Get());
    for (int32_t i = 1; i <= 3; ++i)
        EXPECT_TRUE(loop->tileMap->IsWalkable(TileAt(x + i, y))) << i;
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(made, composite->children[i]->GetComponent<PickingComponent>()->userData) << i;
}
