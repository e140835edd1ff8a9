#pragma once

// Double-precision cosine and arc tangent computed by the engine itself, in plain SSE2 double arithmetic, so that
// the 32-bit and the 64-bit builds give the same bits for the same input: the runtime libraries of the two may differ
// in how they compute these functions. Both are accurate to a few units in the last place of a double, far below
// the precision of the float results that the engine rounds them to.

#include <cmath>
#include <cstdint>
#include <limits>

namespace Math
{
    namespace Trigonometry
    {
        // pi and its common multiples, rounded to the nearest double.
        constexpr double Pi = 3.14159265358979311600e+00;
        constexpr double HalfPi = 1.57079632679489655800e+00;
        constexpr double RadiansPerDegree = Pi / 180.0;

        namespace Detail
        {
            // pi / 2 in two parts: the first has 33 significant bits, so that its product by a quadrant number below
            // 2^20 is exact.
            constexpr double HalfPiHigh = 1.57079632673412561417e+00;
            constexpr double HalfPiLow = 6.07710050650619224932e-11;
            constexpr double TwoOverPi = 6.36619772367581382433e-01;
            constexpr double SixthPi = 5.23598775598298815659e-01;
            constexpr double SquareRoot3 = 1.73205080756887719318e+00;

            // Taylor series of sin and cos for |r| <= pi / 4 (terms to r^17 and r^18).
            inline double SinReduced(double r)
            {
                const double s = r * r;
                double p = 1.0 / 355687428096000.0;               // 1/17!
                p = p * s - 1.0 / 1307674368000.0;                // 1/15!
                p = p * s + 1.0 / 6227020800.0;                   // 1/13!
                p = p * s - 1.0 / 39916800.0;                     // 1/11!
                p = p * s + 1.0 / 362880.0;                       // 1/9!
                p = p * s - 1.0 / 5040.0;                         // 1/7!
                p = p * s + 1.0 / 120.0;                          // 1/5!
                p = p * s - 1.0 / 6.0;                            // 1/3!
                return r + r * s * p;
            }

            inline double CosReduced(double r)
            {
                const double s = r * r;
                double p = -1.0 / 6402373705728000.0;             // 1/18!
                p = p * s + 1.0 / 20922789888000.0;               // 1/16!
                p = p * s - 1.0 / 87178291200.0;                  // 1/14!
                p = p * s + 1.0 / 479001600.0;                    // 1/12!
                p = p * s - 1.0 / 3628800.0;                      // 1/10!
                p = p * s + 1.0 / 40320.0;                        // 1/8!
                p = p * s - 1.0 / 720.0;                          // 1/6!
                p = p * s + 1.0 / 24.0;                           // 1/4!
                return 1.0 - 0.5 * s + s * s * p;
            }

            // atan of 0 <= a <= 2 - sqrt(3) by its series (terms to a^31).
            inline double AtanSeries(double a)
            {
                const double s = a * a;
                double p = -1.0 / 31.0;
                for (int k = 29; k >= 3; k -= 2)
                    p = p * s + ((k & 2) ? -1.0 : 1.0) / k;
                return a + a * s * p;
            }

            // atan of a >= 0 (a may be infinite).
            inline double AtanNonNegative(double a)
            {
                if (a > 1.0)
                    return HalfPi - AtanNonNegative(1.0 / a);
                if (a > 0.2679491924311227)  // 2 - sqrt(3): atan a = pi/6 + atan((a sqrt 3 - 1) / (a + sqrt 3))
                    return SixthPi + AtanSeries((a * SquareRoot3 - 1.0) / (a + SquareRoot3));
                return AtanSeries(a);
            }
        }

        // cos x for |x| up to 10^6, which covers every use in the engine; NaN, the infinities and larger values
        // give NaN.
        inline double Cos(double x)
        {
            if (!(std::fabs(x) <= 1.0e6))
                return std::numeric_limits<double>::quiet_NaN();
            const double quadrant = std::floor(x * Detail::TwoOverPi + 0.5);
            const double r = (x - quadrant * Detail::HalfPiHigh) - quadrant * Detail::HalfPiLow;
            switch (static_cast<int32_t>(quadrant) & 3)
            {
            case 0: return Detail::CosReduced(r);
            case 1: return -Detail::SinReduced(r);
            case 2: return -Detail::CosReduced(r);
            default: return Detail::SinReduced(r);
            }
        }

        // sin x as the cosine a quarter turn back, for the same range as Cos.
        inline double Sin(double x) { return Cos(x - HalfPi); }

        // The angle of the point (x, y) from the +x axis, in -pi to pi, with the signed zeros and infinities of the
        // usual atan2.
        inline double Atan2(double y, double x)
        {
            if (std::isnan(x) || std::isnan(y))
                return x + y;
            double angle;
            const double ay = std::fabs(y);
            const double ax = std::fabs(x);
            if (std::isinf(ay) && std::isinf(ax))
                angle = HalfPi * 0.5;
            else if (ax == 0.0)
                angle = ay == 0.0 ? 0.0 : HalfPi;
            else
                angle = Detail::AtanNonNegative(ay / ax);
            if (std::signbit(x))
                angle = Pi - angle;
            return std::copysign(angle, y);
        }
    }
}
