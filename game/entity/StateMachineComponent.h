#pragma once

#include "entity/Component.h"
#include "entity/Description.h"
#include "entity/StateDispatch.h"
#include "entity/StateMachine.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

// The state machine of an entity that behaves: the root node of its chain and the machine. At Initialize the nodes
// of the entity's controllers (its components derived from ControllerComponent, in component order) are linked
// outward to the root, the last controller innermost, and the first controller's initial state becomes pending; it
// is entered when the entity is added to the world. Every step processes the machine with an update, every group
// visit with a tick.
//
// The machine does not exit its state when the entity is removed or deleted.
class StateMachineComponent : public Component
{
    REFLECTED_TYPE(StateMachineComponent);

public:
    static constexpr uint32_t Flags = FlagInitialize | FlagAddToWorld | FlagUpdate | FlagTick | FlagCarried;

    StateMachineComponent();
    ~StateMachineComponent() override;

    // The component's record, then one serializer block of version 0: the current state, its index, the pending
    // state and the pending transition, an i8 each. The chain is not saved.
    void Persist(IO::Stream& stream) override;
    // Builds the chain; the first controller's initial state becomes pending (the root's state when the entity has
    // no controller or no node declares it).
    void Initialize() override;
    // Enters the initial state.
    void AddToWorld() override;
    void Update(const System::Time& step) override;
    void Tick(const System::Time& elapsed) override;
    // Builds the chain again and finds the current state's node and index in it; a saved current state that no node
    // declares starts the machine over in the initial state. The pending change stays.
    void AfterLoad() override;

    // The root's table: state RootState, without callbacks.
    static int32_t RegisterStates();
    // The machine of the entity's StateMachineComponent; null for no entity or one without.
    static StateMachine* MachineOf(ComponentEntity* entity);

    StateDispatch<StateMachineComponent> rootNode;
    StateMachine machine;

private:
    // Links the chain; the initial state of the entity's first controller when some node declares it, else the
    // root's state.
    int32_t BuildChain();
};

// The description that gives an entity kind its state machine: no data.
class StateMachineDescription : public Description
{
    REFLECTED_TYPE(StateMachineDescription);

public:
    static constexpr int32_t FileVersion = 1;

    StateMachineDescription() = default;
    ~StateMachineDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    // One empty serializer block of version 0.
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();
    uint32_t GetComponentType() const override;
};
