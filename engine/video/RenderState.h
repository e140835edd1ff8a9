#pragma once

#include "object/External.h"
#include "system/Api.h"
#include "video/DeviceResource.h"
#include "video/VideoData.h"

#include <cstdint>

namespace IO
{
    class Serializer;
    class Stream;
}

namespace Video
{
    // Blending, depth, stencil and rasterizer settings applied together. The companion translates the fields into
    // device states when the state has been read and applies them when the context binds it.
    //
    // Stored form (binary streams only), one serializer block of version 0; every enumeration is stored as its
    // 32-bit value:
    //   bool blend, i32 source factor, i32 destination factor, i32 operation, i32 write mask;
    //   bool depth test, bool depth write, i32 compare, f32 bias, f32 slope bias;
    //   bool stencil, bool two-sided, u32 compare, u8 reference, u32 front fail, u32 front depth-fail,
    //   u32 front pass, u32 back fail, u32 back depth-fail, u32 back pass;
    //   i32 cull mode, i32 fill mode, bool scissor test.
    //
    // Every setting is the plug-in's to read (see video/VideoData.h).
    class QUENDLE_API RenderState : public DeviceResource<RenderState, Object::External, RenderStateData>
    {
        REFLECTED_TYPE(RenderState);
        friend DeviceResource;

    public:
        static constexpr int32_t FileVersion = 3;

        enum BlendFactor : int32_t
        {
            BlendZero = 0,
            BlendOne = 1,
            BlendSourceColor = 2,
            BlendInverseSourceColor = 3,
            BlendSourceAlpha = 4,
            BlendInverseSourceAlpha = 5,
            BlendDestinationColor = 6,
            BlendInverseDestinationColor = 7,
            BlendDestinationAlpha = 8,
            BlendInverseDestinationAlpha = 9,
        };

        enum BlendOperation : int32_t
        {
            BlendAdd = 0,
            BlendSubtract = 1,
            BlendReverseSubtract = 2,
        };

        // Bits of the colour write mask.
        enum ColorWrite : int32_t
        {
            ColorWriteRed = 0x1,
            ColorWriteGreen = 0x2,
            ColorWriteBlue = 0x4,
            ColorWriteAlpha = 0x8,
            ColorWriteAll = 0xF,
        };

        // Depth and stencil tests.
        enum CompareFunction : int32_t
        {
            CompareNever = 0,
            CompareAlways = 1,
            CompareEqual = 2,
            CompareLess = 3,
            CompareLessEqual = 4,
            CompareGreater = 5,
            CompareGreaterEqual = 6,
            CompareNotEqual = 7,
        };

        enum StencilOperation : int32_t
        {
            StencilKeep = 0,
            StencilZero = 1,
            StencilIncrementWrap = 2,
            StencilDecrementWrap = 3,
            StencilIncrementClamp = 4,
            StencilDecrementClamp = 5,
            StencilReplace = 6,
            StencilInvert = 7,
        };

        // The faces that are not drawn.
        enum CullMode : int32_t
        {
            CullClockwise = 0,
            CullCounterClockwise = 1,
            CullNone = 2,
        };

        enum FillMode : int32_t
        {
            FillSolid = 0,
            FillWireframe = 1,
        };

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

        // The companion's Bind; nothing without a companion.
        void Bind();
        bool IsWireframe() const { return _fillMode == FillWireframe; }

        // Blend
        bool _blendEnabled;
        BlendFactor _blendSource;
        BlendFactor _blendDestination;
        BlendOperation _blendOperation;
        int32_t _colorWriteMask;  // ColorWrite bits
        // Depth
        bool _depthTest;
        bool _depthWrite;
        CompareFunction _depthCompare;
        float _depthBias;
        float _slopeScaledDepthBias;
        // Stencil; the one compare function serves both faces
        bool _stencilEnabled;
        bool _stencilTwoSided;
        CompareFunction _stencilCompare;
        uint8_t _stencilReference;
        StencilOperation _stencilFrontFail;
        StencilOperation _stencilFrontDepthFail;
        StencilOperation _stencilFrontPass;
        StencilOperation _stencilBackFail;
        StencilOperation _stencilBackDepthFail;
        StencilOperation _stencilBackPass;
        // Raster
        CullMode _cullMode;
        FillMode _fillMode;
        bool _scissorTest;

    private:
        RenderStateData* _data;  // owned
    };
}
