#pragma once

#include "system/Api.h"

#include <cstdint>

namespace IO
{
    class Serializer;
}

namespace System
{
    // The Mersenne Twister MT19937 generator with the range helpers the game draws from. Its whole state (index and
    // the 624 words) is what a saved game keeps, so a loaded game continues the same sequence. No lock: one thread
    // uses a generator at a time.
    class QUENDLE_API Random
    {
    public:
        static constexpr uint32_t StateSize = 624;

        // Seeded with the low 32 bits of the current calendar time in seconds.
        Random();
        explicit Random(uint32_t seed);
        Random(const Random& other);
        Random& operator=(const Random& other);

        // The next 32-bit output of MT19937. Inline, as the searches that draw many spots in a row call it in their
        // inner loops.
        uint32_t Rand()
        {
            if (_index == 0)
                NextGroup();
            uint32_t y = _state[_index];
            _index = (_index + 1 == StateSize) ? 0 : _index + 1;
            y ^= y >> 11;
            y ^= (y << 7) & 0x9D2C5680u;
            y ^= (y << 15) & 0xEFC60000u;
            y ^= y >> 18;
            return y;
        }
        // 0 for n = 0 (nothing is drawn), else Rand() mod n.
        uint32_t Rand(uint32_t n);
        // An integer in [min, max] (max >= min); the modulo is taken on unsigned 32-bit values.
        int32_t Rand(int32_t min, int32_t max);
        // An integer in [-t, t] (t >= 0): Rand() mod 2t + 1, less t.
        int32_t RandTol(int32_t t)
        {
            // 2t + 1 is odd, so never 0.
            const uint32_t span = 2u * static_cast<uint32_t>(t) + 1u;
            return static_cast<int32_t>(Rand() % span - static_cast<uint32_t>(t));
        }
        // Rand() rounded to float, times 2^-32: in [0, 1], and exactly 1 for outputs of 2^32 - 128 and above.
        float RandFloat();
        // 1 - 2 x the RandFloat product: in [-1, 1].
        float RandFloatTol();

        // The stored form: the index as u32, then the 624 words. A stored index outside the state fails the read
        // and leaves the generator as it was.
        void Serialize(IO::Serializer& serializer);

    private:
        // Rebuilds the state from a seed (the published MT19937 initialisation); the index is left as it is.
        void Initialize(uint32_t seed);
        // Twists all 624 words in place.
        void NextGroup();

        uint32_t _index;  // next word to temper; 0 also means the state is twisted before the next output
        uint32_t _state[StateSize];
    };
}
