// Draw-item sorting against std::sort with the same order: 20,000 items of a frame's list, as random keys, as many
// items sharing few keys (one material, a handful of instances, equal depths), as presorted input (the same list a
// frame later) and as reversed input. Each round sorts a fresh copy; the copy is not timed. A quadratic case would
// show as a ratio far below 1.
#include "BenchComparison.h"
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
        std::vector<DrawItem> work;
        auto sorted = [&](auto sort) {
            work = input;
            const double start = Bench::Now();
            sort(work);
            const double seconds = Bench::Now() - start;
            Bench::Consume(work[0].geometry);
            return seconds;
        };
        char measure[96];
        snprintf(measure, sizeof(measure), "sort %d draw items, %s", ItemCount, what);
        Bench::Comparison(measure, Bench::Unit::Milliseconds())
            .Engine([&] {
                return sorted([](std::vector<DrawItem>& items) {
                    Graphics::SortDrawItems(items.data(), static_cast<int32_t>(items.size()));
                });
            })
            .Reference("std::sort", [&] { return sorted(SortByStd); })
            .Run(Rounds);
    }
}

int RunBenchmark(int, char**)
{
    printf("Draw-item sort against std::sort with the same order, %d-bit build\n", static_cast<int>(sizeof(void*) * 8));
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
