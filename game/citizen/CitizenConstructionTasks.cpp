// The task builders of CitizenComponent for construction sites, demolitions, roads, clearing and fire fighting.

#include "citizen/CitizenComponent.h"

#include "citizen/CompleteRoad.h"
#include "citizen/CompleteTask.h"
#include "citizen/NaturalResourceActions.h"
#include "citizen/RawMaterialActions.h"
#include "citizen/TaskPlan.h"
#include "economy/BuildComponent.h"
#include "economy/DestroyComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/RunningGame.h"
#include "system/Random.h"
#include "world/disasters/FireComponent.h"
#include "world/nature/NaturalResourceComponent.h"

namespace
{
    // The two tools of a building step, one drawn per task: the held item and its work animation.
    constexpr int32_t ConstructToolChoices = 2;
    constexpr int32_t ConstructItem = 4;
    constexpr int32_t ConstructAnimation = 13;
    constexpr int32_t ConstructOtherItem = 7;
    constexpr int32_t ConstructOtherAnimation = 16;
    constexpr float ConstructSeconds = 3.0f;

    // Road laying: the tool, the walk with it and the work.
    constexpr int32_t RoadItem = 1;
    constexpr int32_t RoadWorkAnimation = 10;
    constexpr float RoadSeconds = 4.0f;

    // Fire fighting: the filled bucket; every step's length.
    constexpr int32_t BucketItem = 8;
    constexpr float BucketSeconds = 0.75f;
    // Bending down, and straightening up, at goods: the pickup of a road's material.
    constexpr float RoadMaterialSeconds = 0.75f;

    // The walk with a tool in hand.
    constexpr int32_t ToolWalkAnimation = 2;
    // The message of one work step to a site or a building taken down, and of one bucket of water to a fire.
    constexpr int32_t StepMessage = 0;
    // A felled resource's animations: the fall, waited for, then lying on the ground.
    constexpr int32_t ResourceFallAnimation = 0;
    constexpr int32_t ResourceFallenAnimation = 1;
}

void CitizenComponent::BuildConstructTask(CitizenComponent* citizen, int32_t workId, ComponentEntity* site,
                                          const Math::Vector3& position, int32_t completionValue, bool dismantle)
{
    System::Random* random = RunningGame::GetRandom();
    const bool first = random == nullptr || random->Rand(ConstructToolChoices) != 0;
    const int32_t item = first ? ConstructItem : ConstructOtherItem;
    const int32_t animation = first ? ConstructAnimation : ConstructOtherAnimation;
    const uint32_t receiver = dismantle ? DestroyComponent::TypeId() : BuildComponent::TypeId();

    TaskPlan plan(citizen, TaskPlan::Abandon);
    plan.Show(item);
    plan.Walk(position, ToolWalkAnimation);
    plan.Work(HeadingToEntity(position, site), animation, ConstructSeconds, true);
    plan.Show(ShowTool::NoItem);
    plan.Add(new SendComponentMessage(site, receiver, StepMessage, nullptr, 0));
    plan.Add(new CompleteTask(workId, citizen, nullptr, completionValue));
    plan.Queue();
}

void CitizenComponent::BuildRoadTask(CitizenComponent* citizen, int32_t workId, const Math::Vector3& position,
                                     int32_t tile, int32_t tileType, uint8_t roadState, int32_t completionValue,
                                     ComponentDescription* good, bool fetch, const Math::Vector3& sourcePosition,
                                     ComponentEntity* source)
{
    TaskPlan plan(citizen, TaskPlan::Abandon);
    if (fetch)
    {
        const bool carrying = citizen != nullptr && citizen->IsCarrying();
        const float towardSource = HeadingToEntity(sourcePosition, source);
        plan.Walk(sourcePosition, carrying ? CarryingWalkAnimation : WalkAnimation);
        plan.Work(towardSource, BendDownAnimation, RoadMaterialSeconds);
        plan.Add(new PickupStoredRawMaterial(citizen, source, good, -1, true));
        plan.Work(towardSource, StraightenUpAnimation, RoadMaterialSeconds);
    }
    plan.Show(RoadItem);
    plan.Walk(position, ToolWalkAnimation);
    plan.Work(PerformWork::KeepHeading, RoadWorkAnimation, RoadSeconds, true);
    if (good != nullptr && citizen != nullptr)
        plan.Add(new ConsumeRawMaterial(citizen->entity, good, false));
    plan.Show(ShowTool::NoItem);
    plan.Add(new CompleteRoad(tileType, tile, roadState));
    plan.Add(new CompleteTask(workId, citizen, nullptr, completionValue));
    plan.Queue();
}

void CitizenComponent::BuildGatherResourceTask(CitizenComponent* citizen, int32_t workId,
                                               NaturalResourceComponent* resource, const Math::Vector3& position,
                                               bool autoPickup)
{
    const NaturalResourceDescription* kind = resource != nullptr ? resource->GetResourceDescription() : nullptr;
    ComponentEntity* target = resource != nullptr ? resource->entity : nullptr;
    const int32_t item = kind != nullptr ? kind->gatherKind : NaturalResourceDescription::DefaultGatherKind;
    const int32_t walk = HeldItemWalkAnimation(item);
    const int32_t work = HeldItemWorkAnimation(item);
    const float heading = HeadingToEntity(position, target);
    const System::Time gatherTime = kind != nullptr ? kind->gatherTime : System::Time();

    TaskPlan plan(citizen, TaskPlan::Abandon);
    plan.Show(item);
    plan.Walk(position, walk);
    plan.Work(heading, work, gatherTime, true, item);
    if (kind != nullptr && kind->animated)
    {
        plan.Add(new AnimateNaturalResource(target, ResourceFallAnimation, true));
        plan.Add(new AnimateNaturalResource(target, ResourceFallenAnimation, false));
        plan.Work(heading, work, kind->fellTime, false, item);
    }
    plan.Add(new RemoveNaturalResource(target, citizen, autoPickup));
    plan.Show(ShowTool::NoItem);
    plan.Add(new CompleteTask(workId, citizen, target, 0));
    plan.Queue();
    // Claimed for this task: other searches pass it over. A class-state bit: the entity is not refreshed.
    if (resource != nullptr)
        resource->ChangeFlags(NaturalResourceComponent::HeldFlag, 0);
}

void CitizenComponent::BuildFireTask(CitizenComponent* citizen, int32_t workId, const Math::Vector3& waterPosition,
                                     const Math::Vector3& waterPoint, const Math::Vector3& firePosition,
                                     ComponentEntity* burning)
{
    const float towardWater = (waterPoint - waterPosition).Normalize().Heading();
    const float towardFire = HeadingToEntity(firePosition, burning);

    TaskPlan plan(citizen, TaskPlan::Abandon);
    plan.Walk(waterPosition, WalkAnimation);
    plan.Work(towardWater, BendDownAnimation, BucketSeconds);
    plan.Show(BucketItem);
    plan.Work(towardWater, StraightenUpAnimation, BucketSeconds);
    plan.Walk(firePosition, CarryingWalkAnimation);
    plan.Work(towardFire, BendDownAnimation, BucketSeconds);
    plan.Add(new SendComponentMessage(burning, FireComponent::TypeId(), StepMessage, nullptr, 0));
    plan.Add(new CompleteTask(workId, citizen, nullptr, 0));
    plan.Show(ShowTool::NoItem);
    plan.Work(towardFire, StraightenUpAnimation, BucketSeconds);
    plan.Queue();
}
