#pragma once

#include "entity/ControllerComponent.h"
#include "entity/StateDispatch.h"

#include <cstdint>

class StateMachine;

namespace System
{
    class Time;
}

// Marks an entity as a building that is built: a construction site and the building it becomes. So far only its
// presence is read (a tornado ruins what has it and can burn). It declares construction's states to the entity's
// state machine without acting in them yet: the construction itself comes with the work places.
//
// Stored form: the controller's part alone.
class BuildComponent : public ControllerComponent
{
    REFLECTED_TYPE(BuildComponent);

public:
    // Construction's states: the site planned, being built, and the finished building operating; removal (3) may
    // follow any of them.
    enum State : int32_t
    {
        StatePlanned = 1,
        StateOperating = 2,
        StateRemovalOrdered = 3,
        StateBuilding = 8,
    };

    BuildComponent();
    ~BuildComponent() override;

    int32_t GetInitialState() const override { return StatePlanned; }
    StateDispatch<>* GetStateDispatch() override { return &node; }
    // Planned (enter, tick) to building or removal; building (enter, tick, exit) to operating (with a transition
    // callback) or removal; operating to removal. Each callback so far leaves the state to the entity's other
    // controllers.
    static int32_t RegisterStates();

private:
    bool OnStateChange(StateMachine& machine);
    bool OnStateTick(StateMachine& machine, const System::Time& elapsed);
    void OnFinished(StateMachine& machine, int32_t index, int32_t position);

    StateDispatch<BuildComponent> node;
};
