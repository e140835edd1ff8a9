#pragma once

#include "citizen/Action.h"

#include <cstdint>

// Tells an entity's component something at once: a task reports a work step to its building, and every task's
// completion chain tells the citizen's own AI that the task is over. At Start the first component of the target whose
// class is exactly the named one (not a derived one) hears OnMessage (message, argument entity, first value, 0); a
// target without such a component fails the action, and with it the task.
//
// Stored form: the Action block, then one serializer block of version 0: references to the target and the argument
// entity, u32 component type id, i32 message, u32 first value, u32 second value.
class SendComponentMessage : public Action
{
    REFLECTED_TYPE(SendComponentMessage);

public:
    static constexpr int32_t BlockVersion = 0;
    static constexpr int32_t NoMessage = -1;

    // No target, no argument, type 0, NoMessage, values 0.
    SendComponentMessage();
    SendComponentMessage(ComponentEntity* target, uint32_t componentType, int32_t message, ComponentEntity* argument,
                         int32_t firstValue);
    ~SendComponentMessage() override;

    void Persist(IO::Stream& stream) override;
    ActionResult Start(ActionStack& stack) override;
    // The target or the argument entity.
    bool References(const ComponentEntity* entity) const override;

    ComponentEntity* target;
    ComponentEntity* argument;
    uint32_t componentType;
    int32_t message;
    uint32_t firstValue;
    uint32_t secondValue;  // always 0
};
