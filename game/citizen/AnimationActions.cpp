/*
 * Implements three actions that a character performs on the spot: timed work, showing an item in
 * the hand and playing a timed animation. The action stack calls Start, then Update with the
 * simulation step until the action answers something other than ActionRunning, and Stop or Abort
 * when the chain is covered, finished or abandoned. The elapsed time is kept in the action and
 * stored with it, so neither a restart nor a load begins the time anew. Citizens and entities are
 * plain pointers that are not owned, and References lets the stack abandon a chain whose head
 * names a given entity.
 */
#include "citizen/AnimationActions.h"

#include "citizen/CharacterComponent.h"
#include "citizen/CitizenComponent.h"
#include "citizen/CitizenDescription.h"
#include "entity/ComponentEntity.h"
#include "io/Serializer.h"
#include "object/InternalPtr.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(PerformWork, Action);
REFLECTED_TYPE_DEFINE_NO_IN_PLACE(ShowTool, Action);
REFLECTED_TYPE_DEFINE_NO_IN_PLACE(PlayAnimation, Action);

namespace
{
    constexpr int32_t IdleAnimation = 0;
    // KeepHeading (-1000) lies outside this limit on purpose, so that no separate flag is needed
    // for a work without a heading.
    constexpr float WorkHeadingLimit = 180.0f;

    CharacterComponent* CharacterOf(const CitizenComponent* citizen)
    {
        return citizen != nullptr ? citizen->Character.Get() : nullptr;
    }

    // Both null checks matter: an action without a citizen must not match, nor must a null entity
    // match a citizen that has none.
    bool IsCitizenOf(const CitizenComponent* citizen, const ComponentEntity* entity)
    {
        return entity != nullptr && citizen != nullptr && citizen->entity == entity;
    }

    // The reference to the citizen of an action's block; one of another class fails the read.
    void SerializeCitizen(IO::Serializer& serializer, CitizenComponent*& citizen)
    {
        Object::InternalPtr<CitizenComponent> stored(citizen);
        stored.Serialize(serializer);
        // Writing leaves the action's pointer alone; only a read replaces it.
        if (serializer.GetDirection() == IO::Stream::DirectionRead)
            citizen = stored.Get();
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// PerformWork

PerformWork::PerformWork()
    : citizen(nullptr), heading(KeepHeading), animation(IdleAnimation), usesTools(false), tag(NoTag)
{
}

// Scales the duration once, by the tools the citizen has now: with a factor of 1.5 a work of 10 s
// takes 15 s. Tools gained or lost before the start do not change it, and the scaled value is what
// gets stored, so a load does not scale again.
PerformWork::PerformWork(CitizenComponent* worker, float workHeading, int32_t workAnimation,
                         const System::Time& workDuration, bool tools, int32_t workTag)
    : citizen(worker), heading(workHeading), animation(workAnimation), duration(workDuration), usesTools(tools),
      tag(workTag)
{
    if (usesTools && citizen != nullptr && citizen->ToolUses <= 0)
    {
        const float factor = citizen->Description.IsValid() ? citizen->Description->NoToolWorkFactor
                                                             : CitizenDescription::DefaultNoToolWorkFactor;
        duration = System::Time(duration.AsSeconds() * factor);
    }
}

PerformWork::~PerformWork() {}

ActionResult PerformWork::Start(ActionStack&)
{
    if (CharacterComponent* character = CharacterOf(citizen))
    {
        // The last argument scales the speed: 0 makes the character's speed factor 0, so the
        // animation's root motion does not move it from its place.
        character->PlayAnimation(animation, 1.0f, 0.0f);
        // Sets the wanted heading only; the character turns toward it over its following steps.
        if (heading >= -WorkHeadingLimit && heading <= WorkHeadingLimit)
            character->SetDirection(Math::Vector3::FromYawPitch(Math::Scalar(heading), Math::Scalar(0.0f)));
    }
    // Asked again here, because the uses may have run out since construction. The count does not
    // go below zero through this line.
    if (usesTools && citizen != nullptr && citizen->ToolUses > 0)
        citizen->ToolUses -= 1;
    return ActionRunning;
}

ActionResult PerformWork::Update(ActionStack&, const System::Time& step)
{
    // With a duration of 1 s and steps of 0.5 s the first two updates bring the time to 1 s and
    // the third one ends the work. The accident is rolled once, at the end; ActionFailed then
    // makes the stack abandon all its chains, not just this work.
    if (elapsed >= duration)
        return citizen != nullptr && citizen->RollWorkAccident() ? ActionFailed : ActionDone;
    elapsed += step;
    return ActionRunning;
}

// Reached through Stop when the work is covered or finished, and through Abort when it is
// abandoned. The speed scale goes back to 1 here, undoing the 0 set by Start.
void PerformWork::PlayIdle()
{
    if (CharacterComponent* character = CharacterOf(citizen))
        character->PlayAnimation(IdleAnimation, 1.0f, 1.0f);
}

void PerformWork::Stop(ActionStack&)
{
    PlayIdle();
}

// The stack aborts queued actions too, so this may run for a work that was not started.
void PerformWork::Abort()
{
    PlayIdle();
}

bool PerformWork::References(const ComponentEntity* entity) const
{
    return IsCitizenOf(citizen, entity);
}

void PerformWork::Persist(IO::Stream& stream)
{
    Action::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    SerializeCitizen(serializer, citizen);
    serializer.Serialize(heading);
    serializer.Serialize(animation);
    duration.Serialize(serializer);
    elapsed.Serialize(serializer);
    serializer.Serialize(usesTools);
    serializer.Serialize(tag);
}

// ---------------------------------------------------------------------------------------------------------------------
// ShowTool

ShowTool::ShowTool() : citizen(nullptr), item(NoItem) {}

ShowTool::ShowTool(CitizenComponent* holder, int32_t shown) : citizen(holder), item(shown) {}

ShowTool::~ShowTool() {}

// The carried goods (-2) and NoItem (-1) both lie below the tools, so a plain range would not do:
// -2, 0 and 10 show an item, -1 and 11 do not.
bool ShowTool::ShowsItem(int32_t index)
{
    return (index >= FirstTool && index <= LastTool) || index == CarriedGoods;
}

ActionResult ShowTool::Start(ActionStack&)
{
    if (citizen != nullptr)
    {
        if (ShowsItem(item))
            citizen->ShowHeldItem(item);
        else
            citizen->HideHeldItem();
    }
    // ActionRunning lets the stack start the actions behind this one in the chain; another answer
    // would end the start walk here.
    return ActionRunning;
}

// Empties the hand even if the action was still queued, whatever item is in it.
void ShowTool::Abort()
{
    if (citizen != nullptr)
        citizen->HideHeldItem();
}

bool ShowTool::References(const ComponentEntity* entity) const
{
    return IsCitizenOf(citizen, entity);
}

void ShowTool::Persist(IO::Stream& stream)
{
    Action::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    SerializeCitizen(serializer, citizen);
    serializer.Serialize(item);
}

// ---------------------------------------------------------------------------------------------------------------------
// PlayAnimation

PlayAnimation::PlayAnimation() : entity(nullptr), animation(IdleAnimation) {}

PlayAnimation::PlayAnimation(ComponentEntity* played, int32_t playedAnimation, const System::Time& playedDuration)
    : entity(played), animation(playedAnimation), duration(playedDuration)
{
}

PlayAnimation::~PlayAnimation() {}

ActionResult PlayAnimation::Start(ActionStack&)
{
    // Looked up at each start. Without a character the action plays nothing but still takes its
    // full time.
    CharacterComponent* character = entity != nullptr ? entity->GetComponent<CharacterComponent>() : nullptr;
    if (character != nullptr)
        character->PlayAnimation(animation, 1.0f, 1.0f);
    return ActionRunning;
}

ActionResult PlayAnimation::Update(ActionStack&, const System::Time& step)
{
    // The step is added before the comparison, unlike in PerformWork: a duration of 1 s with steps
    // of 0.5 s ends in the second update, and a zero duration in the first.
    elapsed += step;
    return elapsed < duration ? ActionRunning : ActionDone;
}

bool PlayAnimation::References(const ComponentEntity* other) const
{
    // The null check keeps an action without an entity from matching a null argument.
    return other != nullptr && other == entity;
}

void PlayAnimation::Persist(IO::Stream& stream)
{
    Action::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    Object::InternalPtr<ComponentEntity> stored(entity);
    stored.Serialize(serializer);
    if (serializer.GetDirection() == IO::Stream::DirectionRead)
        entity = stored.Get();
    serializer.Serialize(animation);
    duration.Serialize(serializer);
    elapsed.Serialize(serializer);
}
