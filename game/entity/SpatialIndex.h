#pragma once

#include "collection/Array.h"
#include "math/Vector3.h"
#include "utility/QuadtreeCells.h"

#include <cstdint>

class CharacterComponent;

// Which walking characters are near a point: a loose quadtree over the square world, centred on the origin, for the
// nearest character of a kind within a box and for every character within a distance. The characters insert
// themselves when they enter the world, update their entry after they move and remove it when they leave; they keep
// the handle Insert returns (handles are not saved: a restored character inserts itself again).
//
// Level L (0 to 7) has 4^L square cells of side worldSize / 2^L, numbered in one array: the level's first cell plus
// the Morton code of the cell's column and row, as the drawing scene numbers its own, so the children of cell c are
// 4c + 1 (lower x, lower y), 4c + 2 (upper x, lower y), 4c + 3 (lower x, upper y), 4c + 4 (upper x, upper y) and its
// parent (c - 1) / 4. A character goes to the deepest level whose cell side is at least its half size (plus 0.001),
// into the cell holding its position; positions outside the world go to the border cells. Heights take no part in
// the placement; every cell spans the heights of any ground (Terrain::LowestHeight to HighestHeight), so a character
// on a hill is found as one in a valley.
//
// Each cell keeps its characters' entries side by side in an array of its own (each entry a copy of the character's
// position and its handle, in no particular order) and the number of characters in it and below it, so that a query
// reads a cell's candidates in one run and skips empty subtrees. Queries walk the tree depth first on a fixed stack
// and allocate nothing.
class SpatialIndex
{
public:
    static constexpr int32_t LevelCount = 8;
    static constexpr int32_t CellCount = 21845;  // (4^8 - 1) / 3
    // The world size the running game's index is built with.
    static constexpr float GameWorldSize = 2048.0f;
    // The entries of a query's walk: each level adds at most three.
    static constexpr int32_t WalkStackSize = 256;
    static constexpr int32_t NoCell = Utility::QuadtreeCells::NoCell;
    // The handle of a character that is not in the index.
    static constexpr int32_t NoHandle = -1;
    // The slot of a free handle.
    static constexpr int32_t NoSlot = -1;

    // A character in its cell's array: its position (x, y, z as the last update found it) and its handle. The
    // queries take the position from here, so that a query's candidates lie side by side rather than with their
    // models: a character moved outside its own step updates its entry at once.
    struct Entry
    {
        float position[3];
        int32_t handle;
    };

    // One handle's record; a free handle has no character, no cell and no slot.
    struct Item
    {
        CharacterComponent* character;
        int32_t cell;  // NoCell when not placed
        int32_t slot;  // its entry's place in the cell's array
    };

    // Every cell empty, no items.
    explicit SpatialIndex(float worldSize);
    ~SpatialIndex();
    SpatialIndex(const SpatialIndex&) = delete;
    SpatialIndex& operator=(const SpatialIndex&) = delete;

    // Frees every array: the index then holds nothing, takes nothing (Insert gives NoHandle) and finds nothing.
    void Clear();

    // The most recently freed handle, or a new one; the character placed by its current position. NoHandle for a
    // null character and on a cleared index.
    int32_t Insert(CharacterComponent* character);
    // The item leaves its cell and the handle becomes free. A handle that is not in use is ignored.
    void Remove(int32_t handle);
    // The entry's position and cell from the character's current position and half size; it is moved (to the end of
    // the new cell's array, the old cell's last entry taking its slot) only when the cell changed. Returns the cell;
    // NoCell for a handle not in use.
    int32_t UpdateItem(int32_t handle);

    // Both queries look at the characters of the cells that can hold one within the box of the half extent around
    // the position (the search box must reach the heights of the ground), and take those whose
    // squared 3-D distance from the position is below the half extent's x squared and, for a type id other than 0,
    // whose entity has a component of exactly that type. Callers pass equal x and y (and z equal or 0): for
    // characters inside the world that is every one closer than the half extent.
    //
    // The nearest such character but the excluded one; of equal distances the first in the order of characters.
    // Null when none.
    CharacterComponent* FindNearest(const Math::Vector3& position, const Math::Vector3& halfExtent,
                                    uint32_t componentType, const CharacterComponent* excluded) const;
    // Appends every such character, in the order of characters. The array is not emptied first.
    void FindInRange(const Math::Vector3& position, const Math::Vector3& halfExtent, uint32_t componentType,
                     Collection::Array<CharacterComponent*>& found) const;
    // The order of characters, which neither the cells' lists nor a load (which inserts in reading order) change:
    // by persistent id (kept by a save), by registry index between equal ids.
    static bool ComesBefore(const CharacterComponent& a, const CharacterComponent& b);

    // The level of a half size: the base-2 exponent of worldSize / (halfSize + 0.001), at most the last level; the
    // root for a half size not below the world size.
    int32_t GetLevel(float halfSize) const { return cells.GetLevel(halfSize); }
    // The cell of the level that holds the point (x and y); points outside the world go to the nearest border cell.
    int32_t GetCell(int32_t level, const Math::Vector3& point) const { return cells.GetCell(level, point); }

    float GetWorldSize() const { return cells.GetWorldSize(); }
    int32_t GetItemCount() const { return items.GetCount(); }
    const Item& GetItem(int32_t handle) const { return items[handle]; }
    int32_t GetLevelOffset(int32_t level) const { return cells.GetLevelOffset(level); }
    // The entries filed in the cell itself.
    int32_t GetEntryCount(int32_t cell) const { return entries[cell].GetCount(); }
    const Entry& GetEntry(int32_t cell, int32_t slot) const { return entries[cell][slot]; }
    // The characters in the cell and every cell below it.
    int32_t GetCellCount(int32_t cell) const { return cells.GetCount(cell); }
    int32_t GetFreeHandleCount() const { return freeHandles.GetCount(); }

private:
    bool IsInUse(int32_t handle) const
    {
        return handle >= 0 && handle < items.GetCount() && items[handle].character != nullptr;
    }
    // The walk shared by both queries: visit(entries, count) with the entries of each cell whose own square (widened
    // for rounding, opened past the world's border) meets the search box and comes within the x half extent of the
    // position, in the walk's order (empty cells left out): every character whose position can lie within the
    // queries' reach, as positions lie in their entries' cells.
    template <typename Visit>
    void Walk(const Math::Vector3& position, const Math::Vector3& halfExtent, Visit visit) const;

    // Files the handle's entry at the end of the cell's array.
    void Attach(int32_t handle, int32_t cell, const float* position);
    // Takes the handle's entry out of its cell; the cell's last entry fills the slot.
    void Detach(int32_t handle);

    Utility::QuadtreeCells cells;  // the levels, and the counts (their lists are not used)
    Collection::Array<Collection::Array<Entry>> entries;  // a cell's entries
    Collection::Array<Item> items;
    Collection::Array<int32_t> freeHandles;
};
