#pragma once

#include "system/Api.h"

#include <cstdint>

namespace IO
{
    class Serializer;
}

namespace Utility
{
    // Value noise over a plane: a sum of octaves of smoothed lattice noise with cosine interpolation. The same
    // parameters always give the same field; the generator has no other state.
    class QUENDLE_API PerlinNoise
    {
    public:
        // Octaves beyond this would sample at a frequency of 2^128 or more, which a float cannot hold; Generate
        // stops there whatever the octave count says.
        static constexpr int32_t MaxOctaves = 128;

        PerlinNoise();
        PerlinNoise(float persistence, float octaves, int32_t seed, int32_t rowOffset);
        PerlinNoise(const PerlinNoise& other) = default;
        PerlinNoise& operator=(const PerlinNoise& other) = default;

        // The sum over octaves i = 0, 1, ... while i is below the octave count (compared as floats) of the noise at
        // (x, y) x 2^i weighted by persistence^i.
        float Generate(float x, float y) const;

        // The stored form: persistence and octaves as floats, then seed and row offset as i32.
        void Serialize(IO::Serializer& serializer);

    private:
        // The lattice value at (x, y), in [-1, 1].
        float Random(int32_t x, int32_t y) const;
        // The lattice value blended with its eight neighbours: corners 1/16, sides 1/8, centre 1/4.
        float SmoothNoise(int32_t x, int32_t y) const;
        // Cosine interpolation from a (t = 0) to b (t = 1).
        static float Interpolate(float a, float b, float t);
        // The smoothed noise at a real position, interpolated between the four lattice points of its cell; the
        // coordinates are truncated toward zero to find the cell.
        float InterpolatedNoise(float x, float y) const;

        float _persistence;
        float _octaves;
        int32_t _seed;
        int32_t _rowOffset;
    };
}
