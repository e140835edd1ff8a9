#pragma once

// Damaged copies of stored bytes for the loaders' robustness tests: each loader must refuse a copy cleanly or load
// something sound from it, never crash or read outside its data.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace Mutations
{
    using Bytes = std::vector<uint8_t>;

    // Makes one damaged copy per round from a fixed seed, so a failing round can be run again. Rounds take turns: a
    // few bits flipped; twice a 32-bit word overwritten with a value that tells in a count, a size or an index
    // (0, 1, 2, small, around 16 bits, large, the sign bit, all bits); then the bytes cut short. Only bytes from `from` on are touched, so a
    // header the test does not mean to damage can be kept.
    class Damage
    {
    public:
        explicit Damage(uint32_t seed, size_t from = 0) : _random(seed), _from(from) {}

        Bytes Copy(const Bytes& plain, int32_t round)
        {
            Bytes bytes = plain;
            if (plain.size() <= _from)
                return bytes;
            const size_t span = plain.size() - _from;
            const size_t at = _from + _random() % span;
            switch (round % 4)
            {
            case 0:
                for (int k = 0; k < 3; ++k)
                    bytes[_from + _random() % span] ^= static_cast<uint8_t>(1u << (_random() % 8));
                break;
            case 1:
            case 2:
                if (at + 4 <= bytes.size())
                {
                    const uint32_t word = TellingWords[_random() % (sizeof(TellingWords) / sizeof(TellingWords[0]))];
                    std::memcpy(bytes.data() + at, &word, 4);
                }
                else
                    bytes[at] = static_cast<uint8_t>(_random());
                break;
            default:
                bytes.resize(at);
                break;
            }
            return bytes;
        }

    private:
        static constexpr uint32_t TellingWords[] = {0,     1,     2,           3,           8,          0xFFFF,
                                                    65536, 65537, 0x10000000u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};

        std::mt19937 _random;
        size_t _from;
    };

    // Every copy of plain cut short, from no bytes up to one byte short.
    template <typename Use>
    void ForEachTruncation(const Bytes& plain, Use use)
    {
        for (size_t length = 0; length < plain.size(); ++length)
            use(Bytes(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(length)), length);
    }
}
