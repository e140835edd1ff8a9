#pragma once

#include "system/Api.h"

#include <cstdint>

namespace System
{
    // The engine's codec: LZF blocks, a byte-oriented Lempel-Ziv format of literal runs and back references into an
    // 8 KB window.
    //
    // Format, read item by item until the input is used up:
    //   literal run     control c < 32 (000LLLLL), then c + 1 bytes copied as they are (1 to 32 bytes)
    //   back reference  control c >= 32: length code c >> 5 (1 to 7); a code of 7 is followed by one byte added to
    //                   it (up to 262); then the byte lo. It copies code + 2 bytes (3 to 264), one after another, from
    //                   ((c & 0x1F) << 8) + lo + 1 bytes back from the end of the output (1 to 8192), so it may
    //                   overlap the bytes it produces.
    //
    // The compressor hashes the three bytes at each position into a 65,536-entry table of input offsets and also
    // enters the last two positions of every match. The table belongs to the codec object and is never cleared:
    // entries left by an earlier input are candidates like any other and are rejected when they do not match. So one
    // codec object serves one thread at a time; Decompress needs no table.
    class QUENDLE_API Compression
    {
    public:
        static constexpr uint32_t TableSize = 65536;
        static constexpr uint32_t MaxLiteral = 32;
        static constexpr uint32_t MaxOffset = 8192;
        static constexpr uint32_t MaxReference = 264;

        Compression();
        ~Compression();
        Compression(const Compression&) = delete;
        Compression& operator=(const Compression&) = delete;

        // Returns the number of compressed bytes written, or 0 when the input is empty, the capacity is 0 or the
        // compressed form does not fit: the caller then stores the block uncompressed.
        int Compress(const void* input, unsigned inputLength, void* output, unsigned outputCapacity);

        // Returns the number of bytes produced, or 0 when the block is not valid: an item runs past the end of the
        // input, the output would pass its capacity, or a reference points before the start of the output. Never
        // reads or writes outside the two buffers.
        static int Decompress(const void* input, unsigned inputLength, void* output, unsigned outputCapacity);

    private:
        // The compressor proper. Without CheckCapacity the output's bound is never tested: Compress has made sure
        // that the capacity holds the largest block the input can give.
        template <bool CheckCapacity>
        int CompressBlock(const uint8_t* in, uint32_t length, uint8_t* out, uint32_t capacity);

        static uint32_t First(const uint8_t* p) { return (static_cast<uint32_t>(p[0]) << 8) | p[1]; }
        static uint32_t Next(uint32_t h, const uint8_t* p) { return (h << 8) | p[2]; }
        static uint32_t Index(uint32_t h) { return ((h >> 8) - h * 5) & 0xFFFF; }

        uint32_t* _table;
    };
}
