// The task builders of CitizenComponent for the town's producers.

#include "citizen/CitizenComponent.h"

#include "citizen/CompleteTask.h"
#include "citizen/NaturalResourceActions.h"
#include "citizen/RawMaterialActions.h"
#include "citizen/TaskPlan.h"
#include "economy/ConsumeProduceComponent.h"
#include "economy/FishingComponent.h"
#include "economy/StorageComponent.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "economy/OrchardComponent.h"
#include "world/animals/AnimalComponent.h"
#include "world/nature/NaturalResourceComponent.h"

namespace
{
    // The pause of a producer with nothing to do.
    constexpr float WaitSeconds = 0.25f;
    // A product's yield factor.
    constexpr float WholeYield = 1.0f;

    // The hoe of tending, sowing and planting: its walk and work animations, the seconds of the work.
    constexpr int32_t HoeItem = 3;
    constexpr int32_t HoeWalkAnimation = 3;
    constexpr int32_t HoeWorkAnimation = 12;
    constexpr float TendSeconds = 10.0f;
    constexpr int32_t TendTag = 3;
    // Used for both sowing and planting. It covers a whole sowing task, so four tiles take the
    // same 2.1 s as one.
    constexpr float SowSeconds = 2.1f;
    // The rod of fishing.
    constexpr int32_t RodItem = 5;
    constexpr int32_t RodWalkAnimation = 2;
    constexpr int32_t RodWorkAnimation = 14;
    constexpr float FishSeconds = 30.0f;
    // The message of a planted tile or tree to its owner, and of a catch to its fishing building.
    constexpr int32_t PlantedMessage = 0;
    // May share its number with PlantedMessage, because each message is sent together with the
    // component type that receives it.
    constexpr int32_t CaughtMessage = 0;
    // Picking: the walk, the work and its seconds; the message of a picked tree to its orchard.
    constexpr int32_t PickWalkAnimation = 1;
    constexpr int32_t PickWorkAnimation = 8;
    constexpr float PickSeconds = 1.0f;
    constexpr int32_t PickedMessage = 1;
    // Butchering: the walk, the work, its seconds and tag.
    constexpr int32_t ButcherWalkAnimation = 1;
    constexpr int32_t ButcherWorkAnimation = 11;
    constexpr float ButcherSeconds = 4.0f;
    constexpr int32_t ButcherTag = 2;
    // Hunting: the walk and the wait of a hunter watching for game.
    constexpr int32_t HuntWalkAnimation = 1;
    constexpr int32_t HuntWaitAnimation = 8;

    // What one pile the citizen lays may hold: its own carrying capacity.
    int32_t PileSizeOf(const CitizenComponent* citizen)
    {
        // Looks at the citizen's own entity, not at its workplace, and accepts a null citizen or
        // one without an entity.
        const StorageComponent* own =
            citizen != nullptr && citizen->entity != nullptr ? citizen->entity->GetComponent<StorageComponent>() : nullptr;
        // Without a storage the pile size handed on is 0.
        return own != nullptr ? own->GetCapacity() : 0;
    }
}

// Queues one round of work at a workshop: take the tool, walk there, use up the inputs, work, put
// the tool away, tell the workshop, lay the product and complete. With produce false the inputs,
// the message and the product are left out, and the citizen only walks, works and completes.
void CitizenComponent::BuildProduceTask(CitizenComponent* citizen, int32_t workId, ComponentEntity* workshop,
                                        const Math::Vector3& position, float heading,
                                        ComponentDescription* workshopKind, ComponentDescription* product,
                                        bool produce, uint32_t messageType, int32_t messageId, int32_t tile,
                                        const System::Time& duration, int32_t completionValue)
{
    const ConsumeProduceDescription* values =
        workshopKind != nullptr ? workshopKind->GetDescription<ConsumeProduceDescription>() : nullptr;
    // One number serves three purposes: it is the held item, and through HeldItemWalkAnimation and
    // HeldItemWorkAnimation it also picks both animations. A workshop kind without produce values
    // means empty hands.
    const int32_t item = values != nullptr ? static_cast<int32_t>(values->workAnimation) : ShowTool::NoItem;
    TaskPlan plan(citizen, TaskPlan::Abandon);
    plan.Show(item);
    plan.Walk(position, HeldItemWalkAnimation(item));
    if (produce && values != nullptr)
    {
        ConsumeProduceComponent* producer =
            workshop != nullptr ? workshop->GetComponent<ConsumeProduceComponent>() : nullptr;
        // The choice is made now, while the plan is built, not when the citizen arrives. A
        // workshop without the component uses entry 0.
        const int32_t chosen = producer != nullptr ? producer->ChooseProduct() : 0;
        // The index is checked before the array is read. A choice outside the list, or a product
        // without inputs, adds no consume step, and the work goes on without one.
        if (chosen >= 0 && chosen < values->products.GetCount() && values->products[chosen].inputs.GetCount() > 0)
        {
            // Stands before the work step, so the materials are gone from the workshop once the
            // work begins. A single action carries all inputs: a product with two of them gives
            // one ConsumeRawMaterial with two entries.
            ConsumeRawMaterial* consume = plan.Add(new ConsumeRawMaterial(workshop));
            const Collection::Array<ConsumeProduceDescription::Input>& inputs = values->products[chosen].inputs;
            for (int32_t i = 0; i < inputs.GetCount() && consume != nullptr; ++i)
                consume->AddEntry(inputs[i].material.Get(), inputs[i].amount);
        }
    }
    plan.Work(heading, HeldItemWorkAnimation(item), duration, true);
    plan.Show(ShowTool::NoItem);
    // A message type of 0 means that the workshop wants no message.
    if (produce && messageType != 0)
        plan.Add(new SendComponentMessage(workshop, messageType, messageId, nullptr, 0));
    if (produce)
    {
        ComponentEntity* workplace = citizen != nullptr ? citizen->Workplace.Get() : nullptr;
        // The good laid is the product argument. The index chosen above only selects the inputs.
        plan.Add(new CreateRawMaterial(product, WholeYield, citizen, workplace, PileSizeOf(citizen), tile, false));
    }
    plan.Add(new CompleteTask(workId, citizen, nullptr, completionValue));
    plan.Queue();
}

// Gives a producer without work a short task of its own. It still ends with CompleteTask, so the
// work id is reported back like that of a real task, after a quarter of a second.
void CitizenComponent::BuildWaitTask(CitizenComponent* citizen, int32_t workId, int32_t completionValue)
{
    TaskPlan plan(citizen, TaskPlan::Abandon);
    plan.Idle(System::Time(WaitSeconds));
    plan.Add(new CompleteTask(workId, citizen, nullptr, completionValue));
    plan.Queue();
}

// Works with the hoe at one target and then sends it the caller's message. The component type,
// message id and value pass through unchanged, so the caller decides which component hears of the
// tending and what it is told.
void CitizenComponent::BuildTendTask(CitizenComponent* citizen, int32_t workId, ComponentEntity* target,
                                     const Math::Vector3& standPosition, const Math::Vector3& facePosition,
                                     uint32_t componentType, int32_t messageId, int32_t value)
{
    TaskPlan plan(citizen, TaskPlan::Abandon);
    plan.Show(HoeItem);
    plan.Walk(standPosition, HoeWalkAnimation);
    // The heading comes from the two positions: the difference points from where the citizen
    // stands to what it faces, and its length does not matter after Normalize.
    plan.Work((facePosition - standPosition).Normalize().Heading(), HoeWorkAnimation, TendSeconds, true, TendTag);
    plan.Add(new SendComponentMessage(target, componentType, messageId, nullptr, value));
    plan.Show(ShowTool::NoItem);
    plan.Add(new CompleteTask(workId, citizen, nullptr, 0));
    plan.Queue();
}

// Sows a group of tiles from one standing place. tiles and elements run in parallel: tiles[i] is
// where a crop is created, and elements[i] is the value that tells the field about it. Both need
// tileCount entries, but elements is not read when field is null.
void CitizenComponent::BuildSowTask(CitizenComponent* citizen, int32_t workId, ComponentDescription* cropTemplate,
                                    const Math::Vector3& standPosition, int32_t tileCount, const int32_t* tiles,
                                    int32_t completionValue, ComponentEntity* field, uint32_t componentType,
                                    const int32_t* elements)
{
    TaskPlan plan(citizen, TaskPlan::Abandon);
    plan.Show(HoeItem);
    plan.Walk(standPosition, HoeWalkAnimation);
    plan.Work(PerformWork::KeepHeading, HoeWorkAnimation, SowSeconds, true);
    // Runs from the last tile to the first: with a tileCount of 3 the steps are for tiles 2, 1 and
    // 0. A count of 0 adds none, and the task still walks, works and completes.
    for (int32_t i = tileCount - 1; i >= 0; --i)
    {
        // Each crop is created before its own message, so the field hears of a tile only after the
        // step that plants it.
        plan.Add(new CreateNaturalResource(cropTemplate, field, tiles[i]));
        if (field != nullptr)
            plan.Add(new SendComponentMessage(field, componentType, PlantedMessage, nullptr, elements[i]));
    }
    plan.Show(ShowTool::NoItem);
    plan.Add(new CompleteTask(workId, citizen, nullptr, completionValue));
    plan.Queue();
}

// The single-tile counterpart of BuildSowTask, with the same hoe, animations and work time. The
// owner is handed to the new plant and then told of it with value. A null owner gets no message,
// but the plant is still created.
void CitizenComponent::BuildPlantTask(CitizenComponent* citizen, int32_t workId, ComponentDescription* plantTemplate,
                                      const Math::Vector3& standPosition, int32_t tile, int32_t completionValue,
                                      ComponentEntity* owner, uint32_t componentType, int32_t value)
{
    TaskPlan plan(citizen, TaskPlan::Abandon);
    plan.Show(HoeItem);
    plan.Walk(standPosition, HoeWalkAnimation);
    plan.Work(PerformWork::KeepHeading, HoeWorkAnimation, SowSeconds, true);
    plan.Add(new CreateNaturalResource(plantTemplate, owner, tile));
    plan.Show(ShowTool::NoItem);
    if (owner != nullptr)
        plan.Add(new SendComponentMessage(owner, componentType, PlantedMessage, nullptr, value));
    plan.Add(new CompleteTask(workId, citizen, nullptr, completionValue));
    plan.Queue();
}

// Fishes from a standing place for FishSeconds, lays the catch scaled by yieldFactor and tells the
// fishing building which tile was fished. With a null building the catch is still laid and only
// the message is left out.
void CitizenComponent::BuildFishTask(CitizenComponent* citizen, int32_t workId, ComponentEntity* building,
                                     const Math::Vector3& standPosition, float heading,
                                     ComponentDescription* fishCatch, float yieldFactor, int32_t tile,
                                     int32_t completionValue)
{
    TaskPlan plan(citizen, TaskPlan::Abandon);
    plan.Show(RodItem);
    plan.Walk(standPosition, RodWalkAnimation);
    plan.Work(heading, RodWorkAnimation, FishSeconds, true);
    ComponentEntity* workplace = citizen != nullptr ? citizen->Workplace.Get() : nullptr;
    plan.Add(new CreateRawMaterial(fishCatch, yieldFactor, citizen, workplace, PileSizeOf(citizen), tile, false));
    if (building != nullptr)
        plan.Add(new SendComponentMessage(building, FishingComponent::TypeId(), CaughtMessage, nullptr, tile));
    plan.Add(new CompleteTask(workId, citizen, nullptr, completionValue));
    // The rod is put away after CompleteTask here, while sowing and planting empty the hands
    // before it.
    plan.Show(ShowTool::NoItem);
    plan.Queue();
}

// Harvests several crops with one walk and one work step. The first crop alone decides the tool,
// the animations, the heading and the time, so the crops of one call should be of one kind. With a
// gather time of 2 s, four crops take 2 s together, not 8 s.
void CitizenComponent::BuildReapTask(CitizenComponent* citizen, int32_t workId, int32_t cropCount,
                                     NaturalResourceComponent* const* crops, const Math::Vector3& standPosition,
                                     int32_t completionValue)
{
    // An empty list, or a null first entry, falls back to the default gather kind and a zero work
    // time.
    NaturalResourceComponent* first = cropCount > 0 ? crops[0] : nullptr;
    const NaturalResourceDescription* kind = first != nullptr ? first->GetResourceDescription() : nullptr;
    const int32_t item = kind != nullptr ? kind->gatherKind : NaturalResourceDescription::DefaultGatherKind;
    const System::Time workTime = kind != nullptr ? kind->gatherTime : System::Time();
    // The crops are claimed at once, while the task is only being built, so that no other
    // citizen's search picks them during the walk.
    for (int32_t i = 0; i < cropCount; ++i)
    {
        if (crops[i] != nullptr)
            crops[i]->ChangeFlags(NaturalResourceComponent::HeldFlag, 0);
    }
    TaskPlan plan(citizen, TaskPlan::Abandon);
    plan.Show(item);
    plan.Walk(standPosition, HeldItemWalkAnimation(item));
    plan.Work(HeadingToEntity(standPosition, first != nullptr ? first->entity : nullptr), HeldItemWorkAnimation(item),
              workTime, true, item);
    // Removes from the last crop to the first, after the shared work. A null entry still gets its
    // step, with a null target.
    for (int32_t i = cropCount - 1; i >= 0; --i)
        plan.Add(new RemoveNaturalResource(crops[i] != nullptr ? crops[i]->entity : nullptr, citizen, true));
    plan.Show(ShowTool::NoItem);
    plan.Add(new CompleteTask(workId, citizen, nullptr, completionValue));
    plan.Queue();
}

// Picks one tree with bare hands, so there is no tool to show or put away. The same value goes to
// the orchard with the message and into CompleteTask.
void CitizenComponent::BuildPickFruitTask(CitizenComponent* citizen, int32_t workId, ComponentEntity* orchard,
                                          const Math::Vector3& standPosition, ComponentDescription* good, bool create,
                                          float yieldFactor, int32_t tile, int32_t value)
{
    TaskPlan plan(citizen, TaskPlan::Abandon);
    plan.Walk(standPosition, PickWalkAnimation);
    plan.Work(PerformWork::KeepHeading, PickWorkAnimation, PickSeconds, true);
    // Only the laying of fruit depends on create. The orchard is told of the picked tree in either
    // case, so its record of the tree does not depend on a yield.
    if (create)
    {
        ComponentEntity* workplace = citizen != nullptr ? citizen->Workplace.Get() : nullptr;
        plan.Add(new CreateRawMaterial(good, yieldFactor, citizen, workplace, PileSizeOf(citizen), tile, true));
    }
    plan.Add(new SendComponentMessage(orchard, OrchardComponent::TypeId(), PickedMessage, nullptr, value));
    plan.Add(new CompleteTask(workId, citizen, nullptr, value));
    plan.Queue();
}

// Cuts up a carcass and lays its goods on the given tile. With fresh true this is a task of its
// own that replaces the citizen's plan. With fresh false the steps are appended to the plan, and
// workId is not used.
void CitizenComponent::BuildButcherTask(CitizenComponent* citizen, int32_t workId, const Math::Vector3& position,
                                        int32_t tile, AnimalComponent* animal,
                                        const AnimalDescription* animalDescription, bool fresh)
{
    ComponentEntity* carcass = animal != nullptr ? animal->entity : nullptr;
    TaskPlan plan(citizen, fresh ? TaskPlan::Abandon : TaskPlan::Append);
    plan.Walk(position, ButcherWalkAnimation);
    plan.Work(PerformWork::KeepHeading, ButcherWorkAnimation, ButcherSeconds, true, ButcherTag);
    // The carcass is removed before the goods are laid, and it goes even when there is nothing to
    // lay.
    plan.Add(new RemoveAnimal(carcass));
    ComponentEntity* workplace = citizen != nullptr ? citizen->Workplace.Get() : nullptr;
    const int32_t drops = animalDescription != nullptr ? animalDescription->drops.GetCount() : 0;
    // One pile step for each drop, from the last to the first, each at full yield. Without a
    // description the count is 0, so the null pointer is never read.
    for (int32_t i = drops - 1; i >= 0; --i)
        plan.Add(new CreateRawMaterial(animalDescription->drops[i].Get(), WholeYield, citizen, workplace,
                                       PileSizeOf(citizen), tile, true));
    // An appended butchering adds no completion of its own, as that would report workId for steps
    // which only extend another plan.
    if (fresh)
        plan.Add(new CompleteTask(workId, citizen, carcass, 0));
    plan.Queue();
    // Takes effect when the task is built, not when the citizen arrives, so the animal does not
    // move away from the position the walk leads to.
    if (animal != nullptr)
        animal->Halt();
}

// One stretch of a hunt, either a walk to a position or a wait on the spot. position is used only
// for the walk and waitTime only for the wait.
void CitizenComponent::BuildHuntTask(CitizenComponent* citizen, int32_t workId, HuntComponent* huntComponent,
                                     const Math::Vector3& position, const System::Time& waitTime, bool walk)
{
    TaskPlan plan(citizen, TaskPlan::Abandon);
    if (walk)
        plan.Walk(position, HuntWalkAnimation);
    else
        plan.Work(PerformWork::KeepHeading, HuntWaitAnimation, waitTime, true);
    // HuntAnimal accompanies the walk or wait instead of following it as a step, so the hunter can
    // act on game before the stretch is over.
    plan.Beside(new HuntAnimal(citizen, huntComponent));
    plan.Add(new CompleteTask(workId, citizen, nullptr, 0));
    plan.Queue();
}
