// The task builders of CitizenComponent: each lays out the actions of one kind of task on the citizen's stack.

#include "citizen/CitizenComponent.h"

#include "citizen/ActionStack.h"
#include "citizen/AnimationActions.h"
#include "citizen/CharacterComponent.h"
#include "citizen/CitizenAIComponent.h"
#include "citizen/CompleteTask.h"
#include "citizen/MoveTo.h"
#include "citizen/RawMaterialActions.h"
#include "citizen/SendComponentMessage.h"
#include "citizen/TaskPlan.h"
#include "economy/HappinessComponent.h"
#include "economy/RawMaterialComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "entity/RunningGame.h"
#include "world/tilemap/TileMap.h"

#include <vector>

namespace
{
    // The HappinessComponent's message of a visit.
    constexpr int32_t TaskVisitMessage = 0;

    // The seconds of the work steps.
    constexpr float HandlingSeconds = 0.75f;  // bending down to goods, or straightening up after
    constexpr float EatSeconds = 2.0f;
    constexpr float WarmUpSeconds = 4.0f;
    constexpr float RestSeconds = 5.0f;
    constexpr float FetchSeconds = 1.0f;   // taking a remedy, clothing or a tool from the supply
    constexpr float HealerSeconds = 5.0f;  // being treated with the remedy at the healer

    // The walk animations of the held items ShowTool::FirstTool to LastTool.
    constexpr int32_t HeldItemWalks[ShowTool::LastTool + 1] = {2, 2, 3, 3, 2, 2, 2, 2, 1, 1, 1};

    // The walkable tile types and the type of the tile (a tile outside the map adds nothing).
    uint32_t WalkableWith(int32_t tile)
    {
        // Without a map, or for a tile outside it, the caller gets the ordinary walkable mask
        // unchanged.
        const TileMap* map = RunningGame::GetTileMap();
        uint32_t mask = TileMap::WalkableTypes;
        if (map != nullptr && tile >= 0 && tile < map->GetTileCount())
        {
            const int32_t type = map->GetTileType(tile);
            // The shift is defined for 0 to 31 only, so other types leave the mask alone. Type 5,
            // for example, adds 1 << 5 = 32.
            if (type >= 0 && type < 32)
                mask |= 1u << type;
        }
        return mask;
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// Shared rules

float CitizenComponent::HeadingToEntity(const Math::Vector3& from, const ComponentEntity* entity)
{
    // With nothing to face, KeepHeading goes back in place of an angle; the builders pass the
    // result straight on to plan.Work.
    if (entity == nullptr)
        return PerformWork::KeepHeading;
    Math::Vector3 to;
    // The model's position wins when the entity has both components; the footprint's centre stands
    // in for an entity without a model.
    if (const ModelComponent* model = entity->GetComponent<ModelComponent>())
        to = model->transform.Offset();
    else if (const MapComponent* footprint = entity->GetComponent<MapComponent>())
        to = footprint->GetCenterGroundPosition();
    else
        return PerformWork::KeepHeading;
    return (to - from).Normalize().Heading();
}

int32_t CitizenComponent::HeldItemWalkAnimation(int32_t item)
{
    // The table is indexed by the item itself, not by its distance from FirstTool, so a new tool
    // needs its entry at its own number. Other items, such as CarriedGoods when it lies outside
    // the tool range, get the plain walk.
    return item >= ShowTool::FirstTool && item <= ShowTool::LastTool ? HeldItemWalks[item] : WalkAnimation;
}

int32_t CitizenComponent::HeldItemWorkAnimation(int32_t item)
{
    // The work animations must lie in the same order as the items: item n plays
    // FirstToolWorkAnimation + n.
    return item >= ShowTool::FirstTool && item <= ShowTool::LastTool ? FirstToolWorkAnimation + item : BusyAnimation;
}

// ---------------------------------------------------------------------------------------------------------------------
// Hauling

PickupStoredRawMaterial* CitizenComponent::BuildCarryTask(CitizenComponent* citizen, int32_t workId,
                                                          ComponentEntity* destination,
                                                          const Math::Vector3& destinationPosition,
                                                          ComponentEntity* source, const Math::Vector3& sourcePosition,
                                                          ComponentDescription* good, int32_t amount,
                                                          int32_t completionValue, bool partial,
                                                          bool completeAtPickup, bool arrivalMessage, bool cart)
{
    // The steps below are added in the order of the trip: out to the source, pick up, on to the
    // destination, put down. Both headings are worked out now from the given positions, not when
    // the citizen gets there.
    TaskPlan plan(citizen, TaskPlan::Abandon);
    const float towardSource = HeadingToEntity(sourcePosition, source);
    const float towardDestination = HeadingToEntity(destinationPosition, destination);
    // Without a cart no item is set for the way out; the goods are shown only after the pickup.
    if (cart)
        plan.Show(EmptyCartItem);
    plan.Walk(sourcePosition, cart ? CartAnimation : WalkAnimation);
    plan.Work(towardSource, BendDownAnimation, HandlingSeconds, cart);
    // The CompleteTask goes in here or after the drop-off, so the Work hears one completion per
    // trip. Its place decides what an interruption means: a trip abandoned before this action has
    // run reports OnTaskAbort, one abandoned later reports nothing.
    if (completeAtPickup)
        plan.Add(new CompleteTask(workId, citizen, nullptr, completionValue));
    // Kept so that the caller can reach this action inside the queued task.
    PickupStoredRawMaterial* pickup = plan.Add(new PickupStoredRawMaterial(citizen, source, good, amount, partial));
    plan.Show(cart ? LoadedCartItem : ShowTool::CarriedGoods);
    plan.Work(towardSource, StraightenUpAnimation, HandlingSeconds);
    plan.Walk(destinationPosition, cart ? CartAnimation : CarryingWalkAnimation);
    plan.Work(towardDestination, BendDownAnimation, HandlingSeconds, cart);
    // The drop-off asks for the same good and amount as the pickup. It stands before the later
    // CompleteTask, so a Work closed at the destination hears of it after the drop-off step.
    plan.Add(new DropOffRawMaterial(citizen, destination, good, amount, true));
    if (!completeAtPickup)
        plan.Add(new CompleteTask(workId, citizen, nullptr, completionValue));
    // The empty hands or missing cart show before the citizen straightens up, matching the pickup,
    // where the load appears before straightening up.
    plan.Show(ShowTool::NoItem);
    plan.Work(towardDestination, StraightenUpAnimation, HandlingSeconds);
    // Last of all, so a trip cut short on the way does not get as far as this message.
    if (arrivalMessage)
        plan.Tell(MessageWarmUp, destination);
    plan.Queue();
    return pickup;
}

void CitizenComponent::BuildPickupTask(CitizenComponent* citizen, int32_t workId, ComponentEntity* pile,
                                       const Math::Vector3& position, int32_t pileTile, bool abortFirst)
{
    // With abortFirst the citizen's present task is given up for this one; otherwise the tasks
    // already queued are kept.
    TaskPlan plan(citizen, abortFirst ? TaskPlan::Abandon : TaskPlan::KeepQueued);
    // Whether the goods are in hand from the start: after the abandoning, which may have put them down.
    const bool carrying = citizen != nullptr && citizen->IsCarrying();
    const float towardPile = HeadingToEntity(position, pile);
    // A citizen who already has goods shows them and walks laden from the first step; one with
    // empty hands shows them after the pickup below.
    if (carrying)
        plan.Show(ShowTool::CarriedGoods);
    // The pile's tile type is added for this walk, since the pile may lie on a type that is not
    // among the ordinary walkable ones.
    plan.Walk(position, carrying ? CarryingWalkAnimation : WalkAnimation, WalkableWith(pileTile));
    plan.Work(towardPile, BendDownAnimation, HandlingSeconds);
    // The Work is told before the pickup runs, with the pile as target, so OnTaskComplete gets the
    // pile as it was before this citizen took from it.
    plan.Add(new CompleteTask(workId, citizen, pile, 0));
    plan.Add(new PickupRawMaterial(citizen, pile));
    if (!carrying)
        plan.Show(ShowTool::CarriedGoods);
    plan.Work(towardPile, StraightenUpAnimation, HandlingSeconds);
    // The task ends with the goods still carried and no drop-off planned; BuildDropOffTask lays
    // out that part.
    plan.Show(ShowTool::NoItem);
    plan.Queue();
}

void CitizenComponent::BuildDropOffTask(CitizenComponent* citizen, ComponentEntity* storage,
                                        const Math::Vector3& position, int32_t startTile, bool findOther, bool first)
{
    // The first call replaces the present task and later calls add to it. First storage A, then
    // storage B, gives the order A, B, catch-all. A later call without a storage adds no steps.
    TaskPlan plan(citizen, first ? TaskPlan::Abandon : TaskPlan::Append);
    if (storage != nullptr)
    {
        const float towardStorage = HeadingToEntity(position, storage);
        plan.Show(ShowTool::CarriedGoods);
        // The type of startTile is allowed as well, so that the citizen can walk off a tile that
        // is not ordinarily walkable.
        plan.Walk(position, CarryingWalkAnimation, WalkableWith(startTile));
        plan.Work(towardStorage, BendDownAnimation, HandlingSeconds);
        // No good is named and the amount is EverythingCarried, so the drop-off is not tied to one
        // kind of goods as in BuildCarryTask.
        plan.Add(new DropOffRawMaterial(citizen, storage, nullptr, DropOffRawMaterial::EverythingCarried, findOther));
        // CarriedGoods rather than NoItem, because something may still be in hand for the next
        // trip or the catch-all.
        plan.Show(ShowTool::CarriedGoods);
        plan.Work(towardStorage, StraightenUpAnimation, HandlingSeconds);
    }
    // The catch-all drop-off of everything still carried, which the trips of later calls go before.
    if (first)
        plan.Add(new DropOffRawMaterial(citizen, nullptr, nullptr, DropOffRawMaterial::EverythingCarried, findOther));
    plan.Queue();
}

// ---------------------------------------------------------------------------------------------------------------------
// The citizen's own needs

void CitizenComponent::BuildEatTask(ComponentEntity* source, const Math::Vector3& position, bool warm)
{
    // The messages follow the eating, so a meal abandoned during its 2 seconds brings neither food
    // nor warmth. A warm source adds the second message to the same meal.
    TaskPlan plan(this, TaskPlan::Abandon);
    plan.Walk(position, WalkAnimation);
    plan.Work(HeadingToEntity(position, source), BusyAnimation, EatSeconds);
    plan.Tell(MessageEat, source);
    if (warm)
        plan.Tell(MessageWarmUp, source);
    plan.Queue();
}

void CitizenComponent::BuildWarmUpTask(ComponentEntity* residence, const Math::Vector3& position)
{
    // The warmth comes after the full 4 seconds, unlike in BuildRestTask, where it comes on
    // arrival.
    TaskPlan plan(this, TaskPlan::Abandon);
    plan.Walk(position, WalkAnimation);
    plan.Work(PerformWork::KeepHeading, BusyAnimation, WarmUpSeconds);
    plan.Tell(MessageWarmUp, residence);
    plan.Queue();
}

void CitizenComponent::BuildRestTask(ComponentEntity* home, const Math::Vector3& position)
{
    TaskPlan plan(this, TaskPlan::Abandon);
    plan.Walk(position, WalkAnimation);
    // Sent before the rest begins, so a rest that is broken off has already warmed the citizen.
    plan.Tell(MessageWarmUp, home);
    plan.Work(PerformWork::KeepHeading, BusyAnimation, RestSeconds);
    plan.Queue();
}

void CitizenComponent::BuildStayTask(int32_t workId, const Math::Vector3& position, int32_t message,
                                     const System::Time& duration, bool messageCitizen)
{
    TaskPlan plan(this, TaskPlan::Abandon);
    plan.Walk(position, WalkAnimation);
    plan.Work(PerformWork::KeepHeading, BusyAnimation, duration);
    // The stay ends in one of two ways: with the message, where workId goes unused, or with the
    // closing of the Work, where message goes unused.
    if (messageCitizen)
        plan.Tell(message, nullptr);
    else
        plan.Add(new CompleteTask(workId, this, nullptr, 0));
    plan.Queue();
}

void CitizenComponent::BuildRemedyTask(ComponentDescription* good, ComponentEntity* supply,
                                       const Math::Vector3& supplyPosition, ComponentEntity* healer,
                                       const Math::Vector3& healerPosition)
{
    TaskPlan plan(this, TaskPlan::Abandon);
    plan.Walk(supplyPosition, WalkAnimation);
    plan.Work(HeadingToEntity(supplyPosition, supply), BusyAnimation, FetchSeconds);
    // One unit, with partial pickup off. The citizen carries the remedy to the healer instead of
    // using it at the supply.
    plan.Add(new PickupStoredRawMaterial(this, supply, good, 1, false));
    plan.Walk(healerPosition, WalkAnimation);
    plan.Work(HeadingToEntity(healerPosition, healer), BusyAnimation, HealerSeconds);
    // Taken from the citizen's own entity, where the pickup put it, and only after the treatment.
    // MessageRemedy comes last, so an interrupted treatment has no effect on the illness through
    // this task.
    plan.Add(new ConsumeRawMaterial(entity, good, false));
    plan.Tell(MessageRemedy, nullptr);
    plan.Queue();
}

void CitizenComponent::BuildClothingTask(ComponentEntity* supply, const Math::Vector3& position,
                                         ComponentDescription* good)
{
    // A good without a raw material description counts as plain clothing.
    const RawMaterialDescription* material = RawMaterialDescription::Of(good);
    const bool warm = material != nullptr && (material->flags & RawMaterialDescription::FlagWarmClothing) != 0;
    BuildFetchTask(supply, position, good, warm ? MessageWarmClothing : MessagePlainClothing, 0);
}

void CitizenComponent::BuildToolsTask(ComponentEntity* supply, const Math::Vector3& position,
                                      ComponentDescription* good)
{
    const RawMaterialDescription* material = RawMaterialDescription::Of(good);
    // The tool's useCount travels as the message's value, which tells the citizen how long the
    // tool lasts; a good without a description gives 0.
    BuildFetchTask(supply, position, good, MessageTool, material != nullptr ? material->useCount : 0);
}

void CitizenComponent::BuildFetchTask(ComponentEntity* supply, const Math::Vector3& position,
                                      ComponentDescription* good, int32_t message, int32_t value)
{
    // Shared by clothing and tools. The unit is consumed straight from the supply, so no carrying
    // or drop-off is needed, and the message then stands for the item received.
    TaskPlan plan(this, TaskPlan::Abandon);
    plan.Walk(position, WalkAnimation);
    plan.Work(HeadingToEntity(position, supply), BusyAnimation, FetchSeconds);
    plan.Add(new ConsumeRawMaterial(supply, good, true));
    plan.Tell(message, nullptr, value);
    plan.Queue();
}

void CitizenComponent::BuildFollowTask(const Math::Vector3& position, const System::Time& idleTime)
{
    TaskPlan plan(this, TaskPlan::Abandon);
    plan.Walk(position, WalkAnimation);
    // A zero or negative idleTime adds no step, and the task is just the walk.
    if (idleTime > System::Time())
        plan.Idle(idleTime);
    plan.Queue();
}

void CitizenComponent::BuildVisitTask(ComponentEntity* building, const Math::Vector3& position,
                                      const System::Time& stay, bool visiting)
{
    // Both messages follow the stay, so a visit broken off early counts neither for the building
    // nor for the citizen. The two are independent: a null building drops the first, visiting set
    // to false the second.
    TaskPlan plan(this, TaskPlan::Abandon);
    plan.Walk(position, WalkAnimation);
    plan.Idle(stay);
    if (building != nullptr)
        plan.Add(new SendComponentMessage(building, HappinessComponent::TypeId(), TaskVisitMessage, nullptr, 0));
    if (visiting)
        plan.Tell(MessagePleasant, nullptr);
    plan.Queue();
}
