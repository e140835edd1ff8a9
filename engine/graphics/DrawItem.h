#pragma once

#include "system/Api.h"

#include <cstdint>

namespace Graphics
{
    class Geometry;
    class Material;
    class MaterialInstance;

    // One thing to draw in one draw group: a geometry with the material instance it is drawn with, and the keys the
    // group's list is sorted by. Items are plain values; the renderer sorts and copies them by value.
    struct DrawItem
    {
        // Bit 15 of the sort key: the item is not opaque (the renderer sets it when the item's alpha is not 1).
        static constexpr uint16_t TranslucentKey = 0x8000;

        const Geometry* geometry;
        const Material* material;  // the material of the instance
        const MaterialInstance* materialInstance;
        uint16_t sortKey;
        // Handed back to the geometry's Draw, GetInstanceTransform and SetSharedInstanceData (meshes put the
        // detail level in the top four bits and the triangle list below).
        uint16_t subIndex;
        // Larger depths sort first (particles give their squared distance to the camera: far ones draw first).
        float depth;
        // The most consecutive items one instanced draw may merge; 1 or less draws items one by one.
        int32_t batchLimit;
        const void* data;  // caller data (meshes give their mesh, particles their particle state)
        uint32_t extra;    // caller data (meshes give their shared pose id)
    };

    // The draw order: -1 when a draws before b, 1 when after, 0 when the two are equal on every key. Keys in turn:
    // sort key ascending; depth descending (a NaN on either side counts as equal and the next key decides); material,
    // material instance ascending (by address); sub index, extra ascending; data, geometry ascending (by address).
    QUENDLE_API int32_t CompareDrawItems(const DrawItem& a, const DrawItem& b);

    // Sorts items in place into the draw order with the container sort (Collection::Sort: no allocation, no
    // recursion, not stable).
    QUENDLE_API void SortDrawItems(DrawItem* items, int32_t count);
}
