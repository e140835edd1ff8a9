#include "video/VertexBuffer.h"

#include "video/DeviceBuffer.h"

namespace Video
{
    typedef DeviceBuffer<VertexBuffer> VertexDeviceBuffer;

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
        return _data != nullptr && _data->Create(bytes, dynamic, data);
    }

    bool VertexBuffer::Set(int32_t bytes, int32_t byteOffset, void* data)
    {
        return _data != nullptr && _data->Set(bytes, byteOffset, data);
    }

    void* VertexBuffer::Lock(int32_t bytes, int32_t& byteOffset)
    {
        if (_data == nullptr)
        {
            byteOffset = 0;
            return nullptr;
        }
        return _data->Lock(bytes, byteOffset);
    }

    void VertexBuffer::Unlock()
    {
        if (_data != nullptr)
            _data->Unlock();
    }

    void VertexBuffer::Bind(int32_t stream, uint32_t byteOffset, uint32_t stride)
    {
        if (_data != nullptr)
            _data->Bind(stream, byteOffset, stride);
    }

    void VertexBuffer::Serialize(IO::Serializer& serializer)
    {
        VertexDeviceBuffer::Serialize(*this, serializer);
    }

    void VertexBuffer::ReleaseDynamic()
    {
        VertexDeviceBuffer::ReleaseDynamic();
    }

    void VertexBuffer::RecreateDynamic()
    {
        VertexDeviceBuffer::RecreateDynamic();
    }
}
