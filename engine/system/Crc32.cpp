/*
 * Computes CRC-32 a byte at a time from a table of 256 remainders, one for each value of the low
 * byte.
 */
#include "system/Crc32.h"

namespace System
{
    namespace
    {
        constexpr std::array<uint32_t, 256> MakeCrcTable()
        {
            std::array<uint32_t, 256> table{};
            for (uint32_t i = 0; i < 256; ++i)
            {
                uint32_t c = i;
                // Divides by the polynomial one bit at a time, lowest bit first. For i = 128 seven
                // shifts bring c to 1, and the eighth step gives 0xEDB88320.
                for (int bit = 0; bit < 8; ++bit)
                    c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
                table[i] = c;
            }
            return table;
        }

        static_assert(MakeCrcTable()[1] == 0x77073096u);
    }

    // Built at compile time: the table is ready before any static initializer computes a type id.
    constinit const std::array<uint32_t, 256> CRC::_crcTable = MakeCrcTable();

    uint32_t CRC::Compute(const void* data, int32_t length, uint32_t start)
    {
        uint32_t c = start;
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        for (int32_t i = 0; i < length; ++i)
            c = _crcTable[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
        // The result is inverted but the start is not, so to continue a checksum over a second
        // block, pass the inverted first result as its start.
        return ~c;
    }

    uint32_t CRC::Compute(const wchar_t* text, uint32_t start)
    {
        uint32_t c = start;
        if (text)
        {
            for (const wchar_t* p = text; *p; ++p)
            {
                uint32_t unit = static_cast<uint16_t>(*p);
                c = _crcTable[(c ^ unit) & 0xFF] ^ (c >> 8);
                c = _crcTable[(c ^ (unit >> 8)) & 0xFF] ^ (c >> 8);
            }
        }
        return ~c;
    }
}
