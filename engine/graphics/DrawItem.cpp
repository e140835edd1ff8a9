/*
 * Defines a total sequence of keys for draw items and sorts by it, the first differing key
 * deciding.
 */
#include "graphics/DrawItem.h"

#include "collection/Sort.h"

#include <cstdint>

namespace Graphics
{
    namespace
    {
        // The addresses are compared as integers because C++ leaves the order of unrelated
        // pointers with < unspecified.
        template <typename T>
        int32_t CompareAddresses(const T* a, const T* b)
        {
            uintptr_t x = reinterpret_cast<uintptr_t>(a);
            uintptr_t y = reinterpret_cast<uintptr_t>(b);
            return x < y ? -1 : (x > y ? 1 : 0);
        }

        // Compares instead of subtracting, as the difference of two uint32_t values may not fit
        // the int32_t result.
        template <typename T>
        int32_t CompareValues(T a, T b)
        {
            return a < b ? -1 : (a > b ? 1 : 0);
        }
    }

    int32_t CompareDrawItems(const DrawItem& a, const DrawItem& b)
    {
        // Items with TranslucentKey have keys of 0x8000 and above, so they come after all items
        // without it, whatever their depth.
        if (a.sortKey != b.sortKey)
            return a.sortKey < b.sortKey ? -1 : 1;
        // Far first. Comparisons with a NaN are false both ways, so a NaN falls through to the next key.
        if (a.depth > b.depth)
            return -1;
        if (a.depth < b.depth)
            return 1;
        // Reached only when depth does not decide; items with the same material then end up next
        // to each other.
        if (int32_t order = CompareAddresses(a.material, b.material))
            return order;
        if (int32_t order = CompareAddresses(a.materialInstance, b.materialInstance))
            return order;
        if (int32_t order = CompareValues(a.subIndex, b.subIndex))
            return order;
        if (int32_t order = CompareValues(a.extra, b.extra))
            return order;
        if (int32_t order = CompareAddresses(a.data, b.data))
            return order;
        return CompareAddresses(a.geometry, b.geometry);
    }

    void SortDrawItems(DrawItem* items, int32_t count)
    {
        Collection::Sort(items, count, [](const DrawItem& a, const DrawItem& b) { return CompareDrawItems(a, b) < 0; });
    }
}
