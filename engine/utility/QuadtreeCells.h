#pragma once

#include "collection/Array.h"
#include "math/Vector3.h"
#include "system/Api.h"

#include <cstdint>

namespace Utility
{
    // The cells of a loose linear quadtree over a square world centred on the origin, as the drawing scene and the
    // game's character index file their items. Level L has 4^L square cells of side worldSize / 2^L, numbered in one
    // array: the level's first cell plus the Morton code of the cell's column and row, so that the children of cell
    // c are 4c + 1 (lower x, lower y), 4c + 2 (upper x, lower y), 4c + 3 (lower x, upper y), 4c + 4 (upper x, upper
    // y) and its parent (c - 1) / 4. Each cell heads a circular list of the items filed in it, linked through the
    // next and previous fields of the owner's records (an item is its record's index), and counts the items in it
    // and every cell below it, so that a walk skips empty subtrees. The record's field of its previous item is named
    // by the owner (the member pointer previous).
    class QUENDLE_API QuadtreeCells
    {
    public:
        // An empty cell's head, and an unfiled record's links.
        static constexpr int32_t NoItem = -1;
        // An unfiled record's cell.
        static constexpr int32_t NoCell = -1;

        // Every cell of the levels empty.
        QuadtreeCells(float worldSize, int32_t levelCount);
        QuadtreeCells(const QuadtreeCells& other) = default;
        QuadtreeCells& operator=(const QuadtreeCells& other) = default;
        ~QuadtreeCells() = default;

        // Frees every array: no cell is left (IsCleared).
        void Clear();
        bool IsCleared() const { return heads.GetCount() == 0; }

        // The level of an item of this half size: the base-2 exponent of worldSize / (halfSize + 0.001), at most the
        // last level; the root for a half size not below the world size.
        int32_t GetLevel(float halfSize) const;
        // The cell of the level that holds the point (x and y); points outside the world go to the nearest border
        // cell.
        int32_t GetCell(int32_t level, const Math::Vector3& point) const;
        // The column in the even bits, the row in the odd bits.
        static uint32_t Morton(uint32_t column, uint32_t row);

        // Files the record's item at the end of the cell's list (just before its head) and counts it up the tree.
        template <typename Record>
        void Link(Collection::Array<Record>& records, int32_t Record::*previous, int32_t item, int32_t cell);
        // Takes the record's item out of its cell's list and count; its links and cell become NoItem and NoCell.
        template <typename Record>
        void Unlink(Collection::Array<Record>& records, int32_t Record::*previous, int32_t item);
        // Adds the change to the counts of the cell and every cell above it: for an owner that keeps each cell's
        // items itself rather than in the lists (whose heads then stay NoItem).
        void CountUp(int32_t cell, int32_t change);

        float GetWorldSize() const { return worldSize; }
        int32_t GetLevelCount() const { return levelCount; }
        int32_t GetLevelOffset(int32_t level) const { return levelOffsets[level]; }
        int32_t GetHead(int32_t cell) const { return heads[cell]; }
        // The items in the cell and every cell below it.
        int32_t GetCount(int32_t cell) const { return counts[cell]; }

    private:
        float worldSize;
        Math::Vector3 halfWorld;  // added to a position to make it relative to the world's lower corner
        int32_t levelCount;
        Collection::Array<int32_t> heads;
        Collection::Array<int32_t> counts;
        Collection::Array<int32_t> levelOffsets;
    };

    template <typename Record>
    void QuadtreeCells::Link(Collection::Array<Record>& records, int32_t Record::*previous, int32_t item, int32_t cell)
    {
        Record& record = records[item];
        record.cell = cell;
        const int32_t head = heads[cell];
        if (head == NoItem)
        {
            heads[cell] = item;
            record.next = item;
            record.*previous = item;
        }
        else
        {
            const int32_t last = records[head].*previous;
            record.*previous = last;
            record.next = head;
            records[last].next = item;
            records[head].*previous = item;
        }
        CountUp(cell, 1);
    }

    template <typename Record>
    void QuadtreeCells::Unlink(Collection::Array<Record>& records, int32_t Record::*previous, int32_t item)
    {
        Record& record = records[item];
        const int32_t cell = record.cell;
        if (heads[cell] == item)
            heads[cell] = record.next != item ? record.next : NoItem;
        records[record.*previous].next = record.next;
        records[record.next].*previous = record.*previous;
        record.next = NoItem;
        record.*previous = NoItem;
        CountUp(cell, -1);
        record.cell = NoCell;
    }
}
