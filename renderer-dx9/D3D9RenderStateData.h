#pragma once

#include "video/VideoData.h"

#include <cstdint>
#include <d3d9.h>

namespace Video
{
    // An engine render state as 24 Direct3D render-state pairs, translated once and sent in a fixed order at each
    // bind, past a process-wide cache of the values last sent, shared by all render states. A new or reset device
    // starts from its default states, so the device object empties the cache then.
    class D3D9RenderStateData : public RenderStateData
    {
    public:
        static constexpr int32_t PairCount = 24;

        struct Pair
        {
            uint32_t state;
            uint32_t value;
        };

        explicit D3D9RenderStateData(RenderState* owner);
        ~D3D9RenderStateData() override;

        // Translates the owner's fields into the pairs. False when a field lies outside its translation table (its
        // pair then takes the table's first entry).
        bool Create() override;
        // Sends each pair whose value differs from the cache entry at its position and records the value sent.
        void Bind() override;

        const Pair& GetPair(int32_t index) const { return _pairs[index]; }

        // Every entry all bits set: the next bind of any render state sends all of its pairs.
        static void InvalidateCache();

    private:
        Pair _pairs[PairCount];

        static uint32_t _cache[PairCount];
    };
}
