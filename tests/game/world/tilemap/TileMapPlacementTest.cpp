// The tile map's footprints, placement tests, searches and roads.
#include "TileMapFixture.h"
#include "engine/picking/PickingFixture.h"

#include "economy/BuildRoad.h"
#include "economy/WorkManager.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/RunningGame.h"
#include "world/pathing/PathThread.h"
#include "world/terrain/TerrainOverlay.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using TerrainFixture::TerrainBlock;

namespace
{
    int16_t PlacementRaw(float height) { return static_cast<int16_t>(height * 256.0f); }

    // The tile map over terrains the tests shape, with a running game's work manager and an entity manager that owns
    // the occupants a footprint may destroy.
    struct PlacementTest : TileMapFixture::TileMapTest
    {
        void SetUp() override
        {
            TileMapTest::SetUp();
            RunningGame::SetWorkManager(&works);
        }

        void TearDown() override
        {
            RunningGame::SetWorkManager(nullptr);
            entities.Clear();
            TileMapTest::TearDown();
        }

        // A managed entity without components.
        ComponentEntity* Entity()
        {
            ComponentEntity* entity = new ComponentEntity();
            entities.AddEntity(entity, ComponentDescription::NoUpdateGroup);
            return entity;
        }

        // A flat 16-tile terrain with the four corners of each listed tile at the height, and the map over it.
        TileMap& ShapedMap(const std::vector<std::pair<int32_t, int32_t>>& tiles, float height)
        {
            TerrainBlock block = TerrainBlock::Flat(16);
            for (const auto& [x, y] : tiles)
                for (int32_t b = y + 8; b <= y + 9; ++b)
                    for (int32_t a = x + 8; a <= x + 9; ++a)
                        block.Height(a, b) = PlacementRaw(height);
            UseTerrain(block);
            map = std::make_unique<TileMap>();
            map->Init(16);
            return *map;
        }

        // The footprint text of rows given top row (largest y at rotation 0) first.
        static System::String Footprint(const std::vector<std::wstring>& rows)
        {
            std::wstring text;
            for (const std::wstring& row : rows)
                text += row + L"|";
            return System::String(text.c_str());
        }

        // The tile types of a rectangle, top row first, as digits and letters (10 'a', 11 'b').
        std::vector<std::string> Types(int32_t x, int32_t y, int32_t width, int32_t height) const
        {
            std::vector<std::string> rows;
            for (int32_t dy = height - 1; dy >= 0; --dy)
            {
                std::string row;
                for (int32_t dx = 0; dx < width; ++dx)
                    row += "0123456789ab"[map->GetTileType(At(x + dx, y + dy)) % 12];
                rows.push_back(row);
            }
            return rows;
        }

        ComponentDescription kind;
        ComponentDescription otherKind;
        WorkManager works;
        EntityManager entities;
    };
}

// Rotation r of a 3 x 2 text shows its cells as the pictures say (top row first); the map component's table of text
// cell (c, r) to rectangle cell agrees cell by cell; 360 and 450 read as 0, and an empty text is all '#' cells.
TEST_F(PlacementTest, FootprintCharactersReadEveryRotationFromTheSameText)
{
    const System::String text = Footprint({L"abc", L"def"});
    struct Case
    {
        int32_t rotation;
        std::vector<std::string> picture;
    };
    const Case cases[] = {
        {0, {"abc", "def"}},   {90, {"cf", "be", "ad"}}, {180, {"fed", "cba"}},
        {270, {"da", "eb", "fc"}}, {360, {"abc", "def"}}, {450, {"abc", "def"}},
    };
    constexpr int32_t W = 3;
    constexpr int32_t H = 2;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rotation);
        const int32_t width = static_cast<int32_t>(c.picture[0].size());
        const int32_t height = static_cast<int32_t>(c.picture.size());
        for (int32_t dy = 0; dy < height; ++dy)
        {
            for (int32_t dx = 0; dx < width; ++dx)
            {
                const int32_t index = TileMap::FootprintCharIndex(dx, dy, width, height, c.rotation);
                ASSERT_GE(index, 0);
                ASSERT_LT(index, text.GetLength());
                EXPECT_EQ(static_cast<wchar_t>(c.picture[height - 1 - dy][dx]), text.Get()[index]) << dx << "," << dy;
            }
        }
        // The map component's table: text cell (column, row) covers rectangle cell (dx, dy).
        for (int32_t row = 0; row < H; ++row)
        {
            for (int32_t column = 0; column < W; ++column)
            {
                int32_t dx = column;
                int32_t dy = H - 1 - row;
                if (c.rotation == 90)
                {
                    dx = row;
                    dy = column;
                }
                else if (c.rotation == 180)
                {
                    dx = W - 1 - column;
                    dy = row;
                }
                else if (c.rotation == 270)
                {
                    dx = H - 1 - row;
                    dy = W - 1 - column;
                }
                EXPECT_EQ(row * (W + 1) + column, TileMap::FootprintCharIndex(dx, dy, width, height, c.rotation));
            }
        }
    }

    for (int32_t dy = 0; dy < 4; ++dy)
        for (int32_t dx = 0; dx < 5; ++dx)
            EXPECT_EQ(TileMap::OccupiedFootprintCell, TileMap::GetFootprintCell(System::String(), dx, dy, 5, 4, 90));
    // Past the end of a short text: occupied, type kept.
    EXPECT_EQ(TileMap::OpenFootprintCell, TileMap::GetFootprintCell(System::String(L"#."), 1, 1, 2, 2, 0));
    EXPECT_EQ(TileMap::KeptFootprintCell, TileMap::GetFootprintCell(System::String(L"#."), 0, 0, 2, 2, 0));
    EXPECT_EQ(TileMap::FlatFootprintCell, TileMap::GetFootprintCell(System::String(L"_"), 0, 0, 1, 1, 0));
}

TEST_F(PlacementTest, BlockingFootprintsBlockTheirCellsAndClaimTheOpenOnes)
{
    FlatMap(16);
    ComponentEntity* zone = Entity();
    // Rows of y = 3 and y = 2: '.' cells at (2, 3) and (4, 2); 'x' blocks like '#'.
    const System::String footprint = Footprint({L"#.x", L"_#."});
    map->SetBlocking(zone, 2, 2, 3, 2, footprint, 0);
    const PathGrid& grid = SettledGrid();
    for (int32_t y = 2; y < 4; ++y)
    {
        for (int32_t x = 2; x < 5; ++x)
        {
            SCOPED_TRACE(testing::Message() << x << ", " << y);
            const bool open = (x == 3 && y == 3) || (x == 4 && y == 2);
            EXPECT_EQ(open ? nullptr : zone, map->GetBlocking(At(x, y)));
            EXPECT_EQ(open ? 1 : 0, map->GetOpenCount(At(x, y)));
            EXPECT_EQ(TileMap::FlatGround | (open ? 0 : TileMap::GridBlockedBit), grid.GetCell(At(x, y)));
        }
    }
    // A second zone over an open cell adds its claim; undoing one leaves the other's.
    ComponentEntity* other = Entity();
    map->SetBlocking(other, 4, 2, 1, 1, System::String(L"."), 0);
    EXPECT_EQ(2, map->GetOpenCount(At(4, 2)));
    map->SetBlocking(nullptr, 2, 2, 3, 2, footprint, 0);
    for (int32_t y = 2; y < 4; ++y)
        for (int32_t x = 2; x < 5; ++x)
            EXPECT_EQ(nullptr, map->GetBlocking(At(x, y)));
    EXPECT_EQ(1, map->GetOpenCount(At(4, 2)));
    EXPECT_EQ(0, map->GetOpenCount(At(3, 3)));
    EXPECT_EQ(TileMap::FlatGround, SettledGrid().GetCell(At(2, 2)));
    // Undone again: a claim at 0 stays at 0.
    map->SetBlocking(nullptr, 2, 2, 3, 2, footprint, 0);
    EXPECT_EQ(0, map->GetOpenCount(At(3, 3)));
    EXPECT_EQ(0, map->GetOpenCount(At(4, 2)));
}

TEST_F(PlacementTest, OccupyingFootprintsTypeTheirCellsAndReplaceOtherOccupants)
{
    FlatMap(16);
    map->SetTileType(At(4, 5), TileMap::Land);
    map->SetTileType(At(2, 4), TileMap::Land);
    ComponentEntity* old = Entity();
    ComponentEntity* house = Entity();
    map->SetOccupantAt(old, TileMap::FlatGround, At(6, 6));

    // Top row y = 5: '#', '.', 'x'; bottom row y = 4: '_', '#', short of its last cell (past the text: kept).
    const System::String footprint(L"#.x|_#");
    const uint32_t queued = map->GetPathThread()->GetQueuedCommandCount();
    map->SetOccupant(house, TileMap::HeavyFootprint, 2, 4, 3, 2, footprint, 0);
    // Every cell's type reaches the grid, kept or not.
    EXPECT_EQ(queued + 6, map->GetPathThread()->GetQueuedCommandCount());
    EXPECT_EQ((std::vector<std::string>{"42a", "242"}), Types(2, 4, 3, 2));
    EXPECT_EQ(nullptr, map->GetOccupant(At(3, 5)));
    for (const auto& [x, y] : {std::pair{2, 5}, {4, 5}, {2, 4}, {3, 4}, {4, 4}})
        EXPECT_EQ(house, map->GetOccupant(At(x, y))) << x << "," << y;

    // The same entity again destroys nothing; another footprint over the old occupant's tile destroys it once.
    map->SetOccupant(house, TileMap::HeavyFootprint, 2, 4, 3, 2, footprint, 0);
    EXPECT_FALSE(house->IsRemoved());
    map->SetOccupant(house, TileMap::LightFootprint, 6, 6, 1, 1, System::String(), 0);
    EXPECT_TRUE(old->IsRemoved());
    EXPECT_EQ(house, map->GetOccupant(At(6, 6)));
    EXPECT_EQ(TileMap::LightFootprint, map->GetTileType(At(6, 6)));
    // Without an entity nothing is destroyed: the cells are typed and left without an occupant.
    map->SetOccupant(nullptr, TileMap::HeavyFootprint, 6, 6, 1, 1, System::String(), 0);
    EXPECT_FALSE(house->IsRemoved());
    EXPECT_EQ(nullptr, map->GetOccupant(At(6, 6)));
}

TEST_F(PlacementTest, ClearingAFootprintRetypesItsCellsFromTheTerrain)
{
    // The footprint's tiles (3..5, 3..4) lie in shallow water.
    ShapedMap({{3, 3}, {4, 3}, {5, 3}, {3, 4}, {4, 4}, {5, 4}}, -0.5f);
    ASSERT_EQ(TileMap::ShallowWater, map->GetTileType(At(4, 3)));
    ComponentEntity* bridge = Entity();
    ComponentEntity* other = Entity();
    ComponentEntity* stranger = Entity();
    // Row y = 4: '.', '#', 'x'; row y = 3: '#', '_', '#'.
    const System::String footprint = Footprint({L".#x", L"#_#"});
    map->SetOccupant(bridge, TileMap::BoatFootprint, 3, 3, 3, 2, footprint, 0);
    map->SetBlockingAt(At(4, 3), other);
    map->SetBlockingAt(At(5, 3), bridge);
    map->SetOccupantAt(stranger, TileMap::LightFootprint, At(3, 4));
    map->SetTileType(At(5, 4), TileMap::Land);

    map->ClearOccupant(bridge, 3, 3, 3, 2, footprint, 0);
    // Water blocked by another entity becomes flat ground; water blocked by this one, or by none, is water again;
    // '.' and other cells keep their types.
    EXPECT_EQ((std::vector<std::string>{"37a", "727"}), Types(3, 3, 3, 2));
    for (int32_t y = 3; y < 5; ++y)
        for (int32_t x = 3; x < 6; ++x)
            EXPECT_EQ(nullptr, map->GetOccupant(At(x, y))) << x << "," << y;
}

TEST_F(PlacementTest, TilesAndFootprintsArePlaceableOnlyWhenEveryConditionHolds)
{
    // Tile (6, 6) slopes (its two west corners raised), tile (7, 6) lies at height 0.5.
    TerrainBlock block = TerrainBlock::Flat(16);
    for (int32_t b = 14; b <= 15; ++b)
    {
        block.Height(14, b) = PlacementRaw(1.0f);
        block.Height(15, b) = PlacementRaw(0.5f);
        block.Height(16, b) = PlacementRaw(0.5f);
    }
    UseTerrain(block);
    map = std::make_unique<TileMap>();
    map->Init(16);
    ComponentEntity* wall = new ComponentEntity(&kind);
    entities.AddEntity(wall, ComponentDescription::NoUpdateGroup);
    map->SetBlockingAt(At(2, 2), wall);
    map->SetBlocking(Entity(), 3, 2, 1, 1, System::String(L"."), 0);
    map->SetTileType(At(4, 2), TileMap::Land);
    map->SetOccupantAt(Entity(), TileMap::FlatGround, At(5, 2));

    const uint32_t flat = TileMap::TypeBit(TileMap::FlatGround);
    struct Case
    {
        const char* what;
        int32_t x, y;
        uint32_t mask;
        float minNormalZ, maxHeightDiff, refHeight;
        bool allowBlocked, allowOpen;
        const ComponentDescription* description;
        bool placeable;
    };
    const Case cases[] = {
        {"plain", 1, 1, flat, 0.9f, 0.1f, 0.0f, false, false, nullptr, true},
        {"off the map", 16, 1, flat, 0.9f, 0.1f, 0.0f, true, true, nullptr, false},
        {"below the map", 1, -1, flat, 0.9f, 0.1f, 0.0f, true, true, nullptr, false},
        {"type not in the mask", 4, 2, flat, 0.9f, 0.1f, 0.0f, false, false, nullptr, false},
        {"type in the mask", 4, 2, TileMap::WalkableTypes, 0.9f, 0.1f, 0.0f, false, false, nullptr, true},
        {"blocked", 2, 2, flat, 0.9f, 0.1f, 0.0f, false, false, nullptr, false},
        {"blocked, allowed", 2, 2, flat, 0.9f, 0.1f, 0.0f, true, false, nullptr, true},
        {"blocked by the same kind", 2, 2, flat, 0.9f, 0.1f, 0.0f, false, false, &kind, true},
        {"blocked by another kind", 2, 2, flat, 0.9f, 0.1f, 0.0f, false, false, &otherKind, false},
        {"open claim", 3, 2, flat, 0.9f, 0.1f, 0.0f, false, false, nullptr, false},
        {"open claim, allowed", 3, 2, flat, 0.9f, 0.1f, 0.0f, false, true, nullptr, true},
        {"occupied", 5, 2, flat, 0.9f, 0.1f, 0.0f, false, false, nullptr, true},
        {"too steep", 6, 6, TileMap::WalkableTypes, 0.95f, 1.0f, 0.0f, false, false, nullptr, false},
        {"steep enough", 6, 6, TileMap::WalkableTypes, 0.5f, 1.0f, 0.0f, false, false, nullptr, true},
        {"too high", 7, 6, flat, 0.9f, 0.25f, 0.0f, false, false, nullptr, false},
        {"within the height", 7, 6, flat, 0.9f, 0.5f, 0.0f, false, false, nullptr, true},
        {"within the height below", 7, 6, flat, 0.9f, 0.25f, 0.75f, false, false, nullptr, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.placeable, map->IsTilePlaceable(c.x, c.y, c.mask, c.minNormalZ, c.maxHeightDiff, c.refHeight,
                                                    c.allowBlocked, c.allowOpen, c.description))
            << c.what;
    }
    // A walkable mesh over a tile is its ground: a deck 1 unit up.
    using namespace PickingFixture;
    Picking::PickingMesh deck;
    PickingFixture::Make(deck, Mesh({Node(L"deck", -1,
                                          {Math::Vector3(-8, -8, 1), Math::Vector3(8, -8, 1), Math::Vector3(8, 8, 1),
                                           Math::Vector3(-8, 8, 1)},
                                          {Corners(0, 1, 2), Corners(0, 2, 3)})}));
    const unsigned laid = map->AddMesh(&deck, Math::Transform(), 9, 9, 1, 1);
    EXPECT_FALSE(map->IsTilePlaceable(9, 9, flat, 0.9f, 0.1f, 0.0f, false, false, nullptr));
    EXPECT_TRUE(map->IsTilePlaceable(9, 9, flat, 0.9f, 0.1f, 1.0f, false, false, nullptr));
    map->RemoveMesh(laid, 9, 9, 1, 1);

    // A footprint over (2..4, 2..3): the claimed tile (3, 2) passes as a '.' cell only; the land tile (4, 2) passes
    // with the mask its digit picks, when both the list and the text are given.
    const Collection::Array<uint32_t> none;
    Collection::Array<uint32_t> masks;
    masks.Add(flat);
    masks.Add(flat | TileMap::TypeBit(TileMap::Land));
    const System::String open = Footprint({L"###", L"#.#"});
    const System::String digits = Footprint({L"000", L"001"});
    const System::String empty;
    struct FootprintCase
    {
        const char* what;
        const System::String* footprint;
        const Collection::Array<uint32_t>* masks;
        const System::String* maskText;
        bool placeable;
    };
    const FootprintCase footprints[] = {
        {"open cell over the claim, digit picks land", &open, &masks, &digits, true},
        {"no open cell over the claim", &empty, &masks, &digits, false},
        {"no mask list", &open, &none, &digits, false},
        {"no mask text", &open, &masks, &empty, false},
    };
    for (const FootprintCase& c : footprints)
    {
        EXPECT_EQ(c.placeable, map->IsFootprintPlaceable(2, 2, 3, 2, flat, *c.masks, *c.maskText, 0.9f, 0.1f, 0.0f,
                                                         true, *c.footprint, 0, nullptr))
            << c.what;
    }
    // A cell whose digit names no mask of the list takes the footprint's mask; the same rectangle at the map's
    // edge fails.
    EXPECT_TRUE(map->IsFootprintPlaceable(2, 2, 3, 2, TileMap::WalkableTypes, masks, Footprint({L"000", L"009"}),
                                          0.9f, 0.1f, 0.0f, true, open, 0, nullptr));
    EXPECT_FALSE(map->IsFootprintPlaceable(14, 2, 3, 2, TileMap::WalkableTypes, none, empty, 0.9f, 0.1f, 0.0f, true,
                                           empty, 0, nullptr));
}

TEST_F(PlacementTest, RectanglesCollectionsAndSearchesTakeTheirTilesInOrder)
{
    PictureMap(16, {"................", "......R.........", ".....L..........", "................"});
    ComponentEntity* house = Entity();
    ComponentEntity* tree = Entity();
    // The house keeps the road surface of its second cell.
    map->SetOccupant(house, TileMap::LightFootprint, 5, 1, 2, 1, System::String(L"#x|"), 0);
    map->SetOccupantAt(tree, TileMap::Land, At(7, 2));
    map->PlanRoad(At(7, 1), 1, 1, nullptr);

    EXPECT_TRUE(map->IsRectFreeOfRoads(0, 0, 6, 3));
    EXPECT_FALSE(map->IsRectFreeOfRoads(6, 0, 1, 2));  // a road surface
    EXPECT_FALSE(map->IsRectFreeOfRoads(7, 1, 1, 1));  // a plan
    EXPECT_TRUE(map->IsRectUnoccupied(0, 0, 5, 16));
    EXPECT_FALSE(map->IsRectUnoccupied(6, 1, 1, 1));
    EXPECT_TRUE(map->IsRectUnoccupied(14, 14, 5, 5));

    // Rows in ascending y; the house's road tile gives the occupant, then the road.
    Collection::Array<TileEntityEntry> list;
    map->CollectInRect(5, 0, 3, 3, list, true);
    struct Entry
    {
        int32_t tile;
        ComponentEntity* entity;
    };
    const std::vector<Entry> expected = {
        {At(5, 1), house}, {At(6, 1), house}, {At(6, 1), nullptr}, {At(7, 1), nullptr}, {At(7, 2), tree}};
    ASSERT_EQ(static_cast<int32_t>(expected.size()), list.GetCount());
    for (int32_t i = 0; i < list.GetCount(); ++i)
    {
        EXPECT_EQ(expected[i].tile, list[i].tile) << i;
        EXPECT_EQ(expected[i].entity, list[i].entity) << i;
        EXPECT_EQ(0, list[i].key) << i;
    }
    list.Clear();
    map->CollectInRect(5, 0, 3, 3, list, false);
    EXPECT_EQ(3, list.GetCount());
    list.Clear();
    map->CollectAroundEntity(house, list, true);
    EXPECT_EQ(0, list.GetCount());

    // Toward (10, 10) from (4, 8) among flat tiles: (5, 9) is nearest. Two equally near ones: the first scanned.
    const uint32_t flat = TileMap::TypeBit(TileMap::FlatGround);
    EXPECT_EQ(At(5, 9), map->FindNeighbourToward(At(4, 8), At(10, 10), flat));
    map->SetTileType(At(4, 9), TileMap::Land);
    EXPECT_EQ(At(3, 9), map->FindNeighbourToward(At(4, 8), At(4, 12), flat));
    EXPECT_EQ(At(5, 1), map->FindNeighbourToward(At(5, 2), At(5, 0), TileMap::TypeBit(TileMap::LightFootprint)));
    EXPECT_EQ(-1, map->FindNeighbourToward(At(0, 0), At(5, 5), TileMap::TypeBit(TileMap::DeepWater)));
    // A corner tile looks only at its neighbours on the map; the tile itself is none of them.
    EXPECT_EQ(At(0, 1), map->FindNeighbourToward(At(0, 0), At(0, 0), flat));
}

TEST_F(PlacementTest, DropTilesAreFoundRingByRingOnFreeFlatGround)
{
    // The columns x = 9 and 10 slope (too steep to drop on, still flat ground); (7, 7) is land.
    TerrainBlock block = TerrainBlock::Flat(16);
    for (int32_t b = 0; b < block.gridSize; ++b)
        block.Height(18, b) = PlacementRaw(0.3f);
    UseTerrain(block);
    map = std::make_unique<TileMap>();
    map->Init(16);
    map->SetTileType(At(7, 7), TileMap::Land);
    const int32_t centre = At(8, 8);
    EXPECT_EQ(centre, map->FindDropTile(centre, false, 0));
    map->SetOccupantAt(Entity(), TileMap::FlatGround, centre);
    // Ring 1 row by row from (7, 7): land, then (8, 7) blocked, (9, 7) with a claim, then (7, 8).
    map->SetBlockingAt(At(8, 7), Entity());
    map->SetBlocking(Entity(), 9, 7, 1, 1, System::String(L"."), 0);
    EXPECT_EQ(At(7, 8), map->FindDropTile(centre, false, 0));
    // With a mask the first free tile of its types, claims and slopes allowed.
    EXPECT_EQ(At(7, 7), map->FindDropTile(centre, true, TileMap::TypeBit(TileMap::Land)));
    EXPECT_EQ(At(9, 7), map->FindDropTile(centre, true, TileMap::TypeBit(TileMap::FlatGround)));

    // Without a mask a steep tile is passed over: only (9, 8) is left in ring 1, and ring 2 starts at (6, 6).
    map->SetOccupantAt(Entity(), TileMap::FlatGround, At(7, 8));
    map->SetOccupantAt(Entity(), TileMap::FlatGround, At(9, 7));
    for (int32_t x = 7; x <= 9; ++x)
        map->SetOccupantAt(Entity(), TileMap::FlatGround, At(x, 9));
    EXPECT_EQ(At(6, 6), map->FindDropTile(centre, false, 0));
    EXPECT_EQ(At(9, 8), map->FindDropTile(centre, true, TileMap::TypeBit(TileMap::FlatGround)));
    // Nothing within six rings.
    EXPECT_EQ(-1, map->FindDropTile(centre, true, TileMap::TypeBit(TileMap::DeepWater)));
}

TEST_F(PlacementTest, RoadsFollowTheirStatesFromPlanToBuiltAndBack)
{
    FlatMap(16);
    const int32_t tile = At(4, 4);
    ComponentDescription stone;
    auto roadWork = [this](int32_t at) -> const BuildRoad* {
        const Work* work = works.FindWorkAtTile(at);
        return work != nullptr && work->IsDerivedFrom(BuildRoad::TypeId()) ? static_cast<const BuildRoad*>(work)
                                                                            : nullptr;
    };

    // None -> planned: one claim, one work for the tile.
    map->PlanRoad(tile, 1, 3, &stone);
    EXPECT_EQ(1, map->GetRoadType(tile));
    EXPECT_EQ(RoadTileBytes::PlannedState, map->GetRoadState(tile));
    EXPECT_TRUE(map->GetPlannedRoads().Find(tile).IsValid());
    EXPECT_EQ(1, map->GetOpenCount(tile));
    EXPECT_TRUE(map->HasRoad(tile));
    const BuildRoad* first = roadWork(tile);
    ASSERT_NE(nullptr, first);
    const int32_t firstId = first->id;
    EXPECT_EQ(tile, first->roadTile);
    EXPECT_EQ(3u, first->roadKind);
    EXPECT_EQ(&stone, first->material.Get());
    EXPECT_EQ(nullptr, first->workplace);

    // A worse or equal type changes nothing.
    map->PlanRoad(tile, 1, 7, nullptr);
    map->PlanRoad(tile, 2, 7, nullptr);
    EXPECT_EQ(1, works.GetWorkCount());
    EXPECT_EQ(firstId, roadWork(tile)->id);
    // A better one cancels the first work and registers its own; the tile still holds one claim.
    map->PlanRoad(tile, 0, 5, nullptr);
    EXPECT_EQ(nullptr, works.GetWork(firstId));
    ASSERT_NE(nullptr, roadWork(tile));
    EXPECT_EQ(5u, roadWork(tile)->roadKind);
    EXPECT_EQ(1, works.GetWorkCount());
    EXPECT_EQ(0, map->GetRoadType(tile));
    EXPECT_EQ(1, map->GetOpenCount(tile));

    // Planned -> none.
    EXPECT_FALSE(map->RemoveRoad(tile));
    EXPECT_EQ(0, works.GetWorkCount());
    EXPECT_EQ(RoadTileBytes::NoRoad, map->GetRoadType(tile));
    EXPECT_EQ(0, map->GetRoadState(tile));
    EXPECT_EQ(0, map->GetOpenCount(tile));
    EXPECT_FALSE(map->HasRoad(tile));

    // Planned -> built: the claim stays; the road stands and cannot be removed by a cancel.
    map->PlanRoad(tile, 1, 3, nullptr);
    map->CompleteRoad(tile, 255, TileMap::SecondRoadSurface);
    EXPECT_EQ(TileMap::SecondRoadSurface, map->GetTileType(tile));
    EXPECT_EQ(255, map->GetRoadState(tile));
    EXPECT_FALSE(map->GetPlannedRoads().Find(tile).IsValid());
    EXPECT_EQ(1, map->GetOpenCount(tile));
    ASSERT_GE(terrain->GetRoadTileCounts().GetCount(), 2);
    EXPECT_EQ(1, terrain->GetRoadTileCounts()[1]);
    works.RemoveWork(roadWork(tile)->id);
    EXPECT_TRUE(map->RemoveRoad(tile));
    EXPECT_EQ(TileMap::SecondRoadSurface, map->GetTileType(tile));
    EXPECT_EQ(1, map->GetRoadType(tile));
    // Built -> none by the removal work: the claim goes back.
    map->CompleteRoad(tile, 0, TileMap::FlatGround);
    EXPECT_EQ(TileMap::FlatGround, map->GetTileType(tile));
    EXPECT_EQ(RoadTileBytes::NoRoad, map->GetRoadType(tile));
    EXPECT_EQ(0, map->GetOpenCount(tile));
    EXPECT_EQ(0, terrain->GetRoadTileCounts()[1]);

    // A better plan over a built road, cancelled, takes the built road with it.
    map->PlanRoad(tile, 1, 3, nullptr);
    map->CompleteRoad(tile, 255, TileMap::SecondRoadSurface);
    works.RemoveWork(roadWork(tile)->id);
    map->PlanRoad(tile, 0, 3, nullptr);
    EXPECT_EQ(1, map->GetOpenCount(tile));
    EXPECT_EQ(1, works.GetWorkCount());
    EXPECT_FALSE(map->RemoveRoad(tile));
    EXPECT_EQ(TileMap::FlatGround, map->GetTileType(tile));
    EXPECT_EQ(RoadTileBytes::NoRoad, map->GetRoadType(tile));
    EXPECT_EQ(0, map->GetOpenCount(tile));
    EXPECT_EQ(0, works.GetWorkCount());

    // A road surface without a road record: cleared to flat ground.
    const int32_t surface = At(9, 9);
    map->SetTileType(surface, TileMap::RoadSurface);
    EXPECT_TRUE(map->HasRoad(surface));
    EXPECT_FALSE(map->RemoveRoad(surface));
    EXPECT_EQ(TileMap::FlatGround, map->GetTileType(surface));
    // Removing a road from a tile without a claim leaves the count at 0.
    map->CompleteRoad(surface, 0, TileMap::FlatGround);
    EXPECT_EQ(0, map->GetOpenCount(surface));
}

// A plan on a road surface without a road record takes no claim, so neither its cancel nor the removal of its road
// returns one: the claim of a zone's open cell there survives. What the map cannot tell (after a load, the plan list
// is empty) is returned, but never below 0.
TEST_F(PlacementTest, ClaimsNeverGoBelowZero)
{
    FlatMap(16);
    const int32_t tile = At(3, 3);
    map->SetBlocking(Entity(), 3, 3, 1, 1, System::String(L"."), 0);
    enum Ending
    {
        Cancelled,
        Removed,
        BetterPlanCancelled,
    };
    for (Ending ending : {Cancelled, Removed, BetterPlanCancelled})
    {
        SCOPED_TRACE(ending);
        map->SetTileType(tile, TileMap::RoadSurface);
        map->PlanRoad(tile, 1, 1, nullptr);
        EXPECT_EQ(1, map->GetOpenCount(tile));
        EXPECT_TRUE(map->IsRoadUnclaimed(tile));
        if (ending != Cancelled)
        {
            map->CompleteRoad(tile, 255, TileMap::SecondRoadSurface);
            works.Clear();
        }
        if (ending == Removed)
        {
            map->CompleteRoad(tile, 0, TileMap::FlatGround);
        }
        else
        {
            if (ending == BetterPlanCancelled)
                map->PlanRoad(tile, 0, 1, nullptr);
            EXPECT_FALSE(map->RemoveRoad(tile));
        }
        EXPECT_EQ(RoadTileBytes::NoRoad, map->GetRoadType(tile));
        EXPECT_EQ(1, map->GetOpenCount(tile));
        EXPECT_FALSE(map->IsRoadUnclaimed(tile));
    }

    // A planned road whose claim went (as a zone's open cell over it leaving): its removal stops at 0.
    const int32_t planned = At(6, 6);
    map->PlanRoad(planned, 1, 1, nullptr);
    map->SetBlocking(nullptr, 6, 6, 1, 1, System::String(L"."), 0);
    EXPECT_EQ(0, map->GetOpenCount(planned));
    map->CompleteRoad(planned, 0, TileMap::FlatGround);
    EXPECT_EQ(0, map->GetOpenCount(planned));
}

TEST_F(PlacementTest, CompletingARoadLevelsItsFourCornersAndNothingElse)
{
    // The corners of tile (5, 5) and of its neighbours at 0.5.
    std::vector<std::pair<int32_t, int32_t>> raised;
    for (int32_t y = 4; y <= 6; ++y)
        for (int32_t x = 4; x <= 6; ++x)
            raised.push_back({x, y});
    raised.push_back({15, 4});
    ShapedMap(raised, 0.5f);
    const Collection::Array<int16_t>& heights = terrain->GetHeights();
    const int32_t grid = terrain->GetGridSize();
    auto height = [&](int32_t a, int32_t b) { return heights[a + grid * b]; };
    terrain->Update(System::Time());
    ASSERT_TRUE(terrain->GetDirtyChunks().IsEmpty());

    const int32_t tile = At(5, 5);
    map->PlanRoad(tile, 0, 1, nullptr);
    map->CompleteRoad(tile, 255, TileMap::RoadSurface);
    // Tile (5, 5) has the vertices 13 and 14 of the map's offset of 8.
    for (int32_t b = 12; b <= 15; ++b)
    {
        for (int32_t a = 12; a <= 15; ++a)
        {
            const bool corner = a >= 13 && a <= 14 && b >= 13 && b <= 14;
            EXPECT_EQ(corner ? 0 : PlacementRaw(0.5f), height(a, b)) << a << "," << b;
        }
    }
    EXPECT_FALSE(terrain->GetDirtyChunks().IsEmpty());
    EXPECT_EQ(1, terrain->GetRoadTileCounts()[0]);

    // A rectangle levels the minimum corner of each of its tiles, past the map's last column too.
    map->UpdateTerrainHeights(15, 4, 16, 4);
    EXPECT_EQ(0, height(23, 12));
    EXPECT_EQ(0, height(24, 12));
    EXPECT_EQ(PlacementRaw(0.5f), height(23, 13));
    EXPECT_EQ(PlacementRaw(0.5f), height(24, 13));
}

TEST_F(PlacementTest, FootprintOperationsPassOverCellsOutsideTheMap)
{
    FlatMap(16);
    ComponentEntity* house = Entity();
    const System::String footprint = Footprint({L"#.#", L"###"});
    map->SetBlocking(house, 14, -1, 3, 2, footprint, 0);
    map->SetOccupant(house, TileMap::HeavyFootprint, 14, -1, 3, 2, footprint, 0);
    EXPECT_EQ(house, map->GetBlocking(At(14, 0)));
    EXPECT_EQ(house, map->GetOccupant(At(14, 0)));
    EXPECT_EQ(nullptr, map->GetOccupant(At(15, 0)));
    EXPECT_EQ(1, map->GetOpenCount(At(15, 0)));
    EXPECT_EQ(TileMap::HeavyFootprint, map->GetTileType(At(14, 0)));
    map->AddMesh(nullptr, Math::Transform(), -2, 15, 4, 4);
    EXPECT_EQ(1, map->GetMeshCount(At(1, 15)));
    Collection::Array<TileEntityEntry> list;
    map->CollectInRect(-5, -5, 40, 40, list, false);
    EXPECT_EQ(1, list.GetCount());

    map->ClearOccupant(house, 14, -1, 3, 2, footprint, 0);
    map->SetBlocking(nullptr, 14, -1, 3, 2, footprint, 0);
    EXPECT_EQ(nullptr, map->GetEntityAt(At(14, 0)));
    EXPECT_EQ(TileMap::FlatGround, map->GetTileType(At(14, 0)));
    EXPECT_EQ(0, map->GetOpenCount(At(15, 0)));
    // Rectangles wholly off the map, or of -1 values, touch nothing.
    map->SetOccupant(house, TileMap::HeavyFootprint, -1, -1, -1, -1, System::String(), 0);
    map->SetOccupant(house, TileMap::HeavyFootprint, 30000, 2, 4, 4, System::String(), 0);
    EXPECT_TRUE(map->IsRectUnoccupied(0, 0, 16, 16));
}
