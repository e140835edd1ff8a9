/*
 * Keeps a graph of walkable regions up to date with the tile map and measures routes through it.
 * The constructor and MarkDirty only queue blocks; Update relabels the queued blocks, writes the
 * region ids into the map, and then links regions by reading those ids back. GetRouteLength runs
 * Update when anything is queued, searches with FindRouteRegions and adds up the distances between
 * centres. The label array is scratch space shared by LabelBlock, MakeRegion and RebuildBlock, so
 * one block must be finished before the next is labelled. FindRoute expects a serial freshly taken
 * by FindRouteRegions.
 */
#include "world/pathing/PathRegions.h"

#include "world/tilemap/TileMap.h"

#include <cmath>

namespace
{
    const PathGrid::PathNode UnvisitedRegionNode = {nullptr, -1, 0, 0, 0};

    bool RegionListHolds(const Collection::Array<int32_t>& list, int32_t value)
    {
        for (int32_t i = 0; i < list.GetCount(); ++i)
        {
            if (list[i] == value)
                return true;
        }
        return false;
    }
}

// The block counts must fit the map, blocksX x 8 and blocksY x 8 being at most its size: tile
// numbers are computed from them without a further check, and a column past the edge would run
// into the next row. The map is held by reference and must outlive this object.
PathRegions::PathRegions(TileMap& map, int32_t blocksX, int32_t blocksY)
    : searchSerial(1), insertionCounter(0), openPool(sizeof(PathGrid::OpenSet::Node), alignof(PathGrid::OpenSet::Node)),
      openSet(NodePoolAllocator{&openPool}), map(map), blockWidth(BlockSize), blockHeight(BlockSize),
      blocksX(blocksX > 0 ? blocksX : 0), blocksY(blocksY > 0 ? blocksY : 0), rebuildCount(0), relinkCount(0)
{
    blocks.SetCount(this->blocksX * this->blocksY);
    for (int32_t by = 0; by < this->blocksY; ++by)
    {
        for (int32_t bx = 0; bx < this->blocksX; ++bx)
        {
            const int32_t index = bx + this->blocksX * by;
            RegionBlock& block = blocks[index];
            block.bx = bx;
            block.by = by;
            block.rebuild = 1;
            block.relink = 1;
            rebuildList.Add(index);
            relinkList.Add(index);
        }
    }
    labels.SetCount(BlockCells, 0);
    routeIds.SetCount(MaxRouteRegions);
}

PathRegions::~PathRegions()
{
    // The set's nodes go back to the pool, which then frees its blocks.
    openSet.Clear();
}

void PathRegions::MarkDirty(int32_t tileX, int32_t tileY)
{
    // Tested before the division, which truncates towards zero: tile -3 would otherwise land in
    // block 0.
    if (tileX < 0 || tileY < 0)
        return;
    const int32_t bx = tileX / blockWidth;
    const int32_t by = tileY / blockHeight;
    if (bx >= blocksX || by >= blocksY)
        return;
    const int32_t index = by * blocksX + bx;
    RegionBlock& block = blocks[index];
    // The blocks around were queued for relinking when this flag was set, so nothing is left to
    // do.
    if (block.rebuild != 0)
        return;
    block.rebuild = 1;
    rebuildList.Add(index);
    // Rebuilding changes region ids, and regions in all eight neighbouring blocks can hold links
    // to the old ones, as links also run diagonally.
    for (int32_t y = by - 1; y <= by + 1; ++y)
    {
        for (int32_t x = bx - 1; x <= bx + 1; ++x)
        {
            if (x >= 0 && y >= 0 && x < blocksX && y < blocksY)
                MarkRelink(x + blocksX * y);
        }
    }
}

void PathRegions::MarkRelink(int32_t block)
{
    if (blocks[block].relink != 0)
        return;
    blocks[block].relink = 1;
    relinkList.Add(block);
}

void PathRegions::Update()
{
    if (!IsDirty())
        return;
    // All rebuilding is done before any relinking, because Relink reads the region ids of
    // neighbouring blocks from the map and would pick up released ids from a block still waiting.
    for (int32_t i = 0; i < rebuildList.GetCount(); ++i)
    {
        RebuildBlock(rebuildList[i]);
        blocks[rebuildList[i]].rebuild = 0;
        ++rebuildCount;
    }
    for (int32_t i = 0; i < relinkList.GetCount(); ++i)
    {
        Relink(relinkList[i]);
        blocks[relinkList[i]].relink = 0;
        ++relinkCount;
    }
    rebuildList.Clear();
    relinkList.Clear();
    // Search nodes are indexed by region id, so there is one for every record, released ones
    // included. Ids made by a rebuild cannot be searched before this.
    nodes.SetCount(regionRecords.GetCount(), UnvisitedRegionNode);
}

// The record stays in place because ids are indexes into the array. The id may go to a different
// region later, so an id kept across an Update need not name the same region afterwards.
void PathRegions::ReleaseRegion(int32_t id)
{
    PathRegion& region = regionRecords[id];
    region.centreX = -1;
    region.centreY = -1;
    region.block = -1;
    region.links.Clear();
    region.borderTiles.Clear();
    freeIds.Add(id);
}

void PathRegions::RebuildBlock(int32_t blockIndex)
{
    RegionBlock& block = blocks[blockIndex];
    // The old ids are released before new ones are made, so the block can take them again at once.
    // If it held 4 and 7, released in that order, its first new region gets 7 and the second 4.
    for (int32_t i = 0; i < block.regions.GetCount(); ++i)
        ReleaseRegion(block.regions[i]);
    block.regions.Clear();

    const int32_t count = LabelBlock(block);
    for (int32_t label = 1; label <= count; ++label)
        MakeRegion(blockIndex, label);

    const int32_t size = map.GetSize();
    for (int32_t row = 0; row < blockHeight; ++row)
    {
        for (int32_t column = 0; column < blockWidth; ++column)
        {
            const int32_t label = labels[column + BlockSize * row];
            const int32_t tile = (block.bx * blockWidth + column) + size * (block.by * blockHeight + row);
            // MakeRegion appends ids in label order, so label 1 is entry 0. For block (2, 1),
            // column 3, row 4 and a map size of 100, the tile is 19 + 100 x 12 = 1219. Tiles that
            // are not walkable get -1, which also wipes ids from before the change.
            map.SetPathRegion(tile, label > 0 ? block.regions[label - 1] : -1);
        }
    }
}

bool PathRegions::IsWalkableCell(const RegionBlock& block, int32_t column, int32_t row) const
{
    const int32_t tile = (block.bx * blockWidth + column) + map.GetSize() * (block.by * blockHeight + row);
    return map.IsWalkable(tile);
}

int32_t PathRegions::LabelBlock(const RegionBlock& block)
{
    for (int32_t i = 0; i < BlockCells; ++i)
        labels[i] = 0;
    int32_t next = 1;
    for (int32_t row = 0; row < blockHeight; ++row)
    {
        for (int32_t column = 0; column < blockWidth; ++column)
        {
            // A walkable tile still without a label belongs to no piece found so far, so it seeds
            // a new one, and the fill labels the whole piece before the scan goes on.
            if (labels[column + BlockSize * row] == 0 && IsWalkableCell(block, column, row))
                FillLabel(block, column, row, next++);
        }
    }
    return next - 1;
}

void PathRegions::FillLabel(const RegionBlock& block, int32_t seedColumn, int32_t seedRow, int32_t label)
{
    fillQueue.Push(BlockCell{seedColumn, seedRow});
    while (!fillQueue.IsEmpty())
    {
        const BlockCell cell = fillQueue.Pop();
        const int32_t row = cell.row;
        // A cell can be queued several times before it is popped, by more than one run; the later
        // copies are dropped here, which also lets the fill come to an end.
        if (labels[cell.column + BlockSize * row] != 0 || !IsWalkableCell(block, cell.column, row))
            continue;
        int32_t left = cell.column;
        while (left > 0 && IsWalkableCell(block, left - 1, row))
            --left;
        int32_t right = cell.column;
        while (right < blockWidth - 1 && IsWalkableCell(block, right + 1, row))
            ++right;
        for (int32_t column = left; column <= right; ++column)
            labels[column + BlockSize * row] = label;

        // The run reaches diagonally into the rows beside it, except onto the block's first and last columns.
        const int32_t wideLeft = left - 1 > 0 ? left - 1 : left;
        // A run over columns 3 to 5 looks at columns 2 to 6 of the rows above and below, while a
        // run over 1 to 6 looks at 1 to 6 only.
        const int32_t wideRight = right + 1 < blockWidth - 1 ? right + 1 : right;
        for (int32_t side = row - 1; side <= row + 1; side += 2)
        {
            if (side < 0 || side >= blockHeight)
                continue;
            for (int32_t column = wideLeft; column <= wideRight; ++column)
            {
                if (labels[column + BlockSize * side] == 0 && IsWalkableCell(block, column, side))
                    fillQueue.Push(BlockCell{column, side});
            }
        }
    }
}

// Works from the labels LabelBlock has just left, and must be called for labels 1, 2, ... in turn,
// since the position in the block's region list stands for the label.
void PathRegions::MakeRegion(int32_t blockIndex, int32_t label)
{
    int32_t id;
    if (freeIds.GetCount() > 0)
    {
        id = freeIds[freeIds.GetCount() - 1];
        freeIds.RemoveAt(freeIds.GetCount() - 1);
    }
    else
    {
        id = regionRecords.GetCount();
        regionRecords.Add(PathRegion{-1, -1, -1, {}, {}});
    }
    RegionBlock& block = blocks[blockIndex];
    // Taken only after the Add above, as a growing array may move its records.
    PathRegion& region = regionRecords[id];
    region.block = blockIndex;

    const int32_t size = map.GetSize();
    const int32_t x0 = block.bx * blockWidth;
    const int32_t y0 = block.by * blockHeight;
    int64_t sumX = 0;
    int64_t sumY = 0;
    int32_t count = 0;
    for (int32_t row = 0; row < blockHeight; ++row)
    {
        for (int32_t column = 0; column < blockWidth; ++column)
        {
            if (labels[column + BlockSize * row] != label)
                continue;
            const int32_t x = x0 + column;
            const int32_t y = y0 + row;
            sumX += x;
            sumY += y;
            ++count;
            // Only tiles on the block's rim can touch another block. A corner tile away from the
            // map's edge has five neighbours outside.
            if (column != 0 && column != blockWidth - 1 && row != 0 && row != blockHeight - 1)
                continue;
            for (int32_t dy = -1; dy <= 1; ++dy)
            {
                for (int32_t dx = -1; dx <= 1; ++dx)
                {
                    const int32_t nx = x + dx;
                    const int32_t ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= size || ny >= size)
                        continue;
                    if (nx >= x0 && nx < x0 + blockWidth && ny >= y0 && ny < y0 + blockHeight)
                        continue;
                    const int32_t tile = nx + size * ny;
                    // Tiles are noted whether walkable or not. When a neighbouring block changes,
                    // this list stays valid and relinking alone is enough.
                    if (!RegionListHolds(region.borderTiles, tile))
                        region.borderTiles.Add(tile);
                }
            }
        }
    }
    // Each label has at least its seed tile, so count is not 0. Tiles at x 8, 9 and 9 give 26 / 3
    // = 8. The centre of a bent region may lie on a tile outside it.
    region.centreX = static_cast<int32_t>(sumX / count);
    region.centreY = static_cast<int32_t>(sumY / count);
    block.regions.Add(id);
}

void PathRegions::Relink(int32_t blockIndex)
{
    const RegionBlock& block = blocks[blockIndex];
    for (int32_t i = 0; i < block.regions.GetCount(); ++i)
    {
        PathRegion& region = regionRecords[block.regions[i]];
        region.links.Clear();
        for (int32_t j = 0; j < region.borderTiles.GetCount(); ++j)
        {
            // Gives -1 for a tile that is in no region; several border tiles often share one
            // region, which is linked once.
            const int32_t other = map.GetPathRegion(region.borderTiles[j]);
            if (other >= 0 && !RegionListHolds(region.links, other))
                region.links.Add(other);
        }
    }
}

int32_t PathRegions::CentreDistance(int32_t a, int32_t b) const
{
    const int32_t dx = regionRecords[a].centreX - regionRecords[b].centreX;
    const int32_t dy = regionRecords[a].centreY - regionRecords[b].centreY;
    // Offsets of 3 and 4 give 5; offsets of 1 and 1 give 1, the fraction being cut off.
    return static_cast<int32_t>(std::sqrt(static_cast<float>(dx * dx + dy * dy)));
}

void PathRegions::OpenRegion(int32_t id, int32_t parent, int32_t g, int32_t f)
{
    PathGrid::PathNode& node = nodes[id];
    // An open region has its old entry removed first, so the set holds at most one entry per
    // region and orders it by the new estimate.
    if (node.openSerial == searchSerial)
        openSet.Remove(node.entry);
    node.openSerial = searchSerial;
    node.parent = parent;
    node.g = g;
    node.entry = openSet.Insert(PathGrid::OpenEntry{id, insertionCounter++, f}).GetNode();
}

bool PathRegions::FindRoute(int32_t start, int32_t goal)
{
    openSet.Clear();
    insertionCounter = 0;
    const uint32_t serial = searchSerial;
    OpenRegion(start, -1, 0, CentreDistance(start, goal));
    while (!openSet.IsEmpty())
    {
        PathGrid::OpenSet::Node* first = openSet.GetFirst().GetNode();
        const int32_t current = first->entry.cell;
        if (current == goal)
            return true;
        openSet.Remove(first);
        PathGrid::PathNode& node = nodes[current];
        node.entry = nullptr;
        // Any value other than the current serial marks the node as not open.
        node.openSerial = serial - 1;
        node.closedSerial = serial;

        const Collection::Array<int32_t>& links = regionRecords[current].links;
        for (int32_t i = 0; i < links.GetCount(); ++i)
        {
            const int32_t next = links[i];
            if (next < 0 || next >= nodes.GetCount())
                continue;
            const int32_t g = node.g + CentreDistance(current, next);
            PathGrid::PathNode& neighbour = nodes[next];
            if (neighbour.closedSerial == serial)
            {
                if (g >= neighbour.g)
                    continue;
                // Truncation can make the estimate too high: three steps of (1, 1) cost 1 each, 3
                // in all, while the straight distance over them is 4. A closed region may
                // therefore be reached more cheaply later and must be expanded again.
                neighbour.closedSerial = serial - 1;  // reopened
            }
            else if (neighbour.openSerial == serial && g >= neighbour.g)
                continue;
            OpenRegion(next, current, g, g + CentreDistance(next, goal));
        }
    }
    return false;
}

int32_t PathRegions::FindRouteRegions(int32_t start, int32_t goal, int32_t* ids)
{
    // Serials are compared for equality only: after a full turn every node forgets the searches before it.
    if (++searchSerial == 0)
    {
        for (int32_t i = 0; i < nodes.GetCount(); ++i)
        {
            nodes[i].openSerial = 0;
            nodes[i].closedSerial = 0;
        }
        searchSerial = 1;
    }
    const int32_t known = nodes.GetCount();
    // Turns away -1, the id of a tile without a region, ids beyond the nodes made by the last
    // Update, and released ids, whose block is -1.
    if (start < 0 || goal < 0 || start >= known || goal >= known || regionRecords[start].block < 0 ||
        regionRecords[goal].block < 0 || !FindRoute(start, goal))
        return 0;

    int32_t count = 0;
    for (int32_t id = goal; id != -1; id = nodes[id].parent)
        ++count;
    int32_t position = count;
    for (int32_t id = goal; id != -1; id = nodes[id].parent)
    {
        --position;
        // The parents lead from goal to start, so positions are filled from the end, and a route
        // that is too long loses the part nearest the goal.
        if (position < MaxRouteRegions)
            ids[position] = id;
    }
    return count < MaxRouteRegions ? count : MaxRouteRegions;
}

int32_t PathRegions::GetRouteLength(int32_t a, int32_t b)
{
    // Must come before the search, which would otherwise follow links and centres from before the
    // latest map changes.
    if (IsDirty())
        Update();
    Collection::Array<int32_t>& route = routeIds;
    const int32_t count = FindRouteRegions(a, b, route.GetData());
    if (count == 0)
        return NoRoute;
    if (count == 1)
        return 0;
    int32_t length = 0;
    // Three regions make two legs. The sum runs from centre to centre, so it leaves out where
    // inside a region a walker stands.
    for (int32_t i = 0; i + 1 < count; ++i)
        length += CentreDistance(route[i], route[i + 1]);
    return length;
}
