#pragma once

#include "object/External.h"
#include "system/Api.h"

#include <cstdint>

namespace IO
{
    class Serializer;
    class Stream;
}

namespace Video
{
    class RenderStateData;

    // Blending, depth, stencil and rasterizer settings applied together. The companion translates the fields into
    // device states when the state has been read and applies them when the context binds it.
    //
    // Values: blend factor 0 zero, 1 one, 2 source colour, 3 inverse source colour, 4 source alpha, 5 inverse
    // source alpha, 6 destination colour, 7 inverse destination colour, 8 destination alpha, 9 inverse destination
    // alpha; blend operation 0 add, 1 subtract, 2 reverse subtract; compare function 0 never, 1 always, 2 equal,
    // 3 less, 4 less or equal, 5 greater, 6 greater or equal, 7 not equal; stencil operation 0 keep, 1 zero,
    // 2 increment with wrap, 3 decrement with wrap, 4 increment and clamp, 5 decrement and clamp, 6 replace,
    // 7 invert; cull mode 0 clockwise faces, 1 counter-clockwise faces, 2 none; fill mode 0 solid, 1 wireframe.
    //
    // Stored form (binary streams only), one serializer block of version 0:
    //   bool blend, i32 source factor, i32 destination factor, i32 operation, i32 write mask;
    //   bool depth test, bool depth write, i32 compare, f32 bias, f32 slope bias;
    //   bool stencil, bool two-sided, u32 compare, u8 reference, u32 front fail, u32 front depth-fail,
    //   u32 front pass, u32 back fail, u32 back depth-fail, u32 back pass;
    //   i32 cull mode, i32 fill mode, bool scissor test.
    //
    // The renderer plug-in reads the fields directly.
    class QUENDLE_API RenderState : public Object::External
    {
        REFLECTED_TYPE(RenderState);

    public:
        static constexpr int32_t FileVersion = 3;

        // Blending off, depth test and write on with less-or-equal, no stencil, counter-clockwise faces culled,
        // solid fill, no scissor; the companion made through the device (null without one).
        RenderState();
        RenderState(const RenderState&) = delete;
        RenderState& operator=(const RenderState&) = delete;
        ~RenderState() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // Reading has the companion translate the fields. False when the stream is not binary or the block could
        // not be read whole (the companion is then not called).
        bool Serialize(IO::Stream& stream) override;
        External* Reconstruct() override;
        void Destruct() override;
        virtual External* Construct();

        // The companion's Bind and Create; nothing without a companion (PlatformCreate then gives false).
        void Bind();
        bool PlatformCreate();
        bool IsWireframe() const { return _fillMode == 1; }

        // The companion made through the device (null without a device object); deleting it.
        void PlatformConstruct();
        void PlatformDestruct();

        RenderStateData* GetData() const { return _data; }

        // Blend
        bool _blendEnabled;
        int32_t _blendSource;
        int32_t _blendDestination;
        int32_t _blendOperation;
        int32_t _colorWriteMask;  // 1 red, 2 green, 4 blue, 8 alpha
        // Depth
        bool _depthTest;
        bool _depthWrite;
        int32_t _depthCompare;
        float _depthBias;
        float _slopeScaledDepthBias;
        // Stencil; the one compare function serves both faces
        bool _stencilEnabled;
        bool _stencilTwoSided;
        int32_t _stencilCompare;
        uint8_t _stencilReference;
        int32_t _stencilFrontFail;
        int32_t _stencilFrontDepthFail;
        int32_t _stencilFrontPass;
        int32_t _stencilBackFail;
        int32_t _stencilBackDepthFail;
        int32_t _stencilBackPass;
        // Raster
        int32_t _cullMode;
        int32_t _fillMode;
        bool _scissorTest;

        RenderStateData* _data;  // owned
    };
}
