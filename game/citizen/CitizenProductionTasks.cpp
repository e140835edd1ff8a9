// The task builders of CitizenComponent for the town's producers.

#include "citizen/CitizenComponent.h"

#include "citizen/CompleteTask.h"
#include "citizen/RawMaterialActions.h"
#include "citizen/TaskPlan.h"
#include "economy/ConsumeProduceComponent.h"
#include "economy/StorageComponent.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"

namespace
{
    // The pause of a producer with nothing to do.
    constexpr float WaitSeconds = 0.25f;
    // A product's yield factor.
    constexpr float WholeYield = 1.0f;

    // What one pile the citizen lays may hold: its own carrying capacity.
    int32_t PileSizeOf(const CitizenComponent* citizen)
    {
        const StorageComponent* own =
            citizen != nullptr && citizen->entity != nullptr ? citizen->entity->GetComponent<StorageComponent>() : nullptr;
        return own != nullptr ? own->GetCapacity() : 0;
    }
}

void CitizenComponent::BuildProduceTask(CitizenComponent* citizen, int32_t workId, ComponentEntity* workshop,
                                        const Math::Vector3& position, float heading,
                                        ComponentDescription* workshopKind, ComponentDescription* product,
                                        bool produce, uint32_t messageType, int32_t messageId, int32_t tile,
                                        const System::Time& duration, int32_t completionValue)
{
    const ConsumeProduceDescription* values =
        workshopKind != nullptr ? workshopKind->GetDescription<ConsumeProduceDescription>() : nullptr;
    const int32_t item = values != nullptr ? static_cast<int32_t>(values->workAnimation) : ShowTool::NoItem;
    TaskPlan plan(citizen, TaskPlan::Abandon);
    plan.Show(item);
    plan.Walk(position, HeldItemWalkAnimation(item));
    if (produce && values != nullptr)
    {
        ConsumeProduceComponent* producer =
            workshop != nullptr ? workshop->GetComponent<ConsumeProduceComponent>() : nullptr;
        const int32_t chosen = producer != nullptr ? producer->ChooseProduct() : 0;
        if (chosen >= 0 && chosen < values->products.GetCount() && values->products[chosen].inputs.GetCount() > 0)
        {
            ConsumeRawMaterial* consume = plan.Add(new ConsumeRawMaterial(workshop));
            const Collection::Array<ConsumeProduceDescription::Input>& inputs = values->products[chosen].inputs;
            for (int32_t i = 0; i < inputs.GetCount() && consume != nullptr; ++i)
                consume->AddEntry(inputs[i].material.Get(), inputs[i].amount);
        }
    }
    plan.Work(heading, HeldItemWorkAnimation(item), duration, true);
    plan.Show(ShowTool::NoItem);
    if (produce && messageType != 0)
        plan.Add(new SendComponentMessage(workshop, messageType, messageId, nullptr, 0));
    if (produce)
    {
        ComponentEntity* workplace = citizen != nullptr ? citizen->Workplace.Get() : nullptr;
        plan.Add(new CreateRawMaterial(product, WholeYield, citizen, workplace, PileSizeOf(citizen), tile, false));
    }
    plan.Add(new CompleteTask(workId, citizen, nullptr, completionValue));
    plan.Queue();
}

void CitizenComponent::BuildWaitTask(CitizenComponent* citizen, int32_t workId, int32_t completionValue)
{
    TaskPlan plan(citizen, TaskPlan::Abandon);
    plan.Idle(System::Time(WaitSeconds));
    plan.Add(new CompleteTask(workId, citizen, nullptr, completionValue));
    plan.Queue();
}
