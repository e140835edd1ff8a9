#include "system/Random.h"

#include "io/Serializer.h"

#include <cstring>
#include <ctime>

namespace System
{
    Random::Random() : _index(0)
    {
        Initialize(static_cast<uint32_t>(static_cast<uint64_t>(std::time(nullptr))));
    }

    Random::Random(uint32_t seed) : _index(0)
    {
        Initialize(seed);
    }

    Random::Random(const Random& other) : _index(other._index)
    {
        memcpy(_state, other._state, sizeof(_state));
    }

    Random& Random::operator=(const Random& other)
    {
        _index = other._index;
        memcpy(_state, other._state, sizeof(_state));
        return *this;
    }

    void Random::Initialize(uint32_t seed)
    {
        _state[0] = seed;
        for (uint32_t i = 1; i < StateSize; ++i)
        {
            uint32_t previous = _state[i - 1];
            _state[i] = 1812433253u * (previous ^ (previous >> 30)) + i;
        }
    }

    void Random::NextGroup()
    {
        // Word i mixes its own top bit, the low bits of word i + 1 and word i + Shift, the later indices wrapping to
        // the words already twisted. Walked in three stretches so that no index wraps inside a loop, and the matrix
        // applied by a mask rather than a branch.
        constexpr uint32_t Shift = 397;
        const auto twist = [](uint32_t word, uint32_t next, uint32_t partner) {
            const uint32_t y = (word & 0x80000000u) | (next & 0x7FFFFFFFu);
            return partner ^ (y >> 1) ^ (0x9908B0DFu & (0u - (y & 1u)));
        };
        uint32_t i = 0;
        for (; i < StateSize - Shift; ++i)
            _state[i] = twist(_state[i], _state[i + 1], _state[i + Shift]);
        for (; i < StateSize - 1; ++i)
            _state[i] = twist(_state[i], _state[i + 1], _state[i + Shift - StateSize]);
        _state[StateSize - 1] = twist(_state[StateSize - 1], _state[0], _state[Shift - 1]);
    }

    uint32_t Random::Rand(uint32_t n)
    {
        if (n == 0)
            return 0;
        return Rand() % n;
    }

    int32_t Random::Rand(int32_t min, int32_t max)
    {
        uint32_t span = static_cast<uint32_t>(max) - static_cast<uint32_t>(min) + 1u;
        uint32_t value = Rand();
        // The whole 32-bit range wraps the span to 0: every output is then in range as it is.
        if (span != 0)
            value %= span;
        return static_cast<int32_t>(static_cast<uint32_t>(min) + value);
    }

    float Random::RandFloat()
    {
        return static_cast<float>(Rand()) * 0x1p-32f;
    }

    float Random::RandFloatTol()
    {
        return 1.0f - 2.0f * (static_cast<float>(Rand()) * 0x1p-32f);
    }

    void Random::Serialize(IO::Serializer& serializer)
    {
        if (serializer.GetDirection() == IO::Stream::DirectionWrite)
        {
            serializer.Serialize(_index);
            serializer.Serialize(static_cast<int32_t>(StateSize), _state);
            return;
        }
        // Read aside: a damaged state must not replace a working one.
        uint32_t index = _index;
        uint32_t state[StateSize];
        serializer.Serialize(index);
        serializer.Serialize(static_cast<int32_t>(StateSize), state);
        if (serializer.HasFailed())
            return;
        if (index >= StateSize)
        {
            serializer.SetFailed();
            return;
        }
        _index = index;
        memcpy(_state, state, sizeof(_state));
    }
}
