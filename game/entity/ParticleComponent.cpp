/*
 * Creates, places, shows, fades and hides the particle instances of an entity, one for each
 * emitter of its description. Initialize or AfterLoad must first build the instances through
 * CreateEmitters; StartEmitter then places one, adds it to the scene and sets a rising fade rate,
 * and StopEmitter merely turns the rate downwards. Update does the fading and calls HideEmitter
 * once nothing is left to see. The arrays emitterStates and emitterActive run parallel to the
 * description's emitters, so one index serves all three. The scene handle in a state tells whether
 * its instance is shown.
 */
#include "entity/ParticleComponent.h"

#include "entity/ComponentEntity.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "entity/RunningGame.h"
#include "world/tilemap/TileMap.h"

#include "graphics/GraphicsMesh.h"
#include "graphics/Particle.h"
#include "graphics/ParticleInstance.h"
#include "graphics/Scene.h"
#include "io/Serializer.h"
#include "math/Scalar.h"
#include "pathfinding/PointList.h"

REFLECTED_TYPE_DEFINE(ParticleDescription, Description);
REFLECTED_TYPE_DEFINE_NO_IN_PLACE(ParticleComponent, Component);

namespace
{
    constexpr int32_t ParticleDescriptionBodyVersion = 0;
    constexpr int32_t ParticleComponentBlockVersion = 0;
    // The main loop's fixed step, by which a warm-up is simulated.
    constexpr int64_t ParticleWarmUpStepsPerSecond = 60;

    Math::Transform ParticleAt(const Math::Vector3& position)
    {
        return Math::Transform(Math::Quaternion(), position);
    }

    // Yaw and pitch are zero, so a point contributes only its offset. Multiplying the result by a
    // base transform carries the point from the base's space into the world.
    Math::Transform ParticlePointTransform(const Math::Vector3& point)
    {
        return Math::Transform::FromYawPitchOffset(Math::Scalar(0.0f), Math::Scalar(0.0f), point);
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// The description

void ParticleEmitter::Serialize(IO::Serializer& serializer)
{
    particle.Serialize(serializer);
    serializer.Serialize(attachName);
    serializer.Serialize(followAttach);
    serializer.Serialize(startOnAdd);
    serializer.Serialize(occupancyControlled);
    serializer.Serialize(atFootprint);
    // The fade time is stored before the warm-up time, although the struct declares them the other
    // way round. The stored order is the one that counts for existing data.
    fadeTime.Serialize(serializer);
    warmUpTime.Serialize(serializer);
}

ParticleDescription::ParticleDescription() {}

ParticleDescription::~ParticleDescription() {}

bool ParticleDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, ParticleDescriptionBodyVersion);
    if (serializer.GetDirection() == IO::Stream::DirectionRead)
        emitters.Clear();
    serializer.Serialize(emitters);
    emitterPoints.Serialize(serializer);
    // A negative time, or a warm-up that would simulate for ever when an emitter is placed, is refused.
    for (int32_t i = 0; i < emitters.GetCount() && !serializer.HasFailed(); ++i)
    {
        const ParticleEmitter& emitter = emitters[i];
        // The test runs for writing as well as reading, so a description with such a time reports
        // failure in both directions. A warm-up of exactly MaxWarmUpSeconds passes.
        if (emitter.fadeTime < System::Time() || emitter.warmUpTime < System::Time() ||
            emitter.warmUpTime > System::Time(MaxWarmUpSeconds))
            serializer.SetFailed();
    }
    return !serializer.HasFailed();
}

Object::External* ParticleDescription::Reconstruct()
{
    this->~ParticleDescription();
    return new (this) ParticleDescription();
}

void ParticleDescription::Destruct()
{
    this->~ParticleDescription();
}

Object::External* ParticleDescription::Construct()
{
    return new (this) ParticleDescription();
}

uint32_t ParticleDescription::GetComponentType() const
{
    return ParticleComponent::TypeId();
}

// ---------------------------------------------------------------------------------------------------------------------
// The component

ParticleComponent::ParticleComponent()
{
    // FlagUpdate is not among these flags; ShowEmitter adds it when there is something to advance.
    ChangeFlags(Flags, 0);
}

ParticleComponent::~ParticleComponent()
{
    DeleteInstances();
}

ParticleDescription* ParticleComponent::GetParticleDescription() const
{
    return Object::ExternalPtr<ParticleDescription>::Cast(description);
}

const ParticleEmitter* ParticleComponent::GetEmitter(int32_t index) const
{
    const ParticleDescription* source = GetParticleDescription();
    return source != nullptr && index >= 0 && index < source->emitters.GetCount() ? &source->emitters[index]
                                                                                   : nullptr;
}

// Takes each instance out of the scene before deleting it, since the scene was handed the bare
// pointer. Resetting the state clears the pointer and handle, so a second call, such as the
// destructor's after an earlier one, finds nothing to do.
void ParticleComponent::DeleteInstances()
{
    Graphics::Scene* scene = RunningGame::GetScene();
    for (int32_t i = 0; i < emitterStates.GetCount(); ++i)
    {
        EmitterState& state = emitterStates[i];
        // Only a component deleted without leaving the world still has one in the scene.
        if (state.sceneHandle != NotInScene && scene != nullptr)
            scene->RemoveObject(static_cast<unsigned>(state.sceneHandle));
        delete state.instance;
        state = EmitterState();
    }
}

void ParticleComponent::CreateEmitters()
{
    DeleteInstances();
    const ParticleDescription* source = GetParticleDescription();
    const int32_t count = source != nullptr ? source->emitters.GetCount() : 0;
    // Flags already present are kept, because AfterLoad still needs those read by Persist. With
    // two flags and four emitters, only indices 2 and 3 are set to false.
    const int32_t saved = emitterActive.GetCount();
    emitterActive.SetCount(count);
    for (int32_t i = saved; i < count; ++i)
        emitterActive[i] = false;
    emitterStates.SetCount(count);
    for (int32_t i = 0; i < count; ++i)
    {
        emitterStates[i] = EmitterState();
        Graphics::Particle* particle = source->emitters[i].particle.Get();
        // An emitter without an effect keeps its slot with a null instance, so later emitters do
        // not change their index.
        emitterStates[i].instance = particle != nullptr ? particle->CreateSystem() : nullptr;
        PlaceEmitter(i);
    }
}

Math::Transform ParticleComponent::GetFollowTransform(int32_t index) const
{
    const ParticleDescription* source = GetParticleDescription();
    const ModelComponent* model = entity != nullptr ? entity->GetComponent<ModelComponent>() : nullptr;
    // The index is used below without a check; Update compares it with the number of points or
    // nodes before calling.
    const int32_t follow = emitterStates[index].followIndex;
    if (source != nullptr && !source->emitterPoints.IsNull())
    {
        // Without a model the base is the identity, so the point's own position is taken as the
        // world position.
        const Math::Transform base = model != nullptr ? model->transform : Math::Transform();
        return ParticlePointTransform(source->emitterPoints->Points()[follow].position) * base;
    }
    return model != nullptr ? model->GetNodeToWorld(follow) : Math::Transform();
}

// Puts the instance at its starting position, records what it follows and runs the warm-up. The
// scene handle is simply forgotten here, so an instance that is in the scene must be removed
// first, as ShowEmitter does.
void ParticleComponent::PlaceEmitter(int32_t index)
{
    EmitterState& state = emitterStates[index];
    const ParticleEmitter* emitter = GetEmitter(index);
    if (state.instance == nullptr || emitter == nullptr)
        return;
    const ParticleDescription& source = *GetParticleDescription();
    const ModelComponent* model = entity != nullptr ? entity->GetComponent<ModelComponent>() : nullptr;
    const MapComponent* map = entity != nullptr ? entity->GetComponent<MapComponent>() : nullptr;

    // The base: the model, else the ground at the footprint's centre, else the origin.
    Math::Transform base;
    // With atFootprint set the model is passed over even when there is one. If there is no map
    // component either, the base stays at the origin.
    if (model != nullptr && !emitter->atFootprint)
    {
        base = model->transform;
    }
    else if (map != nullptr)
    {
        base = ParticleAt(map->GetCenterGroundPosition());
    }

    int32_t attached = NoFollow;
    // The base's position is the fallback: it stands when no point or node of the wanted name is
    // found.
    Math::Vector3 position = base.Offset();
    if (!source.emitterPoints.IsNull())
    {
        const Collection::Array<Pathfinding::PointList::Point>& points = source.emitterPoints->Points();
        for (int32_t n = 0; n < points.GetCount(); ++n)
        {
            // The first point with the name wins; later points of the same name are not reached.
            if (points[n].name == emitter->attachName)
            {
                attached = n;
                position = (ParticlePointTransform(points[n].position) * base).Offset();
                break;
            }
        }
    }
    else if (model != nullptr && !emitter->attachName.IsEmpty())
    {
        attached = model->GetNodeIndex(emitter->attachName);
        // A negative index means the model has no such node. It may still be copied into
        // followIndex, where Update ignores it because it follows only indices from 0 up.
        if (attached >= 0)
            position = model->GetNodeToWorld(attached).Offset();
    }

    Graphics::ParticleInstance& instance = *state.instance;
    // Only the position is applied, without the rotation of the model, point or node. An emitter
    // that follows gets its rotation from GetFollowTransform at the next update.
    instance.Graphics::Geometry::SetTransform(ParticleAt(position));
    instance.SetParticle(emitter->particle);
    state.sceneHandle = NotInScene;
    state.followIndex = emitter->followAttach ? attached : NoFollow;

    // As many fixed steps as the warm-up holds sixtieths of a second, rounded up (a step's ticks are rounded down).
    const System::Time step(1.0f / static_cast<float>(ParticleWarmUpStepsPerSecond));
    const int64_t second = System::Time(1.0f).AsTicks();
    // Both sides are scaled up instead of dividing, so no remainder is lost. A warm-up of 0.5 s
    // gives 30 sixtieths and n runs from 0 to 29; 0.51 s gives 30.6 and so 31 steps; a warm-up of
    // 0 gives none. The limit of 60 s keeps this to 3600 steps.
    const int64_t sixtieths = emitter->warmUpTime.AsTicks() * ParticleWarmUpStepsPerSecond;
    for (int64_t n = 0; n * second < sixtieths; ++n)
        instance.Update(step);
}

void ParticleComponent::ShowEmitter(int32_t index)
{
    EmitterState& state = emitterStates[index];
    if (state.instance == nullptr)
        return;
    Graphics::Scene* scene = RunningGame::GetScene();
    // Must come before PlaceEmitter, which overwrites the handle; the old entry could not be
    // removed from the scene afterwards.
    if (state.sceneHandle != NotInScene && scene != nullptr)
        scene->RemoveObject(static_cast<unsigned>(state.sceneHandle));
    // Placing again forgets the scene handle; the fade stays.
    const float rate = state.fadeRate;
    PlaceEmitter(index);
    state.fadeRate = rate;
    state.instance->Update(System::Time());
    state.sceneHandle = scene != nullptr ? static_cast<int32_t>(scene->AddObject(state.instance)) : NotInScene;
    // Without this flag the fade would not advance, since Update is what moves the opacity.
    ChangeFlags(FlagUpdate, 0);
    emitterActive[index] = true;
}

void ParticleComponent::HideEmitter(int32_t index)
{
    EmitterState& state = emitterStates[index];
    if (state.sceneHandle != NotInScene)
    {
        if (Graphics::Scene* scene = RunningGame::GetScene())
            scene->RemoveObject(static_cast<unsigned>(state.sceneHandle));
    }
    state.sceneHandle = NotInScene;
    emitterActive[index] = false;
    // Another emitter may still be shown and need its updates, so FlagUpdate is cleared only when
    // no state holds a scene handle.
    for (int32_t i = 0; i < emitterStates.GetCount(); ++i)
    {
        if (emitterStates[i].sceneHandle != NotInScene)
            return;
    }
    ChangeFlags(0, FlagUpdate);
}

float ParticleComponent::FadeRate(int32_t index, float direction) const
{
    const ParticleEmitter* emitter = GetEmitter(index);
    const float seconds = emitter != nullptr ? emitter->fadeTime.AsSeconds() : 0.0f;
    // A fade time of 2 s gives 0.5 per second for a start and -0.5 for a stop. A time of 0 would
    // divide by zero, so it gives plus or minus InstantFadeRate, which Update recognises.
    return seconds > 0.0f ? direction / seconds : direction * InstantFadeRate;
}

void ParticleComponent::StartEmitter(int32_t index)
{
    if (!IsEmitter(index))
        return;
    EmitterState& state = emitterStates[index];
    state.fadeRate = FadeRate(index, 1.0f);
    // An emitter restarted while half faded goes back to nothing first, so each start shows the
    // whole fade in.
    if (state.instance != nullptr && state.instance->GetOpacity() != 0.0f)
        state.instance->SetOpacity(0.0f);
    ShowEmitter(index);
}

float ParticleComponent::StopEmitter(int32_t index)
{
    if (!IsEmitter(index))
        return 0.0f;
    // Nothing is hidden here. The emitter stays in the scene with its active flag set until Update
    // has taken the opacity down and calls HideEmitter.
    emitterStates[index].fadeRate = FadeRate(index, -1.0f);
    const ParticleEmitter* emitter = GetEmitter(index);
    return emitter != nullptr ? emitter->fadeTime.AsSeconds() : 0.0f;
}

void ParticleComponent::StartAllEmitters()
{
    for (int32_t i = 0; i < emitterStates.GetCount(); ++i)
        StartEmitter(i);
}

void ParticleComponent::StopAllEmitters()
{
    for (int32_t i = 0; i < emitterStates.GetCount(); ++i)
        StopEmitter(i);
}

// Reaches the first emitter only. If that emitter follows a point or node, the next Update
// replaces this transform.
void ParticleComponent::SetTransform(const Math::Transform& transform)
{
    if (emitterStates.GetCount() > 0 && emitterStates[0].instance != nullptr)
        emitterStates[0].instance->Graphics::Geometry::SetTransform(transform);
}

bool ParticleComponent::IsShown() const
{
    return emitterStates.GetCount() > 0 && emitterStates[0].sceneHandle != NotInScene;
}

void ParticleComponent::Initialize()
{
    CreateEmitters();
    // CreateEmitters keeps flags it finds, so they are cleared here: a new entity starts with no
    // active emitter, unlike a loaded one.
    for (int32_t i = 0; i < emitterActive.GetCount(); ++i)
        emitterActive[i] = false;
}

void ParticleComponent::AddToWorld()
{
    const ParticleDescription* source = GetParticleDescription();
    for (int32_t i = 0; i < emitterStates.GetCount(); ++i)
    {
        // The description is not tested for null: CreateEmitters makes states only when there is a
        // description with emitters, so without one the loop has no passes.
        if (source->emitters[i].startOnAdd)
            StartEmitter(i);
    }
}

void ParticleComponent::RemoveFromWorld()
{
    for (int32_t i = 0; i < emitterStates.GetCount(); ++i)
        HideEmitter(i);
    // Covers a component without emitters, for which the loop above never reaches HideEmitter.
    ChangeFlags(0, FlagUpdate);
}

void ParticleComponent::Update(const System::Time& step)
{
    const ParticleDescription* source = GetParticleDescription();
    const ModelComponent* model = entity != nullptr ? entity->GetComponent<ModelComponent>() : nullptr;
    const Graphics::GraphicsMesh* mesh = model != nullptr ? model->meshInstance.GetMesh().Get() : nullptr;
    // The upper bound for followIndex: the points when there is a point list, else the nodes of
    // the model's present mesh, else 0. It is worked out at each update, so an index taken from an
    // earlier mesh is not used on one with fewer nodes.
    const int32_t followable = source != nullptr && !source->emitterPoints.IsNull()
                                   ? source->emitterPoints->Points().GetCount()
                                   : (mesh != nullptr ? model->meshInstance.GetNodeCount() : 0);
    const float seconds = step.AsSeconds();
    for (int32_t i = 0; i < emitterStates.GetCount(); ++i)
    {
        EmitterState& state = emitterStates[i];
        if (state.instance == nullptr)
            continue;
        // Done before the scene test, so an emitter that is not shown is still moved along
        // whenever Update runs.
        if (state.followIndex >= 0 && state.followIndex < followable)
            state.instance->Graphics::Geometry::SetTransform(GetFollowTransform(i));
        if (state.sceneHandle == NotInScene)
            continue;

        float opacity = state.instance->GetOpacity();
        if (state.fadeRate != 0.0f)
        {
            // An instant fade does not depend on the step length. Fading out uses -1 instead of 0
            // so that the test for an opacity below 0 catches it and hides the emitter in this
            // same update.
            if (state.fadeRate >= InstantFadeRate || state.fadeRate <= -InstantFadeRate)
                opacity = state.fadeRate > 0.0f ? 1.0f : -1.0f;
            else
                opacity += seconds * state.fadeRate;
            // Going past full ends the fade: with the rate at 0, later updates leave the opacity
            // alone.
            if (opacity > 1.0f)
            {
                opacity = 1.0f;
                state.fadeRate = 0.0f;
            }
            else if (opacity < 0.0f)
            {
                state.fadeRate = 0.0f;
                HideEmitter(i);
                // The instance has just left the scene, so the opacity and the step below are
                // skipped.
                continue;
            }
        }
        // An opacity of exactly 0 keeps the emitter shown only while it is fading in, as after a
        // step of no length. Fading out or without a fade, it is hidden.
        if (opacity > 0.0f || state.fadeRate > 0.0f)
        {
            state.instance->SetOpacity(opacity);
            state.instance->Update(step);
        }
        else
        {
            HideEmitter(i);
        }
    }
}

void ParticleComponent::AfterLoad()
{
    // Persist must have filled the active flags before this. CreateEmitters preserves them, and
    // the loop then starts those emitters from zero opacity.
    CreateEmitters();
    for (int32_t i = 0; i < emitterActive.GetCount(); ++i)
    {
        if (emitterActive[i])
            StartEmitter(i);
    }
}

void ParticleComponent::OnEntityEvent(int32_t event)
{
    if (event != OccupiedEvent && event != VacatedEvent)
        return;
    const ParticleDescription* source = GetParticleDescription();
    for (int32_t i = 0; i < emitterStates.GetCount(); ++i)
    {
        if (!source->emitters[i].occupancyControlled)
            continue;
        if (event == OccupiedEvent)
            StartEmitter(i);
        else
            emitterStates[i].fadeRate = FadeRate(i, -1.0f);
    }
}

void ParticleComponent::Persist(IO::Stream& stream)
{
    Component::Persist(stream);
    IO::Serializer serializer(stream, ParticleComponentBlockVersion);
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    if (reading)
        emitterActive.Clear();
    serializer.Serialize(emitterActive);
    // Fitting is for reading only; after a failed read the flags are left as they came.
    if (!reading || serializer.HasFailed())
        return;
    // Fitted to the description's emitters: the extra flags dropped, missing ones off.
    const ParticleDescription* source = GetParticleDescription();
    const int32_t count = source != nullptr ? source->emitters.GetCount() : 0;
    const int32_t saved = emitterActive.GetCount();
    // With five saved flags and three emitters the last two are dropped; with one saved flag,
    // indices 1 and 2 are set to false. Without a description the count is 0 and no flag remains.
    emitterActive.SetCount(count);
    for (int32_t i = saved; i < count; ++i)
        emitterActive[i] = false;
}
