#pragma once

// FNV-1a over the bytes of values in memory order, for the tests that pin a result to one constant on both
// architectures: the same bits give the same digest (floats count by their bits, not their values).

#include <cstddef>
#include <cstdint>
#include <type_traits>

class BitDigest
{
public:
    void AddBytes(const void* data, size_t size)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i)
        {
            _hash ^= bytes[i];
            _hash *= 16777619u;
        }
    }

    void Add(float value) { AddBytes(&value, sizeof(value)); }
    void Add(double value) { AddBytes(&value, sizeof(value)); }
    void Add(uint32_t value) { AddBytes(&value, sizeof(value)); }

    template <typename T>
    void AddArray(const T* values, size_t count)
    {
        static_assert(std::is_trivially_copyable_v<T>, "a value's bytes are its bits");
        AddBytes(values, count * sizeof(T));
    }

    uint32_t Value() const { return _hash; }

private:
    uint32_t _hash = 2166136261u;
};
