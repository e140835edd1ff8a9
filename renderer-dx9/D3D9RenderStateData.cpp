/*
 * Translates an engine render state into Direct3D state and value pairs once, then sends only the
 * pairs that differ from what the device was last given. Create does the translation through
 * lookup tables, and Bind compares the stored pairs with a static cache shared by all objects of
 * the class. The cache is indexed by position and not by state, which works because Create puts
 * the same Direct3D state at the same position in each object. Create has to run before Bind, as
 * the pairs start zeroed.
 */
#include "D3D9RenderStateData.h"
#include "D3D9DeviceData.h"

#include "video/RenderState.h"

#include <cstring>

namespace Video
{
    namespace
    {
        // The position in the table is the engine's value: 4 gives D3DBLEND_SRCALPHA. A change to
        // the order of an engine enumeration needs the same change in its table here.
        constexpr uint32_t BlendFactors[] = {
            D3DBLEND_ZERO,      D3DBLEND_ONE,          D3DBLEND_SRCCOLOR,  D3DBLEND_INVSRCCOLOR,
            D3DBLEND_SRCALPHA,  D3DBLEND_INVSRCALPHA,  D3DBLEND_DESTCOLOR, D3DBLEND_INVDESTCOLOR,
            D3DBLEND_DESTALPHA, D3DBLEND_INVDESTALPHA,
        };
        constexpr uint32_t BlendOperations[] = {D3DBLENDOP_ADD, D3DBLENDOP_SUBTRACT, D3DBLENDOP_REVSUBTRACT};
        constexpr uint32_t CompareFunctions[] = {
            D3DCMP_NEVER,   D3DCMP_ALWAYS,  D3DCMP_EQUAL,        D3DCMP_LESS,
            D3DCMP_LESSEQUAL, D3DCMP_GREATER, D3DCMP_GREATEREQUAL, D3DCMP_NOTEQUAL,
        };
        constexpr uint32_t StencilOperations[] = {
            D3DSTENCILOP_KEEP,    D3DSTENCILOP_ZERO,    D3DSTENCILOP_INCR,    D3DSTENCILOP_DECR,
            D3DSTENCILOP_INCRSAT, D3DSTENCILOP_DECRSAT, D3DSTENCILOP_REPLACE, D3DSTENCILOP_INVERT,
        };
        constexpr uint32_t CullModes[] = {D3DCULL_CW, D3DCULL_CCW, D3DCULL_NONE};
        constexpr uint32_t FillModes[] = {D3DFILL_SOLID, D3DFILL_WIREFRAME};

        // The table's entry for an engine value (the tables follow the engine's enumerations); an unknown value gives
        // the first entry and clears valid.
        template <size_t N, typename Value>
        uint32_t Translate(const uint32_t (&table)[N], Value value, bool& valid)
        {
            // For the three cull modes, 2 gives D3DCULL_NONE, while 3 is out of range and gives
            // D3DCULL_CW with valid cleared. The flag is never set back to true, so one variable
            // can gather the outcome of many calls.
            if (value < 0 || static_cast<size_t>(value) >= N)
            {
                valid = false;
                return table[0];
            }
            return table[value];
        }

        // SetRenderState takes a DWORD even for float states, so the bits are passed unchanged:
        // 1.0f becomes 0x3F800000, where a numeric cast would give 1.
        uint32_t FloatBits(float value)
        {
            uint32_t bits = 0;
            std::memcpy(&bits, &value, sizeof(bits));
            return bits;
        }
    }

    // The entries are written out because any left off would start at 0, and a first pair with
    // value 0 would then be taken as already sent. Raising PairCount means adding entries here
    // too.
    uint32_t D3D9RenderStateData::_cache[PairCount] = {
        0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
        0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
        0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
    };

    void D3D9RenderStateData::InvalidateCache()
    {
        // memset fills bytes, and four bytes of 0xFF make the same 0xFFFFFFFF the cache starts
        // with.
        std::memset(_cache, 0xFF, sizeof(_cache));
    }

    D3D9RenderStateData::D3D9RenderStateData(RenderState* owner) : RenderStateData(owner), _pairs{}
    {
    }

    D3D9RenderStateData::~D3D9RenderStateData()
    {
    }

    bool D3D9RenderStateData::Create()
    {
        const RenderState& state = *_owner;
        bool valid = true;
        // Both faces share one compare function, so it is translated once and used for two pairs
        // below; the fail, depth-fail and pass operations stay separate for each face.
        const uint32_t stencilCompare = Translate(CompareFunctions, state._stencilCompare, valid);
        // Keep this order fixed for all objects, because the cache relies on it. New pairs need a
        // matching PairCount.
        const Pair pairs[PairCount] = {
            {D3DRS_ALPHABLENDENABLE, state._blendEnabled ? 1u : 0u},
            {D3DRS_SRCBLEND, Translate(BlendFactors, state._blendSource, valid)},
            {D3DRS_DESTBLEND, Translate(BlendFactors, state._blendDestination, valid)},
            {D3DRS_BLENDOP, Translate(BlendOperations, state._blendOperation, valid)},
            {D3DRS_COLORWRITEENABLE, static_cast<uint32_t>(state._colorWriteMask & RenderState::ColorWriteAll)},
            {D3DRS_ZENABLE, state._depthTest ? 1u : 0u},
            {D3DRS_ZWRITEENABLE, state._depthWrite ? 1u : 0u},
            {D3DRS_ZFUNC, Translate(CompareFunctions, state._depthCompare, valid)},
            {D3DRS_DEPTHBIAS, FloatBits(state._depthBias)},
            {D3DRS_SLOPESCALEDEPTHBIAS, FloatBits(state._slopeScaledDepthBias)},
            {D3DRS_CULLMODE, Translate(CullModes, state._cullMode, valid)},
            {D3DRS_FILLMODE, Translate(FillModes, state._fillMode, valid)},
            {D3DRS_STENCILENABLE, state._stencilEnabled ? 1u : 0u},
            {D3DRS_TWOSIDEDSTENCILMODE, state._stencilTwoSided ? 1u : 0u},
            {D3DRS_STENCILFUNC, stencilCompare},
            {D3DRS_CCW_STENCILFUNC, stencilCompare},
            {D3DRS_STENCILFAIL, Translate(StencilOperations, state._stencilFrontFail, valid)},
            {D3DRS_STENCILZFAIL, Translate(StencilOperations, state._stencilFrontDepthFail, valid)},
            {D3DRS_STENCILPASS, Translate(StencilOperations, state._stencilFrontPass, valid)},
            {D3DRS_CCW_STENCILFAIL, Translate(StencilOperations, state._stencilBackFail, valid)},
            {D3DRS_CCW_STENCILZFAIL, Translate(StencilOperations, state._stencilBackDepthFail, valid)},
            {D3DRS_CCW_STENCILPASS, Translate(StencilOperations, state._stencilBackPass, valid)},
            {D3DRS_STENCILREF, state._stencilReference},
            {D3DRS_SCISSORTESTENABLE, state._scissorTest ? 1u : 0u},
        };
        // The pairs are stored even when a field was out of range, so the object can still be
        // bound after Create returns false.
        std::memcpy(_pairs, pairs, sizeof(_pairs));
        return valid;
    }

    void D3D9RenderStateData::Bind()
    {
        IDirect3DDevice9* device = D3D9DeviceData::GetCurrentDevice();
        if (device == nullptr)
            return;
        for (int32_t i = 0; i < PairCount; ++i)
        {
            // Binding a state that differs from the previous one only in cull mode makes a single
            // device call, for position 10. A render state set on the device by other means is
            // unknown to the cache, and a later bind could wrongly skip it.
            if (_pairs[i].value == _cache[i])
                continue;
            device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(_pairs[i].state), _pairs[i].value);
            _cache[i] = _pairs[i].value;
        }
    }
}
