// The entity manager's step: EntityManager::Update with 10,000, 50,000 and 100,000 entities ticked in their update
// groups plus 1,000 updated every step, each entity of one trivial component. Two ratios: the step at 100,000
// against the step at 10,000 (goal at most 1.3: a step's cost does not grow with the world), and the per-step walk
// against calling Update on the same entities from a std::vector (goal at most 2). Each figure is the best of several
// rounds.
#include "BenchClock.h"

#include "entity/Component.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/Description.h"
#include "entity/EntityManager.h"
#include "object/ExternalPtr.h"
#include "system/Time.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

namespace
{
    constexpr int32_t Rounds = 7;
    constexpr int32_t StepsPerRound = 2000;
    constexpr int32_t StepEntities = 1000;
    constexpr int32_t GroupedCounts[] = {10000, 50000, 100000};
    constexpr int32_t GroupCount = ComponentDescription::UpdateGroupCount;
    const System::Time Step(static_cast<int64_t>(16667));

    // Counts its calls and nothing else.
    class BenchComponent : public Component
    {
        REFLECTED_TYPE(BenchComponent);

    public:
        void Update(const System::Time& step) override { calls += step.AsTicks() != 0 ? 1 : 0; }
        void Tick(const System::Time& elapsed) override { calls += elapsed.AsTicks() != 0 ? 1 : 0; }

        static int64_t calls;
    };

    class BenchDescription : public Description
    {
        REFLECTED_TYPE(BenchDescription);

    public:
        int32_t GetFileVersion() const override { return 1; }
        bool Serialize(IO::Stream&) override { return true; }
        Object::External* Reconstruct() override
        {
            this->~BenchDescription();
            return new (this) BenchDescription();
        }
        void Destruct() override { this->~BenchDescription(); }
        uint32_t GetComponentType() const override { return BenchComponent::TypeId(); }
    };

    REFLECTED_TYPE_DEFINE_NO_IN_PLACE(BenchComponent, Component);
    REFLECTED_TYPE_DEFINE(BenchDescription, Description);
    int64_t BenchComponent::calls = 0;

    // Entities of one bench component whose word is the flags, in the group.
    class BenchKind
    {
    public:
        BenchKind(uint32_t flags, int32_t group) : flags(flags)
        {
            kind.updateGroup = group;
            kind.descriptions.Add(Object::ExternalPtr<Description>(&description));
        }

        ComponentEntity* AddTo(EntityManager& manager)
        {
            ComponentEntity* entity = new ComponentEntity(&kind);
            entity->GetComponents()[0]->ChangeFlags(flags, ~flags);
            manager.AddEntity(entity, kind.updateGroup);
            return entity;
        }

    private:
        uint32_t flags;
        BenchDescription description;
        ComponentDescription kind;
    };

    template <typename Work>
    double BestSecondsPerStep(Work work)
    {
        double best = 1e30;
        for (int32_t round = 0; round < Rounds; ++round)
        {
            double start = BenchNow();
            for (int32_t s = 0; s < StepsPerRound; ++s)
                work();
            best = std::min(best, BenchNow() - start);
        }
        return best / StepsPerRound;
    }

    // Seconds per step of a manager with the grouped entities spread over the five groups and the per-step ones.
    double ManagerStep(int32_t grouped)
    {
        EntityManager manager;
        std::vector<std::unique_ptr<BenchKind>> kinds;
        for (int32_t g = 0; g < GroupCount; ++g)
            kinds.push_back(std::make_unique<BenchKind>(Component::FlagTick, g));
        BenchKind stepKind(Component::FlagUpdate, ComponentDescription::NoUpdateGroup);
        for (int32_t i = 0; i < grouped; ++i)
            kinds[i % GroupCount]->AddTo(manager);
        for (int32_t i = 0; i < StepEntities; ++i)
            stepKind.AddTo(manager);
        manager.Update(Step);
        double seconds = BestSecondsPerStep([&manager] { manager.Update(Step); });
        manager.Clear();
        return seconds;
    }
}

int RunBenchmark(int, char**)
{
    printf("Entity manager benchmark: steps by world size, and the per-step walk against a std::vector\n");
    double steps[std::size(GroupedCounts)];
    for (size_t i = 0; i < std::size(GroupedCounts); ++i)
    {
        steps[i] = ManagerStep(GroupedCounts[i]);
        printf("step with %6d grouped + %d per-step entities   %8.3f us\n", GroupedCounts[i], StepEntities,
               steps[i] * 1e6);
    }
    printf("%-52s ratio %.2f (goal at most 1.3)\n", "step at 100,000 / step at 10,000 (reference)",
           steps[std::size(GroupedCounts) - 1] / steps[0]);

    // The walk alone: the per-step entities only, against the same Update calls from a vector.
    EntityManager manager;
    std::vector<ComponentEntity*> perStep;
    BenchKind stepKind(Component::FlagUpdate, ComponentDescription::NoUpdateGroup);
    for (int32_t i = 0; i < StepEntities; ++i)
        perStep.push_back(stepKind.AddTo(manager));
    manager.Update(Step);
    double walk = BestSecondsPerStep([&manager] { manager.Update(Step); });
    double vector = BestSecondsPerStep([&perStep] {
        for (ComponentEntity* entity : perStep)
            entity->Update(Step);
    });
    manager.Clear();
    printf("per-step walk of %d entities   manager %8.3f us   std::vector %8.3f us   ratio %.2f (goal at most 2)\n",
           StepEntities, walk * 1e6, vector * 1e6, walk / vector);
    printf("(%lld component calls)\n", static_cast<long long>(BenchComponent::calls));
    return 0;
}
