#pragma once

#include "entity/ControllerComponent.h"
#include "entity/StateDispatch.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace System
{
    class Time;
}

class StateMachine;
class Work;

// The controller of a building whose workers produce (a workshop, a hunting lodge, a fishing dock, a forester): once
// the building operates it either produces (state 13), with one Work registered with the work manager under mask 1
// and its work place open, or idles (state 14), with no Work and the work place closed so that its workers move
// elsewhere. The player toggles between the two through the building's window (message 0); a building that may
// produce no more (StopProducing) idles for good. The kinds supply the Work and may react to the start and stop of
// production and to every production tick.
//
// On entering production for the first time the building's "create" points are turned into plain, unoccupied ground,
// so that products can be laid on them.
//
// Stored form: the controller's part, then one serializer block of version 0: bool stopped. The kinds write their own
// block after it.
class ResourceProduceComponent : public ControllerComponent
{
    REFLECTED_TYPE(ResourceProduceComponent);

public:
    static constexpr uint32_t Flags = FlagInitialize;
    static constexpr int32_t BlockVersion = 0;
    static constexpr int32_t StateOperating = 2;
    static constexpr int32_t StateRemovalOrdered = 3;
    static constexpr int32_t StateProducing = 13;
    static constexpr int32_t StateIdle = 14;
    static constexpr int32_t InitialState = StateOperating;
    // The state-machine message of the player's toggle.
    static constexpr int32_t MessageToggle = 0;
    // The work mask the production Work is registered with.
    static constexpr int32_t WorkMask = 1;
    // The bits of GetControlState.
    enum ControlBits : int32_t
    {
        ControlAvailable = 1,  // the building can be toggled
        ControlOn = 2,         // the building is not idle
    };

    // Not stopped.
    ResourceProduceComponent();
    ~ResourceProduceComponent() override;

    void Persist(IO::Stream& stream) override;
    int32_t GetInitialState() const override { return InitialState; }
    StateDispatch<>* GetStateDispatch() override { return &node; }
    // Operating (2, enter: to 14 when stopped, else 13) to 13 (preparing the create points), 14 and 3; producing
    // (13, enter and tick; message 0 to 14) to 14 and 3 (stopping production); idle (14, enter; message 0 to 13 unless
    // stopped) to 13 and 3. The enters of 2 and 13 and the tick leave the state to the entity's other controllers too.
    static int32_t RegisterStates();

    // ControlOn unless the life-cycle state (pending first) is 14, with ControlAvailable when not stopped and the
    // state is 13 or 14. The control number is not used.
    int32_t GetControlState(int32_t control) override;
    // Sends the toggle message to the current state and processes the machine at once; in a state without a handler
    // (2, the removal states) nothing happens. The control number is not used.
    void ToggleControl(int32_t control) override;

    // A new Work of the building's kind for this entity, not yet registered.
    virtual Work* CreateWork() = 0;
    // After the Work was registered and the work place opened.
    virtual void OnStartProducing() {}
    // After production stopped (entering 14) and on leaving 13 for 3.
    virtual void OnStopProducing() {}
    // Every tick while producing.
    virtual void ProductionTick(const System::Time& elapsed) {}

    // The building may produce no more: stopped, and sent to idle unless it is.
    void StopProducing();
    // The entity's life-cycle state, the pending one first; StateMachine::NoState without a machine.
    int32_t GetLifeCycleState() const;

    bool stopped;  // no production can resume

private:
    bool OnEnterOperating(StateMachine& machine);
    bool OnEnterProducing(StateMachine& machine);
    bool OnTickProducing(StateMachine& machine, const System::Time& elapsed);
    bool OnEnterIdle(StateMachine& machine);
    bool OnToggleProducing(StateMachine& machine, int32_t position, int32_t message);
    bool OnToggleIdle(StateMachine& machine, int32_t position, int32_t message);
    void PrepareCreatePoints(StateMachine& machine, int32_t index, int32_t position);
    void LeaveProducing(StateMachine& machine, int32_t index, int32_t position);
    // Requests the state of the entity's machine, nothing without one.
    void Request(int32_t state) const;

    StateDispatch<ResourceProduceComponent> node;
};
