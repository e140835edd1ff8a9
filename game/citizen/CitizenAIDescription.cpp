/*
 * Ties this description to CitizenAIComponent through its type id. There are no values to store,
 * so a load or save succeeds exactly when the serializer block itself does.
 */
#include "citizen/CitizenAIDescription.h"

#include "citizen/CitizenAIComponent.h"
#include "io/Serializer.h"

REFLECTED_TYPE_DEFINE(CitizenAIDescription, Description);

namespace
{
    constexpr int32_t CitizenAIBodyVersion = 0;
}

CitizenAIDescription::CitizenAIDescription() {}

CitizenAIDescription::~CitizenAIDescription() {}

bool CitizenAIDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, CitizenAIBodyVersion);
    return !serializer.HasFailed();
}

Object::External* CitizenAIDescription::Reconstruct()
{
    // The new object is built in the same memory, so the old one must be destroyed first.
    this->~CitizenAIDescription();
    return new (this) CitizenAIDescription();
}

void CitizenAIDescription::Destruct()
{
    this->~CitizenAIDescription();
}

Object::External* CitizenAIDescription::Construct()
{
    return new (this) CitizenAIDescription();
}

uint32_t CitizenAIDescription::GetComponentType() const
{
    return CitizenAIComponent::TypeId();
}
