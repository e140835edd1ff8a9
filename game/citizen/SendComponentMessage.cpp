/*
 * Delivers one message to one component of a target entity as a step on an action stack. The
 * constructor fixes the receiver's type and the values, Start finds the component and calls it,
 * and Persist carries the same fields through a save.
 */
#include "citizen/SendComponentMessage.h"

#include "entity/Component.h"
#include "entity/ComponentEntity.h"
#include "io/Serializer.h"
#include "object/InternalPtr.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(SendComponentMessage, Action);

SendComponentMessage::SendComponentMessage()
    : target(nullptr), argument(nullptr), componentType(0), message(NoMessage), firstValue(0), secondValue(0)
{
}

SendComponentMessage::SendComponentMessage(ComponentEntity* to, uint32_t type, int32_t sent, ComponentEntity* with,
                                           int32_t first)
    : target(to),
      argument(with),
      componentType(type),
      message(sent),
      firstValue(static_cast<uint32_t>(first)),
      secondValue(0)
{
}

SendComponentMessage::~SendComponentMessage() {}

ActionResult SendComponentMessage::Start(ActionStack&)
{
    if (target == nullptr)
        return ActionFailed;
    const Collection::Array<Component*>& components = target->GetComponents();
    for (int32_t i = 0; i < components.GetCount(); ++i)
    {
        if (components[i] != nullptr && components[i]->Type() == componentType)
        {
            // The receiver runs inside this call, so its reaction is over before the action
            // reports that it is done.
            components[i]->OnMessage(message, argument, static_cast<int32_t>(firstValue),
                                     static_cast<int32_t>(secondValue));
            return ActionDone;
        }
    }
    return ActionFailed;
}

bool SendComponentMessage::References(const ComponentEntity* entity) const
{
    // The null test matters because a message without an argument holds a null pointer, which
    // would otherwise match a null entity.
    return entity != nullptr && (target == entity || argument == entity);
}

void SendComponentMessage::Persist(IO::Stream& stream)
{
    Action::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    // The raw pointers are wrapped only to be stored as references; assigning them back restores
    // them on reading and changes nothing on writing.
    Object::InternalPtr<ComponentEntity> storedTarget(target);
    storedTarget.Serialize(serializer);
    target = storedTarget.Get();
    Object::InternalPtr<ComponentEntity> storedArgument(argument);
    storedArgument.Serialize(serializer);
    argument = storedArgument.Get();
    serializer.Serialize(componentType);
    serializer.Serialize(message);
    serializer.Serialize(firstValue);
    serializer.Serialize(secondValue);
}
