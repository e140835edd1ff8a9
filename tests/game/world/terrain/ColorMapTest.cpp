#include "BitDigest.h"
#include "utility/PerlinNoise.h"
#include "world/terrain/HeightmapBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
    // A builder of the map size (extent twice that) whose heights hold the value everywhere; nothing else is built.
    HeightmapBuilder FlatBuilder(int32_t mapSize, float value, uint32_t seed = 5)
    {
        TerrainSize size;
        size.mapSize = mapSize;
        HeightmapBuilder builder(size, seed);
        const int32_t grid = 2 * mapSize + 1;
        builder.GetHeights().SetCount(grid * grid, value);
        return builder;
    }

    uint32_t Channel(uint32_t texel, int32_t channel) { return (texel >> (8 * channel)) & 0xFFu; }

    // The number of shade samples of texel (x, y) of an extent x extent map: the disc of radius 10 over rows -10..9.
    int32_t ShadeSamples(int32_t x, int32_t y, int32_t extent)
    {
        int32_t count = 0;
        for (int32_t j = -10; j <= 9; ++j)
        {
            for (int32_t i = -10; i <= 10; ++i)
            {
                if (i * i + j * j <= 100 && x + i >= 0 && x + i < extent && y + j >= 0 && y + j < extent)
                    ++count;
            }
        }
        return count;
    }
}

TEST(ColorMapTest, VariationAndSteepnessChannelsFollowHeightNoiseAndSlope)
{
    struct Case
    {
        float height;
        float noise;
        float normalZ;
        uint32_t variation;
        uint32_t steepness;
    };
    const Case cases[] = {
        // Underwater the variation is full whatever the noise.
        {-0.6f, -1.0f, 1.0f, 255, 0},
        {-0.6f, 1.0f, 0.5f, 255, 255},
        // g = noise / 2 + 1/2, g^2 x 255 truncated; n.z from 0.999 down to 0.85 runs the steepness from 0 to 255.
        {-0.5f, 0.0f, 0.999f, 63, 0},
        {0.0f, 1.0f, 0.9245f, 255, 127},
        {0.0f, -1.0f, 0.85f, 0, 255},
        {0.0f, 0.5f, 0.2f, 143, 255},
        // High ground raises both: the variation above 8, the steepness above 7, to full over 3 units.
        {9.0f, -1.0f, 1.0f, 85, 170},
        {8.0f, -1.0f, 1.0f, 0, 85},
        {12.0f, -1.0f, 1.0f, 255, 255},
        {7.0f, 1.0f, 1.0f, 255, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.variation, HeightmapBuilder::VariationChannel(c.height, c.noise)) << c.height << " " << c.noise;
        EXPECT_EQ(c.steepness, HeightmapBuilder::SteepnessChannel(c.height, c.normalZ)) << c.height << " " << c.normalZ;
    }
}

TEST(ColorMapTest, FlatGroundHasNoiseVariationNoSteepnessAndFullShade)
{
    // Seeds drawn after the builder's other draws: the generator has been used before.
    HeightmapBuilder builder = FlatBuilder(16, 2.0f, 31);
    System::Random random(31);
    for (int32_t i = 0; i < 7; ++i)
    {
        builder.GetRandom().Rand();
        random.Rand();
    }
    const Collection::Array<uint32_t> texels = builder.BuildColorMap();
    const int32_t d1 = random.RandTol(0xFFFFFF);
    const int32_t d2 = random.RandTol(0xFFFFFF);
    const Utility::PerlinNoise noise(0.25f, 4.0f, d2, d1);

    const int32_t extent = 32;
    ASSERT_EQ(extent * extent, texels.GetCount());
    uint32_t lowest = 255;
    uint32_t highest = 0;
    for (int32_t y = 0; y < extent; ++y)
    {
        for (int32_t x = 0; x < extent; ++x)
        {
            const uint32_t texel = texels[y * extent + x];
            const float g = noise.Generate(x * 0.25f, y * 0.25f) * 0.5f + 0.5f;
            const uint32_t variation = HeightmapBuilder::VariationChannel(2.0f, noise.Generate(x * 0.25f, y * 0.25f));
            ASSERT_EQ(variation | 0u << 8 | 255u << 16, texel) << x << ", " << y;
            EXPECT_EQ(static_cast<uint32_t>(static_cast<int32_t>(g * g * 255.0f)), variation);
            lowest = std::min(lowest, variation);
            highest = std::max(highest, variation);
        }
    }
    EXPECT_LT(lowest + 20, highest);  // the noise shows
}

TEST(ColorMapTest, ShadeDarkensWithHigherGroundAroundAndCountsOnlySamplesOnTheMap)
{
    const int32_t extent = 64;
    HeightmapBuilder builder = FlatBuilder(32, 0.0f);
    // One raised vertex 3 columns right of a corner texel and of a middle texel: the same single sample sees it,
    // the corner's disc holds fewer samples.
    builder.Height(3, 0) = 5.0f;
    builder.Height(35, 32) = 5.0f;
    // A narrow valley: ground rising 2 per unit on both sides of column 50.
    for (int32_t b = 0; b <= extent; ++b)
    {
        for (int32_t a = 44; a <= 56; ++a)
            builder.Height(a, b) = 2.0f * std::abs(a - 50);
    }
    const Collection::Array<uint32_t> texels = builder.BuildColorMap();
    auto shade = [&](int32_t x, int32_t y) { return Channel(texels[y * extent + x], 2); };

    // n = (0, 0, 1) and m.z = 1 at both texels: channel 2 = (1 - s / count) x 255 with s = 5 / sqrt(34).
    const float seen = 5.0f / std::sqrt(34.0f);
    for (const auto& texel : {std::make_pair(0, 0), std::make_pair(32, 32)})
    {
        const int32_t count = ShadeSamples(texel.first, texel.second, extent);
        EXPECT_EQ(static_cast<uint32_t>((1.0f - seen / count) * 255.0f), shade(texel.first, texel.second))
            << texel.first << ", " << texel.second << " with " << count << " samples";
    }
    EXPECT_LT(ShadeSamples(0, 0, extent), ShadeSamples(32, 32, extent));
    EXPECT_LT(shade(0, 0), shade(32, 32));
    EXPECT_EQ(255u, shade(20, 20));

    // The valley floor is dark; its steep sides are steep.
    EXPECT_LT(shade(50, 32), 200u);
    EXPECT_EQ(255u, Channel(texels[32 * extent + 47], 1));
    EXPECT_EQ(0u, Channel(texels[32 * extent + 20], 1));
    for (int32_t i = 0; i < texels.GetCount(); ++i)
        ASSERT_EQ(0u, texels[i] >> 24) << i;
}

TEST(ColorMapTest, TheSameSeedGivesTheSameColourMapOnEveryProcessor)
{
    struct Case
    {
        int32_t mapSize;
        uint32_t seed;
        uint32_t digest;
    };
    // Recorded once; the 32-bit and the 64-bit builds must both give them. The 80 map is wider than one strip of
    // shaded columns and ends in part of one.
    const Case cases[] = {{32, 20261214, 1750197814u}, {80, 7, 4136488817u}};
    for (const Case& c : cases)
    {
        TerrainSize size;
        size.mapSize = c.mapSize;
        size.flatCount = 12;
        size.keepOutCount = 2;
        size.tributaryCount = 2;
        size.erosionDrops = 30000;
        size.lakeCountMax = 2;
        HeightmapBuilder builder(size, c.seed);
        builder.Build();
        const Collection::Array<uint32_t> texels = builder.BuildColorMap();
        ASSERT_EQ(4 * c.mapSize * c.mapSize, texels.GetCount());
        BitDigest digest;
        digest.AddArray(texels.GetData(), texels.GetCount());
        EXPECT_EQ(c.digest, digest.Value()) << c.mapSize << " " << c.seed;
    }
}
