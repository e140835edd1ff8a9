#pragma once

#include "collection/Array.h"
#include "entity/Component.h"
#include "entity/Description.h"
#include "math/Transform.h"
#include "object/ExternalPtr.h"
#include "system/String.h"
#include "system/Time.h"

#include <cstdint>

namespace Graphics
{
    class Particle;
    class ParticleInstance;
}

namespace IO
{
    class Serializer;
    class Stream;
}

namespace Pathfinding
{
    class PointList;
}

// One particle effect of an entity kind: the effect, where it sits (a node of the model, a named point of the
// description's point list, the model's origin or the ground at the footprint's centre), whether it follows that
// place, when it starts (on entering the world, or with the occupancy of the building), the time simulated ahead when
// it is placed and the time of its fades.
struct ParticleEmitter
{
    // The fewest stored bytes: an absent effect, an empty name, four flags and two times.
    static constexpr uint32_t StoredSize = 1 + 4 + 4 + 8 + 8;

    Object::ExternalPtr<Graphics::Particle> particle;
    System::String attachName;
    bool followAttach = false;
    bool startOnAdd = false;
    bool occupancyControlled = false;
    bool atFootprint = false;
    System::Time warmUpTime;
    System::Time fadeTime;

    // The effect, the name, the four flags, the fade time, then the warm-up time.
    void Serialize(IO::Serializer& serializer);
};

// The particle effects of an entity kind, addressed by index, and the point list whose named points the emitters'
// names are looked up in instead of the model's nodes. Its entities get a ParticleComponent.
//
// Body: one serializer block of version 0: the emitters as an i32 count and their records, then the point list. A
// negative time or a warm-up above MaxWarmUpSeconds is refused.
class ParticleDescription : public Description
{
    REFLECTED_TYPE(ParticleDescription);

public:
    static constexpr int32_t FileVersion = 7;
    // The longest warm-up: a minute of fixed steps.
    static constexpr float MaxWarmUpSeconds = 60.0f;

    // No emitters, no point list.
    ParticleDescription();
    ~ParticleDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();
    uint32_t GetComponentType() const override;

    Collection::Array<ParticleEmitter> emitters;
    Object::ExternalPtr<Pathfinding::PointList> emitterPoints;
};

// The particle effects of an entity (smoke from a chimney, the flames of a fire): one instance per emitter of its
// description, in the running game's scene while shown. A started emitter fades in over its fade time, a stopped one
// fades out and leaves the scene; emitters start when the entity enters the world, follow the occupancy of the
// building (entity events 2 and 3), or are started and stopped by index by the entity's other components.
// FlagUpdate is set while any emitter is shown.
//
// Stored form: the component's record, then one serializer block of version 0: the emitters' active flags as an i32
// count and a byte each. The instances are not stored: a restored component makes them again, and its active
// emitters fade in again from nothing. The flags are fitted to the description's emitters (extra ones dropped,
// missing ones off).
class ParticleComponent : public Component
{
    REFLECTED_TYPE(ParticleComponent);

public:
    static constexpr uint32_t Flags = FlagInitialize | FlagCarried | FlagAddToWorld | FlagRemoveFromWorld;
    static constexpr int32_t NotInScene = -1;
    static constexpr int32_t NoFollow = -1;
    // The entity events that start and fade out the occupancy's emitters.
    static constexpr int32_t OccupiedEvent = 2;
    static constexpr int32_t VacatedEvent = 3;
    // The fade rate of an emitter whose fade time is 0: its next update reaches full or nothing at once.
    static constexpr float InstantFadeRate = 3.0e38f;

    struct EmitterState
    {
        Graphics::ParticleInstance* instance = nullptr;  // owned; null when the effect makes none
        int32_t sceneHandle = NotInScene;
        int32_t followIndex = NoFollow;  // the node or point followed every step
        float fadeRate = 0.0f;           // opacity per second: above 0 fading in, below 0 fading out
    };

    // No emitters; the word Flags.
    ParticleComponent();
    // Deletes the instances (out of the scene since RemoveFromWorld).
    ~ParticleComponent() override;

    void Persist(IO::Stream& stream) override;
    // CreateEmitters; none active.
    void Initialize() override;
    // Starts, from nothing, the emitters that start on add.
    void AddToWorld() override;
    // Hides every emitter.
    void RemoveFromWorld() override;
    // Moves the followed emitters, then fades and advances the shown ones: a fade in stops at full, a fade out below
    // nothing hides the emitter, and an emitter at nothing without a fade is hidden.
    void Update(const System::Time& step) override;
    // CreateEmitters, then StartEmitter for every emitter saved active.
    void AfterLoad() override;
    // OccupiedEvent starts and VacatedEvent fades out the occupancy's emitters; other events are ignored.
    void OnEntityEvent(int32_t event) override;

    // Index operations do nothing for an index outside the emitters.
    // Fades the emitter in from nothing (placed again and shown).
    void StartEmitter(int32_t index);
    // Fades the emitter out; it leaves the scene once faded. The fade time in seconds (0 outside the emitters).
    float StopEmitter(int32_t index);
    void StartAllEmitters();
    void StopAllEmitters();
    // The first emitter's instance takes the transform.
    void SetTransform(const Math::Transform& transform);
    // Whether there is an emitter and the first one is in the scene.
    bool IsShown() const;

    int32_t GetEmitterCount() const { return emitterStates.GetCount(); }
    const EmitterState& GetEmitterState(int32_t index) const { return emitterStates[index]; }
    bool IsEmitterActive(int32_t index) const { return emitterActive[index]; }

    // The component's description when it is a ParticleDescription, else null.
    ParticleDescription* GetParticleDescription() const;

private:
    bool IsEmitter(int32_t index) const { return index >= 0 && index < emitterStates.GetCount(); }
    // Every emitter's instance made anew from its effect (none for an effect that is not a particle effect) and
    // placed; the active flags sized to the emitters.
    void CreateEmitters();
    void DeleteInstances();
    // The instance at its place, following it when asked, simulated ahead by the warm-up time.
    void PlaceEmitter(int32_t index);
    // The emitter's place now: the point or node it follows with its rotation.
    Math::Transform GetFollowTransform(int32_t index) const;
    // Taken out of the scene first when in it; placed, advanced by no time and added to the scene; active.
    void ShowEmitter(int32_t index);
    // Out of the scene and not active; FlagUpdate cleared once no emitter is shown.
    void HideEmitter(int32_t index);
    // +1 or -1 over the emitter's fade time.
    float FadeRate(int32_t index, float direction) const;
    const ParticleEmitter* GetEmitter(int32_t index) const;

    Collection::Array<bool> emitterActive;
    Collection::Array<EmitterState> emitterStates;
};
