/*
 * Holds the blend, depth, stencil and raster settings as plain fields and moves them to and from a
 * stream in one block. The constructor gives every setting a default before asking for a
 * companion. A successful read calls PlatformCreate to hand the fields over, and Bind then
 * forwards to the companion.
 */
#include "video/RenderState.h"

#include "io/Serializer.h"
#include "video/Companion.h"

namespace Video
{
    REFLECTED_TYPE_DEFINE(RenderState, Object::External);

    // The blend defaults give source * 1 + destination * 0, so switching on blending alone leaves
    // the written colour unchanged. The stencil defaults do not behave that way: with
    // CompareNever, switching on the stencil test alone rejects every pixel, so a compare function
    // has to be set too.
    RenderState::RenderState()
        : _blendEnabled(false), _blendSource(BlendOne), _blendDestination(BlendZero), _blendOperation(BlendAdd),
          _colorWriteMask(ColorWriteAll), _depthTest(true), _depthWrite(true), _depthCompare(CompareLessEqual),
          _depthBias(0.0f), _slopeScaledDepthBias(0.0f), _stencilEnabled(false), _stencilTwoSided(false),
          _stencilCompare(CompareNever), _stencilReference(0), _stencilFrontFail(StencilKeep),
          _stencilFrontDepthFail(StencilKeep), _stencilFrontPass(StencilKeep), _stencilBackFail(StencilKeep),
          _stencilBackDepthFail(StencilKeep), _stencilBackPass(StencilKeep), _cullMode(CullCounterClockwise),
          _fillMode(FillSolid), _scissorTest(false), _data(nullptr)
    {
        PlatformConstruct();
    }

    RenderState::~RenderState() { PlatformDestruct(); }

    bool RenderState::Serialize(IO::Stream& stream)
    {
        bool read = false;
        {
            IO::Serializer serializer(stream, 0);
            // These calls fix the stored layout for both directions, so adding, removing or moving
            // one shifts every field behind it. With one-byte bools the four groups take 17 + 14 +
            // 31 + 9 = 71 bytes.
            serializer.Serialize(_blendEnabled);
            serializer.Serialize(_blendSource);
            serializer.Serialize(_blendDestination);
            serializer.Serialize(_blendOperation);
            serializer.Serialize(_colorWriteMask);

            serializer.Serialize(_depthTest);
            serializer.Serialize(_depthWrite);
            serializer.Serialize(_depthCompare);
            serializer.Serialize(_depthBias);
            serializer.Serialize(_slopeScaledDepthBias);

            serializer.Serialize(_stencilEnabled);
            serializer.Serialize(_stencilTwoSided);
            serializer.Serialize(_stencilCompare);
            serializer.Serialize(_stencilReference);
            serializer.Serialize(_stencilFrontFail);
            serializer.Serialize(_stencilFrontDepthFail);
            serializer.Serialize(_stencilFrontPass);
            serializer.Serialize(_stencilBackFail);
            serializer.Serialize(_stencilBackDepthFail);
            serializer.Serialize(_stencilBackPass);

            serializer.Serialize(_cullMode);
            serializer.Serialize(_fillMode);
            serializer.Serialize(_scissorTest);
            // A read that fails midway can leave some fields new and others old; returning here
            // keeps the companion from translating such a mix.
            if (serializer.HasFailed())
                return false;
            read = serializer.GetDirection() == IO::Stream::DirectionRead;
        }
        if (read)
            PlatformCreate();
        return true;
    }

    void RenderState::Bind() { ForwardToCompanion(_data, &RenderStateData::Bind); }
}
