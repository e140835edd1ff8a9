// The entity manager's step: EntityManager::Update with 100,000 entities ticked in their update groups plus 1,000
// updated every step, each entity of one trivial component, against the same step of worlds of 10,000 and 50,000
// (goal: a step's cost does not grow with the world, ratio at least 0.77 against 10,000); and the per-step walk
// against calling Update on the same entities from a std::vector (goal: ratio at least 0.5).
#include "BenchComparison.h"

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
    constexpr int32_t SmallWorld = 10000;
    constexpr int32_t MediumWorld = 50000;
    constexpr int32_t LargeWorld = 100000;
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

    // A manager with the grouped entities spread over the five groups and the per-step ones, stepped once.
    class World
    {
    public:
        explicit World(int32_t grouped) : _stepKind(Component::FlagUpdate, ComponentDescription::NoUpdateGroup)
        {
            for (int32_t g = 0; g < GroupCount; ++g)
                _kinds.push_back(std::make_unique<BenchKind>(Component::FlagTick, g));
            for (int32_t i = 0; i < grouped; ++i)
                _kinds[i % GroupCount]->AddTo(_manager);
            for (int32_t i = 0; i < StepEntities; ++i)
                _perStep.push_back(_stepKind.AddTo(_manager));
            _manager.Update(Step);
        }

        ~World() { _manager.Clear(); }

        void Steps()
        {
            for (int32_t s = 0; s < StepsPerRound; ++s)
                _manager.Update(Step);
        }

        const std::vector<ComponentEntity*>& PerStep() const { return _perStep; }

    private:
        EntityManager _manager;
        std::vector<std::unique_ptr<BenchKind>> _kinds;
        BenchKind _stepKind;
        std::vector<ComponentEntity*> _perStep;
    };
}

int RunBenchmark(int, char**)
{
    printf("Entity manager benchmark: steps by world size, and the per-step walk against a std::vector, %d-bit "
           "build\n", static_cast<int>(sizeof(void*) * 8));
    const Bench::Unit perStep = Bench::Unit::MicrosecondsPer(StepsPerRound);
    {
        World large(LargeWorld);
        World medium(MediumWorld);
        World small(SmallWorld);
        Bench::Comparison("EntityManager::Update, 100,000 grouped + 1,000 per-step entities (goal: ratio at least 0.77 "
                          "against 10,000)",
                          perStep)
            .Engine([&] { large.Steps(); })
            .Reference("the same step, 10,000 grouped", [&] { small.Steps(); })
            .Reference("the same step, 50,000 grouped", [&] { medium.Steps(); })
            .Run(Rounds);
    }

    // The walk alone: the per-step entities only, against the same Update calls from a vector.
    World walk(0);
    Bench::Comparison("EntityManager::Update, 1,000 per-step entities only (goal: ratio at least 0.5)", perStep)
        .Engine([&] { walk.Steps(); })
        .Reference("Update from a std::vector", [&] {
            for (int32_t s = 0; s < StepsPerRound; ++s)
            {
                for (ComponentEntity* entity : walk.PerStep())
                    entity->Update(Step);
            }
        })
        .Run(Rounds);
    Bench::Consume(static_cast<uint64_t>(BenchComponent::calls));
    return 0;
}
