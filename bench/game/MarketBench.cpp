// The market vendors' job.
//
// MarketWork::AssignTask for a vendor of a market keeping four kinds, in a town of 80 storage locations holding 20
// goods each out of 100 goods the town knows, against the same in a town of 40 storages and 50 goods (goal: at most
// 2.3 times the cost, ratio at least 0.43: the cost grows with the storages and the goods and no faster). Every call
// tallies the market, scores every storage, picks the candidates of the source (the storage beside the market in
// both towns) and plans the load; the vendor has no character, so no task is queued and every call does the same
// work. Also the engine-heap calls of one of the large town's offers once warm: the trip's three actions, made and
// dropped as the vendor has no character, and nothing else, as an offer keeps its working records from offer to
// offer.
#include "BenchComparison.h"

#include "citizen/CitizenComponent.h"
#include "citizen/CitizenDescription.h"
#include "economy/MarketComponent.h"
#include "economy/MarketWork.h"
#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/StorageLocationComponent.h"
#include "economy/TownManager.h"
#include "economy/WorkComponent.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/InteractDescription.h"
#include "entity/MapComponent.h"
#include "entity/MapDescription.h"
#include "entity/ModelComponent.h"
#include "entity/ModelDescription.h"
#include "entity/RunningGame.h"
#include "math/Vector3.h"
#include "object/ExternalPtr.h"
#include "system/MemoryAllocator.h"
#include "system/Random.h"
#include "world/terrain/Terrain.h"
#include "world/tilemap/TileMap.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace
{
    constexpr int32_t Rounds = 11;
    constexpr int32_t MapSize = 256;
    constexpr int32_t LargeStorages = 80;
    constexpr int32_t SmallStorages = 40;
    constexpr int32_t LargeGoods = 100;
    constexpr int32_t SmallGoods = 50;
    constexpr int32_t EntriesPerStorage = 20;
    constexpr int32_t CallsPerRound = 50;
    constexpr int32_t MarketX = 128;
    constexpr int32_t MarketY = 128;
    constexpr int32_t SourceX = 133;
    constexpr int32_t SourceY = 131;
    constexpr uint32_t PlaceSeed = 2031;
    constexpr uint32_t DrawSeed = 31;
    // The flags the goods take in turn, and the market's kinds of them.
    constexpr uint32_t GoodFlags[] = {RawMaterialDescription::FlagFood, RawMaterialDescription::FlagFuel,
                                      RawMaterialDescription::FlagClothes, RawMaterialDescription::FlagTools};
    constexpr float KindShares[] = {0.4f, 0.2f, 0.1f, 0.1f};

    Math::Vector3 TileCentre(int32_t x, int32_t y)
    {
        const float half = static_cast<float>(MapSize / 2);
        return Math::Vector3(static_cast<float>(x) - half + 0.5f, static_cast<float>(y) - half + 0.5f, 0.0f);
    }

    // A town of the storages holding goods out of the count it knows, its market and a vendor by the market.
    struct MarketBenchTown
    {
        MarketBenchTown(int32_t storages, int32_t goodCount) : materials(goodCount), goods(goodCount)
        {
            for (int32_t g = 0; g < goodCount; ++g)
            {
                materials[g].flags = GoodFlags[g % 4];
                goods[g].descriptions.Add(Object::ExternalPtr<Description>(&materials[g]));
                town.AddRawMaterialTemplate(&goods[g]);
            }
            footprint.occupyOnAdd = false;
            shelves.acceptedMask = 0xFFFFFFFFu;
            storeKind.descriptions.Add(Object::ExternalPtr<Description>(&footprint));
            storeKind.descriptions.Add(Object::ExternalPtr<Description>(&shelves));
            storeKind.descriptions.Add(Object::ExternalPtr<Description>(&location));
            std::mt19937 random(PlaceSeed);
            std::uniform_int_distribution<int32_t> place(1, MapSize - 3);
            for (int32_t s = 0; s < storages; ++s)
            {
                entities.emplace_back(new ComponentEntity(&storeKind));
                ComponentEntity& entity = *entities.back();
                // The first storage lies by the market in both towns: the vendors' source, whose drop point is
                // asked of each call alike.
                const int32_t x = place(random);
                const int32_t y = place(random);
                entity.GetComponent<MapComponent>()->SetRect(s == 0 ? SourceX : x, s == 0 ? SourceY : y, 2, 2, 0);
                StorageComponent& stock = *entity.GetComponent<StorageComponent>();
                stock.Reset(0xFFFFFFFFu, 100000);
                for (int32_t k = 0; k < EntriesPerStorage; ++k)
                    stock.AddAmount(&goods[(s * 3 + k) % goodCount], 5 + (s + k) % 10);
                town.AddStorageLocation(&entity);
            }

            for (int32_t k = 0; k < 4; ++k)
                values.supplyKinds.Add(MarketDescription::SupplyKind{GoodFlags[k], KindShares[k]});
            work.defaultWorkers = 3;
            front.usePoints.Add(InteractPoint{TileCentre(MarketX, MarketY + 2), Math::Vector3(0.0f, -1.0f, 0.0f)});
            for (Description* part : std::vector<Description*>{&footprint, &shelves, &front, &work, &values})
                marketKind.descriptions.Add(Object::ExternalPtr<Description>(part));
            market = std::make_unique<ComponentEntity>(&marketKind);
            market->GetComponent<MapComponent>()->SetRect(MarketX, MarketY, 2, 2, 0);
            StorageComponent& held = *market->GetComponent<StorageComponent>();
            held.Reset(0xFFFFFFFFu, 1000);
            for (int32_t g = 0; g < 10; ++g)
                held.AddAmount(&goods[g], 3 + g);
            job = std::make_unique<MarketWork>(market.get());

            model.defaultMeshVariant = -1;
            carried.acceptedMask = 0xFFFFFFFFu;
            for (Description* part : std::vector<Description*>{&model, &citizenValues, &carried})
                citizenKind.descriptions.Add(Object::ExternalPtr<Description>(part));
            person = std::make_unique<ComponentEntity>(&citizenKind);
            person->GetComponent<ModelComponent>()->SetTransform(TileCentre(MarketX, MarketY + 3), 0.0f);
            person->GetComponent<StorageComponent>()->Reset(0xFFFFFFFFu, 40);
            vendor = person->GetComponent<CitizenComponent>();
        }

        ~MarketBenchTown() { town.Shutdown(); }

        // The vendor offered the job; the answers' sum.
        uint64_t Offers()
        {
            RunningGame::SetTownManager(&town);
            System::Random random(DrawSeed);
            RunningGame::SetRandom(&random);
            uint64_t answers = 0;
            for (int32_t i = 0; i < CallsPerRound; ++i)
                answers += static_cast<uint64_t>(job->AssignTask(vendor));
            RunningGame::SetRandom(nullptr);
            RunningGame::SetTownManager(nullptr);
            return answers;
        }

        std::vector<RawMaterialDescription> materials;
        std::vector<ComponentDescription> goods;
        MapDescription footprint;
        StorageDescription shelves;
        StorageLocationDescription location;
        ComponentDescription storeKind;
        std::vector<std::unique_ptr<ComponentEntity>> entities;
        MarketDescription values;
        WorkDescription work;
        InteractDescription front;
        ComponentDescription marketKind;
        std::unique_ptr<ComponentEntity> market;
        std::unique_ptr<MarketWork> job;
        ModelDescription model;
        CitizenDescription citizenValues;
        StorageDescription carried;
        ComponentDescription citizenKind;
        std::unique_ptr<ComponentEntity> person;
        CitizenComponent* vendor = nullptr;
        TownManager town;
    };
}

int RunBenchmark(int, char**)
{
    printf("Market benchmark: a vendor's offer over %d storages of %d goods out of %d known, and over %d of %d; "
           "%d-bit build\n",
           LargeStorages, EntriesPerStorage, LargeGoods, SmallStorages, SmallGoods,
           static_cast<int>(sizeof(void*) * 8));
    Terrain ground;
    RunningGame::SetTerrain(&ground);
    TileMap map;
    map.Init(MapSize);
    RunningGame::SetTileMap(&map);
    {
        MarketBenchTown large(LargeStorages, LargeGoods);
        MarketBenchTown small(SmallStorages, SmallGoods);
        // Both warm the route cache.
        printf("MarketWork::AssignTask answers %d\n", static_cast<int>(large.Offers() / CallsPerRound));
        int32_t reachable = 0;
        const int32_t from = large.vendor->GetTile();
        for (int32_t s = 0; s < large.town.GetStorageLocationCount(); ++s)
            reachable += map.IsReachable(TileMap::WalkableTypes, from, GetEntityTile(large.town.GetStorageLocation(s)));
        printf("Storages the vendor reaches: %d of %d\n", reachable, LargeStorages);
        Bench::Consume(small.Offers());
        System::MemoryAllocator* heap = System::MemoryAllocator::Get();
        const uint32_t callsBefore = heap->GetCallCount();
        Bench::Consume(large.Offers());
        printf("MarketWork::AssignTask over 80 storages: %.2f engine-heap calls per offer (the trip's three actions "
               "made and freed: 6)\n",
               static_cast<double>(heap->GetCallCount() - callsBefore) / CallsPerRound);
        Bench::Comparison("MarketWork::AssignTask over 80 storages and 100 goods (goal: ratio >= 0.43)",
                          Bench::Unit::MicrosecondsPer(CallsPerRound))
            .Engine([&] { Bench::Consume(large.Offers()); })
            .Reference("over 40 storages and 50 goods", [&] { Bench::Consume(small.Offers()); })
            .Run(Rounds);
    }
    RunningGame::SetTileMap(nullptr);
    RunningGame::SetTerrain(nullptr);
    return 0;
}
