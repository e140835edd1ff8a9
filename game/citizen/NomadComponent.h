#pragma once

#include "entity/ComponentDescription.h"
#include "entity/ControllerComponent.h"
#include "entity/Description.h"
#include "entity/StateDispatch.h"
#include "math/Vector3.h"
#include "object/ExternalPtr.h"
#include "object/InPlaceResource.h"
#include "system/Time.h"

#include <cstdint>

namespace Graphics
{
    class MaterialInstance;
}

namespace IO
{
    class Stream;
}

class CharacterComponent;
class CitizenComponent;
class NomadDescription;
class StateMachine;

// A nomad of a group that the immigration building spawned at the map's edge. It walks to its gathering point,
// reports its arrival once, loiters around the point until the player decides, and then either gives way to the
// citizen it settles as or walks back to where it came from and vanishes. It has a character and a model, no needs
// and no work.
//
// States: 0 arriving (the walk to the gathering point; once idle message 6 to the building, then 1), 1 waiting
// (wandering within the 16 x 16 tiles around the point; message 0 removes it), 2 leaving (the walk back to the spawn
// position, then removed). Message 1 (leave) in 0 or 1 forgets the building and goes to 2; a nomad still arriving
// passes through 1 on its way.
//
// Stored form: the controller's part, then one serializer block of version 0: the building (an entity reference),
// spawnPosition, gatheringPoint, i32 variant, wanderTimer. A reference of another class, or a variant other than 0 and
// 1, fails the block; after loading, a building that does not list the nomad is forgotten.
class NomadComponent : public ControllerComponent
{
    REFLECTED_TYPE(NomadComponent);

public:
    static constexpr int32_t BlockVersion = 0;
    static constexpr uint32_t Flags = FlagRemoveFromWorld;
    static constexpr int32_t InitialState = 0;
    enum State : int32_t
    {
        StateArriving = 0,
        StateWaiting = 1,
        StateLeaving = 2,
    };
    // The messages a nomad answers: removal (accepted) and leaving (dismissed).
    static constexpr int32_t MessageRemove = 0;
    static constexpr int32_t MessageLeave = 1;
    static constexpr int32_t VariantCount = 2;
    // The walk: animations, the walkable tile types, the path profile.
    static constexpr int32_t WalkAnimation = 1;
    static constexpr int32_t ArrivalAnimation = 0;
    static constexpr uint32_t WalkableTileTypes = 0xe1f;
    static constexpr int32_t PathProfile = 0;
    // Wandering: the square of tiles around the gathering point (from -8 to +7), the tile types walked to, the scatter
    // within a tile and the pause between walks (30 +- 15 s).
    static constexpr int32_t WanderReach = 8;
    static constexpr uint32_t WanderTileTypes = 0x7;
    static constexpr float WanderScatter = 0.33f;
    static constexpr float WanderPauseSeconds = 30.0f;
    static constexpr float WanderPauseSpread = 15.0f;

    // No building, positions at the origin, timer 0, variant 0.
    NomadComponent();
    ~NomadComponent() override;

    void Persist(IO::Stream& stream) override;
    // A building that has no immigration listing this nomad is forgotten.
    void AfterLoad() override;
    // The tools forget the nomad; the building, when it still counts on it, too.
    void RemoveFromWorld() override;

    int32_t GetInitialState() const override { return InitialState; }
    StateDispatch<>* GetStateDispatch() override { return &node; }
    // 0 (enter, tick) to 1, answering message 1; 1 (enter, tick) to 2, answering 0 and 1; 2 (enter, tick).
    static int32_t RegisterStates();

    // Right after the entity is built: the building and both positions kept; a variant drawn (Rand(2)); the model at
    // the spawn position with a random yaw, showing the variant's model set and wearing its clothing material.
    void Setup(ComponentEntity* building, const Math::Vector3& spawn, const Math::Vector3& gathering);
    // A citizen of the description's citizen kind at the nomad's position, added to the world: the age drawn (below
    // FertileAgeMin for a child, from FertileAgeMin to FertileAgeMax for an adult), then one draw for the education
    // (an adult's even, a child never), set up as a laborer with the parent. Null without a citizen kind, a citizen
    // component or a running game.
    CitizenComponent* Settle(CitizenComponent* parent, int32_t gender, bool child);
    // Every queued action abandoned, then a walk to the position.
    void WalkTo(const Math::Vector3& position);
    // Whether the nomad's actions are not done.
    bool IsBusy() const;
    // What message 1 does: the building forgotten, then state 2 (through 1 for a nomad still arriving or not yet
    // under way); nothing more for one already leaving.
    void Leave();

    // The description's entry, or null.
    NomadDescription* GetNomadDescription() const;
    // The entity's character, or null.
    CharacterComponent* GetCharacter() const;

    ComponentEntity* building;  // not owned; null once told to leave
    Math::Vector3 spawnPosition;
    Math::Vector3 gatheringPoint;
    System::Time wanderTimer;
    int32_t variant;

private:
    bool OnEnterArriving(StateMachine& machine);
    bool OnTickArriving(StateMachine& machine, const System::Time& elapsed);
    bool OnEnterWaiting(StateMachine& machine);
    bool OnTickWaiting(StateMachine& machine, const System::Time& elapsed);
    bool OnEnterLeaving(StateMachine& machine);
    bool OnTickLeaving(StateMachine& machine, const System::Time& elapsed);
    bool OnMessage(StateMachine& machine, int32_t position, int32_t message);

    void Remove();
    // The next wandering walk: a random tile of the wandering types around the gathering point.
    void Wander();

    StateDispatch<NomadComponent> node;
};

// A nomad kind: the citizen kind it settles as and the clothing of its two variants. Its entities get a
// NomadComponent.
//
// Body: one serializer block of version 0: CitizenTemplate, Material0, Material1.
class NomadDescription : public Object::InPlaceResource<NomadDescription, Description>
{
    REFLECTED_TYPE(NomadDescription);

public:
    static constexpr int32_t FileVersion = 2;
    static constexpr int32_t BlockVersion = 0;

    NomadDescription();
    ~NomadDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    uint32_t GetComponentType() const override;

    Object::ExternalPtr<ComponentDescription> CitizenTemplate;
    Object::ExternalPtr<Graphics::MaterialInstance> Material0;
    Object::ExternalPtr<Graphics::MaterialInstance> Material1;
};
