/*
 * Holds what components share: the owning entity, the description and a word of flags. Derived
 * classes set their flags in the constructor and call Persist first in their own.
 */
#include "entity/Component.h"

#include "entity/ComponentEntity.h"
#include "entity/Description.h"
#include "io/Serializer.h"
#include "object/ExternalPtr.h"
#include "object/InternalPtr.h"

REFLECTED_TYPE_DEFINE_ABSTRACT(Component, Object::Internal);

namespace
{
    constexpr int32_t ComponentBlockVersion = 0;
}

Component::Component() : entity(nullptr), description(nullptr), flags(FlagInitialize) {}

Component::~Component() {}

void Component::ChangeFlags(uint32_t set, uint32_t clear)
{
    uint32_t old = flags;
    flags = (old | set) & ~clear;
    // The exclusive or leaves just the bits that changed, so setting a flag already set does not
    // make the entity refresh.
    if (((old ^ flags) & NotifyingFlags) != 0 && entity != nullptr)
        entity->RefreshFlags();
}

void Component::Persist(IO::Stream& stream)
{
    Object::Internal::Persist(stream);
    IO::Serializer serializer(stream, ComponentBlockVersion);
    // Local pointer objects carry the raw fields through the serializer; on reading, the results
    // are copied back below.
    Object::InternalPtr<ComponentEntity> owner(entity);
    serializer.Serialize(owner);
    serializer.Serialize(flags);
    Object::ExternalPtr<Description> source(description);
    serializer.Serialize(source);
    if (serializer.GetDirection() == IO::Stream::DirectionRead)
    {
        // A component exists only as a part of its entity.
        if (owner.IsNull())
            serializer.SetFailed();
        entity = owner.Get();
        description = source.Get();
    }
}
