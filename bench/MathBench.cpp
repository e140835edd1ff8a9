// The math values' fast routines against the plain float code they stand in for: the degree sine and cosine
// (SinCos, four lanes at a time) against std::sin and std::cos, the approximate reciprocal square root and
// reciprocal against a division, and FastNormalize against a division by std::sqrt. Next to each speed, the largest
// error of the routine (and of the reference) against the double-precision result over the tested range; the errors
// are those of the architecture the program was built for.
#include "BenchComparison.h"
#include "math/Scalar.h"
#include "math/Vector2.h"
#include "math/Vector3.h"
#include "math/Vector4.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
    constexpr int Rounds = 15;
    // The four-lane loops load and store up to index i + 3, so any other count would run past the
    // end of the arrays. Magnitudes also relies on 65536 / 4096 = 16 blocks.
    constexpr int ValueCount = 1 << 16;  // a multiple of 4
    constexpr int Passes = 8;            // over the values per round
    // Kept in double for the expected values; the float reference narrows it first.
    constexpr double DegreesToRadians = 3.14159265358979323846 / 180.0;

    using Floats = std::vector<float>;

    // Copies the representation, so the sums the lambdas return are unsigned integers that wrap
    // harmlessly, whatever the floats hold.
    uint32_t Bits(float value)
    {
        uint32_t bits;
        memcpy(&bits, &value, sizeof(bits));
        return bits;
    }

    // One figure: the routine and its reference over the same values, with both errors in the measure.
    template <typename EngineRun, typename ReferenceRun>
    void Figure(const char* routine, const char* range, const char* errorKind, double engineError,
                double referenceError, const char* referenceName, EngineRun engineRun, ReferenceRun referenceRun)
    {
        char measure[256];
        snprintf(measure, sizeof(measure), "%s over %s (largest %s error %.3g; reference %.3g)", routine, range,
                 errorKind, engineError, referenceError);
        // One call of either lambda below works through 65536 * 8 = 524288 values. A value is one
        // angle (sine and cosine together), one scalar or one whole vector, depending on the
        // caller.
        Bench::Comparison(measure, Bench::Unit::NanosecondsPer(static_cast<double>(ValueCount) * Passes))
            .Engine([&] {
                for (int pass = 0; pass < Passes; ++pass)
                    Bench::Consume(engineRun());
            })
            .Reference(referenceName, [&] {
                for (int pass = 0; pass < Passes; ++pass)
                    Bench::Consume(referenceRun());
            })
            .Run(Rounds);
    }

    void SineAndCosine()
    {
        Floats angles(ValueCount);
        // Dividing by ValueCount - 1 makes both ends part of the range: i = 0 gives -720 and i =
        // 65535 gives 720, in steps of about 0.022 degrees.
        for (int i = 0; i < ValueCount; ++i)
            angles[i] = -720.0f + 1440.0f * static_cast<float>(i) / static_cast<float>(ValueCount - 1);
        // Both lambdas write to these same arrays, so largestError judges whichever ran last.
        Floats sines(ValueCount), cosines(ValueCount);

        auto engine = [&] {
            for (int i = 0; i < ValueCount; i += 4)
            {
                Math::Vector4 sine, cosine;
                // The unaligned load and stores are needed because a std::vector of floats does
                // not promise 16-byte alignment.
                Math::Vector4(_mm_loadu_ps(&angles[i])).SinCos(sine, cosine);
                _mm_storeu_ps(&sines[i], sine);
                _mm_storeu_ps(&cosines[i], cosine);
            }
            return Bits(sines[ValueCount / 3]) + Bits(cosines[ValueCount / 5]);
        };
        auto reference = [&] {
            const float toRadians = static_cast<float>(DegreesToRadians);
            for (int i = 0; i < ValueCount; ++i)
            {
                // The conversion is part of the timed work, and its rounding is part of the
                // reference's error: near 720 degrees the radians are about 12.6, where
                // neighbouring floats lie about 1e-6 apart.
                const float radians = angles[i] * toRadians;
                sines[i] = std::sin(radians);
                cosines[i] = std::cos(radians);
            }
            return Bits(sines[ValueCount / 3]) + Bits(cosines[ValueCount / 5]);
        };
        auto largestError = [&] {
            double largest = 0.0;
            for (int i = 0; i < ValueCount; ++i)
            {
                // Starts from the same float angle the routines were given, so rounding in making
                // the angles is not counted as an error.
                const double radians = static_cast<double>(angles[i]) * DegreesToRadians;
                largest = std::fmax(largest, std::fabs(sines[i] - std::sin(radians)));
                largest = std::fmax(largest, std::fabs(cosines[i] - std::cos(radians)));
            }
            return largest;
        };
        // Each run must be followed by its own error pass before the other run overwrites the
        // arrays. The timed runs in Figure come after both errors are taken.
        engine();
        const double engineError = largestError();
        reference();
        const double referenceError = largestError();
        Figure("Vector4::SinCos", "-720..720 degrees", "absolute", engineError, referenceError,
               "std::sin + std::cos (float)", engine, reference);
    }

    // Positive values spread evenly over the exponents from 2^-20 to 2^20.
    Floats Magnitudes()
    {
        Floats values(ValueCount);
        // Each block of 4096 values shares one exponent while the fraction steps through 1 to just
        // under 2. The integer product comes before the division: block 0 gives -20, block 1 gives
        // 40 / 15 - 20 = -18 and block 15 gives 600 / 15 - 20 = 20.
        for (int i = 0; i < ValueCount; ++i)
            values[i] = std::ldexp(1.0f + static_cast<float>(i % 4096) / 4096.0f, i / 4096 * 40 / 15 - 20);
        return values;
    }

    // Divides by the expected value, so exact must not return zero for any input; the positive
    // values from Magnitudes meet this for both reciprocals.
    template <typename Exact>
    double LargestRelativeError(const Floats& values, const Floats& results, Exact exact)
    {
        double largest = 0.0;
        for (int i = 0; i < ValueCount; ++i)
        {
            const double expected = exact(static_cast<double>(values[i]));
            largest = std::fmax(largest, std::fabs((results[i] - expected) / expected));
        }
        return largest;
    }

    // A lane routine of Scalar over every value, against the plain float expression.
    template <typename Routine, typename Plain, typename Exact>
    void ScalarFigure(const char* routine, const char* referenceName, Routine routineOf, Plain plain, Exact exact)
    {
        const Floats values = Magnitudes();
        Floats results(ValueCount);
        auto engine = [&] {
            // The Scalar is filled with four different values rather than one repeated, so
            // routineOf has to compute every lane independently.
            for (int i = 0; i < ValueCount; i += 4)
                _mm_storeu_ps(&results[i], routineOf(Math::Scalar(_mm_loadu_ps(&values[i]))));
            return Bits(results[ValueCount / 3]);
        };
        auto reference = [&] {
            for (int i = 0; i < ValueCount; ++i)
                results[i] = plain(values[i]);
            return Bits(results[ValueCount / 3]);
        };
        engine();
        const double engineError = LargestRelativeError(values, results, exact);
        reference();
        const double referenceError = LargestRelativeError(values, results, exact);
        Figure(routine, "2^-20..2^20", "relative", engineError, referenceError, referenceName, engine, reference);
    }

    // FastNormalize of random vectors of lengths from about 10^-3 to 10^3, against dividing by std::sqrt of the
    // squared length; the error is the largest of any component against the double-precision unit vector.
    template <typename Vector, int Dimensions>
    void NormalizeFigure(const char* routine)
    {
        // The dimension count doubles as a fixed seed, so repeated runs of one program measure the
        // same vectors.
        std::mt19937 random(Dimensions);
        std::uniform_real_distribution<float> component(-1.0f, 1.0f);
        std::uniform_int_distribution<int> exponent(-10, 10);
        // Every vector takes four floats whatever its dimension, so it can be loaded whole; the
        // unused lanes stay zero.
        Floats inputs(ValueCount * 4, 0.0f);
        for (int i = 0; i < ValueCount; ++i)
        {
            // One exponent serves all components of a vector, which scales its length by 2^-10 to
            // 2^10 without changing its direction.
            const int e = exponent(random);
            for (int d = 0; d < Dimensions; ++d)
                inputs[i * 4 + d] = std::ldexp(component(random), e);
            // A nonzero first component is enough to rule out the zero vector, whose length the
            // reference and the error pass would divide by.
            if (inputs[i * 4] == 0.0f)
                inputs[i * 4] = 1.0f;
        }
        Floats results(ValueCount * 4, 0.0f);
        auto engine = [&] {
            // Advances one vector at a time, unlike the scalar loops: the four lanes here hold the
            // components of a single vector.
            for (int i = 0; i < ValueCount; ++i)
                _mm_storeu_ps(&results[i * 4], Vector(_mm_loadu_ps(&inputs[i * 4])).FastNormalize());
            // Evaluates as (65536 / 3) * 4 = 87380, the first component of vector 21845.
            return Bits(results[ValueCount / 3 * 4]);
        };
        auto reference = [&] {
            for (int i = 0; i < ValueCount; ++i)
            {
                const float* v = &inputs[i * 4];
                float squared = 0.0f;
                for (int d = 0; d < Dimensions; ++d)
                    squared += v[d] * v[d];
                const float length = std::sqrt(squared);
                for (int d = 0; d < Dimensions; ++d)
                    results[i * 4 + d] = v[d] / length;
            }
            return Bits(results[ValueCount / 3 * 4]);
        };
        auto largestError = [&] {
            double largest = 0.0;
            for (int i = 0; i < ValueCount; ++i)
            {
                double squared = 0.0;
                // Casting one factor makes the product double; otherwise it would already be
                // rounded to float before the sum.
                for (int d = 0; d < Dimensions; ++d)
                    squared += static_cast<double>(inputs[i * 4 + d]) * inputs[i * 4 + d];
                const double length = std::sqrt(squared);
                // The difference is left absolute because a unit vector's components lie within -1
                // to 1 and may be zero. Only the real dimensions are compared, not the padding
                // lanes.
                for (int d = 0; d < Dimensions; ++d)
                    largest = std::fmax(largest, std::fabs(results[i * 4 + d] - inputs[i * 4 + d] / length));
            }
            return largest;
        };
        engine();
        const double engineError = largestError();
        reference();
        const double referenceError = largestError();
        Figure(routine, "lengths 10^-3..10^3", "component", engineError, referenceError,
               "divide by std::sqrt (float)", engine, reference);
    }
}

int RunBenchmark(int, char**)
{
    printf("Fast math routines against plain float code, %d-bit build; errors against double precision\n",
           static_cast<int>(sizeof(void*) * 8));
    SineAndCosine();
    // The parameter types pick the std::sqrt overload: the float lambda is the timed reference,
    // the double one supplies the expected value.
    ScalarFigure(
        "Scalar::RSqrt", "1 / std::sqrt (float)", [](const Math::Scalar& x) { return x.RSqrt(); },
        [](float x) { return 1.0f / std::sqrt(x); }, [](double x) { return 1.0 / std::sqrt(x); });
    ScalarFigure(
        "Scalar::Inverse", "1 / x (float)", [](const Math::Scalar& x) { return x.Inverse(); },
        [](float x) { return 1.0f / x; }, [](double x) { return 1.0 / x; });
    // The number must match the vector type's components, as it sets how many the inputs, the
    // reference and the error pass use.
    NormalizeFigure<Math::Vector3, 3>("Vector3::FastNormalize");
    NormalizeFigure<Math::Vector2, 2>("Vector2::FastNormalize");
    // Errors are only reported in the measures; a large one does not change the exit code.
    return 0;
}
