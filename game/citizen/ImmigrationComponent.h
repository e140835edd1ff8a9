#pragma once

#include "collection/Array.h"
#include "entity/ComponentDescription.h"
#include "entity/ControllerComponent.h"
#include "entity/Description.h"
#include "entity/StateDispatch.h"
#include "object/ExternalPtr.h"
#include "object/InPlaceResource.h"
#include "system/Time.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

class ImmigrationDescription;
class StateMachine;

// The building that receives nomads. Once the town is large enough and owns the required buildings it times the
// next group, spawns it at an edge of the map, waits until every nomad has reached the building, announces the group
// in the event log and lets the player decide: accepted nomads settle as families of laborers, refused ones walk back
// and vanish, and a group still unanswered at the decision month leaves by itself.
//
// States: 2 operating (enter and tick ask for 15 while the town qualifies; both answer false so that the entity's
// other controllers run theirs), 15 waiting (the timer, then 16 in the arrival months, or 2 when the town no longer
// qualifies), 16 arriving (the group spawned; message 6 counts arrivals, all in goes to 17), 17 deciding (the group
// announced; message 7 accepts, message 8 dismisses, the decision month dismisses). Leaving 16 or 17 for removal (3)
// dismisses the group.
//
// A nomad that leaves the world by any other way leaves the group's list (ForgetNomad), and the arrivals are compared
// with the nomads left, so that a group never waits for one that is gone.
//
// Stored form: the controller's part, then one serializer block of version 0: i32 arrivals, i32 nomad count and the
// nomad entities (references), the timer. A count beyond the bytes left or a reference of another class fails the
// block; after loading, entries that are not nomads of this building leave the list.
class ImmigrationComponent : public ControllerComponent
{
    REFLECTED_TYPE(ImmigrationComponent);

public:
    static constexpr int32_t BlockVersion = 0;
    static constexpr uint32_t Flags = FlagRemoveFromWorld;
    static constexpr int32_t InitialState = 2;
    enum State : int32_t
    {
        StateOperating = 2,
        StateRemovalOrdered = 3,
        StateWaiting = 15,
        StateArriving = 16,
        StateDeciding = 17,
    };
    // The messages: a nomad arrived, the player allows the group, the player denies it.
    static constexpr int32_t MessageArrived = 6;
    static constexpr int32_t MessageAllow = 7;
    static constexpr int32_t MessageDeny = 8;
    // Spawning: edge points tried, tiles tried around each, the smallest group.
    static constexpr int32_t EdgeAttempts = 10;
    static constexpr int32_t TileTries = 50;
    static constexpr int32_t MinGroupSize = 2;
    // The nomads settle in groups of this many: a man, his wife, her daughter and her son.
    static constexpr int32_t FamilySize = 4;
    // Where a nomad may be spawned, and over what a walker reaches the building.
    static constexpr uint32_t SpawnTileTypes = 0xe07;
    static constexpr uint32_t WalkableTileTypes = 0xe1f;
    // The interaction points: the use point whose tile the spawn tiles must reach, the gathering points.
    static constexpr int32_t UsePointKind = 0;
    static constexpr int32_t GatheringPointKind = 2;
    static constexpr int32_t NoTile = -1;

    // No group, timer 0.
    ImmigrationComponent();
    ~ImmigrationComponent() override;

    void Persist(IO::Stream& stream) override;
    // A building that leaves the world outright sends its group away.
    void RemoveFromWorld() override;
    // A restored group keeps only the nomads that name this building, and counts at most them as arrived.
    void AfterLoad() override;

    int32_t GetInitialState() const override { return InitialState; }
    StateDispatch<>* GetStateDispatch() override { return &node; }
    // 2 (enter, tick) to 3 and 15; 15 (enter, tick) to 3, 16 and 2; 16 (enter, tick) to 3 (dismissing) and 17,
    // answering message 6; 17 (enter, tick) to 3 (dismissing) and 2, answering messages 7 and 8.
    static int32_t RegisterStates();

    // The player's answers: message 7 (allow) or 8 (deny) to the entity's state machine.
    void Allow();
    void Deny();
    // Whether the entity's state machine is in, or about to enter, state 17.
    bool IsAwaitingDecision() const;
    int32_t GetNomadCount() const { return nomads.GetCount(); }
    ComponentEntity* GetNomad(int32_t index) const { return nomads[index]; }

    // Whether the town has MinPopulation citizens and a building of every required kind.
    bool CanImmigrate() const;
    // The size of the next group: the citizens times a share drawn between MinFraction and MaxFraction, truncated,
    // plus Rand(2 x the empty family slots of the town's residences); at least MinGroupSize.
    int32_t DrawGroupSize() const;
    // A tile around (a, b) within EdgeMargin whose type is one of SpawnTileTypes and from which the tile reach is
    // reachable; NoTile after TileTries misses.
    int32_t FindSpawnTile(int32_t a, int32_t b, int32_t reach) const;
    // The group spawned from an edge point; false (nothing spawned) when no edge point gives a spawn tile.
    bool SpawnGroup();
    // The nomad has left the world: out of the list, and out of the arrivals when it had arrived. In state 16 a
    // group whose remaining nomads have all arrived goes to 17.
    void ForgetNomad(ComponentEntity* nomad, bool arrived);

    // The description's entry, or null.
    ImmigrationDescription* GetImmigrationDescription() const;

    System::Time timer;
    int32_t arrivals;
    Collection::Array<ComponentEntity*> nomads;  // not owned: the entity manager's

private:
    bool OnEnterOperating(StateMachine& machine);
    bool OnTickOperating(StateMachine& machine, const System::Time& elapsed);
    bool OnEnterWaiting(StateMachine& machine);
    bool OnTickWaiting(StateMachine& machine, const System::Time& elapsed);
    bool OnEnterArriving(StateMachine& machine);
    bool OnTickArriving(StateMachine& machine, const System::Time& elapsed);
    bool OnArrivingMessage(StateMachine& machine, int32_t position, int32_t message);
    bool OnEnterDeciding(StateMachine& machine);
    bool OnTickDeciding(StateMachine& machine, const System::Time& elapsed);
    bool OnDecidingMessage(StateMachine& machine, int32_t position, int32_t message);
    void OnLeaveForRemoval(StateMachine& machine, int32_t index, int32_t position);

    // Every nomad told to leave; the list emptied.
    void Dismiss();
    // The town's exposure and immigrant count raised, the nomads settled as families and removed.
    void Accept();
    // The message to the nomad's machine; a nomad that does not take it leaves.
    void TellNomad(ComponentEntity* nomad, int32_t message);
    // The event-log entry of the group.
    void Announce();
    // The calendar's month; 0 without a running game's calendar.
    static int32_t GetMonth();
    // Whether every nomad left in the list has arrived (and there is one).
    bool AllArrived() const { return nomads.GetCount() > 0 && arrivals >= nomads.GetCount(); }

    StateDispatch<ImmigrationComponent> node;
};

// When and how nomads come to the town: the nomads' entity kind, the population and buildings the town needs, the
// size of a group as shares of the population, the time between groups, the months in which a group may set out
// and the disease exposure a settled group brings. Its entities get an ImmigrationComponent.
//
// Body: one serializer block of version 0: NomadTemplate; i32 MinPopulation; i32 count and the RequiredBuildings; f32
// MinFraction, MaxFraction, DelayMonths, DelayRandomMonths; i32 FirstMonth, LastMonth; f32 DiseaseExposure; i32
// DiseaseExposureMonths. The decision month and the edge margin are not stored. A month outside
// 0 to 11 is neither written nor read (Serialize fails), as is a count the block cannot hold.
class ImmigrationDescription : public Object::InPlaceResource<ImmigrationDescription, Description>
{
    REFLECTED_TYPE(ImmigrationDescription);

public:
    static constexpr int32_t FileVersion = 2;
    static constexpr int32_t BlockVersion = 0;
    static constexpr int32_t DefaultMinPopulation = 80;
    static constexpr float DefaultMinFraction = 0.05f;
    static constexpr float DefaultMaxFraction = 0.15f;
    static constexpr float DefaultDelayMonths = 24.0f;
    static constexpr float DefaultDelayRandomMonths = 48.0f;
    static constexpr int32_t DefaultFirstMonth = 1;
    static constexpr int32_t DefaultLastMonth = 3;
    static constexpr int32_t DefaultDecisionMonth = 7;
    static constexpr int32_t DefaultEdgeMargin = 10;
    static constexpr float DefaultDiseaseExposure = 1.0f;
    static constexpr int32_t DefaultDiseaseExposureMonths = 6;
    static constexpr int32_t MonthCount = 12;

    // The default values, no nomad kind, no required building.
    ImmigrationDescription();
    ~ImmigrationDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    uint32_t GetComponentType() const override;
    // Whether both months lie from 0 to 11.
    bool IsValid() const;
    static bool IsMonth(int32_t month) { return month >= 0 && month < MonthCount; }

    Object::ExternalPtr<ComponentDescription> NomadTemplate;
    int32_t MinPopulation;
    Collection::Array<Object::ExternalPtr<ComponentDescription>> RequiredBuildings;
    float MinFraction;
    float MaxFraction;
    float DelayMonths;
    float DelayRandomMonths;
    int32_t FirstMonth;
    int32_t LastMonth;
    int32_t DecisionMonth;  // not stored
    int32_t EdgeMargin;     // not stored
    float DiseaseExposure;
    int32_t DiseaseExposureMonths;
};
