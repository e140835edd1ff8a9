#pragma once

#include "collection/Array.h"
#include "entity/Component.h"
#include "entity/Description.h"
#include "math/Vector3.h"
#include "object/ExternalPtr.h"

#include <cstdint>

namespace Audio
{
    class Scene;
    class SoundEffect;
}

namespace IO
{
    class Serializer;
    class Stream;
}

// The looping sounds of an entity kind, one emitter slot each, and whether they start when an entity enters the
// world. Its entities get an AmbientEmitterComponent.
//
// Body: one serializer block of version 0: the sounds as an i32 count and a resource reference each, then bool play
// at start.
class AmbientEmitterDescription : public Description
{
    REFLECTED_TYPE(AmbientEmitterDescription);

public:
    static constexpr int32_t FileVersion = 2;

    // No sounds, playing at start.
    AmbientEmitterDescription();
    ~AmbientEmitterDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();
    uint32_t GetComponentType() const override;

    // The sound of the slot; null outside the sounds.
    Object::ExternalPtr<Audio::SoundEffect> GetSound(int32_t slot) const;

    Collection::Array<Object::ExternalPtr<Audio::SoundEffect>> sounds;
    bool playAtStart;
};

// One sound of an AmbientEmitterComponent: the 3-D effect of the running game's audio scene it is an emitter of (0
// while it does not play), its volume and its sound (null: the description's sound of the same slot).
struct AmbientEmitterSlot
{
    // The fewest stored bytes: an absent sound, the handle and the volume.
    static constexpr uint32_t StoredSize = 1 + 4 + 4;

    uint32_t handle = 0;
    float volume = 1.0f;
    Object::ExternalPtr<Audio::SoundEffect> sound;

    // The sound reference, the handle, the volume.
    void Serialize(IO::Serializer& serializer);
};

// Looping 3-D sounds at one point of the world (a fire, a house, a weather, a stretch of land). Each sound plays in
// the ambient group of the running game's audio scene as one shared 3-D effect per sound: a slot that starts joins
// the effect of its sound already playing as one more emitter, and the last emitter to leave stops the effect, so
// many entities with one sound are heard through one voice.
//
// Stored form: the component's record, then one serializer block of version 1: the position, the slots as an i32
// count and their records. A block of version 0 holds the position alone. On reading, the slots are fitted to the
// description's sounds (extra ones stopped and dropped, missing ones silent), and a saved handle that names no 3-D
// effect of the slot's sound in the audio scene (read before the entities) counts as not playing.
class AmbientEmitterComponent : public Component
{
    REFLECTED_TYPE(AmbientEmitterComponent);

public:
    static constexpr uint32_t Flags = FlagAddToWorld | FlagRemoveFromWorld | FlagCarried | FlagInitialize;

    // At the origin, no slots; the word Flags.
    AmbientEmitterComponent();
    ~AmbientEmitterComponent() override;

    void Persist(IO::Stream& stream) override;
    // The slots sized to the description's sounds; StartAll when the description plays at start.
    void AddToWorld() override;
    // StopAll.
    void RemoveFromWorld() override;

    // StartEmitter for every slot, in order.
    void StartAll();
    // Nothing for a slot it does not have, one that plays, or without a sound or an audio scene. The slot takes the
    // description's sound when it has none; its effect is the playing 3-D effect of that sound, else a new one in the
    // ambient group at the origin; then the slot becomes an emitter of it at the position with its volume.
    void StartEmitter(int32_t slot);
    // StopEmitter for every slot.
    void StopAll();
    // A playing slot stops being an emitter (every emitter at exactly the position); the effect stops when it has
    // none left.
    void StopEmitter(int32_t slot);
    // A new position moves every playing slot's emitter; the same position does nothing.
    void SetPosition(const Math::Vector3& newPosition);
    // A playing slot's emitter takes a changed volume; a silent slot only stores it.
    void SetVolume(int32_t slot, float newVolume);
    // The slots fitted to the description's sounds first. A slot playing another sound stops and starts again with
    // the sound and the volume; one playing the sound takes the volume (SetVolume); a silent one stores both.
    // Nothing for a slot it does not have.
    void SetSound(int32_t slot, Object::ExternalPtr<Audio::SoundEffect> newSound, float newVolume);

    // Whether the slot is an emitter of a 3-D effect.
    bool IsPlaying(int32_t slot) const;
    // The sound the slot plays or would play: its own, else the description's.
    Object::ExternalPtr<Audio::SoundEffect> GetSlotSound(int32_t slot) const;
    const Math::Vector3& GetPosition() const { return position; }
    int32_t GetSlotCount() const { return emitters.GetCount(); }
    const AmbientEmitterSlot& GetSlot(int32_t slot) const { return emitters[slot]; }

    // The component's description when it is an AmbientEmitterDescription, else null.
    AmbientEmitterDescription* GetEmitterDescription() const;

private:
    bool IsSlot(int32_t slot) const { return slot >= 0 && slot < emitters.GetCount(); }
    // As many slots as the description has sounds (none without one); slots beyond them are stopped first.
    void FitSlots();

    Math::Vector3 position;
    Collection::Array<AmbientEmitterSlot> emitters;
};
