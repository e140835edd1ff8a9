#pragma once

#include "io/Serializer.h"
#include "system/Color.h"

#include <cstdint>

namespace Graphics
{
    class SunLight;
}

namespace Math
{
    class Vector4;
}

namespace Video
{
    class Context;
}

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

    // a blended towards b by t: each red, green and blue byte of the three colours int((a / 255 x (1 - t) + b / 255 x
    // t) x 255), truncated, with an alpha byte of 0 (no reader takes the alphas); fog start, end and alpha a x (1 - t)
    // + b x t, and the sun's yaw and pitch likewise when angles are blended, else a's.
    static EnvironmentLighting Blend(const EnvironmentLighting& a, const EnvironmentLighting& b, float t,
                                     bool blendAngles);

    // Gives a frame this lighting: the season values as the context's user position, the fog (start, end, its
    // colour's channels / 255 with the fog alpha), and the sun's direction (from its yaw and minus its pitch), light
    // and ambient colours (channels / 255, alpha 1).
    void Apply(Video::Context& context, Graphics::SunLight& sun, const Math::Vector4& seasonValues) const;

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
