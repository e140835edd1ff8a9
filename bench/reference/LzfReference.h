#pragma once

// The reference LZF codec: the upstream C source of Debian's liblzf 3.6 (fetched by scripts/reference-codec), built
// with the caller's hash table as an argument so that, like the engine's codec, it keeps one table across calls.
// Only the LZF benchmark and the engine's LZF test link it.

#include <type_traits>

namespace LzfReference
{
    // A table entry: an offset into the input where pointers are wider than 32 bits, a pointer elsewhere.
    using Slot = std::conditional_t<(sizeof(void*) > 4), unsigned int, const unsigned char*>;
    constexpr unsigned TableSize = 1u << 16;
}

extern "C"
{
    unsigned int lzf_compress(const void* input, unsigned int inputLength, void* output, unsigned int outputLength,
                              LzfReference::Slot* table);
    unsigned int lzf_decompress(const void* input, unsigned int inputLength, void* output, unsigned int outputLength);
}
