#include "video/IndexBuffer.h"

#include "video/DeviceBuffer.h"

namespace Video
{
    typedef DeviceBuffer<IndexBuffer> IndexDeviceBuffer;

    IndexBuffer* IndexBuffer::_firstBuffer = nullptr;

    IndexBuffer::IndexBuffer() : _size(0), _dynamic(false), _data(nullptr), _next(nullptr), _previous(nullptr)
    {
        PlatformConstruct();
    }

    IndexBuffer::IndexBuffer(const IndexBuffer& source)
        : _size(0), _dynamic(false), _data(nullptr), _next(nullptr), _previous(nullptr)
    {
        PlatformConstruct();
        IndexDeviceBuffer::CopyContents(*this, source);
    }

    IndexBuffer& IndexBuffer::operator=(const IndexBuffer& source)
    {
        IndexDeviceBuffer::Assign(*this, source);
        return *this;
    }

    IndexBuffer::~IndexBuffer()
    {
        PlatformDestruct();
    }

    void IndexBuffer::PlatformConstruct()
    {
        IndexDeviceBuffer::Construct(*this);
    }

    void IndexBuffer::PlatformDestruct()
    {
        IndexDeviceBuffer::Destruct(*this);
    }

    bool IndexBuffer::Create(int32_t bytes, bool dynamic, void* data)
    {
        return _data != nullptr && _data->Create(bytes, dynamic, data);
    }

    bool IndexBuffer::Set(int32_t bytes, int32_t byteOffset, void* data)
    {
        return _data != nullptr && _data->Set(bytes, byteOffset, data);
    }

    void* IndexBuffer::Lock(int32_t bytes, int32_t& byteOffset)
    {
        if (_data == nullptr)
        {
            byteOffset = 0;
            return nullptr;
        }
        return _data->Lock(bytes, byteOffset);
    }

    void IndexBuffer::Unlock()
    {
        if (_data != nullptr)
            _data->Unlock();
    }

    void IndexBuffer::Bind()
    {
        if (_data != nullptr)
            _data->Bind();
    }

    void IndexBuffer::Serialize(IO::Serializer& serializer)
    {
        IndexDeviceBuffer::Serialize(*this, serializer);
    }

    void IndexBuffer::ReleaseDynamic()
    {
        IndexDeviceBuffer::ReleaseDynamic();
    }

    void IndexBuffer::RecreateDynamic()
    {
        IndexDeviceBuffer::RecreateDynamic();
    }
}
