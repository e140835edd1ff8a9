/*
 * Keeps an animal and its herd linked from both ends: SetHerd is the one place here that changes
 * the herd's member list, and leaving the world goes through it with null. Persist stores only the
 * animal's end of the link, and LinksAgree tests it against the herd's list.
 */
#include "world/animals/WildAnimalComponent.h"

#include "entity/ReferenceList.h"
#include "io/Serializer.h"
#include "object/InternalPtr.h"
#include "world/animals/HerdComponent.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(WildAnimalComponent, Component);
REFLECTED_TYPE_DEFINE(WildAnimalDescription, Description);

namespace
{
    constexpr int32_t WildAnimalDescriptionBodyVersion = 0;
}

WildAnimalComponent::WildAnimalComponent() : herd(nullptr)
{
    ChangeFlags(Flags, ~Flags);
}

WildAnimalComponent::~WildAnimalComponent() {}

void WildAnimalComponent::SetHerd(HerdComponent* newHerd)
{
    // The old herd is left before the pointer is overwritten, since afterwards nothing here could
    // reach it. Passing the current herd removes the animal and adds it again.
    if (herd != nullptr)
        herd->RemoveMember(this);
    herd = newHerd;
    if (herd != nullptr)
        herd->AddMember(this);
}

void WildAnimalComponent::RemoveFromWorld()
{
    SetHerd(nullptr);
}

bool WildAnimalComponent::LinksAgree() const
{
    return herd == nullptr || CountReferences(herd->members, this) > 0;
}

void WildAnimalComponent::Persist(IO::Stream& stream)
{
    Component::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    Object::InternalPtr<HerdComponent> stored(herd);
    stored.Serialize(serializer);
    // Assigned directly, not through SetHerd, so reading adds no member to the herd's list.
    herd = stored.Get();
}

WildAnimalDescription::WildAnimalDescription() {}

WildAnimalDescription::~WildAnimalDescription() {}

bool WildAnimalDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, WildAnimalDescriptionBodyVersion);
    return !serializer.HasFailed();
}

Object::External* WildAnimalDescription::Reconstruct()
{
    this->~WildAnimalDescription();
    return new (this) WildAnimalDescription();
}

void WildAnimalDescription::Destruct()
{
    this->~WildAnimalDescription();
}

Object::External* WildAnimalDescription::Construct()
{
    return new (this) WildAnimalDescription();
}

uint32_t WildAnimalDescription::GetComponentType() const
{
    return WildAnimalComponent::TypeId();
}
