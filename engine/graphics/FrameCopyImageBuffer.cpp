/*
 * Fills an image with the default colour buffer, resolving it through an owned alias image when a
 * new frame index arrives.
 */
#include "graphics/FrameCopyImageBuffer.h"

namespace Graphics
{
    REFLECTED_TYPE_DEFINE(FrameCopyImageBuffer, Graphics::GeneratedImageBuffer);

    FrameCopyImageBuffer::FrameCopyImageBuffer() : _source(new Video::ImageBuffer())
    {
        _source->AliasDefaultColorBuffer();
    }

    FrameCopyImageBuffer::~FrameCopyImageBuffer() { delete _source; }

    bool FrameCopyImageBuffer::Serialize(IO::Stream& stream)
    {
        // Set before the call for writing, and again after it because reading may replace the
        // value.
        _usage = UsageGenerated;
        const bool done = GeneratedImageBuffer::Serialize(stream);
        _usage = UsageGenerated;
        return done;
    }

    void FrameCopyImageBuffer::Generate(Video::Context&, int32_t frameIndex) const
    {
        if (!BeginGeneration(frameIndex))
            return;
        // Without image data the copy is skipped, yet the frame is still recorded and not tried
        // again.
        if (Video::ImageBufferData* data = GetData())
            data->Resolve(_source);
        EndGeneration(frameIndex);
    }

    void FrameCopyImageBuffer::Render(Renderer&, const Scene&, const Camera&, int32_t) const {}
}
