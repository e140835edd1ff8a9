/*
 * Saves a noise generator, checks the exact bytes, then reads them into a second one and compares
 * what both generate.
 */
#include "engine/io/StoredFormBytes.h"

#include "io/Serializer.h"
#include "utility/PerlinNoise.h"

#include <gtest/gtest.h>

using namespace StoredForm;
using IO::Serializer;

TEST(PerlinNoiseStoredFormTest, ParametersInOrderAndTheFieldComesBack)
{
    Utility::PerlinNoise noise(0.5f, 4.0f, 12345, -3);
    const Bytes bytes = Write([&](Serializer& s) { s.Serialize(noise); });
    EXPECT_EQ(Block(Concat({Floats({0.5f, 4.0f}), I32(12345), I32(-3)})), bytes);

    // Built with the defaults 1, 1, 0 and 0, which all differ from the saved values.
    Utility::PerlinNoise read;
    ASSERT_TRUE(Read(bytes, [&](Serializer& s) { read.Serialize(s); }));
    for (int i = 0; i < 50; ++i)
    {
        const float x = 0.37f * static_cast<float>(i), y = -1.3f * static_cast<float>(i);
        ASSERT_EQ(noise.Generate(x, y), read.Generate(x, y)) << i;
    }
}
