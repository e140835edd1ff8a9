#pragma once

#include "collection/Array.h"
#include "world/pathing/NodePool.h"
#include "world/pathing/PathGrid.h"
#include "world/pathing/PooledQueue.h"

#include <cstdint>

class TileMap;

// The coarse graph behind walking-distance estimates. The map is cut into blocks of 8 x 8 tiles; each block's
// walkable tiles fall into connected pieces (path regions), each with a centre (the truncated mean of its tiles'
// coordinates) and links to the regions of other blocks that its edge tiles touch, diagonally included. Every
// walkable tile of a whole block holds its region's id in the map (TileMap's path region); tiles beyond the last
// whole block and tiles that are not walkable hold -1.
//
// Changes are lazy: MarkDirty queues the tile's block for rebuilding and the 3 x 3 blocks around it for relinking,
// and Update does the work before the next route query. A rebuilt block releases its ids and takes new ones, last
// released first; region records are never removed, only reset. A route length is the sum of the truncated straight
// distances between the centres along an A* route over the links. Main thread only.
class PathRegions
{
public:
    static constexpr int32_t BlockSize = 8;
    static constexpr int32_t BlockCells = BlockSize * BlockSize;
    // Route searches write at most this many region ids.
    static constexpr int32_t MaxRouteRegions = 8192;
    // The route length of regions without a route between them.
    static constexpr int32_t NoRoute = -1;

    // One region id's record; a released record has centre (-1, -1), block -1 and no links or border tiles.
    struct PathRegion
    {
        int32_t centreX;
        int32_t centreY;
        int32_t block;
        Collection::Array<int32_t> links;        // linked region ids, each once
        Collection::Array<int32_t> borderTiles;  // map tiles outside the block touching the region, each once
    };

    struct RegionBlock
    {
        int32_t bx;
        int32_t by;
        uint8_t rebuild;  // set while the block is in the rebuild list
        uint8_t relink;   // set while the block is in the relink list
        Collection::Array<int32_t> regions;
    };

    // Blocks of the map's tiles, every one queued for rebuilding and relinking.
    PathRegions(TileMap& map, int32_t blocksX, int32_t blocksY);
    ~PathRegions();
    PathRegions(const PathRegions&) = delete;
    PathRegions& operator=(const PathRegions&) = delete;

    // Queues the block of the tile for rebuilding and the existing blocks around it (itself included) for
    // relinking, unless the block is queued for rebuilding already. A tile outside every whole block is ignored.
    void MarkDirty(int32_t tileX, int32_t tileY);
    bool IsDirty() const { return rebuildList.GetCount() > 0 || relinkList.GetCount() > 0; }
    // Rebuilds the queued blocks, then relinks the queued blocks, each list in its order.
    void Update();

    // The length of a route between the regions: 0 when both are one region, NoRoute when there is none.
    int32_t GetRouteLength(int32_t a, int32_t b);
    // A* over the links; true when the goal was reached.
    bool FindRoute(int32_t start, int32_t goal);
    // Searches under a new serial and writes the route's ids, start first, at positions below MaxRouteRegions; the
    // number of regions on the route (capped at MaxRouteRegions), 0 when there is none. Ids that name no region
    // give 0.
    int32_t FindRouteRegions(int32_t start, int32_t goal, int32_t* ids);

    int32_t GetBlocksX() const { return blocksX; }
    int32_t GetBlocksY() const { return blocksY; }
    int32_t GetRegionRecordCount() const { return regionRecords.GetCount(); }
    const PathRegion& GetRegion(int32_t id) const { return regionRecords[id]; }
    const RegionBlock& GetBlock(int32_t block) const { return blocks[block]; }
    const Collection::Array<int32_t>& GetFreeIds() const { return freeIds; }
    // Blocks rebuilt and relinked since the regions were made.
    int32_t GetRebuildCount() const { return rebuildCount; }
    int32_t GetRelinkCount() const { return relinkCount; }

private:
    void MarkRelink(int32_t block);
    void RebuildBlock(int32_t block);
    // Labels the block's walkable tiles by connected piece (1, 2, ...; 0 for not walkable); the number of pieces.
    int32_t LabelBlock(const RegionBlock& block);
    // The scan-line fill of one piece, inside the block.
    void FillLabel(const RegionBlock& block, int32_t column, int32_t row, int32_t label);
    void MakeRegion(int32_t blockIndex, int32_t label);
    void Relink(int32_t block);
    void ReleaseRegion(int32_t id);
    bool IsWalkableCell(const RegionBlock& block, int32_t column, int32_t row) const;
    // The truncated straight distance between the centres of two regions.
    int32_t CentreDistance(int32_t a, int32_t b) const;
    void OpenRegion(int32_t id, int32_t parent, int32_t g, int32_t f);

    struct BlockCell
    {
        int32_t column;
        int32_t row;
    };

    uint32_t searchSerial;
    int32_t insertionCounter;
    Collection::Array<PathGrid::PathNode> nodes;
    NodePool openPool;  // before the set: the set's nodes go back to it before it is freed
    PathGrid::OpenSet openSet;
    TileMap& map;
    int32_t blockWidth;
    int32_t blockHeight;
    int32_t blocksX;
    int32_t blocksY;
    Collection::Array<PathRegion> regionRecords;
    Collection::Array<RegionBlock> blocks;
    Collection::Array<int32_t> rebuildList;
    Collection::Array<int32_t> relinkList;
    Collection::Array<int32_t> freeIds;
    Collection::Array<int32_t> labels;
    PooledQueue<BlockCell> fillQueue;
    Collection::Array<int32_t> routeIds;  // a route's ids while its length is summed
    int32_t rebuildCount;
    int32_t relinkCount;
};
