#pragma once

#include "io/Serializer.h"
#include "system/Color.h"

#include <cstdint>

// The lighting of a moment: ambient, sun and fog colours (0xAARRGGBB), the fog's start, end and opacity, and the
// sun's yaw and pitch in degrees. Stored as the three colours, then the five floats, inside the owner's block.
struct EnvironmentLighting
{
    static constexpr uint32_t DefaultAmbient = 0xff595965;
    static constexpr uint32_t DefaultSun = 0xffcbcbbc;
    static constexpr uint32_t DefaultFog = 0xffbfbff2;
    static constexpr float DefaultFogStart = 90.0f;
    static constexpr float DefaultFogEnd = 225.0f;
    static constexpr float DefaultFogAlpha = 0.95f;
    static constexpr float DefaultSunYaw = 120.0f;
    static constexpr float DefaultSunPitch = 65.0f;

    System::Color ambientColor = System::Color(DefaultAmbient);
    System::Color sunColor = System::Color(DefaultSun);
    System::Color fogColor = System::Color(DefaultFog);
    float fogStart = DefaultFogStart;
    float fogEnd = DefaultFogEnd;
    float fogAlpha = DefaultFogAlpha;
    float sunYaw = DefaultSunYaw;
    float sunPitch = DefaultSunPitch;

    void Serialize(IO::Serializer& serializer)
    {
        ambientColor.Serialize(serializer);
        sunColor.Serialize(serializer);
        fogColor.Serialize(serializer);
        serializer.Serialize(fogStart);
        serializer.Serialize(fogEnd);
        serializer.Serialize(fogAlpha);
        serializer.Serialize(sunYaw);
        serializer.Serialize(sunPitch);
    }
};
