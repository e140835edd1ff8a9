#include "collection/Sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace
{
    struct Keyed
    {
        int32_t key;
        char tag;
    };

    bool KeyLess(const Keyed& a, const Keyed& b) { return a.key < b.key; }

    std::string Tags(const std::vector<Keyed>& items)
    {
        std::string tags;
        for (const Keyed& item : items)
            tags += item.tag;
        return tags;
    }
}

// A short range is finished by selection: the first greatest element goes to the end, then the next, and so on,
// which fixes the order of equal keys.
TEST(SortTest, ShortRangesAreOrderedBySelectionOfTheFirstGreatest)
{
    std::vector<Keyed> items = {{1, 'a'}, {2, 'b'}, {2, 'c'}, {1, 'd'}};
    Collection::Sort(items.data(), static_cast<int32_t>(items.size()), KeyLess);
    EXPECT_EQ("dacb", Tags(items));

    std::vector<int32_t> one = {5};
    Collection::Sort(one.data(), 1);
    EXPECT_EQ(5, one[0]);
    Collection::Sort(static_cast<int32_t*>(nullptr), 3);
}

// Long ranges with many equal keys, in either direction, end ordered and hold the same elements.
TEST(SortTest, LongRangesEndOrderedAndKeepTheirElements)
{
    std::mt19937 random(31);
    for (int32_t count : {9, 10, 17, 100, 1000, 5000})
    {
        std::vector<int32_t> values(static_cast<size_t>(count));
        for (int32_t& value : values)
            value = static_cast<int32_t>(random() % 7);
        std::vector<int32_t> ascending = values;
        Collection::Sort(ascending.data(), count);
        std::vector<int32_t> expected = values;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, ascending) << count;

        std::vector<int32_t> descending = values;
        Collection::Sort(descending.data(), count, [](int32_t a, int32_t b) { return a > b; });
        std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(expected, descending) << count;
    }
}
