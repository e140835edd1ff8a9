#pragma once

#include "video/VideoData.h"

#include <cstdint>
#include <d3d9.h>
#include <vector>

namespace Video
{
    // The companions of the engine's vertex and index buffers (16-bit indices). Static buffers live in the managed
    // pool and survive device resets; dynamic ones are write-only in the default pool and are dropped and made again
    // around a reset. DataBase is the companion interface of the engine's buffer class, Buffer the Direct3D buffer
    // interface of the kind.
    //
    // A static buffer is made on its first use (a bind or a ring lock), not when it is created or read: until
    // then its contents wait in memory, and Set writes there. Each lock of a managed buffer waits for the device's
    // command thread where the driver runs one, and a game's resource lists read many more meshes than a view
    // draws, so the ones never drawn never cost that wait.
    //
    // Lock reserves the next part of the buffer as a ring: while a reservation fits behind the previous ones it is
    // locked without overwriting what the GPU may still read; the first one that does not fit starts over at 0 with
    // a discard. Reservations start 16-byte aligned in vertex buffers and 2-byte aligned in index buffers.
    template <typename DataBase, typename Buffer>
    class D3D9BufferData : public DataBase
    {
    public:
        using DataBase::DataBase;
        ~D3D9BufferData() override;
        D3D9BufferData(const D3D9BufferData&) = delete;
        D3D9BufferData& operator=(const D3D9BufferData&) = delete;

        // Records the size and flag in the owner and makes a dynamic buffer, or keeps a static one's contents (the
        // data, or zeros) for its first use (nothing for 0 bytes); false when the buffer cannot be made or the data
        // cannot be copied in, or when there is no device.
        bool Create(int32_t bytes, bool dynamic, void* data) override;
        bool Set(int32_t bytes, int32_t byteOffset, void* data) override;
        void* Lock(int32_t bytes, int32_t& byteOffset) override;
        void Unlock() override;
        // The stored form: the dynamic flag, the size, then the whole contents. Reading makes the buffer through
        // its owner first; a size the block cannot hold, or a buffer that cannot be made or locked, fails the block.
        void Serialize(IO::Serializer& serializer) override;

        // Makes a static buffer whose making waits, from the contents kept; true when the Direct3D buffer is there.
        bool Make();
        // The Direct3D buffer; null while a static buffer waits for its first use.
        Buffer* GetBuffer() const { return _buffer; }
        int32_t GetRingOffset() const { return _ringOffset; }

    protected:
        Buffer* _buffer = nullptr;  // owned
        int32_t _ringOffset = 0;
        // A static buffer's contents until the buffer is made; empty once it is.
        std::vector<uint8_t> _waiting;
    };

    class D3D9VertexBufferData : public D3D9BufferData<VertexBufferData, IDirect3DVertexBuffer9>
    {
    public:
        static constexpr int32_t ReservationAlignment = 16;

        using D3D9BufferData::D3D9BufferData;

        void Bind(int32_t stream, uint32_t byteOffset, uint32_t stride) override;
    };

    class D3D9IndexBufferData : public D3D9BufferData<IndexBufferData, IDirect3DIndexBuffer9>
    {
    public:
        static constexpr int32_t ReservationAlignment = 2;

        using D3D9BufferData::D3D9BufferData;

        void Bind() override;
    };
}
