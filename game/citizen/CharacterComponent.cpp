/*
 * Moves and turns a character's model in the world and drives its action stack. In a step the
 * actions run first and set direction, heading and speed factor; Move then carries these out on
 * the model, and FollowModel brings the picking shape and the spatial index after it. The spatial
 * handle doubles as the sign that the character is in the world: without it Update moves nothing.
 * Sibling components are cached as pointers that may be null, and an entity kind without its own
 * tuning gets shared default values.
 */
#include "citizen/CharacterComponent.h"

#include "citizen/CitizenComponent.h"
#include "citizen/CompleteTask.h"
#include "entity/ComponentEntity.h"
#include "entity/ModelComponent.h"
#include "entity/PickingComponent.h"
#include "entity/RunningGame.h"
#include "entity/SpatialIndex.h"
#include "graphics/MeshInstance.h"
#include "io/Serializer.h"
#include "object/ExternalPtr.h"
#include "object/InternalPtr.h"
#include "world/tilemap/TileMap.h"

#include <cmath>
#include <new>

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(CharacterComponent, Component);

namespace
{
    constexpr int32_t CharacterBlockVersion = 1;
    // The first block holding the actions behind the chain heads.
    constexpr int32_t CharacterChainTailsVersion = 1;
    constexpr float HalfTurn = 180.0f;
    constexpr float FullTurn = 360.0f;

    SpatialIndex* CharacterIndex()
    {
        return RunningGame::GetSpatialIndex();
    }

    // The values of a character whose entity kind has no CharacterDescription: made once and never destroyed, so
    // that no step allocates and nothing runs at exit.
    const CharacterDescription& DefaultTuning()
    {
        alignas(CharacterDescription) static unsigned char storage[sizeof(CharacterDescription)];
        static const CharacterDescription* defaults = new (storage) CharacterDescription();
        return *defaults;
    }
}

CharacterComponent::CharacterComponent()
    : heading(0.0f), speedFactor(0.0f), moving(false), model(nullptr), picking(nullptr), characterDescription(nullptr),
      spatialHandle(SpatialIndex::NoHandle)
{
    ChangeFlags(Flags, 0);
}

CharacterComponent::~CharacterComponent() {}

// Runs at initialization and again after a load, where it replaces the model and picking pointers
// that Persist has read.
void CharacterComponent::FindSiblings()
{
    model = entity != nullptr ? entity->GetComponent<ModelComponent>() : nullptr;
    picking = entity != nullptr ? entity->GetComponent<PickingComponent>() : nullptr;
    characterDescription = Object::ExternalPtr<CharacterDescription>::Cast(description);
}

void CharacterComponent::Initialize()
{
    FindSiblings();
}

void CharacterComponent::AddToWorld()
{
    // A second insertion would overwrite the handle and leave the first entry in the index with
    // nothing to remove it by.
    if (spatialHandle != SpatialIndex::NoHandle)
        return;
    if (model != nullptr)
        heading = model->yaw;
    if (SpatialIndex* index = CharacterIndex())
        spatialHandle = index->Insert(this);
}

void CharacterComponent::RemoveFromWorld()
{
    // Done even for a character that is not in the index, and before it leaves it, so that the
    // actions hear Abort while the character is still in place. The completion chain is dropped
    // unrun.
    actions.AbortAll();
    if (spatialHandle == SpatialIndex::NoHandle)
        return;
    if (SpatialIndex* index = CharacterIndex())
        index->Remove(spatialHandle);
    // Cleared even when there is no index any more, so that AddToWorld can insert the character
    // again.
    spatialHandle = SpatialIndex::NoHandle;
}

void CharacterComponent::Update(const System::Time& step)
{
    // ActionStack::Update would run a waiting completion chain even with no chain queued; this
    // check makes it wait until a chain has been pushed and worked off.
    if (!actions.IsEmpty())
        actions.Update(step);
    // Asked after the actions, because one of them may have taken the character out of the world.
    if (spatialHandle == SpatialIndex::NoHandle || model == nullptr)
        return;
    Move();
}

// Turns by the shorter way, covering the share 1 - damping of the remaining angle. From 170 to
// -170 the difference is -340, which becomes 20; with a damping of 0.25 the result is 185, wrapped
// to -175. One correction of a full turn is enough as long as both angles lie within -180 to 180.
// The share is taken per call, whatever the length of the step.
float CharacterComponent::TurnStep(float cur, float target, float damping)
{
    float d = target - cur;
    if (std::fabs(d) >= HalfTurn)
        d = d > 0.0f ? d - FullTurn : d + FullTurn;
    // The remaining angle shrinks by a share each time and would not reach zero by itself; the
    // snap ends the turn.
    if (std::fabs(d) <= TurnSnapDegrees)
        return target;
    float turned = cur + d * (1.0f - damping);
    if (turned > HalfTurn)
        turned -= FullTurn;
    else if (turned < -HalfTurn)
        turned += FullTurn;
    return turned;
}

void CharacterComponent::Move()
{
    const CharacterDescription& tuning = GetTuning();
    const bool rootOnly = Graphics::MeshInstance::AreRootOnlyUpdateEnabled();

    // The heading is kept without the model's yaw offset, so the offset is taken off before the
    // comparison and put back in SetTransform.
    const float yaw = TurnStep(model->yaw - tuning.YawOffset, heading, tuning.TurnDamping);

    Math::Vector3 position = model->transform.Offset();
    // The speed comes from the animation: a root offset of 0.02 with a speed factor of 1.5 moves
    // the character by 0.03. It moves along direction, not along the yaw, so it changes course at
    // once while the body is still turning.
    const float distance = model->meshInstance.RootAnimationOffset().Length().AsFloat() * speedFactor;
    if (distance > 0.0f)
        position = position + direction * Math::Scalar(distance);

    const TileMap* tiles = RunningGame::GetTileMap();
    const float* p = position.AsFloat3();
    // The index 0 used without a tile map is just a filler; fast checks for the map before using
    // it.
    const int32_t tile = tiles != nullptr ? tiles->GetTileIndex(position) : 0;
    const bool fast = !rootOnly && tiles != nullptr &&
                      (tiles->GetTileType(tile) & TileMap::TypeIndexBits) == TileMap::FastFootprint;
    // The order decides the height: such a tile puts the character at 0 even if its tuning has a
    // fixed height, and the ground is looked up only when neither applies. In root-only updates
    // without a fixed height the character keeps the height it has.
    if (fast)
        position = Math::Vector3(p[0], p[1], 0.0f);
    else if (tuning.FixedHeight)
        position = Math::Vector3(p[0], p[1], tuning.Height);
    else if (!rootOnly && tiles != nullptr)
    {
        const Math::Vector3 ground = tiles->GetGroundPosition(position, false, nullptr);
        const float* g = ground.AsFloat3();
        // MinHeight is a lower bound: with 0.5 a ground at 0.2 gives 0.5, and one at 0.8 stays.
        position = Math::Vector3(g[0], g[1], g[2] < tuning.MinHeight ? tuning.MinHeight : g[2]);
    }

    model->SetTransform(position, yaw + tuning.YawOffset);
    FollowModel(!rootOnly);
}

// Sets the model's own yaw, offset included, at once. The heading is not changed, so later steps
// turn the character from here toward the heading it had.
void CharacterComponent::Place(const Math::Vector3& position, float yaw)
{
    if (model == nullptr)
        return;
    model->SetTransform(position, yaw);
    FollowModel(true);
}

// Must run after the model has been moved, since it passes on the model's new transform. Move
// leaves the picking shape behind during root-only updates; Place always takes it along.
void CharacterComponent::FollowModel(bool picked)
{
    if (picked && picking != nullptr && picking->IsRegistered())
        picking->SetTransform(model->transform);
    if (spatialHandle == SpatialIndex::NoHandle)
        return;
    if (SpatialIndex* index = CharacterIndex())
        index->UpdateItem(spatialHandle);
}

void CharacterComponent::Tick(const System::Time& elapsed)
{
    actions.Tick(elapsed);
}

void CharacterComponent::AfterLoad()
{
    // The handle is not stored, so the character has to be inserted anew. Unlike AddToWorld this
    // leaves the heading alone, because the stored one counts.
    FindSiblings();
    // Only a character of the world: a restored entity that had left it stays out.
    if (entity != nullptr && !entity->IsRemoved() && spatialHandle == SpatialIndex::NoHandle)
    {
        if (SpatialIndex* index = CharacterIndex())
            spatialHandle = index->Insert(this);
    }
}

void CharacterComponent::Persist(IO::Stream& stream)
{
    Component::Persist(stream);
    IO::Serializer serializer(stream, CharacterBlockVersion);
    direction.Serialize(serializer);
    serializer.Serialize(heading);
    serializer.Serialize(speedFactor);
    serializer.Serialize(moving);
    actions.Persist(serializer);
    Object::InternalPtr<ModelComponent> storedModel(model);
    storedModel.Serialize(serializer);
    Object::InternalPtr<PickingComponent> storedPicking(picking);
    storedPicking.Serialize(serializer);
    if (serializer.GetDirection() == IO::Stream::DirectionRead)
    {
        model = storedModel.Get();
        picking = storedPicking.Get();
    }
    // The tails come last in the block, so a block of version 0 simply ends before them and its
    // chains keep just their heads.
    if (serializer.GetVersion() >= CharacterChainTailsVersion)
        actions.PersistChainTails(serializer);
}

// Checks that a reservation is held only by an action leading a chain in a slot, as
// AbortIfReferencing asks no others, and that a CompleteTask names the citizen of this very
// entity. For an entity without a citizen such a task must have none either.
bool CharacterComponent::LinksAgree() const
{
    const CitizenComponent* citizen = entity != nullptr ? entity->GetComponent<CitizenComponent>() : nullptr;
    return actions.EveryAction([citizen](const Action* action, bool leads) {
        const CompleteTask* task =
            action->IsDerivedFrom(CompleteTask::TypeId()) ? static_cast<const CompleteTask*>(action) : nullptr;
        return (leads || !action->HoldsReservation()) && (task == nullptr || task->citizen == citizen);
    });
}

bool CharacterComponent::HoldsAction(const Object::Internal* holder, const Object::Internal* object)
{
    // Both types are checked first because the casts below do not check them. Neither pointer may
    // be null.
    if (!holder->IsDerivedFrom(CharacterComponent::TypeId()) || !object->IsDerivedFrom(Action::TypeId()))
        return false;
    return static_cast<const CharacterComponent*>(holder)->actions.HoldsAction(static_cast<const Action*>(object));
}

// Direction is flattened to the ground, while the heading comes from the vector as given. The
// speed factor stays as it was, so this alone does not stop a character.
float CharacterComponent::SetDirection(const Math::Vector3& vector)
{
    const float* v = vector.AsFloat3();
    moving = false;
    direction = Math::Vector3(v[0], v[1], 0.0f).Normalize();
    heading = vector.Heading();
    return heading;
}

void CharacterComponent::WalkToward(const Math::Vector3& target, float newHeading, float factor)
{
    moving = true;
    direction = (target - GetPosition()).Normalize();
    heading = newHeading;
    // PlayAnimation sets the speed factor too, so of the two calls the later one decides the
    // speed.
    speedFactor = GetModelScale() * factor;
}

void CharacterComponent::PlayAnimation(int32_t animation, float timeFactor, float speedScale)
{
    if (model != nullptr)
        model->PlayAnimation(animation, 0.0f, GetTuning().AnimationBlendTime, timeFactor);
    // Set even without a model, where the scale counts as 1. With a model scale of 1.1 and a speed
    // scale of 2 the factor is 2.2.
    speedFactor = GetModelScale() * speedScale;
}

Math::Vector3 CharacterComponent::GetPosition() const
{
    return model != nullptr ? model->transform.Offset() : Math::Vector3();
}

float CharacterComponent::GetRadius() const
{
    return GetTuning().Radius;
}

const CharacterDescription& CharacterComponent::GetTuning() const
{
    return characterDescription != nullptr ? *characterDescription : DefaultTuning();
}

float CharacterComponent::GetModelScale() const
{
    return model != nullptr ? model->meshInstance.GetVisualScale().AsFloat4()[2] : 1.0f;
}
