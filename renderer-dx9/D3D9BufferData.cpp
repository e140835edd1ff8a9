/*
 * Moves vertex and index bytes from the engine into Direct3D 9 buffers, with one template serving
 * both kinds. Create decides the route: dynamic contents go straight into a device buffer, static
 * ones into _waiting, from which Make later fills the device buffer and then empties _waiting. Set
 * and Serialize therefore check which of the two holds the contents before they touch them, while
 * Lock and both Bind methods call Make first. A successful Lock has to be paired with Unlock
 * before the buffer is drawn from. Size and dynamic flag live in the owner, not here.
 */
#include "D3D9BufferData.h"
#include "D3D9DeviceData.h"
#include "D3D9Interface.h"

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

        // What differs between the kinds: how the device makes the buffer (16-bit indices) and where reservations
        // start.
        HRESULT MakeBuffer(IDirect3DDevice9& device, int32_t bytes, bool dynamic, IDirect3DVertexBuffer9** buffer)
        {
            return device.CreateVertexBuffer(static_cast<UINT>(bytes), dynamic ? DynamicUsage : 0, 0,
                                             dynamic ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED, buffer, nullptr);
        }
        HRESULT MakeBuffer(IDirect3DDevice9& device, int32_t bytes, bool dynamic, IDirect3DIndexBuffer9** buffer)
        {
            return device.CreateIndexBuffer(static_cast<UINT>(bytes), dynamic ? DynamicUsage : 0, D3DFMT_INDEX16,
                                            dynamic ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED, buffer, nullptr);
        }
        // The pointer only selects the overload by buffer type and is not read, so the shared Lock
        // can ask for the alignment of its kind.
        int32_t ReservationAlignment(const IDirect3DVertexBuffer9*) { return D3D9VertexBufferData::ReservationAlignment; }
        int32_t ReservationAlignment(const IDirect3DIndexBuffer9*) { return D3D9IndexBufferData::ReservationAlignment; }
    }

    // ---------------------------------------------------------------------------------------------------------------

    template <typename DataBase, typename Buffer>
    D3D9BufferData<DataBase, Buffer>::~D3D9BufferData()
    {
        ReleaseInterface(_buffer);
    }

    template <typename DataBase, typename Buffer>
    bool D3D9BufferData<DataBase, Buffer>::Create(int32_t bytes, bool dynamic, void* data)
    {
        // Size and flag are stored before anything can fail, so the owner holds the requested
        // values even when false is returned.
        this->_owner->_size = bytes;
        this->_owner->_dynamic = dynamic;
        ReleaseInterface(_buffer);
        // Assigning a new vector gives the old memory back, which clear() would not do.
        _waiting = std::vector<uint8_t>();
        _ringOffset = 0;
        if (bytes == 0)
            return true;
        IDirect3DDevice9* device = D3D9DeviceData::GetCurrentDevice();
        // A static buffer needs the device here too, although nothing is made on it until Make
        // runs.
        if (device == nullptr || bytes < 0)
            return false;
        if (!dynamic)
        {
            // The bytes are copied, so the caller may free its data as soon as Create returns.
            const uint8_t* first = static_cast<const uint8_t*>(data);
            if (first != nullptr)
                _waiting.assign(first, first + bytes);
            else
                _waiting.assign(static_cast<size_t>(bytes), 0);
            return true;
        }
        if (FAILED(MakeBuffer(*device, bytes, dynamic, &_buffer)) || _buffer == nullptr)
        {
            _buffer = nullptr;
            return false;
        }
        // The buffer is already made at this point, so Set takes its device path. Without data the
        // contents stay undefined, unlike those of a static buffer, which start as zeros.
        return data == nullptr || Set(bytes, 0, data);
    }

    template <typename DataBase, typename Buffer>
    bool D3D9BufferData<DataBase, Buffer>::Make()
    {
        // Covers two cases: the buffer exists already, which is success, or there is nothing to
        // make it from, as with 0 bytes or a dynamic buffer whose creation failed.
        if (_buffer != nullptr || _waiting.empty())
            return _buffer != nullptr;
        IDirect3DDevice9* device = D3D9DeviceData::GetCurrentDevice();
        if (device == nullptr || FAILED(MakeBuffer(*device, static_cast<int32_t>(_waiting.size()), false, &_buffer)) ||
            _buffer == nullptr)
        {
            _buffer = nullptr;
            return false;
        }
        void* memory = nullptr;
        if (FAILED(_buffer->Lock(0, static_cast<UINT>(_waiting.size()), &memory, 0)) || memory == nullptr)
        {
            // The contents are still in _waiting, because they are dropped only after the copy
            // below has succeeded.
            ReleaseInterface(_buffer);
            return false;
        }
        std::memcpy(memory, _waiting.data(), _waiting.size());
        _buffer->Unlock();
        _waiting = std::vector<uint8_t>();
        return true;
    }

    // Overwrites a part of the contents, in _waiting or in the Direct3D buffer, whichever holds
    // them. Zero bytes succeed even when there is no buffer at all.
    template <typename DataBase, typename Buffer>
    bool D3D9BufferData<DataBase, Buffer>::Set(int32_t bytes, int32_t byteOffset, void* data)
    {
        if (bytes == 0)
            return true;
        if ((_buffer == nullptr && _waiting.empty()) || bytes < 0 || byteOffset < 0 || data == nullptr)
            return false;
        if (_buffer == nullptr)
        {
            // The sum is taken in 64 bits, so a large offset plus a large count cannot wrap around
            // and pass the check.
            if (static_cast<int64_t>(byteOffset) + bytes > static_cast<int64_t>(_waiting.size()))
                return false;
            std::memcpy(_waiting.data() + byteOffset, data, static_cast<size_t>(bytes));
            return true;
        }
        void* memory = nullptr;
        if (FAILED(_buffer->Lock(static_cast<UINT>(byteOffset), static_cast<UINT>(bytes), &memory, 0)) ||
            memory == nullptr)
            return false;
        std::memcpy(memory, data, static_cast<size_t>(bytes));
        _buffer->Unlock();
        return true;
    }

    template <typename DataBase, typename Buffer>
    void* D3D9BufferData<DataBase, Buffer>::Lock(int32_t bytes, int32_t& byteOffset)
    {
        const int32_t size = this->_owner->_size;
        if (!Make() || bytes < 0)
            return nullptr;
        DWORD flags = D3DLOCK_NOOVERWRITE;
        // With a size of 256 and the ring at 192, 64 bytes still fit exactly, while 80 would end
        // at 272 and so start over at 0.
        if (static_cast<int64_t>(_ringOffset) + bytes > size)
        {
            _ringOffset = 0;
            flags = D3DLOCK_DISCARD;
        }
        // More than the whole buffer: the lock would hand out less than was asked for, so nothing is handed out.
        // The buffer is still discarded: the ring starts over at 0, and the reservations that follow there lock
        // without overwrite, which is only safe on fresh memory.
        if (bytes > size)
        {
            void* discarded = nullptr;
            if (SUCCEEDED(_buffer->Lock(0, 0, &discarded, D3DLOCK_DISCARD)))
                _buffer->Unlock();
            return nullptr;
        }
        void* memory = nullptr;
        if (FAILED(_buffer->Lock(static_cast<UINT>(_ringOffset), static_cast<UINT>(bytes), &memory, flags)) ||
            memory == nullptr)
            return nullptr;
        // The caller's offset and the ring move only after a successful lock, so a failed one uses
        // up no space.
        byteOffset = _ringOffset;
        const int32_t alignment = ReservationAlignment(_buffer);
        // Rounds up to the next multiple of the alignment: 100 vertex bytes advance the ring by
        // 112. The ring may end up past the size, for instance at 112 in a buffer of 100, and then
        // the next reservation fails the fit test and starts over.
        const int64_t advance = (static_cast<int64_t>(bytes) + alignment - 1) / alignment * alignment;
        _ringOffset = static_cast<int32_t>(_ringOffset + advance);
        return memory;
    }

    template <typename DataBase, typename Buffer>
    void D3D9BufferData<DataBase, Buffer>::Unlock()
    {
        if (_buffer != nullptr)
            _buffer->Unlock();
    }

    template <typename DataBase, typename Buffer>
    void D3D9BufferData<DataBase, Buffer>::Serialize(IO::Serializer& serializer)
    {
        bool dynamic = this->_owner->_dynamic;
        int32_t size = this->_owner->_size;
        serializer.Serialize(dynamic);
        if (!serializer.SerializeCount(size, 1, 1) || size == 0)
            return;
        // When reading, Create has to come first, since it prepares the storage that the bytes
        // below are read into.
        if (serializer.GetDirection() == IO::Stream::DirectionRead && !this->_owner->Create(size, dynamic, nullptr))
        {
            serializer.SetFailed();
            return;
        }
        // A static buffer not made yet reads into and writes from the contents it keeps.
        if (_buffer == nullptr && static_cast<int64_t>(_waiting.size()) == size)
        {
            serializer.SerializeBytes(size, _waiting.data());
            return;
        }
        void* memory = nullptr;
        if (_buffer == nullptr || FAILED(_buffer->Lock(0, static_cast<UINT>(size), &memory, 0)) || memory == nullptr)
        {
            serializer.SetFailed();
            return;
        }
        serializer.SerializeBytes(size, memory);
        _buffer->Unlock();
    }

    // The member definitions are in this source file, so both kinds are instantiated here for
    // other files to link against. A further kind would also need its own MakeBuffer and
    // ReservationAlignment overloads.
    template class D3D9BufferData<VertexBufferData, IDirect3DVertexBuffer9>;
    template class D3D9BufferData<IndexBufferData, IDirect3DIndexBuffer9>;

    // ---------------------------------------------------------------------------------------------------------------

    void D3D9VertexBufferData::Bind(int32_t stream, uint32_t byteOffset, uint32_t stride)
    {
        // A static buffer bound for the first time is made here. With 0 bytes there is no Direct3D
        // buffer and null is bound.
        Make();
        if (IDirect3DDevice9* device = D3D9DeviceData::GetCurrentDevice())
            device->SetStreamSource(static_cast<UINT>(stream), _buffer, byteOffset, stride);
    }

    void D3D9IndexBufferData::Bind()
    {
        Make();
        if (IDirect3DDevice9* device = D3D9DeviceData::GetCurrentDevice())
            device->SetIndices(_buffer);
    }
}
