// Draw-item sorting against std::sort with the same order: 20,000 items of a frame's list, as random keys, as many
// items sharing few keys (one material, a handful of instances, equal depths), as presorted input (the same list a
// frame later) and as reversed input. Each figure is the best of several rounds over fresh copies; the ratio is
// engine time / std::sort time (below 1: the engine's sort is faster). A quadratic case would show as a ratio in the
// hundreds.
#include "BenchClock.h"
#include "graphics/DrawItem.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

using Graphics::CompareDrawItems;
using Graphics::DrawItem;

namespace
{
    constexpr int Rounds = 21;
    constexpr int ItemCount = 20000;

    volatile uintptr_t sink;

    template <typename T>
    const T* At(uintptr_t address)
    {
        return reinterpret_cast<const T*>(address);
    }

    DrawItem Item(uint16_t key, float depth, uintptr_t material, uintptr_t instance, uint16_t subIndex,
                  uintptr_t geometry)
    {
        DrawItem item{};
        item.geometry = At<Graphics::Geometry>(geometry);
        item.material = At<Graphics::Material>(material);
        item.materialInstance = At<Graphics::MaterialInstance>(instance);
        item.sortKey = key;
        item.subIndex = subIndex;
        item.depth = depth;
        item.batchLimit = 52;
        item.data = At<void>(0x1000);
        item.extra = 0;
        return item;
    }

    void SortByStd(std::vector<DrawItem>& items)
    {
        std::sort(items.begin(), items.end(),
                  [](const DrawItem& a, const DrawItem& b) { return CompareDrawItems(a, b) < 0; });
    }

    void Measure(const char* what, const std::vector<DrawItem>& input)
    {
        double engine = 1e30;
        double standard = 1e30;
        std::vector<DrawItem> work;
        for (int round = 0; round < Rounds; ++round)
        {
            work = input;
            double start = BenchNow();
            Graphics::SortDrawItems(work.data(), static_cast<int32_t>(work.size()));
            engine = std::min(engine, BenchNow() - start);
            sink = reinterpret_cast<uintptr_t>(work[0].geometry);

            work = input;
            start = BenchNow();
            SortByStd(work);
            standard = std::min(standard, BenchNow() - start);
            sink = reinterpret_cast<uintptr_t>(work[0].geometry);
        }
        printf("%-40s engine %8.3f ms   std::sort %8.3f ms   ratio %.2f\n", what, engine * 1e3, standard * 1e3,
               engine / standard);
    }
}

int RunBenchmark(int, char**)
{
    printf("Draw-item sort of %d items against std::sort with the same order (ratio = engine / std)\n", ItemCount);
    std::mt19937 random(42);

    std::vector<DrawItem> spread;
    std::vector<DrawItem> crowded;
    for (int i = 0; i < ItemCount; ++i)
    {
        spread.push_back(Item(static_cast<uint16_t>(random() % 64), static_cast<float>(random() % 4096),
                              0x10000 + 64 * (random() % 40), 0x20000 + 64 * (random() % 400),
                              static_cast<uint16_t>(random() % 16), 0x100000 + 64 * (random() % 20000)));
        // Buildings of one kind: one material, six instances, two detail levels, all at depth 0.
        crowded.push_back(Item(0, 0.0f, 0x10000, 0x20000 + 64 * (random() % 6), static_cast<uint16_t>(random() % 2),
                               0x100000 + 64 * static_cast<uintptr_t>(i % 50)));
    }
    std::vector<DrawItem> presorted = spread;
    SortByStd(presorted);
    std::vector<DrawItem> reversed(presorted.rbegin(), presorted.rend());
    std::vector<DrawItem> equal(ItemCount, Item(0, 0.0f, 0x10000, 0x20000, 0, 0x100000));

    Measure("random keys", spread);
    Measure("many equal keys", crowded);
    Measure("all keys equal", equal);
    Measure("presorted", presorted);
    Measure("reversed", reversed);
    return 0;
}
