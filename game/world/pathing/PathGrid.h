#pragma once

#include "collection/Array.h"
#include "collection/Set.h"
#include "world/pathing/NodePool.h"

#include <cstdint>

// The path thread's own copy of the tile map and the A* search over it. One byte per cell: bits 0-6 the cell type,
// bit 7 the blocked bit (a blocking entity stands there). A cell is passable when bit (type & 31) of the passable
// mask is set and, with avoidBlocked on, its blocked bit is clear. A step costs the cost table's entry for the
// target cell's type times 10 along an axis or times 14 diagonally; like the mask, the table has 32 entries and is
// indexed by (type & 31).
//
// Searches need no clearing: every search takes a new serial, and a node counts as open or closed only while its
// serials equal the current one. The open set orders its entries by estimate ascending and, for equal estimates, by
// insertion descending, so that among equal estimates the newest entry is expanded first.
class PathGrid
{
public:
    static constexpr int32_t TypeCount = 32;
    static constexpr uint8_t TypeBits = 0x7f;
    static constexpr uint8_t BlockedBit = 0x80;
    // The part of a type that selects its bit in the passable mask and its entry in the cost table.
    static constexpr int32_t TypeIndexBits = TypeCount - 1;
    static constexpr int32_t DefaultTypeCost = 1;
    // Paths are cut to their first MaxPathCells cells from the start.
    static constexpr int32_t MaxPathCells = 16384;
    static constexpr int32_t StraightStepFactor = 10;
    static constexpr int32_t DiagonalStepFactor = 14;
    static constexpr int32_t StraightDirectionCount = 4;
    static constexpr int32_t AllDirectionCount = 8;

    // A cell waiting in the open set: its estimate f = g + the estimated rest, and its insertion order.
    struct OpenEntry
    {
        int32_t cell;
        int32_t order;
        int32_t f;

        bool operator<(const OpenEntry& other) const
        {
            return f < other.f || (f == other.f && order > other.order);
        }
    };
    using OpenSet = Collection::Set<OpenEntry, NodePoolAllocator>;

    // The search record of one cell.
    struct PathNode
    {
        OpenSet::Node* entry;   // the cell's entry while it is open
        int32_t parent;         // the cell it was reached from, -1 for none
        uint32_t openSerial;    // the search's serial while the cell is open in it
        uint32_t closedSerial;  // the search's serial once the cell is closed in it
        int32_t g;              // the cost from the start
    };

    // size x size cells of type 0, none blocked; every type costs 1, no type is passable, every option is off.
    explicit PathGrid(int32_t size);
    ~PathGrid();
    PathGrid(const PathGrid&) = delete;
    PathGrid& operator=(const PathGrid&) = delete;

    int32_t GetSize() const { return _size; }
    int32_t GetCellCount() const { return _cells.GetCount(); }
    bool IsInside(int32_t cell) const { return cell >= 0 && cell < _cells.GetCount(); }

    // The settings the path thread's commands change. Cells and types must lie inside the grid and the table.
    void SetPassableMask(uint32_t mask) { _passableMask = mask; }
    void SetTypeCost(int32_t type, int32_t cost) { _costs[type] = cost; }
    // Keeps the blocked bit.
    void SetCellType(int32_t cell, int32_t type)
    {
        _cells[cell] = static_cast<uint8_t>((_cells[cell] & BlockedBit) | (type & TypeBits));
    }
    // Keeps the type.
    void SetCellBlocked(int32_t cell, bool blocked)
    {
        _cells[cell] = static_cast<uint8_t>((_cells[cell] & TypeBits) | (blocked ? BlockedBit : 0));
    }
    void SetOptions(bool diagonals, bool manhattan, bool avoidBlocked);
    // The whole byte, type and blocked bit.
    void SetCell(int32_t cell, uint8_t value) { _cells[cell] = value; }

    uint32_t GetPassableMask() const { return _passableMask; }
    int32_t GetTypeCost(int32_t type) const { return _costs[type]; }
    uint8_t GetCell(int32_t cell) const { return _cells[cell]; }
    bool GetDiagonals() const { return _diagonals; }
    bool GetManhattan() const { return _manhattan; }
    bool GetAvoidBlocked() const { return _avoidBlocked; }
    uint32_t GetSearchSerial() const { return _searchSerial; }

    // Directions 0-7: (x+1, y), (x-1, y), (x, y+1), (x, y-1), (x+1, y+1), (x+1, y-1), (x-1, y-1), (x-1, y+1). The
    // neighbour cell, or -1 when it lies outside the grid or is not passable. A diagonal step needs no passable cell
    // beside it.
    int32_t GetNeighbour(int32_t cell, int32_t direction) const;
    // 8 with diagonals, else 4.
    int32_t DirectionCount() const { return _diagonals ? AllDirectionCount : StraightDirectionCount; }
    // The estimate from a to b, with dx, dy their distances along the axes: with diagonals 10 x (dx + dy) -
    // 6 x min(dx, dy); else with Manhattan 10 x (dx + dy); else 10 x max(dx, dy).
    int32_t Heuristic(int32_t a, int32_t b) const;
    // The cost of the target cell's type, times 10 when the cells are neighbours along an axis, else times 14.
    int32_t StepCost(int32_t from, int32_t to) const;

    // A* from start to goal under the search serial the caller has just taken; true when the goal was reached, its
    // path then runs back from the goal through the nodes' parents.
    bool FindPath(int32_t start, int32_t goal);
    // Takes a new search serial and searches. Writes the path into cells, start first, cut to its first MaxPathCells
    // cells, and returns the number written: 0 when there is no path (or start or goal lies outside the grid), 1 when
    // start is the goal.
    int32_t FindPathCells(int32_t start, int32_t goal, int32_t* cells);

    // MaxPathCells cells for the path thread's results; it is far too large for the thread's stack.
    int32_t* GetPathBuffer() { return _pathBuffer.GetData(); }

    const PathNode& GetNode(int32_t cell) const { return _nodes[cell]; }

private:
    // A pass for the search, the neighbour's byte given.
    bool IsPassable(uint8_t cell) const
    {
        return ((_passableMask >> (cell & TypeIndexBits)) & 1u) != 0 && !(_avoidBlocked && (cell & BlockedBit) != 0);
    }
    int32_t Estimate(int32_t dx, int32_t dy) const;
    // Opens the cell with a new entry, replacing the entry it has when it is open already.
    void OpenNode(int32_t cell, int32_t parent, int32_t g, int32_t f);

    uint32_t _searchSerial;
    int32_t _insertionCounter;
    Collection::Array<PathNode> _nodes;
    NodePool _openPool;  // before the set: the set's nodes go back to it before it is freed
    OpenSet _openSet;
    int32_t _costs[TypeCount];
    Collection::Array<uint8_t> _cells;
    uint32_t _passableMask;
    bool _diagonals;
    bool _manhattan;
    bool _avoidBlocked;
    int32_t _size;
    Collection::Array<int32_t> _pathBuffer;
};
