#pragma once

#include "system/Api.h"

#include <array>
#include <cstdint>

namespace System
{
    // The standard CRC-32 (reflected polynomial 0xEDB88320). A start of 0xFFFFFFFF gives the published checksum;
    // the type ids of the object model are these values over class names.
    class QUENDLE_API CRC
    {
    public:
        // c = start; per byte c = table[(c ^ b) & 0xFF] ^ (c >> 8); returns ~c. A length of 0 or less gives ~start.
        static uint32_t Compute(const void* data, int32_t length, uint32_t start);
        // The same over the text's UTF-16 units as little-endian bytes, without the terminator. An empty or null
        // text gives ~start.
        static uint32_t Compute(const wchar_t* text, uint32_t start);

        CRC& operator=(const CRC&) { return *this; }

    private:
        static const std::array<uint32_t, 256> _crcTable;
    };
}
