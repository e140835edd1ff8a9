/*
 * Sets the defaults of a walking character's tuning, carries it to and from a stream and names the
 * component type that uses it. Serialize is one path for both directions, so the order of its
 * calls is the stored layout. After a read it runs IsValid, which joins the two range checks, and
 * fails the serializer on bad values.
 */
#include "citizen/CharacterDescription.h"

#include "citizen/CharacterComponent.h"
#include "io/Serializer.h"

#include <cmath>

REFLECTED_TYPE_DEFINE(CharacterDescription, Description);

namespace
{
    constexpr int32_t CharacterBodyVersion = 0;
}

CharacterDescription::CharacterDescription()
    : Radius(DefaultRadius), YawOffset(0.0f), TurnDamping(0.85f), AnimationBlendTime(0.1f), CrowdedSpeed(1.0f),
      SpeedOnType1And9(1.0f), SpeedOnType0(1.0f), FixedHeight(false), Height(0.0f), MinHeight(-10.0f)
{
}

CharacterDescription::~CharacterDescription() {}

bool CharacterDescription::IsValidRadius(float radius)
{
    // The index places a character by its half size: a negative, zero or undefined one has no cell.
    return radius > 0.0f && std::isfinite(radius);
}

bool CharacterDescription::IsValidTurnDamping(float damping)
{
    // Outside 0 to 1 a turn overshoots further every step instead of settling.
    return damping >= 0.0f && damping <= 1.0f;
}

bool CharacterDescription::IsValid() const
{
    return IsValidRadius(Radius) && IsValidTurnDamping(TurnDamping);
}

bool CharacterDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, CharacterBodyVersion);
    serializer.Serialize(Radius);
    serializer.Serialize(YawOffset);
    serializer.Serialize(TurnDamping);
    serializer.Serialize(AnimationBlendTime);
    serializer.Serialize(CrowdedSpeed);
    serializer.Serialize(SpeedOnType1And9);
    serializer.Serialize(SpeedOnType0);
    serializer.Serialize(FixedHeight);
    serializer.Serialize(Height);
    serializer.Serialize(MinHeight);
    // Checked on reading alone; a write stores the fields as they stand. A stored turn damping of
    // 1.2, for example, fails the serializer and the call returns false.
    if (serializer.GetDirection() == IO::Stream::DirectionRead && !IsValid())
        serializer.SetFailed();
    return !serializer.HasFailed();
}

Object::External* CharacterDescription::Reconstruct()
{
    this->~CharacterDescription();
    // Built again in the same storage, so the object keeps its address while its fields return to
    // their defaults.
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
