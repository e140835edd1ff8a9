#include "utility/PerlinNoise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

using Utility::PerlinNoise;

namespace
{
    // The lattice value of a lattice index, and the smoothed value around the index n of (x, y): the neighbours
    // lie at n - 58, n - 56, n + 56, n + 58 (corners) and n - 1, n + 1, n - 57, n + 57 (sides).
    float LatticeValue(uint32_t n)
    {
        n ^= n << 13;
        const uint32_t masked = (n * (n * n * 15731u + 789221u) - 771171059u) & 0x7FFFFFFFu;
        return 1.0f - static_cast<float>(static_cast<int32_t>(masked)) / 1073741824.0f;
    }

    float SmoothedValue(int32_t x, int32_t y, int32_t seed, int32_t rowOffset)
    {
        const uint32_t n = static_cast<uint32_t>(x) + (static_cast<uint32_t>(y) + static_cast<uint32_t>(rowOffset)) * 57u +
                           static_cast<uint32_t>(seed);
        const float corners = (LatticeValue(n - 58) + LatticeValue(n - 56) + LatticeValue(n + 56) + LatticeValue(n + 58)) / 16.0f;
        const float sides = (LatticeValue(n - 1) + LatticeValue(n + 1) + LatticeValue(n - 57) + LatticeValue(n + 57)) / 8.0f;
        return corners + sides + LatticeValue(n) / 4.0f;
    }
}

TEST(PerlinNoiseTest, IntegerPointsGiveTheSmoothedLattice)
{
    struct LatticeCase
    {
        int32_t x;
        int32_t y;
        int32_t seed;
        int32_t rowOffset;
    };
    const LatticeCase cases[] = {
        {0, 0, 0, 0},
        {3, 5, 0, 0},
        {-7, 2, 1234, 0},
        {12, -9, -99, 17},
        {16777216, 1, std::numeric_limits<int32_t>::max(), 0},      // the index wraps around
        {-16777216, -3, std::numeric_limits<int32_t>::min(), 40000000},
    };
    for (const LatticeCase& c : cases)
    {
        const PerlinNoise noise(0.5f, 1.0f, c.seed, c.rowOffset);
        EXPECT_EQ(noise.Generate(static_cast<float>(c.x), static_cast<float>(c.y)),
                  SmoothedValue(c.x, c.y, c.seed, c.rowOffset))
            << c.x << " " << c.y << " " << c.seed;
    }
}

TEST(PerlinNoiseTest, SameParametersSameField)
{
    const PerlinNoise a(0.5f, 4.0f, 77, 3);
    const PerlinNoise b(0.5f, 4.0f, 77, 3);
    PerlinNoise copy;
    copy = a;
    const PerlinNoise otherSeed(0.5f, 4.0f, 78, 3);
    int differences = 0;
    for (float x = -3.0f; x < 3.0f; x += 0.37f)
    {
        for (float y = -2.0f; y < 2.0f; y += 0.29f)
        {
            const float value = a.Generate(x, y);
            EXPECT_EQ(value, b.Generate(x, y));
            EXPECT_EQ(value, copy.Generate(x, y));
            EXPECT_LE(std::fabs(value), 1.875f);  // 1 + 1/2 + 1/4 + 1/8
            differences += value != otherSeed.Generate(x, y);
        }
    }
    EXPECT_GT(differences, 100);

    // Adding 57 to the seed moves the field by one lattice row; so does adding 1 to the row offset.
    const PerlinNoise base(0.5f, 1.0f, 10, 0);
    const PerlinNoise seedPlus57(0.5f, 1.0f, 67, 0);
    const PerlinNoise nextRow(0.5f, 1.0f, 10, 1);
    for (float x : {0.25f, 1.5f, 7.75f})
    {
        for (float y : {0.0f, 0.5f, 3.125f})
        {
            EXPECT_EQ(seedPlus57.Generate(x, y), base.Generate(x, y + 1.0f)) << x << " " << y;
            EXPECT_EQ(nextRow.Generate(x, y), base.Generate(x, y + 1.0f)) << x << " " << y;
        }
    }
}

TEST(PerlinNoiseTest, OctaveCounts)
{
    const float x = 1.3f;
    const float y = -2.6f;
    const PerlinNoise one(0.6f, 1.0f, 5, 0);
    const PerlinNoise two(0.6f, 2.0f, 5, 0);
    const PerlinNoise three(0.6f, 3.0f, 5, 0);
    // Octave i samples at 2^i times the coordinates with weight persistence^i.
    EXPECT_EQ(two.Generate(x, y), one.Generate(x, y) + one.Generate(2.0f * x, 2.0f * y) * 0.6f);
    // The count is compared as a float: 2.5 runs octaves 0, 1 and 2.
    EXPECT_EQ(PerlinNoise(0.6f, 2.5f, 5, 0).Generate(x, y), three.Generate(x, y));
    EXPECT_NE(three.Generate(x, y), two.Generate(x, y));
    for (float none : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()})
        EXPECT_EQ(PerlinNoise(0.6f, none, 5, 0).Generate(x, y), 0.0f) << none;

    // A count beyond what a float frequency can reach stops at MaxOctaves instead of running (nearly) forever.
    const float huge = PerlinNoise(0.5f, 1e30f, 5, 0).Generate(0.0f, 0.0f);
    EXPECT_EQ(huge, PerlinNoise(0.5f, static_cast<float>(PerlinNoise::MaxOctaves), 5, 0).Generate(0.0f, 0.0f));
    EXPECT_TRUE(std::isfinite(huge));

    const PerlinNoise defaults;
    EXPECT_EQ(defaults.Generate(2.0f, 3.0f), PerlinNoise(1.0f, 1.0f, 0, 0).Generate(2.0f, 3.0f));
}

TEST(PerlinNoiseTest, NegativeCoordinatesTruncateTowardZero)
{
    // The cells at -0.5 and +0.5 share lattice column 0, so the field is mirrored within the first cell.
    const PerlinNoise noise(0.5f, 1.0f, 321, 0);
    for (float f : {0.1f, 0.25f, 0.5f, 0.9f})
    {
        EXPECT_EQ(noise.Generate(-f, 1.75f), noise.Generate(f, 1.75f)) << f;
        EXPECT_EQ(noise.Generate(2.25f, -f), noise.Generate(2.25f, f)) << f;
    }
    // Beyond the first cell the two sides differ.
    EXPECT_NE(noise.Generate(-1.5f, 1.75f), noise.Generate(1.5f, 1.75f));
    // Within a cell the value moves continuously from one lattice point to the next.
    EXPECT_NEAR(noise.Generate(3.999f, 1.0f), noise.Generate(4.0f, 1.0f), 1e-4f);
}
