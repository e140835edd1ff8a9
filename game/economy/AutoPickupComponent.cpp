/*
 * Keeps a switchable list of work ids for a work place, together with the description that gives
 * the switch its starting value. Ids enter through AddWork while the switch is on, and the
 * player's control turns the switch over. List and switch are saved together, so a loaded game
 * continues with the same ids.
 */
#include "economy/AutoPickupComponent.h"

#include "io/Serializer.h"
#include "object/ExternalPtr.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(AutoPickupComponent, Component);
REFLECTED_TYPE_DEFINE(AutoPickupDescription, Description);

namespace
{
    constexpr int32_t AutoPickupDescriptionBodyVersion = 0;
}

AutoPickupComponent::AutoPickupComponent() : enabled(true) {}

AutoPickupComponent::~AutoPickupComponent() {}

void AutoPickupComponent::Initialize()
{
    if (const AutoPickupDescription* source = Object::ExternalPtr<AutoPickupDescription>::Cast(description))
        enabled = source->enabled;
}

void AutoPickupComponent::AddWork(int32_t workId)
{
    if (enabled)
        works.Add(workId);
}

int32_t AutoPickupComponent::GetControlState(int32_t)
{
    return enabled ? ControlOn : ControlOff;
}

void AutoPickupComponent::ToggleControl(int32_t)
{
    // The list is emptied on the way off, so switching back on starts without old ids.
    if (enabled)
        works.Clear();
    enabled = !enabled;
}

void AutoPickupComponent::Persist(IO::Stream& stream)
{
    Component::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    // The order of these two calls is the stored layout.
    serializer.Serialize(enabled);
    serializer.Serialize(works);
}

AutoPickupDescription::AutoPickupDescription() : enabled(true) {}

AutoPickupDescription::~AutoPickupDescription() {}

bool AutoPickupDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, AutoPickupDescriptionBodyVersion);
    serializer.Serialize(enabled);
    return !serializer.HasFailed();
}

Object::External* AutoPickupDescription::Reconstruct()
{
    // Ends the old object and builds a new one at the same address, so enabled is true again.
    // Construct skips the destructor because it starts from raw storage.
    this->~AutoPickupDescription();
    return new (this) AutoPickupDescription();
}

void AutoPickupDescription::Destruct()
{
    this->~AutoPickupDescription();
}

Object::External* AutoPickupDescription::Construct()
{
    return new (this) AutoPickupDescription();
}

uint32_t AutoPickupDescription::GetComponentType() const
{
    return AutoPickupComponent::TypeId();
}
