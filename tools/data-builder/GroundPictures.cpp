#include "data-builder/GroundPictures.h"

namespace DataBuilder
{
    const NamedValue GroundPatterns[7] = {
        {L"grass", GroundPatternGrass},       {L"earth", GroundPatternEarth}, {L"rock", GroundPatternRock},
        {L"riverBed", GroundPatternRiverBed}, {L"water", GroundPatternWater}, {L"yard", GroundPatternYard},
        {L"groundShades", GroundPatternShades},
    };

    namespace
    {
        // A pattern's look: two colours the coarse noise blends between (red, green, blue), how much the finest
        // octaves count, and the speckle that fine grains add.
        struct GroundLook
        {
            float dark[3];
            float light[3];
            float detail;    // weight of the fine octaves against the coarse ones
            float speckle;   // brightness change of single grains, +/- this fraction
            float contrast;  // how sharply the noise switches between the colours
            uint32_t seed;
        };

        const GroundLook GroundLooks[6] = {
            {{46, 82, 30}, {98, 140, 54}, 0.55f, 0.10f, 1.6f, 0x2F6A91u},
            {{96, 70, 46}, {146, 112, 76}, 0.45f, 0.08f, 1.3f, 0x51C3E7u},
            {{88, 86, 82}, {160, 156, 148}, 0.70f, 0.06f, 2.0f, 0x1B9D45u},
            {{112, 100, 76}, {170, 156, 120}, 0.80f, 0.14f, 1.8f, 0x7E0A3Bu},
            {{70, 104, 128}, {176, 208, 222}, 0.35f, 0.02f, 1.4f, 0x3C57D9u},
            {{118, 96, 64}, {178, 156, 112}, 0.85f, 0.22f, 1.5f, 0x6D2E19u},
        };

        // A well-mixed 32-bit hash of a lattice point.
        uint32_t GroundHash(uint32_t x, uint32_t y, uint32_t seed)
        {
            uint32_t h = seed ^ (x * 0x8DA6B343u) ^ (y * 0xD8163841u);
            h ^= h >> 15;
            h *= 0x2C1B3C6Du;
            h ^= h >> 12;
            h *= 0x297A2D39u;
            h ^= h >> 15;
            return h;
        }

        float GroundLattice(int32_t x, int32_t y, int32_t cells, uint32_t seed)
        {
            const uint32_t wrappedX = static_cast<uint32_t>(((x % cells) + cells) % cells);
            const uint32_t wrappedY = static_cast<uint32_t>(((y % cells) + cells) % cells);
            return static_cast<float>(GroundHash(wrappedX, wrappedY, seed) >> 8) / 16777216.0f;
        }

        float GroundSmooth(float t) { return t * t * (3.0f - 2.0f * t); }

        // Value noise of one octave in [0, 1): cells x cells lattice values over the picture, repeating with it.
        float GroundOctave(int32_t px, int32_t py, int32_t side, int32_t cells, uint32_t seed)
        {
            const int32_t cellSide = side / cells;
            const int32_t cx = px / cellSide;
            const int32_t cy = py / cellSide;
            const float fx = GroundSmooth(static_cast<float>(px % cellSide) / static_cast<float>(cellSide));
            const float fy = GroundSmooth(static_cast<float>(py % cellSide) / static_cast<float>(cellSide));
            const float a = GroundLattice(cx, cy, cells, seed);
            const float b = GroundLattice(cx + 1, cy, cells, seed);
            const float c = GroundLattice(cx, cy + 1, cells, seed);
            const float d = GroundLattice(cx + 1, cy + 1, cells, seed);
            const float top = a + (b - a) * fx;
            const float bottom = c + (d - c) * fx;
            return top + (bottom - top) * fy;
        }

        uint8_t GroundChannel(float value)
        {
            if (value <= 0.0f)
                return 0;
            if (value >= 255.0f)
                return 255;
            return static_cast<uint8_t>(value + 0.5f);
        }

        // The colour of a pattern's pixel before it is rounded to bytes.
        void GroundPixelColor(GroundPattern pattern, int32_t x, int32_t y, int32_t side, float color[3])
        {
            const GroundLook& look = GroundLooks[pattern];
            // Coarse octaves of 2 and 4 cells, fine ones of side / 8 and side / 4 cells.
            const float coarse =
                (GroundOctave(x, y, side, 2, look.seed) * 0.6f + GroundOctave(x, y, side, 4, look.seed + 1) * 0.4f);
            const float fine = (GroundOctave(x, y, side, side / 8, look.seed + 2) * 0.5f +
                                GroundOctave(x, y, side, side / 4, look.seed + 3) * 0.5f);
            float t = coarse * (1.0f - look.detail) + fine * look.detail;
            t = (t - 0.5f) * look.contrast + 0.5f;
            t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
            const float grain =
                1.0f + look.speckle * (static_cast<float>(GroundHash(static_cast<uint32_t>(x),
                                                                     static_cast<uint32_t>(y), look.seed + 4) >>
                                                          24) / 127.5f - 1.0f);
            for (int32_t c = 0; c < 3; ++c)
                color[c] = (look.dark[c] + (look.light[c] - look.dark[c]) * t) * grain;
        }

        // The shade byte of a colour (GroundPatternShades): the point nearest it on the line from the pattern's dark
        // colour to its light one, as a fraction of the way, mapped from [GroundShadeLow, GroundShadeHigh] to 0..255.
        uint8_t GroundShade(GroundPattern pattern, const float color[3])
        {
            const GroundLook& look = GroundLooks[pattern];
            float along = 0.0f;
            float length = 0.0f;
            for (int32_t c = 0; c < 3; ++c)
            {
                const float span = look.light[c] - look.dark[c];
                along += (color[c] - look.dark[c]) * span;
                length += span * span;
            }
            const float fraction = along / length;
            return GroundChannel((fraction - GroundShadeLow) / (GroundShadeHigh - GroundShadeLow) * 255.0f);
        }
    }

    bool IsGroundPictureSide(int32_t side)
    {
        return side >= MinGroundPictureSide && side <= MaxGroundPictureSide && (side & (side - 1)) == 0;
    }

    Picture DrawGroundPicture(GroundPattern pattern, int32_t side)
    {
        // The shades' bytes blue, green, red and alpha: rock, earth, grass and river bed.
        const GroundPattern shaded[4] = {GroundPatternRock, GroundPatternEarth, GroundPatternGrass,
                                         GroundPatternRiverBed};
        Picture picture;
        picture.width = side;
        picture.height = side;
        picture.pixels.resize(static_cast<size_t>(side) * static_cast<size_t>(side) * 4);
        for (int32_t y = 0; y < side; ++y)
        {
            for (int32_t x = 0; x < side; ++x)
            {
                uint8_t* pixel = &picture.pixels[(static_cast<size_t>(y) * static_cast<size_t>(side) + x) * 4];
                float color[3] = {};
                if (pattern == GroundPatternShades)
                {
                    for (int32_t channel = 0; channel < 4; ++channel)
                    {
                        GroundPixelColor(shaded[channel], x, y, side, color);
                        pixel[channel] = GroundShade(shaded[channel], color);
                    }
                    continue;
                }
                GroundPixelColor(pattern, x, y, side, color);
                for (int32_t c = 0; c < 3; ++c)
                    pixel[2 - c] = GroundChannel(color[c]);
                pixel[3] = 255;
            }
        }
        return picture;
    }
}
