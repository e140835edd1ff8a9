// The citizen's tick (CitizenComponent::Tick: ageing, needs, the deaths' tests, status, the health and happiness
// periods): ticks of 800 citizens against 400 (goal: ratio at least 0.45, the cost growing with the count and no
// more), and the heap calls of ticks that eat, once every citizen has eaten each food once (goal 0).
#include "BenchComparison.h"

#include "citizen/CitizenComponent.h"
#include "citizen/CitizenDescription.h"
#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/TownManager.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/RunningGame.h"
#include "system/MemoryAllocator.h"
#include "system/Random.h"
#include "system/Time.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
    constexpr int32_t Rounds = 9;
    constexpr int32_t TicksPerRound = 200;
    constexpr int32_t FoodCount = 3;
    // 1 << 24 is 16,777,216 of each food. The two eating passes in RunBenchmark make 2 x 200 x 800
    // = 320,000 EatFrom calls, and the three stocks together, 50,331,648, still fit an int32_t.
    constexpr int32_t FoodStock = 1 << 24;
    // A visit of the citizens' update group: five steps of 1/60 s.
    const System::Time Tick(static_cast<int64_t>(83333));

    // Foods of three raw materials and a pantry holding plenty of each.
    struct Pantry
    {
        Pantry()
        {
            for (int32_t i = 0; i < FoodCount; ++i)
            {
                materials[i].flags = RawMaterialDescription::FlagFood | (1u << i);
                // The descriptions refer to this object's own members, so a Pantry must stay where
                // it was built: a copy's lists would still refer to the original.
                foods[i].descriptions.Add(Object::ExternalPtr<Description>(&materials[i]));
            }
            shelves.acceptedMask = RawMaterialDescription::FlagFood;
            shelves.capacity = FoodCount * FoodStock;
            kind.descriptions.Add(Object::ExternalPtr<Description>(&shelves));
            // Made only once kind lists the shelves, since the storage component fetched next
            // comes from that description.
            entity = std::make_unique<ComponentEntity>(&kind);
            StorageComponent* storage = entity->GetComponent<StorageComponent>();
            storage->Reset(RawMaterialDescription::FlagFood, FoodCount * FoodStock);
            for (ComponentDescription& food : foods)
                storage->AddAmount(&food, FoodStock);
        }

        RawMaterialDescription materials[FoodCount];
        ComponentDescription foods[FoodCount];
        StorageDescription shelves;
        ComponentDescription kind;
        // Declared last and so destroyed first, while the descriptions it was built from still
        // exist.
        std::unique_ptr<ComponentEntity> entity;
    };

    // Adult citizens of the default values, not in a world.
    class Citizens
    {
    public:
        explicit Citizens(int32_t count)
        {
            kind.descriptions.Add(Object::ExternalPtr<Description>(&values));
            for (int32_t i = 0; i < count; ++i)
            {
                entities.emplace_back(new ComponentEntity(&kind));
                CitizenComponent* citizen = entities.back()->GetComponent<CitizenComponent>();
                // Ages are staggered by a thousandth, from 5.0 to 5.799 for 800 citizens, and the
                // life span of 1e9 lies far beyond them.
                citizen->Age = 5.0f + 0.001f * static_cast<float>(i);
                citizen->LifeSpan = 1e9f;
                citizens.push_back(citizen);
            }
        }

        // A null pantry gives plain ticks, the timed case. With a pantry, hunger is put back to 1
        // before each meal, so every EatFrom starts from the same hunger. The result depends on
        // the last citizen's state, for the caller to consume, so there must be at least one
        // citizen.
        uint64_t Ticks(ComponentEntity* pantry)
        {
            for (int32_t t = 0; t < TicksPerRound; ++t)
            {
                for (CitizenComponent* citizen : citizens)
                {
                    citizen->Tick(Tick);
                    if (pantry != nullptr)
                    {
                        citizen->Hunger = 1.0f;
                        citizen->EatFrom(pantry);
                    }
                }
            }
            return static_cast<uint64_t>(citizens.back()->Happiness * 1000.0f + citizens.back()->Hunger);
        }

        // Every citizen eats until it has eaten every food.
        void EatEverything(ComponentEntity* pantry)
        {
            for (CitizenComponent* citizen : citizens)
            {
                // Ends only once Diet has three entries, so the pantry must offer all three foods.
                while (citizen->Diet.GetCount() < FoodCount)
                {
                    citizen->Hunger = 1.0f;
                    citizen->EatFrom(pantry);
                }
            }
        }

    private:
        CitizenDescription values;
        ComponentDescription kind;
        std::vector<std::unique_ptr<ComponentEntity>> entities;
        // Borrowed from entities, which own the components; each entity is a separate heap object,
        // so these pointers survive the vector's growth.
        std::vector<CitizenComponent*> citizens;
    };
}

int RunBenchmark(int, char**)
{
    printf("Citizen benchmark: the citizen's tick, %d-bit build\n", static_cast<int>(sizeof(void*) * 8));
    TownManager town;
    System::Random random(2026);
    RunningGame::SetTownManager(&town);
    RunningGame::SetRandom(&random);
    Citizens many(800);
    Citizens few(400);
    // Half the citizens should take half the time, a ratio of 0.5; the goal of 0.45 lets the cost
    // per citizen grow by about 11 % (0.5 / 0.45).
    Bench::Comparison("CitizenComponent::Tick, 200 ticks of 800 citizens (goal: ratio at least 0.45)",
                      Bench::Unit::Milliseconds())
        .Engine([&] { Bench::Consume(many.Ticks(nullptr)); })
        .Reference("200 ticks of 400 citizens", [&] { Bench::Consume(few.Ticks(nullptr)); })
        .Run(Rounds);

    Pantry pantry;
    many.EatEverything(pantry.entity.get());
    // An uncounted eating pass, so that allocations made only the first time round are over before
    // the count starts.
    Bench::Consume(many.Ticks(pantry.entity.get()));
    const System::MemoryAllocator* heap = System::MemoryAllocator::Get();
    const uint32_t before = heap != nullptr ? heap->GetCallCount() : 0;
    Bench::Consume(many.Ticks(pantry.entity.get()));
    // Read before the printf, so that printing adds nothing to the count. Without an engine heap
    // the figure is a plain 0, which the printed note marks as not measured.
    const uint32_t calls = heap != nullptr ? heap->GetCallCount() - before : 0;
    printf("Heap calls of 200 eating ticks of 800 citizens that have eaten every food: %u (goal 0)%s\n", calls,
           heap != nullptr ? "" : " (no engine heap)");
    // Both globals point at locals of this function, so they are cleared before it returns.
    RunningGame::SetRandom(nullptr);
    RunningGame::SetTownManager(nullptr);
    return 0;
}
