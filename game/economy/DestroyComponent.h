#pragma once

#include "entity/ControllerComponent.h"
#include "entity/Description.h"
#include "entity/StateDispatch.h"
#include "object/ExternalPtr.h"
#include "system/Time.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

class ComponentDescription;
class DestroyDescription;
class StateMachine;

// How a building leaves the world: the building life cycle from the player's removal order on, and the damage of
// fires and tornadoes. The entity's controllers share one state machine, whose life-cycle states are named here.
//
// Removal: ordered (3), every controller stops its operation and the building goes on to emptying (4): the work place
// turns to builders and laborers carry the stored goods away (a ClearStorage work); once the storage is empty and
// nobody is carrying any more, dismantling (5): builders take the building down step by step (a BuildStructure work
// in dismantle mode, whose steps send MessageStep here), then the entity leaves the world, leaving part of its
// building materials on its footprint as piles (salvage) and, for a rebuild or an upgrade, a new entity of the
// target kind in its place, with the salvage beside it (the new site's footprint takes its tiles). A site with no
// step done goes at once, its stock returned in full. Cancelling (message 0 in 4 and 5) goes back to the state the
// building's stage shows.
//
// Damage: removal ordered, then damaged (6): the stored goods are lost, the model sinks stage by stage while the
// damage lasts and wears its damaged materials; message 2 (or SetRuined) makes it a ruin (7), which the player
// rebuilds (message 0: dismantled, then a new site of the same building) or clears (message 1).
//
// Stored form: the controller's part, then one serializer block of version 0: i32 dismantleDone, i32
// dismantleRequired, bool salvage, the target (a ComponentDescription reference, null allowed), bool damaged, the
// damage timer. Negative step counts fail the block.
class DestroyComponent : public ControllerComponent
{
    REFLECTED_TYPE(DestroyComponent);

public:
    static constexpr int32_t BlockVersion = 0;
    static constexpr uint32_t Flags = FlagInitialize;

    // The building life cycle's states, shared by every controller of a building.
    enum State : int32_t
    {
        StateClearing = 0,
        StateGathering = 1,
        StateOperating = 2,
        StateRemovalOrdered = 3,
        StateEmptying = 4,
        StateDismantling = 5,
        StateDamaged = 6,
        StateRuin = 7,
        StateBuilding = 8,
        StateClearingAgain = 21,
    };
    // The life cycle's state-machine messages: cancel the removal (in 4 and 5) or rebuild the ruin (in 7); clear the
    // ruin (in 7); become a ruin (in 6).
    enum Message : int32_t
    {
        MessageCancel = 0,
        MessageRebuild = 0,
        MessageClear = 1,
        MessageRuin = 2,
    };
    // The component message of one finished dismantling step.
    static constexpr int32_t MessageStep = 0;
    // The status icon of a building being removed.
    static constexpr int32_t StatusBeingRemoved = 5;
    // The most units a salvage pile takes, in storage units.
    static constexpr int32_t PileUnits = 100;
    // Ground heights at which a footprint tile takes a salvage pile: from the first up to below the second.
    static constexpr float SalvageGroundLow = 0.0f;
    static constexpr float SalvageGroundHigh = 0.2f;

    // No steps, no salvage, no target, not damaged, no damage time.
    DestroyComponent();
    ~DestroyComponent() override;

    void Persist(IO::Stream& stream) override;
    // The target is the description's.
    void Initialize() override;
    // MessageStep: one more dismantling step done; other messages are ignored.
    void OnMessage(int32_t message, ComponentEntity* sender, int32_t first, int32_t second) override;
    int32_t GetInitialState() const override { return StateEmptying; }
    StateDispatch<>* GetStateDispatch() override { return &node; }
    // Removal ordered (enter EnterRemoval) to emptying or damaged; damaged (enter EnterDamaged, tick TickDamage,
    // exit LeaveDamaged, message 2 to the ruin) to ruin; ruin (messages 0 RebuildRuin and 1 ClearRuin) to clearing,
    // building or dismantling; emptying (enter EnterEmptying, tick CheckEmptied, message 0 CancelRemoval) to
    // dismantling or operating; dismantling (enter EnterDismantling, tick CheckDismantled, message 0 CancelRemoval)
    // to clearing, operating or building. The enters of 3, 4 and 6 leave the state to the entity's other
    // controllers as well; every other callback answers handled.
    static int32_t RegisterStates();

    // The life-cycle state asked about is the pending one when a change is pending, else the current one; false for
    // an entity without a state machine.
    // Removal ordered, emptying or dismantling.
    bool IsBeingRemoved() const;
    // Damaged (burning or struck).
    bool IsBeingDamaged() const;
    // Damaged or a ruin.
    bool IsDamaged() const;
    bool IsRuin() const;
    // Whether the target is the entity's own kind (a rebuild).
    bool TargetIsOwnDescription() const;
    // Whether the target is neither the entity's own kind nor the description's target.
    bool IsUpgrade() const;

    // The player's removal order: nothing while the building burns, clears a ruin, and otherwise enters any pending
    // state, then removal, at once. Refused (nothing changes) in states that do not lead to removal.
    void RequestRemoval();
    // The removal window's buttons: cancel and give the description's target back; cancel or rebuild the ruin
    // (message 0); clear the ruin (message 1).
    void Reclaim();
    void Rebuild();
    void Destroy();
    // Damage begins for the duration (0: at once, as a tornado's): the building is removed into the damaged state
    // within the call. False, changing nothing, for a site where no step was done, an entity without a state machine
    // and a building whose state cannot lead to removal (already damaged or being removed).
    bool BeginDamage(const System::Time& duration);
    // A damaged building becomes a ruin at once; nothing in any other state.
    void SetRuined();

    DestroyDescription* GetDestroyDescription() const;

    int32_t dismantleDone;
    int32_t dismantleRequired;
    bool salvage;
    bool damaged;  // set when damage begins; never cleared
    Object::ExternalPtr<ComponentDescription> target;
    System::Time damageTimer;  // the damage time left in the damaged state; 0 for none

private:
    bool EnterRemoval(StateMachine& machine);
    bool EnterEmptying(StateMachine& machine);
    bool CheckEmptied(StateMachine& machine, const System::Time& elapsed);
    bool EnterDismantling(StateMachine& machine);
    bool CheckDismantled(StateMachine& machine, const System::Time& elapsed);
    bool CancelRemoval(StateMachine& machine, int32_t position, int32_t message);
    bool EnterDamaged(StateMachine& machine);
    bool TickDamage(StateMachine& machine, const System::Time& elapsed);
    bool LeaveDamaged(StateMachine& machine);
    bool BecomeRuin(StateMachine& machine, int32_t position, int32_t message);
    bool RebuildRuin(StateMachine& machine, int32_t position, int32_t message);
    bool ClearRuin(StateMachine& machine, int32_t position, int32_t message);

    StateMachine* GetMachine() const;
    int32_t GetLifeState() const;
    bool IsStorageEmpty() const;
    // The entity leaves the world, its footprint free; then, with salvage, the materials lie on it.
    void LeaveWorld();
    // The model one stage lower (not below the lowest damage stage nor 0), the damaged materials, the ruin's decal.
    void DamageStep();
    // Where salvage piles lie: on the footprint's free flat tiles, or, when a new site stands on the footprint, on
    // the free tile nearest to each footprint tile (TileMap::FindDropTile).
    enum SalvagePlace : int32_t
    {
        SalvageOnFootprint,
        SalvageBeside,
    };
    // Piles of the building materials, one for each footprint tile at most, row by row; what finds no tile is lost.
    void DropSalvage(int32_t x, int32_t y, int32_t width, int32_t height, SalvagePlace place);
    // The work place back to builders, when the entity has one.
    void BeginBuilderMode();

    StateDispatch<DestroyComponent> node;
};

// The kind of a building's life cycle: what it turns into when dismantled (null: nothing), how its damaged model and
// its ruin look.
//
// Body: one serializer block of version 0: target (a ComponentDescription reference, null allowed), i32
// damagedMaterialSet, i32 ruinDecalVariant, i32 lowestDamageStage.
class DestroyDescription : public Description
{
    REFLECTED_TYPE(DestroyDescription);

public:
    static constexpr int32_t FileVersion = 5;

    // No target, material set 1, decal variant 1, lowest stage 0.
    DestroyDescription();
    ~DestroyDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();
    uint32_t GetComponentType() const override;

    Object::ExternalPtr<ComponentDescription> target;
    int32_t damagedMaterialSet;  // the material list of the building's mesh once damaged
    int32_t ruinDecalVariant;    // the decal material of the ruin
    int32_t lowestDamageStage;   // the lowest mesh damage lowers the model to
};
