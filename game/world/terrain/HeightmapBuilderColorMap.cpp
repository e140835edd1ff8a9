// The colour map of a new world: per terrain cell a texel whose channels tell the ground material where to show
// variation, steep ground and shade.
#include "world/terrain/HeightmapBuilder.h"

#include "utility/PerlinNoise.h"
#include "world/terrain/Terrain.h"

#include <algorithm>
#include <cmath>

#include <emmintrin.h>

namespace
{
    constexpr int32_t ColorNoiseSeedRange = 0xFFFFFF;
    constexpr float ColorNoisePersistence = 0.25f;
    constexpr float ColorNoiseOctaves = 4.0f;
    constexpr float ColorNoiseFrequency = 0.25f;
    constexpr float ChannelFull = 255.0f;
    // Ground below this height is underwater: full variation.
    constexpr float UnderwaterHeight = -0.5f;
    // Above these heights the channels rise to full over HighGroundRise units.
    constexpr float HighVariationHeight = 8.0f;
    constexpr float HighSteepnessHeight = 7.0f;
    constexpr float HighGroundRise = 3.0f;
    // A normal at least this upright is flat (steepness 0); one at most SteepNormalZ upright is fully steep.
    constexpr float FlatNormalZ = 0.999f;
    constexpr float SteepNormalZ = 0.85f;
    constexpr float SteepnessSpan = 0.149f;
    // The shade looks at the disc of this radius: rows -10 to 9, columns -10 to 10.
    constexpr int32_t ShadeRadius = 10;
    constexpr int32_t ShadeRows = 2 * ShadeRadius;
    // Texels whose discs lie inside the map's columns are shaded this many at a time, one per lane.
    constexpr int32_t ShadeLanes = 4;
    // Columns shaded together: the disc's rows across such a strip (20 rows of 148 heights) fit the first-level cache.
    constexpr int32_t ShadeStripWidth = 128;
    // The normals around the texel within this offset give the shade's upright factor.
    constexpr int32_t ShadeNormalReach = 1;
    // The normals' z before normalising: twice the unit of the height differences.
    constexpr float NormalRise = 2.0f;

    struct ColorMapNormal
    {
        float x;
        float y;
        float z;
    };

    uint32_t ColorMapChannel(float value)
    {
        return static_cast<uint32_t>(std::clamp(Terrain::Truncate(value), 0, 255));
    }

    // The larger of the channel and the high-ground rise above the height.
    uint32_t RaiseOnHighGround(uint32_t channel, float height, float from)
    {
        if (!(height > from))
            return channel;
        const uint32_t raised = ColorMapChannel(std::clamp((height - from) / HighGroundRise, 0.0f, 1.0f) * ChannelFull);
        return std::max(channel, raised);
    }
}

uint32_t HeightmapBuilder::VariationChannel(float height, float noise)
{
    uint32_t channel = static_cast<uint32_t>(ChannelFull);
    if (!(height < UnderwaterHeight))
    {
        const float g = noise * 0.5f + 0.5f;
        channel = ColorMapChannel(g * g * ChannelFull);
    }
    return RaiseOnHighGround(channel, height, HighVariationHeight);
}

uint32_t HeightmapBuilder::SteepnessChannel(float height, float normalZ)
{
    uint32_t channel;
    if (normalZ >= FlatNormalZ)
        channel = 0;
    else if (normalZ <= SteepNormalZ)
        channel = static_cast<uint32_t>(ChannelFull);
    else
        channel = ColorMapChannel((1.0f - (normalZ - SteepNormalZ) / SteepnessSpan) * ChannelFull);
    return RaiseOnHighGround(channel, height, HighSteepnessHeight);
}

Collection::Array<uint32_t> HeightmapBuilder::BuildColorMap()
{
    const int32_t d1 = random.RandTol(ColorNoiseSeedRange);
    const int32_t d2 = random.RandTol(ColorNoiseSeedRange);
    const Utility::PerlinNoise noise(ColorNoisePersistence, ColorNoiseOctaves, d2, d1);

    Collection::Array<uint32_t> texels;
    const int32_t size = extent;
    if (size <= 0 || heights.GetCount() != (size + 1) * (size + 1))
        return texels;
    texels.SetCount(size * size);
    const int32_t grid = size + 1;
    const float* h = heights.GetData();
    auto at = [&](int32_t a, int32_t b) { return h[std::clamp(b, 0, size) * grid + std::clamp(a, 0, size)]; };

    // The scratch array: each texel's normal (its point is (x, y, h) and needs no copy).
    Collection::Array<ColorMapNormal> normals;
    normals.SetCount(size * size);
    for (int32_t y = 0; y < size; ++y)
    {
        for (int32_t x = 0; x < size; ++x)
        {
            const float nx = -(at(x + 1, y) - at(x - 1, y));
            const float ny = -(at(x, y + 1) - at(x, y - 1));
            const float length = std::sqrt(nx * nx + ny * ny + NormalRise * NormalRise);
            normals[y * size + x] = ColorMapNormal{nx / length, ny / length, NormalRise / length};
        }
    }

    // The disc's column reach on each row offset j = -10..9: i^2 + j^2 <= 100.
    int32_t rowReach[ShadeRows];
    for (int32_t row = 0; row < ShadeRows; ++row)
    {
        const int32_t j = row - ShadeRadius;
        int32_t reach = 0;
        while ((reach + 1) * (reach + 1) + j * j <= ShadeRadius * ShadeRadius)
            ++reach;
        rowReach[row] = reach;
    }

    // The shade's sum for texel (x, y): over its samples in rows, each row from its lowest column up, n .
    // normalise(d) with d = (i, j, dh) where that is positive; the texel itself counts with 0. Also the number of
    // samples.
    auto shadeOfOne = [&](int32_t x, int32_t y, float& sum, int32_t& count) {
        const float height = h[y * grid + x];
        const ColorMapNormal& n = normals[y * size + x];
        sum = 0.0f;
        count = 0;
        for (int32_t row = 0; row < ShadeRows; ++row)
        {
            const int32_t j = row - ShadeRadius;
            const int32_t sy = y + j;
            if (sy < 0 || sy >= size)
                continue;
            const int32_t i0 = std::max(-rowReach[row], -x);
            const int32_t i1 = std::min(rowReach[row], size - 1 - x);
            if (i0 > i1)
                continue;
            count += i1 - i0 + 1;
            const float* sample = h + sy * grid + x;
            const float fj = static_cast<float>(j);
            for (int32_t i = i0; i <= i1; ++i)
            {
                const float fi = static_cast<float>(i);
                const float dh = sample[i] - height;
                const float dot = n.x * fi + n.y * fj + n.z * dh;
                if (dot > 0.0f)
                    sum += dot / std::sqrt(fi * fi + fj * fj + dh * dh);
            }
        }
    };

    // The same for the ShadeLanes texels from (x, y) on, whose discs lie inside the map's columns: one lane per
    // texel, each lane doing one texel's operations in the same order as shadeOfOne, so that every sum keeps its
    // bits. A term that is not positive becomes +0, which leaves a sum as it is (a sum is never -0); the texel
    // itself gives 0 / 0 in its lane, masked to +0.
    auto shadeOfLanes = [&](int32_t x, int32_t y, float* sums, int32_t& count) {
        const ColorMapNormal* n = &normals[y * size + x];
        const __m128 nx = _mm_setr_ps(n[0].x, n[1].x, n[2].x, n[3].x);
        const __m128 ny = _mm_setr_ps(n[0].y, n[1].y, n[2].y, n[3].y);
        const __m128 nz = _mm_setr_ps(n[0].z, n[1].z, n[2].z, n[3].z);
        const __m128 heightsHere = _mm_loadu_ps(h + y * grid + x);
        const __m128 zero = _mm_setzero_ps();
        __m128 sum = zero;
        count = 0;
        for (int32_t row = 0; row < ShadeRows; ++row)
        {
            const int32_t j = row - ShadeRadius;
            const int32_t sy = y + j;
            if (sy < 0 || sy >= size)
                continue;
            const int32_t reach = rowReach[row];
            count += 2 * reach + 1;
            const float* sample = h + sy * grid + x;
            const __m128 fj = _mm_set1_ps(static_cast<float>(j));
            const __m128 nyj = _mm_mul_ps(ny, fj);
            const __m128 jj = _mm_mul_ps(fj, fj);
            for (int32_t i = -reach; i <= reach; ++i)
            {
                const __m128 fi = _mm_set1_ps(static_cast<float>(i));
                const __m128 dh = _mm_sub_ps(_mm_loadu_ps(sample + i), heightsHere);
                const __m128 dot = _mm_add_ps(_mm_add_ps(_mm_mul_ps(nx, fi), nyj), _mm_mul_ps(nz, dh));
                const __m128 lengthSquared = _mm_add_ps(_mm_add_ps(_mm_mul_ps(fi, fi), jj), _mm_mul_ps(dh, dh));
                const __m128 term = _mm_div_ps(dot, _mm_sqrt_ps(lengthSquared));
                sum = _mm_add_ps(sum, _mm_and_ps(_mm_cmpgt_ps(dot, zero), term));
            }
        }
        _mm_storeu_ps(sums, sum);
    };

    // The rest of a texel once its shade sum is known.
    auto finish = [&](int32_t x, int32_t y, float sum, int32_t count) {
        const float height = h[y * grid + x];
        const ColorMapNormal& n = normals[y * size + x];
        // The normals of the samples within one row and column, in rows, each from its lowest column up.
        float mx = 0.0f;
        float my = 0.0f;
        float mz = 0.0f;
        for (int32_t sy = std::max(y - ShadeNormalReach, 0); sy <= std::min(y + ShadeNormalReach, size - 1); ++sy)
        {
            for (int32_t sx = std::max(x - ShadeNormalReach, 0); sx <= std::min(x + ShadeNormalReach, size - 1); ++sx)
            {
                const ColorMapNormal& m = normals[sy * size + sx];
                mx += m.x;
                my += m.y;
                mz += m.z;
            }
        }
        const float upright = mz / std::sqrt(mx * mx + my * my + mz * mz);
        const uint32_t shade = ColorMapChannel((1.0f - sum / static_cast<float>(count)) * upright * ChannelFull);

        const float sampleNoise =
            noise.Generate(static_cast<float>(x) * ColorNoiseFrequency, static_cast<float>(y) * ColorNoiseFrequency);
        texels[y * size + x] =
            VariationChannel(height, sampleNoise) | SteepnessChannel(height, n.z) << 8 | shade << 16;
    };

    // The map is shaded in strips of columns, each strip row by row, so that the rows a disc reaches stay in the
    // nearest cache whatever the map's size.
    for (int32_t stripStart = 0; stripStart < size; stripStart += ShadeStripWidth)
    {
        const int32_t stripEnd = std::min(stripStart + ShadeStripWidth, size);
        for (int32_t y = 0; y < size; ++y)
        {
            int32_t x = stripStart;
            while (x < stripEnd)
            {
                if (x >= ShadeRadius && x + ShadeLanes - 1 <= size - 1 - ShadeRadius && x + ShadeLanes <= stripEnd)
                {
                    float sums[ShadeLanes];
                    int32_t count;
                    shadeOfLanes(x, y, sums, count);
                    for (int32_t lane = 0; lane < ShadeLanes; ++lane)
                        finish(x + lane, y, sums[lane], count);
                    x += ShadeLanes;
                }
                else
                {
                    float sum;
                    int32_t count;
                    shadeOfOne(x, y, sum, count);
                    finish(x, y, sum, count);
                    ++x;
                }
            }
        }
    }
    return texels;
}
