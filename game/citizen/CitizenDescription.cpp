#include "citizen/CitizenDescription.h"

#include "io/Serializer.h"

REFLECTED_TYPE_DEFINE(CitizenDescription, Description);

namespace
{
    constexpr int32_t BodyVersion = 0;
}

CitizenDescription::CitizenDescription()
    : AdultAge(2.0f),
      MaxHealth(10.0f),
      MaxHappiness(10.0f),
      NoToolWorkFactor(DefaultNoToolWorkFactor),
      FertileAgeMin(2.0f),
      LifeSpanBase(15.0f),
      FullEducation(DefaultFullEducation)
{
}

CitizenDescription::~CitizenDescription() {}

bool CitizenDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, BodyVersion);
    return true;
}

Object::External* CitizenDescription::Reconstruct()
{
    this->~CitizenDescription();
    return new (this) CitizenDescription();
}

void CitizenDescription::Destruct()
{
    this->~CitizenDescription();
}

Object::External* CitizenDescription::Construct()
{
    return new (this) CitizenDescription();
}
