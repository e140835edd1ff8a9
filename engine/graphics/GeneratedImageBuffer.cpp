/*
 * Starts the frame record at 0 and leaves serialization to the image buffer, so that record is not
 * stored.
 */
#include "graphics/GeneratedImageBuffer.h"

namespace Graphics
{
    REFLECTED_TYPE_DEFINE_ABSTRACT(GeneratedImageBuffer, Video::ImageBuffer);

    GeneratedImageBuffer::GeneratedImageBuffer() : _lastFrame(0) {}

    GeneratedImageBuffer::~GeneratedImageBuffer() {}

    bool GeneratedImageBuffer::Serialize(IO::Stream& stream) { return Video::ImageBuffer::Serialize(stream); }
}
