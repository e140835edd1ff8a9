/*
 * Gives index data in device memory a handle that does little work itself. Construction, copying,
 * serialization and the rebuilding of dynamic buffers go to DeviceBuffer, instantiated for this
 * class, while creating, setting, locking and binding go to the companion held in _data. Both
 * constructors null the fields and then call PlatformConstruct, which the destructor undoes
 * through PlatformDestruct.
 */
#include "video/IndexBuffer.h"

#include "video/Companion.h"
#include "video/private/DeviceBuffer.h"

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
        // Construction comes before the copy, so CopyContents gets a target that is already set
        // up. The initialisers take nothing from the source: copying its _data would leave two
        // buffers with one companion.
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
        return ForwardToCompanion(_data, false, &IndexBufferData::Create, bytes, dynamic, data);
    }

    bool IndexBuffer::Set(int32_t bytes, int32_t byteOffset, void* data)
    {
        return ForwardToCompanion(_data, false, &IndexBufferData::Set, bytes, byteOffset, data);
    }

    void* IndexBuffer::Lock(int32_t bytes, int32_t& byteOffset)
    {
        // Without a companion nothing else would write the offset, so the caller gets 0 along with
        // the null pointer instead of whatever the variable held before.
        if (_data == nullptr)
            byteOffset = 0;
        return ForwardToCompanion(_data, nullptr, &IndexBufferData::Lock, bytes, byteOffset);
    }

    void IndexBuffer::Unlock()
    {
        ForwardToCompanion(_data, &IndexBufferData::Unlock);
    }

    void IndexBuffer::Bind()
    {
        ForwardToCompanion(_data, &IndexBufferData::Bind);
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
