#include "video/VertexBuffer.h"

#include "video/Companion.h"
#include "video/private/DeviceBuffer.h"

namespace Video
{
    typedef DeviceBuffer<VertexBuffer> Shared;

    VertexBuffer* VertexBuffer::_firstBuffer = nullptr;

    VertexBuffer::VertexBuffer() : _size(0), _dynamic(false), _data(nullptr), _next(nullptr), _previous(nullptr)
    {
        PlatformConstruct();
    }

    VertexBuffer::VertexBuffer(const VertexBuffer& source)
        : _size(0), _dynamic(false), _data(nullptr), _next(nullptr), _previous(nullptr)
    {
        PlatformConstruct();
        Shared::CopyContents(*this, source);
    }

    VertexBuffer& VertexBuffer::operator=(const VertexBuffer& source)
    {
        Shared::Assign(*this, source);
        return *this;
    }

    VertexBuffer::~VertexBuffer()
    {
        PlatformDestruct();
    }

    void VertexBuffer::PlatformConstruct()
    {
        Shared::Construct(*this);
    }

    void VertexBuffer::PlatformDestruct()
    {
        Shared::Destruct(*this);
    }

    bool VertexBuffer::Create(int32_t bytes, bool dynamic, void* data)
    {
        return ForwardToCompanion(_data, false, &VertexBufferData::Create, bytes, dynamic, data);
    }

    bool VertexBuffer::Set(int32_t bytes, int32_t byteOffset, void* data)
    {
        return ForwardToCompanion(_data, false, &VertexBufferData::Set, bytes, byteOffset, data);
    }

    void* VertexBuffer::Lock(int32_t bytes, int32_t& byteOffset)
    {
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
        Shared::Serialize(*this, serializer);
    }

    void VertexBuffer::ReleaseDynamic()
    {
        Shared::ReleaseDynamic();
    }

    void VertexBuffer::RecreateDynamic()
    {
        Shared::RecreateDynamic();
    }
}
