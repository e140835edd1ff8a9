#include "TileMapFixture.h"

#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"

#include "engine/picking/PickingFixture.h"
#include "world/pathing/PathRegions.h"
#include "world/pathing/PathThread.h"
#include "world/pathing/RouteCache.h"

#include <cmath>

using TileMapFixture::TileMapTest;
using TerrainFixture::TerrainBlock;

namespace
{
    // Raw terrain heights are 1/256 of a unit.
    int16_t Raw(float height) { return static_cast<int16_t>(height * 256.0f); }

    float Z(const Math::Vector3& v) { return v.AsFloat3()[2]; }
}

TEST_F(TileMapTest, TerrainHeightsAndSlopesGiveTheTileTypes)
{
    struct Case
    {
        float height;     // of the tile's middle
        float slope;      // height change per unit along x
        int32_t type;
    };
    const Case cases[] = {
        {-1.5f, 0.0f, TileMap::DeepWater},     {-1.40625f, 0.0f, TileMap::DeepWater},
        {-1.25f, 0.0f, TileMap::ShallowWater}, {-0.28125f, 0.0f, TileMap::ShallowWater},
        {-0.25f, 0.0f, TileMap::FlatGround},   {0.75f, 0.0f, TileMap::FlatGround},
        {0.78125f, 0.0f, TileMap::Land},       {0.5f, 0.25f, TileMap::FlatGround},
        {0.5f, 0.5f, TileMap::Land},           {1.99609375f, 0.0f, TileMap::Land},
        {2.0f, 0.0f, TileMap::HighLand},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "height " << c.height << ", slope " << c.slope);
        TerrainBlock block = TerrainBlock::Flat(16);
        // The vertex columns of tile x = 8 are 16 and 17; its middle lies halfway.
        for (int32_t b = 0; b < block.gridSize; ++b)
            for (int32_t a = 0; a < block.gridSize; ++a)
                block.Height(a, b) = Raw(c.height + c.slope * (static_cast<float>(a) - 16.5f));
        UseTerrain(block);
        map = std::make_unique<TileMap>();
        map->Init(16);
        EXPECT_EQ(c.type, map->GetTypeFromTerrain(At(8, 8)));
        EXPECT_EQ(c.type, map->GetTileType(At(8, 8)));
    }
}

TEST_F(TileMapTest, InitReportsEachFlatTileBesideWaterOnceRowByRow)
{
    // Tiles from x = 9 on lie in water at -0.4; tile 8 slopes down to it and stays flat ground.
    TerrainBlock block = TerrainBlock::Flat(16);
    for (int32_t b = 0; b < block.gridSize; ++b)
        for (int32_t a = 17; a < block.gridSize; ++a)
            block.Height(a, b) = Raw(-0.4f);
    UseTerrain(block);
    map = std::make_unique<TileMap>();
    map->Init(16);
    ASSERT_EQ(TileMap::FlatGround, map->GetTileType(At(8, 3)));
    ASSERT_EQ(TileMap::ShallowWater, map->GetTileType(At(9, 3)));

    // Row 0 has no row above: its first water neighbour is beside it; later rows find the one below first.
    ASSERT_EQ(16, town->GetShoreTileCount());
    for (int32_t y = 0; y < 16; ++y)
    {
        SCOPED_TRACE(y);
        EXPECT_EQ(At(8, y), town->GetShoreTile(y).land);
        EXPECT_EQ(At(9, y == 0 ? 0 : y - 1), town->GetShoreTile(y).water);
    }
}

TEST_F(TileMapTest, InitStartsThePathServicesWithTheTilesInTheGrid)
{
    PictureMap(16, {"..#", "~D."});
    TileMap fresh;
    fresh.Init(16);
    ASSERT_NE(nullptr, fresh.GetPathThread());
    ASSERT_NE(nullptr, fresh.GetPathRegions());
    ASSERT_NE(nullptr, fresh.GetRouteCache());
    EXPECT_FALSE(fresh.AreRegionsDirty());
    EXPECT_FALSE(fresh.GetPathRegions()->IsDirty());
    fresh.GetPathThread()->WaitForIdle();
    const PathGrid& grid = fresh.GetPathThread()->GetGrid();
    EXPECT_TRUE(grid.GetDiagonals());
    EXPECT_FALSE(grid.GetManhattan());
    EXPECT_FALSE(grid.GetAvoidBlocked());
    const int32_t costs[] = {3, 3, 4, 8, 16, 16, 16, 16, 16, 3, 4, 1};
    for (int32_t type = 0; type < 12; ++type)
        EXPECT_EQ(costs[type], grid.GetTypeCost(type)) << type;
    EXPECT_EQ(TileMap::FlatGround, grid.GetCell(0));

    // The map's own copy of the tiles: the picture's types were set after its grid was filled.
    const PathGrid& settled = SettledGrid();
    EXPECT_EQ(TileMap::HighLand, settled.GetCell(At(2, 0)));
    EXPECT_EQ(TileMap::DeepWater, settled.GetCell(At(1, 1)));
}

TEST_F(TileMapTest, PointsMapToTilesByTruncation)
{
    FlatMap(16);
    struct Case
    {
        float x, y;
        int32_t index;  // clamped
        bool inside;
    };
    const Case cases[] = {
        {-7.5f, -7.5f, 0, true},       {7.5f, 7.5f, 255, true},   {0.0f, 0.0f, 8 + 16 * 8, true},
        {-8.5f, 0.0f, 16 * 8, true},   // -0.5 truncates to 0
        {-9.25f, 0.0f, 16 * 8, false}, {8.0f, -3.0f, 15 + 16 * 5, false},
        {7.99f, 100.0f, 15 + 16 * 15, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(c.index, map->GetTileIndex(Math::Vector3(c.x, c.y, 3.0f)));
        EXPECT_EQ(c.inside, map->IsPositionInside(Math::Vector3(c.x, c.y, 3.0f)));
    }
    const Math::Vector3 centre = map->GetTileGroundPosition(At(3, 12), true, nullptr);
    EXPECT_EQ(Math::Vector3(-4.5f, 4.5f, 0.0f), centre);
    EXPECT_EQ(Math::Vector3(-5.0f, 4.0f, 0.0f), map->GetTileCornerGroundPosition(At(3, 12)));
}

TEST_F(TileMapTest, WalkableMeshesLiftTheGroundOnlyOverTheirTilesAndAboveTheTerrain)
{
    using namespace PickingFixture;
    FlatMap(16);
    // A square over world -8..8 at the mesh's height, up or down by the transform.
    auto square = [](float z) {
        return Mesh({Node(L"floor", -1,
                          {Math::Vector3(-8, -8, z), Math::Vector3(8, -8, z), Math::Vector3(8, 8, z),
                           Math::Vector3(-8, 8, z)},
                          {Corners(0, 1, 2), Corners(0, 2, 3)})});
    };
    Picking::PickingMesh above;
    Picking::PickingMesh below;
    Make(above, square(1.5f));
    Make(below, square(-1.0f));
    // A mesh below the terrain is passed over.
    map->AddMesh(&below, Math::Transform(), 8, 8, 2, 2);
    EXPECT_FLOAT_EQ(0.0f, Z(map->GetTileGroundPosition(At(8, 8), false, nullptr)));
    // Registered over tiles 2..5 x 2..5 only, though the mesh covers the whole map.
    const unsigned high = map->AddMesh(&above, Math::Transform(), 2, 2, 4, 4);
    EXPECT_EQ(1, map->GetMeshCount(At(2, 5)));
    EXPECT_EQ(0, map->GetMeshCount(At(6, 5)));

    Math::Vector3 normal(9.0f, 9.0f, 9.0f);
    EXPECT_FLOAT_EQ(1.5f, Z(map->GetTileGroundPosition(At(3, 3), false, &normal)));
    EXPECT_EQ(Math::Vector3(0.0f, 0.0f, 1.0f), normal);
    EXPECT_FLOAT_EQ(0.0f, Z(map->GetTileGroundPosition(At(3, 3), true, nullptr)));
    EXPECT_FLOAT_EQ(0.0f, Z(map->GetTileGroundPosition(At(7, 3), false, nullptr)));
    EXPECT_EQ(TileMap::FlatGround, map->GetTypeFromTerrain(At(3, 3)));

    map->RemoveMesh(high, 2, 2, 4, 4);
    EXPECT_EQ(0, map->GetMeshCount(At(2, 5)));
    EXPECT_FLOAT_EQ(0.0f, Z(map->GetTileGroundPosition(At(3, 3), false, nullptr)));
}

TEST_F(TileMapTest, TypeChangesReachTheGridAndDirtyRegionsOnlyAcrossWalkableAndBlocked)
{
    FlatMap(16);
    const int32_t tile = At(9, 3);
    const uint32_t before = map->GetPathThread()->GetQueuedCommandCount();
    map->SetTileType(tile, TileMap::RoadSurface);
    EXPECT_FALSE(map->AreRegionsDirty());
    EXPECT_FALSE(map->GetPathRegions()->IsDirty());
    EXPECT_EQ(before + 1, map->GetPathThread()->GetQueuedCommandCount());
    EXPECT_EQ(TileMap::RoadSurface, SettledGrid().GetCell(tile));

    map->SetTileType(tile, TileMap::HighLand);
    EXPECT_TRUE(map->AreRegionsDirty());
    EXPECT_TRUE(map->GetPathRegions()->IsDirty());
    const int32_t rebuilt = map->GetPathRegions()->GetRebuildCount();
    map->GetPathRegions()->Update();
    EXPECT_EQ(rebuilt + 1, map->GetPathRegions()->GetRebuildCount());
    EXPECT_EQ(-1, map->GetPathRegion(tile));
    EXPECT_EQ(TileMap::HighLand, SettledGrid().GetCell(tile));

    struct Case
    {
        int32_t from, to;
        bool crosses;
    };
    const Case cases[] = {{2, 0, false}, {2, 6, true}, {7, 9, true}, {5, 8, false}, {11, 12, false},
                          {12, 5, false}, {10, 7, true}};
    for (const Case& c : cases)
        EXPECT_EQ(c.crosses, TileMap::NoteTypeChange(c.from, c.to)) << c.from << " -> " << c.to;

    // A blocking entity sets the grid's blocked bit and keeps the type.
    ComponentEntity blocker;
    ComponentEntity* entity = &blocker;
    map->SetBlockingAt(At(1, 1), entity);
    EXPECT_EQ(entity, map->GetEntityAt(At(1, 1)));
    EXPECT_EQ(TileMap::FlatGround | TileMap::GridBlockedBit, SettledGrid().GetCell(At(1, 1)));
    map->SetBlockingAt(At(1, 1), nullptr);
    EXPECT_EQ(TileMap::FlatGround, SettledGrid().GetCell(At(1, 1)));
}

TEST_F(TileMapTest, ConnectivityJoinsDiagonalsExceptOntoTheEdgeColumns)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> picture;
        int32_t ax, ay, bx, by;
        bool joined;
    };
    const std::string wall(16, '#');
    const Case cases[] = {
        {"diagonal inside", {wall, "#####.##########", "######.#########", wall}, 5, 1, 6, 2, true},
        // The fill widens a run by one only when the widened tile is not in the first or last column, so a run
        // in the first column reaches out of it, while a run beside it does not reach into it.
        {"diagonal out of the first column", {wall, ".###############", "#.##############", wall}, 0, 1, 1, 2, true},
        {"diagonal onto the first column", {wall, "#.##############", ".###############", wall}, 1, 1, 0, 2, false},
        {"diagonal onto the last column", {wall, "##############.#", "###############.", wall}, 14, 1, 15, 2, false},
        {"across a wall", {wall, "#..#..##########", wall}, 1, 1, 4, 1, false},
        {"around a bend", {wall, "#..#############", "##.#............", "##..############", wall}, 1, 1, 15, 2,
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<std::string> picture = c.picture;
        while (picture.size() < 16)
            picture.push_back(wall);
        PictureMap(16, picture);
        map->UpdateRegions();
        EXPECT_NE(0, map->GetRegion(At(c.ax, c.ay)));
        EXPECT_EQ(c.joined, map->GetRegion(At(c.ax, c.ay)) == map->GetRegion(At(c.bx, c.by)));
        EXPECT_EQ(c.joined, map->IsReachable(TileMap::WalkableTypes, At(c.ax, c.ay), At(c.bx, c.by)));
    }

    // Regions are recomputed at the next query only.
    PictureMap(16, {"................"});
    map->UpdateRegions();
    const int32_t region = map->GetRegion(At(3, 0));
    map->SetTileType(At(4, 0), TileMap::HighLand);
    map->SetTileType(At(4, 1), TileMap::HighLand);
    EXPECT_EQ(region, map->GetRegion(At(3, 0)));
    EXPECT_TRUE(map->IsReachable(TileMap::WalkableTypes, At(3, 0), At(5, 0)));
    for (int32_t y = 0; y < 16; ++y)
        map->SetTileType(At(4, y), TileMap::HighLand);
    EXPECT_FALSE(map->IsReachable(TileMap::WalkableTypes, At(3, 0), At(5, 0)));
}

TEST_F(TileMapTest, WaterEndsAndBlockedMasksAreReachableAndQueueRequests)
{
    // Two land areas split by a wall, water beside the left one.
    PictureMap(16, {"..#.", "~~#.", "..#."});
    for (int32_t y = 3; y < 16; ++y)
        map->SetTileType(At(2, y), TileMap::HighLand);
    const int32_t left = At(0, 0);
    const int32_t right = At(3, 0);
    const int32_t water = At(0, 1);
    const uint32_t walk = TileMap::WalkableTypes;
    EXPECT_FALSE(map->IsReachable(walk, left, right));
    EXPECT_TRUE(map->IsReachable(walk, right, water));
    EXPECT_TRUE(map->IsReachable(walk, water, right));
    EXPECT_TRUE(map->IsReachable(walk | TileMap::TypeBit(TileMap::HighLand), left, right));

    PathThread& thread = *map->GetPathThread();
    SettledGrid();
    const uint32_t queued = thread.GetQueuedCommandCount();
    EXPECT_EQ(PathHandle(), map->RequestPath(walk, left, right));
    EXPECT_EQ(queued, thread.GetQueuedCommandCount());

    PathHandle handle = map->RequestPath(walk, left, water);
    EXPECT_GE(handle.slot, 0);
    EXPECT_EQ(walk | TileMap::WaterTypes, SettledGrid().GetPassableMask());
    ASSERT_TRUE(map->IsPathReady(handle));
    int32_t cells[8];
    EXPECT_EQ(2, map->TakePath(handle, 8, cells));
    EXPECT_EQ(water, cells[1]);

    handle = map->RequestPath(walk, left, At(1, 0));
    SettledGrid();
    EXPECT_EQ(walk, SettledGrid().GetPassableMask());
    EXPECT_EQ(2, map->TakePath(handle, 8, cells));
    EXPECT_FALSE(map->IsPathReady(PathHandle{-1, 0}));
    EXPECT_FALSE(map->IsPathReady(PathHandle{thread.GetSlotCount(), 1}));
}

TEST_F(TileMapTest, PathProfilesSetTheirCostsAndOptions)
{
    FlatMap(16);
    struct Case
    {
        int32_t profile;
        std::vector<int32_t> costs;
        bool diagonals;
    };
    const Case cases[] = {
        {1, {16, 16, 4, 4, 16, 16, 16, 4, 4, 4, 4}, true},
        {2, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, false},
        {3, {10, 10, 10, 10, 10, 10, 10, 5, 1, 5, 10}, true},
        {4, {10, 10, 10, 10, 10, 10, 10, 5, 1, 5, 10}, true},  // unknown: the last profile stays
        {-1, {10, 10, 10, 10, 10, 10, 10, 5, 1, 5, 10}, true},
        {0, {3, 3, 4, 8, 16, 16, 16, 16, 16, 3, 4}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.profile);
        map->SetPathProfile(c.profile);
        const PathGrid& grid = SettledGrid();
        for (int32_t type = 0; type < 11; ++type)
            EXPECT_EQ(c.costs[type], grid.GetTypeCost(type)) << type;
        EXPECT_EQ(c.diagonals, grid.GetDiagonals());
        EXPECT_FALSE(grid.GetManhattan());
        EXPECT_FALSE(grid.GetAvoidBlocked());
    }
}

TEST_F(TileMapTest, BoatAndUniformPathsBlockUntilTheirAnswer)
{
    // A channel of water from (0, 1) to (9, 1) with a boat footprint at (5, 1); land elsewhere.
    PictureMap(16, {"################", "~~~~~DD~~~######", "################"});
    map->SetTileType(At(5, 1), TileMap::BoatFootprint);
    std::vector<int32_t> cells(TileMap::BoatPathCells);
    const uint32_t walkingMask = SettledGrid().GetPassableMask();
    EXPECT_EQ(10, map->FindBoatPath(At(0, 1), At(9, 1), cells.data()));
    EXPECT_EQ(At(5, 1), cells[5]);
    // The boat's mask was the search's own: the grid's is as it was.
    EXPECT_EQ(walkingMask, SettledGrid().GetPassableMask());
    EXPECT_EQ(0, map->FindBoatPath(At(0, 1), At(10, 1), cells.data()));

    // Steps along the axes only, every tile alike: a path from corner to corner of a 4 x 4 square, whereas with the
    // default profile's diagonals it would take 4 tiles. The grid's costs, mask and options are as they were after.
    PictureMap(16, {});
    map->SetPathProfile(0);
    map->RequestPath(TileMap::WalkableTypes, At(0, 0), At(3, 3));
    const PathGrid& before = SettledGrid();
    const uint32_t mask = before.GetPassableMask();
    int32_t costs[11];
    for (int32_t type = 0; type < 11; ++type)
        costs[type] = before.GetTypeCost(type);
    const int32_t count =
        map->FindUniformPath(TileMap::WalkableTypes, At(0, 0), At(3, 3), cells.data(), true, false);
    EXPECT_EQ(7, count);
    const PathGrid& grid = SettledGrid();
    EXPECT_TRUE(grid.GetDiagonals());
    EXPECT_FALSE(grid.GetManhattan());
    EXPECT_EQ(mask, grid.GetPassableMask());
    for (int32_t type = 0; type < 11; ++type)
        EXPECT_EQ(costs[type], grid.GetTypeCost(type)) << type;
}

TEST_F(TileMapTest, PathDistancesComeFromRegionsAndTheCache)
{
    // A wall splits the map at x = 11; blocked tiles at (8, 8) with three free rings around (6, 12).
    std::vector<std::string> picture(16, "...........#....");
    PictureMap(16, picture);
    const int32_t a = At(1, 1);
    EXPECT_EQ(1, map->GetPathDistance(a, a));
    EXPECT_EQ(1, map->GetPathDistance(a, At(6, 6)));

    const int32_t distant = At(9, 14);
    const int32_t ra = map->GetPathRegion(a);
    const int32_t rb = map->GetPathRegion(distant);
    ASSERT_NE(ra, rb);
    EXPECT_EQ(RouteCache::Missing, map->GetRouteCache()->Find(ra, rb));
    const int32_t length = map->GetPathDistance(a, distant);
    EXPECT_EQ(map->GetPathRegions()->GetRouteLength(ra, rb), length);
    EXPECT_GT(length, 1);
    EXPECT_EQ(length, map->GetRouteCache()->Find(rb, ra));
    // A cached answer is used as it stands.
    map->GetRouteCache()->Store(ra, rb, 77);
    EXPECT_EQ(77, map->GetPathDistance(distant, a));

    // Across the wall: unreachable, and the travel distance falls back to size + the straight distance.
    const int32_t across = At(14, 1);
    EXPECT_EQ(TileMap::NoRoute, map->GetPathDistance(a, across));
    EXPECT_EQ(TileMap::NoRoute, map->GetReachableDistance(a, across));
    EXPECT_EQ(16 + 13, map->GetTravelDistance(a, across));
    EXPECT_EQ(length == 0 ? 0 : 77, map->GetTravelDistance(a, distant));
}

TEST_F(TileMapTest, NearbyPathRegionsAreSearchedRingByRing)
{
    const std::string wall(16, '#');
    std::vector<std::string> picture(16, wall);
    // Around (8, 8): free tiles at (9, 7) (ring 1, met at m = -1 on the right side) and (7, 9) (ring 1, met at
    // m = 1 on the left side), in different blocks.
    picture[7][9] = '.';
    picture[9][7] = '.';
    PictureMap(16, picture);
    EXPECT_EQ(map->GetPathRegion(At(9, 7)), map->FindNearbyPathRegion(At(8, 8)));
    EXPECT_NE(map->GetPathRegion(At(9, 7)), map->GetPathRegion(At(7, 9)));
    // A free tile is its own answer.
    EXPECT_EQ(map->GetPathRegion(At(7, 9)), map->FindNearbyPathRegion(At(7, 9)));

    // Ring 3 reaches (11, 8); ring 4 is too distant.
    picture = std::vector<std::string>(16, wall);
    picture[8][11] = '.';
    PictureMap(16, picture);
    EXPECT_EQ(map->GetPathRegion(At(11, 8)), map->FindNearbyPathRegion(At(8, 8)));
    EXPECT_EQ(-1, map->FindNearbyPathRegion(At(7, 8)));
    // A blocked end counts as reachable, but without a region near it there is no distance: the place is kept, ranked
    // behind the measured ones.
    EXPECT_EQ(TileMap::NoPathRegion, map->GetPathDistance(At(7, 8), At(11, 8)));
    EXPECT_EQ(16 + 4, map->GetTravelDistance(At(7, 8), At(11, 8)));
    EXPECT_EQ(16 + 4, map->GetReachableDistance(At(7, 8), At(11, 8)));
}

TEST_F(TileMapTest, CoverageCountersWrapAndTotalsChangeOncePerCall)
{
    FlatMap(16);
    map->AddCoverage(TileMap::FishingCoverage, 0, 0, 2, 200);
    map->AddCoverage(TileMap::FishingCoverage, 1, 0, 0, 100);
    // Radius 2 around a corner tile: the tiles inside the map and the circle.
    EXPECT_EQ(200, map->GetFishingCoverage(At(2, 0)));
    EXPECT_EQ(200, map->GetFishingCoverage(At(1, 1)));
    EXPECT_EQ(0, map->GetFishingCoverage(At(2, 2)));
    EXPECT_EQ(44, map->GetFishingCoverage(At(1, 0)));  // 300 as a byte
    EXPECT_EQ(300, map->GetCoverageTotal(TileMap::FishingCoverage));

    for (int32_t i = 0; i < 2; ++i)
        map->AddCoverage(TileMap::FishingCoverage, 5, 5, 0, 16384);
    EXPECT_EQ(static_cast<int16_t>(300 + 32768), map->GetCoverageTotal(TileMap::FishingCoverage));

    map->AddFireCoverage(-2, -2, 1, 0, 1);
    EXPECT_TRUE(map->IsOnFire(At(1, 0)));
    EXPECT_FALSE(map->IsOnFire(At(1, 1)));
    EXPECT_TRUE(map->HasFire());
    EXPECT_EQ(1, map->GetCoverageTotal(TileMap::FireCoverage));
    map->AddFireCoverage(0, 0, 1, 0, -1);
    EXPECT_FALSE(map->HasFire());
    EXPECT_FALSE(map->IsOnFire(At(0, 0)));

    const int32_t tile = At(8, 8);
    for (int32_t kind : {0, 2, 4})
        map->AddCoverage(kind, 8, 8, 0, 1);
    EXPECT_EQ(3, map->CountHappinessKinds(tile));
    map->AddCoverage(TileMap::OtherHappinessCoverage, 8, 8, 0, 2);
    EXPECT_EQ(1, map->CountHappinessKinds(tile));
    map->AddCoverage(TileMap::OtherHappinessCoverage, 8, 8, 0, 3);
    EXPECT_EQ(0, map->CountHappinessKinds(tile));
}

TEST_F(TileMapTest, FertilityZonesAndSortingAsWritten)
{
    FlatMap(16);
    const int32_t tile = At(4, 4);
    // f - x for negative x, clamped at 255; f * f * x otherwise.
    map->AdjustFertility(tile, -0.4f);
    EXPECT_EQ(102, map->GetFertility(tile));
    map->AdjustFertility(tile, 2.0f);  // 0.4 * 0.4 * 2 = 0.32
    EXPECT_EQ(81, map->GetFertility(tile));
    map->AdjustFertility(tile, -2.0f);
    EXPECT_EQ(255, map->GetFertility(tile));
    map->AdjustFertility(tile, 0.0f);
    EXPECT_EQ(0, map->GetFertility(tile));

    ComponentDescription orchardKind;
    ComponentDescription* orchard = &orchardKind;
    map->SetZone(2, 3, 2, 2, orchard);
    EXPECT_TRUE(map->HasZone(At(3, 4), orchard));
    EXPECT_FALSE(map->HasZone(At(4, 4), orchard));
    EXPECT_TRUE(map->RectHasZone(3, 4, 5, 5, orchard));
    EXPECT_FALSE(map->RectHasZone(4, 3, 5, 5, orchard));
    map->SetZone(2, 3, 2, 2, nullptr);
    EXPECT_FALSE(map->RectHasZone(0, 0, 16, 16, orchard));

    Collection::Array<TileEntityEntry> list;
    for (int32_t t : {At(9, 9), At(5, 5), At(8, 4), At(0, 0)})
        list.Add(TileEntityEntry{t, -1, nullptr});
    map->SortByDistance(list, At(5, 4));
    const int32_t tiles[] = {At(5, 5), At(8, 4), At(9, 9), At(0, 0)};
    const int32_t keys[] = {1, 9, 41, 41};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(keys[i], list[i].key);
    EXPECT_EQ(tiles[0], list[0].tile);
    EXPECT_EQ(tiles[1], list[1].tile);
}
