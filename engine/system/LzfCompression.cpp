#include "system/LzfCompression.h"

#include "system/MemoryAllocator.h"

#include <bit>
#include <cstddef>
#include <cstring>

#include <emmintrin.h>

namespace System
{
    namespace
    {
        // Results are ints: larger buffers are used only up to this many bytes.
        constexpr unsigned MaxResult = 0x7FFFFFFFu;
        // Bytes of a match compared one at a time before eight at a time, on binary data.
        constexpr uint32_t ShortMatch = 16;
        // Input bytes looked at for a zero byte, which byte text does not hold: data with one is taken as binary (the
        // choice only sets the speed; the output is the same).
        constexpr uint32_t BinarySniff = 64;

        template <typename T>
        inline T Load(const uint8_t* p)
        {
            T value;
            memcpy(&value, p, sizeof(T));
            return value;
        }

        // Length of the common prefix of a and b, at least 3 (already compared) and at most maxlen, eight bytes at a
        // time (on little-endian the lowest differing bit tells the first differing byte). With shortFirst the first
        // ShortMatch bytes are compared one at a time, each test a branch of its own: binary data (vertices,
        // records) mostly matches for a few bytes in a pattern the processor predicts, and a predicted end lets the
        // work after the match go ahead, where a computed length would hold it up. Text matches are of every length,
        // and there a computed length wins.
        inline uint32_t MatchLength(const uint8_t* a, const uint8_t* b, uint32_t maxlen, bool shortFirst)
        {
            uint32_t len = 3;
            if (shortFirst && maxlen >= 3 + ShortMatch)
            {
#pragma GCC unroll 16
                for (uint32_t k = 0; k < ShortMatch; ++k)
                {
                    if (a[len] != b[len])
                        return len;
                    ++len;
                }
            }
            while (len + 8 <= maxlen)
            {
                const uint64_t x = Load<uint64_t>(a + len);
                const uint64_t y = Load<uint64_t>(b + len);
                if (x != y)
                    return len + (static_cast<uint32_t>(std::countr_zero(x ^ y)) >> 3);
                len += 8;
            }
            while (len < maxlen && a[len] == b[len])
                ++len;
            return len;
        }

        // Copies 1 to 32 bytes between blocks that do not overlap, exactly those bytes: two moves of the widest size
        // that fits, one from each end (they overlap when count is not twice that size), so that neither a call nor a
        // loop is needed. The 16- and 8-byte moves are SSE2 moves, single instructions on both architectures.
        inline void CopyShort(uint8_t* dst, const uint8_t* src, uint32_t count)
        {
            if (count >= 16)
            {
                const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
                const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + count - 16));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), head);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + count - 16), tail);
            }
            else if (count >= 8)
            {
                const __m128i head = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src));
                const __m128i tail = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + count - 8));
                _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), head);
                _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + count - 8), tail);
            }
            else if (count >= 4)
            {
                const uint32_t head = Load<uint32_t>(src);
                const uint32_t tail = Load<uint32_t>(src + count - 4);
                memcpy(dst, &head, 4);
                memcpy(dst + count - 4, &tail, 4);
            }
            else
            {
                dst[0] = src[0];
                dst[count / 2] = src[count / 2];
                dst[count - 1] = src[count - 1];
            }
        }
    }

    Compression::Compression()
    {
        _table = static_cast<uint32_t*>(MemoryAllocator::MemAlloc(TableSize * sizeof(uint32_t), 4));
        memset(_table, 0, TableSize * sizeof(uint32_t));
    }

    Compression::~Compression()
    {
        MemoryAllocator::MemFree(_table);
    }

    template <bool CheckCapacity>
    int Compression::CompressBlock(const uint8_t* in, uint32_t length, uint8_t* out, uint32_t capacity)
    {
        const bool binary = memchr(in, 0, length < BinarySniff ? length : BinarySniff) != nullptr;
        uint32_t* table = _table;

        // Pointers rather than offsets in the loop: every access is then one address, with no widening of a 32-bit
        // index first. The table keeps offsets from the start of the input.
        const uint8_t* ip = in;
        const uint8_t* const inEnd = in + length;
        uint8_t* op = out + 1;  // the first run's control byte is reserved
        uint8_t* const outEnd = out + capacity;
        uint32_t lit = 0;       // bytes of the literal run in progress
        // Matches start before the last two bytes.
        const uint8_t* const matchEnd = length > 2 ? inEnd - 2 : in;
        uint32_t h = length >= 3 ? First(in) : 0;

        while (ip < matchEnd)
        {
            h = Next(h, ip);
            uint32_t* entry = table + Index(h);
            const uint32_t r = *entry;
            const uint32_t i = static_cast<uint32_t>(ip - in);
            *entry = i;

            // A stale entry at or beyond i wraps the distance past the window. The first input byte never serves
            // as a source.
            const uint32_t d = i - r - 1;
            const uint8_t* ref = in + r;
            if (d < MaxOffset && r > 0 && ref[2] == ip[2] && Load<uint16_t>(ref) == Load<uint16_t>(ip))
            {
                uint32_t maxlen = static_cast<uint32_t>(inEnd - ip) - 2;
                if (maxlen > MaxReference)
                    maxlen = MaxReference;

                // Room for the longest reference and the next run's control byte.
                if (CheckCapacity && op + 4 >= outEnd && op - (lit == 0 ? 1 : 0) + 4 >= outEnd)
                    return 0;

                // Close the literal run; an empty one gives its reserved byte back (the byte written into it is
                // overwritten next).
                op[-static_cast<ptrdiff_t>(lit) - 1] = static_cast<uint8_t>(lit - 1);
                op -= lit == 0 ? 1 : 0;

                const uint32_t len = MatchLength(ref, ip, maxlen, binary);

                const uint32_t n = len - 2;
                if (n < 7)
                {
                    *op++ = static_cast<uint8_t>((d >> 8) + (n << 5));
                }
                else
                {
                    *op++ = static_cast<uint8_t>((d >> 8) + (7 << 5));
                    *op++ = static_cast<uint8_t>(n - 7);
                }
                *op++ = static_cast<uint8_t>(d);

                ++op;  // reserve the next run's control byte
                lit = 0;

                ip += len;
                if (ip >= matchEnd)
                    break;

                // The last two positions of the match enter the table. The hash then holds the bytes at ip and
                // ip + 1, as the loop expects.
                h = First(ip - 2);
                h = Next(h, ip - 2);
                table[Index(h)] = static_cast<uint32_t>(ip - 2 - in);
                h = Next(h, ip - 1);
                table[Index(h)] = static_cast<uint32_t>(ip - 1 - in);
            }
            else
            {
                if (CheckCapacity && op >= outEnd)
                    return 0;
                *op++ = *ip++;
                if (++lit == MaxLiteral)
                {
                    op[-static_cast<ptrdiff_t>(lit) - 1] = static_cast<uint8_t>(MaxLiteral - 1);
                    lit = 0;
                    ++op;
                }
            }
        }

        // At most two bytes remain, and possibly one more control byte.
        if (op + 3 > outEnd)
            return 0;

        while (ip < inEnd)
        {
            *op++ = *ip++;
            if (++lit == MaxLiteral)
            {
                op[-static_cast<ptrdiff_t>(lit) - 1] = static_cast<uint8_t>(MaxLiteral - 1);
                lit = 0;
                ++op;
            }
        }

        if (lit == 0)
            --op;
        else
            op[-static_cast<ptrdiff_t>(lit) - 1] = static_cast<uint8_t>(lit - 1);
        return static_cast<int>(op - out);
    }

    int Compression::Compress(const void* input, unsigned inputLength, void* output, unsigned outputCapacity)
    {
        if (inputLength == 0 || outputCapacity == 0)
            return 0;
        if (outputCapacity > MaxResult)
            outputCapacity = MaxResult;
        const uint8_t* in = static_cast<const uint8_t*>(input);
        uint8_t* out = static_cast<uint8_t*>(output);
        // Every item keeps the output at most one control byte per 32 input bytes (and the run's reserved one) ahead
        // of the input, so with this much room no bound can be reached.
        if (static_cast<uint64_t>(inputLength) + inputLength / MaxLiteral + 4 <= outputCapacity)
            return CompressBlock<false>(in, inputLength, out, outputCapacity);
        return CompressBlock<true>(in, inputLength, out, outputCapacity);
    }

    int Compression::Decompress(const void* input, unsigned inputLength, void* output, unsigned outputCapacity)
    {
        if (inputLength == 0)
            return 0;
        if (outputCapacity > MaxResult)
            outputCapacity = MaxResult;

        const uint8_t* in = static_cast<const uint8_t*>(input);
        uint8_t* out = static_cast<uint8_t*>(output);
        const uint32_t length = inputLength;
        const uint32_t capacity = outputCapacity;
        uint32_t ip = 0;
        uint32_t op = 0;

        while (ip < length)
        {
            const uint32_t c = in[ip++];
            if (c < 32)
            {
                const uint32_t count = c + 1;
                if (count > length - ip || count > capacity - op)
                    return 0;
                CopyShort(out + op, in + ip, count);
                ip += count;
                op += count;
            }
            else
            {
                uint32_t n = c >> 5;
                if (n == 7)
                {
                    if (ip >= length)
                        return 0;
                    n += in[ip++];
                }
                if (ip >= length)
                    return 0;
                const uint32_t distance = ((c & 0x1F) << 8) + in[ip++] + 1;
                uint32_t count = n + 2;
                if (count > capacity - op || distance > op)
                    return 0;

                uint8_t* dst = out + op;
                const uint8_t* src = dst - distance;
                op += count;
                if (distance >= count)
                {
                    if (count <= MaxLiteral)
                        CopyShort(dst, src, count);
                    else
                        memcpy(dst, src, count);
                    continue;
                }
                if (count < 24)
                {
                    // Short overlapping references: byte by byte repeats the overlapping bytes.
                    for (uint32_t k = 0; k < count; ++k)
                        dst[k] = src[k];
                    continue;
                }
                // Long overlapping ones in blocks. The source stays fixed while the destination advances, so each
                // block doubles the span already in place and never overlaps its own source.
                while (count > 0)
                {
                    uint32_t chunk = static_cast<uint32_t>(dst - src);
                    if (chunk > count)
                        chunk = count;
                    memcpy(dst, src, chunk);
                    dst += chunk;
                    count -= chunk;
                }
            }
        }
        return static_cast<int>(op);
    }
}
