#pragma once

#include "collection/Array.h"
#include "math/Scalar.h"
#include "volume/Box.h"

#include <cstdint>
#include <type_traits>

namespace Utility
{
    // A uniform grid over the plane (x and y) for finding values by area. Each value is kept in an element slot whose
    // index stays fixed while it lives and is the handle its owner hands out; the element is linked into every cell
    // its bounds cover. Only occupied cells exist: they are found through a fixed table of 10,000 hash buckets. The
    // bucket table, the cells, the cell links and the elements are four arrays with free lists, so filing, moving,
    // removing and querying allocate nothing once the arrays have grown.
    //
    // A value type T supplies GetAABB() (a Volume::Box, of which x and y are used) and a default value (its default
    // constructor), which a freed slot holds.
    //
    // Cell coordinates: a coordinate v lies in the cell v x (1 / cell size) truncated toward zero, so cell 0 covers
    // (-c, c) and is twice as wide as the others. Filing and queries use the same mapping.
    //
    // Bounds that cannot be filed (empty, NaN, beyond the cell limit of about +-2^31, or spanning more than 65,535
    // cells on an axis) leave the element in no cell: it lives and keeps its value, but no query returns it.
    //
    // A query advances the grid's stamp and marks each element it returns with it, so an element in several cells is
    // returned once; even a query on a const grid writes the stamps. A grid is used from one thread at a time.
    template <typename T>
    class HashGrid
    {
    public:
        static constexpr int32_t BucketCount = 10000;
        // The hash of cell (x, y): x * HashX + y * HashY with 32-bit wrap-around, read as signed.
        static constexpr uint32_t HashX = 0x8DA6B343u;
        static constexpr uint32_t HashY = 0xD8163841u;
        // The end of a bucket chain, a cell's link list or a free list.
        static constexpr int32_t None = -1;
        // The next field of a live element.
        static constexpr int32_t Live = -2;
        // The most cells an element may span on one axis: the range of its 16-bit size fields.
        static constexpr int32_t MaxCellSpan = 65535;

        // One element slot.
        struct Element
        {
            uint32_t stamp = 0;      // the last query that returned the element; 0 for a new or freed slot
            int32_t next = None;     // Live, or the next free slot
            int32_t cellX = 0;       // lower corner of the cell rectangle
            int32_t cellY = 0;
            uint16_t cellsWide = 0;  // size of the cell rectangle; 0 when filed in no cell
            uint16_t cellsHigh = 0;
            T value;
        };

        // An occupied cell in its bucket's chain, or a free cell.
        struct Cell
        {
            int32_t x;
            int32_t y;
            int32_t next;       // the next cell of the bucket chain, or the next free cell
            int32_t firstLink;  // the head of the cell's links
        };

        // One element's entry in one cell, or a free link.
        struct CellLink
        {
            int32_t element;  // None while free
            int32_t next;     // the next link of the cell, or the next free link
        };

        // The live elements by increasing index.
        class Iterator
        {
        public:
            Iterator(HashGrid* grid, int32_t index) : _grid(grid), _index(index) {}

            bool IsValid() const { return _index < _grid->GetCount(); }
            void Next() { _index = _grid->NextLive(_index + 1); }
            T& Get() const { return _grid->_elements[_index].value; }
            unsigned GetIndex() const { return static_cast<unsigned>(_index); }
            // Re-files the current element after its value's bounds changed.
            void Update() const { _grid->Update(static_cast<unsigned>(_index)); }

        private:
            HashGrid* _grid;
            int32_t _index;
        };

        // The elements filed in the cells of an area, each once: cells by increasing x within a row, rows by
        // increasing y, and within a cell the most recently linked first. Positioned on the first result when made.
        template <bool IsConst>
        class BasicQueryIterator
        {
        public:
            using Grid = std::conditional_t<IsConst, const HashGrid, HashGrid>;
            using Value = std::conditional_t<IsConst, const T, T>;

            bool IsValid() const { return _link != None; }
            void Next() { _grid->Advance(*this); }
            Value& Get() const { return _grid->_elements[_grid->_links[_link].element].value; }
            unsigned GetIndex() const { return static_cast<unsigned>(_grid->_links[_link].element); }

        private:
            friend class HashGrid;

            BasicQueryIterator(Grid* grid, uint32_t stamp) : _stamp(stamp), _grid(grid) {}

            int32_t _minX = 0;
            int32_t _minY = 0;
            int32_t _maxX = 0;
            int32_t _maxY = 0;
            int32_t _x = 0;
            int32_t _y = 0;
            uint32_t _stamp;
            int32_t _link = None;
            Grid* _grid;
        };

        using QueryIterator = BasicQueryIterator<false>;
        using ConstQueryIterator = BasicQueryIterator<true>;

        explicit HashGrid(float cellSize)
            : _cellSize(cellSize), _inverseCellSize(1.0f / cellSize), _firstFreeCell(None), _firstFreeLink(None),
              _firstFreeElement(None), _stamp(0)
        {
            _buckets.SetCount(BucketCount, None);
        }
        HashGrid(const HashGrid& other) = default;
        HashGrid& operator=(const HashGrid& other) = default;
        ~HashGrid() = default;

        // Files a new element holding a copy of the value; returns its index. The most recently freed slot is reused
        // first, otherwise a slot is appended.
        unsigned Add(const T& value)
        {
            // The value may be an element of this grid; appending may move the elements, so it is copied first.
            if (_firstFreeElement == None && _elements.GetCount() == _elements.GetCapacity() && IsInElements(&value))
            {
                const T copy(value);
                return Add(copy);
            }

            const CellRect rect = RectOf(value.GetAABB());
            int32_t index = _firstFreeElement;
            if (index != None)
                _firstFreeElement = _elements[index].next;
            else
            {
                index = _elements.GetCount();
                _elements.SetCount(index + 1);
            }
            Element& element = _elements[index];
            element.stamp = 0;
            element.next = Live;
            element.value = value;
            Store(element, rect);
            File(index, rect);
            return static_cast<unsigned>(index);
        }

        // Unfiles the element and frees its slot, which then holds the default value. Nothing for an index that is
        // not live.
        void Remove(unsigned index)
        {
            if (!IsLive(index))
                return;
            Element& element = _elements[index];
            Unfile(static_cast<int32_t>(index), RectOf(element));
            element.stamp = 0;
            Store(element, CellRect{});
            element.value = T();
            element.next = _firstFreeElement;
            _firstFreeElement = static_cast<int32_t>(index);
        }

        // Re-files the element after its value's bounds changed; nothing when its cell rectangle stays the same or
        // the index is not live.
        void Update(unsigned index)
        {
            if (!IsLive(index))
                return;
            Element& element = _elements[index];
            const CellRect rect = RectOf(element.value.GetAABB());
            const CellRect old = RectOf(element);
            if (rect == old)
                return;
            Unfile(static_cast<int32_t>(index), old);
            File(static_cast<int32_t>(index), rect);
            Store(_elements[index], rect);
        }

        // The value of an element. A freed slot holds the default value; an index beyond the slots gives a default
        // value of the grid's own, reset on every such call.
        T& Get(unsigned index)
        {
            if (index < static_cast<unsigned>(_elements.GetCount()))
                return _elements[index].value;
            _outside = T();
            return _outside;
        }
        const T& Get(unsigned index) const
        {
            if (index < static_cast<unsigned>(_elements.GetCount()))
                return _elements[index].value;
            _outside = T();
            return _outside;
        }

        bool IsLive(unsigned index) const
        {
            return index < static_cast<unsigned>(_elements.GetCount()) && _elements[index].next == Live;
        }

        QueryIterator Query(const Volume::Box& area) { return StartQuery<QueryIterator>(this, area); }
        ConstQueryIterator Query(const Volume::Box& area) const { return StartQuery<ConstQueryIterator>(this, area); }

        Iterator Begin() { return Iterator(this, NextLive(0)); }

        // The number of element slots, live and free: one more than the highest index handed out.
        int32_t GetCount() const { return _elements.GetCount(); }

        // The largest cell coordinate, either way: the largest float below 2^31, so that a query's walk can step one
        // cell beyond its rectangle without overflow.
        static constexpr float CellLimit = 2147483520.0f;

        // The cell holding a coordinate on one axis, or false when the coordinate is NaN or beyond the cell limit.
        bool CellOf(float coordinate, int32_t& cell) const
        {
            const float scaled = coordinate * _inverseCellSize.AsFloat();
            if (!(scaled >= -CellLimit && scaled <= CellLimit))
                return false;
            cell = static_cast<int32_t>(scaled);
            return true;
        }

        // The bucket of cell (x, y): the signed hash's truncating remainder by the bucket count, made non-negative.
        static int32_t BucketOf(int32_t x, int32_t y)
        {
            const int32_t hash = static_cast<int32_t>(static_cast<uint32_t>(x) * HashX + static_cast<uint32_t>(y) * HashY);
            const int32_t remainder = hash % BucketCount;
            return remainder < 0 ? remainder + BucketCount : remainder;
        }

        // Read-only views of the storage, for diagnostics and tests.
        float GetCellSize() const { return _cellSize.AsFloat(); }
        int32_t GetBucketHead(int32_t bucket) const { return _buckets[bucket]; }
        int32_t GetCellSlotCount() const { return _cells.GetCount(); }
        const Cell& GetCell(int32_t cell) const { return _cells[cell]; }
        int32_t GetFirstFreeCell() const { return _firstFreeCell; }
        int32_t GetLinkSlotCount() const { return _links.GetCount(); }
        const CellLink& GetLink(int32_t link) const { return _links[link]; }
        int32_t GetFirstFreeLink() const { return _firstFreeLink; }
        const Element& GetElement(int32_t index) const { return _elements[index]; }
        int32_t GetFirstFreeElement() const { return _firstFreeElement; }
        uint32_t GetStamp() const { return _stamp; }
        // The occupied cell (x, y), or None.
        int32_t FindCell(int32_t x, int32_t y) const
        {
            for (int32_t cell = _buckets[BucketOf(x, y)]; cell != None; cell = _cells[cell].next)
            {
                if (_cells[cell].x == x && _cells[cell].y == y)
                    return cell;
            }
            return None;
        }

    private:
        friend class HashGridTestAccess;

        // A cell rectangle; 0 x 0 for an element filed in no cell.
        struct CellRect
        {
            int32_t x = 0;
            int32_t y = 0;
            uint16_t wide = 0;
            uint16_t high = 0;

            bool operator==(const CellRect& other) const
            {
                return x == other.x && y == other.y && wide == other.wide && high == other.high;
            }
        };

        // The cell rectangle of bounds, or the empty rectangle for bounds that cannot be filed.
        CellRect RectOf(const Volume::Box& bounds) const
        {
            const float* lo = bounds.MinCorner().AsFloat3();
            const float* hi = bounds.MaxCorner().AsFloat3();
            int32_t x0, y0, x1, y1;
            if (!(lo[0] <= hi[0] && lo[1] <= hi[1]) || !CellOf(lo[0], x0) || !CellOf(lo[1], y0) || !CellOf(hi[0], x1) ||
                !CellOf(hi[1], y1))
                return CellRect{};
            const int64_t wide = static_cast<int64_t>(x1) - x0 + 1;
            const int64_t high = static_cast<int64_t>(y1) - y0 + 1;
            if (wide > MaxCellSpan || high > MaxCellSpan)
                return CellRect{};
            return CellRect{x0, y0, static_cast<uint16_t>(wide), static_cast<uint16_t>(high)};
        }

        bool IsInElements(const T* value) const
        {
            const uintptr_t at = reinterpret_cast<uintptr_t>(value);
            const uintptr_t first = reinterpret_cast<uintptr_t>(_elements.GetData());
            return at >= first && at < first + static_cast<uintptr_t>(_elements.GetCount()) * sizeof(Element);
        }

        static CellRect RectOf(const Element& element)
        {
            return CellRect{element.cellX, element.cellY, element.cellsWide, element.cellsHigh};
        }

        static void Store(Element& element, const CellRect& rect)
        {
            element.cellX = rect.x;
            element.cellY = rect.y;
            element.cellsWide = rect.wide;
            element.cellsHigh = rect.high;
        }

        // The lowest live index from the given one on, or the slot count.
        int32_t NextLive(int32_t index) const
        {
            while (index < _elements.GetCount() && _elements[index].next != Live)
                ++index;
            return index;
        }

        // Links the element into every cell of the rectangle, rows in the outer loop. Each link goes to the front of
        // its cell's list; a new cell goes to the front of its bucket's chain.
        void File(int32_t index, const CellRect& rect)
        {
            for (int32_t row = 0; row < rect.high; ++row)
            {
                for (int32_t column = 0; column < rect.wide; ++column)
                {
                    const int32_t cell = FindOrCreateCell(rect.x + column, rect.y + row);
                    int32_t link = _firstFreeLink;
                    if (link != None)
                        _firstFreeLink = _links[link].next;
                    else
                    {
                        link = _links.GetCount();
                        _links.SetCount(link + 1);
                    }
                    _links[link].element = index;
                    _links[link].next = _cells[cell].firstLink;
                    _cells[cell].firstLink = link;
                }
            }
        }

        void Unfile(int32_t index, const CellRect& rect)
        {
            for (int32_t row = 0; row < rect.high; ++row)
            {
                for (int32_t column = 0; column < rect.wide; ++column)
                    UnfileFromCell(index, rect.x + column, rect.y + row);
            }
        }

        int32_t FindOrCreateCell(int32_t x, int32_t y)
        {
            const int32_t found = FindCell(x, y);
            if (found != None)
                return found;
            int32_t cell = _firstFreeCell;
            if (cell != None)
                _firstFreeCell = _cells[cell].next;
            else
            {
                cell = _cells.GetCount();
                _cells.SetCount(cell + 1);
            }
            int32_t& head = _buckets[BucketOf(x, y)];
            _cells[cell] = Cell{x, y, head, None};
            head = cell;
            return cell;
        }

        // Frees the element's link in the cell, and the cell once it holds no link.
        void UnfileFromCell(int32_t index, int32_t x, int32_t y)
        {
            const int32_t bucket = BucketOf(x, y);
            int32_t previousCell = None;
            int32_t cell = _buckets[bucket];
            while (cell != None && !(_cells[cell].x == x && _cells[cell].y == y))
            {
                previousCell = cell;
                cell = _cells[cell].next;
            }
            if (cell == None)
                return;

            int32_t previousLink = None;
            int32_t link = _cells[cell].firstLink;
            while (link != None && _links[link].element != index)
            {
                previousLink = link;
                link = _links[link].next;
            }
            if (link == None)
                return;
            if (previousLink == None)
                _cells[cell].firstLink = _links[link].next;
            else
                _links[previousLink].next = _links[link].next;
            _links[link].element = None;
            _links[link].next = _firstFreeLink;
            _firstFreeLink = link;

            if (_cells[cell].firstLink != None)
                return;
            if (previousCell == None)
                _buckets[bucket] = _cells[cell].next;
            else
                _cells[previousCell].next = _cells[cell].next;
            _cells[cell].next = _firstFreeCell;
            _firstFreeCell = cell;
        }

        // A new stamp. Should the counter wrap around, every element's stamp is cleared first, so that no element
        // carries the stamp of the new query from long ago.
        uint32_t NextStamp() const
        {
            if (++_stamp == 0)
            {
                for (int32_t i = 0; i < _elements.GetCount(); ++i)
                    _elements[i].stamp = 0;
                _stamp = 1;
            }
            return _stamp;
        }

        // The cell of a query bound, clamped to the cell limit (the area is not NaN).
        int32_t QueryCellOf(float coordinate) const
        {
            float scaled = coordinate * _inverseCellSize.AsFloat();
            scaled = scaled < -CellLimit ? -CellLimit : (scaled > CellLimit ? CellLimit : scaled);
            return static_cast<int32_t>(scaled);
        }

        template <typename Walk, typename Grid>
        static Walk StartQuery(Grid* grid, const Volume::Box& area)
        {
            Walk it(grid, grid->NextStamp());
            const float* lo = area.MinCorner().AsFloat3();
            const float* hi = area.MaxCorner().AsFloat3();
            // An empty or NaN area holds no cell.
            if (!(lo[0] <= hi[0] && lo[1] <= hi[1]))
                return it;
            it._minX = grid->QueryCellOf(lo[0]);
            it._minY = grid->QueryCellOf(lo[1]);
            it._maxX = grid->QueryCellOf(hi[0]);
            it._maxY = grid->QueryCellOf(hi[1]);
            // The walk starts one column left of the rectangle; its first step enters the first cell.
            it._x = it._minX - 1;
            it._y = it._minY;
            grid->Advance(it);
            return it;
        }

        // Moves the query to its next result: along the current cell's links, then cell by cell, to a link whose
        // element does not carry the query's stamp yet. Exhausted past the last row.
        template <typename Walk>
        void Advance(Walk& it) const
        {
            if (it._link != None && TakeLink(it, _links[it._link].next))
                return;
            for (;;)
            {
                if (it._x < it._maxX)
                    ++it._x;
                else
                {
                    it._x = it._minX;
                    if (it._y >= it._maxY)
                    {
                        it._link = None;
                        return;
                    }
                    ++it._y;
                }
                const int32_t cell = FindCell(it._x, it._y);
                if (cell != None && TakeLink(it, _cells[cell].firstLink))
                    return;
            }
        }

        // Makes the first link from the given one on whose element lacks the query's stamp current, and stamps the
        // element; false when there is none.
        template <typename Walk>
        bool TakeLink(Walk& it, int32_t link) const
        {
            for (; link != None; link = _links[link].next)
            {
                Element& element = _elements[_links[link].element];
                if (element.stamp != it._stamp)
                {
                    element.stamp = it._stamp;
                    it._link = link;
                    return true;
                }
            }
            return false;
        }

        Math::Scalar _cellSize;
        Math::Scalar _inverseCellSize;
        Collection::Array<int32_t> _buckets;
        Collection::Array<Cell> _cells;
        int32_t _firstFreeCell;
        Collection::Array<CellLink> _links;
        int32_t _firstFreeLink;
        // Queries write the elements' stamps and the grid's, on a const grid too.
        mutable Collection::Array<Element> _elements;
        int32_t _firstFreeElement;
        mutable uint32_t _stamp;
        // What Get answers for an index beyond the slots.
        mutable T _outside;
    };
}
