#pragma once

// The ground and water pictures the builder draws itself: square, seamlessly repeating textures for the terrain's
// materials, made from the pattern's name and the side alone so that every build makes the same pixels.

#include "data-builder/Maker.h"
#include "data-builder/SourceElement.h"

#include <cstdint>

namespace DataBuilder
{
    enum GroundPattern : int32_t
    {
        GroundPatternNone = -1,
        GroundPatternGrass = 0,
        GroundPatternEarth = 1,
        GroundPatternRock = 2,
        GroundPatternRiverBed = 3,
        GroundPatternWater = 4,
        GroundPatternYard = 5,  // trodden earth with straw and gravel, under storage yards
        // Grass, earth, rock and river bed in one picture for the ground's cheapest drawing: each byte (blue rock,
        // green earth, red grass, alpha river bed) says where the pattern's pixel lies on the line from its dark
        // colour to its light one, byte 0 at GroundShadeLow of the way and 255 at GroundShadeHigh, so that the
        // colour is dark + (light - dark) x fraction (the ground's lowest-detail shader holds the ends).
        GroundPatternShades = 6,
    };

    // The names a source gives the patterns.
    extern const NamedValue GroundPatterns[7];

    // The fractions of the way from dark to light that the shade bytes 0 and 255 stand for: beyond both ends, as
    // single grains lie darker than the dark colour or lighter than the light one.
    constexpr float GroundShadeLow = -0.5f;
    constexpr float GroundShadeHigh = 1.5f;

    // Pictures are square with a side that is a power of two from MinGroundPictureSide to MaxGroundPictureSide.
    constexpr int32_t MinGroundPictureSide = 16;
    constexpr int32_t MaxGroundPictureSide = 1024;
    bool IsGroundPictureSide(int32_t side);

    // The pattern's picture, side x side A8R8G8B8 pixels (bytes blue, green, red, alpha), opaque; its right edge
    // continues into its left one and its bottom into its top.
    Picture DrawGroundPicture(GroundPattern pattern, int32_t side);
}
