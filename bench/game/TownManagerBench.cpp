// The town manager's step.
//
// TownManager::Update, whose recount walks every storage entry of the town, over 200 storage locations of 20 goods
// each (4,000 entries) against the same over 100 locations (2,000 entries) (goal: ratio at least 0.45, the cost
// growing no faster than the entries); the same update against 1 ms (goal: ratio at least 1); then the heap
// allocations of 100 updates between two samples, counted through the engine heap (goal: 0).
#include "BenchComparison.h"

#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/TownManager.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "object/ExternalPtr.h"
#include "system/MemoryAllocator.h"
#include "system/Time.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
    constexpr int32_t Rounds = 11;
    constexpr int32_t GoodsPerStorage = 20;
    constexpr int32_t LargeStorages = 200;
    constexpr int32_t SmallStorages = 100;
    constexpr int32_t UpdatesPerRound = 100;
    constexpr int32_t StorageCapacity = 1000000;

    // The flags the goods take in turn: every class, building goods and others.
    constexpr uint32_t GoodFlags[] = {
        RawMaterialDescription::FlagWood,     RawMaterialDescription::FlagStone,
        RawMaterialDescription::FlagIron,     RawMaterialDescription::FlagFirewood | RawMaterialDescription::FlagFuel,
        RawMaterialDescription::FlagTools,    RawMaterialDescription::FlagFood,
        RawMaterialDescription::FlagHerbs,    RawMaterialDescription::FlagClothes,
        RawMaterialDescription::FlagAlcohol,  RawMaterialDescription::FlagCoal | RawMaterialDescription::FlagFuel,
    };

    // The goods and the storage kind every town of the benchmark uses.
    struct Goods
    {
        Goods()
        {
            storage.acceptedMask = 0xFFFFFFFFu;
            storage.capacity = StorageCapacity;
            storeKind.descriptions.Add(Object::ExternalPtr<Description>(&storage));
            for (int32_t g = 0; g < GoodsPerStorage; ++g)
            {
                materials.emplace_back(new RawMaterialDescription());
                materials.back()->flags = GoodFlags[g % (sizeof(GoodFlags) / sizeof(GoodFlags[0]))];
                materials.back()->storageSize = 1 + g % 3;
                kinds.emplace_back(new ComponentDescription());
                kinds.back()->descriptions.Add(Object::ExternalPtr<Description>(materials.back().get()));
            }
        }

        StorageDescription storage;
        ComponentDescription storeKind;
        std::vector<std::unique_ptr<RawMaterialDescription>> materials;
        std::vector<std::unique_ptr<ComponentDescription>> kinds;
    };

    // A town of the given number of storage locations, each holding every good.
    struct Town
    {
        Town(Goods& goods, int32_t storages)
        {
            for (int32_t s = 0; s < storages; ++s)
            {
                entities.emplace_back(new ComponentEntity(&goods.storeKind));
                StorageComponent* storage = entities.back()->GetComponent<StorageComponent>();
                storage->Reset(0xFFFFFFFFu, StorageCapacity);
                for (int32_t g = 0; g < GoodsPerStorage; ++g)
                    storage->AddAmount(goods.kinds[g].get(), 1 + (s + g) % 7);
                town.AddStorageLocation(entities.back().get());
            }
            // The first sample comes with the first update; the rounds run between samples.
            town.Update(Step());
        }

        ~Town() { town.Shutdown(); }

        void Updates()
        {
            for (int32_t i = 0; i < UpdatesPerRound; ++i)
                town.Update(Step());
            Bench::Consume(static_cast<uint64_t>(town.GetClassCount(TownManager::ClassWood)));
        }

        static System::Time Step() { return System::Time(1.0f / 60.0f); }

        std::vector<std::unique_ptr<ComponentEntity>> entities;
        TownManager town;
    };
}

int RunBenchmark(int, char**)
{
    printf("Town manager benchmark: the town's step, %d-bit build\n", static_cast<int>(sizeof(void*) * 8));
    Goods goods;
    Town large(goods, LargeStorages);
    Town small(goods, SmallStorages);

    Bench::Comparison("TownManager::Update over 4,000 storage entries in 200 storages (goal: ratio >= 0.45)",
                      Bench::Unit::MicrosecondsPer(UpdatesPerRound))
        .Engine([&] { large.Updates(); })
        .Reference("over 2,000 entries in 100 storages", [&] { small.Updates(); })
        .Run(Rounds);

    Bench::Comparison("TownManager::Update over 4,000 storage entries against 1 ms (goal: ratio >= 1)",
                      Bench::Unit::MicrosecondsPer(1))
        .Engine([&] { large.town.Update(Town::Step()); })
        .Reference("1 ms", [] { return 0.001; })
        .Run(Rounds);

    const System::MemoryAllocator* heap = System::MemoryAllocator::Get();
    const uint32_t callsBefore = heap != nullptr ? heap->GetCallCount() : 0;
    const int32_t liveBefore = heap != nullptr ? heap->GetAllocationCount() : 0;
    large.Updates();
    // Calls are allocations and frees together; the live count rises by one per allocation and falls per free.
    const int64_t calls = heap != nullptr ? static_cast<int64_t>(heap->GetCallCount() - callsBefore) : 0;
    const int64_t live = heap != nullptr ? heap->GetAllocationCount() - liveBefore : 0;
    printf("TownManager::Update, %d updates between samples: %d heap allocations (goal: 0)%s\n", UpdatesPerRound,
           static_cast<int32_t>((calls + live) / 2), heap != nullptr ? "" : " (no engine heap)");
    return 0;
}
