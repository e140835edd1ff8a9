#pragma once

#include "entity/Description.h"

#include <cstdint>

// The movement tuning of the walking characters of an entity kind; its entities get a CharacterComponent. So far it
// holds the first of its values: the half size of a character in the spatial index of characters.
class CharacterDescription : public Description
{
    REFLECTED_TYPE(CharacterDescription);

public:
    static constexpr int32_t FileVersion = 6;
    static constexpr float DefaultRadius = 0.25f;

    CharacterDescription();
    ~CharacterDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    // One serializer block of version 0: f32 Radius. A radius that is not positive and finite fails the read.
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();
    uint32_t GetComponentType() const override;

    float Radius;  // the half side of the character's square in the spatial index
};
