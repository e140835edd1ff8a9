/*
 * Plays the sounds of a description through the running game's audio scene, with one slot per
 * sound. A slot is playing exactly while its handle is not 0, and the start, stop, move and volume
 * paths all rest on that test. FitSlots sizes the slots to the description before AddToWorld
 * starts them and before SetSound changes one. The scene is told which emitter is meant by handle
 * and position together, so the stored position has to match what the scene was last given.
 * Without a scene the slots still keep their sound, volume and position.
 */
#include "entity/AmbientEmitterComponent.h"

#include "entity/RunningGame.h"

#include "audio/Scene.h"
#include "audio/SoundEffect.h"
#include "io/Serializer.h"
#include "system/Time.h"

REFLECTED_TYPE_DEFINE(AmbientEmitterDescription, Description);
REFLECTED_TYPE_DEFINE_NO_IN_PLACE(AmbientEmitterComponent, Component);

namespace
{
    constexpr int32_t AmbientEmitterDescriptionBodyVersion = 0;
    // Version 0 held the position alone.
    constexpr int32_t AmbientEmitterBlockVersion = 1;
    // The block version that brought the slots in. It is kept apart from the current block version
    // so that raising that one leaves the test in Persist right for older blocks.
    constexpr int32_t AmbientEmitterSlotsVersion = 1;
}

// ---------------------------------------------------------------------------------------------------------------------
// The description

AmbientEmitterDescription::AmbientEmitterDescription() : playAtStart(true) {}

AmbientEmitterDescription::~AmbientEmitterDescription() {}

bool AmbientEmitterDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, AmbientEmitterDescriptionBodyVersion);
    if (serializer.GetDirection() == IO::Stream::DirectionRead)
        sounds.Clear();
    serializer.Serialize(sounds);
    serializer.Serialize(playAtStart);
    return !serializer.HasFailed();
}

Object::External* AmbientEmitterDescription::Reconstruct()
{
    // Ends the object's life and builds a default one in the same storage, so its address stays
    // the same while its sounds are released.
    this->~AmbientEmitterDescription();
    return new (this) AmbientEmitterDescription();
}

void AmbientEmitterDescription::Destruct()
{
    this->~AmbientEmitterDescription();
}

Object::External* AmbientEmitterDescription::Construct()
{
    // Unlike Reconstruct, no destructor runs first, so the storage must not hold a live
    // description.
    return new (this) AmbientEmitterDescription();
}

uint32_t AmbientEmitterDescription::GetComponentType() const
{
    return AmbientEmitterComponent::TypeId();
}

Object::ExternalPtr<Audio::SoundEffect> AmbientEmitterDescription::GetSound(int32_t slot) const
{
    // With two sounds, slots 0 and 1 give a sound while -1 and 2 give null, so callers need no
    // range check of their own.
    return slot >= 0 && slot < sounds.GetCount() ? sounds[slot] : Object::ExternalPtr<Audio::SoundEffect>();
}

void AmbientEmitterSlot::Serialize(IO::Serializer& serializer)
{
    // This order is the stored layout for both directions; changing it makes existing version 1
    // blocks unreadable.
    sound.Serialize(serializer);
    serializer.Serialize(handle);
    serializer.Serialize(volume);
}

// ---------------------------------------------------------------------------------------------------------------------
// The component

AmbientEmitterComponent::AmbientEmitterComponent() : position(0.0f, 0.0f, 0.0f)
{
    // Adds to the FlagInitialize set by the base constructor. The entity is still null here, so
    // ChangeFlags notifies nobody.
    ChangeFlags(Flags, 0);
}

AmbientEmitterComponent::~AmbientEmitterComponent() {}

AmbientEmitterDescription* AmbientEmitterComponent::GetEmitterDescription() const
{
    return Object::ExternalPtr<AmbientEmitterDescription>::Cast(description);
}

Object::ExternalPtr<Audio::SoundEffect> AmbientEmitterComponent::GetSlotSound(int32_t slot) const
{
    if (!IsSlot(slot))
        return Object::ExternalPtr<Audio::SoundEffect>();
    // A slot's own sound hides the description's, which is why a slot keeps its sound even if the
    // description is asked again later.
    if (!emitters[slot].sound.IsNull())
        return emitters[slot].sound;
    const AmbientEmitterDescription* source = GetEmitterDescription();
    return source != nullptr ? source->GetSound(slot) : Object::ExternalPtr<Audio::SoundEffect>();
}

bool AmbientEmitterComponent::IsPlaying(int32_t slot) const
{
    return IsSlot(slot) && emitters[slot].handle != 0;
}

void AmbientEmitterComponent::FitSlots()
{
    const AmbientEmitterDescription* source = GetEmitterDescription();
    const int32_t count = source != nullptr ? source->sounds.GetCount() : 0;
    // SetSound comes through here on every call, so an equal count must leave playing slots
    // untouched.
    if (count == emitters.GetCount())
        return;
    // Surplus slots are stopped while their handles still exist; once the array shrinks, nothing
    // could take their emitters out of the scene. Going from 3 slots to 1 stops slots 1 and 2, and
    // the loop that resets new slots does not run.
    for (int32_t slot = count; slot < emitters.GetCount(); ++slot)
        StopEmitter(slot);
    const int32_t old = emitters.GetCount();
    emitters.SetCount(count);
    for (int32_t slot = old; slot < count; ++slot)
        emitters[slot] = AmbientEmitterSlot();
}

void AmbientEmitterComponent::AddToWorld()
{
    // StartAll walks the existing slots, so they must be fitted first. Slots whose handle survived
    // loading are skipped by StartEmitter and do not join their effect twice.
    FitSlots();
    const AmbientEmitterDescription* source = GetEmitterDescription();
    if (source != nullptr && source->playAtStart)
        StartAll();
}

void AmbientEmitterComponent::RemoveFromWorld()
{
    // Only the handles are cleared. Each slot keeps its sound and volume, so StartAll can resume
    // with them.
    StopAll();
}

void AmbientEmitterComponent::StartAll()
{
    for (int32_t slot = 0; slot < emitters.GetCount(); ++slot)
        StartEmitter(slot);
}

void AmbientEmitterComponent::StopAll()
{
    for (int32_t slot = 0; slot < emitters.GetCount(); ++slot)
        StopEmitter(slot);
}

void AmbientEmitterComponent::StartEmitter(int32_t slot)
{
    Audio::Scene* scene = RunningGame::GetAudioScene();
    if (!IsSlot(slot) || IsPlaying(slot) || scene == nullptr)
        return;
    AmbientEmitterSlot& emitter = emitters[slot];
    const Object::ExternalPtr<Audio::SoundEffect> sound = GetSlotSound(slot);
    if (sound.IsNull())
        return;
    // Stores the resolved sound, so a slot that fell back on the description now owns that choice,
    // and SetSound can compare against what is really playing.
    emitter.sound = sound;
    uint32_t handle = scene->FindEffect3D(sound);
    // The effect itself is placed at the origin because it is shared; the place each entity is
    // heard from comes from the emitter added below.
    if (handle == 0)
        handle = scene->PlayEffect3D(sound, Audio::Scene::TypeAmbient, System::Time(), Math::Vector3(0.0f, 0.0f, 0.0f));
    // The handle stays 0, so the slot counts as silent and a later StartEmitter can try again.
    if (handle == 0)
        return;
    scene->AddEmitter(handle, position, emitter.volume);
    emitter.handle = handle;
}

void AmbientEmitterComponent::StopEmitter(int32_t slot)
{
    if (!IsPlaying(slot))
        return;
    AmbientEmitterSlot& emitter = emitters[slot];
    if (Audio::Scene* scene = RunningGame::GetAudioScene())
    {
        scene->RemoveEmitter(emitter.handle, position);
        // Counted after the removal. With two entities at different places sharing an effect, the
        // first to leave finds one emitter and lets it run; the second finds 0 and stops it.
        if (scene->GetEmitterCount(emitter.handle) == 0)
            scene->StopEffect3D(emitter.handle);
    }
    // Cleared even without a scene, so the slot never stays marked as playing.
    emitter.handle = 0;
}

void AmbientEmitterComponent::SetPosition(const Math::Vector3& newPosition)
{
    if (newPosition == position)
        return;
    Audio::Scene* scene = RunningGame::GetAudioScene();
    for (int32_t slot = 0; slot < emitters.GetCount(); ++slot)
    {
        // The scene finds the emitter by its old position, so the field may only be overwritten
        // after this loop.
        if (scene != nullptr && IsPlaying(slot))
            scene->MoveEmitter(emitters[slot].handle, position, newPosition);
    }
    position = newPosition;
}

void AmbientEmitterComponent::SetVolume(int32_t slot, float newVolume)
{
    if (!IsSlot(slot))
        return;
    AmbientEmitterSlot& emitter = emitters[slot];
    if (!IsPlaying(slot))
    {
        // Nothing is sent to the scene; StartEmitter hands over the stored volume when the slot
        // starts.
        emitter.volume = newVolume;
        return;
    }
    if (newVolume == emitter.volume)
        return;
    emitter.volume = newVolume;
    if (Audio::Scene* scene = RunningGame::GetAudioScene())
        scene->SetEmitterVolume(emitter.handle, position, newVolume);
}

void AmbientEmitterComponent::SetSound(int32_t slot, Object::ExternalPtr<Audio::SoundEffect> newSound, float newVolume)
{
    FitSlots();
    if (!IsSlot(slot))
        return;
    AmbientEmitterSlot& emitter = emitters[slot];
    if (!IsPlaying(slot))
    {
        // A silent slot is not started here, so setting a sound never overrides a StopAll or a
        // description that does not play at start.
        emitter.sound = newSound;
        emitter.volume = newVolume;
        return;
    }
    if (emitter.sound.Get() == newSound.Get())
    {
        SetVolume(slot, newVolume);
        return;
    }
    // The slot must be stopped before it changes sound: StartEmitter refuses a playing slot, and
    // the old handle is needed to leave the old effect. A null new sound makes the restart fall
    // back on the description's.
    StopEmitter(slot);
    emitter.volume = newVolume;
    emitter.sound = newSound;
    StartEmitter(slot);
}

void AmbientEmitterComponent::Persist(IO::Stream& stream)
{
    // Restores the description as well, which GetSlotSound and FitSlots need further down.
    Component::Persist(stream);
    IO::Serializer serializer(stream, AmbientEmitterBlockVersion);
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    const int32_t version = serializer.GetVersion();
    if (reading && (version < 0 || version > AmbientEmitterBlockVersion))
    {
        serializer.SetFailed();
        return;
    }
    serializer.Serialize(position);
    // A version 0 block leaves the slots as they are, and FitSlots below adds the missing ones as
    // silent.
    if (version >= AmbientEmitterSlotsVersion)
    {
        if (reading)
            emitters.Clear();
        serializer.Serialize(emitters);
    }
    if (!reading || serializer.HasFailed())
        return;

    // The audio scene has been read before the entities: a handle counts only while it names an effect of the
    // slot's sound there.
    const Audio::Scene* scene = RunningGame::GetAudioScene();
    for (int32_t slot = 0; slot < emitters.GetCount(); ++slot)
    {
        AmbientEmitterSlot& emitter = emitters[slot];
        const Audio::SoundEffect* playing = scene != nullptr ? scene->GetEffect3DSound(emitter.handle) : nullptr;
        // Must come before FitSlots, which stops surplus slots through their handles: a stale
        // handle could otherwise remove an emitter from an effect that is not the slot's.
        if (playing == nullptr || playing != GetSlotSound(slot).Get())
            emitter.handle = 0;
    }
    FitSlots();
}
