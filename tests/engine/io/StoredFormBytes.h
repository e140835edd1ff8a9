#pragma once

// Helpers for the tests of stored forms: the bytes a body writes into one serializer block, the expected bytes of
// a block built from little-endian values, and reading bytes back through a body.

#include "io/MemoryStream.h"
#include "io/Serializer.h"

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <functional>
#include <initializer_list>
#include <vector>

namespace StoredForm
{
    using Bytes = std::vector<uint8_t>;

    inline Bytes Concat(std::initializer_list<Bytes> parts)
    {
        Bytes out;
        for (const Bytes& part : parts)
            out.insert(out.end(), part.begin(), part.end());
        return out;
    }

    inline Bytes U32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
    inline Bytes I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
    inline Bytes I64(int64_t v)
    {
        uint64_t u = static_cast<uint64_t>(v);
        return Concat({U32(static_cast<uint32_t>(u)), U32(static_cast<uint32_t>(u >> 32))});
    }
    inline Bytes Floats(std::initializer_list<float> values)
    {
        Bytes out;
        for (float value : values)
        {
            uint32_t bits;
            std::memcpy(&bits, &value, 4);
            Bytes word = U32(bits);
            out.insert(out.end(), word.begin(), word.end());
        }
        return out;
    }
    // A text in the string form: the count (length + 1), the UTF-16 units and the terminator.
    inline Bytes Text(const wchar_t* text)
    {
        Bytes out = I32(static_cast<int32_t>(std::wcslen(text)) + 1);
        for (const wchar_t* unit = text;; ++unit)
        {
            out.push_back(static_cast<uint8_t>(*unit));
            out.push_back(static_cast<uint8_t>(*unit >> 8));
            if (*unit == 0)
                break;
        }
        return out;
    }

    // The frame of a block of version 0 around a payload.
    inline Bytes Block(const Bytes& payload)
    {
        return Concat({U32(0xAAAAAAAAu), U32(static_cast<uint32_t>(4 + payload.size())), U32(0), payload,
                       U32(0xBBBBBBBBu)});
    }

    // The bytes of one block of version 0 whose payload the body writes.
    inline Bytes Write(const std::function<void(IO::Serializer&)>& body)
    {
        IO::MemoryStream stream;
        stream.Create(1 << 16);
        {
            IO::Serializer serializer(stream, 0);
            body(serializer);
        }
        return Bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    // Reads the bytes as one block through the body; true when the serializer reports no failure.
    inline bool Read(Bytes bytes, const std::function<void(IO::Serializer&)>& body)
    {
        IO::MemoryStream stream;
        stream.Open(bytes.data(), static_cast<int32_t>(bytes.size()));
        IO::Serializer serializer(stream, 0);
        body(serializer);
        return !serializer.HasFailed();
    }

    // The bytes with the last n removed: a block cut short.
    inline Bytes Truncated(Bytes bytes, size_t n)
    {
        bytes.resize(bytes.size() - n);
        return bytes;
    }
}
