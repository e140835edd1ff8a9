/*
 * Mixes two lightings into one and hands a lighting to the renderer. Blending works field by field
 * on plain values and returns a new lighting, so neither input changes. Applying only reads the
 * lighting and passes its colours on as fractions.
 */
#include "world/environment/EnvironmentLighting.h"

#include "graphics/SunLight.h"
#include "math/Scalar.h"
#include "math/Vector3.h"
#include "math/Vector4.h"
#include "video/Context.h"

namespace
{
    constexpr float EnvironmentLightingUnit = 255.0f;

    // Truncates rather than rounds: 0 and 255 at t 0.5 give 127.5, stored as 127. The cast through
    // a signed integer keeps a negative result defined, and the mask then wraps it into a byte, so
    // t belongs within 0 to 1.
    uint32_t EnvironmentLightingChannel(int32_t a, int32_t b, float t)
    {
        const float blended = static_cast<float>(a) / EnvironmentLightingUnit * (1.0f - t) +
                              static_cast<float>(b) / EnvironmentLightingUnit * t;
        return static_cast<uint32_t>(static_cast<int32_t>(blended * EnvironmentLightingUnit)) & 0xFFu;
    }

    // Each channel arrives already masked to a byte, so the shifted parts cannot spill into one
    // another.
    System::Color EnvironmentLightingColor(const System::Color& a, const System::Color& b, float t)
    {
        return System::Color((EnvironmentLightingChannel(a.Red(), b.Red(), t) << 16) |
                             (EnvironmentLightingChannel(a.Green(), b.Green(), t) << 8) |
                             EnvironmentLightingChannel(a.Blue(), b.Blue(), t));
    }

    float EnvironmentLightingMix(float a, float b, float t) { return a * (1.0f - t) + b * t; }

    // A colour as the shaders take it: the channels as fractions of 255, opaque.
    Math::Vector4 EnvironmentLightingLight(const System::Color& color)
    {
        return Math::Vector4(color.NormalizedRed(), color.NormalizedGreen(), color.NormalizedBlue(), 1.0f);
    }
}

EnvironmentLighting EnvironmentLighting::Blend(const EnvironmentLighting& a, const EnvironmentLighting& b, float t,
                                               bool blendAngles)
{
    EnvironmentLighting blended;
    blended.ambientColor = EnvironmentLightingColor(a.ambientColor, b.ambientColor, t);
    blended.sunColor = EnvironmentLightingColor(a.sunColor, b.sunColor, t);
    blended.fogColor = EnvironmentLightingColor(a.fogColor, b.fogColor, t);
    blended.fogStart = EnvironmentLightingMix(a.fogStart, b.fogStart, t);
    blended.fogEnd = EnvironmentLightingMix(a.fogEnd, b.fogEnd, t);
    blended.fogAlpha = EnvironmentLightingMix(a.fogAlpha, b.fogAlpha, t);
    // Angles mix as plain numbers, not the shorter way round: 350 and 10 at t 0.5 give 180.
    blended.sunYaw = blendAngles ? EnvironmentLightingMix(a.sunYaw, b.sunYaw, t) : a.sunYaw;
    blended.sunPitch = blendAngles ? EnvironmentLightingMix(a.sunPitch, b.sunPitch, t) : a.sunPitch;
    return blended;
}

void EnvironmentLighting::Apply(Video::Context& context, Graphics::SunLight& sun,
                                const Math::Vector4& seasonValues) const
{
    context.SetUserPosition(seasonValues);
    context.SetFog(fogStart, fogEnd,
                   Math::Vector4(fogColor.NormalizedRed(), fogColor.NormalizedGreen(), fogColor.NormalizedBlue(),
                                 fogAlpha));
    // The sun colour goes before the ambient one, the reverse of the field order. Both are the
    // same vector type, so swapping them would still compile.
    sun.Set(Math::Vector3::FromYawPitch(Math::Scalar(sunYaw), Math::Scalar(-sunPitch)),
            EnvironmentLightingLight(sunColor), EnvironmentLightingLight(ambientColor));
}
