#include "citizen/CharacterDescription.h"

#include "citizen/CharacterComponent.h"
#include "io/Serializer.h"

#include <cmath>

REFLECTED_TYPE_DEFINE(CharacterDescription, Description);

namespace
{
    constexpr int32_t CharacterBodyVersion = 0;
}

CharacterDescription::CharacterDescription() : Radius(DefaultRadius) {}

CharacterDescription::~CharacterDescription() {}

bool CharacterDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, CharacterBodyVersion);
    serializer.Serialize(Radius);
    // The index places a character by its half size: a negative, zero or undefined one has no cell.
    if (serializer.GetDirection() == IO::Stream::DirectionRead && !(Radius > 0.0f && std::isfinite(Radius)))
        serializer.SetFailed();
    return !serializer.HasFailed();
}

Object::External* CharacterDescription::Reconstruct()
{
    this->~CharacterDescription();
    return new (this) CharacterDescription();
}

void CharacterDescription::Destruct()
{
    this->~CharacterDescription();
}

Object::External* CharacterDescription::Construct()
{
    return new (this) CharacterDescription();
}

uint32_t CharacterDescription::GetComponentType() const
{
    return CharacterComponent::TypeId();
}
