#pragma once

#include <cstdint>
#include <utility>

namespace Collection
{
    // The container sort: in place, not stable, ascending by the comparison object (called as less(a, b)), without
    // recursion. Ranges of SortSelectionCutoff elements or fewer are finished by selection (the first greatest
    // element of the range goes to its end, and so on down); a longer range is partitioned around the median of its
    // first, middle and last elements, the larger part waiting on a fixed stack of pending ranges while the smaller
    // one goes on. The order it leaves equal elements in is part of its behaviour: callers that shuffle first get
    // a reproducible random order among equals.
    constexpr int32_t SortSelectionCutoff = 8;
    // The larger part is the one that waits, so the stack never holds more than log2(count) ranges.
    constexpr int32_t SortRangeStackSize = 62;

    template <typename T, typename Less>
    void Sort(T* elements, int32_t count, Less less)
    {
        if (elements == nullptr || count < 2)
            return;
        using std::swap;
        int32_t lowStack[SortRangeStackSize];
        int32_t highStack[SortRangeStackSize];
        int32_t stacked = 0;
        int32_t low = 0;
        int32_t high = count - 1;
        for (;;)
        {
            const int32_t size = high - low + 1;
            if (size <= SortSelectionCutoff)
            {
                while (high > low)
                {
                    int32_t greatest = low;
                    for (int32_t i = low + 1; i <= high; ++i)
                    {
                        if (less(elements[greatest], elements[i]))
                            greatest = i;
                    }
                    swap(elements[greatest], elements[high]);
                    --high;
                }
            }
            else
            {
                int32_t mid = low + size / 2;
                if (less(elements[mid], elements[low]))
                    swap(elements[low], elements[mid]);
                if (less(elements[high], elements[low]))
                    swap(elements[low], elements[high]);
                if (less(elements[high], elements[mid]))
                    swap(elements[mid], elements[high]);

                // Every scan is bounded by the range or by mid, whatever the comparison answers.
                int32_t l = low;
                int32_t h = high;
                for (;;)
                {
                    if (mid > l)
                    {
                        do
                            ++l;
                        while (l < mid && !less(elements[mid], elements[l]));
                    }
                    if (mid <= l)
                    {
                        do
                            ++l;
                        while (l <= high && !less(elements[mid], elements[l]));
                    }
                    do
                        --h;
                    while (h > mid && less(elements[mid], elements[h]));
                    if (h < l)
                        break;
                    swap(elements[l], elements[h]);
                    // The partition value moves with the swap.
                    if (mid == h)
                        mid = l;
                }

                // Elements equal to the partition value next to it join neither part.
                ++h;
                if (mid < h)
                {
                    do
                        --h;
                    while (h > mid && !less(elements[h], elements[mid]) && !less(elements[mid], elements[h]));
                }
                if (mid >= h)
                {
                    do
                        --h;
                    while (h > low && !less(elements[h], elements[mid]) && !less(elements[mid], elements[h]));
                }

                if (h - low >= high - l)
                {
                    if (low < h)
                    {
                        lowStack[stacked] = low;
                        highStack[stacked] = h;
                        ++stacked;
                    }
                    if (l < high)
                    {
                        low = l;
                        continue;
                    }
                }
                else
                {
                    if (l < high)
                    {
                        lowStack[stacked] = l;
                        highStack[stacked] = high;
                        ++stacked;
                    }
                    if (low < h)
                    {
                        high = h;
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

    // Ascending by the elements' own less-than.
    template <typename T>
    void Sort(T* elements, int32_t count)
    {
        Sort(elements, count, [](const T& a, const T& b) { return a < b; });
    }
}
