// Growth's share of a step: EntityManager::Update and UpdateFrame with 50,000 grown plants (a natural resource and its
// growth each) ticked in their update group, against the same step and frame over 50,000 entities of one trivial
// ticked component in the same group, as the entity manager's own benchmark has them (goal: ratio at least 0.5). The
// same plants with a model each (an entity of the size the game's trees have, no mesh shown) are measured against the
// same reference, without a goal: their ratio shows what the entities' size costs the visits.
#include "BenchComparison.h"

#include "entity/Component.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/Description.h"
#include "entity/EntityManager.h"
#include "entity/ModelDescription.h"
#include "object/ExternalPtr.h"
#include "system/Time.h"
#include "world/nature/GrowthComponent.h"
#include "world/nature/NaturalResourceComponent.h"

#include <cstdint>
#include <cstdio>
#include <new>

namespace
{
    constexpr int32_t Rounds = 7;
    constexpr int32_t StepsPerRound = 2000;
    constexpr int32_t Plants = 50000;
    constexpr int32_t PlantGroup = 0;
    const System::Time Step(static_cast<int64_t>(16667));

    // Counts its ticks and nothing else.
    class TrivialComponent : public Component
    {
        REFLECTED_TYPE(TrivialComponent);

    public:
        TrivialComponent() { ChangeFlags(FlagTick, ~FlagTick); }
        void Tick(const System::Time& elapsed) override { calls += elapsed.AsTicks() != 0 ? 1 : 0; }

        static int64_t calls;
    };

    class TrivialDescription : public Description
    {
        REFLECTED_TYPE(TrivialDescription);

    public:
        int32_t GetFileVersion() const override { return 1; }
        bool Serialize(IO::Stream&) override { return true; }
        Object::External* Reconstruct() override
        {
            this->~TrivialDescription();
            return new (this) TrivialDescription();
        }
        void Destruct() override { this->~TrivialDescription(); }
        uint32_t GetComponentType() const override { return TrivialComponent::TypeId(); }
    };

    REFLECTED_TYPE_DEFINE_NO_IN_PLACE(TrivialComponent, Component);
    REFLECTED_TYPE_DEFINE(TrivialDescription, Description);
    int64_t TrivialComponent::calls = 0;

    // A manager of the entities of one kind in the plants' group, stepped and drawn once.
    class Stand
    {
    public:
        Stand(ComponentDescription& kind, bool grown)
        {
            for (int32_t i = 0; i < Plants; ++i)
            {
                ComponentEntity* entity = new ComponentEntity(&kind);
                if (grown)
                    entity->GetComponent<GrowthComponent>()->SetGrowth(1.0f + 0.5f * (i % 7) / 7.0f);
                _manager.AddEntity(entity, kind.updateGroup);
            }
            Frame();
        }

        ~Stand() { _manager.Clear(); }

        void Frame()
        {
            _manager.Update(Step);
            _manager.UpdateFrame();
        }

        void Frames()
        {
            for (int32_t s = 0; s < StepsPerRound; ++s)
                Frame();
        }

    private:
        EntityManager _manager;
    };
}

int RunBenchmark(int, char**)
{
    printf("Growth benchmark: grown plants' step and frame against trivial components', %d-bit build\n",
           static_cast<int>(sizeof(void*) * 8));
    ModelDescription model;
    model.defaultMeshVariant = -1;
    NaturalResourceDescription resource;
    GrowthDescription growth;
    growth.monthsToGrow = 24.0f;
    growth.minScale = 0.1f;
    ComponentDescription plant;
    plant.updateGroup = PlantGroup;
    plant.descriptions.Add(Object::ExternalPtr<Description>(&resource));
    plant.descriptions.Add(Object::ExternalPtr<Description>(&growth));
    ComponentDescription shownPlant;
    shownPlant.updateGroup = PlantGroup;
    shownPlant.descriptions.Add(Object::ExternalPtr<Description>(&model));
    shownPlant.descriptions.Add(Object::ExternalPtr<Description>(&resource));
    shownPlant.descriptions.Add(Object::ExternalPtr<Description>(&growth));
    TrivialDescription trivial;
    ComponentDescription plain;
    plain.updateGroup = PlantGroup;
    plain.descriptions.Add(Object::ExternalPtr<Description>(&trivial));

    const Bench::Unit perStep = Bench::Unit::MicrosecondsPer(StepsPerRound);
    {
        Stand plants(plant, true);
        Stand trivials(plain, false);
        Bench::Comparison("EntityManager::Update and UpdateFrame, 50,000 grown plants in their group (goal: ratio at "
                          "least 0.5)",
                          perStep)
            .Engine([&] { plants.Frames(); })
            .Reference("the same over 50,000 trivial components", [&] { trivials.Frames(); })
            .Run(Rounds);
    }
    {
        Stand plants(shownPlant, true);
        Stand trivials(plain, false);
        Bench::Comparison("EntityManager::Update and UpdateFrame, 50,000 grown plants with models in their group",
                          perStep)
            .Engine([&] { plants.Frames(); })
            .Reference("the same over 50,000 trivial components", [&] { trivials.Frames(); })
            .Run(Rounds);
    }
    Bench::Consume(static_cast<uint64_t>(TrivialComponent::calls));
    return 0;
}
