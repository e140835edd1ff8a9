#include "D3D9BufferData.h"
#include "D3D9DeviceData.h"

#include "io/Serializer.h"
#include "io/Stream.h"
#include "video/IndexBuffer.h"
#include "video/VertexBuffer.h"

#include <cstring>

namespace Video
{
    namespace
    {
        constexpr DWORD DynamicUsage = D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY;
        static_assert(DynamicUsage == 0x208);

        // What vertex and index buffers share: the Direct3D buffer interfaces lock and unlock alike.

        template <typename Buffer>
        void ReleaseBuffer(Buffer*& buffer)
        {
            if (buffer != nullptr)
                buffer->Release();
            buffer = nullptr;
        }

        template <typename Buffer>
        bool SetBytes(Buffer* buffer, int32_t bytes, int32_t byteOffset, const void* data)
        {
            if (bytes == 0)
                return true;
            if (buffer == nullptr || bytes < 0 || byteOffset < 0 || data == nullptr)
                return false;
            void* memory = nullptr;
            if (FAILED(buffer->Lock(static_cast<UINT>(byteOffset), static_cast<UINT>(bytes), &memory, 0)) ||
                memory == nullptr)
                return false;
            std::memcpy(memory, data, static_cast<size_t>(bytes));
            buffer->Unlock();
            return true;
        }

        template <typename Buffer>
        void UnlockBuffer(Buffer* buffer)
        {
            if (buffer != nullptr)
                buffer->Unlock();
        }

        // The ring reservation of bytes in a buffer of size bytes: the write pointer, or null.
        template <typename Buffer>
        void* Reserve(Buffer* buffer, int32_t size, int32_t& ringOffset, int32_t bytes, int32_t alignment,
                      int32_t& byteOffset)
        {
            if (buffer == nullptr || bytes < 0)
                return nullptr;
            DWORD flags = D3DLOCK_NOOVERWRITE;
            if (static_cast<int64_t>(ringOffset) + bytes > size)
            {
                ringOffset = 0;
                flags = D3DLOCK_DISCARD;
            }
            // More than the whole buffer: the lock would hand out less than was asked for, so nothing is handed
            // out. The buffer is still discarded: the ring starts over at 0, and the reservations that follow
            // there lock without overwrite, which is only safe on fresh memory.
            if (bytes > size)
            {
                void* discarded = nullptr;
                if (SUCCEEDED(buffer->Lock(0, 0, &discarded, D3DLOCK_DISCARD)))
                    buffer->Unlock();
                return nullptr;
            }
            void* memory = nullptr;
            if (FAILED(buffer->Lock(static_cast<UINT>(ringOffset), static_cast<UINT>(bytes), &memory, flags)) ||
                memory == nullptr)
                return nullptr;
            byteOffset = ringOffset;
            const int64_t advance = (static_cast<int64_t>(bytes) + alignment - 1) / alignment * alignment;
            ringOffset = static_cast<int32_t>(ringOffset + advance);
            return memory;
        }

        // The stored form: the dynamic flag, the size, then the whole contents. Reading makes the buffer through
        // its owner first; a size the block cannot hold, or a buffer that cannot be made or locked, fails the block.
        template <typename Owner, typename Buffer>
        void SerializeBuffer(IO::Serializer& serializer, Owner* owner, Buffer* const& buffer)
        {
            bool dynamic = owner->_dynamic;
            int32_t size = owner->_size;
            serializer.Serialize(dynamic);
            if (!serializer.SerializeCount(size, 1, 1) || size == 0)
                return;
            if (serializer.GetDirection() == IO::Stream::DirectionRead && !owner->Create(size, dynamic, nullptr))
            {
                serializer.SetFailed();
                return;
            }
            void* memory = nullptr;
            if (buffer == nullptr || FAILED(buffer->Lock(0, static_cast<UINT>(size), &memory, 0)) ||
                memory == nullptr)
            {
                serializer.SetFailed();
                return;
            }
            serializer.SerializeBytes(size, memory);
            buffer->Unlock();
        }
    }

    // ---------------------------------------------------------------------------------------------------------------

    D3D9VertexBufferData::D3D9VertexBufferData(VertexBuffer* owner)
        : VertexBufferData(owner), _buffer(nullptr), _ringOffset(0)
    {
    }

    D3D9VertexBufferData::~D3D9VertexBufferData()
    {
        ReleaseBuffer(_buffer);
    }

    bool D3D9VertexBufferData::Create(int32_t bytes, bool dynamic, void* data)
    {
        _owner->_size = bytes;
        _owner->_dynamic = dynamic;
        ReleaseBuffer(_buffer);
        _ringOffset = 0;
        if (bytes == 0)
            return true;
        IDirect3DDevice9* device = D3D9DeviceData::GetCurrentDevice();
        if (device == nullptr || bytes < 0 ||
            FAILED(device->CreateVertexBuffer(static_cast<UINT>(bytes), dynamic ? DynamicUsage : 0, 0,
                                              dynamic ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED, &_buffer, nullptr)) ||
            _buffer == nullptr)
        {
            _buffer = nullptr;
            return false;
        }
        return data == nullptr || Set(bytes, 0, data);
    }

    bool D3D9VertexBufferData::Set(int32_t bytes, int32_t byteOffset, void* data)
    {
        return SetBytes(_buffer, bytes, byteOffset, data);
    }

    void* D3D9VertexBufferData::Lock(int32_t bytes, int32_t& byteOffset)
    {
        return Reserve(_buffer, _owner->_size, _ringOffset, bytes, ReservationAlignment, byteOffset);
    }

    void D3D9VertexBufferData::Unlock()
    {
        UnlockBuffer(_buffer);
    }

    void D3D9VertexBufferData::Bind(int32_t stream, uint32_t byteOffset, uint32_t stride)
    {
        if (IDirect3DDevice9* device = D3D9DeviceData::GetCurrentDevice())
            device->SetStreamSource(static_cast<UINT>(stream), _buffer, byteOffset, stride);
    }

    void D3D9VertexBufferData::Serialize(IO::Serializer& serializer)
    {
        SerializeBuffer(serializer, _owner, _buffer);
    }

    // ---------------------------------------------------------------------------------------------------------------

    D3D9IndexBufferData::D3D9IndexBufferData(IndexBuffer* owner)
        : IndexBufferData(owner), _buffer(nullptr), _ringOffset(0)
    {
    }

    D3D9IndexBufferData::~D3D9IndexBufferData()
    {
        ReleaseBuffer(_buffer);
    }

    bool D3D9IndexBufferData::Create(int32_t bytes, bool dynamic, void* data)
    {
        _owner->_size = bytes;
        _owner->_dynamic = dynamic;
        ReleaseBuffer(_buffer);
        _ringOffset = 0;
        if (bytes == 0)
            return true;
        IDirect3DDevice9* device = D3D9DeviceData::GetCurrentDevice();
        if (device == nullptr || bytes < 0 ||
            FAILED(device->CreateIndexBuffer(static_cast<UINT>(bytes), dynamic ? DynamicUsage : 0, D3DFMT_INDEX16,
                                             dynamic ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED, &_buffer, nullptr)) ||
            _buffer == nullptr)
        {
            _buffer = nullptr;
            return false;
        }
        return data == nullptr || Set(bytes, 0, data);
    }

    bool D3D9IndexBufferData::Set(int32_t bytes, int32_t byteOffset, void* data)
    {
        return SetBytes(_buffer, bytes, byteOffset, data);
    }

    void* D3D9IndexBufferData::Lock(int32_t bytes, int32_t& byteOffset)
    {
        return Reserve(_buffer, _owner->_size, _ringOffset, bytes, ReservationAlignment, byteOffset);
    }

    void D3D9IndexBufferData::Unlock()
    {
        UnlockBuffer(_buffer);
    }

    void D3D9IndexBufferData::Bind()
    {
        if (IDirect3DDevice9* device = D3D9DeviceData::GetCurrentDevice())
            device->SetIndices(_buffer);
    }

    void D3D9IndexBufferData::Serialize(IO::Serializer& serializer)
    {
        SerializeBuffer(serializer, _owner, _buffer);
    }
}
