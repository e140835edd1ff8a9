#pragma once

#include "entity/ControllerComponent.h"
#include "entity/FieldlessDescription.h"
#include "entity/StateDispatch.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

class StateMachine;

// Takes the piles lying on its entity's footprint straight into the entity's storage: every tick of state 0, the
// footprint's tiles row by row, each pile whose whole amount the storage can take is added to it and destroyed. A
// pile that does not fit stays whole. Needs the entity's MapComponent and StorageComponent (nothing happens
// without them).
//
// Stored form: the controller's part, then one empty serializer block of version 0.
class AbsorbResourceComponent : public ControllerComponent
{
    REFLECTED_TYPE(AbsorbResourceComponent);

public:
    static constexpr int32_t BlockVersion = 0;
    static constexpr int32_t AbsorbingState = 0;

    AbsorbResourceComponent();
    ~AbsorbResourceComponent() override;

    void Persist(IO::Stream& stream) override;
    int32_t GetInitialState() const override { return AbsorbingState; }
    StateDispatch<>* GetStateDispatch() override { return &node; }
    // State 0 with AbsorbPiles as its tick, which leaves the state to the entity's other controllers too.
    static int32_t RegisterStates();

    void AbsorbPiles();

private:
    bool OnTick(StateMachine& machine, const System::Time& elapsed);

    StateDispatch<AbsorbResourceComponent> node;
};

// The description of a kind whose buildings absorb the piles on their footprint: no values. Its entities get an
// AbsorbResourceComponent.
class AbsorbResourceDescription
    : public FieldlessDescription<AbsorbResourceDescription, AbsorbResourceComponent, 1>
{
    REFLECTED_TYPE(AbsorbResourceDescription);
};
