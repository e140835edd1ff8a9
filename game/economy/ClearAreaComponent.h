#pragma once

#include "entity/ControllerComponent.h"
#include "entity/Description.h"
#include "entity/FieldlessDescription.h"
#include "entity/StateDispatch.h"
#include "object/ExternalPtr.h"

#include <cstdint>

class ComponentDescription;
class ClearAreaDescription;
class StateMachine;

namespace IO
{
    class Stream;
}

namespace System
{
    class Time;
}

// Clears the footprint of a building, field or orchard before it uses it: in the clearing states (0, and 21 for
// fields clearing again) it waits, checking every tick, until nothing it must remove stands on the footprint (roads
// too, when the ground must be plain); then the ground is levelled under the footprint (state 1) and the entity is
// told the area is ready (state 2, EventAreaCleared). With the zero-cost rule, or when its kind asks for it, every
// other entity on the footprint is removed at once on entering the clearing state.
//
// A footprint that is not clear on entering a clearing state publishes a ClearArea work through the entity's
// WorkComponent for the laborers, filed under the job categories of what stands there (GetWorkMask) and keeping the
// entity's priority when the kind asks for it; the work is withdrawn when the clearing state is left.
//
// Stored form: the controller's part, then one serializer block of version 0: i32 occupiedAtStart.
class ClearAreaComponent : public ControllerComponent
{
    REFLECTED_TYPE(ClearAreaComponent);

public:
    static constexpr int32_t BlockVersion = 0;
    static constexpr uint32_t Flags = FlagInitialize;
    enum State : int32_t
    {
        StateClearing = 0,
        StateLevelled = 1,
        StateCleared = 2,
        StateRemovalOrdered = 3,
        StateClearingAgain = 21,
    };
    // The entity events: the area is ready, the ground under the footprint was levelled.
    static constexpr int32_t EventAreaCleared = 1;
    static constexpr int32_t EventGroundLevelled = 5;

    ClearAreaComponent();
    ~ClearAreaComponent() override;

    void Persist(IO::Stream& stream) override;
    int32_t GetInitialState() const override { return StateClearing; }
    StateDispatch<>* GetStateDispatch() override { return &node; }
    // Clearing and clearing again (enter: StartClearing, tick: CheckClear, exit: EndClearing) to 1 or 3; 1 (enter:
    // LevelGround, then state 2) to 2 or 3; 2 (enter: EventAreaCleared) to 3. The tick of the clearing states
    // leaves the tick to the entity's other controllers too; every other callback answers handled.
    static int32_t RegisterStates();

    // Whether nothing the kind must remove stands on the footprint (see ClearAreaDescription).
    bool IsAreaClear() const;
    // The footprint's tiles whose occupant is another entity.
    int32_t CountOccupiedTiles() const;
    // With the kind's levelGround: the footprint's ground heights written into the terrain, then
    // EventGroundLevelled.
    void LevelGround();
    // Every other entity on the footprint is destroyed.
    void RemoveOccupants();
    // The clearing work's mask: bit 0, and for every occupant that is a natural resource yielding a raw material the
    // felling's category bit of that good (wood, else iron, else stone; RawMaterialDescription::
    // GetBuildingMaterialFlag).
    uint32_t GetWorkMask() const;

    ClearAreaDescription* GetClearAreaDescription() const;
    // The description's values, a default description's without one.
    const ClearAreaDescription& GetValues() const;

    int32_t occupiedAtStart;

private:
    bool StartClearing(StateMachine& machine);
    bool CheckClear(StateMachine& machine, const System::Time& elapsed);
    bool EndClearing(StateMachine& machine);
    bool EnterLevelled(StateMachine& machine);
    bool EnterCleared(StateMachine& machine);

    StateDispatch<ClearAreaComponent> node;
};

// The companion of an entity that exists only to have its footprint cleared: when the entity reaches state 2 (the
// area is ready) the entity is destroyed.
//
// Stored form: the controller's part, then one empty serializer block of version 0.
class ClearResourceComponent : public ControllerComponent
{
    REFLECTED_TYPE(ClearResourceComponent);

public:
    static constexpr int32_t BlockVersion = 0;
    static constexpr uint32_t Flags = FlagInitialize;
    static constexpr int32_t StateCleared = ClearAreaComponent::StateCleared;
    static constexpr int32_t StateRemovalOrdered = ClearAreaComponent::StateRemovalOrdered;

    ClearResourceComponent();
    ~ClearResourceComponent() override;

    void Persist(IO::Stream& stream) override;
    int32_t GetInitialState() const override { return StateCleared; }
    StateDispatch<>* GetStateDispatch() override { return &node; }
    // 2 (enter: the entity destroyed, handled) to 3.
    static int32_t RegisterStates();

private:
    bool EnterCleared(StateMachine& machine);

    StateDispatch<ClearResourceComponent> node;
};

// The description of a kind whose entities exist to have their footprint cleared: no values. Its entities get a
// ClearResourceComponent.
class ClearResourceDescription : public FieldlessDescription<ClearResourceDescription, ClearResourceComponent, 1>
{
    REFLECTED_TYPE(ClearResourceDescription);
};

// What must leave a kind's footprint before it is used: natural resources (only those of the filter's kind, when
// one is given), road tiles, piles (with pickUpPiles the footprint must be wholly unoccupied); whether the ground is
// levelled afterwards and whether occupants are removed at once. keepPriority and spare belong to the clearing work.
//
// Body: one serializer block of version 0: the resource filter (a resource reference, null allowed), bool
// clearResources, clearGround, pickUpPiles, keepPriority, levelGround, removeOccupants, i32 spare.
class ClearAreaDescription : public Description
{
    REFLECTED_TYPE(ClearAreaDescription);

public:
    static constexpr int32_t FileVersion = 6;

    ClearAreaDescription();
    ~ClearAreaDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();
    uint32_t GetComponentType() const override;

    Object::ExternalPtr<ComponentDescription> resourceFilter;
    bool clearResources;
    bool clearGround;
    bool pickUpPiles;
    bool keepPriority;
    bool levelGround;
    bool removeOccupants;
    int32_t spare;
};
