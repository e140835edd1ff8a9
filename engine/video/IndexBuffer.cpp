#include "video/IndexBuffer.h"

#include "collection/Array.h"
#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "video/Device.h"

#include <climits>

namespace Video
{
    IndexBuffer* IndexBuffer::_firstBuffer = nullptr;

    IndexBuffer::IndexBuffer() : _size(0), _dynamic(false), _data(nullptr), _next(nullptr), _previous(nullptr)
    {
        PlatformConstruct();
    }

    IndexBuffer::IndexBuffer(const IndexBuffer& source)
        : _size(0), _dynamic(false), _data(nullptr), _next(nullptr), _previous(nullptr)
    {
        PlatformConstruct();
        CopyContents(source);
    }

    IndexBuffer& IndexBuffer::operator=(const IndexBuffer& source)
    {
        if (&source == this)
            return *this;
        delete _data;
        Device* device = Device::Get();
        _data = device != nullptr ? device->CreateIndexBufferData(this) : nullptr;
        _size = 0;
        _dynamic = false;
        CopyContents(source);
        return *this;
    }

    IndexBuffer::~IndexBuffer()
    {
        PlatformDestruct();
    }

    void IndexBuffer::PlatformConstruct()
    {
        Device* device = Device::Get();
        _data = device != nullptr ? device->CreateIndexBufferData(this) : nullptr;

        DeviceLock lock;
        if (_firstBuffer == nullptr)
        {
            _next = this;
            _previous = this;
            _firstBuffer = this;
            return;
        }
        // The end of the ring is just before the first buffer.
        IndexBuffer* last = _firstBuffer->_previous;
        _next = _firstBuffer;
        _previous = last;
        last->_next = this;
        _firstBuffer->_previous = this;
    }

    void IndexBuffer::PlatformDestruct()
    {
        delete _data;
        _data = nullptr;

        DeviceLock lock;
        if (_next == nullptr)
            return;
        if (_next == this)
        {
            _firstBuffer = nullptr;
        }
        else
        {
            if (_firstBuffer == this)
                _firstBuffer = _next;
            _previous->_next = _next;
            _next->_previous = _previous;
        }
        _next = nullptr;
        _previous = nullptr;
    }

    void IndexBuffer::CopyContents(const IndexBuffer& source)
    {
        _size = source._size;
        _dynamic = source._dynamic;
        if (_data == nullptr || source._size <= 0)
            return;

        // A dynamic buffer's contents are rewritten every frame; a static one is copied through its stored form.
        if (!source._dynamic && source._data != nullptr && source._size <= INT_MAX - 64)
        {
            IO::MemoryStream written;
            if (written.Create(source._size + 64))
            {
                bool stored = false;
                {
                    IO::Serializer serializer(written, 0);
                    source._data->Serialize(serializer);
                    stored = !serializer.HasFailed();
                }
                if (stored)
                {
                    IO::MemoryStream read;
                    read.Open(written.GetData(), static_cast<int32_t>(written.GetCurrentPos()));
                    IO::Serializer serializer(read, 0);
                    _data->Serialize(serializer);
                    return;
                }
            }
        }
        _data->Create(source._size, source._dynamic, nullptr);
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
        if (_data != nullptr)
        {
            _data->Serialize(serializer);
            return;
        }
        // Without a companion there is no device memory: an empty buffer is written, and a stored buffer is read
        // past so that what follows it stays in step.
        bool dynamic = _dynamic;
        int32_t size = 0;
        serializer.Serialize(dynamic);
        if (!serializer.SerializeCount(size, 1) || size == 0 || serializer.GetDirection() != IO::Stream::DirectionRead)
            return;
        Collection::Array<uint8_t> skipped;
        skipped.SetCount(size);
        serializer.SerializeBytes(size, skipped.GetData());
    }

    void IndexBuffer::ReleaseDynamic()
    {
        DeviceLock lock;
        IndexBuffer* buffer = _firstBuffer;
        if (buffer == nullptr)
            return;
        do
        {
            if (buffer->_dynamic)
            {
                delete buffer->_data;
                buffer->_data = nullptr;
            }
            buffer = buffer->_next;
        } while (buffer != _firstBuffer);
    }

    void IndexBuffer::RecreateDynamic()
    {
        DeviceLock lock;
        Device* device = Device::Get();
        IndexBuffer* buffer = _firstBuffer;
        if (buffer == nullptr || device == nullptr)
            return;
        do
        {
            if (buffer->_dynamic)
            {
                delete buffer->_data;
                buffer->_data = device->CreateIndexBufferData(buffer);
                if (buffer->_data != nullptr)
                    buffer->_data->Create(buffer->_size, true, nullptr);
            }
            buffer = buffer->_next;
        } while (buffer != _firstBuffer);
    }
}
