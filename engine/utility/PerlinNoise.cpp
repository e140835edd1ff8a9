/*
 * Computes repeatable noise for a point by summing octaves of hashed lattice values. Generate
 * scales the point for each octave, InterpolatedNoise blends the four lattice points of its cell,
 * and SmoothNoise averages each of those with its neighbours through Random, so one octave costs
 * 36 hashes. Nothing is cached between calls.
 */
#include "utility/PerlinNoise.h"

#include "io/Serializer.h"
#include "math/Trigonometry.h"

#include <xmmintrin.h>

namespace Utility
{
    namespace
    {
        // x truncated toward zero; out-of-range values and NaN give INT32_MIN, the processor's answer, rather than
        // undefined behaviour.
        int32_t Truncate(float x) { return _mm_cvtt_ss2si(_mm_set_ss(x)); }

        // base^exponent for a small exponent, multiplied out in double precision and rounded once to float.
        float Power(float base, int32_t exponent)
        {
            double result = 1.0;
            for (int32_t i = 0; i < exponent; ++i)
                result *= base;
            return static_cast<float>(result);
        }
    }

    PerlinNoise::PerlinNoise() : _persistence(1.0f), _octaves(1.0f), _seed(0), _rowOffset(0) {}

    PerlinNoise::PerlinNoise(float persistence, float octaves, int32_t seed, int32_t rowOffset)
        : _persistence(persistence), _octaves(octaves), _seed(seed), _rowOffset(rowOffset)
    {
    }

    // The seed shifts the lattice along x and the row offset shifts it along y: seed 5 at x = 0
    // gives what seed 0 gives at x = 5.
    float PerlinNoise::Random(int32_t x, int32_t y) const
    {
        // Signed 32-bit arithmetic with wrap-around, carried out on unsigned values.
        uint32_t n = static_cast<uint32_t>(x) + (static_cast<uint32_t>(y) + static_cast<uint32_t>(_rowOffset)) * 57u +
                     static_cast<uint32_t>(_seed);
        n ^= n << 13;
        // The mask clears the sign bit, so the cast below cannot go negative. For n = 0 the masked
        // value is 1376312589 and the result about -0.2818.
        const uint32_t masked = (n * (n * n * 15731u + 789221u) - 771171059u) & 0x7FFFFFFFu;
        // The masked value rounds to 24 significant bits; from 2^31 - 64 upward it becomes 2^31 and gives -1.
        return 1.0f - static_cast<float>(static_cast<int32_t>(masked)) * (1.0f / 1073741824.0f);
    }

    float PerlinNoise::SmoothNoise(int32_t x, int32_t y) const
    {
        // Unsigned steps wrap where signed ones would overflow: INT32_MIN, which Truncate can
        // return, gets INT32_MAX as its left neighbour.
        const int32_t left = static_cast<int32_t>(static_cast<uint32_t>(x) - 1u);
        const int32_t right = static_cast<int32_t>(static_cast<uint32_t>(x) + 1u);
        const int32_t below = static_cast<int32_t>(static_cast<uint32_t>(y) - 1u);
        const int32_t above = static_cast<int32_t>(static_cast<uint32_t>(y) + 1u);
        // The weights add up to 1 (4/16 + 4/8 + 1/4), so smoothing does not widen the range.
        const float corners = (Random(left, below) + Random(right, below) + Random(left, above) + Random(right, above)) / 16.0f;
        const float sides = (Random(left, y) + Random(right, y) + Random(x, below) + Random(x, above)) / 8.0f;
        const float center = Random(x, y) / 4.0f;
        return corners + sides + center;
    }

    float PerlinNoise::Interpolate(float a, float b, float t)
    {
        const float angle = t * static_cast<float>(Math::Trigonometry::Pi);
        // The slope of f is zero at both ends, so neighbouring cells meet without a crease; t =
        // 0.25 gives about 0.146.
        const float f = (1.0f - static_cast<float>(Math::Trigonometry::Cos(angle))) * 0.5f;
        return a * (1.0f - f) + b * f;
    }

    float PerlinNoise::InterpolatedNoise(float x, float y) const
    {
        const int32_t ix = Truncate(x);
        const int32_t iy = Truncate(y);
        const float fx = x - static_cast<float>(ix);
        const float fy = y - static_cast<float>(iy);
        const int32_t nextX = static_cast<int32_t>(static_cast<uint32_t>(ix) + 1u);
        const int32_t nextY = static_cast<int32_t>(static_cast<uint32_t>(iy) + 1u);

        const float i1 = Interpolate(SmoothNoise(ix, iy), SmoothNoise(nextX, iy), fx);
        const float i2 = Interpolate(SmoothNoise(ix, nextY), SmoothNoise(nextX, nextY), fx);
        return Interpolate(i1, i2, fy);
    }

    float PerlinNoise::Generate(float x, float y) const
    {
        float sum = 0.0f;
        // A fractional count rounds up: 2.5 runs octaves 0, 1 and 2. Zero, a negative count or NaN
        // runs none and gives 0.
        for (int32_t i = 0; i < MaxOctaves && static_cast<float>(i) < _octaves; ++i)
        {
            const float frequency = Power(2.0f, i);
            // The sum is not normalised: persistence 0.5 over three octaves weighs 1 + 0.5 + 0.25
            // = 1.75.
            const float amplitude = Power(_persistence, i);
            sum += InterpolatedNoise(x * frequency, y * frequency) * amplitude;
        }
        return sum;
    }

    void PerlinNoise::Serialize(IO::Serializer& serializer)
    {
        serializer.Serialize(_persistence);
        serializer.Serialize(_octaves);
        serializer.Serialize(_seed);
        serializer.Serialize(_rowOffset);
    }
}
