#include "TileMapFixture.h"

#include "world/pathing/PathRegions.h"
#include "world/pathing/RouteCache.h"

#include <cmath>

using TileMapFixture::TileMapTest;

namespace
{
    std::vector<std::string> AllBlocked(int32_t size) { return std::vector<std::string>(size, std::string(size, '#')); }
}

TEST_F(TileMapTest, RegionsSplitBlocksIntoConnectedPiecesWithTheirCentres)
{
    // A river down column 3 of block (0, 0); block (1, 1) has one free tile.
    std::vector<std::string> picture(16, "...~............");
    for (int32_t y = 8; y < 16; ++y)
        picture[y] = "...~....########";
    picture[12][12] = '.';
    PictureMap(16, picture);
    PathRegions& regions = *map->GetPathRegions();
    regions.Update();

    const int32_t left = map->GetPathRegion(At(1, 2));
    const int32_t right = map->GetPathRegion(At(6, 5));
    ASSERT_GE(left, 0);
    ASSERT_GE(right, 0);
    EXPECT_NE(left, right);
    EXPECT_EQ(-1, map->GetPathRegion(At(3, 2)));
    EXPECT_EQ(2, regions.GetBlock(0).regions.GetCount());
    EXPECT_EQ(1, regions.GetRegion(left).centreX);   // (0 + 1 + 2) / 3
    EXPECT_EQ(3, regions.GetRegion(left).centreY);   // (0 + ... + 7) / 8, truncated
    EXPECT_EQ(5, regions.GetRegion(right).centreX);  // 5.5 truncated
    EXPECT_EQ(0, regions.GetRegion(right).block);

    const int32_t single = map->GetPathRegion(At(12, 12));
    EXPECT_EQ(12, regions.GetRegion(single).centreX);
    EXPECT_EQ(12, regions.GetRegion(single).centreY);
    EXPECT_EQ(1, regions.GetBlock(3).regions.GetCount());
    // Its only neighbours outside its block are blocked: no links.
    EXPECT_EQ(0, regions.GetRegion(single).links.GetCount());
}

TEST_F(TileMapTest, RegionsTouchingAcrossABlockCornerAreLinked)
{
    std::vector<std::string> picture = AllBlocked(16);
    picture[7][7] = '.';
    picture[8][8] = '.';
    PictureMap(16, picture);
    const int32_t a = map->GetPathRegion(At(7, 7));
    const int32_t b = map->GetPathRegion(At(8, 8));
    ASSERT_NE(a, b);
    const PathRegions& regions = *map->GetPathRegions();
    ASSERT_EQ(1, regions.GetRegion(a).links.GetCount());
    EXPECT_EQ(b, regions.GetRegion(a).links[0]);
    EXPECT_EQ(a, regions.GetRegion(b).links[0]);
    EXPECT_EQ(1, map->GetPathDistance(At(7, 7), At(7, 7)));
    EXPECT_EQ(1, map->GetPathDistance(At(7, 7), At(8, 8)));  // int(sqrt(2)), found by the route
    EXPECT_EQ(1, map->GetRouteCache()->Find(a, b));
}

TEST_F(TileMapTest, RouteLengthsAddTruncatedCentreDistances)
{
    // Open ground: the cheapest route from block (0, 0) to block (5, 5) takes five diagonal steps of
    // int(sqrt(128)) = 11, not int(5 * 11.31) = 56.
    FlatMap(48);
    PathRegions& regions = *map->GetPathRegions();
    const int32_t start = map->GetPathRegion(At(0, 0));
    const int32_t goal = map->GetPathRegion(At(47, 47));
    EXPECT_EQ(55, regions.GetRouteLength(start, goal));
    std::vector<int32_t> ids(PathRegions::MaxRouteRegions);
    ASSERT_EQ(6, regions.FindRouteRegions(start, goal, ids.data()));
    EXPECT_EQ(start, ids[0]);
    EXPECT_EQ(goal, ids[5]);
    EXPECT_EQ(0, regions.GetRouteLength(start, start));

    // Regions without a route between them: no route, not a length.
    std::vector<std::string> picture = AllBlocked(16);
    picture[1][1] = '.';
    picture[14][14] = '.';
    PictureMap(16, picture);
    EXPECT_EQ(PathRegions::NoRoute,
              map->GetPathRegions()->GetRouteLength(map->GetPathRegion(At(1, 1)), map->GetPathRegion(At(14, 14))));
}

// A pocket of ground joined to the rest only by a diagonal step onto its block's last column is one connectivity
// region with the open ground, but its path region has no route out. It is no route, cached as such, and ranks
// behind every place there is a route to, however far (not at 0, ahead of all of them).
TEST_F(TileMapTest, RegionsWithoutARouteAreNoRouteAndRankBehindEveryRoute)
{
    // The right half open; in the left half's first block the pocket (5, 3)-(6, 3) and the tile (7, 4) on the
    // block's last column, which touches the pocket diagonally and the open half beside it.
    std::vector<std::string> picture = AllBlocked(16);
    for (int32_t y = 0; y < 16; ++y)
        picture[y].replace(8, 8, 8, '.');
    picture[3][5] = '.';
    picture[3][6] = '.';
    picture[4][7] = '.';
    PictureMap(16, picture);
    const int32_t from = At(12, 4);
    const int32_t pocket = At(6, 3);
    const int32_t yonder = At(15, 15);
    ASSERT_TRUE(map->IsReachable(TileMap::WalkableTypes, from, pocket));
    ASSERT_NE(map->GetPathRegion(pocket), map->GetPathRegion(At(7, 4)));

    EXPECT_EQ(TileMap::NoRoute, map->GetPathDistance(from, pocket));
    EXPECT_EQ(TileMap::NoRoute,
              map->GetRouteCache()->Find(map->GetPathRegion(from), map->GetPathRegion(pocket)));
    // Answered again from the cache.
    EXPECT_EQ(TileMap::NoRoute, map->GetPathDistance(pocket, from));
    EXPECT_EQ(TileMap::NoRoute, map->GetReachableDistance(from, pocket));

    const int32_t route = map->GetPathDistance(from, yonder);
    ASSERT_GT(route, 1);
    EXPECT_EQ(route, map->GetReachableDistance(from, yonder));
    EXPECT_EQ(16 + 6, map->GetTravelDistance(from, pocket));
    EXPECT_LT(map->GetTravelDistance(from, yonder), map->GetTravelDistance(from, pocket));
}

TEST_F(TileMapTest, OneFlippedTileRebuildsItsBlockAndRelinksTheBlocksAround)
{
    struct Case
    {
        int32_t x, y;
        int32_t relinked;
    };
    const Case cases[] = {{12, 12, 9}, {0, 0, 4}, {12, 31, 6}, {31, 31, 4}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        FlatMap(32);
        PathRegions& regions = *map->GetPathRegions();
        const int32_t rebuilt = regions.GetRebuildCount();
        const int32_t relinked = regions.GetRelinkCount();
        map->SetTileType(At(c.x, c.y), TileMap::HighLand);
        map->SetTileType(At(c.x, c.y), TileMap::FlatGround);
        map->SetTileType(At(c.x, c.y), TileMap::HighLand);
        EXPECT_EQ(rebuilt, regions.GetRebuildCount());
        // The next query brings the regions up to date first.
        EXPECT_EQ(1, map->GetPathDistance(At(c.x ^ 1, c.y), At(c.x ^ 1, c.y)));
        EXPECT_EQ(rebuilt + 1, regions.GetRebuildCount());
        EXPECT_EQ(relinked + c.relinked, regions.GetRelinkCount());
        EXPECT_EQ(-1, map->GetPathRegion(At(c.x, c.y)));
    }
}

TEST_F(TileMapTest, RebuiltBlocksReuseTheirIdsLastInFirstOut)
{
    std::vector<std::string> picture(16, "...~............");
    PictureMap(16, picture);
    PathRegions& regions = *map->GetPathRegions();
    regions.Update();
    const int32_t left = map->GetPathRegion(At(0, 0));
    const int32_t right = map->GetPathRegion(At(7, 0));
    const int32_t records = regions.GetRegionRecordCount();

    // The block keeps its two pieces: the ids come back in the reverse order of their release.
    map->SetTileType(At(0, 7), TileMap::HighLand);
    regions.Update();
    EXPECT_EQ(right, map->GetPathRegion(At(0, 0)));
    EXPECT_EQ(left, map->GetPathRegion(At(7, 0)));
    EXPECT_EQ(records, regions.GetRegionRecordCount());
    EXPECT_EQ(0, regions.GetFreeIds().GetCount());

    // Fewer pieces: the id left over is released, its record reset.
    for (int32_t y = 0; y < 8; ++y)
        map->SetTileType(At(3, y), TileMap::FlatGround);
    regions.Update();
    ASSERT_EQ(1, regions.GetFreeIds().GetCount());
    const PathRegions::PathRegion& released = regions.GetRegion(regions.GetFreeIds()[0]);
    EXPECT_EQ(-1, released.block);
    EXPECT_EQ(-1, released.centreX);
    EXPECT_EQ(0, released.links.GetCount());
    EXPECT_EQ(0, released.borderTiles.GetCount());
}

TEST_F(TileMapTest, TilesBeyondTheLastWholeBlockHaveNoPathRegion)
{
    UseFlatTerrain(32);
    map = std::make_unique<TileMap>();
    map->Init(20);
    EXPECT_EQ(2, map->GetPathRegions()->GetBlocksX());
    EXPECT_GE(map->GetPathRegion(At(15, 15)), 0);
    for (int32_t tile : {At(16, 0), At(19, 19), At(3, 17)})
        EXPECT_EQ(-1, map->GetPathRegion(tile)) << tile;
    map->SetTileType(At(18, 3), TileMap::HighLand);
    EXPECT_FALSE(map->GetPathRegions()->IsDirty());
    EXPECT_TRUE(map->AreRegionsDirty());
    // Nearby regions cover the strip next to the blocks.
    EXPECT_EQ(map->GetPathRegion(At(15, 3)), map->FindNearbyPathRegion(At(17, 3)));
}

// A wall raised across open ground after the route between its sides was asked for: the next distance is the
// detour's, as a map built with the wall answers it (and a loaded game, whose cache starts empty), not the length
// cached for the regions as they stood before.
TEST_F(TileMapTest, ARouteAskedForAfterItsRegionsChangedIsTheNewOne)
{
    constexpr int32_t Size = 32;
    constexpr int32_t WallX = 16;
    constexpr int32_t WallEnd = 28;
    std::vector<std::string> walled(Size, std::string(Size, '.'));
    for (int32_t y = 0; y < WallEnd; ++y)
        walled[y][WallX] = '#';
    PictureMap(Size, walled);
    const int32_t detour = map->GetPathDistance(At(8, 0), At(24, 0));

    FlatMap(Size);
    const int32_t open = map->GetPathDistance(At(8, 0), At(24, 0));
    ASSERT_LT(open, detour);
    EXPECT_EQ(1, map->GetRouteCache()->GetCount());
    for (int32_t y = 0; y < WallEnd; ++y)
        map->SetTileType(At(WallX, y), TileMap::HighLand);
    EXPECT_EQ(detour, map->GetPathDistance(At(8, 0), At(24, 0)));
    EXPECT_EQ(1, map->GetRouteCache()->GetCount());
}
