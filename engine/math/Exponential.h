#pragma once

// Double-precision exponential, natural logarithm and power computed by the engine itself, in plain SSE2 double
// arithmetic, so that the 32-bit and the 64-bit builds give the same bits for the same input: the runtime libraries
// of the two may compute exp, log and pow differently. Accurate to a few units in the last place of a double, far
// below the precision of the float results callers round them to.

#include <cstdint>
#include <cstring>
#include <limits>

namespace Math
{
    namespace Exponential
    {
        namespace Detail
        {
            // ln 2 in two parts: the first has 32 significant bits, so that its product by an exponent below 2^20
            // is exact.
            constexpr double Ln2High = 6.93147180369123816490e-01;
            constexpr double Ln2Low = 1.90821492927058770002e-10;
            constexpr double InverseLn2 = 1.44269504088896338700e+00;
            constexpr double SquareRoot2 = 1.41421356237309514547e+00;
            constexpr int32_t ExponentBias = 1023;
            constexpr int32_t MantissaBits = 52;
            constexpr uint64_t MantissaMask = (uint64_t(1) << MantissaBits) - 1;

            // 2^k for a k whose power is a normal double.
            inline double PowerOfTwo(int32_t k)
            {
                const uint64_t bits = static_cast<uint64_t>(k + ExponentBias) << MantissaBits;
                double result;
                std::memcpy(&result, &bits, sizeof(result));
                return result;
            }

            // e^r for |r| <= ln 2 / 2 by its series (terms to r^14), in Horner form.
            inline double ExpReduced(double r)
            {
                double p = 1.0;
                for (int32_t k = 14; k >= 1; --k)
                    p = 1.0 + p * r / k;
                return p;
            }

            // ln m for sqrt(1/2) <= m < sqrt(2): 2 atanh f with f = (m - 1) / (m + 1), |f| < 0.172 (terms to f^25).
            inline double LogReduced(double m)
            {
                const double f = (m - 1.0) / (m + 1.0);
                const double s = f * f;
                double p = 1.0 / 25.0;
                for (int32_t k = 23; k >= 1; k -= 2)
                    p = p * s + 1.0 / k;
                return 2.0 * f * p;
            }
        }

        // e^x; 0 below -708, infinity above 709, NaN for NaN.
        inline double Exp(double x)
        {
            if (x != x)
                return x;
            if (x > 709.0)
                return std::numeric_limits<double>::infinity();
            if (x < -708.0)
                return 0.0;
            const double scaled = x * Detail::InverseLn2;
            const int32_t k = static_cast<int32_t>(scaled + (scaled >= 0.0 ? 0.5 : -0.5));
            const double r = (x - k * Detail::Ln2High) - k * Detail::Ln2Low;
            return Detail::ExpReduced(r) * Detail::PowerOfTwo(k);
        }

        // ln x for a positive normal x; NaN for x <= 0, NaN, infinity or a subnormal x.
        inline double Log(double x)
        {
            if (!(x >= std::numeric_limits<double>::min()) || x > std::numeric_limits<double>::max())
                return std::numeric_limits<double>::quiet_NaN();
            uint64_t bits;
            std::memcpy(&bits, &x, sizeof(bits));
            int32_t exponent = static_cast<int32_t>(bits >> Detail::MantissaBits) - Detail::ExponentBias;
            const uint64_t mantissaBits = (bits & Detail::MantissaMask) | (static_cast<uint64_t>(Detail::ExponentBias)
                                                                           << Detail::MantissaBits);
            double m;
            std::memcpy(&m, &mantissaBits, sizeof(m));  // in [1, 2)
            if (m >= Detail::SquareRoot2)
            {
                m *= 0.5;
                ++exponent;
            }
            return exponent * Detail::Ln2High + (Detail::LogReduced(m) + exponent * Detail::Ln2Low);
        }

        // base^exponent for a positive base, computed in double precision and rounded once to float.
        inline float Pow(float base, float exponent)
        {
            return static_cast<float>(Exp(static_cast<double>(exponent) * Log(static_cast<double>(base))));
        }
    }
}
