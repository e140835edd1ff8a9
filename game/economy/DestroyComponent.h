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

// How a building leaves the world. So far it keeps the part of the building life cycle that the disasters drive, in a
// state of its own: a building is operating until damage begins (burning or struck), then damaged for the damage
// time, then a ruin. It declares the life cycle's states to the entity's state machine without acting in them yet;
// the player's removal order, emptying, dismantling and the rebuild come with the building life cycle.
//
// Stored form: the controller's part, then one serializer block of version 0: i32 state, bool damaged, the damage
// timer. A state outside the life cycle's fails the block.
class DestroyComponent : public ControllerComponent
{
    REFLECTED_TYPE(DestroyComponent);

public:
    static constexpr int32_t BlockVersion = 0;

    // The life-cycle states this component takes part in.
    enum State : int32_t
    {
        StateClearing = 0,
        StateOperating = 2,
        StateRemovalOrdered = 3,
        StateEmptying = 4,
        StateDismantling = 5,
        StateDamaged = 6,
        StateRuin = 7,
        StateBuilding = 8,
    };
    // The life cycle's messages it declares: remove (0), destroy (1), repair (2).
    enum Message : int32_t
    {
        MessageRemove = 0,
        MessageDestroy = 1,
        MessageRepair = 2,
    };

    // Operating, not damaged, no damage time.
    DestroyComponent();
    ~DestroyComponent() override;

    void Persist(IO::Stream& stream) override;
    int32_t GetInitialState() const override { return StateEmptying; }
    StateDispatch<>* GetStateDispatch() override { return &node; }
    // The life cycle's states from removal on (3 to 7) with their transitions and messages; each callback so far
    // leaves the state to the entity's other controllers.
    static int32_t RegisterStates();

    // Removal ordered, emptying or dismantling.
    bool IsBeingRemoved() const;
    // Burning or struck.
    bool IsBeingDamaged() const { return state == StateDamaged; }
    // Damaged or a ruin.
    bool IsDamaged() const { return state == StateDamaged || state == StateRuin; }
    bool IsRuin() const { return state == StateRuin; }
    // Damage begins for the time: true. False (nothing changes) for a building already damaged or being removed.
    bool BeginDamage(const System::Time& duration);
    // A damaged building becomes a ruin; nothing in any other state.
    void SetRuined();

    int32_t state;
    bool damaged;
    System::Time damageTimer;

private:
    bool OnStateChange(StateMachine& machine);
    bool OnStateTick(StateMachine& machine, const System::Time& elapsed);
    bool OnStateMessage(StateMachine& machine, int32_t position, int32_t message);

    StateDispatch<DestroyComponent> node;
};

// The kind of a building's life cycle: what it is rebuilt as, how its damaged model and ruin look.
//
// Body: one serializer block of version 0: target (a ComponentDescription reference, null allowed), i32
// damagedMaterialSet, i32 ruinDecalVariant, i32 lowestDamageStage.
class DestroyDescription : public Description
{
    REFLECTED_TYPE(DestroyDescription);

public:
    static constexpr int32_t FileVersion = 5;

    DestroyDescription();
    ~DestroyDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();
    uint32_t GetComponentType() const override;

    Object::ExternalPtr<ComponentDescription> target;
    int32_t damagedMaterialSet;
    int32_t ruinDecalVariant;
    int32_t lowestDamageStage;
};
