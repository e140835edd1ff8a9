#pragma once

// The sky's dome, made by the builder as one level of a mesh: rings of vertices from a skirt below the horizon up to
// the zenith, each ring going once around.

#include "collection/Array.h"

#include <cstdint>

namespace DataBuilder
{
    // The dome's 24-byte vertex, read only by the sky's own shaders: the position in 1/32 units as four int16
    // (x, y, z, 1 x 32), the gradient coordinate as two int16 (0 at and below the horizon to 4096 at the zenith, 0),
    // then zeros.
    struct SkyDomeVertex
    {
        int16_t position[4];
        int16_t gradient[2];
        uint8_t unused[12];
    };
    static_assert(sizeof(SkyDomeVertex) == 24, "the dome vertex is a mesh's rigid vertex");

    constexpr float SkyDomePositionUnits = 32.0f;
    constexpr float SkyDomeGradientUnits = 4096.0f;
    // The radius the position's int16 can hold.
    constexpr float MaxSkyDomeRadius = 1000.0f;
    // The rings above the horizon and the columns around are limited so that the vertices fit 16-bit indices.
    constexpr int32_t MaxSkyDomeRings = 64;
    constexpr int32_t MaxSkyDomeSegments = 256;

    // A dome of the radius around the origin with rings (at least 1) above the horizon and segments (a multiple of
    // 4, at least 4) around, plus one skirt ring a quarter of the radius below the horizon. Vertices and indices
    // (a triangle list) are appended to the arrays.
    void MakeSkyDome(float radius, int32_t rings, int32_t segments, Collection::Array<uint8_t>& vertices,
                     Collection::Array<uint16_t>& indices);
}
