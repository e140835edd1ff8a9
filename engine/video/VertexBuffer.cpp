/*
 * Gives vertex data in device memory the same kind of handle as the index buffer has: lifetime,
 * copying and serialization run through DeviceBuffer, and the remaining operations are forwarded
 * to the companion. Bind differs in that it also passes a stream, a byte offset and a stride.
 */
#include "video/VertexBuffer.h"

#include "video/Companion.h"
#include "video/private/DeviceBuffer.h"

namespace Video
{
    typedef DeviceBuffer<VertexBuffer> VertexDeviceBuffer;

    // Null stands for an empty ring. Being a constant initialiser, it is in place before any
    // constructor runs, even that of a global buffer in another source file.
    VertexBuffer* VertexBuffer::_firstBuffer = nullptr;

    VertexBuffer::VertexBuffer() : _size(0), _dynamic(false), _data(nullptr), _next(nullptr), _previous(nullptr)
    {
        PlatformConstruct();
    }

    VertexBuffer::VertexBuffer(const VertexBuffer& source)
        : _size(0), _dynamic(false), _data(nullptr), _next(nullptr), _previous(nullptr)
    {
        PlatformConstruct();
        VertexDeviceBuffer::CopyContents(*this, source);
    }

    VertexBuffer& VertexBuffer::operator=(const VertexBuffer& source)
    {
        VertexDeviceBuffer::Assign(*this, source);
        return *this;
    }

    VertexBuffer::~VertexBuffer()
    {
        PlatformDestruct();
    }

    void VertexBuffer::PlatformConstruct()
    {
        VertexDeviceBuffer::Construct(*this);
    }

    void VertexBuffer::PlatformDestruct()
    {
        VertexDeviceBuffer::Destruct(*this);
    }

    bool VertexBuffer::Create(int32_t bytes, bool dynamic, void* data)
    {
        // The false is the answer when there is no companion, so a caller cannot tell that case
        // from a failure reported by the companion itself.
        return ForwardToCompanion(_data, false, &VertexBufferData::Create, bytes, dynamic, data);
    }

    bool VertexBuffer::Set(int32_t bytes, int32_t byteOffset, void* data)
    {
        return ForwardToCompanion(_data, false, &VertexBufferData::Set, bytes, byteOffset, data);
    }

    void* VertexBuffer::Lock(int32_t bytes, int32_t& byteOffset)
    {
        // Sets the offset that no companion is there to fill in, so it is defined even when the
        // lock yields null.
        if (_data == nullptr)
            byteOffset = 0;
        return ForwardToCompanion(_data, nullptr, &VertexBufferData::Lock, bytes, byteOffset);
    }

    void VertexBuffer::Unlock()
    {
        ForwardToCompanion(_data, &VertexBufferData::Unlock);
    }

    void VertexBuffer::Bind(int32_t stream, uint32_t byteOffset, uint32_t stride)
    {
        ForwardToCompanion(_data, &VertexBufferData::Bind, stream, byteOffset, stride);
    }

    void VertexBuffer::Serialize(IO::Serializer& serializer)
    {
        VertexDeviceBuffer::Serialize(*this, serializer);
    }

    void VertexBuffer::ReleaseDynamic()
    {
        VertexDeviceBuffer::ReleaseDynamic();
    }

    // Counterpart of ReleaseDynamic. Between the two calls a dynamic buffer has no companion, so
    // its contents must be written again afterwards.
    void VertexBuffer::RecreateDynamic()
    {
        VertexDeviceBuffer::RecreateDynamic();
    }
}
