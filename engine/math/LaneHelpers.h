#pragma once

// Lane helpers shared by the 128-bit math values: lane masks, lane selection, broadcasting and the sine and cosine
// of angles in degrees. Everything here is inline and works on raw 128-bit values of four float lanes, lane 0 first.

#include <emmintrin.h>

namespace Math
{
    namespace Lanes
    {
        // All bits set in every lane, made without a load from memory.
        inline __m128 AllBits()
        {
            const __m128i zero = _mm_setzero_si128();
            return _mm_castsi128_ps(_mm_cmpeq_epi32(zero, zero));
        }

        // Lane masks: all bits set in the named lanes, zero in the others.
        inline __m128 MaskX() { return _mm_castsi128_ps(_mm_srli_si128(_mm_castps_si128(AllBits()), 12)); }
        inline __m128 MaskXY() { return _mm_castsi128_ps(_mm_srli_si128(_mm_castps_si128(AllBits()), 8)); }
        inline __m128 MaskXYZ() { return _mm_castsi128_ps(_mm_srli_si128(_mm_castps_si128(AllBits()), 4)); }
        inline __m128 MaskW() { return _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(AllBits()), 12)); }

        // The sign bit alone in every lane.
        inline __m128 SignBits() { return _mm_castsi128_ps(_mm_slli_epi32(_mm_castps_si128(AllBits()), 31)); }

        // Lanes of a where the mask is set, of b elsewhere.
        inline __m128 Select(const __m128& mask, const __m128& a, const __m128& b)
        {
            return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
        }

        // The lanes of value inside the mask, 1 in the others: a divisor whose unused lanes never divide by zero.
        inline __m128 OnesOutside(const __m128& mask, const __m128& value) { return Select(mask, value, _mm_set1_ps(1.0f)); }

        // One float in all four lanes.
        inline __m128 Broadcast(float value) { return _mm_set1_ps(value); }

        // Lane i of a value repeated in all four lanes.
        template <int Lane>
        inline __m128 Splat(const __m128& value)
        {
            return _mm_shuffle_ps(value, value, _MM_SHUFFLE(Lane, Lane, Lane, Lane));
        }

        // The sum of lanes 0 to Count - 1, in lane order, repeated in all four lanes.
        template <int Count>
        inline __m128 SumLanes(const __m128& value)
        {
            __m128 sum = _mm_add_ss(value, _mm_shuffle_ps(value, value, _MM_SHUFFLE(1, 1, 1, 1)));
            if constexpr (Count >= 3)
                sum = _mm_add_ss(sum, _mm_shuffle_ps(value, value, _MM_SHUFFLE(2, 2, 2, 2)));
            if constexpr (Count >= 4)
                sum = _mm_add_ss(sum, _mm_shuffle_ps(value, value, _MM_SHUFFLE(3, 3, 3, 3)));
            return _mm_shuffle_ps(sum, sum, _MM_SHUFFLE(0, 0, 0, 0));
        }

        // |value| per lane: the sign bit cleared.
        inline __m128 Abs(const __m128& value) { return _mm_andnot_ps(SignBits(), value); }

        // The magnitudes of a with the sign bits of b.
        inline __m128 CopySign(const __m128& a, const __m128& b)
        {
            const __m128 sign = SignBits();
            return _mm_or_ps(_mm_andnot_ps(sign, a), _mm_and_ps(sign, b));
        }

        // The lane-mask order of the vectors. With L the bits (0 for x ... 3 for w) of the used lanes where a is
        // smaller than b and G those where it is greater, a < b when G < L: the highest lane that differs decides.
        // The or-equal forms use the masks of smaller-or-equal and greater-or-equal lanes, in which equal lanes set
        // the same bit on both sides and so never decide.
        inline bool OrderLess(const __m128& a, const __m128& b, int usedLanes)
        {
            return (_mm_movemask_ps(_mm_cmpgt_ps(a, b)) & usedLanes) < (_mm_movemask_ps(_mm_cmplt_ps(a, b)) & usedLanes);
        }
        inline bool OrderLessEqual(const __m128& a, const __m128& b, int usedLanes)
        {
            return (_mm_movemask_ps(_mm_cmpge_ps(a, b)) & usedLanes) < (_mm_movemask_ps(_mm_cmple_ps(a, b)) & usedLanes);
        }

        // True when every used lane of a equals the same lane of b.
        inline bool AllEqual(const __m128& a, const __m128& b, int usedLanes)
        {
            return (_mm_movemask_ps(_mm_cmpeq_ps(a, b)) & usedLanes) == usedLanes;
        }

        // Sine and cosine per lane of angles in degrees.
        //
        // The angle is taken to radians, reduced by the nearest multiple q of pi/2 (pi/2 in two parts), and the
        // reduced angle r goes through the Taylor polynomials of sin and cos. The quadrant q picks the result: the
        // sine is sin r for even q, else cos r, negated when bit 1 of q is set; the cosine follows the same rule
        // for q + 1. Sines of multiples of 90 degrees and cosines of multiples of 180 degrees come out exact.
        //
        // The quadrant bits are small integers kept in the lanes. The frame loop runs with flush-to-zero and
        // denormals-are-zero on, which would read such lanes as zero in any float operation, so
        // denormals-are-zero is cleared for the routine and the caller's mode restored at its end; the tests
        // themselves are integer operations.
        inline void SinCosDegrees(const __m128& degrees, __m128& sine, __m128& cosine)
        {
            constexpr unsigned int DenormalsAreZero = 0x0040;
            const unsigned int callerMode = _mm_getcsr();
            const bool restoreMode = (callerMode & DenormalsAreZero) != 0;
            if (restoreMode)
                _mm_setcsr(callerMode & ~DenormalsAreZero);

            __m128 r = _mm_mul_ps(degrees, _mm_set1_ps(0.017453292f));
            const __m128i q = _mm_cvtps_epi32(_mm_mul_ps(r, _mm_set1_ps(0.63661975f)));
            const __m128 qf = _mm_cvtepi32_ps(q);
            r = _mm_sub_ps(r, _mm_mul_ps(qf, _mm_set1_ps(1.5707963f)));
            r = _mm_sub_ps(r, _mm_mul_ps(qf, _mm_set1_ps(7.54979e-8f)));

            const __m128 s = _mm_mul_ps(r, r);
            const __m128 r3 = _mm_mul_ps(r, s);
            const __m128 r5 = _mm_mul_ps(r3, s);
            const __m128 r7 = _mm_mul_ps(r5, s);
            const __m128 r9 = _mm_mul_ps(r7, s);
            __m128 sinR = _mm_sub_ps(r, _mm_mul_ps(r3, _mm_set1_ps(0.16666667f)));
            sinR = _mm_add_ps(sinR, _mm_mul_ps(r5, _mm_set1_ps(0.008333334f)));
            sinR = _mm_sub_ps(sinR, _mm_mul_ps(r7, _mm_set1_ps(0.0001984127f)));
            sinR = _mm_add_ps(sinR, _mm_mul_ps(r9, _mm_set1_ps(2.7557319e-6f)));

            const __m128 s2 = _mm_mul_ps(s, s);
            const __m128 s3 = _mm_mul_ps(s2, s);
            const __m128 s4 = _mm_mul_ps(s3, s);
            __m128 cosR = _mm_sub_ps(_mm_set1_ps(1.0f), _mm_mul_ps(s, _mm_set1_ps(0.5f)));
            cosR = _mm_add_ps(cosR, _mm_mul_ps(s2, _mm_set1_ps(0.041666668f)));
            cosR = _mm_sub_ps(cosR, _mm_mul_ps(s3, _mm_set1_ps(0.0013888889f)));
            cosR = _mm_add_ps(cosR, _mm_mul_ps(s4, _mm_set1_ps(2.4801588e-5f)));

            const __m128i one = _mm_srli_epi32(_mm_cmpeq_epi32(q, q), 31);
            const __m128i two = _mm_add_epi32(one, one);
            const __m128i q1 = _mm_add_epi32(q, one);

            const __m128 sineTakesCos = _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(q, one), one));
            const __m128 sineSign = _mm_castsi128_ps(_mm_slli_epi32(_mm_and_si128(q, two), 30));
            const __m128 cosineTakesCos = _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(q1, one), one));
            const __m128 cosineSign = _mm_castsi128_ps(_mm_slli_epi32(_mm_and_si128(q1, two), 30));

            sine = _mm_xor_ps(Select(sineTakesCos, cosR, sinR), sineSign);
            cosine = _mm_xor_ps(Select(cosineTakesCos, cosR, sinR), cosineSign);

            if (restoreMode)
                _mm_setcsr(callerMode);
        }
    }
}
