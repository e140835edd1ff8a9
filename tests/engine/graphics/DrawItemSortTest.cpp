/*
 * Pins down the order of draw items and the sort that applies it. One test checks the comparison
 * key by key, the others run the sort on random, equal, presorted and NaN-laden lists. In the sort
 * tests an item carries its starting position in batchLimit, which the comparison ignores, so
 * lost, doubled or moved items show up afterwards. ExpectSortedLikeStd takes std::sort with the
 * same comparison as its reference, which needs a consistent order and so lists without NaN
 * depths.
 */
#include "graphics/DrawItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

using Graphics::CompareDrawItems;
using Graphics::DrawItem;
using Graphics::SortDrawItems;

namespace
{
    // Fake addresses: the order only compares them.
    template <typename T>
    const T* At(uintptr_t address)
    {
        return reinterpret_cast<const T*>(address);
    }

    // Arguments left out are the same for every item, so two items differ only in the keys a
    // caller spells out.
    DrawItem Item(uint16_t sortKey, float depth = 0.0f, uintptr_t material = 0x100, uintptr_t instance = 0x100,
                  uint16_t subIndex = 0, uint32_t extra = 0, uintptr_t data = 0x100, uintptr_t geometry = 0x100)
    {
        DrawItem item{};
        item.geometry = At<Graphics::Geometry>(geometry);
        item.material = At<Graphics::Material>(material);
        item.materialInstance = At<Graphics::MaterialInstance>(instance);
        item.sortKey = sortKey;
        item.subIndex = subIndex;
        item.depth = depth;
        item.batchLimit = 0;
        item.data = At<void>(data);
        item.extra = extra;
        return item;
    }

    // The tags (batch limits: not a key) in list order.
    std::vector<int32_t> Tags(const std::vector<DrawItem>& items)
    {
        std::vector<int32_t> tags;
        for (const DrawItem& item : items)
            tags.push_back(item.batchLimit);
        return tags;
    }

    // Sorts a copy with the engine's sort and with std::sort under the same order; both must agree key for key, and
    // the engine's result must be a permutation of the input.
    void ExpectSortedLikeStd(std::vector<DrawItem> items)
    {
        for (size_t i = 0; i < items.size(); ++i)
            items[i].batchLimit = static_cast<int32_t>(i);
        std::vector<DrawItem> engine = items;
        std::vector<DrawItem> standard = items;
        SortDrawItems(engine.data(), static_cast<int32_t>(engine.size()));
        std::sort(standard.begin(), standard.end(),
                  [](const DrawItem& a, const DrawItem& b) { return CompareDrawItems(a, b) < 0; });
        // The two results are compared by key and not by tag: neither sort promises to keep equal
        // items in their input order, so their tags may differ where the keys tie.
        for (size_t i = 0; i < items.size(); ++i)
            ASSERT_EQ(CompareDrawItems(engine[i], standard[i]), 0) << "at " << i << " of " << items.size();
        // Sorted tags must read 0, 1, 2 and so on; a lost or doubled item would leave a gap or a
        // repeat.
        std::vector<int32_t> tags = Tags(engine);
        std::sort(tags.begin(), tags.end());
        for (size_t i = 0; i < tags.size(); ++i)
            ASSERT_EQ(tags[i], static_cast<int32_t>(i));
    }
}

TEST(DrawItemOrderTest, EachKeyDecidesAtTheFirstDifferenceInItsDirection)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        DrawItem first;  // draws first
        DrawItem second;
    };
    // Where a later key is set as well, it points the other way, so a wrong priority would flip
    // the result. In the first row sort key 1 beats 2, although the depths 0 and 9 and the
    // materials 0x900 and 0x100 would both put the second item first.
    const Case cases[] = {
        {"sort key ascending", Item(1, 0.0f, 0x900), Item(2, 9.0f, 0x100)},
        {"depth descending", Item(1, 5.0f, 0x900), Item(1, 4.0f, 0x100)},
        {"NaN depth on the left: material decides", Item(1, nan, 0x100), Item(1, 4.0f, 0x200)},
        {"NaN depth on the right: material decides", Item(1, 4.0f, 0x100), Item(1, nan, 0x200)},
        {"material", Item(1, 0, 0x100, 0x900), Item(1, 0, 0x200, 0x100)},
        {"instance", Item(1, 0, 0x100, 0x100, 9), Item(1, 0, 0x100, 0x200, 0)},
        {"sub index", Item(1, 0, 0x100, 0x100, 1, 9), Item(1, 0, 0x100, 0x100, 2, 0)},
        {"extra", Item(1, 0, 0x100, 0x100, 1, 1, 0x900), Item(1, 0, 0x100, 0x100, 1, 2, 0x100)},
        {"data", Item(1, 0, 0x100, 0x100, 1, 1, 0x100, 0x900), Item(1, 0, 0x100, 0x100, 1, 1, 0x200, 0x100)},
        {"geometry", Item(1, 0, 0x100, 0x100, 1, 1, 0x100, 0x100), Item(1, 0, 0x100, 0x100, 1, 1, 0x100, 0x200)},
        {"translucent after every opaque key", Item(0x7FFF), Item(0x8000)},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CompareDrawItems(c.first, c.second), -1) << c.what;
        EXPECT_EQ(CompareDrawItems(c.second, c.first), 1) << c.what;
    }
    // With the other keys equal, a NaN depth ties with a number and with another NaN.
    EXPECT_EQ(CompareDrawItems(Item(3, nan), Item(3, 1.0f)), 0);
    EXPECT_EQ(CompareDrawItems(Item(3, nan), Item(3, nan)), 0);
}

TEST(DrawItemSortTest, AgreesWithAPlainSortOnRandomEqualKeyAndPresortedLists)
{
    std::mt19937 random(17);
    // The sizes crowd around 8 and 9, where the sort changes from selection to partition, and
    // include the empty list.
    const int32_t sizes[] = {0, 1, 2, 3, 7, 8, 9, 10, 16, 33, 100, 1000, 5000};
    for (int32_t size : sizes)
    {
        SCOPED_TRACE(size);
        std::vector<DrawItem> spread;
        std::vector<DrawItem> crowded;  // few distinct values on every key
        for (int32_t i = 0; i < size; ++i)
        {
            // The compiler may evaluate these random() calls in a different order, so the lists
            // can differ between toolchains despite the fixed seed; the checks hold for whatever
            // list comes out.
            spread.push_back(Item(static_cast<uint16_t>(random() % 50), static_cast<float>(random() % 1000) * 0.5f,
                                  0x100 + 16 * (random() % 7), 0x100 + 16 * (random() % 9),
                                  static_cast<uint16_t>(random() % 5), random() % 3, 0x100 + 16 * (random() % 4),
                                  0x100 + 16 * (random() % 1000)));
            // Two values on each of four keys give at most 16 different items, so long lists are
            // full of ties.
            crowded.push_back(Item(static_cast<uint16_t>(random() % 2), static_cast<float>(random() % 2), 0x100,
                                   0x100 + 16 * (random() % 2), 0, 0, 0x100, 0x100 + 16 * (random() % 2)));
        }
        std::vector<DrawItem> equal(static_cast<size_t>(size), Item(5, 1.0f));
        std::vector<DrawItem> presorted = spread;
        std::sort(presorted.begin(), presorted.end(),
                  [](const DrawItem& a, const DrawItem& b) { return CompareDrawItems(a, b) < 0; });
        std::vector<DrawItem> reversed(presorted.rbegin(), presorted.rend());

        ExpectSortedLikeStd(spread);
        ExpectSortedLikeStd(crowded);
        ExpectSortedLikeStd(equal);
        ExpectSortedLikeStd(presorted);
        ExpectSortedLikeStd(reversed);
    }
}

// Items equal on every key end in the order the algorithm leaves them, which pins the algorithm itself: 8 items are
// finished by selection (the greatest, the first of equals, goes to the back), 9 by the partition.
TEST(DrawItemSortTest, LeavesEqualItemsWhereTheSelectionAndThePartitionPutThem)
{
    auto sortTags = [](const std::vector<uint16_t>& keys) {
        std::vector<DrawItem> items;
        for (size_t i = 0; i < keys.size(); ++i)
        {
            items.push_back(Item(keys[i]));
            items.back().batchLimit = static_cast<int32_t>(i);
        }
        SortDrawItems(items.data(), static_cast<int32_t>(items.size()));
        return Tags(items);
    };

    // The first pass swaps tag 0 with the last item, giving 7 1 2 3 4 5 6 0; the next swaps 7 with
    // the item before that, giving 6 1 2 3 4 5 7 0, and so on until 1 stands in front.
    EXPECT_EQ(sortTags(std::vector<uint16_t>(8, 0)), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 0}));
    EXPECT_EQ(sortTags(std::vector<uint16_t>(9, 0)), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    // Each key from 0 to 3 occurs five times. Tags 19, 7, 13, 3 and 12 are the items with key 0,
    // and their order among themselves is what the partition leaves.
    EXPECT_EQ(sortTags({3, 1, 3, 0, 2, 1, 3, 0, 2, 2, 1, 3, 0, 0, 2, 1, 3, 1, 2, 0}),
              (std::vector<int32_t>{19, 7, 13, 3, 12, 17, 1, 15, 5, 10, 9, 18, 8, 4, 14, 16, 2, 11, 0, 6}));
}

// NaN depths make the order inconsistent (a NaN is equal to both of two different depths); the sort must still
// stay inside the list, keep every item and finish.
TEST(DrawItemSortTest, StaysInsideTheListWhenNaNDepthsMakeTheOrderInconsistent)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::mt19937 random(5);
    for (int32_t round = 0; round < 20; ++round)
    {
        const int32_t size = 9 + static_cast<int32_t>(random() % 400);
        // The two additional items stand just before and just behind the range given to the sort
        // and act as guards: if it wrote outside its range, their tags would change.
        std::vector<DrawItem> items(static_cast<size_t>(size) + 2);
        for (int32_t i = 0; i < size + 2; ++i)
        {
            float depth = random() % 3 == 0 ? nan : static_cast<float>(random() % 5);
            items[i] = Item(static_cast<uint16_t>(random() % 2), depth, 0x100 + 16 * (random() % 3));
            items[i].batchLimit = i;
        }
        SortDrawItems(items.data() + 1, size);
        EXPECT_EQ(items.front().batchLimit, 0);
        EXPECT_EQ(items.back().batchLimit, size + 1);
        std::vector<int32_t> tags = Tags(items);
        std::sort(tags.begin(), tags.end());
        for (int32_t i = 0; i < size + 2; ++i)
            ASSERT_EQ(tags[i], i);
        // The sort key has no NaN: it is still in order.
        for (int32_t i = 2; i <= size; ++i)
            ASSERT_LE(items[i - 1].sortKey, items[i].sortKey);
    }
}
