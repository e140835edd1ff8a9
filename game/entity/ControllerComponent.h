#pragma once

#include "entity/Component.h"
#include "entity/StateDispatch.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

// A component that behaves through the entity's state machine (construction, production, trade, farming, removal...).
// Each concrete class declares its states once in its StateTable (STATE_TABLE_DEFINE) and holds one
// StateDispatch<its class> member, owned by the component, that StateMachineComponent links into the entity's chain
// in component order.
class ControllerComponent : public Component
{
    REFLECTED_TYPE(ControllerComponent);

public:
    ControllerComponent() = default;
    ~ControllerComponent() override;

    // The component's record, then one empty serializer block of version 0.
    void Persist(IO::Stream& stream) override;

    // The state the entity starts in when this controller is the entity's first one.
    virtual int32_t GetInitialState() const = 0;
    // The controller's own node.
    virtual StateDispatch<>* GetStateDispatch() = 0;
};
