#pragma once

#include "entity/Description.h"

#include <cstdint>

// The tuning values of the citizens of an entity kind. It creates no component of its own: the citizen's
// CitizenComponent reads it.
class CitizenDescription : public Description
{
    REFLECTED_TYPE(CitizenDescription);

public:
    static constexpr int32_t FileVersion = 16;
    static constexpr float DefaultNoToolWorkFactor = 5.0f;
    static constexpr int32_t DefaultFullEducation = 200;

    CitizenDescription();
    ~CitizenDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    // One serializer block of version 0, empty: no value is stored yet, each keeps its default.
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();

    float AdultAge;      // in years: a younger citizen is a child
    float MaxHealth;     // the top of a citizen's health
    float MaxHappiness;  // the top of a citizen's happiness
    float NoToolWorkFactor;  // work that needs tools lasts this many times longer for a citizen without any
    // The start adults of a new map are aged from FertileAgeMin up to half of LifeSpanBase.
    float FertileAgeMin;  // in years: the youngest age of conceiving
    float LifeSpanBase;   // in years: a citizen's life span before its tolerance
    int32_t FullEducation;   // education points of a citizen who finished school
};
