// The work manager and the action stack.
//
// WorkManager::AssignWork for a laborer while every resource class is short (so that it draws one of the eight
// shortage lists, offers that list's categories by path distance, then every laborer work by priority) over 4,000
// registered works, against the same over 2,000 works of the same spread (goal: ratio at least 0.45, the cost growing
// no faster than the number of works). No work takes the laborer, so every offer walks its whole candidate set; the
// route queries each offer by distance makes are printed per offer.
//
// Then the heap allocations of ActionStack::Update while a five-chain task runs to its end and its completion chain
// runs, counted through the engine heap (goal: 0).
#include "BenchComparison.h"

#include "application/Profession.h"
#include "citizen/Action.h"
#include "citizen/ActionStack.h"
#include "citizen/CharacterComponent.h"
#include "citizen/CharacterDescription.h"
#include "citizen/CitizenComponent.h"
#include "economy/TownManager.h"
#include "economy/Work.h"
#include "economy/WorkManager.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/ModelComponent.h"
#include "entity/ModelDescription.h"
#include "entity/RunningGame.h"
#include "math/Quaternion.h"
#include "math/Transform.h"
#include "object/ExternalPtr.h"
#include "system/MemoryAllocator.h"
#include "system/Random.h"
#include "world/terrain/Terrain.h"
#include "world/tilemap/TileMap.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>

namespace
{
    constexpr int32_t Rounds = 11;
    constexpr int32_t MapSize = 256;
    constexpr int32_t LargeCount = 4000;
    constexpr int32_t SmallCount = 2000;
    constexpr int32_t AssignsPerRound = 20;
    constexpr uint32_t DrawSeed = 1812;
    // The pickup and clearing categories the shortage lists name.
    constexpr int32_t LaborerCategories = 12;
    constexpr int32_t TaskChains = 5;
    constexpr int32_t StepsPerChain = 3;

    int64_t offers = 0;

    // A laborer's work that never has anything for the citizen offered it.
    class BenchWork : public Work
    {
        REFLECTED_TYPE(BenchWork);

    public:
        BenchWork() = default;
        BenchWork(int32_t tile, Profession* laborer) : profession(laborer) { targetTile = tile; }

        int32_t AssignTask(CitizenComponent*) override
        {
            ++offers;
            return AssignNone;
        }
        bool OnTaskComplete(CitizenComponent*, ComponentEntity*, int32_t) override { return false; }
        void OnTaskAbort(CitizenComponent*, ComponentEntity*, int32_t) override {}
        void AbortWorkers() override {}
        bool DropLostWorkers() override { return false; }
        Profession* GetProfession() override { return profession; }
        bool HasWorkers() override { return false; }

        Profession* profession = nullptr;
    };

    REFLECTED_TYPE_DEFINE(BenchWork, Work);

    // An action that runs a number of steps.
    class BenchStepAction : public Action
    {
        REFLECTED_TYPE(BenchStepAction);

    public:
        BenchStepAction() = default;
        explicit BenchStepAction(int32_t steps) : stepsLeft(steps) {}

        ActionResult Start(ActionStack&) override { return stepsLeft > 0 ? ActionRunning : ActionDone; }
        ActionResult Update(ActionStack&, const System::Time&) override
        {
            return --stepsLeft > 0 ? ActionRunning : ActionDone;
        }

        int32_t stepsLeft = 0;
    };

    REFLECTED_TYPE_DEFINE(BenchStepAction, Action);

    // The heap calls of one ActionStack::Update after another over a task of five one-action chains and a completion
    // chain, from its first step to the one that runs the completion: the allocations among them.
    int32_t CountTaskAllocations(int32_t& updates)
    {
        System::MemoryAllocator* heap = System::MemoryAllocator::Get();
        ActionStack stack;
        stack.SetCompletion(new BenchStepAction(0));
        for (int32_t chain = 0; chain < TaskChains; ++chain)
            stack.Push(new BenchStepAction(StepsPerChain));
        const System::Time step(1.0f / 60.0f);
        const uint32_t callsBefore = heap->GetCallCount();
        const int32_t liveBefore = heap->GetAllocationCount();
        updates = 0;
        while (!stack.IsEmpty())
        {
            stack.Update(step);
            ++updates;
        }
        // Calls are allocations and frees together; the live count rises by one per allocation and falls by one per
        // free.
        const int64_t calls = static_cast<int64_t>(heap->GetCallCount() - callsBefore);
        const int64_t live = heap->GetAllocationCount() - liveBefore;
        return static_cast<int32_t>((calls + live) / 2);
    }

    // A work manager of the given number of laborer works at tiles of one fixed sequence, each filed under one of
    // the pickup and clearing categories in turn.
    std::unique_ptr<WorkManager> MakeWorks(int32_t count, Profession* laborer)
    {
        std::unique_ptr<WorkManager> works(new WorkManager());
        std::mt19937 random(2025);
        std::uniform_int_distribution<int32_t> tile(0, MapSize * MapSize - 1);
        for (int32_t i = 0; i < count; ++i)
        {
            const int32_t category = 1 + i % LaborerCategories;
            works->AddWork(new BenchWork(tile(random), laborer), 1 | (1 << category), false, 0);
        }
        return works;
    }
}

int RunBenchmark(int, char**)
{
    printf("Work manager benchmark: AssignWork for a short-of-everything laborer over %d and %d works on a %d-tile "
           "map; allocations of a five-chain task's updates; %d-bit build\n",
           LargeCount, SmallCount, MapSize, static_cast<int>(sizeof(void*) * 8));

    // Before the tile map starts its path thread, so that no other thread uses the heap meanwhile.
    int32_t updates = 0;
    const int32_t allocations = CountTaskAllocations(updates);
    printf("ActionStack::Update over a five-chain task: %d heap allocations in %d updates (goal: 0)\n", allocations,
           updates);

    Terrain ground;
    RunningGame::SetTerrain(&ground);
    TileMap map;
    map.Init(MapSize);
    RunningGame::SetTileMap(&map);
    TownManager town;
    for (int32_t k = 0; k < TownManager::ResourceClassCount; ++k)
        town.GetClassEntry(k).count = 0;
    RunningGame::SetTownManager(&town);
    Profession laborer;
    laborer.worksWithoutWorkplace = true;
    ProfessionList professions;
    professions.laborer = Object::ExternalPtr<Profession>(&laborer);
    RunningGame::SetProfessions(&professions);

    // The laborer stands away from the map's centre.
    ModelDescription model;
    model.defaultMeshVariant = -1;
    CharacterDescription character;
    ComponentDescription kind;
    kind.descriptions.Add(Object::ExternalPtr<Description>(&model));
    kind.descriptions.Add(Object::ExternalPtr<Description>(&character));
    std::unique_ptr<ComponentEntity> walker(new ComponentEntity(&kind));
    walker->GetComponent<ModelComponent>()->transform =
        Math::Transform(Math::Quaternion(), Math::Vector3(-40.5f, 30.5f, 0.0f));
    CitizenComponent citizen;
    citizen.Character = walker->GetComponent<CharacterComponent>();
    citizen.Profession = &laborer;

    const std::unique_ptr<WorkManager> large = MakeWorks(LargeCount, &laborer);
    const std::unique_ptr<WorkManager> small = MakeWorks(SmallCount, &laborer);
    // Every round draws the same lists for both.
    auto assign = [&citizen](WorkManager& works) {
        System::Random random(DrawSeed);
        RunningGame::SetRandom(&random);
        RunningGame::SetWorkManager(&works);
        for (int32_t i = 0; i < AssignsPerRound; ++i)
            works.AssignWork(&citizen);
        RunningGame::SetRandom(nullptr);
        Bench::Consume(static_cast<uint64_t>(offers));
    };

    const int64_t queriesBefore = large->GetDistanceQueries();
    const int64_t offersBefore = offers;
    assign(*large);
    const int64_t largeOffers = offers - offersBefore;
    const int64_t largeQueries = large->GetDistanceQueries() - queriesBefore;
    printf("AssignWork over %d works: %.1f offers per call, %.3f route queries per offer (%.1f per call)\n",
           LargeCount, static_cast<double>(largeOffers) / AssignsPerRound,
           static_cast<double>(largeQueries) / static_cast<double>(largeOffers > 0 ? largeOffers : 1),
           static_cast<double>(largeQueries) / AssignsPerRound);

    Bench::Comparison("AssignWork for a laborer with shortages over 4,000 works (goal: ratio >= 0.45)",
                      Bench::Unit::MicrosecondsPer(AssignsPerRound))
        .Engine([&] { assign(*large); })
        .Reference("over 2,000 works", [&] { assign(*small); })
        .Run(Rounds);

    RunningGame::SetWorkManager(nullptr);
    RunningGame::SetProfessions(nullptr);
    RunningGame::SetTownManager(nullptr);
    RunningGame::SetTileMap(nullptr);
    RunningGame::SetTerrain(nullptr);
    return 0;
}
