#pragma once

#include "entity/Description.h"

#include <cstdint>

// The movement tuning of the walking characters of an entity kind; its entities get a CharacterComponent: their
// size in the spatial index of characters, how the model's yaw relates to the heading and how fast it turns, the
// blend time of the animations played on them, the walking speed factors, and how they are placed in height.
class CharacterDescription : public Description
{
    REFLECTED_TYPE(CharacterDescription);

public:
    static constexpr int32_t FileVersion = 6;
    static constexpr float DefaultRadius = 0.25f;

    // The defaults of every field.
    CharacterDescription();
    ~CharacterDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    // One serializer block of version 0: f32 Radius, f32 YawOffset, f32 TurnDamping, f32 AnimationBlendTime,
    // f32 CrowdedSpeed, f32 SpeedOnType1And9, f32 SpeedOnType0, bool FixedHeight, f32 Height, f32 MinHeight. A radius
    // that is not positive and finite, or a turn damping outside 0 to 1, fails the read.
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();
    uint32_t GetComponentType() const override;

    // Whether the values can drive a character: IsValidRadius and a turn damping from 0 to 1.
    bool IsValid() const;
    static bool IsValidRadius(float radius);
    static bool IsValidTurnDamping(float damping);

    float Radius;              // the half side of the character's square in the spatial index; 0.25
    float YawOffset;           // the model's yaw minus the character's heading, degrees; 0
    float TurnDamping;         // the share of the remaining turn kept for the next step; 0.85
    float AnimationBlendTime;  // seconds, passed when animations are played on the character; 0.1
    float CrowdedSpeed;        // the speed factor of a crowded walk; 1
    float SpeedOnType1And9;    // the walking speed factor on tiles of type 1 or 9; 1
    float SpeedOnType0;        // the walking speed factor on tiles of type 0; 1
    bool FixedHeight;          // the model stays at Height instead of on the ground; false
    float Height;              // the fixed height; 0
    float MinHeight;           // the lowest height the ground placement gives; -10
};
