/*
 * Measures the engine's own double-precision cosine, sine and arc tangent against the standard
 * library. Each test sweeps a range, keeps the largest difference and checks it once at the end,
 * then looks at exact values, signs and non-finite input one by one.
 */
#include "math/Trigonometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Math::Trigonometry::Atan2;
using Math::Trigonometry::Cos;
using Math::Trigonometry::Sin;

TEST(TrigonometryTest, CosineMatchesTheRuntimeLibrary)
{
    double largest = 0.0;
    for (int i = -200000; i <= 200000; ++i)
    {
        const double x = i * 1.0e-4 * 3.3;  // about +-66, every quadrant many times
        largest = std::fmax(largest, std::fabs(Cos(x) - std::cos(x)));
    }
    // Less than two steps of 2.2e-16, the spacing of doubles just above 1.
    EXPECT_LT(largest, 4e-16);
    EXPECT_EQ(Cos(0.0), 1.0);
    EXPECT_EQ(Cos(-1.25), Cos(1.25));
    // Nearly 16000 turns out, bringing the angle back into range costs digits, hence the wider
    // limit.
    EXPECT_NEAR(Cos(100000.0), std::cos(100000.0), 1e-12);
    EXPECT_TRUE(std::isnan(Cos(std::numeric_limits<double>::infinity())));
    EXPECT_TRUE(std::isnan(Cos(std::numeric_limits<double>::quiet_NaN())));
}

TEST(TrigonometryTest, SineMatchesTheRuntimeLibrary)
{
    // The quarter turn is subtracted in doubles, so the error grows with the angle's own rounding.
    double largest = 0.0;
    for (int i = -20000; i <= 20000; ++i)
    {
        const double x = i * 1.0e-3 * 3.3;
        largest = std::fmax(largest, std::fabs(Sin(x) - std::sin(x)));
    }
    // Between 64 and 128 doubles lie 1.4e-14 apart, so the subtraction can be off by 7.1e-15,
    // which the limit has to cover.
    EXPECT_LT(largest, 1e-14);
    // The subtraction leaves exactly 0 here, and the cosine of 0 is exactly 1.
    EXPECT_EQ(Sin(Math::Trigonometry::HalfPi), 1.0);
    EXPECT_NEAR(Sin(Math::Trigonometry::Pi / 6.0), 0.5, 1e-16);
    EXPECT_NEAR(Sin(-90.0 * Math::Trigonometry::RadiansPerDegree), -1.0, 1e-16);
    EXPECT_TRUE(std::isnan(Sin(std::numeric_limits<double>::infinity())));
}

TEST(TrigonometryTest, ArcTangentMatchesTheRuntimeLibrary)
{
    double largest = 0.0;
    for (int i = 0; i < 20000; ++i)
    {
        // The sweep runs slightly past -pi and pi, where the result jumps by a full turn. That is
        // why std::atan2 is the reference and not the angle itself.
        const double angle = -3.2 + i * (6.4 / 20000);
        for (double radius : {1e-3, 1.0, 7.5e4})
        {
            const double y = radius * std::sin(angle);
            const double x = radius * std::cos(angle);
            largest = std::fmax(largest, std::fabs(Atan2(y, x) - std::atan2(y, x)));
        }
    }
    EXPECT_LT(largest, 1e-15);

    // Zeros and infinities as the usual atan2 treats them.
    const double inf = std::numeric_limits<double>::infinity();
    const double pi = 3.14159265358979311600;
    struct SpecialCase
    {
        double y;
        double x;
        double angle;
    };
    const SpecialCase cases[] = {
        {0.0, 1.0, 0.0},        {-0.0, 1.0, -0.0},     {0.0, -1.0, pi},      {-0.0, -1.0, -pi},
        {0.0, 0.0, 0.0},        {0.0, -0.0, pi},       {-0.0, -0.0, -pi},    {1.0, 0.0, pi / 2},
        {-1.0, -0.0, -pi / 2},  {inf, 1.0, pi / 2},    {1.0, inf, 0.0},      {1.0, -inf, pi},
        {inf, inf, pi / 4},     {-inf, -inf, -3 * pi / 4},
    };
    for (const SpecialCase& c : cases)
    {
        const double angle = Atan2(c.y, c.x);
        EXPECT_NEAR(angle, c.angle, 1e-15) << c.y << " " << c.x;
        // The tolerance cannot tell -0 from 0, so the sign is checked apart.
        EXPECT_EQ(std::signbit(angle), std::signbit(c.angle)) << c.y << " " << c.x;
    }
    EXPECT_TRUE(std::isnan(Atan2(std::numeric_limits<double>::quiet_NaN(), 1.0)));
}
