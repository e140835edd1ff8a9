#pragma once

#include <cstdint>

namespace System
{
    // How many items ahead a walk over objects scattered on the heap asks for the next one: far enough for the memory
    // to answer while the items between are handled, near enough for the lines to be still in the cache when used.
    constexpr int32_t PrefetchAhead = 8;

    // Asks the processor to bring the cache line holding the address in ahead of its use: for walks over objects
    // scattered in memory (a save's pass over the world), where each object's first touch would otherwise wait for
    // memory. Any address may be given, also null; nothing is read.
    inline void Prefetch(const void* address) { __builtin_prefetch(address); }
}
