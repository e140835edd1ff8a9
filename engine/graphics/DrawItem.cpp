#include "graphics/DrawItem.h"

#include <cstdint>

namespace Graphics
{
    namespace
    {
        // Ranges of this many items or fewer are finished by selection.
        constexpr int32_t SelectionCutoff = 8;
        // Pending ranges: the larger part is always the one deferred, so the stack never holds more than
        // log2(count) entries.
        constexpr int32_t RangeStackSize = 62;

        template <typename T>
        int32_t CompareAddresses(const T* a, const T* b)
        {
            uintptr_t x = reinterpret_cast<uintptr_t>(a);
            uintptr_t y = reinterpret_cast<uintptr_t>(b);
            return x < y ? -1 : (x > y ? 1 : 0);
        }

        template <typename T>
        int32_t CompareValues(T a, T b)
        {
            return a < b ? -1 : (a > b ? 1 : 0);
        }

        inline void Swap(DrawItem* items, int32_t a, int32_t b)
        {
            DrawItem held = items[a];
            items[a] = items[b];
            items[b] = held;
        }

        // Repeated selection of the greatest item of the front part, moved to the back.
        void SelectionSort(DrawItem* items, int32_t low, int32_t high)
        {
            while (high > low)
            {
                int32_t greatest = low;
                for (int32_t i = low + 1; i <= high; ++i)
                {
                    if (CompareDrawItems(items[i], items[greatest]) > 0)
                        greatest = i;
                }
                Swap(items, greatest, high);
                --high;
            }
        }
    }

    int32_t CompareDrawItems(const DrawItem& a, const DrawItem& b)
    {
        if (a.sortKey != b.sortKey)
            return a.sortKey < b.sortKey ? -1 : 1;
        // Far first. Comparisons with a NaN are false both ways, so a NaN falls through to the next key.
        if (a.depth > b.depth)
            return -1;
        if (a.depth < b.depth)
            return 1;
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
        if (items == nullptr || count < 2)
            return;

        int32_t lowStack[RangeStackSize];
        int32_t highStack[RangeStackSize];
        int32_t stacked = 0;

        int32_t low = 0;
        int32_t high = count - 1;
        for (;;)
        {
            int32_t size = high - low + 1;
            if (size <= SelectionCutoff)
            {
                SelectionSort(items, low, high);
            }
            else
            {
                // Median of three: the middle item becomes the partition value.
                int32_t mid = low + size / 2;
                if (CompareDrawItems(items[low], items[mid]) > 0)
                    Swap(items, low, mid);
                if (CompareDrawItems(items[low], items[high]) > 0)
                    Swap(items, low, high);
                if (CompareDrawItems(items[mid], items[high]) > 0)
                    Swap(items, mid, high);

                // Every scan is bounded by the range (or by mid), so the indices stay inside it whatever the
                // comparisons answer.
                int32_t lowGuy = low;
                int32_t highGuy = high;
                for (;;)
                {
                    if (mid > lowGuy)
                    {
                        do
                            ++lowGuy;
                        while (lowGuy < mid && CompareDrawItems(items[lowGuy], items[mid]) <= 0);
                    }
                    if (mid <= lowGuy)
                    {
                        do
                            ++lowGuy;
                        while (lowGuy <= high && CompareDrawItems(items[lowGuy], items[mid]) <= 0);
                    }
                    do
                        --highGuy;
                    while (highGuy > mid && CompareDrawItems(items[highGuy], items[mid]) > 0);
                    if (highGuy < lowGuy)
                        break;
                    Swap(items, lowGuy, highGuy);
                    // The partition value moves with the swap.
                    if (mid == highGuy)
                        mid = lowGuy;
                }

                // Items equal to the partition value next to it join neither part.
                ++highGuy;
                if (mid < highGuy)
                {
                    do
                        --highGuy;
                    while (highGuy > mid && CompareDrawItems(items[highGuy], items[mid]) == 0);
                }
                if (mid >= highGuy)
                {
                    do
                        --highGuy;
                    while (highGuy > low && CompareDrawItems(items[highGuy], items[mid]) == 0);
                }

                // The larger part waits on the stack; the smaller one goes on at once.
                if (highGuy - low >= high - lowGuy)
                {
                    if (low < highGuy)
                    {
                        lowStack[stacked] = low;
                        highStack[stacked] = highGuy;
                        ++stacked;
                    }
                    if (lowGuy < high)
                    {
                        low = lowGuy;
                        continue;
                    }
                }
                else
                {
                    if (lowGuy < high)
                    {
                        lowStack[stacked] = lowGuy;
                        highStack[stacked] = high;
                        ++stacked;
                    }
                    if (low < highGuy)
                    {
                        high = highGuy;
                        continue;
                    }
                }
            }

            if (stacked == 0)
                return;
            --stacked;
            low = lowStack[stacked];
            high = highStack[stacked];
        }
    }
}
