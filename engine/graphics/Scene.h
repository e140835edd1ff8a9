#pragma once

#include "system/Api.h"
#include "collection/Array.h"
#include "collection/LinkedList.h"
#include "math/Vector3.h"
#include "utility/QuadtreeCells.h"
#include "volume/Frustum.h"

#include <cstdint>

namespace Graphics
{
    class Geometry;
    class Light;
    class Renderer;

    // The set of things to draw. Objects are indexed by position in a loose linear quadtree over the ground plane
    // and culled against the draw group's camera; global objects (sky, terrain, lights...) are never culled. The
    // scene owns none of its geometries.
    //
    // The index covers x and y from -1024 to +1024 in eight levels. Level L has 4^L cells of side 2048 / 2^L,
    // numbered in one array: the level's first cell plus the Morton code of the cell (column in the even bits, row
    // in the odd bits), so the children of cell c are 4c+1 .. 4c+4 and its parent (c - 1) / 4. An object goes to
    // the deepest level whose cell side is at least its larger half extent, in the cell that holds its centre, so
    // it reaches at most one side beyond its cell: a cell's loose box is its square widened by a full side all
    // round, from -3 to +8 in height (the fixed height range of the world).
    class QUENDLE_API Scene
    {
    public:
        static constexpr int32_t LevelCount = 8;
        static constexpr int32_t CellCount = 21845;  // (4^8 - 1) / 3
        static constexpr float LooseBoxBottom = -3.0f;
        static constexpr float LooseBoxTop = 8.0f;

        // One slot of the object table; the objects of a cell form a circular list through next and previous.
        struct ObjectRecord
        {
            Geometry* geometry;  // null for a free slot
            int32_t next;
            int32_t previous;
            int32_t cell;  // -1 when in no cell
        };

        Scene();
        Scene(const Scene& other) = default;
        Scene& operator=(const Scene& other) = default;
        ~Scene() = default;

        // Cleans the geometry first when it has dirty flags, so that its world bounds are current, and indexes it.
        // The id is the most recently freed one, or a new slot.
        unsigned AddObject(Geometry* geometry);
        // The id must be one AddObject returned and not yet removed; any other id is ignored.
        void RemoveObject(unsigned id);
        // The same geometry may be added twice.
        void AddGlobalObject(Geometry* geometry);
        // Removes the first entry holding the geometry.
        void RemoveGlobalObject(Geometry* geometry);

        // Once per update step: cleans every geometry with dirty flags and re-indexes the objects that moved.
        void Clean();

        // The global objects' draw items, then (unless the renderer's detail id is 0) those of the objects that
        // survive culling.
        void AddDrawItems(Renderer& renderer) const;

        // The culling walk over the index: appends to visible, in the walk's order, every object whose material
        // types meet the mask, whose detail id is at most the given one and whose world bounds meet the
        // world-space cull frustum. For a shadow group the object must further reach into the world-space view
        // frustum with its shadow box (its bounds stretched by its radius and 11 units along the cull frustum's
        // near normal). A node is visited before its children, children from 4c+4 down to 4c+1; empty branches
        // are skipped.
        void CollectVisible(const Volume::Frustum& cullFrustum, const Volume::Frustum& viewFrustum, bool shadow,
                            uint32_t materialTypeMask, int detailId, Collection::Array<const Geometry*>& visible) const;

        float GetWorldSize() const { return _cells.GetWorldSize(); }
        int32_t GetLevelCount() const { return _cells.GetLevelCount(); }
        int32_t GetObjectSlotCount() const { return _objects.GetCount(); }
        const ObjectRecord& GetObjectRecord(unsigned id) const { return _objects[id]; }
        int32_t GetCellHead(int32_t cell) const { return _cells.GetHead(cell); }
        int32_t GetLevelOffset(int32_t level) const { return _cells.GetLevelOffset(level); }
        int32_t GetSubtreeCount(int32_t cell) const { return _cells.GetCount(cell); }
        const Collection::LinkedList<Geometry*>& GetGlobalObjects() const { return _globalObjects; }

        // The level an object of this larger half extent goes to: the base-2 exponent of size / (extent + 0.001),
        // at most 7 and at least 0.
        int32_t GetLevel(float halfExtent) const { return _cells.GetLevel(halfExtent); }
        // The cell of the given level that holds the point; points outside the world go to the nearest edge cell.
        int32_t GetCell(int32_t level, const Math::Vector3& point) const { return _cells.GetCell(level, point); }
        // The column in the even bits, the row in the odd bits.
        static uint32_t Morton(uint32_t column, uint32_t row) { return Utility::QuadtreeCells::Morton(column, row); }

    private:
        friend class Renderer;
        friend class Light;

        void AddGlobalDrawItems(Renderer& renderer) const;
        void AddCulledDrawItems(Renderer& renderer) const;

        void Place(int32_t id);

        Utility::QuadtreeCells _cells;
        Collection::Array<ObjectRecord> _objects;
        Collection::Array<int32_t> _freeIds;
        Collection::LinkedList<Geometry*> _globalObjects;
    };
}
