#include "entity/ControllerComponent.h"

#include "io/Serializer.h"

REFLECTED_TYPE_DEFINE_ABSTRACT(ControllerComponent, Component);

namespace
{
    constexpr int32_t ControllerBlockVersion = 0;
}

// The node, a member of the concrete class, is gone by now; it stays linked in the chain, which is not walked again
// once the entity deletes its components.
ControllerComponent::~ControllerComponent() {}

void ControllerComponent::Persist(IO::Stream& stream)
{
    Component::Persist(stream);
    IO::Serializer serializer(stream, ControllerBlockVersion);
}
