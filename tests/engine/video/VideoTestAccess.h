#pragma once

// The tests' way to the private run-time fields of the video classes (each class befriends Video::VideoTestAccess):
// what a test sets up or checks that neither the engine's callers nor the plug-in may touch. The fields of the
// resources' source form are reached through Video::VideoSourceAccess (resource-writer/VideoSourceAccess.h).

#include "video/Context.h"
#include "video/ImageBuffer.h"
#include "video/IndexBuffer.h"
#include "video/PixelProgram.h"
#include "video/VertexBuffer.h"
#include "video/VertexLayout.h"
#include "video/VertexProgram.h"

namespace Video
{
    class VideoTestAccess
    {
    public:
        // Context
        static int32_t& FrameIndex(Context& context) { return context._frameIndex; }
        static uint32_t& TextureDirtyMask(Context& context) { return context._textureDirtyMask; }
        static uint32_t& StreamDirtyMask(Context& context) { return context._streamDirtyMask; }
        static const ImageBuffer* BoundTexture(const Context& context, int32_t sampler) { return context._textures[sampler]; }
        static const VertexLayout* BoundLayout(const Context& context) { return context._vertexLayout; }
        static const VertexBuffer* BoundStream(const Context& context, int32_t stream)
        {
            return context._vertexBuffers[stream];
        }
        static int32_t BoundStreamOffset(const Context& context, int32_t stream)
        {
            return context._vertexBufferOffsets[stream];
        }
        static int32_t BoundStreamStride(const Context& context, int32_t stream)
        {
            return context._vertexBufferStrides[stream];
        }
        static const VertexProgram* BoundVertexProgram(const Context& context) { return context._vertexProgram; }
        static const PixelProgram* BoundPixelProgram(const Context& context) { return context._pixelProgram; }
        static const Math::Vector4* MaterialConstants(const Context& context) { return context._materialConstants; }
        static const Math::Vector4* PixelConstants(const Context& context) { return context._pixelConstants; }
        static const Math::Vector4* GlobalConstants(const Context& context) { return context._globalConstants; }
        static const Math::Vector4* LightConstants(const Context& context) { return context._lightConstants; }
        static const Math::Vector4* InstanceConstants(const Context& context) { return context._instanceConstants; }

        // The rings of live buffers and images.
        static VertexBuffer* FirstVertexBuffer() { return VertexBuffer::_firstBuffer; }
        static IndexBuffer* FirstIndexBuffer() { return IndexBuffer::_firstBuffer; }
        static ImageBuffer* FirstImage() { return ImageBuffer::_firstSurface; }
    };
}
