/*
 * Runs A* over a square grid of one-byte cells. FindPathCells takes a new search serial and calls
 * FindPath, which expands cells from the open set until the goal comes first; the parents are then
 * walked back from the goal and the path is written start first. FindPath and OpenNode share the
 * node records, the open set and the insertion counter, so a grid carries one search at a time,
 * and a path must be read out before the next search begins.
 */
#include "world/pathing/PathGrid.h"

#include <cstdlib>

namespace
{
    struct Offset
    {
        int32_t dx;
        int32_t dy;
    };

    // The four steps along the axes first, then the four diagonal ones.
    constexpr Offset DirectionOffsets[PathGrid::AllDirectionCount] = {{1, 0},  {-1, 0}, {0, 1},   {0, -1},
                                                                      {1, 1},  {1, -1}, {-1, -1}, {-1, 1}};

    int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }
    int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }
}

PathGrid::PathGrid(int32_t size)
    : _searchSerial(1), _insertionCounter(0), _nodes(), _openPool(sizeof(OpenSet::Node), alignof(OpenSet::Node)),
      _openSet(NodePoolAllocator{&_openPool}), _passableMask(0), _diagonals(false), _manhattan(false),
      _avoidBlocked(false), _size(size > 0 ? size : 0), _pathBuffer()
{
    for (int32_t& cost : _costs)
        cost = DefaultTypeCost;
    const int32_t count = _size * _size;
    // Serial 0 is used by no search, so a fresh node is neither open nor closed.
    _nodes.SetCount(count, PathNode{nullptr, -1, 0, 0, 0});
    _cells.SetCount(count, 0);
    _pathBuffer.SetCount(MaxPathCells);
}

PathGrid::~PathGrid()
{
    // The set's nodes go back to the pool, which then frees its blocks.
    _openSet.Clear();
}

void PathGrid::SetOptions(bool diagonals, bool manhattan, bool avoidBlocked)
{
    _diagonals = diagonals;
    _manhattan = manhattan;
    _avoidBlocked = avoidBlocked;
}

int32_t PathGrid::GetNeighbour(int32_t cell, int32_t direction) const
{
    // Cells are numbered row by row: with a size of 10, cell 23 is x 3, y 2, and direction 4 leads
    // to x 4, y 3, which is cell 34.
    const int32_t x = cell % _size + DirectionOffsets[direction].dx;
    const int32_t y = cell / _size + DirectionOffsets[direction].dy;
    if (x < 0 || x >= _size || y < 0 || y >= _size)
        return -1;
    const int32_t neighbour = x + y * _size;
    return IsPassable(_cells[neighbour]) ? neighbour : -1;
}

int32_t PathGrid::Estimate(int32_t dx, int32_t dy) const
{
    // Diagonals take precedence when both options are on. For dx 5 and dy 2 this gives 10 x 7 - 6
    // x 2 = 58, the same as two diagonal steps (28) and three straight ones (30).
    if (_diagonals)
        return StraightStepFactor * (dx + dy) - (2 * StraightStepFactor - DiagonalStepFactor) * Min(dx, dy);
    if (_manhattan)
        return StraightStepFactor * (dx + dy);
    return StraightStepFactor * Max(dx, dy);
}

int32_t PathGrid::Heuristic(int32_t a, int32_t b) const
{
    return Estimate(std::abs(a % _size - b % _size), std::abs(a / _size - b / _size));
}

int32_t PathGrid::StepCost(int32_t from, int32_t to) const
{
    const int32_t dx = std::abs(from % _size - to % _size);
    const int32_t dy = std::abs(from / _size - to / _size);
    const int32_t factor = dx + dy == 1 ? StraightStepFactor : DiagonalStepFactor;
    return _costs[_cells[to] & TypeIndexBits] * factor;
}

void PathGrid::OpenNode(int32_t cell, int32_t parent, int32_t g, int32_t f)
{
    PathNode& node = _nodes[cell];
    // The set is ordered by f, so the entry is taken out and inserted anew instead of being
    // changed in place.
    if (node.openSerial == _searchSerial)
        _openSet.Remove(node.entry);
    node.openSerial = _searchSerial;
    node.parent = parent;
    node.g = g;
    node.entry = _openSet.Insert(OpenEntry{cell, _insertionCounter++, f}).GetNode();
}

bool PathGrid::FindPath(int32_t start, int32_t goal)
{
    // The entries of the last search go back to the pool.
    _openSet.Clear();
    _insertionCounter = 0;

    const uint32_t serial = _searchSerial;
    const int32_t goalX = goal % _size;
    const int32_t goalY = goal / _size;
    const int32_t directions = DirectionCount();
    // The start is opened without a passability test; only the cells stepped onto are tested.
    OpenNode(start, -1, 0, Heuristic(start, goal));

    while (!_openSet.IsEmpty())
    {
        OpenSet::Node* first = _openSet.GetFirst().GetNode();
        const int32_t cell = first->entry.cell;
        // The goal ends the search when it is first in the set, not when it is first seen, so a
        // cheaper way to it can still replace its parent.
        if (cell == goal)
            return true;

        _openSet.Remove(first);
        PathNode& node = _nodes[cell];
        node.entry = nullptr;
        node.openSerial = serial - 1;
        node.closedSerial = serial;

        // GetNeighbour and StepCost, with the cell's coordinates taken once.
        const int32_t x = cell % _size;
        const int32_t y = cell / _size;
        for (int32_t direction = 0; direction < directions; ++direction)
        {
            const int32_t nx = x + DirectionOffsets[direction].dx;
            const int32_t ny = y + DirectionOffsets[direction].dy;
            // As an unsigned number -1 is huge, so one comparison per axis catches both edges.
            if (static_cast<uint32_t>(nx) >= static_cast<uint32_t>(_size) ||
                static_cast<uint32_t>(ny) >= static_cast<uint32_t>(_size))
                continue;
            const int32_t next = nx + ny * _size;
            const uint8_t byte = _cells[next];
            if (!IsPassable(byte))
                continue;
            const int32_t factor = direction < StraightDirectionCount ? StraightStepFactor : DiagonalStepFactor;
            const int32_t g = node.g + _costs[byte & TypeIndexBits] * factor;

            PathNode& neighbour = _nodes[next];
            if (neighbour.closedSerial == serial)
            {
                if (g >= neighbour.g)
                    continue;
                // A type cost of 0 makes steps free while the estimate still counts them, so a
                // closed cell can be reached more cheaply later and has to be expanded again.
                neighbour.closedSerial = serial - 1;  // reopened
            }
            if (neighbour.openSerial != serial || g < neighbour.g)
                OpenNode(next, cell, g, g + Estimate(std::abs(nx - goalX), std::abs(ny - goalY)));
        }
    }
    return false;
}

int32_t PathGrid::FindPathCells(int32_t start, int32_t goal, int32_t* cells)
{
    // Serials are compared for equality only; after a full turn of the counter the nodes forget every earlier
    // search, so that none of them can match a serial it was given four billion searches ago.
    if (++_searchSerial == 0)
    {
        for (int32_t i = 0; i < _nodes.GetCount(); ++i)
        {
            _nodes[i].openSerial = 0;
            _nodes[i].closedSerial = 0;
        }
        _searchSerial = 1;
    }
    // IsInside comes first: a grid of size 0 has no cells, so FindPath never divides by a zero
    // size.
    if (!IsInside(start) || !IsInside(goal) || !FindPath(start, goal))
        return 0;

    int32_t count = 0;
    for (int32_t cell = goal; cell != -1; cell = _nodes[cell].parent)
        ++count;
    int32_t position = count;
    for (int32_t cell = goal; cell != -1; cell = _nodes[cell].parent)
    {
        --position;
        // The walk runs from the goal, so a cut path loses its goal end: of 16386 cells, positions
        // 16385 and 16384 are skipped and the start still lands at 0.
        if (position < MaxPathCells)
            cells[position] = cell;
    }
    return Min(count, MaxPathCells);
}
