// The degree sine and cosine of the math values against std::sin plus std::cos over -720 to +720 degrees: the
// largest error of each against the double-precision functions, and the time per angle.
#include "math/Scalar.h"
#include "math/Vector4.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
    constexpr int AngleCount = 1 << 16;  // a multiple of 4
    constexpr double DegreesToRadians = 3.14159265358979323846 / 180.0;

    double Seconds(std::chrono::steady_clock::time_point start)
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    // Every angle through the lane routine, four at a time.
    float RunSinCos(const std::vector<float>& angles, std::vector<float>& sines, std::vector<float>& cosines)
    {
        for (size_t i = 0; i < angles.size(); i += 4)
        {
            Math::Vector4 sine, cosine;
            Math::Vector4(_mm_loadu_ps(&angles[i])).SinCos(sine, cosine);
            _mm_storeu_ps(&sines[i], sine);
            _mm_storeu_ps(&cosines[i], cosine);
        }
        return sines[angles.size() / 3] + cosines[angles.size() / 5];
    }

    float RunStandard(const std::vector<float>& angles, std::vector<float>& sines, std::vector<float>& cosines)
    {
        const float toRadians = static_cast<float>(DegreesToRadians);
        for (size_t i = 0; i < angles.size(); ++i)
        {
            const float radians = angles[i] * toRadians;
            sines[i] = std::sin(radians);
            cosines[i] = std::cos(radians);
        }
        return sines[angles.size() / 3] + cosines[angles.size() / 5];
    }

    double LargestError(const std::vector<float>& angles, const std::vector<float>& sines,
                        const std::vector<float>& cosines, double& worstAngle)
    {
        double largest = 0.0;
        for (size_t i = 0; i < angles.size(); ++i)
        {
            const double radians = static_cast<double>(angles[i]) * DegreesToRadians;
            const double error = std::fmax(std::fabs(sines[i] - std::sin(radians)), std::fabs(cosines[i] - std::cos(radians)));
            if (error > largest)
            {
                largest = error;
                worstAngle = angles[i];
            }
        }
        return largest;
    }
}

int RunBenchmark(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 200;

    std::vector<float> angles(AngleCount);
    for (int i = 0; i < AngleCount; ++i)
        angles[i] = -720.0f + 1440.0f * static_cast<float>(i) / static_cast<float>(AngleCount - 1);
    std::vector<float> sines(AngleCount), cosines(AngleCount);
    std::vector<float> standardSines(AngleCount), standardCosines(AngleCount);

    // Accuracy, on every angle of the table.
    RunSinCos(angles, sines, cosines);
    RunStandard(angles, standardSines, standardCosines);
    double worstSinCos = 0.0, worstStandard = 0.0;
    const double errorSinCos = LargestError(angles, sines, cosines, worstSinCos);
    const double errorStandard = LargestError(angles, standardSines, standardCosines, worstStandard);

    // Speed: the same table many times; the sums keep the work from being dropped.
    volatile float sink = 0.0f;
    auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < rounds; ++r)
        sink = sink + RunSinCos(angles, sines, cosines);
    const double timeSinCos = Seconds(start);
    start = std::chrono::steady_clock::now();
    for (int r = 0; r < rounds; ++r)
        sink = sink + RunStandard(angles, standardSines, standardCosines);
    const double timeStandard = Seconds(start);

    const double perAngle = 1e9 / (static_cast<double>(AngleCount) * rounds);
    std::printf("Degree sine and cosine over -720..720 degrees, %d angles x %d rounds (%d-bit build)\n", AngleCount,
                rounds, static_cast<int>(sizeof(void*) * 8));
    std::printf("  Math SinCos (4 lanes)        : largest error %.3g (at %.4f degrees), %.2f ns per angle\n", errorSinCos,
                worstSinCos, timeSinCos * perAngle);
    std::printf("  std::sin + std::cos (float)  : largest error %.3g (at %.4f degrees), %.2f ns per angle\n",
                errorStandard, worstStandard, timeStandard * perAngle);
    std::printf("  speed ratio (std::sin + std::cos time / SinCos time): %.2f\n", timeStandard / timeSinCos);
    return 0;
}
